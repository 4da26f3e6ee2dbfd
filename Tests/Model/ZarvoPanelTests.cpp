/*
 * Runs whole panels without a window and checks what shows on the outside: properties, Lua traces,
 * log texts, text boxes and the MIDI bytes that reach a loopback port or the host. A test
 * typically makes a HeadlessManager, adds a panel from a tree made with PanelTreeBuilder, changes
 * a property or value, and runs the message loop before it looks, since MIDI and some Lua calls
 * arrive later. Scripts report through the Lua global trace, whose text fixes both the calls and
 * their order. Ports and listeners are declared after the manager they use, so they are destroyed
 * before it.
 */
#include "Model/Modulator/ZarvoModulator.h"
#include "Components/Widgets/ZarvoSlider.h"
#include "Foundation/ZarvoLuabind.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "Support/HeadlessManager.h"
#include "Support/PanelLuaGlobals.h"
#include "Support/RecordingMidiListener.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>
#include <functional>
#include <regex>

using namespace ZarvoTest;

namespace
{
using Bytes = std::vector<juce::uint8>;

// A method that appends its name and arguments to the Lua global "trace".
juce::String tracingMethod (const juce::String& name)
{
    // Arguments that are neither numbers nor strings, such as a modulator object, are left out of
    // the entry. A call with 2 and 42 to globalChanged therefore adds "globalChanged 2 42;".
    // select ('#', ...) counts nil arguments too, where a walk with ipairs would stop at the first
    // one.
    return "function " + name + " (...)\n"
           "  local parts = { \"" + name + "\" }\n"
           "  for i = 1, select ('#', ...) do\n"
           "    local a = select (i, ...)\n"
           "    if type (a) == 'number' or type (a) == 'string' then table.insert (parts, tostring (a)) end\n"
           "  end\n"
           "  trace = (trace or '') .. table.concat (parts, ' ') .. ';'\n"
           "end";
}

/** A panel listener that records what it is told. */
struct RecordingPanelListener final : ZarvoPanel::Listener
{
    void modulatorChanged (ZarvoModulator& modulator) override              { changed.add (modulator.getName()); }
    // The bytes are copied, so the record does not depend on the message once the callback has
    // returned.
    void midiReceived (const juce::MidiMessage& message, int) override      { received.push_back (bytesOf (message)); }

    juce::StringArray changed;
    std::vector<Bytes> received;
};

/** A loopback port named "Synth" whose input records what the panel sends to it. */
struct SynthPort
{
    // The order matters: the port has to exist before refreshDevices can list it, and it has to be
    // listed before getDeviceByName can find it. The lookup must succeed, as input is used at
    // once. input is a plain pointer to a device the manager hands out, so a SynthPort must not
    // outlive its manager.
    explicit SynthPort (HeadlessManager& manager, const juce::String& name = "Synth")
    {
        manager.ports->addPort (name);
        manager->getMIDIDeviceManager().refreshDevices();
        input = manager->getMIDIDeviceManager().getDeviceByName (name, ZarvoMIDIDeviceType::inputDevice, true);
        input->addListener (&listener);
    }

    // The body of a destructor runs before the members are destroyed, so the device lets go of the
    // listener while it still exists.
    ~SynthPort()  { input->removeListener (&listener); }

    // Returns everything received so far, which may be more or fewer than count. When the limit of
    // 2000 runs out there is no error here; the caller's comparison shows what is missing. Asking
    // for far more than can come, such as 1000, makes it wait the whole limit, and that is how
    // tests check that nothing is sent.
    std::vector<Bytes> waitFor (size_t count)
    {
        runMessageLoopUntil ([&] { return listener.getMessages().size() >= count; }, 2000);
        return listener.getMessages();
    }

    ZarvoMIDIDevice* input = nullptr;
    RecordingMidiListener listener;
};

/** Adds slider modulators that each send an NRPN list: parameter 300 + their position. */
PanelTreeBuilder nrpnPanel (const juce::StringArray& names)
{
    PanelTreeBuilder builder;

    for (int i = 0; i < names.size(); ++i)
    {
        builder.ccModulator (names[i], 0, 0);
        // A ValueTree is a handle to shared data, so setting properties on midi changes the tree
        // inside the builder; nothing has to be put back.
        auto midi = builder.tree.getChild (builder.tree.getNumChildren() - 1).getChildWithName (Ids::midi);
        midi.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::Multi, nullptr);
        midi.setProperty (Ids::midiMessageZarvoNumber, 300 + i, nullptr);
        // The list makes four controller messages: 99 and 98 carry the upper and lower seven bits
        // of the parameter number, 6 and 38 those of the value. Parameter 300 with value 5 becomes
        // 99:2, 98:44, 6:0, 38:5, as 2 * 128 + 44 is 300.
        midi.setProperty (Ids::midiMessageMultiList,
                          "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:"
                          "CC,ByteValue,MSB7bitValue,6,-1:CC,ByteValue,LSB7bitValue,38,-1",
                          nullptr);
    }

    return builder;
}

/** The text in the value box of a slider modulator's component, as the user reads it. */
juce::String textBoxTextOf (const ZarvoModulator& modulator)
{
    // The cast also gives null when the modulator has no component. That case, another kind of
    // component and a slider without a label all end in the fixed text below, so a comparison
    // fails with something readable instead of a crash.
    if (auto* slider = dynamic_cast<ZarvoSlider*> (modulator.getComponent()))
    {
        for (auto* child : slider->getOwnedSlider().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
    }

    return "<no text box>";
}

/** Reads messages as NRPN sequences on channel 1; a message out of its place ends the reading
    with the parameter -1. */
std::vector<std::pair<int, int>> nrpnSequencesOf (const std::vector<Bytes>& messages)
{
    std::vector<std::pair<int, int>> sequences;
    const juce::uint8 controllers[] = { 99, 98, 6, 38 };

    // Messages are taken four at a time, and the four have to carry the controllers in this order.
    // A list broken up by another one, or cut short at the end, fails the check and is marked with
    // -1 instead of being put together wrongly.
    for (size_t i = 0; i < messages.size(); i += 4)
    {
        for (size_t j = 0; j < 4; ++j)
        {
            if (i + j >= messages.size() || messages[i + j].size() != 3 || messages[i + j][0] != 0xb0
                || messages[i + j][1] != controllers[j])
            {
                sequences.emplace_back (-1, -1);
                return sequences;
            }
        }

        // Seven bits from each message are joined again: 99:2 and 98:44 give (2 << 7) | 44 = 300,
        // and 6:7 and 38:104 give 896 + 104 = 1000.
        sequences.emplace_back ((messages[i][2] << 7) | messages[i + 1][2], (messages[i + 2][2] << 7) | messages[i + 3][2]);
    }

    return sequences;
}
} // namespace

TEST (ZarvoPanel, NewPanelHasItsDefaultsAndOnlyTheRealtimeFlag)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    // The default text is 64 times "-1" joined by ":", so 64 * 2 characters and 63 separators make
    // 191.
    EXPECT_EQ (panel->getObjectTree()[Ids::panelGlobalVariables].toString().length(), 191);
    EXPECT_EQ (panel->getGlobalVariables().size(), 64);
    EXPECT_EQ (panel->getGlobalVariable (63), -1);
    EXPECT_EQ (panel->getObjectTree()[Ids::panelVersionName].toString(), "Duzu-R-Ovazu");
    EXPECT_EQ (panel->getObjectTree()[Ids::zarvoMenuItemHighlightColour].toString(), "ff4364ff");
    EXPECT_EQ (panel->getObjectTree()[Ids::zarvoMenuItemSeparatorColour].toString(), "44000000");

    // The flags are single bits, so doubling walks through the 13 of them from 2 to 8192. The
    // comparison on the right is true for one of them, which makes the loop check both that this
    // flag is set and that the others are clear.
    for (int flag = 2; flag <= 8192; flag <<= 1)
        EXPECT_EQ (panel->getMidiOptionBool (flag), flag == ZarvoPanel::realtimeIgnore) << flag;

    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ (panel->getMidiOptionValue (kind), 1) << kind;

    EXPECT_EQ (panel->getOutputDevice(), nullptr);
    EXPECT_FALSE (panel->getRestoreState());
    // The constructor writes panelScheme as 4, as the next test shows, so the restore has to take
    // it away again when the tree does not have it. A panel without the property then counts as
    // older than scheme 1.
    EXPECT_FALSE (panel->isSchemeAtLeast (1)) << "a restored tree without panelScheme leaves it out";
    EXPECT_TRUE (panel->getObjectTree()[Ids::panelFilePath].toString().endsWith (".panel"));
}

