/*
 * Builds managers with small made-up panels and checks what they keep: default settings, panel
 * names and indices, modulators mapped for the host, recent files and the saved state. The state
 * tests save from one manager and restore into a second, using values that differ from what the
 * second starts with, so that a match must come from the state. A multi-instance manager replaces
 * its panels on a restore, while a single-instance one writes the state into the panel it already
 * has. States are compared as XML text, put into a fixed form first where attribute order may
 * differ.
 */
#include "Model/Modulator/ZarvoModulator.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "MIDI/ZarvoMIDIDeviceType.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/RecordingMidiListener.h"
#include "Support/ScopedUserDataFolder.h"
#include "Support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
// A manager that gives no state yields an empty string.
juce::String stateText (ZarvoManager& manager)
{
    auto xml = manager.saveState();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

// The element's attributes in name order (without a program's time stamp), then its children.
juce::String canonical (const juce::XmlElement& element)
{
    // An element a with y="2" x="1" time="5" and no children gives "a[x=1,y=2]{}". The order of
    // attributes does not count, but the order of children does, as they are added as they come.
    juce::StringArray attributes;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i) != "time")
            attributes.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i));

    attributes.sort (false);
    auto text = element.getTagName() + "[" + attributes.joinIntoString (",") + "]{";

    for (auto* child : element.getChildIterator())
        text << canonical (*child);

    return text + "}";
}

juce::String canonical (const juce::String& xmlText)
{
    // Expects well-formed XML, since juce::parseXML gives null for anything else.
    return canonical (*juce::parseXML (xmlText));
}
} // namespace

TEST (ZarvoManager, TheSettingsFileOfTheOrdinaryProgramIsZarvoInTheApplicationDataFolder)
{
    const ScopedTemporaryFolder home;
    const ScopedUserDataFolder userData { home.getFolder() };
    HeadlessManager manager;
    EXPECT_EQ (manager->getInstanceName(), "Zarvo");

    const auto settingsFile = manager->getZarvoProperties()->getUserSettings()->getFile();
    EXPECT_EQ (settingsFile, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile ("Zarvo/Zarvo.settings"));
    // Both sides of the comparison above ask for the same special location, so this is the check
    // that shows it was redirected into the temporary home.
    EXPECT_TRUE (settingsFile.isAChildOf (home.getFolder()));
    EXPECT_EQ (manager->getPanelDataDirectory(), settingsFile.getParentDirectory());
    EXPECT_EQ (manager->getFontManager().getFontSet (ZarvoFontManager::builtInFonts).size(), ZarvoFontManager::getNumBuiltInFonts());
}

TEST (ZarvoManager, TheDefaultsWriteEverySettingInItsOrderWithItsType)
{
    HeadlessManager manager;
    const auto& tree = manager->getManagerTree();
    const auto none = juce::String ("-- None");

    const std::pair<juce::Identifier, juce::var> expected[] = {
        { Ids::zarvoLogToFile, false }, { Ids::zarvoLuaDebug, false }, { Ids::zarvoVersionSeparator, "_" },
        { Ids::zarvoVersionCompressed, false }, { Ids::zarvoMidiMonInputBufferSize, 8192 }, { Ids::zarvoMidiMonOutputBufferSize, 8192 },
        { Ids::zarvoLuaDisabled, false }, { Ids::zarvoOverwriteResources, true }, { Ids::zarvoAutoSave, true },
        { Ids::zarvoAutoSaveInterval, 300 }, { Ids::zarvoLogOptions, 32 }, { Ids::zarvoUseEditorWrapper, true },
        { Ids::zarvoPropertiesAreURLs, true }, { Ids::zarvoNativeAlerts, false }, { Ids::zarvoNativeFileDialogs, true },
        { Ids::zarvoPrivateKey, "" }, { Ids::zarvoFontSizeBaseValue, 14.0 }, { Ids::zarvoScrollbarThickness, 18.0 },
        { Ids::zarvoColourScheme, "Light" }, { Ids::zarvoLookAndFeel, "Light" }, { Ids::zarvoMenuBarHeight, 24 },
        { Ids::zarvoTabBarDepth, 24.0 }, { Ids::uiLuaConsoleInputRemoveAfterRun, true },
        { Ids::luaZarvoSaveState, none }, { Ids::luaZarvoRestoreState, none },
    };

    // Both counts are checked before the loop, which reads positions 0 to 24 of the table and of
    // the tree. Rows must stand in the order in which the manager writes its settings.
    ASSERT_EQ (std::size (expected), 25u);
    ASSERT_EQ (tree.getNumProperties(), 25);

    for (int i = 0; i < 25; ++i)
    {
        const auto& [name, value] = expected[i];
        const auto& actual = tree[name];
        SCOPED_TRACE (name.toString().toStdString());
        EXPECT_EQ (tree.getPropertyName (i), name) << "position " << i;
        EXPECT_EQ (actual.toString(), value.toString());
        // The text alone cannot tell the types apart: true and the integer 1 both read "1", and
        // 300 reads the same as a number or a string.
        EXPECT_TRUE (actual.isBool() == value.isBool() && actual.isInt() == value.isInt()
                     && actual.isDouble() == value.isDouble() && actual.isString() == value.isString())
            << "type of " << actual.toString();
    }
}

