#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A text editor that inserts text in several fonts and colours (plain text in one font and
    colour, an attributed string run by run, a small XML markup) and gives back the line around a
    character position. Each inserted piece keeps the font and colour it was inserted with.
    Message thread only.
*/
class ZarvoTextEditor final : public juce::TextEditor
{
public:
    /** Passes the name and the password character to the framework's editor. */
    explicit ZarvoTextEditor (const juce::String& componentName = {}, juce::juce_wchar passwordCharacter = 0);

    /** Inserts the text at the caret in the font and colour, then restores the editor's own
        font and text colour. */
    void insertWithFontAndColour (const juce::String& text, const juce::Font& font, juce::Colour colour);

    /** Starts a new line at the end when the text does not end with one, then inserts each run
        at the caret in its own font and colour; the last run's font and colour stay current. */
    void appendAttributedText (const juce::AttributedString& text);

    /** The line that holds the character index, with the line break before it when there is
        one. */
    juce::String getLineAtPosition (int index) const;

    /** Empties the editor, then inserts each run in its font and colour. */
    void setAttributedText (const juce::AttributedString& text);

    /** Inserts the "font" and "br" elements of an XML markup at the caret; text that is not
        well-formed XML inserts nothing. */
    void loadMarkup (const juce::String& markup);

    /** A read-only, multi-line editor with the colours and the markup's text; the caller owns it. */
    static std::unique_ptr<ZarvoTextEditor> createFromMarkup (const juce::String& markup, juce::Colour background,
                                                              juce::Colour outline, juce::Colour shadow);

private:
    void insertRuns (const juce::AttributedString& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoTextEditor)
};
