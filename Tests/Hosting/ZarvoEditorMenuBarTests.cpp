/*
 * Checks the editor's menu bar by turning each menu into one line of text and comparing it with an
 * expected line. The helpers ask the editor for the menu anew at each call, so a comparison shows
 * the state of the manager, the active panel and the instance mode at that moment. In these lines
 * "#" marks a section header, "-" a separator, ">" a submenu, "(off)" a disabled item and "[x]" a
 * tick. The tests make a session first, set up panels or properties through its manager, and find
 * menus by their position in the bar, which shifts when a menu is left out.
 */
#include "Foundation/ZarvoIDs.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::EditorSession;

/** The texts as a menu description joins them. */
juce::String joined (const juce::StringArray& texts)
{
    // The spaces around the bar matter: the result is compared as a whole string with what
    // EditorSession::describe returns.
    return texts.joinIntoString (" | ");
}

/** The items of a menu description. */
juce::StringArray items (const juce::String& description)
{
    // Splitting at the bare bar leaves the spaces on the pieces, so "Save | -" first gives "Save "
    // and " -"; the trim makes them "Save" and "-". An item whose own text held a bar would come
    // out as two.
    auto texts = juce::StringArray::fromTokens (description, "|", {});
    texts.trim();
    return texts;
}

// Describes one top-level menu. The name handed over is looked up with the same index, so the two
// arguments agree; the index counts the menus shown now, not a fixed set.
juce::String menuOf (ZarvoEditor& editor, int index)
{
    return EditorSession::describe (editor.getMenuForIndex (index, editor.getMenuBarNames()[index]));
}

/** The items of a submenu, found by its text in a top-level menu (after a section header when
    one is named). */
juce::String subMenuOf (ZarvoEditor& editor, int index, const juce::String& header, const juce::String& text)
{
    // Kept in a local because the iterator refers to the menu's items and the loop works on them;
    // a temporary would be gone before the first step.
    const auto menu = editor.getMenuForIndex (index, editor.getMenuBarNames()[index]);
    // Without a header each item counts from the start; with one, nothing counts until that header
    // has been passed.
    bool afterHeader = header.isEmpty();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Each header sets the flag anew, so a search ends with its section. For "Controller" the
        // "Input" header leaves it false and that section's "Device" is skipped; "Controller (--
        // None / CH:1)" then sets it. Only the start is compared, since the header carries the
        // device and channel after its name.
        if (item.isSectionHeader)
            afterHeader = header.isEmpty() || item.text.startsWith (header);
        else if (afterHeader && item.text == text && item.subMenu != nullptr)
            return EditorSession::describe (*item.subMenu);
    }

    // A submenu that isn't there gives an empty text, so the comparison in the test fails instead
    // of the test crashing.
    return {};
}

/** A channel menu from its first channel to 16, with the tick on one channel (none for -1). */
juce::String channels (int first, int ticked)
{
    // Starting at 0 gives 17 entries, the first being "All channels"; starting at 1 gives 16. With
    // channels (1, 7) the seventh entry reads "Channel: 7 [x]", while -1 equals no n and leaves
    // the list without a tick.
    juce::StringArray items;

    for (int n = first; n <= 16; ++n)
        items.add ((n == 0 ? juce::String ("All channels") : "Channel: " + juce::String (n)) + (n == ticked ? " [x]" : ""));

    return joined (items);
}
} // namespace

