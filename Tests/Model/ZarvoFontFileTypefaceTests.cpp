/*
 * Checks how family and style names are read from raw font bytes, and when a typeface is built
 * from such bytes or refused. The name tests assemble tiny big-endian font files in memory from
 * NameRecord lists, so that each preference rule and each kind of damage can be set up byte by
 * byte. Those files hold names but no glyphs, so they go through readNames alone; the tests of
 * create mostly use fonts embedded in ZarvoBinaryData, whole or with a few bytes changed. Names
 * are compared as one "family|style" string, in which a missing name leaves its side empty.
 */
#include "Model/ZarvoFontFileTypeface.h"

#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

namespace
{
// One entry for the name table that makeFontFile writes. The four numbers go into the file in this
// order, and the text is stored byte for byte, so the caller must already have encoded it as the
// platform and encoding demand.
struct NameRecord
{
    int platform, encoding, language, nameId;
    juce::MemoryBlock text;
};

// Encodes as big-endian UTF-16 without a terminator. Stepping the pointer moves by a whole
// character while only its first unit is written, so this suits only text without surrogate pairs;
// utf16Units covers the rest.
juce::MemoryBlock utf16 (const juce::String& text)
{
    juce::MemoryOutputStream out;
    for (auto p = text.toUTF16(); ! p.isEmpty(); ++p)
        out.writeShortBigEndian ((short) *p.getAddress());

    return out.getMemoryBlock();
}

// Low surrogates are written by hand: the framework's UTF-16 pointer hands out whole characters.
juce::MemoryBlock utf16Units (std::initializer_list<int> units)
{
    juce::MemoryOutputStream out;
    for (const auto unit : units)
        out.writeShortBigEndian ((short) unit);

    return out.getMemoryBlock();
}

// The length comes from strlen, so the text cannot hold a zero byte and the terminator is left
// out.
juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}

// Platform 3 with encoding 1 is the Windows Unicode table, whose strings are UTF-16. Language
// 0x409 is US English, so a call without a language gives an English name.
NameRecord windows (int nameId, const juce::String& text, int language = 0x409)
{
    return { 3, 1, language, nameId, utf16 (text) };
}

/** A font file of two tables, "head" (empty) and "name" with the records, or a collection whose
    first face is that file. */
juce::MemoryBlock makeFontFile (const std::vector<NameRecord>& records, bool collection = false)
{
    // Built before the file because the table directory needs its finished size. The header's last
    // field says where the strings begin: 6 header bytes plus 12 per record, so 30 for two
    // records.
    juce::MemoryOutputStream name;
    name.writeShortBigEndian (0);
    name.writeShortBigEndian ((short) records.size());
    name.writeShortBigEndian ((short) (6 + 12 * records.size()));
    juce::MemoryOutputStream strings;

    for (const auto& record : records)
    {
        // The offset is the size of the strings written so far, so it must be taken before this
        // record's text is appended. "Family" and "Style" in UTF-16 get length 12 at offset 0 and
        // length 10 at offset 12.
        for (const auto field : { record.platform, record.encoding, record.language, record.nameId, (int) record.text.getSize(),
                                  (int) strings.getDataSize() })
            name.writeShortBigEndian ((short) field);

        strings.write (record.text.getData(), record.text.getSize());
    }

    name.write (strings.getData(), strings.getDataSize());

    const int header = collection ? 16 : 0;
    // Table offsets count from the start of the file even inside a collection, so the collection
    // header is added: the tables start at 44 in a plain file and at 60 in a collection.
    const int tablesStart = header + 12 + 2 * 16;
    juce::MemoryOutputStream file;

    if (collection)
    {
        file.write ("ttcf", 4);
        file.writeIntBigEndian (0x10000);
        file.writeIntBigEndian (1);
        file.writeIntBigEndian (header);
    }

    file.writeIntBigEndian (0x10000);
    // Two tables, then the search fields that follow from that count: 32 is two records of 16
    // bytes, 1 is the binary logarithm of 2, and 0 is what remains beyond the 32.
    file.writeShortBigEndian (2);
    file.writeShortBigEndian (32);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (0);

    for (const auto* tag : { "head", "name" })
    {
        file.write (tag, 4);
        file.writeIntBigEndian (0);
        // Both tables share this offset; "head" has length 0, so "name" can start at the same
        // place without an overlap.
        file.writeIntBigEndian (tablesStart);
        file.writeIntBigEndian (juce::String (tag) == "name" ? (int) name.getDataSize() : 0);
    }

    file.write (name.getData(), name.getDataSize());
    return file.getMemoryBlock();
}

