/*
 * Keeps four lists of fonts and converts between a font and a text of eight fields split by
 * semicolons. Writing a font searches the lists and records the number of the one holding its
 * typeface; reading uses that number to choose the list to search, so results depend on what is
 * loaded at the time. The last result in each direction is cached, and each list's reload drops
 * both caches before it changes the list. Menu filling and menu lookup share one order of the
 * lists and have to change together.
 */
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoFontFileTypeface.h"
#include "Model/ZarvoPanelResourceManager.h"

#include "ZarvoBinaryData.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace
{
// The position here is the built-in font's index, and so its place in the menu. The "_ttf" ending
// sends the data through the font file reader in loadBuiltInFont.
const char* const builtInFontItems[] = {
    "FONT_LCD_ttf",
    "FONT_Digital7_ttf",
    "FONT_DottyShadow_ttf",
    "FONT_ZX81_ttf",
    "FONT_Invasion2000_ttf",
    "FONT_Digit_ttf",
    "FONT_Computerfont_ttf",
    "FONT_Electronic_Highway_Sign_ttf",
    "FONT_Karmatic_Arcade_ttf",
    "FONT_60sekuntia_ttf",
    "FONT_WarenhausStandard_ttf",
};

constexpr float defaultFontHeight = 14.0f;
// Used for an entirely empty text; a text with separators but an empty name gives the default font
// instead.
constexpr float emptyTextFontHeight = 15.0f;

// Positions in the stored text. getStringFromFont adds its fields in this same order, so a change
// here must be made there too, and it alters how stored texts are read.
enum Field
{
    typefaceField = 0,
    heightField,
    boldField,
    italicField,
    underlineField,
    kerningField,
    scaleField,
    setField
};

// Up to six significant digits without trailing zeros: 14, 10.5, 0.333333.
juce::String numberToText (double value)
{
    // Whole numbers below a million (font sizes, flags, a scale of 1) print the same as digits of
    // an int, which spares a stream for the font of every component a panel makes; -0 keeps its sign.
    if (value == std::floor (value) && std::abs (value) < 1.0e6 && ! (value == 0.0 && std::signbit (value)))
        return juce::String ((int) value);

    std::ostringstream stream;
    // The classic locale keeps the decimal point a dot, whatever the program's global locale is.
    stream.imbue (std::locale::classic());
    stream << std::setprecision (6) << value;
    return juce::String (stream.str());
}

// Non-numeric text reads as 0; values that are not finite read as the fallback.
float textToNumber (const juce::String& text, float fallback)
{
    const auto value = text.trim().getFloatValue();
    return std::isfinite (value) ? value : fallback;
}

// The result points into the given array and is valid until that array changes; null means no font
// has exactly this name.
const juce::Font* findByTypefaceName (const juce::Array<juce::Font>& fonts, const juce::String& name)
{
    for (const auto& font : fonts)
        if (font.getTypefaceName() == name)
            return &font;

    return nullptr;
}
} // namespace

ZarvoFontManager::ZarvoFontManager (ActiveResources activeResources)
    : activePanelResources (std::move (activeResources))
{
    reloadFonts();
}

void ZarvoFontManager::reloadFonts()
{
    reloadOSFonts();
    reloadBuiltInFonts();
    reloadImportedFonts();
    reloadDefaultFonts();
}

void ZarvoFontManager::reloadOSFonts()
{
    forgetLastFonts();
    osFontList.clear();
    juce::Font::findFonts (osFontList);
}

void ZarvoFontManager::reloadBuiltInFonts()
{
    forgetLastFonts();
    builtInFontList.clear();

    // A font that fails to load still adds the default font, so list positions stay equal to
    // built-in indices.
    for (int i = 0; i < getNumBuiltInFonts(); ++i)
        builtInFontList.add (getBuiltInFont (i));
}

void ZarvoFontManager::reloadImportedFonts (ZarvoPanelResourceManager* resources)
{
    forgetLastFonts();
    importedFontList.clear();

    // The callback is asked when the caller passes no resources, and it may itself be unset or
    // answer null.
    if (resources == nullptr && activePanelResources != nullptr)
        resources = activePanelResources();

    if (resources == nullptr)
        return;

    for (auto* resource : resources->getResources())
        if (resource->getType() == ResourceFont)
            importedFontList.add (resource->asFont());
}

