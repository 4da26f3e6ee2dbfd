#include "Foundation/ZarvoIDs.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ProgramSession.h"

#include <gtest/gtest.h>

namespace
{
using ZarvoTest::ProgramSession;

const juce::String program (ZARVO_PROGRAM_PATH);

/** Where a tool window's "Edit" menu stands in its menu bar, after "File". */
constexpr int editMenuX = 75;

int countChildren (const juce::XmlElement* parent, const juce::String& tag)
{
    int count = 0;

    if (parent != nullptr)
        for (auto* child : parent->getChildWithTagNameIterator (tag))
            count += child->hasTagName (tag) ? 1 : 0;

    return count;
}
} // namespace

TEST (ZarvoStandaloneProgram, TheLayerAndModulatorListWindowsOpenFromThePanelMenuAndChangeAndExportThePanel)
{
    ProgramSession session;
    ASSERT_TRUE (session.isReady());

    const auto uid = "lists" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
    ZarvoTest::PanelTreeBuilder builder ("Synth");
    ZarvoTest::addLabel (builder, "Attack", { 40, 40, 80, 30 });
    ZarvoTest::addLabel (builder, "Decay", { 160, 40, 80, 30 });
    builder.property (Ids::panelUID, uid);
    builder.tree.getChildWithName (Ids::uiPanelEditor).setProperty (Ids::uiPanelEditMode, true, nullptr);
    const auto panel = builder.tree.createXml();
    const auto file = session.getHome().getChildFile ("Synth.panel");
    const auto window = session.startWithPanel (program, *panel);
    ASSERT_NE (window, 0);

    // Panel > Layer editor (the fifth enabled item), then Edit > Add layer in its window.
    ProgramSession::pickMenuItem (window, 3, 5, "Down");
    const auto layers = session.findWindow ("^Synth/Panel layers$");
    ASSERT_NE (layers, 0);
    ProgramSession::pickMenuItem (layers, 0, 1, "Down", editMenuX);

    // Panel > Modulator list (the fourth); a click on the first row's name cell selects it and
    // Edit > Delete selected deletes its modulator.
    ProgramSession::pickMenuItem (window, 3, 4, "Down");
    const auto list = session.findWindow ("^Synth/Panel modulator list$");
    ASSERT_NE (list, 0);
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (list), "mousemove", "--window", juce::String (list),
                           "30", juce::String (24 + 20 + 11), "click", "1", "sleep", "0.5" });
    ProgramSession::pickMenuItem (list, 0, 1, "Down", editMenuX);

    // File > Export as CSV (the third item, below "Close" and "Export as HTML").
    const auto csv = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (uid + ".modlist.txt");
    csv.deleteFile();
    ProgramSession::pickMenuItem (list, 0, 3, "Down");
    ASSERT_TRUE (ProgramSession::waitFor ([&] { return csv.existsAsFile(); }, 5000));
    const auto exported = csv.loadFileAsString();
    EXPECT_TRUE (exported.startsWith ("\"name\",\"modulatorValue\",\"vstIndex\",\"uiType\"")) << exported;
    EXPECT_TRUE (exported.contains ("\r\n\"Decay\",")) << exported;
    EXPECT_FALSE (exported.contains ("\"Attack\"")) << exported;
    csv.deleteFile();

    // Ctrl+S on the panel's canvas writes both changes into the panel's file.
    ProgramSession::run ({ "xdotool", "windowactivate", "--sync", juce::String (window), "mousemove", "--window", juce::String (window),
                           "400", "400", "click", "1", "sleep", "0.5", "key", "ctrl+s", "sleep", "0.5" });
    std::unique_ptr<juce::XmlElement> saved;
    ProgramSession::waitFor ([&]
    {
        saved = juce::parseXML (file);
        return saved != nullptr && countChildren (saved->getChildByName (Ids::uiPanelEditor), Ids::uiPanelCanvasLayer.toString()) == 2;
    }, 5000);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (countChildren (saved->getChildByName (Ids::uiPanelEditor), Ids::uiPanelCanvasLayer.toString()), 2);
    EXPECT_EQ (countChildren (saved.get(), Ids::modulator.toString()), 1);
    EXPECT_NE (saved->getChildByAttribute (Ids::name, "Decay"), nullptr);
}
