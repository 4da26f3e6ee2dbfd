/*
 * Exercises the rows of a property pane as a user would, by mouse, keys, menus and dialogs, and
 * checks three things against each other: the value in the tree, the text the row shows and the
 * panel's undo history. RowWindow holds a panel and a property panel; tests fill in starting
 * values without undo, add rows, call show() and then send input. Dialogs are replaced by
 * callbacks that record what was asked and return prepared answers, so those must be queued before
 * the click that opens the dialog. Later sections add helpers for font rows and for the SysEx byte
 * editor, whose test code runs inside the dialog callback. Because rows may react through the
 * message loop, helpers run it after input, and slower changes are waited for with
 * runMessageLoopUntil.
 */
#include "Editor/Properties/ZarvoExpressionProperty.h"
#include "Editor/Properties/ZarvoFontPropertyComponent.h"
#include "Editor/Properties/ZarvoIDManager.h"
#include "Editor/Properties/ZarvoMultiMidiAlert.h"
#include "Editor/Properties/ZarvoSysExEditor.h"
#include "Editor/Properties/ZarvoPropertyComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanelWindows.h"
#include "Model/ZarvoPanel.h"
#include "Support/ColourSelectorInput.h"
#include "Support/ComponentTestPanel.h"
#include "Support/PopupMenuInput.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

using namespace ZarvoTest;

namespace
{
/** A started panel with the CC 74 slider "Cutoff" and rows of its trees in a property panel on
    the screen, as a property pane holds them. */
struct RowWindow
{
    RowWindow()
        : test (PanelTreeBuilder().ccModulator ("Cutoff", 74, 10))
    {
        // The rows get the top 660 pixels and the text box a strip from 670 to 700, so a click on
        // the box never lands on a row. Nothing is on the screen until show() puts the holder in a
        // window.
        holder.setSize (420, 700);
        holder.addAndMakeVisible (properties);
        holder.addAndMakeVisible (elsewhere);
        properties.setBounds (0, 0, 420, 660);
        elsewhere.setBounds (0, 670, 420, 30);
    }

    /** Clicks a text box outside the rows, which takes the keyboard focus. */
    void clickElsewhere()
    {
        PeerInput::click (elsewhere, elsewhere.getLocalBounds().getCentre());
        runMessageLoopFor (30);
    }

    // A ValueTree is a handle to shared data, so setting a property on the returned copy changes
    // the panel itself.
    juce::ValueTree panelTree() const         { return test.panel->getObjectTree(); }
    juce::ValueTree editorTree() const        { return test.panel->getEditorTree (true); }
    juce::ValueTree modulatorTree() const     { return test.modulator ("Cutoff").getObjectTree(); }
    juce::ValueTree componentTree() const     { return modulatorTree().getChildWithName (Ids::component); }

    /** Adds a row of the property of the tree, shows the panel and returns the row. */
    ZarvoPropertyComponent& add (const juce::Identifier& property, const juce::ValueTree& tree,
                                 const juce::StringArray* choices = nullptr)
    {
        auto row = ids->createComponentForProperty (property, tree, test.panel, choices);
        // The reference is taken before release() because the property panel owns the row from
        // then on. It stays valid until the panel is cleared or destroyed.
        auto& added = *row;
        properties.addProperties ({ row.release() }, 0);
        return added;
    }

    void show()
    {
        // Called after the rows are added. The loop then runs so that the window is up before
        // input is sent to it.
        window = std::make_unique<DesktopWindow> (holder);
        runMessageLoopFor (50);
    }

    bool undo()
    {
        // Gives false when there is nothing left to undo. The loop runs afterwards so that the
        // rows can catch up with the restored value before a test reads them.
        const auto undone = test.panel->getUndoManager()->undo();
        runMessageLoopFor (50);
        return undone;
    }

    // Declared first so that it is destroyed last: the rows, which refer to the panel's trees, are
    // deleted with the property panel while the panel still exists.
    ComponentTestPanel test;
    /** Answers the message boxes of the manager, noting each box's title and message. */
    void recordMessages()
    {
        ZarvoUserInterface::Dialogs dialogs;
        // The callback writes to this object's list, so the RowWindow must exist for as long as
        // these dialogs can be called.
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        {
            messages.add (title + ": " + message);
        };
        test.panel->getOwner().getUserInterface().setDialogs (dialogs);
    }

    // The ID manager is shared by its holders and lives as long as one of them does.
    juce::SharedResourcePointer<ZarvoIDManager> ids;
    juce::StringArray messages;
    juce::Component holder;
    juce::PropertyPanel properties;
    juce::TextEditor elsewhere;
    // Last in the struct, so the window closes before the holder and the rows it shows are
    // destroyed.
    std::unique_ptr<DesktopWindow> window;
};

// Searches depth first: a child is tested before its own descendants, and those before its next
// sibling. The parent itself is not tested, and null means that nothing of the type lies below it.
template <typename Type>
Type* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;

        if (auto* found = findChild<Type> (*child))
            return found;
    }

    return nullptr;
}

/** What the row's editor shows: the text of its toggle, button, drop-down or label. */
juce::String shownText (ZarvoPropertyComponent& row)
{
    // The order of the tests matters. A combo box has a label inside it, so searching for labels
    // first would find that inner part. Sliders are read through the label of their text box. A
    // row that has both a button and a label yields the button's text, so the file row test reads
    // its label directly.
    if (auto* combo = findChild<juce::ComboBox> (row))
        return combo->getText();

    if (auto* button = findChild<juce::Button> (row))
        return button->getButtonText();

    if (auto* label = findChild<juce::Label> (row))
        return label->getText();

    return {};
}

// The editor is the row's first child. Its bounds are relative to the row, so the point is meant
// for input sent to the row.
juce::Point<int> editorCentre (ZarvoPropertyComponent& row)
{
    return row.getChildComponent (0)->getBounds().getCentre();
}

void typeText (juce::Component& target, const juce::String& text)
{
    // A line break is sent as the Return key, which ends the edit in a one-line editor and starts
    // a new line in a multi-line one. Other characters serve as their own key codes.
    for (auto character : text)
        PeerInput::key (target, juce::KeyPress (character == '\n' ? juce::KeyPress::returnKey : (int) character, {}, character));
}

/** Clicks the row's editor to edit its text, types the text and ends with Return. The typing
    waits until the text box has the keyboard focus, which a window that just closed (a menu)
    may still be handing back. */
void typeIntoRow (ZarvoPropertyComponent& row, const juce::String& text)
{
    PeerInput::click (row, editorCentre (row));
    // Read-only rows never get a text box; for them the wait simply runs out and the keys go to
    // the row, where they must have no effect.
    runMessageLoopUntil ([&row]
    {
        auto* editor = findChild<juce::TextEditor> (row);
        return editor != nullptr && editor->hasKeyboardFocus (false);
    }, 1000);
    typeText (row, text);
    PeerInput::key (row, juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (30);
}

// The index counts the popup's rows from 0 and is not an item id. A failed ASSERT leaves only this
// helper, so the calling test goes on and reports its own checks too.
void chooseFromPopup (ZarvoPropertyComponent& row, int index)
{
    auto* combo = findChild<juce::ComboBox> (row);
    ASSERT_NE (combo, nullptr);
    auto* popup = clickToOpenPopup (*combo);
    ASSERT_NE (popup, nullptr);
    clickPopupRow (*popup, index);
    runMessageLoopFor (50);
}

/** One edit of a row: the property in its tree, what it holds before, the user's input, what it
    holds after, and what the row shows before and after. */
struct EditCase
{
    const char* name;
    juce::Identifier property;
    // A function instead of a tree, because the window that owns the tree is made afresh for the
    // case.
    std::function<juce::ValueTree (RowWindow&)> tree;
    // Compared together with its type after the undo, so an int 10 must come back as an int and
    // not as 10.0.
    juce::var before;
    std::function<void (RowWindow&, ZarvoPropertyComponent&)> input;
    // The type counts here as well: a numeric bar stores a double such as 64.0, while a numeric
    // choice stores text such as "2".
    juce::var after;
    juce::String shownBefore, shownAfter;
};

// Plain functions that the case tables can name as the tree of a case.
juce::ValueTree modulatorOf (RowWindow& w)  { return w.modulatorTree(); }
juce::ValueTree panelOf (RowWindow& w)      { return w.panelTree(); }
juce::ValueTree editorOf (RowWindow& w)     { return w.editorTree(); }
juce::ValueTree componentOf (RowWindow& w)  { return w.componentTree(); }

/** Each case in a fresh window: the input stores the value and marks the panel changed; one undo
    restores the value, the row's text and the panel's unchanged state. */
void checkEdits (const std::vector<EditCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RowWindow w;
        auto tree = c.tree (w);
        // Stored with no undo manager, before the row exists. The single undo below can therefore
        // only take back the user's input, and the panel counts as unchanged once that is undone.
        tree.setProperty (c.property, c.before, nullptr);
        auto& row = w.add (c.property, tree);
        w.show();
        // Declared after the window, so it runs before the window is destroyed and closes a menu
        // that a failed choice left open.
        const juce::ScopeGuard closeMenus { [] { juce::PopupMenu::dismissAllActiveMenus(); runMessageLoopFor (50); } };
        EXPECT_EQ (shownText (row), c.shownBefore);

        c.input (w, row);
        runMessageLoopFor (50);
        EXPECT_TRUE (tree[c.property].equalsWithSameType (c.after)) << tree[c.property].toString();
        EXPECT_EQ (shownText (row), c.shownAfter);
        EXPECT_TRUE (w.test.panel->getFileOperations().hasChangedSinceSavePoint());

        // One call must be enough, even for the drag, which passes through many values on its way.
        EXPECT_TRUE (w.undo());
        EXPECT_TRUE (tree[c.property].equalsWithSameType (c.before)) << tree[c.property].toString();
        EXPECT_EQ (shownText (row), c.shownBefore);
        EXPECT_FALSE (w.test.panel->getFileOperations().hasChangedSinceSavePoint());
    }
}
} // namespace

