#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZarvoPanelResourceManager;

/** The fonts panels may use (OS, imported from a panel's resources, built-in, default) and the
    one-line text form in which font properties are stored. Message thread.
*/
class ZarvoFontManager final
{
public:
    /** Answers the resources of the active panel, or null when there is none. */
    using ActiveResources = std::function<ZarvoPanelResourceManager*()>;

    /** The font sets, numbered as the last field of the text form stores them. */
    enum FontSet
    {
        osFonts = 0,
        importedFonts = 1,
        builtInFonts = 2,
        defaultFonts = 3,
        noFontSet = 4
    };

    /** Fills every set, the imported one from the active panel's resources. */
    explicit ZarvoFontManager (ActiveResources activePanelResources);

    /** Refills the OS, built-in, imported and default sets, in this order. */
    void reloadFonts();

    /** Refills the fonts, one per installed typeface. */
    void reloadOSFonts();

    /** Refills the built-in set with the eleven embedded fonts. */
    void reloadBuiltInFonts();

    /** Refills the imported set with the font resources of the given panel resources, or of the
        active panel's when null; empty when there is no panel. */
    void reloadImportedFonts (ZarvoPanelResourceManager* resources = nullptr);

    /** Refills the default set: monospaced, sans-serif and serif placeholders at height 14. */
    void reloadDefaultFonts();

    /** Clears the box and adds a heading and one item per font for each set switched on; item IDs
        never repeat within the life of the font manager. */
    void fillCombo (juce::ComboBox& comboBox, bool showOSFonts, bool showBuiltInFonts,
                    bool showImportedFonts, bool showDefaultFonts);

    /** Returns the font of an item index of a box filled with all four sets; built-in font 0 for
        an index outside them. */
    juce::Font getFontForMenuIndex (int index) const;

    /** Returns "Courier New" when installed, else the monospaced placeholder name. */
    juce::String getDefaultMonoFontName() const;

    /** Returns the font a text form describes; malformed text gives a default font. */
    juce::Font getFontFromString (const juce::String& text) const;

    /** Returns the text form of a font. */
    juce::String getStringFromFont (const juce::Font& font) const;

    /** Returns the text form of the framework's plain font 12 high, which new components write
        for their texts, without making the font anew. */
    juce::String getStringFromComponentFont() const                 { return getStringFromFont (componentFont); }

    /** Returns the number of the first set (imported, built-in, OS, default) holding the font's
        typeface name, or noFontSet. */
    int getFontSetIndex (const juce::Font& font) const;

    /** Returns a set by number; any number outside 0 to 2 gives the default set. */
    const juce::Array<juce::Font>& getFontSet (int number) const;

    /** Returns the OS fonts. */
    const juce::Array<juce::Font>& getOSFonts() const noexcept      { return osFontList; }

    /** Returns 11. */
    static int getNumBuiltInFonts() noexcept;

    /** Returns a built-in font by index, or the framework's default font outside 0 to 10. */
    static juce::Font getBuiltInFont (int index);

    /** Returns the font of an embedded data item: TrueType for names ending "_ttf", else the
        framework's serialised typeface form; the default font when the item is missing. */
    static juce::Font loadBuiltInFont (const juce::String& itemName);

    /** Returns the font of a TrueType or OpenType file's bytes, named by the family its name
        table gives on every platform; the default font when the system reads no typeface there. */
    static juce::Font getFontFromFontFile (const void* data, size_t size);

    /** Returns a font from trusted bytes (embedded data) holding a typeface in the framework's
        serialised form. */
    static juce::Font getFontFromMemory (const void* data, size_t size);

    /** Returns the framework's default font (sans-serif placeholder, height 14). */
    juce::Font getDefaultFont() const                               { return defaultFont; }

    /** Returns the default font at 0.75 times its height. */
    juce::Font getSmallerDefaultFont() const;

    /** Returns the default font at 1.25 times its height. */
    juce::Font getBiggerDefaultFont() const;

private:
    void forgetLastFonts();
    juce::Font parseFont (const juce::String& text) const;

    ActiveResources activePanelResources;
    juce::Array<juce::Font> osFontList;
    juce::Array<juce::Font> builtInFontList;
    juce::Array<juce::Font> importedFontList;
    juce::Array<juce::Font> defaultFontList;
    const juce::Font defaultFont;
    const juce::Font componentFont { 12.0f };
    juce::int64 itemIdCounter = 0;
    mutable juce::Font lastFont;
    mutable juce::String lastFontText;
    mutable juce::Font lastParsedFont;
    mutable juce::String lastParsedText;
    mutable bool hasParsedFont = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoFontManager)
};
