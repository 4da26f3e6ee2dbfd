#pragma once

#include <juce_graphics/juce_graphics.h>

/** The system's typeface of a TrueType or OpenType file's bytes, named by the family and style of
    the file's own name table. The framework names such a typeface after what the platform reports,
    the family on Linux and the full name ("DSEG7 Classic-Regular") on Windows, so a font stored by
    its typeface name would lose its family on the other platform; this one draws with the system's
    typeface and answers the same name on both.
*/
class ZarvoFontFileTypeface final : public juce::Typeface
{
public:
    /** The names a font file's name table gives its face; empty where it has none. */
    struct Names
    {
        juce::String family, style;
    };

    /** Returns the typeface of the bytes named by their name table, or the system's typeface as it
        is when the table names no family; null for bytes that are no TrueType or OpenType face
        with a character map (a collection's first face counts). */
    static juce::Typeface::Ptr create (const void* data, size_t size);

    /** Reads the family (the typographic one before the plain one) and the style of the first
        face from the name table of font file bytes (one font or a collection); an English name in
        the Windows table before any other. Bytes that are not a font file give empty names. */
    static Names readNames (const void* data, size_t size);

    bool isSuitableForFont (const juce::Font& font) const override;
    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    ZarvoFontFileTypeface (const Names& names, juce::Typeface::Ptr systemTypeface);

    const juce::Typeface::Ptr system;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFontFileTypeface)
};