TEST (ZarvoPropertyComponent, EachEditorTypeChangesItsTreeUndoablyByMouseAndKeys)
{
    // For rows where a single click is the whole edit: toggles and the action button.
    const auto click = [] (RowWindow&, ZarvoPropertyComponent& row) { PeerInput::click (row, editorCentre (row)); };

    // The toggle's text follows its value, "UnMute" for false and "Mute" for true. The action
    // button stores true but keeps its text, so its two shown texts are equal.
    checkEdits ({
        { "toggle", Ids::modulatorMute, modulatorOf, false, click, true, "UnMute", "Mute" },
        { "toggle without texts", Ids::panelMidiPauseOut, panelOf, true, click, false, "", "" },
        { "action button", Ids::uiTabsAddTab, componentOf, false, click, true, "Add tab", "Add tab" },
        { "numeric bar follows a drag past its end, undone in one step", Ids::modulatorGlobalVariable, modulatorOf, 10,
          [] (RowWindow&, ZarvoPropertyComponent& row)
          {
              const auto start = editorCentre (row);
              // The drag ends 40 pixels beyond the row's right edge, so the value stops at the
              // range's end of 64 instead of running past it.
              PeerInput::drag (row, start, { row.getWidth() + 40, start.y });
          }, 64.0, "10", "64" },
        { "numeric bar takes a typed number", Ids::modulatorGlobalVariable, modulatorOf, 10,
          [] (RowWindow&, ZarvoPropertyComponent& row) { typeIntoRow (row, "30"); }, 30.0, "10", "30" },
        { "one-line text", Ids::panelAuthorName, panelOf, "Ann",
          [] (RowWindow&, ZarvoPropertyComponent& row) { typeIntoRow (row, "Bob"); }, "Bob", "Ann", "Bob" },
        { "multi-line text takes line breaks", Ids::panelAuthorDesc, panelOf, "old",
          [] (RowWindow& w, ZarvoPropertyComponent& row)
          {
              // typeIntoRow does not fit here, since its closing Return would add another line to
              // the text. The edit ends by moving the focus away instead.
              PeerInput::click (row, editorCentre (row));
              runMessageLoopFor (30);
              typeText (row, "a\nb");
              // Leaving the editor keeps the edit.
              w.clickElsewhere();
          }, "a\nb", "old", "a\nb" },
    });
}

TEST (ZarvoPropertyComponent, ChoiceRowsStoreTheChosenEntryUndoably)
{
    // Popup rows count from 0. In the first case the int 4 shows as "Left"; row 1 is "Below" and
    // stores the text "2", and undo must bring the int 4 back. In the second, row 0 stores its own
    // text "V4".
    checkEdits ({
        { "numeric choice stores the entry's value", Ids::uiPanelTooltipPlacement, editorOf, 4,
          [] (RowWindow&, ZarvoPropertyComponent& row) { chooseFromPopup (row, 1); }, "2", "Left", "Below" },
        { "text choice stores the entry's text", Ids::uiPanelLookAndFeel, editorOf, "V3",
          [] (RowWindow&, ZarvoPropertyComponent& row) { chooseFromPopup (row, 0); }, "V4", "V3", "V4" },
    });
}

TEST (ZarvoPropertyComponent, ReadOnlyTimeAndUnlistedPropertiesAreShownAndNeverWritten)
{
    RowWindow w;
    auto panelTree = w.panelTree();
    panelTree.setProperty (Ids::panelUID, "abc123", nullptr);
    // A 64-bit integer like the times JUCE uses; the check at the end makes sure that this type is
    // kept too.
    panelTree.setProperty (Ids::time, (juce::int64) 0, nullptr);
    panelTree.setProperty (Ids::panelCaps, "caps", nullptr);
    auto& readOnly = w.add (Ids::panelUID, panelTree);
    auto& time = w.add (Ids::time, panelTree);
    auto& unlisted = w.add (Ids::panelCaps, panelTree);
    w.show();

    EXPECT_EQ (shownText (readOnly), "abc123");
    // The expected text is formatted here as well, because juce::Time prints local time and the
    // result depends on the machine's time zone.
    EXPECT_EQ (shownText (time), juce::Time (0).formatted ("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ (shownText (unlisted), "caps");
    // A property without a definition has no description, so its label falls back to the
    // identifier, and its value is shown in a colour of its own.
    EXPECT_EQ (unlisted.getVisibleText(), "panelCaps");
    EXPECT_EQ (findChild<juce::Label> (unlisted)->findColour (juce::Label::textColourId), juce::Colour (0xffff4848));

    for (auto* row : { &readOnly, &time, &unlisted })
    {
        typeIntoRow (*row, "x");
        // Clicking and typing must not even open a text box, so the rows refuse the edit from the
        // start and do not merely discard it at the end.
        EXPECT_EQ (findChild<juce::TextEditor> (*row), nullptr);
    }

    EXPECT_EQ (panelTree[Ids::panelUID].toString(), "abc123");
    EXPECT_TRUE (panelTree[Ids::time].equalsWithSameType ((juce::int64) 0));
    EXPECT_EQ (panelTree[Ids::panelCaps].toString(), "caps");
    // The starting values were set without undo, so an undo step found here could only have come
    // from a row.
    EXPECT_FALSE (w.test.panel->getUndoManager()->canUndo());
}

TEST (ZarvoPropertyComponent, NumericRowsShowTheirValueFittedWithoutRewritingIt)
{
    struct Case
    {
        juce::Identifier property;
        juce::var stored;
        juce::String shown;
    };

    // The shown text is the stored value brought into the row's range and step. For example, 100
    // is cut to the upper end 64, 2.5 rounds to 3 at a step of 1, 256 is cut to 128, text that is
    // no number shows 0, and 1.5 gets two decimals from its step of 0.01.
    const Case cases[] = {
        { Ids::modulatorGlobalVariable, 100, "64" },      // -1 to 64
        { Ids::panelMidiGlobalDelay, 2.5, "3" },          // 0 to 5000 in steps of 1
        { Ids::panelMidiNumPrograms, 256, "128" },        // 1 to 128
        { Ids::panelMidiSnapshotDelay, "abc", "0" },      // not a number
        { Ids::uiPanelZoom, 1.5, "1.50" },                // 0.01 to 10 in steps of 0.01
    };

    RowWindow w;
    std::vector<ZarvoPropertyComponent*> rows;

    for (const auto& c : cases)
    {
        // The zoom lives in the editor tree, the global variable in the modulator's tree and the
        // others in the panel's tree. The checking loop below has to choose in the same way.
        auto tree = c.property == Ids::uiPanelZoom ? w.editorTree() : c.property == Ids::modulatorGlobalVariable ? w.modulatorTree() : w.panelTree();
        tree.setProperty (c.property, c.stored, nullptr);
        rows.push_back (&w.add (c.property, tree));
    }

    // The history is emptied before the rows are shown, so that canUndo() at the end speaks only
    // of what showing and refreshing did.
    w.test.panel->getUndoManager()->clearUndoHistory();
    w.show();
    // A refresh puts the value into the editor again, which is a moment when a row could write its
    // fitted value back, such as 64 over the stored 100.
    w.properties.refreshAll();
    runMessageLoopFor (100);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.property.toString());
        auto tree = c.property == Ids::uiPanelZoom ? w.editorTree() : c.property == Ids::modulatorGlobalVariable ? w.modulatorTree() : w.panelTree();
        EXPECT_EQ (shownText (*rows[i]), c.shown);
        // The stored value must be unchanged in type as well: the int 100 must not have become a
        // double, nor "abc" a number.
        EXPECT_TRUE (tree[c.property].equalsWithSameType (c.stored)) << tree[c.property].toString();
    }

    EXPECT_FALSE (w.test.panel->getUndoManager()->canUndo());
    EXPECT_FALSE (w.test.panel->getFileOperations().hasChangedSinceSavePoint());
}

