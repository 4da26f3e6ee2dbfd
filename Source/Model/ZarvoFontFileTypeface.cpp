/*
 * Reads just enough of a font file's big-endian tables to decide whether the system's font reader
 * may have the bytes and which family and style they carry, then wraps the system's typeface under
 * those names. The creation path runs the check, the system loader and the name reader in that
 * order. Measuring and drawing requests pass straight to the wrapped typeface. The parsing helpers
 * share one bounded view of the bytes, so a missing or cut-off table shows up as zeros or an empty
 * table.
 */
#include "Model/ZarvoFontFileTypeface.h"

namespace
{
// Name IDs of the OpenType name table. readNames tries 16 and 17 before 1 and 2.
enum NameId
{
    familyNameId = 1,
    styleNameId = 2,
    typographicFamilyNameId = 16,
    typographicStyleNameId = 17
};

enum Platform
{
    unicodePlatform = 0,
    macintoshPlatform = 1,
    windowsPlatform = 3
};

constexpr size_t offsetTableSize = 12;
constexpr size_t tableRecordSize = 16;
constexpr size_t nameHeaderSize = 6;
constexpr size_t nameRecordSize = 12;

/** Big-endian reads that answer 0 past the end, so a damaged file never reads outside its bytes. */
class FontBytes
{
public:
    // A null pointer gets length 0, so the bounded reads answer 0 for it.
    FontBytes (const void* data, size_t size) : bytes (static_cast<const juce::uint8*> (data)), length (data != nullptr ? size : 0) {}

    bool contains (size_t offset, size_t count) const noexcept
    {
        // Subtracting after the first test keeps large values from the file from wrapping round:
        // with length 100, offset 90 and count 20 this compares 20 with 10 and fails.
        return offset <= length && count <= length - offset;
    }

    juce::uint32 read16 (size_t offset) const noexcept
    {
        return contains (offset, 2) ? (juce::uint32) ((bytes[offset] << 8) | bytes[offset + 1]) : 0;
    }

    juce::uint32 read32 (size_t offset) const noexcept
    {
        return contains (offset, 4) ? (read16 (offset) << 16) | read16 (offset + 2) : 0;
    }

    // Has no bounds test, so the caller must have checked the range first; readName does so
    // against the end of the name table.
    const juce::uint8* at (size_t offset) const noexcept     { return bytes + offset; }

private:
    const juce::uint8* bytes;
    size_t length;
};

// Packs four characters in file order, so the result compares directly with read32: "OTTO" gives
// 0x4f54544f. The text needs at least four characters.
juce::uint32 tag (const char* text)
{
    return ((juce::uint32) (juce::uint8) text[0] << 24) | ((juce::uint32) (juce::uint8) text[1] << 16)
         | ((juce::uint32) (juce::uint8) text[2] << 8) | (juce::uint32) (juce::uint8) text[3];
}

// The offset of the first face's table directory: a collection lists its faces after its header.
size_t firstFaceOffset (const FontBytes& file)
{
    return file.read32 (0) == tag ("ttcf") ? (size_t) file.read32 (12) : 0;
}

struct Table
{
    size_t start = 0, size = 0;
};

// A table of the first face, or an empty one when it is missing or lies outside the bytes.
Table findTable (const FontBytes& file, const char* name)
{
    const auto face = firstFaceOffset (file);
    const auto numTables = (size_t) file.read16 (face + 4);

    for (size_t i = 0; i < numTables; ++i)
    {
        // The second record (i = 1) of a single font starts at 0 + 12 + 16 = 28.
        const auto record = face + offsetTableSize + i * tableRecordSize;

        if (! file.contains (record, tableRecordSize))
            break;

        if (file.read32 (record) == tag (name))
        {
            // A record holds tag, checksum, offset and length, four bytes each. The offset counts
            // from the start of the file even in a collection, so the face offset is not added.
            const Table table { (size_t) file.read32 (record + 8), (size_t) file.read32 (record + 12) };
            return file.contains (table.start, table.size) ? table : Table();
        }
    }

    return {};
}

// The system's font readers fail, or on Linux fault, on bytes that are no TrueType or OpenType
// face with a character map; such bytes are no font here.
bool isFontFile (const FontBytes& file)
{
    // A face offset outside the bytes reads as version 0, which the next test rejects.
    const auto version = file.read32 (firstFaceOffset (file));

    if (version != 0x00010000 && version != tag ("OTTO") && version != tag ("true"))
        return false;

    constexpr size_t headSize = 54, headMagicOffset = 12, maxpSize = 6, encodingRecordSize = 8;
    const auto head = findTable (file, "head");
    const auto maxp = findTable (file, "maxp");
    const auto cmap = findTable (file, "cmap");
    // Without a cmap table this reads from the start of the file instead; the size comparison
    // below then fails, because the empty table has size 0.
    const auto numEncodings = (size_t) file.read16 (cmap.start + 2);

    // The encoding records must fit in the cmap table: three of them need 4 + 3 * 8 = 28 bytes.
    return head.size >= headSize && file.read32 (head.start + headMagicOffset) == 0x5f0f3cf5 && maxp.size >= maxpSize
        && numEncodings > 0 && 4 + numEncodings * encodingRecordSize <= cmap.size;
}

juce::String decodeUtf16 (const FontBytes& file, size_t offset, size_t size)
{
    juce::Array<juce::juce_wchar> characters;

    // An odd last byte is left out, since a unit needs two.
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        auto unit = (juce::juce_wchar) file.read16 (offset + i);

        // The low half must lie inside this name too, or the read would run into the text stored
        // after it.
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < size)
        {
            const auto low = (juce::juce_wchar) file.read16 (offset + i + 2);

            if (low >= 0xdc00 && low < 0xe000)
            {
                // The pair 0xd83d 0xde00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600, and the extra
                // step of 2 skips the low half.
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }

        if (unit == 0)
            break;

        // A lone surrogate is no character.
        characters.add (unit >= 0xd800 && unit < 0xe000 ? (juce::juce_wchar) 0xfffd : unit);
    }