TEST (ZarvoManager, DefaultsAndPanelNames)
{
    HeadlessManager manager;

    EXPECT_EQ (manager->getManagerTree().getNumProperties(), 25);
    EXPECT_EQ ((int) manager->getProperty (Ids::zarvoAutoSaveInterval), 300);
    EXPECT_EQ (manager->getProperty (Ids::luaZarvoRestoreState).toString(), "-- None");
    EXPECT_EQ (manager->getNumPanels(), 0);

    // The trees carry no name, so the manager has to supply one: the first panel gets the bare
    // default and later ones a number that starts at 2.
    for (int i = 0; i < 3; ++i)
        manager->addPanel (juce::ValueTree (Ids::panel), true);

    const juce::StringArray expected { "Zarvo Panel", "Zarvo Panel2", "Zarvo Panel3" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (manager->getPanel (i)->getName(), expected[i]);
        EXPECT_EQ (manager->getPanel (i)->getPanelIndex(), i);
    }

    EXPECT_EQ (manager->getPanel (-1), nullptr);
    EXPECT_EQ (manager->getPanel (3), nullptr);

    // Removing the middle panel moves the third from index 2 to 1. The index stored in the panel
    // has to follow, while its name stays as given.
    manager->closePanel (manager->getPanel (1));
    EXPECT_EQ (manager->getPanel (0)->getPanelIndex(), 0);
    EXPECT_EQ (manager->getPanel (1)->getName(), "Zarvo Panel3");
    EXPECT_EQ (manager->getPanel (1)->getPanelIndex(), 1);

    // Accepted lengths run from 3 to 256 characters, both ends included.
    EXPECT_FALSE (ZarvoManager::isValidPanelName ("ab"));
    EXPECT_TRUE (ZarvoManager::isValidPanelName ("abc"));
    EXPECT_TRUE (ZarvoManager::isValidPanelName (juce::String::repeatedString ("a", 256)));
    EXPECT_FALSE (ZarvoManager::isValidPanelName (juce::String::repeatedString ("a", 257)));
}

TEST (ZarvoManager, ModulatorsAreListedAndMappedForTheHostUntilThePanelCloses)
{
    HeadlessManager manager;
    auto* panel = manager->addPanel (PanelTreeBuilder().ccModulator ("A", 1, 0).ccModulator ("B", 2, 0).tree, true);

    // One more than the panel's two modulators: passing false also counts an entry that belongs to
    // no open panel, as the 1 left after closing shows.
    EXPECT_EQ (manager->getNumModulators (false), 3);
    EXPECT_EQ (manager->getModulatorByName ("B"), panel->getModulatorByName ("B"));
    EXPECT_EQ (manager->getModulatorByVstIndex (manager->getVstIndexByName ("B")), panel->getModulatorByName ("B"));
    EXPECT_NE (manager->getVstIndexByName ("A"), manager->getVstIndexByName ("B"));
    // Positions 0 and 1 are the panel's modulators; 2 lies past them and gives -1, although the
    // count above is 3.
    EXPECT_EQ (manager->getPanelIndexOfModulator (1), 0);
    EXPECT_EQ (manager->getPanelIndexOfModulator (2), -1);

    manager->closePanel (panel);
    EXPECT_EQ (manager->getNumModulators (false), 1);
    EXPECT_EQ (manager->getModulatorByName ("A"), nullptr);
}

TEST (ZarvoManager, MultiInstanceStateRestoresToTheSameTree)
{
    juce::String saved;

    {
        HeadlessManager manager;
        manager->addPanel (PanelTreeBuilder ("One").ccModulator ("Cutoff", 74, 12).tree, true);
        manager->addPanel (PanelTreeBuilder ("Two").ccModulator ("Level", 7, 99).tree, true);
        // The default is "_", so this value shows that the settings travel in the state together
        // with the panels.
        manager->setProperty (Ids::zarvoVersionSeparator, "-");
        saved = stateText (*manager);
    }

    HeadlessManager restored;
    restored->restoreStateFromXml (*juce::parseXML (saved));

    EXPECT_FALSE (restored->isRestoring());
    ASSERT_EQ (restored->getNumPanels(), 2);
    EXPECT_EQ (restored->getPanel (1)->getModulatorByName ("Level")->getModulatorValue(), 99);
    EXPECT_EQ (stateText (*restored), saved);
}