TEST (ZarvoPropertyComponent, BadInputKeepsTheTreeValidAndShowsWhatWasKept)
{
    RowWindow w;
    auto modulatorTree = w.modulatorTree();
    auto panelTree = w.panelTree();
    // The range of this row is -1 to 64, so 10 lies inside it, while the 200 and -7 typed later
    // lie beyond its two ends.
    modulatorTree.setProperty (Ids::modulatorGlobalVariable, 10, nullptr);
    panelTree.setProperty (Ids::panelMidiProgramChangeMethod, 1, nullptr);
    panelTree.setProperty (Ids::panelAuthorName, "", nullptr);
    auto& numeric = w.add (Ids::modulatorGlobalVariable, modulatorTree);
    auto& noChoices = w.add (Ids::panelMidiProgramChangeMethod, panelTree);
    auto& text = w.add (Ids::panelAuthorName, panelTree);
    w.show();
    const juce::ScopeGuard closeMenus { [] { juce::PopupMenu::dismissAllActiveMenus(); runMessageLoopFor (50); } };

    // Text in a numeric row changes nothing; a number beyond the range stores the range's end.
    typeIntoRow (numeric, "abc");
    // Still an int: a typed number would have been stored as a double, so the refused text caused
    // no write at all.
    EXPECT_TRUE (modulatorTree[Ids::modulatorGlobalVariable].equalsWithSameType (10));
    EXPECT_EQ (shownText (numeric), "10");
    typeIntoRow (numeric, "200");
    // 200 is beyond the upper end and becomes 64; -7 below becomes -1. The row then shows the
    // stored number, not the typed one.
    EXPECT_EQ ((double) modulatorTree[Ids::modulatorGlobalVariable], 64.0);
    EXPECT_EQ (shownText (numeric), "64");
    typeIntoRow (numeric, "-7");
    EXPECT_EQ ((double) modulatorTree[Ids::modulatorGlobalVariable], -1.0);
    EXPECT_EQ (shownText (numeric), "-1");

    // A list without choices offers "(no choices)", which changes nothing.
    auto* combo = findChild<juce::ComboBox> (noChoices);
    ASSERT_NE (combo, nullptr);
    // The message "(no choices)" is not an item of the box, so the item count stays 0 although the
    // popup shows one row.
    EXPECT_EQ (combo->getNumItems(), 0);
    EXPECT_EQ (combo->getTextWhenNoChoicesAvailable(), "(no choices)");
    chooseFromPopup (noChoices, 0);
    EXPECT_TRUE (panelTree[Ids::panelMidiProgramChangeMethod].equalsWithSameType (1));
    // Its one row cannot be chosen, so the menu stays until dismissed.
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (50);

    // Typing stops at 1024 characters.
    typeIntoRow (text, juce::String::repeatedString ("x", 1030));
    // Of the 1030 characters typed, the last six are dropped.
    EXPECT_EQ (panelTree[Ids::panelAuthorName].toString().length(), 1024);
}

TEST (ZarvoPropertyComponent, RowsFollowChangesMadeByLuaMidiAndOtherRows)
{
    RowWindow w;
    auto modulatorTree = w.modulatorTree();
    modulatorTree.setProperty (Ids::modulatorMute, false, nullptr);
    // The tree is the meeting point of these rows: one source changes it, and a row that was not
    // touched has to show the new value.
    auto& value = w.add (Ids::modulatorValue, modulatorTree);
    auto& first = w.add (Ids::modulatorMute, modulatorTree);
    auto& second = w.add (Ids::modulatorMute, modulatorTree);
    auto& author = w.add (Ids::panelAuthorName, w.panelTree());
    w.show();

    w.test.write (ccBytes (1, 74, 99));
    // The incoming message is handled while the loop runs, so the test waits for the text instead
    // of reading it at once.
    EXPECT_TRUE (runMessageLoopUntil ([&value] { return shownText (value) == "99"; }, 3000)) << shownText (value);

    PeerInput::click (first, editorCentre (first));
    // Both rows edit the same property of the same tree. Only the first was clicked, so the second
    // can show "Mute" only by following the tree.
    EXPECT_TRUE (runMessageLoopUntil ([&second] { return shownText (second) == "Mute"; }, 2000));

    ASSERT_TRUE (w.test.panel->getLuaManager()->runCode ("panel:setPropertyString(\"panelAuthorName\", \"From Lua\")"));
    EXPECT_TRUE (runMessageLoopUntil ([&author] { return shownText (author) == "From Lua"; }, 2000)) << shownText (author);
}

TEST (ZarvoPropertyComponent, LabelsShowDescriptionsOrIdentifiers)
{
    RowWindow w;
    auto& described = w.add (Ids::panelAuthorName, w.panelTree());
    // The expected text comes from the property's definition, so the test does not depend on its
    // wording.
    EXPECT_EQ (described.getVisibleText(), w.ids->getDefinition (Ids::panelAuthorName)[Ids::text].toString());

    w.panelTree().setProperty (Ids::panelPropertyDisplayIDs, true, nullptr);
    // A new row is made after the setting was turned on; the test does not ask whether the row
    // built earlier changes its label.
    EXPECT_EQ (w.add (Ids::panelAuthorName, w.panelTree()).getVisibleText(), "panelAuthorName");

    // Rows outside panels always show the description.
    juce::ValueTree settings (Ids::zarvo);
    // Without a panel there is no setting for showing identifiers to look up. This row is never
    // put in a window and stays owned by the test.
    const auto outside = w.ids->createComponentForProperty (Ids::zarvoLogToFile, settings, nullptr);
    EXPECT_EQ (outside->getVisibleText(), "Log everything to file (for debugging)");
}

TEST (ZarvoPropertyComponent, ExpressionRowsStoreOnlyTextsThatParse)
{
    RowWindow w;
    w.recordMessages();
    auto tree = w.modulatorTree();
    tree.setProperty (Ids::modulatorValueExpression, "modulatorValue", nullptr);
    auto& row = w.add (Ids::modulatorValueExpression, tree);
    w.show();
    // One text editor serves for the whole test: the pointer stays in use across the edits, the
    // apply button and the undo steps below.
    auto* editor = findChild<juce::TextEditor> (row);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "modulatorValue");

    const auto retype = [&] (const juce::String& text)
    {
        // Selects everything and deletes it before typing, so an empty argument really clears the
        // editor and longer texts do not mix with the old one.
        PeerInput::click (*editor, editor->getLocalBounds().getCentre());
        PeerInput::key (*editor, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        PeerInput::key (*editor, juce::KeyPress (juce::KeyPress::backspaceKey));
        typeText (*editor, text);
    };

    // Return stores a text that parses; names the parser does not know are accepted.
    retype ("unknownName * 2\n");
    runMessageLoopFor (50);
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "unknownName * 2");
    EXPECT_TRUE (w.messages.isEmpty());

    // A text ending in an operator is kept in the pink editor, not in the tree, and explained once.
    retype ("modulatorValue *");
    // Losing the focus makes the row try the text, as Return does. The tree keeps its last valid
    // text while the editor keeps the refused one, so the user can correct it.
    w.clickElsewhere();
    runMessageLoopFor (50);
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "unknownName * 2");
    EXPECT_EQ (editor->getText(), "modulatorValue *");
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (ZarvoExpressionProperty::invalidColour));
    ASSERT_EQ (w.messages.size(), 1);
    EXPECT_TRUE (w.messages[0].startsWith ("Expression validation: Validation failed: ")) << w.messages[0];
    // Something must follow the prefix, so that the user also reads a reason.
    EXPECT_GT (w.messages[0].length(), juce::String ("Expression validation: Validation failed: ").length());

    // The apply button stores a valid text, clears the pink and confirms; the empty text is valid.
    retype ("");
    auto* apply = findChild<juce::DrawableButton> (row);
    ASSERT_NE (apply, nullptr);
    PeerInput::click (*apply, apply->getLocalBounds().getCentre());
    runMessageLoopFor (50);
    // The property still exists with an empty text: clearing the expression stores "" and does not
    // remove the property.
    EXPECT_TRUE (tree.hasProperty (Ids::modulatorValueExpression));
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "");
    EXPECT_NE (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (ZarvoExpressionProperty::invalidColour));
    EXPECT_EQ (w.messages[w.messages.size() - 1], "Expression validation: Expression is valid");

    // Each stored text is one undo step; the row shows the restored text when it refreshes.
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "unknownName * 2");
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::modulatorValueExpression].toString(), "modulatorValue");
    // The row is refreshed by hand here, since the check concerns what it shows after a refresh.
    row.refresh();
    EXPECT_EQ (editor->getText(), "modulatorValue");
}