// Compares whole menus, so an item that is added, moved, renamed, ticked or switched off shows up
// as a difference. A deliberate change to a menu has to be repeated in the lists here.
TEST (ZarvoEditorMenuBar, AnOrdinaryInstanceShowsEveryMenuInOrder)
{
    EditorSession session;
    session.manager().addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree, true);
    auto& editor = session.openEditor();

    // The tests run as a plug-in: "Quit" is off and the MIDI menu has its plug-in options.
    const juce::StringArray names { "File", "Edit", "View", "Panel", "MIDI", "Programs", "Tools", "Help" };
    EXPECT_EQ (editor.getMenuBarNames(), names);

    // One row for each entry of names, in the same order. The loop below takes its count from
    // names, so a name without a row would read past the end of this array.
    const juce::StringArray expected[] = {
        { "New Panel", "-", "Open Panel", "Open recent (off) >", "-", "Save", "Save As", "Save versioned", "Export >",
          "Close", "-", "Save ZARVO state", "-", "Quit (off)" },
        { "Copy", "Cut", "Paste", "-", "Undo", "Redo", "-", "Keyboard mapping", "Preferences", "-",
          "Search for property (off)" },
        { "Zoom In", "Zoom Out", "-", "Refresh property lists", "Property IDs/Names" },
        { "Panel mode", "Panel lock", "Disable combos on edit", "-", "Modulator list", "-", "Layer editor",
          "LUA Editor", "LUA Console" },
        { "Settings", "Refresh devices", "-",
          "#Input (-- None / CH:1)", "Device >", "Channel >",
          "#Controller (-- None / CH:1)", "Device >", "Channel >",
          "#Output  (-- None / CH:1)", "Device >", "Channel >", "-",
          "MIDI Thru >",
          "#Plugin options", "Input from plugin host", "Input from host to comparator", "Output to plugin host",
          "Input channel >", "Output channel >" },
        { "#Snapshots", "Program snapshot", "Send Snapshot", "Snapshot on load", "Snapshot on program change" },
        { "MIDI Monitor", "MIDI Calculator", "Log viewer", "Comparator tables", "Register file extensions",
          "Key Generator" },
        { "About", "-", "Crash Zarvo", "Dump Memory Info" },
    };

    for (int i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (menuOf (editor, i), joined (expected[i]));
    }

    // The last export item shows the active panel's own UID, so its expected text can only be put
    // together once the panel exists.
    const auto uid = session.manager().getActivePanel()->getProperty (Ids::panelUID).toString();
    juce::StringArray exports { "Export XML", "Export compressed XML", "Export binary", "Export compressed binary",
                                "Export compressed binary + resources", "Export instance", "Export restricted instance", "-" };
    exports.add ("Re-generate UID [" + uid + "]");
    EXPECT_EQ (subMenuOf (editor, 0, {}, "Export"), joined (exports));
    EXPECT_EQ (subMenuOf (editor, 4, {}, "MIDI Thru"),
               joined ({ "Input device -> Output device", "Change channel: Input device -> Output device",
                                    "Input device -> Plugin host", "Change channel: Input device -> Plugin host",
                                    "Plugin host -> Output device", "Change channel: Plugin host -> Output device",
                                    "Plugin host -> Plugin host", "Change channel: Plugin host -> Plugin host" }));
}