TEST (ZarvoManager, RestoringAStateTwiceLeavesOneSetOfPanelsAndOverridesWin)
{
    // A panel that passes what arrives on "In" through to "Out" and to the host.
    HeadlessManager source;
    source->addPanel (PanelTreeBuilder ("Saved").ccModulator ("Level", 7, 0)
                          .property (Ids::panelMidiInputDevice, "In")
                          .property (Ids::panelMidiOutputDevice, "Out")
                          .property (Ids::panelMidiThruD2D, true)
                          .property (Ids::panelMidiThruD2H, true).tree, true);
    source->setProperty (Ids::zarvoTabBarDepth, 30.0);
    const auto state = source->saveState();

    HeadlessManager manager;
    // Three values compete: the default 24, the 30 in the state and this 40. The override has to
    // win even after the second restore.
    manager.processor.overrides.setProperty (Ids::zarvoTabBarDepth, 40.0, nullptr);

    for (auto name : { "In", "Out" })
        manager.ports->addPort (name);

    auto& devices = manager->getMIDIDeviceManager();
    devices.refreshDevices();
    RecordingMidiListener sent;
    // The test takes the far end of both ports: what the panel sends to "Out" is heard on that
    // port's input side, and what the test sends through the output side of "In" reaches the
    // panel. The weak reference tells at the end whether the device still exists.
    juce::WeakReference<ZarvoMIDIDevice> out = devices.getDeviceByName ("Out", ZarvoMIDIDeviceType::inputDevice, true);
    out->addListener (&sent);

    // A host restores on opening a document, then again on a preset recall or an undo.
    const juce::WeakReference<ZarvoPanel> open = manager->addPanel (PanelTreeBuilder ("Open").ccModulator ("Open", 1, 0).tree, true);
    manager->restoreStateFromXml (*state);
    // Weak references turn null when a panel is deleted, so the checks after the second restore
    // can tell a closed panel from a live one without touching freed memory.
    const juce::WeakReference<ZarvoPanel> firstRestore = manager->getPanel ("Saved");
    ASSERT_NE (firstRestore.get(), nullptr);
    manager->restoreStateFromXml (*state);

    EXPECT_EQ ((double) manager->getProperty (Ids::zarvoTabBarDepth), 40.0);
    ASSERT_EQ (manager->getNumPanels(), 1);
    EXPECT_EQ (open.get(), nullptr) << "the restore closes the open panel";
    EXPECT_EQ (firstRestore.get(), nullptr) << "the restore closes the panel of the first restore";

    const auto next = manager->saveState();
    juce::StringArray names;

    for (auto* panel : next->getChildWithTagNameIterator ("panel"))
        names.add (panel->getStringAttribute ("name"));

    EXPECT_EQ (names, juce::StringArray ({ "Saved" }));

    // Only the restored panel's modulator holds a host index, and only it passes MIDI on.
    auto* panel = manager->getPanel (0);
    // Leftovers of a closed panel would show here: one modulator plus the entry outside the panels
    // makes 2, and passing true leaves that entry out.
    EXPECT_EQ (manager->getNumModulators (false), 2);
    EXPECT_EQ (manager->getModulatorByVstIndex (0), panel->getModulatorByName ("Level"));
    EXPECT_EQ (manager->getNumModulators (true), 1);

    devices.getDeviceByName ("In", ZarvoMIDIDeviceType::outputDevice, true)
        ->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 20, 5), 0.0);
    ASSERT_TRUE (sent.waitForMessages (1));
    // Waiting for the first message is not enough: a panel left over from an earlier restore would
    // pass on a second copy, which needs time to arrive.
    runMessageLoopFor (300);

    const std::vector<std::vector<juce::uint8>> once { { 0xb0, 20, 5 } };
    EXPECT_EQ (sent.getMessages(), once);
    EXPECT_EQ (manager.processor.getHostMessages(), once);

    // The listener is destroyed before the manager, so a device that still exists has to forget it
    // first.
    if (auto* device = out.get())
        device->removeListener (&sent);
}