TEST (ZarvoPropertyComponent, ColourRowsTakeTypedDigitsAndTheSelectorsChoiceAsItIsMade)
{
    RowWindow w;
    auto tree = w.editorTree();
    tree.setProperty (Ids::uiPanelBackgroundColour, "0xffeeeebb", nullptr);
    auto& row = w.add (Ids::uiPanelBackgroundColour, tree);
    w.show();
    auto* label = findChild<juce::Label> (row);
    ASSERT_NE (label, nullptr);
    // Reads the property anew at each call, so the checks below see the current text and not a
    // copy taken here.
    const auto stored = [&tree] { return tree[Ids::uiPanelBackgroundColour].toString(); };

    // Any text with hexadecimal digits reads as a colour, shown alpha first in readable text.
    EXPECT_EQ (label->getText(), "FFEEEEBB");
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colour (0xffeeeebb));
    // The text colour is chosen to suit the background: on this light colour the digits are black.
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (stored(), "0xffeeeebb") << "showing the row rewrites nothing";

    struct Typed
    {
        const char* keys;
        const char* stored;
        const char* shown;
    };

    // A click edits the digits; six digits leave alpha 0; a ninth digit and other letters are refused.
    const Typed typed[] = {
        { "FF00FF00", "ff00ff00", "FF00FF00" },
        { "FF0000", "ff0000", "00FF0000" },
        { "80zq1234567", "80123456", "80123456" },
    };

    // Trace of the last entry, "80zq1234567": z and q are refused, which leaves nine digits, and
    // the ninth, 7, is refused as well, so "80123456" is stored. For "FF0000" the stored text
    // stays short, while the field shows all eight digits, "00FF0000".
    for (const auto& t : typed)
    {
        SCOPED_TRACE (t.keys);
        PeerInput::click (*label, label->getLocalBounds().getCentre());
        runMessageLoopFor (30);
        ASSERT_NE (label->getCurrentTextEditor(), nullptr);
        typeText (*label, juce::String (t.keys) + "\n");
        runMessageLoopFor (50);
        EXPECT_EQ (stored(), t.stored);
        EXPECT_EQ (label->getText(), t.shown);
    }

    // Each colour is one undo step.
    for (const auto* expected : { "ff0000", "ff00ff00", "0xffeeeebb" })
    {
        EXPECT_TRUE (w.undo());
        EXPECT_EQ (stored(), expected);
    }

    EXPECT_EQ (label->getText(), "FFEEEEBB");

    // A right click opens the selector beside the field, at the field's colour.
    EXPECT_EQ (ColourSelectorInput::findShowing(), nullptr);
    PeerInput::click (*label, label->getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    auto* pane = ColourSelectorInput::findOpen();
    ASSERT_NE (pane, nullptr);
    // The right click must open only the selector, not the field's own text editor.
    EXPECT_EQ (label->getCurrentTextEditor(), nullptr);
    auto* red = ColourSelectorInput::slider (*pane, "red");
    ASSERT_NE (red, nullptr);
    // The red part of ffeeeebb is ee, so the selector started from the field's colour.
    EXPECT_EQ (red->getValue(), 0xee);

    // Dragging a slider colours the field and the property while the button is still down.
    const auto thumb = [red] (double value) { return juce::Point<int> ((int) red->getPositionOfValue (value), red->getHeight() / 2); };
    // The press lands on the thumb at its present value, so that the following moves drag it from
    // there.
    PeerInput::press (*red, thumb (0xee));
    PeerInput::dragTo (*red, thumb (0x80));
    runMessageLoopFor (50);
    // Read while the button is still down. It must differ from the starting colour and from the
    // colour after the next move, which proves that the property is updated during the drag and
    // not only on release.
    const auto midway = stored();
    PeerInput::dragTo (*red, thumb (0x20));
    runMessageLoopFor (50);
    EXPECT_NE (midway, "0xffeeeebb");
    EXPECT_NE (stored(), midway);
    PeerInput::release (*red, thumb (0x20));
    runMessageLoopFor (50);
    // Only an upper bound is checked: a thumb position is a whole pixel, so the value reached can
    // miss 0x20 slightly. Green was not touched and must be exact.
    EXPECT_LT (juce::Colour::fromString (stored()).getRed(), 0x40);
    EXPECT_EQ (juce::Colour::fromString (stored()).getGreen(), 0xee);
    EXPECT_EQ (label->getText(), juce::Colour::fromString (stored()).toDisplayString (true));

    // Typed digits in the selector; "Reset to Default" gives opaque black in the field and the
    // selector; transparent black is stored as 0.
    ASSERT_TRUE (ColourSelectorInput::typeComponent (*pane, "green", "40"));
    EXPECT_EQ (juce::Colour::fromString (stored()).getGreen(), 0x40);
    ASSERT_TRUE (ColourSelectorInput::pressReset (*pane));
    // The reset colour is stored with full alpha, and the sliders must follow: red at 0 and alpha
    // at 255.
    EXPECT_EQ (stored(), "ff000000");
    EXPECT_EQ (label->getText(), "FF000000");
    EXPECT_EQ (ColourSelectorInput::slider (*pane, "red")->getValue(), 0.0);
    EXPECT_EQ (ColourSelectorInput::slider (*pane, "alpha")->getValue(), 255.0);
    ASSERT_TRUE (ColourSelectorInput::typeComponent (*pane, "alpha", "00"));
    // The stored hexadecimal text has no leading zeros, so a colour of all zeros becomes "0",
    // while the field still shows eight digits.
    EXPECT_EQ (stored(), "0");
    EXPECT_EQ (label->getText(), "00000000");
    ASSERT_TRUE (ColourSelectorInput::close (*pane));

    // The pane is rebuilt while the selector is open: later moves go nowhere and nothing breaks.
    PeerInput::click (*label, label->getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    pane = ColourSelectorInput::findOpen();
    ASSERT_NE (pane, nullptr);
    // Deletes the row, and the label with it, so neither may be used from here on. The selector
    // pane lives on and is closed at the end.
    w.properties.clear();
    runMessageLoopFor (30);
    ASSERT_TRUE (ColourSelectorInput::typeComponent (*pane, "red", "FF"));
    ASSERT_TRUE (ColourSelectorInput::pressReset (*pane));
    // Neither the typed red nor the reset may reach the property, which still holds the "0" stored
    // before.
    EXPECT_EQ (stored(), "0");
    EXPECT_TRUE (ColourSelectorInput::close (*pane));
}

TEST (ZarvoPropertyComponent, FileRowsStoreTheChosenPathAndKeepItWhenCancelled)
{
    RowWindow w;
    auto& manager = w.test.panel->getOwner();
    juce::Array<ZarvoUserInterface::FileChooserRequest> requests;
    // Returned for every request. While it is empty it stands for a cancelled dialog; adding a
    // file below turns the next click into a choice.
    juce::Array<juce::File> answer;
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.chooseFiles = [&] (const ZarvoUserInterface::FileChooserRequest& request)
    {
        requests.add (request);
        return answer;
    };
    manager.getUserInterface().setDialogs (dialogs);

    auto settings = manager.getManagerTree();
    // The old path is only text for the row to show and keep, so no file needs to exist there.
    settings.setProperty (Ids::zarvoVstFile, "/old/plugin.so", nullptr);
    auto row = w.ids->createComponentForSetting (Ids::zarvoVstFile, manager);
    // As in RowWindow::add, the reference is taken before the property panel becomes the owner.
    // Settings rows are made with the manager instead of a panel, so that helper does not serve
    // here.
    auto& added = *row;
    w.properties.addProperties ({ row.release() }, 0);
    w.show();
    EXPECT_EQ (findChild<juce::Label> (added)->getText(), "/old/plugin.so");
    auto* browse = findChild<juce::TextButton> (added);
    ASSERT_NE (browse, nullptr);
    EXPECT_EQ (browse->getButtonText(), "Browse");

    // Cancelling changes nothing.
    PeerInput::click (*browse, browse->getLocalBounds().getCentre());
    runMessageLoopFor (30);
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].title, "Select a file");
    EXPECT_EQ (requests[0].mode, ZarvoUserInterface::FileChooserMode::openOneFile);
    EXPECT_EQ (requests[0].filePatterns, "*.*");
    EXPECT_FALSE (requests[0].useNativeDialog);
    EXPECT_EQ (requests[0].initialFileOrDirectory, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    // An empty answer must leave the stored path alone and not clear it.
    EXPECT_EQ (settings[Ids::zarvoVstFile].toString(), "/old/plugin.so");
    EXPECT_EQ (findChild<juce::Label> (added)->getText(), "/old/plugin.so");

    // A chosen file is stored by its absolute path and shown.
    const auto chosen = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("new plugin.so");
    answer.add (chosen);
    PeerInput::click (*browse, browse->getLocalBounds().getCentre());
    runMessageLoopFor (50);
    EXPECT_EQ (settings[Ids::zarvoVstFile].toString(), chosen.getFullPathName());
    EXPECT_EQ (findChild<juce::Label> (added)->getText(), chosen.getFullPathName());

    // A change made elsewhere shows.
    settings.setProperty (Ids::zarvoVstFile, "/elsewhere.so", nullptr);
    // The settings tree is changed behind the row's back, so the test waits for the label to
    // follow.
    EXPECT_TRUE (runMessageLoopUntil ([&added] { return findChild<juce::Label> (added)->getText() == "/elsewhere.so"; }, 2000));
}

