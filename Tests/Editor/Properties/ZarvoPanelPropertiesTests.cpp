#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Properties/ZarvoPanelComponentProperties.h"
#include "Editor/Properties/ZarvoPanelProperties.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Editor/ZarvoPanelViewport.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"
#include "Support/CanvasTestEditor.h"
#include "Support/ComponentTestPanel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZarvoTest;

namespace
{
/** A panel with two sliders and OSC settings. */
PanelTreeBuilder twoSliders()
{
    return PanelTreeBuilder().ccModulator ("Cutoff", 74, 10).ccModulator ("Resonance", 71, 20)
        .property (Ids::panelAuthorName, "Ann").property (Ids::panelOSCEnabled, false).property (Ids::panelOSCPort, 9000);
}

/** A panel (two sliders by default) shown in its editor on the screen. */
struct EditorWindow
{
    explicit EditorWindow (PanelTreeBuilder builder = twoSliders())
        : test (std::move (builder))
    {
        editor = std::make_unique<ZarvoPanelEditor> (*test.panel, *test.manager);
        editor->setSize (900, 700);
        window = std::make_unique<DesktopWindow> (*editor);
        runMessageLoopFor (50);
    }

    ~EditorWindow()
    {
        window.reset();
        editor.reset();
    }

    ZarvoPanelProperties& pane() const  { return editor->getPropertiesPanel(); }

    /** The rows the "General" page shows. */
    std::vector<ZarvoPropertyComponent*> rows() const
    {
        std::vector<ZarvoPropertyComponent*> found;
        collect (pane().getComponentProperties(), found);
        return found;
    }

    ZarvoPropertyComponent* row (const juce::String& propertyName) const
    {
        for (auto* r : rows())
            if (r->getPropertyName() == propertyName)
                return r;

        return nullptr;
    }

    juce::TextEditor& filterBox() const
    {
        return *dynamic_cast<juce::TextEditor*> (findByName (pane(), "Filter Input"));
    }

    juce::PropertyPanel& propertyPanel() const
    {
        return *dynamic_cast<juce::PropertyPanel*> (pane().getComponentProperties().getChildComponent (0));
    }

    /** Clicks into the filter box, empties it with Escape, types the text and presses the key. */
    void filter (const juce::String& text, const juce::KeyPress& key = juce::KeyPress (juce::KeyPress::returnKey))
    {
        auto& box = filterBox();
        // Apart from the last click in time, so that this one is no double click.
        runMessageLoopFor (600);
        PeerInput::click (box, box.getLocalBounds().getCentre());
        PeerInput::key (box, juce::KeyPress (juce::KeyPress::escapeKey));
        // The box hands Escape and Return to its listener as messages.
        runMessageLoopFor (50);

        for (auto character : text)
            PeerInput::key (box, juce::KeyPress ((int) character, {}, character));

        if (key.isValid())
            PeerInput::key (box, key);

        runMessageLoopFor (50);
    }

    static void collect (juce::Component& parent, std::vector<ZarvoPropertyComponent*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* r = dynamic_cast<ZarvoPropertyComponent*> (child))
                found.push_back (r);
            else
                collect (*child, found);
        }
    }

    static juce::Component* findByName (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* found = findByName (*child, name))
                return found;
        }

        return nullptr;
    }

    /** Clicks the middle of the modulator's component on the canvas, with the buttons and keys given. */
    void clickComponent (const juce::String& name, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& canvas = editor->getCanvas();
        auto* component = dynamic_cast<juce::Component*> (test.modulator (name).getComponent());
        // Apart from the last click in time, so that this one is no double click.
        runMessageLoopFor (600);
        PeerInput::click (canvas, canvas.getLocalArea (component->getParentComponent(), component->getBounds()).getCentre(), mods);
        runMessageLoopFor (100);
    }

    /** The text a text row shows. */
    juce::String rowText (const juce::String& propertyName) const
    {
        auto* r = row (propertyName);
        auto* label = r != nullptr ? dynamic_cast<juce::Label*> (r->getChildComponent (0)->getChildComponent (0)) : nullptr;
        return label != nullptr ? label->getText() : "(no row)";
    }

    /** Clicks a text row, types the text and Return. */
    void typeIntoRow (const juce::String& propertyName, const juce::String& text)
    {
        auto* label = dynamic_cast<juce::Label*> (row (propertyName)->getChildComponent (0)->getChildComponent (0));
        PeerInput::click (*label, { 10, 10 });
        runMessageLoopFor (50);
        auto* textEditor = label->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        textEditor->selectAll();

        for (auto character : text)
            PeerInput::key (*textEditor, juce::KeyPress ((int) character, {}, character));

        PeerInput::key (*textEditor, juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (50);
    }

    /** The choices of a choice row. */
    juce::StringArray choicesOf (const juce::String& propertyName) const
    {
        juce::StringArray texts;

        if (auto* r = row (propertyName))
            if (auto* combo = dynamic_cast<juce::ComboBox*> (r->getChildComponent (0)->getChildComponent (0)))
                for (int i = 0; i < combo->getNumItems(); ++i)
                    texts.add (combo->getItemText (i));

        return texts;
    }

    ComponentTestPanel test;
    std::unique_ptr<ZarvoPanelEditor> editor;
    std::unique_ptr<DesktopWindow> window;
};

