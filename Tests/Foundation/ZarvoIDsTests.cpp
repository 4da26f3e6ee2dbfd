/*
 * Pins the identifier vocabulary: its size, the exact text of chosen names and the distinctness of
 * all of them. The first test walks the whole list for general rules, and the others mostly
 * compare single constants with literal text, so that respelling a string shows up as a failure.
 * Identifiers are compared by exact characters, so a respelled one would no longer match text
 * written with the old spelling.
 */
#include <gtest/gtest.h>
#include "Foundation/ZarvoIDs.h"

#include <set>

TEST (ZarvoIDs, VocabularyHas853NamesDistinctEvenIgnoringCase)
{
    const auto& ids = Ids::all();
    EXPECT_EQ (853, ids.size());

    std::set<juce::String> lowerCase;
    for (auto* id : ids)
    {
        const auto text = id->toString();
        // Both bounds are reached: "id" has 2 characters and
        // "uiWaveformSourceSamplesPerThumbnailSample" has 41.
        EXPECT_TRUE (text.length() >= 2 && text.length() <= 41) << text;
        EXPECT_TRUE (juce::CharacterFunctions::isLowerCase (text[0])) << text;
        EXPECT_TRUE (text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) << text;
        // insert gives second == false when the lower-case form is already in the set, which
        // catches exact repeats as well as names that differ only in case.
        EXPECT_TRUE (lowerCase.insert (text.toLowerCase()).second) << "case-only duplicate: " << text;
    }
    EXPECT_EQ (juce::String ("id"), Ids::id.toString());
    // const and int are C++ keywords, so these constants can't be named like their text.
    EXPECT_EQ (juce::String ("const"), Ids::constElement.toString());
    EXPECT_EQ (juce::String ("int"), Ids::intStep.toString());
    EXPECT_EQ (juce::String ("uiWaveformSourceSamplesPerThumbnailSample"), Ids::uiWaveformSourceSamplesPerThumbnailSample.toString());
}

TEST (ZarvoIDs, UnusualSpellingsAreKept)
{
    // Spellings such as uiCostomGetText are part of the vocabulary; correcting one would make it a
    // different identifier.
    const std::pair<const juce::Identifier*, const char*> cases[] = {
        { &Ids::zarvoRecenetOpenedPanelFiles, "zarvoRecenetOpenedPanelFiles" },
        { &Ids::componentGroupped, "componentGroupped" },
        { &Ids::uiXYSuraceShowRightClickMenu, "uiXYSuraceShowRightClickMenu" },
        { &Ids::uiXYSuraceXFlip, "uiXYSuraceXFlip" },
        { &Ids::uiXYSuraceYFlip, "uiXYSuraceYFlip" },
        { &Ids::uiCostomGetText, "uiCostomGetText" },
        { &Ids::uiArrowStokeThickness, "uiArrowStokeThickness" },
        { &Ids::uiMidiKeyboardOctaveFroMiddleC, "uiMidiKeyboardOctaveFroMiddleC" },
        { &Ids::uiWaveFormVeritcalZoomFactor, "uiWaveFormVeritcalZoomFactor" },
        { &Ids::panelMidiProgramCalloutOnprogramChange, "panelMidiProgramCalloutOnprogramChange" },
        { &Ids::luaPanelMenubarCustom, "luaPanelMenubarCustom" },
        { &Ids::uiLabelChangedCbk, "uiLabelChangedCbk" },
        { &Ids::zarvoLastBrowsedFileDirectory, "zarvoLastBrowsedFileDirectory" },
        { &Ids::zarvoLastBrowsedResourceDir, "zarvoLastBrowsedResourceDir" },
        { &Ids::luaModulatorGetValueForMIDI, "luaModulatorGetValueForMIDI" },
        { &Ids::luaModulatorGetValueFromMIDI, "luaModulatorGetValueFromMIDI" },
    };
    for (auto& [id, text] : cases)
        EXPECT_EQ (juce::String (text), id->toString());

    // These look like variants of one name but have to remain separate identifiers.
    EXPECT_NE (Ids::uiPanelColorScheme, Ids::uiPanelColourScheme);
    EXPECT_NE (Ids::uiPanelBackgroundColour, Ids::uiPanelBackgroundColour1);
    EXPECT_NE (Ids::uiPanelBackgroundColour1, Ids::uiPanelBackgroundColour2);

    // startsWith respects case, so a name counts toward one spelling at most, and moving a name
    // from one form to the other changes both totals.
    int waveFormUpper = 0, waveformLower = 0;
    for (auto* id : Ids::all())
    {
        waveFormUpper += id->toString().startsWith ("uiWaveForm") ? 1 : 0;
        waveformLower += id->toString().startsWith ("uiWaveform") ? 1 : 0;
    }
    EXPECT_EQ (6, waveFormUpper);
    EXPECT_EQ (7, waveformLower);
}