TEST (ZarvoPanel, TheConstructorWritesEveryDefaultInItsOrder)
{
    HeadlessManager manager;
    // Made directly and not through addPanel, so no restore runs and the tree holds just what the
    // constructor wrote.
    ZarvoPanel panel (*manager, "Defaults");
    const auto& tree = panel.getObjectTree();
    const auto none = juce::String ("-- None");
    const auto menuFont = manager->getFontManager().getStringFromFont (juce::Font (18.0f));
    const juce::var random; // a fresh identifier or code, checked below

    // The rows stand in the order in which the properties are first set, because a ValueTree keeps
    // that order. A property added or moved in the constructor shifts the positions after it, so
    // its row has to be added or moved here as well.
    const std::pair<juce::Identifier, juce::var> expected[] = {
        { Ids::name, "Defaults" }, { Ids::panelScheme, 4 }, { Ids::panelShowDialogs, true }, { Ids::panelMessageTime, 10000 },
        { Ids::panelAuthorName, "" }, { Ids::panelAuthorEmail, "" }, { Ids::panelAuthorDonateUrl, "" }, { Ids::panelAuthorUrl, "" },
        { Ids::panelAuthorDesc, "" }, { Ids::panelVersionMajor, 1 }, { Ids::panelVersionMinor, 0 }, { Ids::panelVersionName, "Duzu-R-Ovazu" },
        { Ids::panelVendor, "" }, { Ids::panelDevice, "" },
        { Ids::panelMidiSnapshotAfterLoad, false }, { Ids::panelMidiSnapshotAfterProgramChange, false },
        { Ids::panelMidiSnapshotDelay, 10 }, { Ids::panelMidiSnapshotShowProgress, false },
        { Ids::panelMidiInputChannelDevice, 1 }, { Ids::panelMidiInputDevice, none }, { Ids::panelMidiControllerChannelDevice, 1 },
        { Ids::panelMidiControllerDevice, none }, { Ids::panelMidiOutputChannelDevice, 1 }, { Ids::panelMidiOutputDevice, none },
        { Ids::panelMidiInputFromHost, false }, { Ids::panelMidiInputChannelHost, 1 }, { Ids::panelMidiOutputToHost, false },
        { Ids::panelMidiOutputChannelHost, 1 },
        { Ids::panelMidiThruH2H, false }, { Ids::panelMidiThruH2HChannelize, false }, { Ids::panelMidiThruH2D, false },
        { Ids::panelMidiThruH2DChannelize, false }, { Ids::panelMidiThruD2D, false }, { Ids::panelMidiThruD2DChannelize, false },
        { Ids::panelMidiThruD2H, false }, { Ids::panelMidiThruD2HChannelize, false }, { Ids::panelMidiRealtimeIgnore, true },
        { Ids::panelMidiInputThreadPriority, 7 },
        { Ids::panelMidiProgram, 0 }, { Ids::panelMidiBankLsb, 0 }, { Ids::panelMidiBankMsb, 0 },
        { Ids::panelMidiSendProgramChangeOnLoad, false }, { Ids::panelMidiProgramCalloutOnprogramChange, false },
        { Ids::panelMidiMatchCacheSize, 32 }, { Ids::panelMidiGlobalDelay, 0 }, { Ids::panelMidiPauseOut, false }, { Ids::panelMidiPauseIn, false },
        { Ids::panelOSCEnabled, false }, { Ids::panelOSCPort, -1 }, { Ids::panelOSCProtocol, 0 },
        { Ids::luaPanelMidiChannelChanged, none }, { Ids::luaPanelMidiReceived, none }, { Ids::luaPanelMidiMultiReceived, none },
        { Ids::luaPanelLoaded, none }, { Ids::luaPanelBeforeLoad, none }, { Ids::luaPanelSaved, none },
        { Ids::luaPanelResourcesLoaded, none }, { Ids::luaPanelProgramChanged, none }, { Ids::luaPanelGlobalChanged, none },
        { Ids::luaPanelMessageHandler, none }, { Ids::luaPanelModulatorValueChanged, none }, { Ids::luaPanelSaveState, none },
        { Ids::luaPanelRestoreState, none }, { Ids::luaPanelMidiSnapshotPost, none }, { Ids::luaPanelMidiSnapshotPre, none },
        { Ids::luaAudioProcessBlock, none }, { Ids::luaPanelOSCReceived, none },
        { Ids::panelFilePath, "" }, { Ids::panelLastSaveDir, "" }, { Ids::panelUID, random }, { Ids::panelInstanceUID, random },
        { Ids::panelInstanceManufacturerID, random },
        { Ids::panelModulatorListColumns, none }, { Ids::panelModulatorListCsvDelimiter, "," },
        { Ids::panelModulatorListXmlRoot, "zarvoModulatorList" }, { Ids::panelModulatorListXmlModulator, "zarvoModulator" },
        { Ids::panelModulatorListSortOption, true },
        { Ids::panelGlobalVariables, juce::StringArray::fromTokens (juce::String::repeatedString ("-1 ", 64).trim(), " ", {}).joinIntoString (":") },
        { Ids::panelResources, none }, { Ids::panelPropertyDisplayIDs, false },
        { Ids::zarvoMenuItemBackgroundColour, "ffffffff" }, { Ids::zarvoMenuItemTextColour, "ff000000" },
        { Ids::zarvoMenuItemHighlightedTextColour, "ffffffff" }, { Ids::zarvoMenuItemHighlightColour, "ff4364ff" },
        { Ids::zarvoMenuItemFont, menuFont }, { Ids::zarvoMenuItemSeparatorColour, "44000000" },
        { Ids::zarvoMenuItemHeaderColour, "ff000000" }, { Ids::zarvoMenuBarBackgroundColour1, "fff7f7f7" },
        { Ids::zarvoMenuBarBackgroundColour2, "ffcccccc" }, { Ids::zarvoMenuBarTextColour, "ff000000" },
        { Ids::zarvoMenuBarHighlightedTextColour, "ffffffff" }, { Ids::zarvoMenuBarHighlightColour, "ff4364ff" },
        { Ids::zarvoMenuBarFont, menuFont }, { Ids::zarvoUseEditorWrapper, false },
    };

    // Both sizes are asserted before the loop, which indexes the table and the tree with the same
    // 94 positions. An ASSERT ends the test on a mismatch, so neither is read past its end.
    ASSERT_EQ (std::size (expected), 94u);
    ASSERT_EQ (tree.getNumProperties(), 94);

    for (int i = 0; i < 94; ++i)
    {
        const auto& [name, value] = expected[i];
        SCOPED_TRACE (name.toString().toStdString());
        EXPECT_EQ (tree.getPropertyName (i), name) << "position " << i;

        // A void value marks a property whose content differs from run to run; it just has to be
        // there and not be empty. The others are compared as text, so true matches "1" and a
        // difference in type alone does not show.
        if (value.isVoid())
            EXPECT_TRUE (tree[name].toString().isNotEmpty());
        else
            EXPECT_EQ (tree[name].toString(), value.toString());
    }

    EXPECT_EQ (tree[Ids::panelInstanceUID].toString().length(), 4);
    EXPECT_TRUE (menuFont.contains (";18;0;0;0;")) << menuFont;
}