namespace
{
// A font is stored as one text with fields between semicolons. The tests here use field 1 for the
// height, 2 for bold and 3 for italic. An index beyond the last field gives an empty text.
juce::String fontField (const juce::var& text, int field)
{
    return juce::StringArray::fromTokens (text.toString(), ";", "")[field];
}

// The style buttons sit directly in the row's editor, its first child, and are told apart by their
// component names. A missing one throws and so ends the test as failed.
juce::Button& styleButton (ZarvoPropertyComponent& row, const juce::String& name)
{
    for (auto* child : row.getChildComponent (0)->getChildren())
        if (auto* button = dynamic_cast<juce::DrawableButton*> (child); button != nullptr && button->getName() == name)
            return *button;

    throw std::runtime_error ("no button " + name.toStdString());
}

// Found by its tooltip, since the row can hold more than one slider.
juce::Slider& sizeSlider (ZarvoPropertyComponent& row)
{
    for (auto* child : row.getChildComponent (0)->getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->getTooltip() == "Size")
            return *slider;

    throw std::runtime_error ("no size slider");
}
} // namespace

TEST (ZarvoPropertyComponent, FontRowsStoreTheUsersChangesAndShowTheFontWithoutRewritingIt)
{
    RowWindow w;
    auto& fonts = w.test.panel->getOwner().getFontManager();
    auto tree = w.componentTree();
    // The text comes from the font manager itself, so the later comparisons use exactly the form
    // the manager writes.
    const auto stored = fonts.getStringFromFont (juce::Font (18.0f));
    tree.setProperty (Ids::componentLabelFont, stored, nullptr);
    tree.setProperty (Ids::componentBubbleNameFont, "", nullptr);
    // A face name the test expects nobody to have, at height 20 with the bold field set. The name
    // must stay in the tree although the row cannot offer it.
    tree.setProperty (Ids::componentBubbleValueFont, "Unlisted Face;20;1", nullptr);
    auto& row = w.add (Ids::componentLabelFont, tree);
    auto& empty = w.add (Ids::componentBubbleNameFont, tree);
    auto& foreign = w.add (Ids::componentBubbleValueFont, tree);
    // Wide enough for the sliders' text boxes.
    w.holder.setSize (1100, 700);
    w.properties.setSize (1100, 660);
    w.show();
    // Refreshing is a second chance for a row to write back what it shows, for instance a full
    // font text in place of the empty one.
    w.properties.refreshAll();
    runMessageLoopFor (100);

    // Showing, even refreshed, writes nothing; an empty text is a plain font 15 pixels high.
    EXPECT_EQ (tree[Ids::componentLabelFont].toString(), stored);
    EXPECT_EQ (tree[Ids::componentBubbleNameFont].toString(), "");
    EXPECT_EQ (tree[Ids::componentBubbleValueFont].toString(), "Unlisted Face;20;1");
    EXPECT_FALSE (w.test.panel->getUndoManager()->canUndo());
    EXPECT_EQ (sizeSlider (empty).getValue(), 15.0);
    EXPECT_EQ (sizeSlider (row).getValue(), 18.0);
    // The style is read from the third field even though the face is unknown.
    EXPECT_TRUE (styleButton (foreign, "Bold").getToggleState());

    for (const auto* name : { "Bold", "Italic", "Underline" })
        EXPECT_FALSE (styleButton (empty, name).getToggleState()) << name;

    // Bold clicked changes the bold field alone; a typed size changes the height alone.
    auto& bold = styleButton (row, "Bold");
    PeerInput::click (bold, bold.getLocalBounds().getCentre());
    runMessageLoopFor (50);
    // The whole text is compared, so a change to any field other than the bold one fails the check
    // as well.
    auto expected = juce::StringArray::fromTokens (stored, ";", "");
    expected.set (2, "1");
    EXPECT_EQ (tree[Ids::componentLabelFont].toString(), expected.joinIntoString (";"));

    auto& size = sizeSlider (row);
    auto* sizeBox = findChild<juce::Label> (size);
    ASSERT_NE (sizeBox, nullptr);
    PeerInput::click (*sizeBox, sizeBox->getLocalBounds().getCentre());
    runMessageLoopFor (30);
    ASSERT_NE (sizeBox->getCurrentTextEditor(), nullptr);
    // Selects the old number so that the typed digits replace it.
    PeerInput::key (*sizeBox, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    typeText (*sizeBox, "24\n");
    runMessageLoopFor (50);
    // The expected text carries the bold field over from the step before, so this also proves that
    // changing the size keeps the style.
    expected.set (1, "24");
    EXPECT_EQ (tree[Ids::componentLabelFont].toString(), expected.joinIntoString (";"));

    // The wheel over the size's text box changes nothing.
    PeerInput::wheel (*sizeBox, sizeBox->getLocalBounds().getCentre(), 0.0f, 1.0f);
    runMessageLoopFor (50);
    // Without this rule, scrolling a long page of properties over the box would alter the font
    // unnoticed.
    EXPECT_EQ (fontField (tree[Ids::componentLabelFont], 1), "24");

    // Each change is one undo step, and the row shows the restored font.
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (fontField (tree[Ids::componentLabelFont], 1), "18");
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::componentLabelFont].toString(), stored);
    EXPECT_FALSE (bold.getToggleState());
    EXPECT_EQ (size.getValue(), 18.0);
}

TEST (ZarvoPropertyComponent, PreferencesFontRowsUseTheManagersFontManager)
{
    RowWindow w;
    auto& manager = w.test.panel->getOwner();
    auto settings = manager.getManagerTree();
    const auto stored = manager.getFontManager().getStringFromFont (juce::Font (14.0f));
    settings.setProperty (Ids::zarvoMenuBarFont, stored, nullptr);
    auto row = w.ids->createComponentForSetting (Ids::zarvoMenuBarFont, manager);
    auto& added = *row;
    w.properties.addProperties ({ row.release() }, 0);
    w.show();
    // Makes sure that a setting of this kind gets the font editor, so that the button looked up
    // below belongs to it.
    ASSERT_NE (dynamic_cast<ZarvoFontPropertyComponent*> (added.getChildComponent (0)), nullptr);
    EXPECT_EQ (settings[Ids::zarvoMenuBarFont].toString(), stored);

    auto& italic = styleButton (added, "Italic");
    PeerInput::click (italic, italic.getLocalBounds().getCentre());
    runMessageLoopFor (50);
    // Field 3 is the italic one; the height in field 1 must stay at 14.
    EXPECT_EQ (fontField (settings[Ids::zarvoMenuBarFont], 3), "1");
    EXPECT_EQ (fontField (settings[Ids::zarvoMenuBarFont], 1), "14");
    EXPECT_FALSE (w.test.panel->getUndoManager()->canUndo()) << "settings are changed without the panel's undo";
}

TEST (ZarvoPropertyComponent, ModulatorListRowsOfferThePanelsModulatorsAndFollowThem)
{
    RowWindow w;
    auto tree = w.componentTree();
    // No modulator has this name, as happens when a stored destination refers to one that was
    // removed.
    tree.setProperty (Ids::uiXYSurfaceDestinationX, "Gone", nullptr);
    auto& row = w.add (Ids::uiXYSurfaceDestinationX, tree);
    w.show();
    const juce::ScopeGuard closeMenus { [] { juce::PopupMenu::dismissAllActiveMenus(); runMessageLoopFor (50); } };
    auto* combo = findChild<juce::ComboBox> (row);
    ASSERT_NE (combo, nullptr);

    // Reads the box anew at each call, because its entries change as modulators come and go.
    const auto items = [combo]
    {
        juce::StringArray texts;
        for (int i = 0; i < combo->getNumItems(); ++i)
            texts.add (combo->getItemText (i));
        return texts;
    };

    // A name of no modulator is kept, shown in red with nothing chosen.
    EXPECT_EQ (items(), juce::StringArray ({ "-- None", "Cutoff" }));
    EXPECT_EQ (combo->getText(), "Gone");
    // An id of 0 means that no entry is chosen, although the box shows the stored name as text.
    EXPECT_EQ (combo->getSelectedId(), 0);
    EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), juce::Colours::red);
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "Gone");

    chooseFromPopup (row, 1);
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "Cutoff");
    EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), juce::Colours::black);
    chooseFromPopup (row, 0);
    // Choosing nothing stores the entry's own text "-- None", not an empty text.
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "-- None");

    // A modulator added while the row is shown is the last choice.
    const auto addModulator = [&w] (const juce::String& name) -> ZarvoModulator&
    {
        juce::ValueTree state (Ids::modulator);
        state.setProperty (Ids::name, name, nullptr);
        // The panel owns the new modulator. The returned reference is good until removeModulator()
        // is called with it, so nothing below uses it after that.
        return w.test.panel->addModulator (std::make_unique<ZarvoModulator> (*w.test.panel, state, false, -1));
    };
    auto& other = addModulator ("Resonance");
    runMessageLoopFor (50);
    EXPECT_EQ (items(), juce::StringArray ({ "-- None", "Cutoff", "Resonance" }));
    chooseFromPopup (row, 2);
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "Resonance");

    // A removed modulator leaves the list; its stored name turns red and stays.
    w.test.panel->removeModulator (&other);
    runMessageLoopFor (50);
    EXPECT_FALSE (items().contains ("Resonance"));
    EXPECT_EQ (combo->getText(), "Resonance");
    EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), juce::Colours::red);
    // Removing the modulator must not touch the property: the name stays, so the user can see
    // which one is missing.
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "Resonance");

    // Each choice is one undo step.
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "-- None");
    EXPECT_TRUE (w.undo());
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::uiXYSurfaceDestinationX].toString(), "Gone");
    EXPECT_EQ (combo->getText(), "Gone");
}