juce::String namesOf (const juce::MemoryBlock& file)
{
    const auto names = ZarvoFontFileTypeface::readNames (file.getData(), file.getSize());
    return names.family + "|" + names.style;
}

// Copies the embedded resource, so a test can alter the bytes without touching the embedded data.
juce::MemoryBlock item (const char* itemName)
{
    int size = 0;
    const auto* data = ZarvoBinaryData::getNamedResource (itemName, size);
    return juce::MemoryBlock (data, (size_t) size);
}
} // namespace

TEST (ZarvoFontFileTypeface, NamesComeFromTheNameTableInTheirOrderOfPreference)
{
    struct Case
    {
        const char* name;
        std::vector<NameRecord> records;
        const char* expected;
    };

    // Ids 1 and 2 are the plain family and style, 4 the full name, 16 and 17 the typographic pair.
    // Languages 0x809 and 0x409 are both English, so the first listed wins; 0x411 is not, yet its
    // Windows record still beats the Macintosh one. In the surrogate case 0xd834 and 0xdd1e form
    // one character, the lone 0xdc00 becomes the replacement character, and the 0 ends the name
    // before the y.
    const Case cases[] = {
        { "family and style, not the full name",
          { windows (1, "Glass TTY VT220"), windows (2, "Medium"), windows (4, "VT220") }, "Glass TTY VT220|Medium" },
        { "the typographic names before the plain ones",
          { windows (1, "Synth Bold"), windows (2, "Regular"), windows (16, "Synth"), windows (17, "Bold") }, "Synth|Bold" },
        { "an empty typographic name gives way", { windows (16, ""), windows (1, "Synth") }, "Synth|" },
        { "English in the Windows table before another language",
          { windows (1, "Schrift", 0x407), windows (1, "Typeface", 0x809), windows (1, "Face", 0x409) }, "Typeface|" },
        { "the first Windows name when none is English", { windows (1, "Schrift", 0x407), windows (1, "Police", 0x40c) }, "Schrift|" },
        { "Windows before Macintosh before Unicode",
          { { 0, 3, 0, 1, utf16 ("Unicode") }, { 1, 0, 0, 1, bytes ("Mac") }, windows (1, "Win", 0x411) }, "Win|" },
        { "Macintosh English before another Macintosh language",
          { { 1, 0, 2, 1, bytes ("Deutsch") }, { 1, 0, 0, 1, bytes ("English") } }, "English|" },
        { "Macintosh Roman letters outside ASCII are not guessed", { { 1, 0, 0, 1, bytes ("Caf\x8e") } }, "Caf?|" },
        { "the Unicode table alone", { { 0, 3, 0, 1, utf16 ("Unicode Face") } }, "Unicode Face|" },
        { "UTF-16 outside the first plane and accents",
          { { 3, 1, 0x409, 1, utf16Units ({ 'M', 0xfc, 0xd834, 0xdd1e, 0xdc00, 'x', 0 , 'y' }) } },
          "M\xc3\xbc\xf0\x9d\x84\x9e\xef\xbf\xbdx|" },
        { "tables that cannot be read are passed by",
          { { 3, 4, 0x409, 1, utf16 ("Big5") }, { 2, 0, 0, 1, bytes ("ISO") }, { 7, 0, 0, 1, bytes ("Other") } }, "|" },
        { "spaces around a name go", { windows (1, "  Padded  ") }, "Padded|" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (namesOf (makeFontFile (c.records)), juce::CharPointer_UTF8 (c.expected)) << c.name;
        // The same records again with everything moved 16 bytes on, so the face must be found
        // through the offset in the collection header.
        EXPECT_EQ (namesOf (makeFontFile (c.records, true)), juce::CharPointer_UTF8 (c.expected)) << c.name << ", as a collection";
    }
}

TEST (ZarvoFontFileTypeface, DamagedFilesGiveNoNamesAndNeverReadPastTheirBytes)
{
    // The undamaged name table takes 52 bytes: 6 of header, 24 of records and 22 of strings. It is
    // checked first, so that a missing name further down can be put down to the damage.
    const auto good = makeFontFile ({ windows (1, "Family"), windows (2, "Style") });
    ASSERT_EQ (namesOf (good), "Family|Style");
    // The name table follows the offset table and the two table records.
    constexpr size_t nameTable = 12 + 2 * 16;

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
        const char* expected;
    };

    // The inner lambda captures by copy because it runs after setByte has returned.
    const auto setByte = [] (size_t offset, int value) { return [=] (juce::MemoryBlock& file) { file[offset] = (char) value; }; };

    // Fields are big-endian, so changing the first byte makes them huge: 2 tables become 65282 and
    // 2 records become 16386, but the real entries come first and are still found. Damage to the
    // table as a whole loses both names, even the cut of 4 bytes that touches only the end of
    // "Style". Damage to the first record loses only the family. Length 11 holds 5 whole UTF-16
    // units, hence "Famil".
    const Case cases[] = {
        { "no bytes", [] (juce::MemoryBlock& file) { file.reset(); }, "|" },
        { "cut inside the table directory", [] (juce::MemoryBlock& file) { file.setSize (20); }, "|" },
        { "cut inside the name table", [] (juce::MemoryBlock& file) { file.setSize (file.getSize() - 4); }, "|" },
        { "many more tables than the file holds", setByte (4, 0xff), "Family|Style" },
        { "the name table placed past the end", setByte (12 + 16 + 8, 0x7f), "|" },
        { "a name table shorter than its header", setByte (12 + 16 + 15, 3), "|" },
        { "more records than the table holds", setByte (nameTable + 2, 0x40), "Family|Style" },
        { "strings stored past the table", setByte (nameTable + 4, 0x7f), "|" },
        { "a string running past the table", setByte (nameTable + 6 + 8, 0x7f), "|Style" },
        { "a string starting past the table", setByte (nameTable + 6 + 10, 0x7f), "|Style" },
        { "an odd length leaves the last byte out", setByte (nameTable + 6 + 9, 11), "Famil|Style" },
        { "a collection whose first face lies past the end",
          [] (juce::MemoryBlock& file) { file = makeFontFile ({ windows (1, "Family") }, true); file[12] = (char) 0x7f; }, "|" },
    };

    for (const auto& c : cases)
    {
        // A fresh copy for each case, since the damage is done in place and would otherwise pile
        // up.
        auto file = good;
        c.damage (file);
        // An exact copy, so that a read past the end falls outside the block.
        const juce::HeapBlock<char> exact (file.getSize());
        file.copyTo (exact.get(), 0, file.getSize());
        const auto names = ZarvoFontFileTypeface::readNames (exact.get(), file.getSize());
        EXPECT_EQ (names.family + "|" + names.style, c.expected) << c.name;
    }

    EXPECT_EQ (namesOf (juce::MemoryBlock ("not a font at all", 17)), "|");
    EXPECT_TRUE (ZarvoFontFileTypeface::readNames (nullptr, 100).family.isEmpty());
}