TEST (ZarvoPanel, ASecondNewPanelInTheDocumentsFolderGetsTheNextNumberInParentheses)
{
    HeadlessManager manager;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The file takes the default name before the panel is made, so the first free name is
    // "ZarvoPanel(2).panel"; the number starts at 2, not at 1. create also succeeds if the file is
    // already there.
    ASSERT_TRUE (documents.getChildFile ("ZarvoPanel.panel").create().wasOk());

    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);
    EXPECT_EQ (panel->getObjectTree()[Ids::panelFilePath].toString(), documents.getChildFile ("ZarvoPanel(2).panel").getFullPathName());
    // EXPECT_EQ lets the test go on after a mismatch, so this line is reached either way. A file
    // left behind would change the name that a later new panel gets in the same folder.
    documents.getChildFile ("ZarvoPanel.panel").deleteFile();
}

TEST (ZarvoPanel, RestoreAndStartRunTheCallbacksInTheirFixedOrder)
{
    HeadlessManager manager;
    PanelTreeBuilder builder;

    for (auto name : { "beforeLoad", "resourcesLoaded", "loaded", "programChanged" })
        builder.method (name, tracingMethod (name));

    // These two need bodies of their own, as tracingMethod would leave out the tree they are
    // given. restoreState reads note from it, and saveState writes note into it, so the test can
    // follow the data in both directions.
    builder.method ("restoreState", "function restoreState (data) trace = (trace or '') .. 'restoreState ' .. data:getProperty ('note') .. ';' end")
        .method ("saveState", "function saveState (data) data:setProperty ('note', 'kept', nil); trace = (trace or '') .. 'saveState;' end")
        .property (Ids::luaPanelBeforeLoad, "beforeLoad")
        .property (Ids::luaPanelResourcesLoaded, "resourcesLoaded")
        .property (Ids::luaPanelRestoreState, "restoreState")
        .property (Ids::luaPanelLoaded, "loaded")
        .property (Ids::luaPanelSaveState, "saveState")
        .property (Ids::luaPanelProgramChanged, "programChanged")
        .property (Ids::panelMidiSendProgramChangeOnLoad, true)
        .ccModulator ("Cutoff", 74, 64);

    juce::ValueTree customData (Ids::panelCustomData);
    customData.setProperty ("note", "saved", nullptr);
    builder.tree.appendChild (customData, nullptr);

    ZarvoPanel panel (*manager, "Order");
    // The restore is called on the panel itself, and the whole trace is there when it returns; the
    // message loop does not have to run first.
    ASSERT_TRUE (panel.restoreState (builder.tree).wasOk());

    // The program method runs twice: first without arguments for the initial program, before
    // loaded, and then with three numbers after loaded, because panelMidiSendProgramChangeOnLoad
    // is on. Custom data is restored after the resources and before that initial program.
    EXPECT_EQ (luaGlobal (panel, "trace"),
               "beforeLoad;resourcesLoaded;restoreState saved;programChanged;loaded 1;programChanged 0 0 0;");
    EXPECT_EQ (panel.getModulatorByName ("Cutoff")->getModulatorValue(), 64) << "the initial program gives the saved value";

    // getCustomData runs the script's saveState before it returns, so asking for the data has a
    // side effect: the note changes from "saved" to "kept", and the trace gets one more entry.
    const auto data = panel.getCustomData();
    EXPECT_EQ (data["note"].toString(), "kept");
    EXPECT_TRUE (luaGlobal (panel, "trace").endsWith ("saveState;"));
}

// Scripts and the modulators' value road read the panel's restore, start and program states;
// this follows them through an open of a panel whose saved output port is there.
TEST (ZarvoPanel, AnOpenShowsScriptsEachStateWhileItLastsAndTheValueMethodOnlyAfterIt)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    // This piece of Lua reads a local called name, so a method that includes it has to declare
    // name first. An entry is the name followed by the restore, bootstrap and program states, in
    // that order.
    const juce::String states ("trace = (trace or '') .. name .. ' ' .. tostring (panel:getRestoreState()) .. ' '"
                               " .. tostring (panel:getBootstrapState()) .. ' ' .. tostring (panel:getProgramState()) .. ';'");
    PanelTreeBuilder builder;

    for (auto name : { "beforeLoad", "loaded", "programChanged" })
        builder.method (name, "function " + juce::String (name) + " () local name = '" + name + "' " + states + " end");

    builder.method ("changed", "function changed (modulator, value) local name = 'changed ' .. value " + states + " end")
        .property (Ids::luaPanelBeforeLoad, "beforeLoad")
        .property (Ids::luaPanelLoaded, "loaded")
        .property (Ids::luaPanelProgramChanged, "programChanged")
        .property (Ids::panelMidiOutputDevice, "Synth")
        .ccModulator ("Cutoff", 74, 64)
        .ccModulator ("Resonance", 71, 10);
    // The value method goes to the child added last, which is Resonance. It must be set before
    // addPanel, so that the open itself has a chance to call the method and the trace can show
    // that it does not.
    builder.tree.getChild (builder.tree.getNumChildren() - 1).setProperty (Ids::luaModulatorValueChange, "changed", nullptr);

    auto* panel = manager->addPanel (builder.tree, false);

    // The three states overlap only in part. beforeLoad sees the restore alone, programChanged
    // sees bootstrap and program together, and loaded still sees bootstrap. No entry from changed
    // appears, although Resonance was given its saved 10 during the open.
    EXPECT_EQ (luaGlobal (*panel, "trace"), "beforeLoad true false false;programChanged false true true;loaded false true false;");
    EXPECT_FALSE (panel->getRestoreState() || panel->getBootstrapState() || panel->getProgramState());

    panel->getModulatorByName ("Resonance")->getProcessor().setValue ({ 11, ZarvoModulatorValue::changedByGUI });
    // The value method is called later, from the message loop, so the trace cannot be read
    // straight after setValue. The loop also ends when the limit runs out, which is why the same
    // condition is checked once more below.
    runMessageLoopUntil ([&] { return luaGlobal (*panel, "trace").endsWith (";changed 11 false false false;"); }, 2000);
    EXPECT_TRUE (luaGlobal (*panel, "trace").endsWith (";changed 11 false false false;")) << luaGlobal (*panel, "trace");
    // The port records from before the open, so a single message in the list means that the values
    // 64 and 10 were not sent while the panel was starting.
    EXPECT_EQ (synth.waitFor (1), (std::vector<Bytes> { { 0xb0, 71, 11 } })) << "the open itself sends nothing";
}

TEST (ZarvoPanel, ProgramChangeWithBankLsbSendsBankSelectAndProgramThroughTheOutputPort)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    auto* panel = manager->addPanel (PanelTreeBuilder()
                                         .method ("programChanged", tracingMethod ("programChanged"))
                                         .property (Ids::luaPanelProgramChanged, "programChanged")
                                         .tree,
                                     true);

    // The device and the channel have to be set before the bank, because the change of the bank is
    // what sends the messages. With channel 2 the status bytes end in 1, as MIDI counts channels
    // from 0: 0xb1 for the two bank controllers, 0x00 and 0x20, and 0xc1 for the program.
    panel->setProperty (Ids::panelMidiOutputDevice, "Synth", false);
    panel->setProperty (Ids::panelMidiOutputChannelDevice, 2, false);
    panel->setProperty (Ids::panelMidiBankLsb, 3, false);

    const std::vector<Bytes> expected { { 0xb1, 0x00, 0x00 }, { 0xb1, 0x20, 0x03 }, { 0xc1, 0x00 } };
    EXPECT_EQ (synth.waitFor (3), expected);
    // Setting the device and the channel does not run the method. The second number it is given is
    // the bank LSB, here 3.
    EXPECT_EQ (luaGlobal (*panel, "trace"), "programChanged;programChanged 0 3 0;") << "the initial program, then the bank change";
    EXPECT_TRUE (manager.capture.getTexts (LogInfo).contains ("Open OK: [Synth]"));
}