TEST (ZarvoManager, SingleInstanceStateIsTheActiveProgramWithTheSettings)
{
    auto panelTree = PanelTreeBuilder ("Single").ccModulator ("Cutoff", 74, 0).property (Ids::panelMidiProgram, 5).tree;
    juce::String saved;

    {
        HeadlessManager manager (InstanceSingle);
        EXPECT_EQ (manager->saveState(), nullptr) << "no active panel";

        auto* panel = manager->addPanel (panelTree, true);
        panel->bootstrapInstance();
        // The panel tree holds 0 for this modulator, so the 77 expected after the restore can come
        // from nowhere but the saved state.
        panel->getModulatorByName ("Cutoff")->getProcessor().setValue ({ 77, ZarvoModulatorValue::changedByGUI });
        saved = stateText (*manager);
    }

    const auto state = juce::parseXML (saved);
    EXPECT_TRUE (state->hasTagName ("panelState"));
    EXPECT_EQ (state->getStringAttribute ("zarvoAutoSaveInterval"), "300");
    EXPECT_EQ (state->getStringAttribute ("panelMidiProgram"), "5");
    EXPECT_NE (state->getChildByName ("panelCustomData"), nullptr);

    HeadlessManager restored (InstanceSingle);
    // A copy is needed because a ValueTree handle shares its data, and setProperty would change
    // panelTree itself. The program is set to 0 so that the 5 checked below must come from the
    // state.
    auto* panel = restored->addPanel (panelTree.createCopy().setProperty (Ids::panelMidiProgram, 0, nullptr), true);
    panel->bootstrapInstance();
    restored->restoreStateFromXml (*state);

    // The restore fills the panel that is already open, so the pointer stays valid; in a
    // multi-instance manager the open panels would have been closed.
    EXPECT_EQ (restored->getNumPanels(), 1);
    EXPECT_EQ ((int) panel->getProperty (Ids::panelMidiProgram), 5);
    EXPECT_EQ (panel->getModulatorByName ("Cutoff")->getModulatorValue(), 77);
    EXPECT_FALSE (restored->isRestoring());
    EXPECT_TRUE (restored.capture.getTexts (LogDebug).contains ("ZarvoManager::restoreState instance is not multi, exit restoreInstanceState"));
    EXPECT_EQ (canonical (stateText (*restored)), canonical (saved));
}

TEST (ZarvoManager, RecentFilesKeepTenNewestFirst)
{
    HeadlessManager manager;
    manager->setProperty (Ids::zarvoRecenetOpenedPanelFiles, "\"/a;b.panel\";/c.panel");
    // The path goes in front while the older "/c.panel" entry stays at the end, and the quotes
    // remain around the path that contains a semicolon.
    manager->addRecentFile (juce::File ("/c.panel"));

    // On Windows a path from the root is on the current drive.
    const auto fullPath = [] (const char* path) { return juce::File (path).getFullPathName(); };
    EXPECT_EQ (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), fullPath ("/c.panel") + ";\"/a;b.panel\";/c.panel");

    // Three entries and ten more make 13, so the list has to be cut to reach the 10 checked below.
    for (int i = 0; i < 10; ++i)
        manager->addRecentFile (juce::File ("/f" + juce::String (i) + ".panel"));

    juce::StringArray entries;
    // Passing the quote character keeps a semicolon inside quotes from splitting an entry in two.
    entries.addTokens (manager->getProperty (Ids::zarvoRecenetOpenedPanelFiles).toString(), ";", "\"");
    EXPECT_EQ (entries.size(), 10);
    EXPECT_EQ (entries[0], fullPath ("/f9.panel"));
    // The setting holds the full path of the file added last, not the path of its folder.
    EXPECT_EQ (manager->getProperty (Ids::zarvoLastBrowsedFileDirectory).toString(), fullPath ("/f9.panel"));
}

TEST (ZarvoManager, SavedHostIndicesAreMappedAndClosingOnePanelKeepsTheOthersModulators)
{
    HeadlessManager manager;
    PanelTreeBuilder moved ("Moved");
    // Has to be set before the modulators are added: A then takes 10 and B 11, which shows that
    // indices saved in the tree are used as they are.
    moved.nextVstIndex = 10;
    auto* first = manager->addPanel (moved.ccModulator ("A", 1, 0).ccModulator ("B", 2, 0).tree, true);
    auto* second = manager->addPanel (PanelTreeBuilder ("Other").ccModulator ("C", 3, 0).tree, true);

    auto* a = first->getModulatorByName ("A");
    EXPECT_EQ (a->getVstIndex(), 10);
    EXPECT_EQ (manager->getModulatorByVstIndex (10), a);
    EXPECT_EQ (manager->getModulatorByVstIndex (11), first->getModulatorByName ("B"));

    // From here on the pointer a must not be used. Index 10 becomes empty, while C and the entry
    // outside the panels remain, which makes the count 2.
    manager->closePanel (first);
    EXPECT_EQ (manager->getNumModulators (false), 2);
    EXPECT_EQ (manager->getModulatorByName ("C"), second->getModulatorByName ("C"));
    EXPECT_EQ (manager->getModulatorByVstIndex (10), nullptr);
}
