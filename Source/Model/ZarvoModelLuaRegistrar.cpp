#include "Model/ZarvoModelLuaRegistrar.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMidiMessage.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/Modulator/ZarvoValueMap.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelLuaInterface.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Native/ZarvoNative.h"

namespace
{
ZarvoNative* getNativeObject (ZarvoManager* manager)
{
    return manager != nullptr ? manager->getNativeObject() : nullptr;
}

void wrapNative (lua_State* state)
{
    using namespace luabind;
    using SendKeyToWindow = juce::Result (ZarvoNative::*) (const juce::KeyPress&, const juce::String&);
    using SendKey = juce::Result (ZarvoNative::*) (const juce::KeyPress&);

    module (state)
    [
        class_<ZarvoNative> ("ZarvoNative")
            .def ("sendKeyPressEvent", static_cast<SendKeyToWindow> (&ZarvoNative::sendKeyPressEvent))
            .def ("sendKeyPressEvent", static_cast<SendKey> (&ZarvoNative::sendKeyPressEvent))
            .scope
            [
                def ("getNativeObject", &getNativeObject)
            ]
    ];
}
} // namespace

void ZarvoModelLuaRegistrar::registerClasses (lua_State* state)
{
    // The class of the global "native" comes with the globals' other classes, so that every
    // state whose panel sets the global can convert it: luabind throws for an unregistered class.
    wrapNative (state);
    ZarvoValueMap::wrapForLua (state);
    ZarvoModulator::wrapForLua (state);
    ZarvoPanelLuaInterface::wrapForLua (state);
    ZarvoMidiMessage::wrapForLua (state);
    ZarvoMIDIDevice::wrapForLua (state);
    ZarvoMIDIDeviceManager::wrapForLua (state);
    ZarvoPanelResource::wrapForLua (state);
    ZarvoPanelResourceManager::wrapForLua (state);
}

void ZarvoModelLuaRegistrar::setPanelGlobals (lua_State* state, ZarvoPanelResourceManager& resources)
{
    luabind::globals (state)["resources"] = &resources;
}

void ZarvoModelLuaRegistrar::setPanelGlobals (lua_State* state, ZarvoPanel& panel)
{
    setPanelGlobals (state, panel.getResourceManager());
    ZarvoPanelLuaInterface::setPanelGlobal (state, panel);

    // The program-wide objects every panel's scripts reach; "native" is nil until the manager has one.
    auto& manager = panel.getOwner();
    luabind::globals (state)["native"] = manager.getNativeObject();
    luabind::globals (state)["devices"] = &manager.getMIDIDeviceManager();
}