// Runs one set of checks on a restricted instance, first as it is and then with parts of the menus
// hidden by the panel's editor properties.
TEST (ZarvoEditorMenuBar, ARestrictedInstanceLeavesOutWhatEditsAndWhatItsPanelHides)
{
    // The MIDI menu's place is given for each case because it depends on which menus come before
    // it: without "Panel" it moves from 4 to 3.
    struct Case
    {
        const char* name;
        std::vector<juce::Identifier> hidden;
        juce::StringArray names;
        int midiIndex;
        juce::StringArray midi;
    };

    // Hiding the channel menus takes away the "Channel" items of the device sections and the "CH:"
    // part of their headers, but "Input channel" and "Output channel" under the plug-in options
    // stay.
    const Case cases[] = {
        { "nothing hidden", {}, { "File", "Edit", "View", "MIDI", "Programs", "Tools", "Help" }, 3,
          { "#Input (-- None / CH:1)", "Device >", "Channel >", "#Controller (-- None / CH:1)", "Device >", "Channel >",
            "#Output  (-- None / CH:1)", "Device >", "Channel >", "-", "MIDI Thru >", "#Plugin options",
            "Input from plugin host", "Input from host to comparator", "Output to plugin host", "Input channel >",
            "Output channel >" } },
        { "programs, controller, thru and channels hidden",
          { Ids::uiPanelProgramsMenuHideOnExport, Ids::uiPanelMidiControllerMenuHideOnExport,
            Ids::uiPanelMidiThruMenuHideOnExport, Ids::uiPanelMidiChannelMenuHideOnExport },
          { "File", "Edit", "View", "MIDI", "Tools", "Help" }, 3,
          { "#Input (-- None)", "Device >", "#Output  (-- None)", "Device >", "-", "#Plugin options",
            "Input from plugin host", "Input from host to comparator", "Output to plugin host", "Input channel >",
            "Output channel >" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorSession session (InstanceSingleRestriced);
        auto* panel = session.manager().addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree, true);
        // A ValueTree is a handle to shared data, so the properties set through this copy arrive
        // in the panel's own tree. They are in place before the editor opens.
        auto editorTree = panel->getEditorTree (true);

        for (const auto& property : c.hidden)
            editorTree.setProperty (property, true, nullptr);

        auto& editor = session.openEditor();
        EXPECT_EQ (editor.getMenuBarNames(), c.names);
        EXPECT_EQ (menuOf (editor, 0), "Quit (off)");
        // The separator stays at the end although the property items that follow it in an ordinary
        // instance are left out.
        EXPECT_EQ (menuOf (editor, 2), "Zoom In | Zoom Out | -");
        EXPECT_EQ (menuOf (editor, c.midiIndex), joined (c.midi));
        // Counted from the end, since "Tools" and "Help" come last in both cases: 5 and 6 of seven
        // menus, 4 and 5 of six once "Programs" is hidden.
        EXPECT_EQ (menuOf (editor, c.names.size() - 2), "MIDI Monitor | MIDI Calculator | Log viewer | Comparator tables");
        EXPECT_EQ (menuOf (editor, c.names.size() - 1), "About | - | Crash Zarvo | Dump Memory Info");
    }
}

// The editor is opened before there is a panel, so the later checks also show that the menus
// follow a panel added, and properties changed, while it is open.
TEST (ZarvoEditorMenuBar, DeviceAndChannelMenusTickTheActivePanelsSettings)
{
    EditorSession session;
    auto& editor = session.openEditor();

    // Without a panel the submenus are off, nothing is ticked and the headers have no suffix.
    {
        // Positions count separators and headers too: "Settings", "Refresh devices" and "-" are 0
        // to 2, so the Input section starts at 3, Controller at 6 and Output at 9.
        const auto midi = items (menuOf (editor, 4));
        EXPECT_EQ (midi[3], juce::String ("#Input"));
        EXPECT_EQ (midi[4], juce::String ("Device (off) >"));
        EXPECT_EQ (midi[5], juce::String ("Channel (off) >"));
        // A submenu that is off still has its items, and subMenuOf doesn't ask whether an item is
        // enabled.
        EXPECT_EQ (subMenuOf (editor, 4, "Input", "Device"), "-- None | In | Out");
        EXPECT_EQ (subMenuOf (editor, 4, "Input", "Channel"), channels (0, -1));
    }

    auto* panel = session.manager().addPanel (ZarvoTest::PanelTreeBuilder ("Synth").tree, true);
    panel->setProperty (Ids::panelMidiInputDevice, "", false);
    panel->setProperty (Ids::panelMidiInputChannelDevice, 3, false);
    panel->setProperty (Ids::panelMidiControllerDevice, "-- None", false);
    panel->setProperty (Ids::panelMidiControllerChannelDevice, 0, false);
    panel->setProperty (Ids::panelMidiInputChannelHost, 0, false);
    panel->setProperty (Ids::panelMidiOutputDevice, "Out", false);
    panel->setProperty (Ids::panelMidiOutputChannelDevice, 16, false);
    panel->setProperty (Ids::panelMidiOutputChannelHost, 7, false);

    // Read again after the properties changed; the list in the block above was made without a
    // panel.
    const auto midi = items (menuOf (editor, 4));
    EXPECT_EQ (midi[3], juce::String ("#Input (No device / CH:3)"));
    EXPECT_EQ (midi[6], juce::String ("#Controller (-- None / CH:0)"));
    EXPECT_EQ (midi[9], juce::String ("#Output  (Out / CH:16)"));

    struct Case
    {
        const char* header;
        const char* item;
        juce::String expected;
    };

    // "Device" and "Channel" occur in three sections, so each case names its header. Input sides
    // offer "All channels" as channel 0, output sides start at 1, which is why the first argument
    // of channels differs.
    const Case cases[] = {
        { "Input", "Device", "-- None | In | Out" },
        { "Controller", "Device", "-- None [x] | In | Out" },
        // The output device is ticked only while it is open.
        { "Output", "Device", "-- None | In | Out [x]" },
        { "Input", "Channel", channels (0, 3) },
        { "Controller", "Channel", channels (0, 0) },
        { "Output", "Channel", channels (1, 16) },
        { "Plugin options", "Input channel", channels (0, 0) },
        { "Plugin options", "Output channel", channels (1, 7) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.header) + " " + c.item);
        EXPECT_EQ (subMenuOf (editor, 4, c.header, c.item), c.expected);
    }

    // A device name that is no longer listed ticks nothing.
    panel->setProperty (Ids::panelMidiOutputDevice, "Gone", false);
    EXPECT_EQ (subMenuOf (editor, 4, "Output", "Device"), "-- None | In | Out");
}