juce::TabbedComponent& tabsOf (ZarvoPanelProperties& pane)
{
    for (auto* child : pane.getChildren())
        if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (child))
            return *tabs;

    throw std::runtime_error ("no tabs");
}
} // namespace

TEST (ZarvoPanelProperties, ThePaneShowsThePanelsRowsInSectionsBesideTheCanvas)
{
    EditorWindow w;
    auto& pane = w.pane();
    ASSERT_TRUE (pane.isShowing());
    EXPECT_EQ (pane.getName(), "Properties");
    EXPECT_GT (pane.getX(), w.editor->getViewport().getRight());
    EXPECT_EQ (pane.getRight(), 900);

    auto& tabs = tabsOf (pane);
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "General", "Resources", "Utility" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getOrientation(), juce::TabbedButtonBar::TabsAtRight);
    EXPECT_EQ (tabs.getTabBarDepth(), 24);

    // The filter box sits above the pages, leaving the tab bar's width free at its right.
    auto& box = *w.filterBox().getParentComponent();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, pane.getWidth() - 24, 32));
    EXPECT_EQ (tabs.getY(), 32);

    EXPECT_EQ (w.propertyPanel().getSectionNames(), juce::StringArray ({ "Panel", "MIDI", "OSC", "Editor" }));
    ASSERT_NE (w.row ("panelAuthorName"), nullptr);
    ASSERT_NE (w.row ("panelOSCPort"), nullptr);
    ASSERT_NE (w.row ("uiPanelZoom"), nullptr);
    EXPECT_EQ (w.rows().size(), (size_t) (w.test.panel->getObjectTree().getNumProperties()
                                          + w.test.panel->getEditorTree (false).getNumProperties()));

    // Clicking a component on the canvas shows its modulator's rows; a click on the empty canvas
    // the panel's again.
    auto& canvas = w.editor->getCanvas();
    auto* cutoff = dynamic_cast<juce::Component*> (w.test.modulator ("Cutoff").getComponent());
    ASSERT_NE (cutoff, nullptr);
    PeerInput::click (canvas, canvas.getLocalArea (cutoff->getParentComponent(), cutoff->getBounds()).getCentre());
    runMessageLoopFor (100);
    EXPECT_EQ (w.propertyPanel().getSectionNames(), juce::StringArray ({ "Modulator", "MIDI", "Component generic", "Component" }));
    ASSERT_NE (w.row ("modulatorValue"), nullptr);
    ASSERT_NE (w.row ("midiMessageZarvoNumber"), nullptr);
    ASSERT_NE (w.row ("uiType"), nullptr);
    runMessageLoopFor (600);
    PeerInput::click (canvas, { canvas.getWidth() - 20, canvas.getHeight() - 20 });
    runMessageLoopFor (100);
    EXPECT_NE (w.row ("panelAuthorName"), nullptr);
    EXPECT_EQ (w.row ("modulatorValue"), nullptr);

    // The "Utility" page previews the panel's tree.
    auto& bar = tabs.getTabbedButtonBar();
    PeerInput::click (*bar.getTabButton (2), bar.getTabButton (2)->getLocalBounds().getCentre());
    runMessageLoopFor (50);
    ASSERT_EQ (tabs.getCurrentTabIndex(), 2);
    auto* preview = dynamic_cast<juce::CodeEditorComponent*> (EditorWindow::findByName (pane, "xmlPreview"));
    ASSERT_NE (preview, nullptr);
    EXPECT_TRUE (preview->getDocument().getAllContent().contains ("panelAuthorName=\"Ann\""));
}

