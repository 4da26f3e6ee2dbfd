/*
 * Registers the audio format, reader, writer and thumbnail cache classes with luabind, then fills
 * two script globals. wrapForLua must run before publishGlobals on the same state, because the
 * second step constructs an AudioFormatManager by its Lua name and hands Lua a pointer to a
 * thumbnail cache. A reader passes through two layers on its way to a script: the member function
 * returns a unique_ptr, and a free function releases it to a raw pointer that luabind adopts.
 */
#include "Bindings/LAudioFormatManager.h"
#include "Bindings/ZarvoAudioFormatReaderBindings.h"
#include "Bindings/ZarvoAudioFormatWriterBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Foundation/ZarvoLuabind.h"
#include "Lua/ZarvoLuaManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>

namespace
{
using juce::AudioThumbnailCache;

// The adopt policy works on a raw pointer, so the unique_ptr gives up its ownership here. A null
// for an unreadable file passes through as null. A C++ caller that did not take over the result
// would leak the reader.
juce::AudioFormatReader* createOwnedReaderFor (LAudioFormatManager& manager, const juce::File& file)
{
    return manager.createReaderFor (file).release();
}

// Each cache runs a thread of its own and keeps up to the given number of thumbnails.
void constructThumbnailCache (const luabind::argument& self, int maxNumThumbsToStore)
{
    constexpr int largestCache = 4096;

    // Both ends are accepted: 0 and 4096 pass, while -1 and 4097 are refused before a cache is
    // constructed.
    if (maxNumThumbsToStore < 0 || maxNumThumbsToStore > largestCache)
        ZarvoBindingLimits::refuse ("AudtioThumbnailCache: the number of thumbnails must be from 0 to " + std::to_string (largestCache));

    ZarvoCheckedConstruction::construct<AudioThumbnailCache> (self, maxNumThumbsToStore);
}
} // namespace

LAudioFormatManager::LAudioFormatManager()
{
    // A framework manager starts with no formats, and without this call createReaderFor would find
    // none to try and answer null for any file.
    registerBasicFormats();
}

std::unique_ptr<juce::AudioFormatReader> LAudioFormatManager::createReaderFor (const juce::File& file)
{
    // The qualified name is needed: this member hides the framework's function of the same name,
    // so an unqualified call would recurse.
    return std::unique_ptr<juce::AudioFormatReader> (juce::AudioFormatManager::createReaderFor (file));
}

void LAudioFormatManager::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::AudioFormatManager;

    // Only the name of the type is registered, with no constructor or members.
    module (state)
    [
        class_<juce::int64> ("int64")
    ];

    ZarvoAudioFormatReaderBindings::wrapForLua (state);
    ZarvoAudioFormatWriterBindings::wrapForLua (state);

    // The formats a manager hands out are its own: each keeps its manager alive in Lua.
    module (state)
    [
        class_<AudioFormatManager> ("JAudioFormatManager"),

        class_<LAudioFormatManager, AudioFormatManager> ("AudioFormatManager")
            .def (constructor<>())
            .def ("registerBasicFormats", &AudioFormatManager::registerBasicFormats)
            .def ("getNumKnownFormats", &AudioFormatManager::getNumKnownFormats)
            .def ("getKnownFormat", &AudioFormatManager::getKnownFormat, dependency (result, _1))
            .def ("findFormatForFileExtension", &AudioFormatManager::findFormatForFileExtension, dependency (result, _1))
            .def ("getDefaultFormat", &AudioFormatManager::getDefaultFormat, dependency (result, _1))
            .def ("getWildcardForAllFormats", &AudioFormatManager::getWildcardForAllFormats)
            .def ("createReaderFor", &createOwnedReaderFor, adopt (result)),

        class_<AudioThumbnailCache> ("AudtioThumbnailCache")
            .def (ZarvoCheckedConstruction::constructorName, &constructThumbnailCache)
            .def ("clear", &AudioThumbnailCache::clear)
            .def ("loadThumb", &AudioThumbnailCache::loadThumb)
            .def ("storeThumb", &AudioThumbnailCache::storeThumb)
            .def ("removeThumb", &AudioThumbnailCache::removeThumb)
            .def ("readFromStream", &AudioThumbnailCache::readFromStream)
            .def ("writeToStream", &AudioThumbnailCache::writeToStream)
            .def ("getTimeSliceThread", &AudioThumbnailCache::getTimeSliceThread)
    ];
}

void LAudioFormatManager::publishGlobals (lua_State* state)
{
    const ZarvoLuaStackGuard guard (state);

    // On failure the error message is on top of the stack, where index -1 reads it. The error is
    // logged and the function goes on, so atc can be set even when afm could not be made.
    if (luaL_dostring (state, "afm = AudioFormatManager ()") != 0)
        ZarvoLog::logToGlobal ("LAudioFormatManager: no global afm: " + ZarvoLuaConversion::textFromLua (state, -1), LogLuaError);

    auto* luaManager = ZarvoLuaManager::fromState (state);

    // A state without a manager, or one whose owner is not a ZarvoPanel, leaves panel null and atc
    // unset. Lua gets a plain pointer without adopting it, so the program keeps ownership of the
    // cache.
    if (auto* panel = luaManager != nullptr ? dynamic_cast<ZarvoPanel*> (&luaManager->getOwner()) : nullptr)
        luabind::globals (state)["atc"] = &panel->getOwner().getAudioThumbnailCache();
}