TEST (ZarvoPropertyComponent, LuaMethodRowsChooseCreateAndDeleteMethods)
{
    RowWindow w;
    auto& methods = *w.test.panel->getMethodManager();
    methods.addMethod ({}, "alpha", {}, {});
    methods.addMethod ({}, "beta", {}, {});
    const auto before = methods.getMethodNames();
    // Turns a method name into its popup row: row 0 is "-- None", so the methods start at 1. An
    // unknown name gives -1 + 1 = 0, the "-- None" row.
    const auto itemOf = [&methods] (const juce::String& name) { return 1 + methods.getMethodNames().indexOf (name); };

    // The answers are queues: a question takes the first one and removes it, so they must be added
    // in the order in which the questions will come.
    juce::Array<ZarvoUserInterface::TextInputAnswer> nameAnswers;
    juce::Array<bool> deleteAnswers;
    // Name questions, delete questions and plain messages go into the same list, so an index into
    // it counts all three kinds together.
    juce::StringArray asked;
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.askForText = [&] (const ZarvoUserInterface::TextInputRequest& request)
    {
        asked.add (request.title + "|" + request.message + "|" + request.initialText + "|" + request.button1Text + "|" + request.button2Text);
        const auto answer = nameAnswers.getFirst();
        // When the queue is empty, getFirst() gives a default answer and remove() does nothing, so
        // a surplus question does not break the test here.
        nameAnswers.remove (0);
        return answer;
    };
    dialogs.askOkCancel = [&] (const juce::String& title, const juce::String& message, const juce::String&, const juce::String&)
    {
        asked.add (title + "|" + message);
        const auto answer = deleteAnswers.getFirst();
        deleteAnswers.remove (0);
        return answer;
    };
    dialogs.showMessage = [&] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
    {
        asked.add (title + "|" + message);
    };
    w.test.panel->getOwner().getUserInterface().setDialogs (dialogs);

    auto tree = w.modulatorTree();
    tree.setProperty (Ids::luaModulatorValueChange, "-- None", nullptr);
    auto& row = w.add (Ids::luaModulatorValueChange, tree);
    w.show();
    const juce::ScopeGuard closeMenus { [] { juce::PopupMenu::dismissAllActiveMenus(); runMessageLoopFor (50); } };
    auto* combo = findChild<juce::ComboBox> (row);
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (combo->getSelectedId(), 1);
    // The list holds the methods plus the "-- None" entry, hence one more than there are names.
    EXPECT_EQ (combo->getNumItems(), before.size() + 1);

    // Clicks the matching button in the row's editor. Nothing is clicked when no name matches, so
    // it is the checks after it that notice a missing button.
    const auto press = [&row] (const juce::String& name)
    {
        for (auto* child : row.getChildComponent (0)->getChildren())
            if (auto* button = dynamic_cast<juce::DrawableButton*> (child); button != nullptr && button->getName() == name)
                PeerInput::click (*button, button->getLocalBounds().getCentre());

        runMessageLoopFor (50);
    };

    // A chosen method is stored, one undo step.
    chooseFromPopup (row, itemOf ("beta"));
    EXPECT_EQ (tree[Ids::luaModulatorValueChange].toString(), "beta");
    EXPECT_TRUE (w.undo());
    EXPECT_EQ (tree[Ids::luaModulatorValueChange].toString(), "-- None");
    EXPECT_EQ (combo->getSelectedId(), 1);

    // New: a valid name adds a method linked to the property, which keeps its value; a cancelled,
    // invalid or taken name adds nothing and the last two are explained.
    nameAnswers.add ({ "myMethod", true });
    nameAnswers.add ({ "other", false });
    nameAnswers.add ({ "1st method", true });
    nameAnswers.add ({ "alpha", true });
    // The four presses meet the answers in turn: accepted, cancelled, not a valid name, and a name
    // already taken.
    for (int i = 0; i < 4; ++i)
        press ("New Method");

    // Positions in the list: 0 is the question for myMethod, 1 the cancelled one, 2 the question
    // for "1st method" with its explanation at 3, and 4 the question for alpha with its
    // explanation at 5.
    EXPECT_EQ (asked[0], "Method name|New method name|myMethod|OK|Cancel");
    auto expected = before;
    expected.add ("myMethod");
    EXPECT_EQ (methods.getMethodNames(), expected);
    ASSERT_NE (methods.getMethodByName ("myMethod"), nullptr);
    // The new method remembers which property it was made for, while the property itself still
    // says "-- None": creating a method does not choose it.
    EXPECT_EQ (methods.getMethodByName ("myMethod")->getMethodTree()[Ids::luaMethodLinkedProperty].toString(), "luaModulatorValueChange");
    EXPECT_EQ (tree[Ids::luaModulatorValueChange].toString(), "-- None");
    EXPECT_EQ (combo->getNumItems(), before.size() + 2);
    EXPECT_TRUE (asked[3].startsWith ("Method name|\"1st method\" is not a method name")) << asked[3];
    EXPECT_TRUE (asked[5].startsWith ("Method name|The panel already has a method named \"alpha\"")) << asked[5];

    // Delete asks first; confirmed, the method goes and the property no longer names it.
    chooseFromPopup (row, itemOf ("alpha"));
    EXPECT_EQ (tree[Ids::luaModulatorValueChange].toString(), "alpha");
    // The first press is declined and the second confirmed, so the method must survive the one and
    // go with the other.
    deleteAnswers.add (false);
    deleteAnswers.add (true);
    press ("Delete Method");
    EXPECT_NE (methods.getMethodByName ("alpha"), nullptr);
    press ("Delete Method");
    EXPECT_EQ (methods.getMethodByName ("alpha"), nullptr);
    EXPECT_EQ (asked[asked.size() - 1], "Delete Method|Delete the method \"alpha\" and its code?");
    // Once the method is gone its name would point at nothing, so the property falls back to "--
    // None".
    EXPECT_EQ (tree[Ids::luaModulatorValueChange].toString(), "-- None");
    // myMethod came and alpha went, so there are as many methods as at the start, plus the "--
    // None" entry.
    EXPECT_EQ (combo->getNumItems(), before.size() + 1);

    // A name of no method is shown with nothing chosen, and deleting it does nothing.
    tree.setProperty (Ids::luaModulatorValueChange, "gone", nullptr);
    runMessageLoopFor (50);
    EXPECT_EQ (combo->getText(), "gone");
    EXPECT_EQ (combo->getSelectedId(), 0);
    press ("Delete Method");
    // Compares the number of methods: with no entry chosen, the press must not delete some other
    // method.
    EXPECT_EQ (methods.getNumMethods(), before.size());
}

