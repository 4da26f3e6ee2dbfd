/*
 * Wraps one file of the resource folder and reads it on demand in the form a caller asks for. The
 * constructor gets the type from the manager, loads, and fills the `resource` tree that getTree
 * hands out. Text, fonts and XML are read from the file on each call, pictures pass through the
 * shared image cache under a key that load() refreshes, and bytes stay in memory for Data
 * resources and after an export.
 */
#include "Model/ZarvoPanelResource.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Model/ZarvoPanelFile.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoFontManager.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <luabind/adopt_policy.hpp>

namespace
{
juce::XmlElement* releaseXml (const ZarvoPanelResource& resource)
{
    return resource.asXml().release();
}
} // namespace

ZarvoPanelResource::ZarvoPanelResource (ZarvoPanelResourceManager& owner, const juce::File& resourceFile,
                                        const juce::File& sourceFile, const juce::String& resourceName)
    : manager (owner),
      tree (Ids::resource),
      name (resourceName.isEmpty() ? sourceFile.getFileNameWithoutExtension() : resourceName),
      file (resourceFile),
      type (owner.getResourceType (sourceFile))
{
    // The initialiser list has already set the type, which load() needs to decide whether to read
    // the bytes.
    load();
    tree.setProperty (Ids::resourceFile, file.getFileName(), nullptr);
    setSourceFile (sourceFile);
    tree.setProperty (Ids::resourceName, name, nullptr);
    tree.setProperty (Ids::resourceSize, getSize(), nullptr);
    tree.setProperty (Ids::resourceType, getTypeDescription(), nullptr);
}

ZarvoPanelResource::~ZarvoPanelResource() = default;

juce::String ZarvoPanelResource::getTypeDescription() const
{
    return getTypeDescription (type);
}

juce::String ZarvoPanelResource::getTypeDescription (int resourceType)
{
    switch (resourceType)
    {
        case ResourceImage: return "Image";
        case ResourceAudio: return "Audio";
        case ResourceText:  return "Text";
        case ResourceXml:   return "Xml";
        case ResourceFont:  return "Font";
        default:            return "Data";
    }
}

juce::int64 ZarvoPanelResource::getSize() const
{
    return file.existsAsFile() ? file.getSize() : 0;
}

juce::int64 ZarvoPanelResource::getHashCode() const
{
    return (juce::int64) tree[Ids::resourceHash];
}

void ZarvoPanelResource::load()
{
    // Added as unsigned numbers, so an overflow wraps instead of being undefined. The time makes
    // the key change with the file: saved 1000 ms later, the same path gives a hash 1000 higher,
    // and asImage misses the old picture.
    const auto hash = (juce::uint64) file.getFullPathName().hashCode64()
                    + (juce::uint64) file.getLastModificationTime().toMilliseconds();
    tree.setProperty (Ids::resourceHash, (juce::int64) hash, nullptr);

    if (! loaded && type == ResourceData)
        file.loadFileAsData (data);

    tree.setProperty (Ids::resourceLoadedTime, juce::Time::currentTimeMillis(), nullptr);
    tree.setProperty (Ids::resourceSize, getSize(), nullptr);
    loaded = true;
}

void ZarvoPanelResource::loadIfNeeded()
{
    if (! loaded)
        load();
}

juce::Image ZarvoPanelResource::asImage() const
{
    // This is the key of the last load(), so a file changed since then still yields the old
    // picture while the cache holds it. A picture that fails to decode isn't cached, and the next
    // call tries the file again.
    const auto hash = getHashCode();
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;

    image = juce::ImageFileFormat::loadFrom (file);
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, hash);

    return image;
}

juce::String ZarvoPanelResource::asText() const
{
    return file.loadFileAsString();
}