void ZarvoFontManager::reloadDefaultFonts()
{
    forgetLastFonts();
    defaultFontList.clear();
    defaultFontList.add (juce::Font (juce::Font::getDefaultMonospacedFontName(), defaultFontHeight, juce::Font::plain));
    defaultFontList.add (juce::Font (juce::Font::getDefaultSansSerifFontName(), defaultFontHeight, juce::Font::plain));
    defaultFontList.add (juce::Font (juce::Font::getDefaultSerifFontName(), defaultFontHeight, juce::Font::plain));
}

void ZarvoFontManager::fillCombo (juce::ComboBox& comboBox, bool showOSFonts, bool showBuiltInFonts,
                                  bool showImportedFonts, bool showDefaultFonts)
{
    comboBox.clear (juce::sendNotificationAsync);

    const auto addSection = [this, &comboBox] (const juce::String& heading, const juce::Array<juce::Font>& fonts)
    {
        comboBox.addSectionHeading (heading);

        // IDs start at 1 because a combo box keeps 0 for no selection. On a new manager, three
        // default fonts get 1 to 3 and the eleven built-in ones 4 to 14.
        for (int i = 0; i < fonts.size(); ++i)
            comboBox.addItem (fonts.getReference (i).getTypefaceName(), (int) (itemIdCounter + i + 1));

        itemIdCounter += fonts.size();
    };

    // The sections follow the order in which getFontForMenuIndex walks the lists.
    if (showDefaultFonts)
        addSection ("OS Default fonts", defaultFontList);

    if (showBuiltInFonts)
        addSection ("Zarvo Built-In fonts", builtInFontList);

    if (showImportedFonts)
    {
        // Read again at this point so that the menu shows the resources of the panel that is
        // active now.
        reloadImportedFonts();
        addSection ("Imported fonts (from resources)", importedFontList);
    }

    if (showOSFonts)
        addSection ("OS Fonts", osFontList);
}

juce::Font ZarvoFontManager::getFontForMenuIndex (int index) const
{
    for (const auto* fonts : { &defaultFontList, &builtInFontList, &importedFontList, &osFontList })
    {
        // The index runs through the lists as if they were joined: with three default fonts, index
        // 5 becomes 2 in the built-in list. A negative index stays negative and ends at the
        // fallback.
        if (index >= 0 && index < fonts->size())
            return fonts->getReference (index);

        index -= fonts->size();
    }

    return builtInFontList.isEmpty() ? defaultFont : builtInFontList.getReference (0);
}

juce::String ZarvoFontManager::getDefaultMonoFontName() const
{
    return findByTypefaceName (osFontList, "Courier New") != nullptr ? juce::String ("Courier New")
                                                                     : juce::Font::getDefaultMonospacedFontName();
}

void ZarvoFontManager::forgetLastFonts()
{
    // Empty text marks the written form as not cached. The parsed font needs a flag of its own,
    // because an empty text is a valid input there.
    lastFontText.clear();
    hasParsedFont = false;
}

juce::Font ZarvoFontManager::getFontFromString (const juce::String& text) const
{
    // Every component of a panel reads the same few font texts; the font of the last one is kept
    // until a set of fonts changes, since the set named in the text is searched for the typeface.
    if (! hasParsedFont || text != lastParsedText)
    {
        lastParsedFont = parseFont (text);
        lastParsedText = text;
        hasParsedFont = true;
    }

    return lastParsedFont;
}

juce::Font ZarvoFontManager::parseFont (const juce::String& text) const
{
    // Without a semicolon the text is taken to be in the framework's own font form.
    if (! text.containsChar (';'))
        return text.isEmpty() ? juce::Font (emptyTextFontHeight) : juce::Font::fromString (text);

    juce::StringArray fields;
    // Semicolons inside quotes do not split. "Arial;14;1;0;0;0;1;0" gives Arial, 14 high, bold,
    // with scale 1, looked up in set 0.
    fields.addTokens (text, ";", "\"'");

    auto font = defaultFont;
    const auto& name = fields[typefaceField];

    if (name.isEmpty())
        return font;

    const auto has = [&fields] (int field) { return field < fields.size(); };

    // With a set number the typeface must be in that set, or the default font's typeface stays
    // while the other fields still apply. A stored 4, for no set, searches the default fonts. A
    // missing or negative number takes the name as it stands.
    if (has (setField) && fields[setField].getIntValue() >= 0)
    {
        if (const auto* found = findByTypefaceName (getFontSet (fields[setField].getIntValue()), name))
            font = *found;
    }
    else
    {
        font.setTypefaceName (name);
    }

    font.setHeight (textToNumber (fields[heightField], 0.0f));
    // Clears the styles that came with the font found in the set, so a short text without flags
    // gives a plain font. It has to precede the flags below, which it would otherwise undo.
    font.setStyleFlags (juce::Font::plain);

    if (has (boldField))
        font.setBold (fields[boldField].getIntValue() != 0);

    if (has (italicField))
        font.setItalic (fields[italicField].getIntValue() != 0);

    if (has (underlineField))
        font.setUnderline (fields[underlineField].getIntValue() != 0);

    if (has (kerningField))
        font.setExtraKerningFactor (textToNumber (fields[kerningField], font.getExtraKerningFactor()));

    // A scale of 0 or less cannot be drawn; such text keeps the font's own scale.
    if (has (scaleField))
    {
        const auto scale = textToNumber (fields[scaleField], font.getHorizontalScale());
        if (scale > 0.0f)
            font.setHorizontalScale (scale);
    }

    return font;
}