TEST (ZarvoPropertyComponent, MultiMidiRowsEditTheListItemByItem)
{
    RowWindow w;
    // One result is used up for each dialog opened: 1 stands for the form's "OK", 0 for closing it
    // in another way.
    juce::Array<int> dialogResults;
    juce::String typeForNextAdd;
    int menuAnswer = 0;
    juce::StringArray menuItems;
    ZarvoUserInterface::Dialogs dialogs;
    dialogs.runModalDialog = [&] (const juce::String& title, juce::Component& content, bool, juce::Component*)
    {
        EXPECT_EQ (title, "Add MIDI message");
        auto* form = dynamic_cast<ZarvoMultiMidiAlert*> (&content);
        EXPECT_NE (form, nullptr);

        // Plays the user changing the form while the dialog is open. An empty type leaves the form
        // as it was, which lets a later Add show what the form remembered.
        if (form != nullptr && typeForNextAdd.isNotEmpty())
            form->getComboBoxComponent ("messageType")->setText (typeForNextAdd);

        const auto result = dialogResults.getFirst();
        dialogResults.remove (0);
        return result;
    };
    dialogs.showPopupMenu = [&] (const juce::PopupMenu& menu)
    {
        // The names of the entries are noted, and the prepared answer stands for the chosen item's
        // id, with 0 for a dismissed menu.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            menuItems.add (it.getItem().text);

        return menuAnswer;
    };
    w.test.panel->getOwner().getUserInterface().setDialogs (dialogs);

    // The list is kept in the modulator's MIDI child, which is created if the modulator has none
    // yet.
    auto tree = w.modulatorTree().getOrCreateChildWithName (Ids::midi, nullptr);
    tree.setProperty (Ids::midiMessageMultiList, "", nullptr);
    auto& row = w.add (Ids::midiMessageMultiList, tree);
    w.show();
    auto* list = findChild<juce::ListBox> (row);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getModel()->getNumRows(), 0);

    const auto press = [&row] (const juce::String& name)
    {
        for (auto* child : row.getChildComponent (0)->getChildren())
            if (auto* button = dynamic_cast<juce::DrawableButton*> (child); button != nullptr && button->getName() == name)
                PeerInput::click (*button, button->getLocalBounds().getCentre());

        runMessageLoopFor (50);
    };
    const auto stored = [&tree] { return tree[Ids::midiMessageMultiList].toString(); };

    // The form's "OK" adds its message; a dialog closed otherwise adds nothing, and the form keeps
    // what the user set for the next time.
    dialogResults.add (1);
    press ("Add");
    // The stored form of one message: its fields are separated by commas. A second message is
    // joined to it by a colon, as the check after the third Add shows.
    EXPECT_EQ (stored(), "CC,ByteValue,ByteValue,-1,-1,F0 00 F7");
    typeForNextAdd = "NoteOn";
    dialogResults.add (0);
    press ("Add");
    EXPECT_EQ (stored(), "CC,ByteValue,ByteValue,-1,-1,F0 00 F7");
    // The type is left alone this time. The new item still says NoteOn, which proves that the form
    // kept the setting from the dialog that added nothing.
    typeForNextAdd = {};
    dialogResults.add (1);
    press ("Add");
    EXPECT_EQ (stored(), "CC,ByteValue,ByteValue,-1,-1,F0 00 F7:NoteOn,ByteValue,ByteValue,-1,-1,F0 00 F7");
    EXPECT_EQ (list->getModel()->getNumRows(), 2);

    // A double click edits a line in place; an emptied line stays as an empty item.
    auto* first = dynamic_cast<juce::Label*> (list->getComponentForRowNumber (0));
    ASSERT_NE (first, nullptr);
    // Two clicks at the same point with no loop between them make a double click, which opens the
    // line's editor.
    PeerInput::click (*first, { 20, 7 });
    PeerInput::click (*first, { 20, 7 });
    runMessageLoopFor (30);
    ASSERT_NE (first->getCurrentTextEditor(), nullptr);
    PeerInput::key (*first, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    typeText (*first, "CC,ByteValue,ByteValue,7,-1\n");
    runMessageLoopFor (50);
    // Only the first item changed; the second keeps its place and its text.
    EXPECT_EQ (stored(), "CC,ByteValue,ByteValue,7,-1:NoteOn,ByteValue,ByteValue,-1,-1,F0 00 F7");

    // Remove takes the selected line only.
    list->deselectAllRows();
    press ("Remove");
    EXPECT_EQ (list->getModel()->getNumRows(), 2);
    auto* second = list->getComponentForRowNumber (1);
    ASSERT_NE (second, nullptr);
    PeerInput::click (*second, { 20, 7 });
    runMessageLoopFor (30);
    EXPECT_EQ (list->getSelectedRow(), 1);
    press ("Remove");
    EXPECT_EQ (stored(), "CC,ByteValue,ByteValue,7,-1");

    // Copy and paste carry the whole list; paste takes any text as it is.
    press ("Copy");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "CC,ByteValue,ByteValue,7,-1");
    juce::SystemClipboard::copyTextToClipboard ("  a:'b:c'  ");
    press ("Paste");
    // The blanks at both ends are kept, so the text is neither trimmed nor rewritten on its way
    // in.
    EXPECT_EQ (stored(), "  a:'b:c'  ");
    // Of the two colons only the first separates items; the second stands inside the quotes. The
    // items are therefore a and 'b:c'.
    EXPECT_EQ (list->getModel()->getNumRows(), 2) << "a quoted item stays whole";

    // The built-in lists replace the list; a dismissed menu changes nothing.
    press ("Insert");
    EXPECT_EQ (menuItems, juce::StringArray ({ "RPN", "NRPN", "NRPN Korg" }));
    EXPECT_EQ (stored(), "  a:'b:c'  ");
    // The answer 3 picks the last of the entries noted above, "NRPN Korg", whose three messages
    // give the three rows checked below.
    menuAnswer = 3;
    press ("Insert");
    EXPECT_EQ (stored(), "CC,ByteValue,MSB7bitValue,99,-2:CC,ByteValue,LSB7bitValue,98,-2:CC,ByteValue,LSB7bitValue,6,-1");
    EXPECT_EQ (list->getModel()->getNumRows(), 3);

    // Every change is one undo step.
    for (const auto* before : { "  a:'b:c'  ", "CC,ByteValue,ByteValue,7,-1",
                                "CC,ByteValue,ByteValue,7,-1:NoteOn,ByteValue,ByteValue,-1,-1,F0 00 F7" })
    {
        EXPECT_TRUE (w.undo());
        EXPECT_EQ (stored(), before);
    }

    EXPECT_EQ (list->getModel()->getNumRows(), 2);
}

namespace
{
/** A SysEx row of the modulator "Cutoff", whose byte editor a test drives while its dialog is open. */
struct SysExRowWindow
{
    // The callbacks capture this object and write to its lists, so it must stay where it is while
    // the panel can open dialogs.
    SysExRowWindow()
    {
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.runModalDialog = [this] (const juce::String& title, juce::Component& content, bool, juce::Component*)
        {
            titles.add (title);
            auto* editor = dynamic_cast<ZarvoSysExEditor*> (&content);
            EXPECT_NE (editor, nullptr);

            if (editor != nullptr && whileOpen != nullptr)
            {
                // The dialog's content in a window of its own, driven as the user does.
                DesktopWindow window (*editor);
                whileOpen (*editor);
                runMessageLoopFor (50);
                // The editor belongs to the row's code and not to the window made here, so it is
                // taken off the desktop before it is handed back.
                editor->removeFromDesktop();
            }

            return 0;
        };
        dialogs.showPopupMenu = [this] (const juce::PopupMenu&)
        {
            // An empty queue answers 0, the same as a dismissed menu. Removing from an empty array
            // does nothing.
            const auto chosen = menuAnswers.isEmpty() ? 0 : menuAnswers.getFirst();
            menuAnswers.remove (0);
            return chosen;
        };
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        {
            messages.add (title + ": " + message);
        };
        w.test.panel->getOwner().getUserInterface().setDialogs (dialogs);
        midi.setProperty (Ids::midiMessageType, 5, nullptr);
    }

    juce::String stored() const  { return midi[Ids::midiMessageSysExFormula].toString(); }

    void press (ZarvoPropertyComponent& row, const juce::String& name)
    {
        for (auto* child : row.getChildComponent (0)->getChildren())
        {
            // Accepts any kind of button, since the edit button and the clipboard buttons are all
            // looked up here by name.
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            {
                // The click may delete the row.
                PeerInput::click (*button, button->getLocalBounds().getCentre());
                // Going on would step through the children of a row that may no longer exist. For
                // the same reason the row is not used after the loop.
                break;
            }
        }

        runMessageLoopFor (50);
    }

    RowWindow w;
    // Initialised from w, so w has to stay declared before it.
    juce::ValueTree midi { w.modulatorTree().getChildWithName (Ids::midi) };
    juce::StringArray titles, messages;
    juce::Array<int> menuAnswers;
    // Runs while the dialog is open. If a test leaves it unset, the dialog closes at once without
    // a change.
    std::function<void (ZarvoSysExEditor&)> whileOpen;
};

// Collects the byte cells in the order in which they are children, which the tests use as their
// position in the message. Fetch them again after changing the length, since the list is only a
// snapshot.
juce::Array<juce::Label*> byteCells (ZarvoSysExEditor& editor)
{
    juce::Array<juce::Label*> cells;

    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == "byteLabel")
            cells.add (label);

    return cells;
}

void typeIntoLabel (juce::Label& label, const juce::String& text)
{
    PeerInput::click (label, label.getLocalBounds().getCentre());
    runMessageLoopFor (20);
    // Selecting the old text first makes the typed one replace it; the Return added below commits
    // it.
    PeerInput::key (label, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    typeText (label, text + "\n");
    runMessageLoopFor (20);
}

void chooseFromCellMenu (SysExRowWindow& s, juce::Label& cell, int itemId)
{
    // The answer is queued before the click, because the menu callback takes it while the click is
    // being handled.
    s.menuAnswers.add (itemId);
    PeerInput::click (cell, cell.getLocalBounds().getCentre(), juce::ModifierKeys::rightButtonModifier);
    runMessageLoopFor (30);
}

// Vendors appear in the cell menu under 1024 plus their index in the vendors tree, so the third
// one has the id 1026. When none matches the result is 0, which a menu would take as dismissed, so
// the tests check for it.
int vendorItem (const std::function<bool (const juce::ValueTree&)>& wanted)
{
    const auto vendors = juce::SharedResourcePointer<ZarvoIDManager>()->getVendorsTree();

    for (int i = 0; i < vendors.getNumChildren(); ++i)
        if (wanted (vendors.getChild (i)))
            return 1024 + i;

    return 0;
}
} // namespace