TEST (ZarvoIDs, RuntimeIdentifiersCompareByExactText)
{
    EXPECT_EQ (Ids::panelMidiOutputDevice, juce::Identifier ("panelMidiOutputDevice"));
    // The lower-case text makes a different identifier at run time instead of finding the existing
    // one.
    EXPECT_NE (Ids::panelMidiOutputDevice, juce::Identifier ("panelmidioutputdevice"));
}

TEST (ZarvoIDs, NodeAndComponentTypesAreDeclared)
{
    const juce::Identifier nodeTypes[] = {
        Ids::manager, Ids::panel, Ids::modulator, Ids::midi, Ids::component, Ids::controllerMIDI,
        Ids::panelResources, Ids::resource, Ids::resourceExportList, Ids::resourcePanelSnapshot,
        Ids::resourceLicense, Ids::resourceImage, Ids::resourceBlob, Ids::panelCustomData, Ids::panelState,
        Ids::value, Ids::midiDeviceManager, Ids::midiDev, Ids::luaManager, Ids::luaManagerMethods,
        Ids::luaMethodGroup, Ids::luaMethod, Ids::uiPanelEditor, Ids::uiPanelCanvasLayer,
        Ids::uiPanelClipboardTree, Ids::uiWindowManager, Ids::uiChildWindow, Ids::uiChildWindowContentState,
        Ids::uiTabsTab, Ids::zarvoOverrides, Ids::zarvo
    };
    // Parallel to nodeTypes by position, so both arrays have to be edited together: the
    // static_assert catches a differing length at compile time, and a swapped order fails in the
    // loop.
    const char* nodeTypeTexts[] = {
        "manager", "panel", "modulator", "midi", "component", "controllerMIDI", "panelResources", "resource",
        "resourceExportList", "resourcePanelSnapshot", "resourceLicense", "resourceImage", "resourceBlob",
        "panelCustomData", "panelState", "value", "midiDeviceManager", "midiDev", "luaManager",
        "luaManagerMethods", "luaMethodGroup", "luaMethod", "uiPanelEditor", "uiPanelCanvasLayer",
        "uiPanelClipboardTree", "uiWindowManager", "uiChildWindow", "uiChildWindowContentState", "uiTabsTab",
        "zarvoOverrides", "zarvo"
    };
    static_assert (std::size (nodeTypes) == std::size (nodeTypeTexts));
    for (size_t i = 0; i < std::size (nodeTypes); ++i)
        EXPECT_EQ (juce::String (nodeTypeTexts[i]), nodeTypes[i].toString());

    const juce::Identifier componentTypes[] = {
        Ids::uiSlider, Ids::uiFixedSlider, Ids::uiImageSlider, Ids::uiFixedImageSlider, Ids::uiCombo,
        Ids::uiToggleButton, Ids::uiButton, Ids::uiImageButton, Ids::uiLabel, Ids::uiLCDLabel, Ids::uiGroup,
        Ids::uiImage, Ids::uiMidiKeyboard, Ids::uiCustomComponent, Ids::uiTabs, Ids::uiArrow, Ids::uiWaveform,
        Ids::uiHyperlink, Ids::uiXYSurface, Ids::uiListBox, Ids::uiFileListBox, Ids::uiProgressBar
    };
    EXPECT_EQ (22u, std::size (componentTypes));
    // The array length counts entries and the set counts different texts; both must be 22, so a
    // type listed twice can't hide a missing one.
    std::set<juce::String> distinct;
    for (auto& t : componentTypes)
        distinct.insert (t.toString());
    EXPECT_EQ (22u, distinct.size());
    // These two share the ui prefix but don't belong to the component types listed above.
    EXPECT_EQ (juce::String ("uiNone"), Ids::uiNone.toString());
    EXPECT_EQ (juce::String ("uiType"), Ids::uiType.toString());
}