juce::String ZarvoFontManager::getStringFromFont (const juce::Font& font) const
{
    // Every component of a panel writes the same few fonts; the last one's text is kept until a
    // set of fonts changes, since the set a font's typeface is in is part of the text.
    if (lastFontText.isNotEmpty() && font == lastFont)
        return lastFontText;

    // A plain Arial 14 high that is found among the OS fonts becomes "Arial;14;0;0;0;0;1;0".
    juce::StringArray fields;
    fields.add (font.getTypefaceName());
    fields.add (numberToText (font.getHeight()));
    fields.add (font.isBold() ? "1" : "0");
    fields.add (font.isItalic() ? "1" : "0");
    fields.add (font.isUnderlined() ? "1" : "0");
    fields.add (numberToText (font.getExtraKerningFactor()));
    fields.add (numberToText (font.getHorizontalScale()));
    fields.add (juce::String (getFontSetIndex (font)));
    lastFont = font;
    lastFontText = fields.joinIntoString (";");
    return lastFontText;
}

int ZarvoFontManager::getFontSetIndex (const juce::Font& font) const
{
    const auto& name = font.getTypefaceName();

    // The first match wins, so a typeface both imported and installed is stored as 1 and read back
    // from the panel's own resources.
    for (const auto set : { importedFonts, builtInFonts, osFonts, defaultFonts })
        if (findByTypefaceName (getFontSet (set), name) != nullptr)
            return set;

    return noFontSet;
}

// The reference is to the live list, whose contents change with the next reload.
const juce::Array<juce::Font>& ZarvoFontManager::getFontSet (int number) const
{
    switch (number)
    {
        case osFonts:       return osFontList;
        case importedFonts: return importedFontList;
        case builtInFonts:  return builtInFontList;
        default:            return defaultFontList;
    }
}

int ZarvoFontManager::getNumBuiltInFonts() noexcept
{
    return (int) juce::numElementsInArray (builtInFontItems);
}

juce::Font ZarvoFontManager::getBuiltInFont (int index)
{
    if (index < 0 || index >= getNumBuiltInFonts())
        return {};

    return loadBuiltInFont (builtInFontItems[index]);
}

juce::Font ZarvoFontManager::loadBuiltInFont (const juce::String& itemName)
{
    int size = 0;
    const auto* data = ZarvoBinaryData::getNamedResource (itemName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    if (itemName.endsWith ("_ttf"))
        return getFontFromFontFile (data, (size_t) size);

    return getFontFromMemory (data, (size_t) size);
}

juce::Font ZarvoFontManager::getFontFromFontFile (const void* data, size_t size)
{
    const auto typeface = ZarvoFontFileTypeface::create (data, size);
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Font ZarvoFontManager::getFontFromMemory (const void* data, size_t size)
{
    // The stream reads the caller's bytes without copying them, so they must stay valid until the
    // typeface has been built.
    juce::MemoryInputStream stream (data, size, false);
    return juce::Font (juce::Typeface::Ptr (new juce::CustomTypeface (stream)));
}

juce::Font ZarvoFontManager::getSmallerDefaultFont() const
{
    // The default height 14 gives 10.5 here and 17.5 in the bigger font.
    return defaultFont.withHeight (defaultFont.getHeight() * 0.75f);
}

juce::Font ZarvoFontManager::getBiggerDefaultFont() const
{
    return defaultFont.withHeight (defaultFont.getHeight() * 1.25f);
}
