/*
 * Builds up text of mixed fonts and colours by setting the editor's current font and text colour
 * just before each insertion at the caret; the framework applies them to the new piece and leaves
 * earlier text as it was. Attributed strings go through insertRuns and markup through loadMarkup,
 * which both leave their last style current, while insertWithFontAndColour restores the former
 * one.
 */
#include "MethodEditor/ZarvoTextEditor.h"

ZarvoTextEditor::ZarvoTextEditor (const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor (componentName, passwordCharacter)
{
}

void ZarvoTextEditor::insertWithFontAndColour (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    const auto oldColour = findColour (textColourId);
    const auto oldFont = getFont();

    setFont (font);
    setColour (textColourId, colour);
    insertTextAtCaret (text);

    setFont (oldFont);
    setColour (textColourId, oldColour);
}

void ZarvoTextEditor::appendAttributedText (const juce::AttributedString& text)
{
    // An empty text does not end with a break either, so in an empty multi-line editor the
    // appended text starts on the second line.
    if (! getText().endsWithChar ('\n'))
    {
        moveCaretToEnd();
        insertTextAtCaret ("\n");
    }

    insertRuns (text);
}

void ZarvoTextEditor::insertRuns (const juce::AttributedString& text)
{
    const auto& whole = text.getText();

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        // If two neighbouring runs both cover 0 to 5, inserting each would write those five
        // characters twice, so the later one alone is written.
        const auto& run = text.getAttribute (i);

        // A run followed by one of the same range gives way to it.
        if (i + 1 < text.getNumAttributes() && text.getAttribute (i + 1).range == run.range)
            continue;

        setFont (run.font);
        setColour (textColourId, run.colour);
        insertTextAtCaret (whole.substring (run.range.getStart(), run.range.getEnd()));
    }
}

// Walks back to the nearest break, then looks ahead for the next. In "ab\ncd", index 4 stops at
// the break at 2 and finds none ahead, so the end becomes 5 and the result is the break plus "cd";
// index 1 walks back to -1, raised to 0, and gives "ab".
juce::String ZarvoTextEditor::getLineAtPosition (int index) const
{
    const auto text = getText();
    auto start = index;

    // Past the end there is no line break.
    while (start >= 0 && (start >= text.length() || text[start] != '\n'))
        --start;

    auto end = text.indexOfChar (index, '\n');

    if (end <= 0)
        end = text.length();

    return text.substring (juce::jmax (0, start), end);
}

void ZarvoTextEditor::setAttributedText (const juce::AttributedString& text)
{
    clear();
    insertRuns (text);
}

void ZarvoTextEditor::loadMarkup (const juce::String& markup)
{
    const auto document = juce::parseXML (markup);

    if (document == nullptr)
        return;

    for (auto* element : document->getChildIterator())
    {
        if (element->hasTagName ("br"))
        {
            insertTextAtCaret ("\n");
            continue;
        }

        if (! element->hasTagName ("font"))
            continue;

        // A fresh font per element keeps one element's style out of the next. For the three style
        // attributes presence alone counts, not the value.
        juce::Font font;
        int style = juce::Font::plain;

        if (element->hasAttribute ("bold"))
            style |= juce::Font::bold;

        if (element->hasAttribute ("italic"))
            style |= juce::Font::italic;

        if (element->hasAttribute ("underline"))
            style |= juce::Font::underlined;

        font.setStyleFlags (style);

        if (element->hasAttribute ("height"))
            font.setHeight ((float) element->getDoubleAttribute ("height"));

        if (element->hasAttribute ("name"))
        {
            const auto name = element->getStringAttribute ("name");

            if (name == ":Monospaced")
                font.setTypefaceName (juce::Font::getDefaultMonospacedFontName());
            else if (name == ":Sans")
                font.setTypefaceName (juce::Font::getDefaultSansSerifFontName());
            else if (name == ":Serif")
                font.setTypefaceName (juce::Font::getDefaultSerifFontName());
            else if (! name.startsWithChar (':'))
                font.setTypefaceName (name);
        }

        // This colours the whole editor, not the run, so the last such element wins, also over the
        // background given to createFromMarkup.
        if (element->hasAttribute ("background"))
            setColour (backgroundColourId, juce::Colour::fromString (element->getStringAttribute ("background")));

        setFont (font);
        setColour (textColourId, juce::Colour::fromString (element->getStringAttribute ("colour", "0xff000000")));
        insertTextAtCaret (element->getAllSubText());
    }
}

std::unique_ptr<ZarvoTextEditor> ZarvoTextEditor::createFromMarkup (const juce::String& markup, juce::Colour background,
                                                                    juce::Colour outline, juce::Colour shadow)
{
    auto editor = std::make_unique<ZarvoTextEditor>();
    editor->setColour (backgroundColourId, background);
    editor->setColour (shadowColourId, shadow);
    editor->setColour (outlineColourId, outline);
    editor->setReadOnly (true);
    // Must precede loadMarkup, since a single-line editor turns inserted line breaks into spaces.
    // Read-only mode stops the user's edits, not these insertions.
    editor->setMultiLine (true, true);
    editor->loadMarkup (markup);
    return editor;
}