TEST (ZarvoPanel, AChildTreePropertyNamedLikeAPanelPropertyLeavesThePanelAlone)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    auto* panel = manager->addPanel (PanelTreeBuilder().ccModulator ("cutoff", 74, 0).tree, true);
    panel->setProperty (Ids::panelMidiOutputDevice, "Synth", false);

    // A listener on a ValueTree also hears changes in the trees below it. The component and the
    // resources tree are given properties with the names of panel properties, so the panel has to
    // look at which tree changed and not just at the name.
    panel->getModulatorByName ("cutoff")->getComponent()->setProperty (Ids::panelMidiProgram, 5, false);
    panel->getObjectTree().getOrCreateChildWithName (Ids::panelResources, nullptr).setProperty (Ids::panelMidiBankLsb, 3, nullptr);
    panel->setProperty (Ids::panelMidiProgram, 1, false);

    const std::vector<Bytes> expected { { 0xb0, 0x00, 0x00 }, { 0xb0, 0x20, 0x00 }, { 0xc0, 0x01 } };
    // The first wait lets the real program change arrive. The second asks for 6 messages, so it
    // uses up its limit and leaves time for a second program change to show up if one was sent by
    // mistake. The 0x00 after 0x20 shows that the 3 from the resources tree was not used.
    synth.waitFor (3);
    EXPECT_EQ (synth.waitFor (6), expected) << "only the panel's own program change is sent";
}

TEST (ZarvoPanel, RoutingSendsToTheDeviceAndToTheHostOnlyWhenTheFlagsAndPausesAllow)
{
    struct Case
    {
        bool outputToHost, pauseIn, pauseOut;
        bool reachesDevice, reachesHost;
    };

    // The two pauses are not alike: pauseIn stops the way to the host but not to the device, while
    // pauseOut stops both. The third row, with host output and pauseIn on, therefore still expects
    // the message at the port.
    const Case cases[] = {
        { false, false, false, true,  false },
        { true,  false, false, true,  true  },
        { true,  true,  false, true,  false },
        { true,  false, true,  false, false },
        { false, true,  true,  false, false },
    };

    for (const auto& c : cases)
    {
        // A new manager for each case keeps devices, settings and recorded host messages of one
        // row from showing up in the next.
        HeadlessManager manager;
        SynthPort synth (manager);
        auto* panel = manager->addPanel (PanelTreeBuilder().ccModulator ("Cutoff", 74, 0).tree, true);
        panel->setProperty (Ids::panelMidiOutputDevice, "Synth", false);
        panel->setProperty (Ids::panelMidiOutputToHost, c.outputToHost, false);
        panel->setProperty (Ids::panelMidiPauseIn, c.pauseIn, false);
        panel->setProperty (Ids::panelMidiPauseOut, c.pauseOut, false);

        panel->getModulatorByName ("Cutoff")->getProcessor().setValue ({ 100, ZarvoModulatorValue::changedByGUI });

        const Bytes cc { 0xb0, 74, 100 };
        // For a row where nothing may arrive, 1000 cannot be reached, so the whole limit passes
        // before the list is taken as empty. The host's messages are read after this wait, when
        // the message loop has had time to run.
        const auto received = synth.waitFor (c.reachesDevice ? 1 : 1000);
        EXPECT_EQ (received, c.reachesDevice ? std::vector<Bytes> { cc } : std::vector<Bytes> {})
            << c.outputToHost << c.pauseIn << c.pauseOut;
        EXPECT_EQ (manager.processor.getHostMessages(), c.reachesHost ? std::vector<Bytes> { cc } : std::vector<Bytes> {})
            << c.outputToHost << c.pauseIn << c.pauseOut;
    }
}

TEST (ZarvoPanel, ListsSentTogetherLeaveThePortAndReachTheHostWholeAndInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void (ZarvoPanel&)> send;
        std::vector<std::pair<int, int>> sequences;
    };

    // The second case sets C first, then A and B, so the sequences must follow the order of the
    // calls and not that of the modulators in the panel. 130 and 1000 do not fit into seven bits,
    // so their upper halves are not zero: 130 is 1 * 128 + 2.
    const Case cases[] = {
        { "two modulators set one after the other",
          [] (ZarvoPanel& panel)
          {
              panel.getModulatorByName ("A")->getProcessor().setValue ({ 5, ZarvoModulatorValue::changedByGUI });
              panel.getModulatorByName ("B")->getProcessor().setValue ({ 6, ZarvoModulatorValue::changedByGUI });
          },
          { { 300, 5 }, { 301, 6 } } },
        { "a script setting three values",
          [] (ZarvoPanel& panel)
          {
              // ASSERT_TRUE returns from the function it stands in, which here is the lambda and
              // not the test. If the script does not load, nothing is sent and the comparisons in
              // the loop below fail too.
              ASSERT_TRUE (panel.getLuaManager()->runCode ("function setThree (a, b, c)\n"
                                                           "  c:setValue (9, false, false)\n"
                                                           "  a:setValue (130, false, false)\n"
                                                           "  b:setValue (1000, false, false)\n"
                                                           "end"));
              luabind::call_function<void> (panel.getLuaManager()->getLuaState(), "setThree",
                                            panel.getModulatorByName ("A"), panel.getModulatorByName ("B"),
                                            panel.getModulatorByName ("C"));
          },
          { { 302, 9 }, { 300, 130 }, { 301, 1000 } } },
    };

    for (const auto& c : cases)
    {
        HeadlessManager manager;
        SynthPort synth (manager);
        auto* panel = manager->addPanel (nrpnPanel ({ "A", "B", "C" }).tree, true);
        panel->setProperty (Ids::panelMidiOutputDevice, "Synth", false);
        panel->setProperty (Ids::panelMidiOutputToHost, true, false);

        c.send (*panel);

        // A value takes four messages, so two sequences need 8 and three need 12. nrpnSequencesOf
        // would mark a list with another one's message inside it, so equal results mean that the
        // lists stayed whole on both ways.
        const auto expectedCount = 4 * c.sequences.size();
        EXPECT_EQ (nrpnSequencesOf (synth.waitFor (expectedCount)), c.sequences) << c.what << ": at the port";
        EXPECT_EQ (nrpnSequencesOf (manager.processor.getHostMessages()), c.sequences) << c.what << ": to the host";
    }
}

TEST (ZarvoPanel, NoneOnOnePanelKeepsASharedOutputOpenForTheOther)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    auto* first = manager->addPanel (PanelTreeBuilder ("First").tree, true);
    auto* second = manager->addPanel (PanelTreeBuilder ("Second").ccModulator ("Level", 7, 0).tree, true);

    first->setProperty (Ids::panelMidiOutputDevice, "Synth", false);
    second->setProperty (Ids::panelMidiOutputDevice, "Synth", false);
    // Both panels share one device object, so giving it up in the first panel may not close it
    // under the second. The pointer and the open state are checked before a value is sent, because
    // a message alone would not tell which of them failed.
    first->setProperty (Ids::panelMidiOutputDevice, "-- None", false);

    ASSERT_NE (second->getOutputDevice(), nullptr);
    EXPECT_TRUE (second->getOutputDevice()->getState());

    second->getModulatorByName ("Level")->getProcessor().setValue ({ 5, ZarvoModulatorValue::changedByGUI });
    EXPECT_EQ (synth.waitFor (1), (std::vector<Bytes> { { 0xb0, 7, 5 } }));

    second->setProperty (Ids::panelMidiOutputDevice, "-- None", false);
    // The panel still hands out a device after "-- None"; what changes is its state, which is now
    // closed. A panel that never opened a device gives null instead.
    EXPECT_FALSE (second->getOutputDevice()->getState()) << "the last user closes it";
}

