/*
 * Adds the members that return component objects or memory blocks to two Lua classes that already
 * exist in the state. A component getter looks a modulator up by name in the panel, takes its
 * component through componentOf and, in the typed forms, casts it to one widget class. The data
 * members drop the arguments that have no effect and hand the rest to ZarvoPanelLuaInterface. The
 * functions here keep no state between calls.
 */
#include "Bindings/ZarvoPanelBindings.h"

#include "Bindings/LMemoryBlock.h"
#include "Bindings/ZarvoLuaClassMembers.h"
#include "Components/Base/ZarvoComponent.h"
#include "Components/Widgets/ZarvoButton.h"
#include "Components/Widgets/ZarvoCombo.h"
#include "Components/Widgets/ZarvoFileListBox.h"
#include "Components/Widgets/ZarvoFixedImageSlider.h"
#include "Components/Widgets/ZarvoFixedSlider.h"
#include "Components/Widgets/ZarvoImageButton.h"
#include "Components/Widgets/ZarvoImageSlider.h"
#include "Components/Widgets/ZarvoListBox.h"
#include "Components/Widgets/ZarvoLCDLabel.h"
#include "Components/Widgets/ZarvoLabel.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Components/Widgets/ZarvoToggleButton.h"
#include "Components/Widgets/ZarvoWaveform.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuabind.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelLuaInterface.h"

#include <limits>

namespace
{
// The component getters below all go through this. A null modulator, a modulator without a
// component and a component that is not a ZarvoComponent all give null, so callers can pass in the
// result of a failed lookup untested.
ZarvoComponent* componentOf (const ZarvoModulator* modulator)
{
    return modulator != nullptr ? dynamic_cast<ZarvoComponent*> (modulator->getComponent()) : nullptr;
}

// Has no fallback, unlike the panel's getComponent: without a ZarvoComponent the result is null,
// which Lua sees as nil.
ZarvoComponent* getModulatorComponent (const ZarvoModulator& modulator)
{
    return componentOf (&modulator);
}

ZarvoComponent* getComponent (ZarvoPanel& panel, const juce::String& modulatorName)
{
    if (auto* component = componentOf (panel.getModulatorByName (modulatorName)))
        return component;

    // Reached for an unknown name and also for a modulator that has no ZarvoComponent. The
    // component of the owner's invalid modulator stands in, so a script that uses the result
    // untested meets nil only if that one is missing too.
    return componentOf (panel.getOwner().getInvalidModulator());
}

template <typename ComponentType>
ComponentType* getTypedComponent (ZarvoPanel& panel, const juce::String& modulatorName)
{
    return dynamic_cast<ComponentType*> (componentOf (panel.getModulatorByName (modulatorName)));
}

// The unnamed int keeps the place of the encoding argument, which has no effect on the packing.
LMemoryBlock getValuesAsData (ZarvoPanel& panel, const juce::String& property, int, int bytesPerValue, bool useMapped)
{
    // The widest range that starts at 0, so no count of the modulators is needed first.
    return ZarvoPanelLuaInterface::getModulatorValuesAsData (panel, property, 0, std::numeric_limits<int>::max(), bytesPerValue, useMapped);
}

// The tree is accepted but not read: the values are the same as in the form without it.
LMemoryBlock getValuesAsDataIgnoringTree (ZarvoPanel& panel, const juce::ValueTree&, const juce::String& property, int encoding,
                                          int bytesPerValue, bool useMapped)
{
    return getValuesAsData (panel, property, encoding, bytesPerValue, useMapped);
}

// The unused encoding sits before the two indexes, so its place must stay or the script's
// arguments would shift by one.
LMemoryBlock getValuesInRangeAsData (ZarvoPanel& panel, const juce::String& property, int, int firstIndex, int endIndex,
                                     int bytesPerValue, bool useMapped)
{
    return ZarvoPanelLuaInterface::getModulatorValuesAsData (panel, property, firstIndex, endIndex, bytesPerValue, useMapped);
}

// To read a block from getModulatorValuesAsData back, pass the same bytesPerValue and useMapped
// that packed it.
void setValuesFromData (ZarvoPanel& panel, const juce::MemoryBlock& data, const juce::String& property, int, int firstIndex,
                        int bytesPerValue, bool useMapped)
{
    ZarvoPanelLuaInterface::setModulatorValuesFromData (panel, data, property, firstIndex, bytesPerValue, useMapped);
}

} // namespace

void ZarvoPanelBindings::wrapForLua (lua_State* state)
{
    ZarvoLuaClassMembers::add (state, "ZarvoModulator", "getComponent", &getModulatorComponent);

    ZarvoLuaClassMembers::add (state, "ZarvoPanel", "getComponent", &getComponent);

    // The typed getters, in the order of their classes; each name has a short form.
    for (const auto* name : { "getLabelComponent", "getLabel" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoLabel>);

    // Both names bind the same template instance. The cast inside needs the complete widget class,
    // so a getter for a further class needs its header included above.
    for (const auto* name : { "getLCDLabelComponent", "getLCDLabel" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoLCDLabel>);

    for (const auto* name : { "getToggleButtonComponent", "getToggleButton" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoToggleButton>);

    for (const auto* name : { "getImageButtonComponent", "getImageButton" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoImageButton>);

    for (const auto* name : { "getButtonComponent", "getButton" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoButton>);

    for (const auto* name : { "getComboComponent", "getCombo" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoCombo>);

    for (const auto* name : { "getListBoxComponent", "getListBox" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoListBox>);

    for (const auto* name : { "getFileListBoxComponent", "getFileListBox" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoFileListBox>);

    for (const auto* name : { "getSliderComponent", "getSlider" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoSlider>);

    for (const auto* name : { "getFixedImageSliderComponent", "getFixedImageSlider" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoFixedImageSlider>);

    for (const auto* name : { "getFixedSliderComponent", "getFixedSlider" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoFixedSlider>);

    for (const auto* name : { "getImageSliderComponent", "getImageSlider" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoImageSlider>);

    for (const auto* name : { "getWaveformComponent", "getWaveform" })
        ZarvoLuaClassMembers::add (state, "ZarvoPanel", name, &getTypedComponent<ZarvoWaveform>);

    // The three forms differ in their argument count, which tells them apart: after the panel the
    // plain one takes four, the one with a tree five and the one with a range six.
    ZarvoLuaClassMembers::add (state, "ZarvoPanel", "getModulatorValuesAsData", &getValuesAsData, &getValuesAsDataIgnoringTree, &getValuesInRangeAsData);
    ZarvoLuaClassMembers::add (state, "ZarvoPanel", "setModulatorValuesFromData", &setValuesFromData);
}