    // The string constructor reads up to a zero, so the terminator is needed even when no
    // character was added.
    characters.add (0);
    return juce::String (juce::CharPointer_UTF32 (characters.getRawDataPointer()));
}

// Names of the Macintosh table in its Roman encoding; letters outside ASCII become '?'.
juce::String decodeMacRoman (const FontBytes& file, size_t offset, size_t size)
{
    juce::String text;

    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = *file.at (offset + i);

        if (byte == 0)
            break;

        text += (juce::juce_wchar) (byte < 0x80 ? byte : '?');
    }

    return text;
}

/** How much a record's table is preferred for a name: higher is better, 0 when it cannot be read. */
int rankOf (juce::uint32 platform, juce::uint32 encoding, juce::uint32 language)
{
    switch (platform)
    {
        case windowsPlatform:
            // These are the Windows encodings stored as UTF-16, the form decodeUtf16 reads.
            if (encoding != 0 && encoding != 1 && encoding != 10)
                return 0;

            // The low ten bits are the primary language, so 0x0409 and 0x0809 both count as
            // English and rank 5, while 0x0407 ranks 4.
            return (language & 0x3ff) == 0x009 ? 5 : 4;

        case macintoshPlatform:
            return encoding == 0 ? (language == 0 ? 3 : 2) : 0;

        case unicodePlatform:
            return 1;

        default:
            return 0;
    }
}

juce::String readName (const FontBytes& file, const Table& table, juce::uint32 nameId)
{
    const auto count = (size_t) file.read16 (table.start + 2);
    const auto storage = table.start + (size_t) file.read16 (table.start + 4);
    const auto end = table.start + table.size;
    int bestRank = 0;
    juce::String best;

    for (size_t i = 0; i < count; ++i)
    {
        const auto record = table.start + nameHeaderSize + i * nameRecordSize;

        if (record + nameRecordSize > end)
            break;

        const auto platform = file.read16 (record);
        const auto rank = rankOf (platform, file.read16 (record + 2), file.read16 (record + 4));
        const auto size = (size_t) file.read16 (record + 8);
        const auto offset = storage + (size_t) file.read16 (record + 10);

        // Starting from rank 0 drops unreadable records, and of equal ranks the earlier record
        // stays. Testing offset against end first keeps the subtraction from wrapping.
        if (file.read16 (record + 6) != nameId || rank <= bestRank || size == 0 || offset > end || size > end - offset)
            continue;

        auto name = (platform == macintoshPlatform ? decodeMacRoman (file, offset, size) : decodeUtf16 (file, offset, size)).trim();

        // A name that is blank after trimming does not claim its rank, so a lower-ranked record
        // can still supply the text.
        if (name.isNotEmpty())
        {
            bestRank = rank;
            best = name;
        }
    }

    return best;
}

juce::String readFirstName (const FontBytes& file, const Table& table, juce::uint32 preferred, juce::uint32 plain)
{
    const auto name = readName (file, table, preferred);
    return name.isNotEmpty() ? name : readName (file, table, plain);
}
} // namespace

juce::Typeface::Ptr ZarvoFontFileTypeface::create (const void* data, size_t size)
{
    // This has to come before the system call, which may fault on bytes that fail the check.
    if (! isFontFile (FontBytes (data, size)))
        return {};

    auto systemTypeface = juce::Typeface::createSystemTypefaceFor (data, size);
    const auto names = readNames (data, size);

    if (systemTypeface == nullptr || names.family.isEmpty())
        return systemTypeface;

    return new ZarvoFontFileTypeface (names, systemTypeface);
}

ZarvoFontFileTypeface::Names ZarvoFontFileTypeface::readNames (const void* data, size_t size)
{
    const FontBytes file (data, size);
    const auto table = findTable (file, "name");

    if (table.size < nameHeaderSize)
        return {};

    // Family and style fall back separately, so a typographic family can be paired with a plain
    // style.
    return { readFirstName (file, table, typographicFamilyNameId, familyNameId),
             readFirstName (file, table, typographicStyleNameId, styleNameId) };
}

// The system typeface must not be null, since the forwarding methods use it without a test; create
// returns earlier when it is.
ZarvoFontFileTypeface::ZarvoFontFileTypeface (const Names& names, juce::Typeface::Ptr systemTypeface)
    : juce::Typeface (names.family, names.style), system (std::move (systemTypeface))
{
}

bool ZarvoFontFileTypeface::isSuitableForFont (const juce::Font& font) const
{
    return system->isSuitableForFont (font);
}

float ZarvoFontFileTypeface::getAscent() const
{
    return system->getAscent();
}

float ZarvoFontFileTypeface::getDescent() const
{
    return system->getDescent();
}

float ZarvoFontFileTypeface::getHeightToPointsFactor() const
{
    return system->getHeightToPointsFactor();
}

float ZarvoFontFileTypeface::getStringWidth (const juce::String& text)
{
    return system->getStringWidth (text);
}

// The glyph numbers filled in here belong to the system typeface, so the outline and edge table
// requests must go to that same object.
void ZarvoFontFileTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    system->getGlyphPositions (text, glyphs, xOffsets);
}

bool ZarvoFontFileTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return system->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* ZarvoFontFileTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return system->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}

bool ZarvoFontFileTypeface::isHinted() const
{
    return system->isHinted();
}