TEST (ZarvoPanel, MissingOutputDeviceReportsOpenFailed)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);
    panel->setProperty (Ids::panelMidiOutputDevice, "Nowhere", false);

    EXPECT_EQ (panel->getOutputDevice(), nullptr);
    // The failure is reported at the information level, like a successful open, so a search among
    // the warnings would not find it. setProperty itself gives no sign of it.
    EXPECT_TRUE (manager.capture.getTexts (LogInfo).contains ("Open FAILED: [Nowhere]"));
}

TEST (ZarvoPanel, OutputChannelIsStoredWholeAndLimitedOnTheMessages)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().ccModulator ("Cutoff", 74, 0).tree, true);
    auto* message = panel->getModulatorByName ("Cutoff")->getMidiMessage (0);

    // The property keeps the number as it was set, and the limit from 1 to 16 is applied on the
    // message: 20 is stored as 20 but sent on 16, and 0 on 1. The same message object is read in
    // all three rounds, so it has to follow the setting without being made anew.
    for (const auto& [setting, messageChannel] : { std::pair { 20, 16 }, std::pair { 0, 1 }, std::pair { 5, 5 } })
    {
        panel->setProperty (Ids::panelMidiOutputChannelDevice, setting, false);
        EXPECT_EQ (panel->getMidiOptionValue (ZarvoPanel::outputChannelDevice), setting);
        EXPECT_EQ (message->getChannel(), messageChannel) << setting;
    }
}

TEST (ZarvoPanel, ReceivedMidiReachesListenersUnlessPausedAndIsThenDropped)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);
    RecordingPanelListener listener;
    panel->addPanelListener (&listener);

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 9), 1);

    panel->setProperty (Ids::panelMidiPauseIn, true, false);
    // The paused buffer has to be dropped and not put off. If it were kept, the listener would get
    // four messages after the pause ends, and the comparison below with exactly two would fail.
    panel->queueMidiInput (buffer, 1);
    runMessageLoopFor (50);
    EXPECT_TRUE (listener.received.empty());

    panel->setProperty (Ids::panelMidiPauseIn, false, false);
    panel->queueMidiInput (buffer, 1);
    runMessageLoopUntil ([&] { return listener.received.size() >= 2; }, 1000);
    EXPECT_EQ (listener.received, (std::vector<Bytes> { { 0x90, 60, 100 }, { 0xb0, 7, 9 } }));

    // The listener is a local that goes away before the manager and its panel do, so the panel
    // must let go of it here or it would keep a pointer to a dead object.
    panel->removePanelListener (&listener);
}

TEST (ZarvoPanel, UniqueModulatorNames)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    for (int i = 0; i < 5; ++i)
        panel->createNewModulator (Ids::uiSlider);

    EXPECT_EQ (panel->getModulatorByIndex (0)->getName(), "modulator-1");
    EXPECT_EQ (panel->getModulatorByIndex (4)->getName(), "modulator-5");

    // Renaming the fifth modulator frees the number 5 and puts a name without a number into the
    // list, which the cases below build on.
    panel->getModulatorByIndex (4)->setProperty (Ids::name, "Cutoff", false);

    // A free name comes back unchanged, number or not, as with "Resonance" and "x-7". A taken one
    // gets a number: 1 to 4 are in use after "modulator-", so both "modulator-1" and "modulator-3"
    // give "modulator-5", and "Cutoff", which has no number, starts at 1.
    const std::pair<const char*, const char*> cases[] = {
        { "modulator-1", "modulator-5" },
        { "modulator-3", "modulator-5" },
        { "", "-5" },
        { "Cutoff", "Cutoff-1" },
        { "Resonance", "Resonance" },
        { "x-7", "x-7" },
    };

    for (const auto& [given, expected] : cases)
        EXPECT_EQ (panel->getUniqueModulatorName (given), juce::String (expected)) << given;

    panel->getModulatorByIndex (4)->setProperty (Ids::name, "Top-2147483647", false);
    EXPECT_EQ (panel->getUniqueModulatorName ("Top-2147483647"), "Top-2147483648") << "the suffix grows past the largest int";

    EXPECT_EQ (panel->getModulatorByName ("cutoff"), nullptr) << "exact and case-sensitive";
}

TEST (ZarvoPanel, GlobalVariablesTextForms)
{
    struct Case
    {
        const char* text;
        int size;
        std::vector<std::pair<int, int>> entries;
    };

    juce::StringArray seventy;

    for (int i = 0; i < 70; ++i)
        seventy.add (juce::String (i + 1));

    // The table below keeps a plain pointer into this text, so the string needs a name of its own
    // and must live as long as the table. A temporary would be gone before the loop reads it.
    const auto longText = seventy.joinIntoString (":");

    // A short list is filled up with 0 to 64 values, and a longer one keeps its length, here 70.
    // Places count: the empty part in "1::3" is a 0 at index 1 and does not move the 3 forward.
    // Text that is no number reads as 0, and quotes round a number are ignored, so "'-4'" is -4.
    const Case cases[] = {
        { "5:6", 64, { { 0, 5 }, { 1, 6 }, { 2, 0 }, { 63, 0 } } },
        { "a:7", 64, { { 0, 0 }, { 1, 7 } } },
        { "1::3", 64, { { 0, 1 }, { 1, 0 }, { 2, 3 } } },
        { "'-4':\"12\"", 64, { { 0, -4 }, { 1, 12 } } },
        { "", 64, { { 0, 0 } } },
        { longText.toRawUTF8(), 70, { { 0, 1 }, { 69, 70 } } },
    };

    for (const auto& c : cases)
    {
        const auto values = ZarvoPanel::intListFromString (c.text);
        EXPECT_EQ (values.size(), c.size) << c.text;

        for (const auto& [index, value] : c.entries)
            EXPECT_EQ (values[index], value) << c.text << " [" << index << "]";
    }

    // Writing does not fill up, unlike reading: three values give three parts. Reading "1:2:3"
    // back would give 64 values.
    EXPECT_EQ (ZarvoPanel::intListToString ({ 1, 2, 3 }), "1:2:3");
    EXPECT_EQ (ZarvoPanel::intListToString ({}), "");
}

TEST (ZarvoPanel, SetGlobalVariableWritesTheTextRunsTheCallbackAndIgnoresBadIndices)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder()
                                         .method ("globalChanged", tracingMethod ("globalChanged"))
                                         .property (Ids::luaPanelGlobalChanged, "globalChanged")
                                         .tree,
                                     true);

    // The valid indices are 0 to 63, so 64 is the first one past the end and -1 the first one
    // before the start. Both leave the text alone, run no callback and log one warning.
    panel->setGlobalVariable (2, 42);
    panel->setGlobalVariable (64, 1);
    panel->setGlobalVariable (-1, 1);

    EXPECT_EQ (panel->getGlobalVariable (2), 42);
    EXPECT_TRUE (panel->getObjectTree()[Ids::panelGlobalVariables].toString().startsWith ("-1:-1:42:-1"));
    EXPECT_EQ (luaGlobal (*panel, "trace"), "globalChanged 2 42;");
    EXPECT_EQ (manager.capture.getTexts (LogWarn).size(), 2);
}

TEST (ZarvoPanel, ProgramsHoldTheNonStaticValuesAndApplyWithoutSending)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    PanelTreeBuilder builder;
    builder.ccModulator ("A", 1, 10).ccModulator ("B", 2, 20).ccModulator ("C", 3, 30);
    // The label and the group hold no value for a program, which is why a panel of five modulators
    // gives a program with three children.
    builder.addModulator ("Title", Ids::uiLabel);
    builder.addModulator ("Frame", Ids::uiGroup);
    auto* panel = manager->addPanel (builder.tree, true);
    panel->setProperty (Ids::panelMidiOutputDevice, "Synth", false);

    auto program = panel->getProgram ({});
    ASSERT_EQ (program.getNumChildren(), 3);
    EXPECT_EQ ((int) program.getChild (2)[Ids::value], 30);

    program.getChild (0).setProperty (Ids::value, 11, nullptr);
    // The program is handed over inside a panel tree, so setProgram has to look for it among the
    // children. The entry for "Nobody" is added after that and still counts, because holder and
    // program share the same data; a name without a modulator has to be passed over.
    juce::ValueTree holder (Ids::panel);
    holder.appendChild (program, nullptr);
    juce::ValueTree unknown (Ids::value);
    unknown.setProperty (Ids::name, "Nobody", nullptr);
    program.appendChild (unknown, nullptr);

    panel->setProgram (holder, false);

    EXPECT_EQ (panel->getModulatorByName ("A")->getModulatorValue(), 11);
    EXPECT_FALSE (panel->getProgramState());
    EXPECT_TRUE (synth.waitFor (1000).empty()) << "a program reaches the device only through a snapshot";
}

