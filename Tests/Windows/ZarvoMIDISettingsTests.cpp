/*
 * Tests the MIDI settings of a panel as a user meets them: opened from the MIDI menu as a window
 * with two tabs, or by a button on the panel as a modal dialog. The session struct adds the panel,
 * opens the editor and hands out the Devices page. The tests then work the controls by key and
 * mouse and compare the panel's properties, with an undo and a redo around each change. Controls
 * are found by their position among a page's children, so the order of the children matters to
 * each lookup.
 */
#include "Components/Widgets/ZarvoButton.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelWindows.h"
#include "Support/EditorSession.h"
#include "Support/PanelTrees.h"
#include "Support/ToolWindowInput.h"
#include "Windows/ZarvoChildWindow.h"
#include "Windows/ZarvoMIDISettingsDialog.h"
#include "Windows/ZarvoPanelWindowManager.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::EditorSession;
using ZarvoTest::PeerInput;
using ZarvoTest::runMessageLoopFor;
using ZarvoTest::runMessageLoopUntil;

constexpr int midiMenu = 4;

/** An editor on a panel "Synth" whose MIDI settings window the MIDI menu opens. */
struct SettingsSession
{
    // Without an argument the panel has the builder's defaults, which the first test relies on
    // when it checks the untouched page.
    explicit SettingsSession (const juce::ValueTree& tree = ZarvoTest::PanelTreeBuilder ("Synth").tree)
    {
        panel = session.manager().addPanel (tree, true);
        session.openEditor();
    }

    /** Opens the window from MIDI > Settings and returns its Devices page. */
    juce::Component& openDevices()
    {
        EXPECT_TRUE (session.pickMenuItem (midiMenu, { "Settings" }));
        // The window belongs to the panel, not to the application, so it is looked up in the
        // panel's own window manager.
        auto& windows = dynamic_cast<ZarvoPanelWindowManager&> (*panel->getPanelWindowManager());
        window = windows.getWindow (ZarvoPanelWindowManager::midiSettings, false);
        dialog = dynamic_cast<ZarvoMIDISettingsDialog*> (window->getContent());
        // The controls take input through the window's peer, so the page is handed out once the
        // dialog shows; the short wait after it lets the layout and focus settle.
        runMessageLoopUntil ([this] { return dialog->isShowing(); }, 2000);
        runMessageLoopFor (50);
        return *dialog->getTabs().getTabContentComponent (0);
    }

    void closeWindow()
    {
        // The window and dialog pointers keep their old values after this, as does a page
        // reference taken earlier. Call openDevices again before using them.
        ZarvoTest::ToolWindowInput::pressCloseButton (*window);
    }

    template <typename Type>
    static Type& child (juce::Component& page, int index)
    {
        // A child of another type at this position throws std::bad_cast, so a changed order of
        // children ends the test at the lookup.
        return dynamic_cast<Type&> (*page.getChildComponent (index));
    }

    EditorSession session;
    ZarvoPanel* panel = nullptr;
    // Null until openDevices sets both; each call sets them anew.
    ZarvoChildWindow* window = nullptr;
    ZarvoMIDISettingsDialog* dialog = nullptr;
};

// The children of the devices page in their order.
enum DevicesChild
{
    // The numbers skip children that the tests do not use, so a control added in the page shifts
    // the ones after it.
    inputDevice = 1,
    controllerDevice = 3,
    outputDevice = 5,
    inputChannel = 7,
    controllerChannel = 8,
    outputChannel = 9,
    outputToHost = 11,
    hostOutputChannel = 12,
    inputFromHost = 13,
    hostInputChannel = 14,
    oscEnabled = 19,
    oscPort = 20,
    oscProtocol = 21
};

void pressKeys (juce::Component& target, int keyCode, int count)
{
    // Keys go to the component with the focus, so it is taken before the first press. The wait at
    // the end is there because a combo box tells of its change a moment later.
    target.grabKeyboardFocus();

    for (int i = 0; i < count; ++i)
        PeerInput::key (target, juce::KeyPress (keyCode));

    runMessageLoopFor (50);
}

void click (juce::Component& target)
{
    PeerInput::click (target, target.getLocalBounds().getCentre());
    runMessageLoopFor (30);
}
} // namespace