TEST (ZarvoFontFileTypeface, TheTypefaceCarriesTheFamilyAndDrawsWithTheSystemsTypeface)
{
    const auto file = item ("FONT_ZX81_ttf");
    const auto typeface = ZarvoFontFileTypeface::create (file.getData(), file.getSize());
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Glass TTY VT220") << "the family, not the full name VT220";
    EXPECT_EQ (typeface->getStyle(), "Medium");

    // The system's typeface made from the same bytes is the reference for metrics, glyph numbers
    // and outlines; the names are checked against fixed texts instead.
    const auto system = juce::Typeface::createSystemTypefaceFor (file.getData(), file.getSize());
    EXPECT_FLOAT_EQ (typeface->getAscent(), system->getAscent());
    EXPECT_FLOAT_EQ (typeface->getStringWidth ("Cutoff 64"), system->getStringWidth ("Cutoff 64"));
    // Two widths of zero would pass the comparison above, so this shows that something is really
    // measured.
    EXPECT_GT (typeface->getStringWidth ("Cutoff 64"), 0.0f);

    juce::Array<int> glyphs, systemGlyphs;
    juce::Array<float> offsets, systemOffsets;
    typeface->getGlyphPositions ("A8", glyphs, offsets);
    system->getGlyphPositions ("A8", systemGlyphs, systemOffsets);
    EXPECT_EQ (glyphs, systemGlyphs);
    EXPECT_EQ (offsets, systemOffsets);
    ASSERT_EQ (glyphs.size(), 2);

    juce::Path outline, systemOutline;
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[1], outline));
    system->getOutlineForGlyph (glyphs[1], systemOutline);
    EXPECT_FALSE (outline.isEmpty());
    EXPECT_EQ (outline.getBounds(), systemOutline.getBounds());

    const juce::Font font (typeface);
    EXPECT_EQ (font.getTypefaceName(), "Glass TTY VT220");
    EXPECT_EQ (font.withHeight (20.0f).getTypefacePtr(), typeface) << "a copy keeps the typeface";

    EXPECT_EQ (ZarvoFontFileTypeface::create (nullptr, 0), nullptr);
}