// The start of an opened panel gives each slider its saved value. A script that runs before the
// start has given a slider its value sees the slider as its restore left it, at its spring value;
// with no such script the slider may show its value earlier. Every open ends the same: values,
// text boxes and trees, in the order of their properties.
TEST (ZarvoPanel, AnOpenEndsWithEachSliderAtItsSavedValueAndScriptsSeeTheStartAsItGoes)
{
    struct Slider
    {
        const char* name;
        juce::var saved;
        std::vector<std::pair<juce::Identifier, juce::var>> properties;
        const char* text;
        double sliderValue;
    };

    // text and sliderValue are what the user sees, which can differ from the saved value. Beyond
    // is saved as 100 but its slider ends at 50, so it shows 50 while the modulator keeps 100.
    // Unsaved has a spring value of 5 and still ends at 0, and AsText is saved as a string and
    // read as the number 33.
    const Slider sliders[] {
        { "Plain", 64, {}, "64", 64.0 },
        { "Spring", 90, { { Ids::uiSliderSpringMode, true }, { Ids::uiSliderSpringValue, 10 } }, "90", 90.0 },
        { "Beyond", 100, { { Ids::uiSliderMax, 50 } }, "50", 50.0 },
        { "Decimals", 7, { { Ids::componentValueDecimalPlaces, 2 } }, "7.00", 7.0 },
        { "Unsaved", {}, { { Ids::uiSliderSpringMode, true }, { Ids::uiSliderSpringValue, 5 } }, "0", 0.0 },
        { "AsText", "33", {}, "33", 33.0 }
    };

    const auto makePanel = [&sliders]
    {
        PanelTreeBuilder builder;

        for (const auto& slider : sliders)
        {
            builder.ccModulator (slider.name, 1, 0);
            auto modulator = builder.tree.getChild (builder.tree.getNumChildren() - 1);
            modulator.setProperty (Ids::modulatorValue, slider.saved, nullptr);

            // Setting a void value still leaves a property in the tree. It is removed so that
            // Unsaved has no modulatorValue at all, as in a file where it was not written.
            if (slider.saved.isVoid())
                modulator.removeProperty (Ids::modulatorValue, nullptr);

            for (const auto& [property, value] : slider.properties)
                modulator.getChildWithName (Ids::component).setProperty (property, value, nullptr);
        }

        return builder;
    };

    // Each looks at the slider "Spring" while the start has not yet given it its value.
    const juce::String looksAtSpring ("trace = (trace or '') .. name .. ' ' .. panel:getModulatorByName ('Spring'):getComponent():getValue() .. ';'");
    // The tree is returned by value but still refers to the builder's own data, so a property set
    // on the result ends up in the panel.
    const auto plainOf = [] (PanelTreeBuilder& builder) { return builder.tree.getChildWithProperty (Ids::name, "Plain"); };

    struct Watcher
    {
        const char* name;
        std::function<void (PanelTreeBuilder&)> add;
        const char* trace;
    };

    // The scripts hook into different points of the start, and each of them must find Spring at
    // its spring value 10 and not yet at the saved 90. The entry without a script has to stay
    // first, because the loop below takes its panel as the model for the others.
    const Watcher watchers[] {
        { "no script", [] (PanelTreeBuilder&) {}, "" },
        { "the restore of the custom data",
          [&] (PanelTreeBuilder& builder)
          {
              builder.method ("restored", "function restored (data) local name = 'restored' " + looksAtSpring + " end")
                  .property (Ids::luaPanelRestoreState, "restored");
              builder.tree.appendChild (juce::ValueTree (Ids::panelCustomData), nullptr);
          },
          "restored 10;" },
        { "a value for MIDI method",
          [&] (PanelTreeBuilder& builder)
          {
              // Plain stands before Spring in the panel. Its method for the MIDI value is called
              // when Plain gets its own value, at a time when Spring is still waiting.
              builder.method ("forMidi", "function forMidi (modulator, value) local name = 'forMidi' " + looksAtSpring + " return value end");
              plainOf (builder).setProperty (Ids::luaModulatorGetValueForMIDI, "forMidi", nullptr);
          },
          "forMidi 10;" },
        { "a global's change",
          [&] (PanelTreeBuilder& builder)
          {
              builder.method ("globalChanged", "function globalChanged (index, value) local name = 'global' " + looksAtSpring + " end")
                  .property (Ids::luaPanelGlobalChanged, "globalChanged");
              // Plain is tied to global 0, so its start value changes that global and thereby runs
              // the panel's method, again before Spring has its value.
              plainOf (builder).setProperty (Ids::modulatorGlobalVariable, 0, nullptr);
          },
          "global 10;" },
        { "a custom component laid out after it",
          [&] (PanelTreeBuilder& builder)
          {
              builder.method ("resized", "function resized (component) local name = 'resized' " + looksAtSpring + " end");
              // Looker is added after the sliders, yet its resized method sees Spring without its
              // saved value. The layout of a component therefore has to come before the sliders
              // get their values, wherever the component stands in the list.
              builder.addModulator ("Looker", Ids::uiCustomComponent).getChildWithName (Ids::component)
                  .setProperty (Ids::uiCustomResizedCallback, "resized", nullptr);
          },
          "resized 10;" },
        { "a custom component of an empty type laid out after it",
          [&] (PanelTreeBuilder& builder)
          {
              builder.method ("resized", "function resized (component) local name = 'resized' " + looksAtSpring + " end");
              builder.addModulator ("Looker", Ids::uiCustomComponent).getChildWithName (Ids::component)
                  .setProperty (Ids::uiCustomResizedCallback, "resized", nullptr)
                  .setProperty (Ids::uiType, "", nullptr);
          },
          "resized 10;" }
    };

    HeadlessManager manager;
    // One manager holds all these panels, so the first one is still alive when the later ones are
    // compared with it. In the first round the panel is compared with itself.
    ZarvoPanel* quiet = nullptr;

    for (const auto& watcher : watchers)
    {
        SCOPED_TRACE (watcher.name);
        auto builder = makePanel();
        watcher.add (builder);
        auto* panel = manager->addPanel (builder.tree, false);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (luaGlobal (*panel, "trace"), juce::String (watcher.trace));

        if (quiet == nullptr)
            quiet = panel;

        for (const auto& slider : sliders)
        {
            SCOPED_TRACE (slider.name);
            auto& modulator = *panel->getModulatorByName (slider.name);
            auto& quietModulator = *quiet->getModulatorByName (slider.name);
            // A cast to a reference throws when the component is of another type, so nothing below
            // works on a null pointer.
            const auto& inner = dynamic_cast<ZarvoSlider&> (*modulator.getComponent()).getOwnedSlider();

            EXPECT_EQ (textBoxTextOf (modulator), juce::String (slider.text));
            EXPECT_EQ (inner.getValue(), slider.sliderValue);
            // The conversion goes through double, which turns the text "33" into 33 and a void
            // value into 0. It does not apply the slider's maximum, so Beyond is expected to hold
            // 100 here.
            EXPECT_EQ (modulator.getModulatorValue(), (int) (double) slider.saved);
            // The XML texts match only if the order of the properties matches too, so a script
            // that makes the start take another way must not change the order in which they are
            // written.
            EXPECT_EQ (modulator.getComponent()->getObjectTree().toXmlString(), quietModulator.getComponent()->getObjectTree().toXmlString());

            // The scripts' own properties are in the tree of "Plain".
            if (juce::String (slider.name) != "Plain")
            {
                EXPECT_EQ (modulator.getObjectTree().toXmlString(), quietModulator.getObjectTree().toXmlString());
            }
        }
    }
}