TEST (ZarvoPanelProperties, TheFilterBoxKeepsTheRowsMatchingItsTextIgnoringCase)
{
    EditorWindow w;
    std::vector<std::pair<juce::String, juce::String>> all;

    for (auto* r : w.rows())
        all.emplace_back (r->getPropertyName(), r->getVisibleText());

    // Typing alone filters nothing; Return does.
    w.filter ("author", {});
    EXPECT_EQ (w.rows().size(), all.size());
    PeerInput::key (w.filterBox(), juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (50);
    EXPECT_EQ (w.filterBox().getText(), "*author*");
    EXPECT_EQ (w.rows().size(), 5u);
    EXPECT_EQ (w.propertyPanel().getSectionNames(), juce::StringArray ({ "Panel" }));

    struct Case
    {
        const char* typed;
        const char* shown;
        const char* contained;   // what a kept row's identifier or label holds, ignoring case; null: every row
    };

    const Case cases[] = {
        { "OSC", "*OSC*", "osc" },
        { "osc", "*osc*", "osc" },
        { "*zoom*", "*zoom*", "zoom" },
        { "*", "*", nullptr },
        { "nothing matches this", "*nothing matches this*", "nothing matches this" },
        { "Author name", "*Author name*", "author name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto kept = [&c] (const juce::String& name, const juce::String& label)
        {
            return c.contained == nullptr || name.containsIgnoreCase (c.contained) || label.containsIgnoreCase (c.contained);
        };

        w.filter (c.typed);
        EXPECT_EQ (w.filterBox().getText(), c.shown);

        for (auto* r : w.rows())
            EXPECT_TRUE (kept (r->getPropertyName(), r->getVisibleText())) << r->getPropertyName();

        const auto expected = std::count_if (all.begin(), all.end(), [&kept] (const auto& row) { return kept (row.first, row.second); });
        EXPECT_EQ ((long) w.rows().size(), (long) expected);
    }

    // Text that only the OSC rows' labels hold hides every other section ("osc" alone also keeps
    // luaPanelOSCReceived in "Panel").
    w.filter ("OSC p");
    EXPECT_EQ (w.propertyPanel().getSectionNames(), juce::StringArray ({ "OSC" }));
    EXPECT_EQ (w.rows().size(), 2u);

    // Escape empties the box and brings every row back.
    PeerInput::key (w.filterBox(), juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoopFor (50);
    EXPECT_EQ (w.filterBox().getText(), "");
    EXPECT_EQ (w.rows().size(), all.size());
}

TEST (ZarvoPanelProperties, RowsOfThePaneMoveItAndHideIt)
{
    EditorWindow w;
    auto& pane = w.pane();

    // The toggle of uiPanelPropertiesOnRight, found through the filter box, puts the pane on the
    // left, its tabs at its left edge.
    w.filter ("uiPanelPropertiesOnRight");
    const auto paneWidth = pane.getWidth();
    auto* onRight = w.row ("uiPanelPropertiesOnRight");
    ASSERT_NE (onRight, nullptr);
    PeerInput::click (*onRight, onRight->getChildComponent (0)->getBounds().getCentre());
    runMessageLoopFor (50);
    EXPECT_TRUE ((bool) w.editor->getProperty (Ids::uiPanelPropertiesOnRight));
    EXPECT_EQ (pane.getX(), 0);
    EXPECT_GT (w.editor->getViewport().getX(), pane.getRight());
    EXPECT_EQ (tabsOf (pane).getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
    // Each keeps its width on the other side, and the widths are kept under their own names.
    EXPECT_EQ (pane.getWidth(), paneWidth);
    EXPECT_EQ ((int) w.editor->getProperty (Ids::uiPanelPropertiesSize), pane.getWidth());
    EXPECT_EQ ((int) w.editor->getProperty (Ids::uiPanelViewPortSize), w.editor->getViewport().getWidth());

    // Undo puts it back.
    ASSERT_TRUE (w.test.panel->getUndoManager()->undo());
    runMessageLoopFor (50);
    EXPECT_EQ (pane.getRight(), 900);
    EXPECT_EQ (tabsOf (pane).getOrientation(), juce::TabbedButtonBar::TabsAtRight);

    // Leaving edit mode hides the pane and gives the viewport the whole editor.
    w.filter ("uiPanelEditMode");
    auto* editMode = w.row ("uiPanelEditMode");
    ASSERT_NE (editMode, nullptr);
    PeerInput::click (*editMode, editMode->getChildComponent (0)->getBounds().getCentre());
    runMessageLoopFor (50);
    EXPECT_FALSE (pane.isVisible());
    EXPECT_EQ (w.editor->getViewport().getBounds(), w.editor->getLocalBounds());
    EXPECT_FALSE (w.test.panel->getEditMode());
}

TEST (ZarvoPanelProperties, SeveralSelectedComponentsShareRowsMadeForThemWhoseEditsReachEachOfThem)
{
    PanelTreeBuilder builder;
    int x = 0;

    for (const auto* name : { "A", "B", "C", "D" })
        addCCSlider (builder, name, 70 + x / 80, { x += 80, 20, 60, 40 });

    EditorWindow w (std::move (builder));

    w.clickComponent ("A");
    w.clickComponent ("B", ctrlClick);
    ASSERT_EQ (w.editor->getSelection()->getNumSelected(), 2);
    EXPECT_EQ (w.rowText ("name"), juce::String ("A")) << "values come from the first selected";
    EXPECT_EQ (w.rowText ("uiType"), juce::String ("uiMultipleSelection"));

    // Another pair of as many components gets its own rows, and edits reach that pair only.
    w.clickComponent ("C");
    w.clickComponent ("D", ctrlClick);
    ASSERT_EQ (w.editor->getSelection()->getNumSelected(), 2);
    EXPECT_EQ (w.rowText ("name"), juce::String ("C"));

    w.typeIntoRow ("modulatorCustomName", "Shared");
    w.filter ("componentGroupName");
    w.typeIntoRow ("componentGroupName", "Filter");
    w.filter ("");

    for (const auto* name : { "A", "B", "C", "D" })
    {
        SCOPED_TRACE (name);
        const auto edited = juce::String (name) == "C" || juce::String (name) == "D";
        auto& tree = w.test.modulator (name).getObjectTree();
        EXPECT_EQ (tree.getChildWithName (Ids::component)[Ids::componentGroupName].toString() == "Filter", edited);
        EXPECT_EQ (tree[Ids::modulatorCustomName].toString() == "Shared", edited);
        EXPECT_EQ (tree.getChildWithName (Ids::component)[Ids::uiType].toString(), juce::String ("uiSlider"));
    }

    // One component alone shows its own rows again.
    w.clickComponent ("B");
    EXPECT_EQ (w.rowText ("name"), juce::String ("B"));
    EXPECT_EQ (w.rowText ("uiType"), juce::String ("uiSlider"));
}

TEST (ZarvoPanelProperties, LinkedPropertyChoicesAndThePreviewBelongToTheSelectedModulator)
{
    PanelTreeBuilder builder;
    addCCSlider (builder, "Cutoff", 74, { 20, 20, 60, 40 });
    addCCSlider (builder, "Follower", 75, { 100, 20, 60, 40 }).setProperty (Ids::modulatorLinkedToModulator, "Cutoff", nullptr);
    addCCSlider (builder, "Orphan", 76, { 180, 20, 60, 40 }).setProperty (Ids::modulatorLinkedToModulator, "Nobody", nullptr);
    auto big = addLabel (builder, "Big", { 260, 20, 60, 40 });
    big.getChildWithName (Ids::component).setProperty (Ids::uiLabelText, juce::String::repeatedString ("x", 9000), nullptr);
    EditorWindow w (std::move (builder));

    w.clickComponent ("Follower");
    EXPECT_TRUE (w.choicesOf ("modulatorLinkedToModulatorProperty").contains ("modulatorValue"));

    // A link to a name no modulator has offers nothing of the previous modulator's.
    w.clickComponent ("Orphan");
    EXPECT_EQ (w.choicesOf ("modulatorLinkedToModulatorProperty"), juce::StringArray ({ "-- None" }));

    // The preview shows the selected modulator, a long one cut short with a note of its length.
    auto& tabs = tabsOf (w.pane());
    auto& bar = tabs.getTabbedButtonBar();
    PeerInput::click (*bar.getTabButton (2), bar.getTabButton (2)->getLocalBounds().getCentre());
    runMessageLoopFor (50);
    auto& preview = dynamic_cast<juce::CodeEditorComponent&> (*EditorWindow::findByName (w.pane(), "xmlPreview"));
    w.clickComponent ("Cutoff");
    EXPECT_TRUE (preview.getDocument().getAllContent().contains ("name=\"Cutoff\""));
    w.clickComponent ("Big");
    const auto text = preview.getDocument().getAllContent();
    EXPECT_TRUE (text.contains ("name=\"Big\"")) << text.substring (0, 300);
    EXPECT_FALSE (text.contains ("name=\"Cutoff\""));
    EXPECT_TRUE (text.endsWith ("characters. -->"));
    EXPECT_LT (text.length(), 8300);
}