TEST (ZarvoPropertyComponent, SysExRowsTakeTypedAndPastedFormulas)
{
    SysExRowWindow s;
    s.midi.setProperty (Ids::midiMessageSysExFormula, "F0 00 F7", nullptr);
    auto& row = s.w.add (Ids::midiMessageSysExFormula, s.midi);
    s.w.show();
    auto* preview = findChild<juce::Label> (row);
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->getText(), "F0 00 F7");

    typeIntoLabel (*preview, "F0 43 10 F7");
    EXPECT_EQ (s.stored(), "F0 43 10 F7");

    // Paste takes every token the byte editor offers, and nothing else.
    struct Paste
    {
        const char* clipboard;
        const char* stored;
    };

    // The second entry goes through the special tokens next to plain bytes. The third holds a word
    // that is not a token, so the whole text is refused and the formula from the entry before it
    // stays.
    const Paste pastes[] = {
        { "F0 7E 7F 06 01 F7", "F0 7E 7F 06 01 F7" },
        { "F0 tp tb w5 k3 o1 p2 nf z5 ii F7", "F0 tp tb w5 k3 o1 p2 nf z5 ii F7" },
        { "F0 hello F7", "F0 tp tb w5 k3 o1 p2 nf z5 ii F7" },
    };

    for (const auto& p : pastes)
    {
        juce::SystemClipboard::copyTextToClipboard (p.clipboard);
        s.press (row, "Paste");
        EXPECT_EQ (s.stored(), p.stored) << p.clipboard;
        EXPECT_EQ (preview->getText(), p.stored);
    }

    s.press (row, "Copy");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), s.stored());

    // Three changes were stored: the typed formula and two pastes. The refused paste left no step,
    // so the first undo already brings back the first pasted formula.
    for (const auto* before : { "F0 7E 7F 06 01 F7", "F0 43 10 F7", "F0 00 F7" })
    {
        EXPECT_TRUE (s.w.undo());
        EXPECT_EQ (s.stored(), before);
    }
}

TEST (ZarvoPropertyComponent, SysExByteEditorBuildsARolandChecksumMessageTokenByToken)
{
    SysExRowWindow s;
    // Colons, semicolons and blanks may all separate the tokens, and yy is a token like the bytes,
    // so the editor opens with four cells.
    s.midi.setProperty (Ids::midiMessageSysExFormula, "F0:41;10 yy", nullptr);
    auto& row = s.w.add (Ids::midiMessageSysExFormula, s.midi);
    s.w.show();

    const auto roland = vendorItem ([] (const juce::ValueTree& v) { return v[Ids::name].toString().containsIgnoreCase ("Roland"); });
    // Six hexadecimal digits make three bytes, so this picks a vendor whose id takes up three
    // cells.
    const auto threeBytes = vendorItem ([] (const juce::ValueTree& v) { return v[Ids::id].toString().length() == 6; });
    ASSERT_NE (roland, 0);
    ASSERT_NE (threeBytes, 0);
    const auto threeByteId = juce::SharedResourcePointer<ZarvoIDManager>()->getVendorsTree().getChild (threeBytes - 1024)[Ids::id].toString();
    juce::String storedWhenOpen;

    // Only stored here; it runs inside the press of the edit button further down. It captures
    // locals by reference, which works because they are all still alive then.
    s.whileOpen = [&] (ZarvoSysExEditor& editor)
    {
        // Noted before any edit, so it shows what opening alone has stored.
        storedWhenOpen = s.stored();
        EXPECT_EQ (byteCells (editor).size(), 4);

        // The length field makes room for the device's message.
        juce::Label* lengthBox = nullptr;
        // The number is typed into the label inside the slider's text box, so the slider is found
        // by name first and its label after that.
        for (auto* child : editor.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->getName() == "messageLength")
                lengthBox = findChild<juce::Label> (*slider);
        ASSERT_NE (lengthBox, nullptr);
        typeIntoLabel (*lengthBox, "13");
        auto cells = byteCells (editor);
        ASSERT_EQ (cells.size(), 13);

        // A three-byte vendor id needs three cells; on the last cell it is refused with a warning.
        chooseFromCellMenu (s, *cells[12], threeBytes);
        EXPECT_EQ (s.messages, juce::StringArray ({ "WARNING: Not enough space to fit a 3 byte vendor ID, add some space." }));
        EXPECT_EQ (cells[12]->getText(), "");

        // Token by token: start, Roland, device, model, command, address, value, checksum, end.
        chooseFromCellMenu (s, *cells[0], 11);
        chooseFromCellMenu (s, *cells[1], roland);
        const char* typed[] = { "10", "00", "06", "12", "01", "00", "10", "05" };
        // The eight bytes go into the cells 2 to 9, after the start byte and the vendor and before
        // the value and checksum cells.
        for (int i = 0; i < 8; ++i)
            typeIntoLabel (*cells[2 + i], typed[i]);

        chooseFromCellMenu (s, *cells[10], 3);
        chooseFromCellMenu (s, *cells[11], 13);
        chooseFromCellMenu (s, *cells[12], 12);
        runMessageLoopFor (50);
        EXPECT_EQ (s.stored(), "f0 41 10 00 06 12 01 00 10 05 LS z5 f7") << "each edit reaches the property at once";

        // A three-byte vendor id fills three cells and survives the dialog's closing.
        typeIntoLabel (*lengthBox, "16");
        // The cells are fetched again because the length has changed. Cells 13 to 15 are the three
        // new ones, so the id fits exactly.
        chooseFromCellMenu (s, *byteCells (editor)[13], threeBytes);
    };

    // Returns only after the steps above have run and the dialog has closed.
    s.press (row, "editButton");
    ASSERT_EQ (s.titles.size(), 1);
    EXPECT_EQ (s.titles[0], s.w.test.panel->getName() + "/Cutoff/midiMessageSysExFormula");
    EXPECT_EQ (storedWhenOpen, "F0 41 10 yy") << "opening stores the formula with single blanks";
    // Cuts the six digits of the vendor id into three pairs, the form in which they stand in the
    // message.
    const auto expected = "f0 41 10 00 06 12 01 00 10 05 LS z5 f7 " + threeByteId.substring (0, 2) + " "
                          + threeByteId.substring (2, 4) + " " + threeByteId.substring (4, 6);
    EXPECT_EQ (s.stored(), expected);
    EXPECT_EQ (findChild<juce::Label> (row)->getText(), expected);

    // The device message goes out with its Roland checksum: 128 minus the sum of the address and
    // value bytes modulo 128.
    s.midi.setProperty (Ids::midiMessageSysExFormula, "f0 41 10 00 06 12 01 00 10 05 LS z5 f7", nullptr);
    runMessageLoopFor (50);
    // Messages may have been sent earlier, so the test waits for the count to grow and then takes
    // the latest one.
    const auto sentBefore = s.w.test.getSent().size();
    s.w.test.modulator ("Cutoff").setValueFromLua (32, true, false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return s.w.test.getSent().size() > sentBefore; }, 3000));
    const auto sent = s.w.test.getSent().back();
    // The value 32 is 0x20 and takes the place of LS. The bytes 01 00 10 05 20 add up to 54, so z5
    // becomes 128 - 54 = 74, or 0x4a.
    const ComponentTestPanel::Bytes roland1 { 0xf0, 0x41, 0x10, 0x00, 0x06, 0x12, 0x01, 0x00, 0x10, 0x05, 0x20,
                                              (juce::uint8) (128 - (0x01 + 0x10 + 0x05 + 0x20)), 0xf7 };
    EXPECT_EQ (sent, roland1);

    // Undo goes back through the dialog's edits to the formula as it was before the editor opened.
    while (s.stored() != "F0:41;10 yy" && s.w.undo()) {}
    EXPECT_EQ (s.stored(), "F0:41;10 yy");
}

TEST (ZarvoPropertyComponent, SysExRowDeletedWhileItsByteEditorIsOpenGetsNoChanges)
{
    SysExRowWindow s;
    s.midi.setProperty (Ids::midiMessageSysExFormula, "F0 00 F7", nullptr);
    auto& row = s.w.add (Ids::midiMessageSysExFormula, s.midi);
    s.w.show();

    s.whileOpen = [&s] (ZarvoSysExEditor& editor)
    {
        // Deletes the row while the click on its edit button is still being handled, as a rebuilt
        // property pane would. The byte editor stays usable, but it has no row to report to.
        s.w.properties.clear();
        runMessageLoopFor (30);
        auto cells = byteCells (editor);
        ASSERT_EQ (cells.size(), 3);
        // Both ways of editing a cell, typing and the menu, are tried with the row gone.
        typeIntoLabel (*cells[1], "7E");
        chooseFromCellMenu (s, *cells[2], 12);
    };

    s.press (row, "editButton");
    // The dialog did open, so the unchanged formula below is not merely the result of a press that
    // did nothing.
    EXPECT_EQ (s.titles.size(), 1);
    EXPECT_EQ (s.stored(), "F0 00 F7");
}