// A program applied to a started panel writes each value into the modulator's tree before it
// returns; the modulators' value methods stay quiet then and later, only the panel's program
// method runs, and nothing reaches the port.
TEST (ZarvoPanel, AProgramIsInTheTreesAtOnceAndRunsOnlyThePanelsProgramMethod)
{
    HeadlessManager manager;
    SynthPort synth (manager);
    PanelTreeBuilder builder;
    builder.method ("changed", tracingMethod ("changed"))
        .method ("programChanged", tracingMethod ("programChanged"))
        .property (Ids::luaPanelProgramChanged, "programChanged")
        .property (Ids::panelMidiOutputDevice, "Synth")
        .ccModulator ("A", 1, 10)
        .ccModulator ("B", 2, 20);

    for (auto modulator : builder.tree)
        if (modulator.hasType (Ids::modulator))
            modulator.setProperty (Ids::luaModulatorValueChange, "changed", nullptr);

    auto* panel = manager->addPanel (builder.tree, false);
    // Anything the open has left for the message loop is done before the trace is noted. Otherwise
    // a late entry from the start would be taken for one from the program.
    runMessageLoopFor (50);
    const auto before = luaGlobal (*panel, "trace");

    auto program = panel->getProgram ({});
    program.getChild (0).setProperty (Ids::value, 11, nullptr);
    program.getChild (1).setProperty (Ids::value, 22, nullptr);
    panel->setProgram (program, false);

    // The message loop does not run between setProgram and these checks, so a value that was
    // written later would be missed here. The text boxes have to be up to date at once as well.
    for (auto [name, value] : { std::pair<const char*, int> { "A", 11 }, { "B", 22 } })
    {
        auto& modulator = *panel->getModulatorByName (name);
        EXPECT_EQ ((int) modulator.getObjectTree()[Ids::modulatorValue], value) << name;
        EXPECT_EQ (textBoxTextOf (modulator), juce::String (value)) << name;
    }

    // A value method called late would show up in this time. The trace must have grown by the
    // single program entry and nothing from changed, though both modulators got new values.
    runMessageLoopFor (100);
    EXPECT_EQ (luaGlobal (*panel, "trace"), before + "programChanged;");
    EXPECT_TRUE (synth.waitFor (1000).empty()) << "a program reaches the device only through a snapshot";
}

TEST (ZarvoPanel, BadSavedTreeRestoresWhatItCanAndLogsWhatItSkipped)
{
    HeadlessManager manager;
    PanelTreeBuilder builder;
    builder.property ("someUnknownProperty", 12)
        .property (Ids::luaPanelLoaded, "noSuchMethod")
        .ccModulator ("Good", 10, 5);
    // The tree holds several kinds of damage at once: an unknown property, a method name that
    // leads nowhere, a modulator without MIDI, one without a component and a child of an unknown
    // type. The first three modulators count, the last child does not, hence the 3 below.
    builder.addModulator ("NoMessage", Ids::uiSlider);
    juce::ValueTree bare (Ids::modulator);
    bare.setProperty (Ids::name, "NoComponent", nullptr);
    builder.tree.appendChild (bare, nullptr);
    builder.tree.appendChild (juce::ValueTree ("somethingElse"), nullptr);

    auto* panel = manager->addPanel (builder.tree, true);

    EXPECT_EQ (panel->getNumModulators(), 3);
    EXPECT_EQ (panel->getModulatorByName ("Good")->getModulatorValue(), 5);
    // The modulator gets a message even though none was saved, so code that asks for message 0
    // does not have to deal with null. A missing component stays null, on the other hand.
    EXPECT_NE (panel->getModulatorByName ("NoMessage")->getMidiMessage (0), nullptr);
    EXPECT_EQ (panel->getModulatorByName ("NoComponent")->getComponent(), nullptr);
    EXPECT_EQ ((int) panel->getProperty (juce::Identifier ("someUnknownProperty")), 12);

    // The texts are joined and searched for parts, so the checks do not depend on the order of the
    // warnings or on further ones.
    const auto warnings = manager.capture.getTexts (LogWarn).joinIntoString ("\n");
    EXPECT_TRUE (warnings.contains ("\"noSuchMethod\" for luaPanelLoaded")) << warnings;
    EXPECT_TRUE (warnings.contains ("\"NoMessage\" has no MIDI message")) << warnings;
    EXPECT_TRUE (warnings.contains ("\"NoComponent\" has no component type")) << warnings;
}

TEST (ZarvoPanel, CallbackNamesResolveEmptyKeepsNoneClears)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder()
                                         .method ("message", tracingMethod ("message"))
                                         .property (Ids::luaPanelMessageHandler, "message")
                                         .tree,
                                     true);

    panel->notify ("one", NotifyInformation);
    // An empty name is not the same as none: the method found before stays in use, so "two" still
    // reaches it. "-- None" lets go of it, and "three" then turns up in the log.
    panel->setProperty (Ids::luaPanelMessageHandler, "", false);
    panel->notify ("two", NotifyWarning);
    panel->setProperty (Ids::luaPanelMessageHandler, "-- None", false);
    panel->notify ("three", NotifySuccess);

    EXPECT_EQ (luaGlobal (*panel, "trace"), "message one 2;message two 3;");
    EXPECT_TRUE (manager.capture.getTexts (LogInfo).contains ("three"));
}

TEST (ZarvoPanel, ResourceFolderOnlyForAPlainPanelUID)
{
    // The UID becomes the name of a folder, so it has to be a single plain name. Dots, plus signs
    // and digits inside it are fine, but a name made of dots alone, a slash, a backslash, a colon
    // or an empty text gives an empty juce::File and thus no folder.
    const std::pair<const char*, bool> cases[] = {
        { "32.Abc+def", true }, { "..", false }, { ".", false }, { "", false },
        { "../../etc", false }, { "a/b", false }, { "a\\b", false }, { "c:x", false },
    };

    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    for (const auto& [uid, plain] : cases)
    {
        panel->setProperty (Ids::panelUID, uid, false);
        const auto folder = panel->getResourceStorageDirectory();
        EXPECT_EQ (folder != juce::File(), plain) << uid;

        if (plain)
        {
            EXPECT_EQ (folder.getParentDirectory(), manager->getPanelDataDirectory()) << uid;
        }
    }
}