// Covers the list from the stored property to the opened panel, with one file that exists and one
// that is only a path.
TEST (ZarvoEditorMenuBar, OpenRecentListsTheRecentFilesAndOpensAPickedOne)
{
    // Declared before the session, so it is destroyed after it and the files last as long as the
    // session may use them.
    ZarvoTest::ScopedTemporaryFolder folder;
    const auto first = folder.getFolder().getChildFile ("First.panel");
    const auto missing = folder.getFolder().getChildFile ("Missing.panel");
    ASSERT_TRUE (ZarvoPanelFile::saveXml (first, ZarvoTest::PanelTreeBuilder ("First").tree, false).wasOk());

    EditorSession session;
    // Paths are separated by semicolons, and the submenu shows them in the stored order.
    session.manager().setProperty (Ids::zarvoRecenetOpenedPanelFiles, missing.getFullPathName() + ";" + first.getFullPathName());
    auto& editor = session.openEditor();

    EXPECT_EQ (items (menuOf (editor, 0))[3], juce::String ("Open recent >"));
    EXPECT_EQ (subMenuOf (editor, 0, {}, "Open recent"), missing.getFullPathName() + " | " + first.getFullPathName());

    // A file that is gone opens nothing and says nothing.
    ASSERT_TRUE (session.pickMenuItem (0, { "Open recent", missing.getFullPathName() }));
    EXPECT_EQ (session.manager().getNumPanels(), 0);

    ASSERT_TRUE (session.pickMenuItem (0, { "Open recent", first.getFullPathName() }));
    // Stops here on a failure, because the next line uses the active panel without a check.
    ASSERT_EQ (session.manager().getNumPanels(), 1);
    EXPECT_EQ (session.manager().getActivePanel()->getName(), juce::String ("First"));

    // The list stays as it was.
    EXPECT_EQ (session.manager().getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(),
               missing.getFullPathName() + ";" + first.getFullPathName());

    session.manager().setProperty (Ids::zarvoRecenetOpenedPanelFiles, "");
    EXPECT_EQ (items (menuOf (editor, 0))[3], juce::String ("Open recent (off) >"));
}