// Each case changes one setting through its control, checks the property, then undoes and redoes
// it, so the changes add up and can be checked together when the window is opened again.
TEST (ZarvoMIDISettings, TheDevicesPageShowsThePanelsSettingsAndWritesEachChangeUndoably)
{
    SettingsSession test;
    auto& panel = *test.panel;
    auto& page = test.openDevices();
    EXPECT_EQ (test.window->getName(), juce::String ("Synth/MIDI Settings"));
    EXPECT_EQ (test.dialog->getTabs().getTabNames(), juce::StringArray ({ "Devices", "Routing" }));

    using Combo = juce::ComboBox;
    auto text = [&] (int index) { return SettingsSession::child<Combo> (page, index).getText(); };

    // The panel's defaults.
    for (const auto index : { inputDevice, controllerDevice, outputDevice })
        EXPECT_EQ (text (index), juce::String ("-- None"));

    for (const auto index : { inputChannel, controllerChannel, outputChannel, hostOutputChannel, hostInputChannel })
        EXPECT_EQ (text (index), juce::String ("1"));

    EXPECT_FALSE (SettingsSession::child<juce::Button> (page, outputToHost).getToggleState());
    EXPECT_FALSE (SettingsSession::child<juce::Button> (page, oscEnabled).getToggleState());
    EXPECT_EQ (SettingsSession::child<juce::Label> (page, oscPort).getText(), juce::String ("-1"));
    EXPECT_EQ (text (oscProtocol), juce::String ("Default"));
    // Item 0 is "-- None" and the ports follow it, with "In" first. This order is why the case for
    // "Out" below needs two presses.
    EXPECT_EQ (SettingsSession::child<Combo> (page, inputDevice).getItemText (1), juce::String ("In"));

    struct Case
    {
        const char* name;
        // Runs later, inside the loop; the lambdas hold the page by reference, so the window has
        // to stay open until the last case is done.
        std::function<void()> input;
        juce::Identifier property;
        juce::var expected;
    };

    // The key counts start from the defaults checked above. Channel "1" has "All" above it, so one
    // press up reaches it, and 15 presses down lead to "16". Channels are stored as text, the
    // protocol as a number.
    const Case cases[] = {
        { "the up arrow chooses All for the input channel", [&] { pressKeys (*page.getChildComponent (inputChannel), juce::KeyPress::upKey, 1); },
          Ids::panelMidiInputChannelDevice, "All" },
        { "channel 16 for the host input", [&] { pressKeys (*page.getChildComponent (hostInputChannel), juce::KeyPress::downKey, 15); },
          Ids::panelMidiInputChannelHost, "16" },
        { "the output device Out, two below -- None", [&] { pressKeys (*page.getChildComponent (outputDevice), juce::KeyPress::downKey, 2); },
          Ids::panelMidiOutputDevice, "Out" },
        { "Local/UNIX is protocol 2", [&] { pressKeys (*page.getChildComponent (oscProtocol), juce::KeyPress::downKey, 2); },
          Ids::panelOSCProtocol, 2 },
        { "the output to the host", [&] { click (*page.getChildComponent (outputToHost)); }, Ids::panelMidiOutputToHost, true },
        { "OSC on", [&] { click (*page.getChildComponent (oscEnabled)); }, Ids::panelOSCEnabled, true },
        { "a typed port", [&]
          {
              auto& port = *page.getChildComponent (oscPort);
              click (port);
              // The click opens the label's editor, and the newline at the end commits the text;
              // without it the property would not change yet.
              PeerInput::type (port, "7000\n");
              runMessageLoopFor (30);
          }, Ids::panelOSCPort, 7000 },
        { "a port without digits is 0", [&]
          {
              auto& port = *page.getChildComponent (oscPort);
              click (port);
              // The redo of the case before leaves 7000 in the label, so it is selected first and
              // replaced by the letters.
              PeerInput::key (port, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
              PeerInput::type (port, "abc\n");
              runMessageLoopFor (30);
          }, Ids::panelOSCPort, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = panel.getProperty (c.property);
        // Starts a new step in the undo history, so that the undo below takes back this change and
        // not the one of the case before.
        panel.getUndoManager()->beginNewTransaction();
        c.input();
        EXPECT_EQ (panel.getProperty (c.property), c.expected);

        panel.undo();
        EXPECT_EQ (panel.getProperty (c.property), before);
        // Puts the change back, because the end of the test looks for the chosen values in a
        // reopened window.
        panel.redo();
    }

    // Opened again, the window shows what was chosen.
    test.closeWindow();
    // The first page went with its window, so the checks from here on use the new reference.
    auto& again = test.openDevices();
    EXPECT_EQ (SettingsSession::child<Combo> (again, inputChannel).getText(), juce::String ("All"));
    // The combo's ids start at 1, since JUCE keeps 0 for nothing selected, and "All" is the first
    // item.
    EXPECT_EQ (SettingsSession::child<Combo> (again, inputChannel).getSelectedId(), 1);
    EXPECT_EQ (SettingsSession::child<Combo> (again, outputDevice).getText(), juce::String ("Out"));
    EXPECT_EQ (SettingsSession::child<Combo> (again, oscProtocol).getText(), juce::String ("Local/UNIX"));
}

// Compares the whole panel tree before and after each click, so a toggle that writes a second
// property fails even if its own is right.
TEST (ZarvoMIDISettings, TheRoutingPageWritesOneThruPropertyAClickAndUndoLeavesTheToggle)
{
    SettingsSession test;
    auto& panel = *test.panel;
    test.openDevices();
    auto& tabs = test.dialog->getTabs();
    auto& routingButton = *tabs.getTabbedButtonBar().getTabButton (1);
    // Changes the tab by a click, as the toggles have to be on the screen before they can be
    // clicked themselves.
    click (routingButton);
    ASSERT_EQ (tabs.getCurrentTabIndex(), 1);
    auto& page = *tabs.getTabContentComponent (1);

    // Children: the group, four route toggles, four channel toggles, the caption, then the fifth
    // route's two toggles.
    struct Case
    {
        int child;
        juce::Identifier property;
    };

    // The channel toggles follow in the order of their routes, so child 5 belongs to the route of
    // child 1, and child 8 to that of child 4.
    const Case cases[] = {
        { 1, Ids::panelMidiThruD2D }, { 2, Ids::panelMidiThruC2D }, { 3, Ids::panelMidiThruH2D }, { 4, Ids::panelMidiThruH2H },
        { 5, Ids::panelMidiThruD2DChannelize }, { 8, Ids::panelMidiThruH2HChannelize },
        { 10, Ids::panelMidiThruD2H }, { 11, Ids::panelMidiThruD2HChannelize },
    };

    // Starts at 1 to pass over the group; the caption is no button, so the cast leaves it out.
    for (int i = 1; i < page.getNumChildComponents(); ++i)
        if (auto* toggle = dynamic_cast<juce::Button*> (page.getChildComponent (i)))
            EXPECT_FALSE (toggle->getToggleState()) << i;

    EXPECT_EQ (SettingsSession::child<juce::Button> (page, 1).getButtonText(), juce::String ("IN Device  -> OUT Device"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString());
        auto& toggle = SettingsSession::child<juce::Button> (page, c.child);
        // A ValueTree is a handle to shared data, so a plain assignment would change along with
        // the panel and no difference would ever be found.
        const auto others = panel.getObjectTree().createCopy();
        panel.getUndoManager()->beginNewTransaction();
        click (toggle);
        EXPECT_TRUE ((bool) panel.getProperty (c.property));

        int changed = 0;

        const auto& after = panel.getObjectTree();

        // Goes through the properties after the click, so one that the click has added is compared
        // too; it reads as void in the copy.
        for (int i = 0; i < after.getNumProperties(); ++i)
            if (others[after.getPropertyName (i)] != after[after.getPropertyName (i)])
                ++changed;

        EXPECT_EQ (changed, 1);

        panel.undo();
        EXPECT_FALSE ((bool) panel.getProperty (c.property));
        // Undo takes back the property while the open toggle keeps its tick. The redo below brings
        // the two together again before the next case.
        EXPECT_TRUE (toggle.getToggleState());
        panel.redo();
    }
}

TEST (ZarvoMIDISettings, APanelButtonWithInternalFunctionOneShowsTheSettingsAsAModalDialogOverTheEditor)
{
    ZarvoTest::PanelTreeBuilder builder ("Synth");
    builder.ccModulator ("Setup", 20, 0);
    // This is a handle into the builder's tree, so the properties set here reach the panel. They
    // have to be set before the session adds the tree.
    auto component = builder.tree.getChildWithProperty (Ids::name, "Setup").getChildWithName (Ids::component);
    component.setProperty (Ids::uiType, Ids::uiButton.toString(), nullptr);
    component.setProperty (Ids::componentRectangle, "20 20 120 40", nullptr);
    // The value 1 makes a click on the button open the MIDI settings.
    component.setProperty (Ids::componentInternalFunction, 1, nullptr);
    SettingsSession test (builder.tree);

    juce::StringArray shown;
    ZarvoUserInterface::Dialogs dialogs;
    // Notes the title, the tab names if the content is the settings dialog, and whether a
    // component to centre on was given. Returning at once ends the dialog, so the click below does
    // not block.
    dialogs.runModalDialog = [&] (const juce::String& title, juce::Component& content, bool, juce::Component* centreAround)
    {
        auto* dialog = dynamic_cast<ZarvoMIDISettingsDialog*> (&content);
        shown.add (title + (dialog != nullptr ? " " + dialog->getTabs().getTabNames().joinIntoString (",") : juce::String())
                   + (centreAround != nullptr ? " over the editor" : ""));
        return 0;
    };
    test.session.setDialogs (dialogs);

    auto& button = dynamic_cast<ZarvoButton&> (*test.panel->getModulatorByName ("Setup")->getComponent());
    // The button can take a click once it is on the screen, so the test waits for that, for at
    // most two seconds.
    runMessageLoopUntil ([&] { return button.isShowing(); }, 2000);
    // The inner button does not have to fill the component, so the click goes to the centre of its
    // bounds and not to that of the whole.
    PeerInput::click (button, button.getOwnedButton().getBounds().getCentre());
    runMessageLoopFor (50);

    // The array has to match as a whole, so this also shows that one click opens the dialog once.
    EXPECT_EQ (shown, juce::StringArray ({ "MIDI Settings Devices,Routing over the editor" }));
    // The click runs the function of the button, and the modulator's value reads 0 after it, so no
    // step to a next value was made.
    EXPECT_EQ ((int) test.panel->getModulatorByName ("Setup")->getProperty (Ids::modulatorValue), 0);
}