TEST (ZarvoPanel, ResourcesLiveInTheUidFolderFollowTheUidAndReachTheFontManager)
{
    // userData needs home, and the manager asks for its data folder when both are in place, so the
    // order of these declarations matters. They are destroyed in reverse, so the manager is gone
    // before its folders are.
    const ScopedTemporaryFolder home, sources;
    const ScopedUserDataFolder userData { home.getFolder() };
    HeadlessManager manager;
    const auto dataFolder = manager->getPanelDataDirectory();
    const auto fontFile = sources.getFolder().getChildFile ("lcd.ttf");
    fontFile.replaceWithData (ZarvoBinaryData::FONT_LCD_ttf, (size_t) ZarvoBinaryData::FONT_LCD_ttfSize);
    // The resources of a panel are looked for in a folder named after its file: for Synth.panel
    // that is Synth/resources beside it. create makes the missing folders on the way, which is why
    // it comes before the text is written.
    const auto sourceFile = sources.getFolder().getChildFile ("Synth/resources/notes.txt");
    sourceFile.create();
    sourceFile.replaceWithText ("notes");

    auto* source = manager->addPanel (PanelTreeBuilder ("Source").property (Ids::panelUID, "source1").tree, true);
    ASSERT_TRUE (source->getResourceManager().addResource (fontFile, {}).wasOk());
    EXPECT_TRUE (dataFolder.getChildFile ("source1/lcd.ttf").existsAsFile());

    // An export list is imported; a saved resource list adds what it names from the panel's resources folder.
    auto saved = PanelTreeBuilder ("Imported").property (Ids::panelUID, "imported1")
                     .property (Ids::panelFilePath, sources.getFolder().getChildFile ("Synth.panel").getFullPathName()).tree;
    saved.appendChild (source->getResourceManager().createExportList(), nullptr);
    auto* imported = manager->addPanel (saved, true);
    auto& resources = imported->getResourceManager();
    EXPECT_EQ (resources.getNumResources(), 1);
    EXPECT_TRUE (dataFolder.getChildFile ("imported1/lcd.ttf").existsAsFile());
    EXPECT_EQ (manager->getFontManager().getFontSet (ZarvoFontManager::importedFonts).size(), 1);

    juce::ValueTree savedResources (Ids::panelResources), entry (Ids::resource);
    entry.setProperty (Ids::resourceName, "notes", nullptr);
    entry.setProperty (Ids::resourceSourceFile, "notes.txt", nullptr);
    savedResources.appendChild (entry, nullptr);
    // The same tree serves for a second panel, so the export list is taken out and the UID
    // changed; otherwise lcd.ttf would be imported here too, and into the folder of the first one.
    saved.removeChild (saved.getChildWithName (Ids::resourceExportList), nullptr);
    saved.setProperty (Ids::panelUID, "named1", nullptr);
    saved.appendChild (savedResources, nullptr);
    auto* named = manager->addPanel (saved, true);
    ASSERT_NE (named->getResourceManager().getResource ("notes"), nullptr);
    EXPECT_EQ (dataFolder.getChildFile ("named1/notes.txt").loadFileAsString(), "notes");
    EXPECT_EQ (named->getObjectTree().getChildWithName (Ids::panelResources).getNumChildren(), 1);
    // The new panel brings no font, and the set is empty again, although the panel imported before
    // still has lcd.ttf among its resources.
    EXPECT_TRUE (manager->getFontManager().getFontSet (ZarvoFontManager::importedFonts).isEmpty());

    // A new UID carries the files over; no folder is left behind by a panel's first UID.
    ZarvoUserInterface::Dialogs answers;
    // A change of UID asks before it deletes an old folder that has files in it. The answer has to
    // be in place before setProperty, as the question comes up during that call.
    answers.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&, const juce::String&) { return true; };
    manager->getUserInterface().setDialogs (answers);
    imported->setProperty (Ids::panelUID, "moved1", false);
    EXPECT_EQ (resources.getNumResources(), 1);
    EXPECT_TRUE (dataFolder.getChildFile ("moved1/lcd.ttf").existsAsFile());
    EXPECT_FALSE (dataFolder.getChildFile ("imported1").exists());
    juce::StringArray folders;
    for (const auto& folder : dataFolder.findChildFiles (juce::File::findDirectories, false))
        folders.add (folder.getFileName());
    // The order in which a folder lists its children is not fixed, so the names are sorted before
    // they are compared. Exactly three may be left, which rules out folders made for a UID that a
    // panel had before its saved one was restored.
    folders.sort (false);
    EXPECT_EQ (folders.joinIntoString (" "), "moved1 named1 source1");
}

TEST (ZarvoPanel, NameLookupsFollowRenamesAndRemovalsInListOrder)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    for (int i = 0; i < 3; ++i)
        panel->createNewModulator (Ids::uiSlider);

    auto* first = panel->getModulatorByIndex (0);
    auto* last = panel->getModulatorByIndex (2);
    // The last modulator gets the name before the first does. The lookup must still find the first
    // one, so the place in the list decides and not the order of the renames.
    last->setProperty (Ids::name, "dup", false);
    first->setProperty (Ids::name, "dup", false);

    EXPECT_EQ (panel->getModulatorByName ("dup"), first);
    EXPECT_EQ (panel->getModulatorIndex ("dup"), 0);
    EXPECT_EQ (panel->getModulatorByName ("modulator-1"), nullptr);

    // When the first modulator gives up the name, the other one with the same name has to come
    // into view. A lookup that kept just one modulator per name would lose it here.
    first->setProperty (Ids::name, "other", false);
    EXPECT_EQ (panel->getModulatorByName ("dup"), last);
    EXPECT_EQ (panel->getModulatorByName ("other"), first);

    panel->removeModulator (last);
    EXPECT_EQ (panel->getModulatorByName ("dup"), nullptr);
    EXPECT_EQ (panel->getModulatorIndex ("dup"), -1);
    EXPECT_EQ (panel->getModulatorByName ("modulator-2"), panel->getModulatorByIndex (1));
}

TEST (ZarvoPanel, ScriptsSeeTheModulatorAndTimerClassesOnce)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    // A class registered twice would count 2, and one that is missing would read "nil", so "1 1"
    // rules out both.
    ASSERT_TRUE (panel->getLuaManager()->runCode ("local counts = {}\n"
                                                  "for _, name in ipairs (class_names()) do counts[name] = (counts[name] or 0) + 1 end\n"
                                                  "classCounts = tostring (counts.ZarvoModulator) .. ' ' .. tostring (counts.ZarvoLuaMultiTimer)\n"
                                                  "timerClass = class_info (timer).name"));
    EXPECT_EQ (luaGlobal (*panel, "classCounts"), "1 1");
    EXPECT_EQ (luaGlobal (*panel, "timerClass"), "ZarvoLuaMultiTimer");
}

TEST (ZarvoPanel, VersionStringsAndInstanceCodes)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (juce::ValueTree (Ids::panel), true);

    // The empty third argument stands for the separator set in the manager, which gives "_" here
    // and "-" after the change below. A separator passed in, such as ".", goes before that
    // setting.
    EXPECT_EQ (panel->getVersionString (true, false, {}), "1_0_Duzu-R-Ovazu");
    EXPECT_EQ (panel->getVersionString (false, false, "."), "1.0");
    // The time of the call is part of the text, so just its form can be checked. regex_match has
    // to cover the whole text, so nothing may stand before or after it.
    EXPECT_TRUE (std::regex_match (panel->getVersionString (false, true, {}).toStdString(),
                                   std::regex ("1_0_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}")));

    panel->setProperty (Ids::panelVersionName, juce::String(), false);
    manager->setProperty (Ids::zarvoVersionSeparator, "-");
    // With an empty version name the separator before it is left out too, so the result is "1-0"
    // and not "1-0-".
    EXPECT_EQ (panel->getVersionString (true, false, {}), "1-0");

    const std::pair<juce::Identifier, std::function<juce::String()>> codes[] = {
        { Ids::panelInstanceUID, [panel] { return panel->getInstanceUID(); } },
        { Ids::panelInstanceManufacturerID, [panel] { return panel->getInstanceManufacturerID(); } },
    };

    for (const auto& [property, get] : codes)
    {
        panel->setProperty (property, "abcde", false);
        EXPECT_EQ (get(), "abcde");

        // A stored code of five characters is returned as it is, but one of two is too short: the
        // getter makes a new code of four characters and writes it to the property, so reading it
        // changes the panel.
        panel->setProperty (property, "ab", false);
        // The new transaction separates the getter's write from the setProperty above. Without it
        // one undo could take back both, and the property would not return to "ab".
        panel->getUndoManager()->beginNewTransaction();
        const auto code = get();
        EXPECT_EQ (code.length(), 4) << property.toString();
        EXPECT_EQ (panel->getProperty (property).toString(), code);
        EXPECT_TRUE (panel->getUndoManager()->undo());
        EXPECT_EQ (panel->getProperty (property).toString(), "ab");
    }
}
