/*
 * Checks how a text editor component takes in formatted text, finds the line around a character
 * index and builds its content from markup. The tests compare the resulting text with the editor's
 * current font and colour, which later insertions would take on. Steps within a test build on each
 * other: text, font and colour left by one call are the starting point of the next, so reordering
 * them changes the expected strings.
 */
#include "MethodEditor/ZarvoTextEditor.h"
#include "Support/GuiDisplay.h"

#include <gtest/gtest.h>

namespace
{
// Typeface and height stay fixed, so the fonts made here differ in style alone.
juce::Font fontOf (int style)
{
    return { juce::Font::getDefaultMonospacedFontName(), 16.0f, style };
}
} // namespace

TEST (ZarvoTextEditor, InsertsInFontsAndColoursAndKeepsOrHandsOnTheCurrentOnes)
{
    ZarvoTest::ensureGuiDisplay();
    ZarvoTextEditor editor ("Output");
    editor.setMultiLine (true, true);
    const auto ownFont = fontOf (juce::Font::plain);
    editor.setFont (ownFont);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);

    // Into an empty editor the attributed text starts on a line of its own.
    juce::AttributedString hit;
    hit.append ("Method: ", ownFont, juce::Colours::black);
    hit.append ("m", fontOf (juce::Font::bold), juce::Colours::blue);
    // The last piece appended, bold and blue, also becomes the current font and colour.
    editor.appendAttributedText (hit);
    EXPECT_EQ (editor.getText(), juce::String ("\nMethod: m"));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::blue);
    EXPECT_TRUE (editor.getFont().isBold());

    // Plain text leaves the current font and colour as they were.
    editor.setFont (ownFont);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor.moveCaretToEnd();
    editor.insertWithFontAndColour ("\nerror", fontOf (juce::Font::italic), juce::Colours::red);
    EXPECT_EQ (editor.getText(), juce::String ("\nMethod: m\nerror"));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::black);
    EXPECT_FALSE (editor.getFont().isItalic());

    // A text that ends with a line break gets none before the next attributed text.
    editor.insertTextAtCaret ("\n");
    editor.appendAttributedText (hit);
    EXPECT_EQ (editor.getText(), juce::String ("\nMethod: m\nerror\nMethod: m"));

    // Replaces everything and, unlike appending to an empty editor, puts no line break in front.
    editor.setAttributedText (hit);
    EXPECT_EQ (editor.getText(), juce::String ("Method: m"));
}

TEST (ZarvoTextEditor, TheLineAtAPositionComesWithTheLineBreakBeforeIt)
{
    ZarvoTest::ensureGuiDisplay();
    ZarvoTextEditor editor;
    editor.setMultiLine (true, true);

    struct Case
    {
        const char* text;
        int index;
        const char* line;
    };

    // Indices count from 0 with each line break as one character: in the first text the breaks are
    // at 3 and 7, and 13 is one past the last letter. A break at index 0 gives the whole text,
    // where the one at 7 gives an empty line.
    const Case cases[] = {
        { "one\ntwo\nthree", 5, "\ntwo" },       // inside the second line
        { "one\ntwo\nthree", 7, "" },            // on the line break that ends it
        { "one\ntwo\nthree", 1, "one" },         // the first line has none before it
        { "one\ntwo\nthree", 13, "\nthree" },    // at the end of the text
        { "\nfirst\nsecond", 0, "\nfirst\nsecond" },
    };

    for (const auto& c : cases)
    {
        // Line breaks are shown as bars to keep the trace on one line, as in "one|two|three @5".
        SCOPED_TRACE (juce::String (c.text).replace ("\n", "|") + " @" + juce::String (c.index));
        editor.setText (c.text, false);
        EXPECT_EQ (editor.getLineAtPosition (c.index), juce::String (c.line));
    }
}

TEST (ZarvoTextEditor, MarkupInsertsFontElementsAndLineBreaks)
{
    ZarvoTest::ensureGuiDisplay();
    // The nested element adds its text, the unknown one adds nothing. The second font names no
    // colour, so the text colour ends as black, not the first font's green.
    const auto editor = ZarvoTextEditor::createFromMarkup (
        "<text><font bold=\"1\" italic=\"1\" height=\"20\" colour=\"ff00ff00\">Bold <b>italic</b></font><br/>"
        "<ignored>no</ignored><font name=\":Monospaced\" background=\"ffeeeeee\">mono</font></text>",
        juce::Colours::white, juce::Colours::grey, juce::Colours::transparentBlack);

    EXPECT_EQ (editor->getText(), juce::String ("Bold italic\nmono"));
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffeeeeee));
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colours::grey);
    EXPECT_EQ (editor->getFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::black);

    // An attribute that is present but empty still switches the style on.
    ZarvoTextEditor bold;
    bold.loadMarkup ("<t><font bold=\"\" italic=\"\" height=\"20\">x</font></t>");
    EXPECT_TRUE (bold.getFont().isBold());
    EXPECT_TRUE (bold.getFont().isItalic());
    EXPECT_FLOAT_EQ (bold.getFont().getHeight(), 20.0f);

    // Markup that does not parse leaves the earlier content, the "x" loaded above, in place.
    bold.loadMarkup ("<t><font>not closed</t>");
    EXPECT_EQ (bold.getText(), juce::String ("x"));
}