juce::Font ZarvoPanelResource::asFont() const
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    if (bytes.isEmpty())
        return {};

    return ZarvoFontManager::getFontFromFontFile (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> ZarvoPanelResource::asXml() const
{
    juce::String reason;
    auto element = readXml (file, reason);

    if (element == nullptr)
        ZarvoLog::logToGlobal ("ZarvoPanelResource::asXml the resource " + name + " " + reason, LogWarn);

    return element;
}

std::unique_ptr<juce::XmlElement> ZarvoPanelResource::readXml (const juce::File& file, juce::String& reason)
{
    juce::MemoryBlock bytes;

    // The size is tested before the content is read, so an oversized file doesn't fill memory.
    if (file.getSize() > ZarvoPanelFile::maxDataSize || ! file.loadFileAsData (bytes))
    {
        reason = "can't be read";
        return {};
    }

    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    reason = ZarvoPanelFile::findXmlStructureProblem (text.data(), text.size());

    if (reason.isNotEmpty())
        return {};

    std::unique_ptr<juce::XmlElement> element;
    juce::String repairNote;
    const auto parsed = ZarvoXmlText::parse (text, element, repairNote);
    reason = parsed.getErrorMessage();
    return parsed.wasOk() ? std::move (element) : nullptr;
}

juce::AudioFormatReader* ZarvoPanelResource::asAudioFormat()
{
    // The old reader goes first, so the resource doesn't hold two readers of the file at once; a
    // pointer from an earlier call is invalid from here on.
    audioReader.reset();
    audioReader.reset (manager.getOwner().getAudioFormatManager().createReaderFor (file));
    return audioReader.get();
}

const juce::MemoryBlock& ZarvoPanelResource::asData()
{
    // For types other than Data the block stays empty until createExportEntry has filled it.
    loadIfNeeded();
    return data;
}

juce::File ZarvoPanelResource::getSourceFile() const
{
    const auto path = tree[Ids::resourceSourceFile].toString();
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    return manager.getOwner().getResourcesDirectory().getChildFile (path);
}

void ZarvoPanelResource::setSourceFile (const juce::File& sourceFile)
{
    const auto base = manager.getOwner().getResourcesDirectory();
    // With the folder /res, the source /res/img/a.png is stored as img/a.png, which getSourceFile
    // resolves against the folder again. Without a folder the full path is stored.
    const auto path = base != juce::File() && sourceFile.isAChildOf (base) ? sourceFile.getRelativePathFrom (base)
                                                                           : sourceFile.getFullPathName();
    tree.setProperty (Ids::resourceSourceFile, path, nullptr);
}

bool ZarvoPanelResource::reloadFromSourceFile()
{
    const auto source = getSourceFile();
    if (source.existsAsFile() && source.copyFileTo (file))
    {
        // With loaded still true, load() would refresh hash, time and size only. The type stays as
        // the constructor found it.
        loaded = false;
        load();
    }

    return true;
}

juce::ValueTree ZarvoPanelResource::createExportEntry()
{
    if (! file.existsAsFile())
        return {};

    // The bytes go into a copy, so the live tree doesn't grow by the encoded text. The encoding is
    // JUCE's own form with the size in front, which importResource decodes with the matching call.
    auto entry = tree.createCopy();
    if ((juce::int64) data.getSize() != file.getSize())
        file.loadFileAsData (data);

    entry.setProperty (Ids::resourceData, data.toBase64Encoding(), nullptr);
    return entry;
}

void ZarvoPanelResource::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // releaseXml gives up the element and adopt (result) makes Lua its owner; a failed read
    // arrives as nil. The reader from asAudioFormat has no such policy and stays owned by the
    // resource. The cast picks the member getTypeDescription over the static one.
    module (state)
    [
        class_<ZarvoPanelResource> ("ZarvoPanelResource")
            .def ("asImage", &ZarvoPanelResource::asImage)
            .def ("asText", &ZarvoPanelResource::asText)
            .def ("asFont", &ZarvoPanelResource::asFont)
            .def ("asXml", &releaseXml, adopt (result))
            .def ("asAudioFormat", &ZarvoPanelResource::asAudioFormat)
            .def ("asData", &ZarvoPanelResource::asData)
            .def ("getName", &ZarvoPanelResource::getName)
            .def ("getSize", &ZarvoPanelResource::getSize)
            .def ("getHashCode", &ZarvoPanelResource::getHashCode)
            .def ("load", &ZarvoPanelResource::load)
            .def ("loadIfNeeded", &ZarvoPanelResource::loadIfNeeded)
            .def ("getType", &ZarvoPanelResource::getType)
            .def ("getTypeDescription", (juce::String (ZarvoPanelResource::*) () const) &ZarvoPanelResource::getTypeDescription)
            .def ("getFile", &ZarvoPanelResource::getFile)
    ];
}