TEST (ZarvoFontFileTypeface, BytesThatAreNoFontWithACharacterMapGiveNoTypeface)
{
    const auto font = item ("FONT_LCD_ttf");
    // Changes a tag in the table directory and leaves the table's data, offset and length alone,
    // so only a look-up by that tag fails. The casts to uint8 keep a byte of 0x80 or more from
    // turning negative when the table count is put together.
    const auto renamed = [&font] (const char* from, const char* to)
    {
        auto copy = font;
        const auto numTables = ((juce::uint8) copy[4] << 8) | (juce::uint8) copy[5];
        for (int i = 0; i < numTables; ++i)
            if (memcmp (copy.begin() + 12 + 16 * i, from, 4) == 0)
                memcpy (copy.begin() + 12 + 16 * i, to, 4);

        return copy;
    };

    auto wrongMagic = font;
    // Searches all the bytes for the header's magic number instead of following the directory, and
    // breaks each match by clearing its first byte. The bound keeps the four-byte comparison
    // inside the block.
    for (auto* p = wrongMagic.begin(); p + 4 < wrongMagic.end(); ++p)
        if (memcmp (p, "\x5f\x0f\x3c\xf5", 4) == 0)
            *p = 0;

    auto onlyTheDirectory = font;
    // Leaves 76 bytes: the 12-byte offset table and room for four 16-byte table records.
    onlyTheDirectory.setSize (12 + 16 * 4);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // The last case is a complete collection header that announces one face at offset 16, exactly
    // where its bytes end.
    const Case cases[] = {
        { "text", juce::MemoryBlock ("not a font, but named .ttf", 27) },
        { "a face without a character map", renamed ("cmap", "cmaq") },
        { "a face without its header", renamed ("head", "haed") },
        { "a header without its magic number", wrongMagic },
        { "a face without its profile", renamed ("maxp", "mapx") },
        { "the table directory alone", onlyTheDirectory },
        { "a collection of nothing", juce::MemoryBlock ("ttcf\0\1\0\0\0\0\0\1\0\0\0\x10", 16) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZarvoFontFileTypeface::create (c.bytes.getData(), c.bytes.getSize()), nullptr) << c.name;

    // The unaltered font does load, so the refusals of its edited copies come from the edits.
    const auto typeface = ZarvoFontFileTypeface::create (font.getData(), font.getSize());
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DSEG7 Classic");
}
