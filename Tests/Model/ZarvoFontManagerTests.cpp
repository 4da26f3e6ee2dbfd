/*
 * Checks how fonts are written to a semicolon-separated text and read back, and how the default,
 * built-in, imported and OS sets are loaded, indexed and listed in combo boxes. The text holds
 * name, height, bold, italic, underlined, kerning, scale and a set number: 0 OS, 1 imported, 2
 * built-in, 3 default. Imported fonts come from a panel's resource folder inside a temporary
 * directory. The font manager asks a callback for the active panel's resources, and the fixture
 * answers with activeResources, which starts out null; imported fonts therefore appear only after
 * a reload that is given resources or finds that pointer set.
 */
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanelResourceManager.h"
#include "Support/ScopedTemporaryFolder.h"

#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

namespace
{
// Just enough of a panel for its resource manager: a resource folder and audio formats.
class FontResourcePanel final : public ZarvoPanelResourceManager::Owner
{
public:
    explicit FontResourcePanel (const juce::File& root) : storage (root.getChildFile ("resources"))
    {
        // Runs in the body, when all members exist, because the resource manager was handed this
        // object and may call the overrides that return them.
        resources.updateResourceDirectory();
    }

    juce::File getResourceStorageDirectory() const override  { return storage; }
    juce::File getResourcesDirectory() const override        { return {}; }
    bool getOverwriteResources() const override              { return false; }
    bool getShowDialogs() const override                     { return false; }
    juce::AudioFormatManager& getAudioFormatManager() override { return formats; }
    void resourcesChanged() override                         {}
    const ZarvoUserInterface::Dialogs& getDialogs() const override  { return userInterface.getDialogs(); }

    ZarvoUserInterface userInterface;
    juce::File storage;
    juce::AudioFormatManager formats;
    // Declared last, so it is built after the members that the overrides return and destroyed
    // before them.
    ZarvoPanelResourceManager resources { *this };
};

// Overwrites what the file held and returns the file, so that the call can stand where a source
// file is needed.
juce::File writeItem (const juce::File& file, const char* itemName)
{
    int size = 0;
    const auto* data = ZarvoBinaryData::getNamedResource (itemName, size);
    file.replaceWithData (data, (size_t) size);
    return file;
}

// The fields follow the order of the text form, without its closing set number, so an expected
// font can be read side by side with its text.
struct ExpectedFont
{
    juce::String name;
    float height;
    bool bold, italic, underlined;
    float kerning, scale;
};

// Compares property by property, so that a failure tells which one is wrong; the context, usually
// the text that was read, tells for which case.
void expectFont (const juce::Font& font, const ExpectedFont& expected, const juce::String& context)
{
    EXPECT_EQ (font.getTypefaceName(), expected.name) << context;
    EXPECT_FLOAT_EQ (font.getHeight(), expected.height) << context;
    EXPECT_EQ (font.isBold(), expected.bold) << context;
    EXPECT_EQ (font.isItalic(), expected.italic) << context;
    EXPECT_EQ (font.isUnderlined(), expected.underlined) << context;
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), expected.kerning) << context;
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), expected.scale) << context;
}

// These are JUCE's generic placeholder names, not the names of the faces they resolve to, so the
// texts built from them are the same on every machine.
const juce::String sans = juce::Font::getDefaultSansSerifFontName();
const juce::String serif = juce::Font::getDefaultSerifFontName();
const juce::String mono = juce::Font::getDefaultMonospacedFontName();

class ZarvoFontManagerTest : public ::testing::Test
{
protected:
    // The order of these members matters: the panel needs the folder, and activeResources must be
    // null before the font manager is built, since its callback reads it. The callback captures
    // the fixture, not the pointer's value, so a later assignment takes effect at the next call.
    ZarvoTest::ScopedTemporaryFolder folder;
    FontResourcePanel panel { folder.getFolder() };
    ZarvoPanelResourceManager* activeResources = nullptr;
    ZarvoFontManager fonts { [this] { return activeResources; } };

    // Puts the font among the panel's resources only; the font manager does not see it until its
    // imported set is reloaded. A failed ASSERT here leaves this helper but not the calling test.
    void addImportedFont (const char* itemName, const juce::String& resourceName)
    {
        const auto source = writeItem (folder.getFolder().getChildFile (resourceName + ".ttf"), itemName);
        ASSERT_TRUE (panel.resources.addResource (source, resourceName).wasOk());
    }
};
} // namespace

TEST_F (ZarvoFontManagerTest, TextFormRoundTrips)
{
    const auto lcd = ZarvoFontManager::getBuiltInFont (0);
    // A machine may list no OS fonts. The default font then stands in, and the expected set number
    // changes from 0 to 3.
    const auto osFont = fonts.getOSFonts().isEmpty() ? juce::Font() : fonts.getOSFonts().getFirst();

    struct Case
    {
        juce::Font font;
        juce::String text;
    };

    const Case cases[] = {
        { juce::Font(), sans + ";14;0;0;0;0;1;3" },
        { lcd.withHeight (10.5f), "DSEG7 Classic;10.5;0;0;0;0;1;2" },
        { juce::Font (12.125f), sans + ";12.125;0;0;0;0;1;3" },
        { juce::Font (serif, 20.0f, juce::Font::bold | juce::Font::italic | juce::Font::underlined)
              .withExtraKerningFactor (0.25f)
              .withHorizontalScale (0.8f),
          serif + ";20;1;1;1;0.25;0.8;3" },
        { juce::Font (mono, 9.0f, juce::Font::underlined).withExtraKerningFactor (-0.125f), mono + ";9;0;0;1;-0.125;1;3" },
        { osFont, osFont.getTypefaceName() + ";14;0;0;0;0;1;" + (fonts.getOSFonts().isEmpty() ? "3" : "0") },
    };

    // Goes from font to text to font and to text again, so a property lost in either direction
    // shows up. The font that was read is compared by its properties, the second text with the
    // first.
    for (const auto& c : cases)
    {
        const auto text = fonts.getStringFromFont (c.font);
        EXPECT_EQ (text, c.text);

        const auto read = fonts.getFontFromString (text);
        expectFont (read, { c.font.getTypefaceName(), c.font.getHeight(), c.font.isBold(), c.font.isItalic(),
                            c.font.isUnderlined(), c.font.getExtraKerningFactor(), c.font.getHorizontalScale() },
                    text);
        EXPECT_EQ (fonts.getStringFromFont (read), text);
    }

    EXPECT_EQ (fonts.getStringFromFont (juce::Font (1.0f / 3.0f)), sans + ";0.333333;0;0;0;0;1;3") << "six significant digits";
}

TEST_F (ZarvoFontManagerTest, ComponentFontTextIsThatOfThePlainFont12HighBetweenOtherFonts)
{
    const juce::String expected (sans + ";12;0;0;0;0;1;3");
    EXPECT_EQ (fonts.getStringFromComponentFont(), expected);

    // Each of these differs from the plain font 12 high in one property: style, name or height.
    // Asking in turn would reveal a text kept from one font and handed out for another.
    for (const auto& other : { juce::Font (12.0f, juce::Font::bold), juce::Font (serif, 12.0f, juce::Font::plain), juce::Font (13.0f) })
    {
        EXPECT_NE (fonts.getStringFromFont (other), expected);
        EXPECT_EQ (fonts.getStringFromComponentFont(), expected);
        EXPECT_EQ (fonts.getStringFromFont (juce::Font (12.0f)), expected);
    }

    fonts.reloadFonts();
    EXPECT_EQ (fonts.getStringFromComponentFont(), expected);
}

TEST_F (ZarvoFontManagerTest, BuiltInFontsAreTheEmbeddedTypefacesFoundByTheirOwnNames)
{
    // The order counts, not just the names: fonts are fetched by index here, and the menu indexes
    // 3 to 13 follow the same order.
    const char* const names[] = { "DSEG7 Classic", "DSEG7 7SEGGCHAN", "Monoid", "Glass TTY VT220",
                                  "DSEG14 Classic Mini", "DSEG7 Classic Mini", "IBM 3270", "DSEG14 Classic",
                                  "Monoisome", "DSEG7 Modern", "IBM 3270 Condensed" };

    ASSERT_EQ (ZarvoFontManager::getNumBuiltInFonts(), (int) std::size (names));
    ASSERT_EQ (fonts.getFontSet (ZarvoFontManager::builtInFonts).size(), (int) std::size (names));

    for (int i = 0; i < ZarvoFontManager::getNumBuiltInFonts(); ++i)
    {
        const auto font = fonts.getFontSet (ZarvoFontManager::builtInFonts)[i];
        EXPECT_EQ (font.getTypefaceName(), names[i]) << i;
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f) << i;
        EXPECT_EQ (fonts.getFontSetIndex (font), ZarvoFontManager::builtInFonts) << i;

        const auto text = fonts.getStringFromFont (font.withHeight (22.0f));
        const auto read = fonts.getFontFromString (text);
        // Compares typeface pointers, because a system font of the same name would pass a
        // comparison of names.
        EXPECT_EQ (read.getTypefacePtr(), font.getTypefacePtr()) << text << ": the embedded typeface, not a system look-up";
        EXPECT_FLOAT_EQ (read.getHeight(), 22.0f) << text;
    }

    // With 11 fonts the valid indexes are 0 to 10, so 11 is the first one past the end; anything
    // outside gives the default font.
    for (const auto index : { -1, 11, 1000 })
        EXPECT_EQ (ZarvoFontManager::getBuiltInFont (index), juce::Font()) << index;

    EXPECT_EQ (ZarvoFontManager::loadBuiltInFont ("FONT_Missing_ttf"), juce::Font());
    EXPECT_EQ (ZarvoFontManager::loadBuiltInFont ({}), juce::Font());
}

TEST_F (ZarvoFontManagerTest, SerialisedTypefaceBytesGiveTheirTypeface)
{
    // Builds a typeface with a single glyph and saves it in JUCE's own serialised form, which is
    // not a font file, so getFontFromMemory has to accept both kinds of bytes. The width of "A"
    // shows that the glyph came through as well as the name.
    juce::CustomTypeface typeface;
    typeface.setCharacteristics ("Serial Face", 0.8f, false, false, ' ');
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 0.5f, 0.5f);
    typeface.addGlyph ('A', square, 0.6f);

    juce::MemoryOutputStream out;
    ASSERT_TRUE (typeface.writeToStream (out));

    const auto font = ZarvoFontManager::getFontFromMemory (out.getData(), out.getDataSize());
    EXPECT_EQ (font.getTypefaceName(), "Serial Face");
    EXPECT_GT (font.getStringWidthFloat ("A"), 0.0f);
}

TEST_F (ZarvoFontManagerTest, ImportedFontsComeFromTheFontResourcesOfOnePanel)
{
    addImportedFont ("FONT_ZX81_ttf", "terminal");
    // A second resource that is not a font, to show that the imported set leaves it out.
    const auto notes = folder.getFolder().getChildFile ("notes.txt");
    notes.replaceWithText ("not a font");
    ASSERT_TRUE (panel.resources.addResource (notes, {}).wasOk());

    EXPECT_TRUE (fonts.getFontSet (ZarvoFontManager::importedFonts).isEmpty()) << "no active panel at construction";

    fonts.reloadImportedFonts (&panel.resources);
    const auto& imported = fonts.getFontSet (ZarvoFontManager::importedFonts);
    ASSERT_EQ (imported.size(), 1) << "only the font resource";
    EXPECT_EQ (imported[0].getTypefaceName(), "Glass TTY VT220");
    // The same face is also among the built-in fonts, so this settles which set wins when both
    // hold the name.
    EXPECT_EQ (fonts.getFontSetIndex (imported[0]), ZarvoFontManager::importedFonts) << "imported before built-in";

    const auto text = fonts.getStringFromFont (imported[0].withHeight (18.0f));
    EXPECT_EQ (text, "Glass TTY VT220;18;0;0;0;0;1;1");
    EXPECT_EQ (fonts.getFontFromString (text).getTypefacePtr(), imported[0].getTypefacePtr());

    // A manager whose callback gives no panel. The built-in set has a font of this name, but the
    // text asks for set 1, and a name missing from its stored set gives the default font instead
    // of a match from another set.
    ZarvoFontManager other ([] { return nullptr; });
    expectFont (other.getFontFromString ("Glass TTY VT220;18;1;0;0;0;1;1"), { sans, 18.0f, true, false, false, 0.0f, 1.0f },
                "resources of the panel not loaded: the default font with the stored height and style");

    activeResources = &panel.resources;
    // Without an argument the reload asks the callback, so the pointer must be set first.
    fonts.reloadImportedFonts();
    EXPECT_EQ (fonts.getFontSet (ZarvoFontManager::importedFonts).size(), 1) << "the active panel's";

    activeResources = nullptr;
    fonts.reloadImportedFonts();
    EXPECT_TRUE (fonts.getFontSet (ZarvoFontManager::importedFonts).isEmpty()) << "no panel, no imported fonts";
}

TEST_F (ZarvoFontManagerTest, AFontTextReadAgainAfterItsSetReloadsFindsTheNewSet)
{
    addImportedFont ("FONT_ZX81_ttf", "terminal");
    const juce::String text ("Glass TTY VT220;18;0;0;0;0;1;1");

    // Read once before the import on purpose: a result remembered from this read must not outlive
    // the reload below.
    expectFont (fonts.getFontFromString (text), { sans, 18.0f, false, false, false, 0.0f, 1.0f }, "before the import");

    fonts.reloadImportedFonts (&panel.resources);
    const auto imported = fonts.getFontFromString (text);
    EXPECT_EQ (imported.getTypefacePtr(), fonts.getFontSet (ZarvoFontManager::importedFonts)[0].getTypefacePtr())
        << "the same text read after the reload finds the imported typeface";
    EXPECT_FLOAT_EQ (imported.getHeight(), 18.0f);

    // activeResources is still null here, so this reload empties the imported set.
    fonts.reloadImportedFonts();
    expectFont (fonts.getFontFromString (text), { sans, 18.0f, false, false, false, 0.0f, 1.0f },
                "no active panel after the next reload: the default font again");

    // The font comes back by value; changing its height to 30 must leave the next read of the same
    // text at 18.
    auto changed = fonts.getFontFromString (text);
    changed.setHeight (30.0f);
    EXPECT_FLOAT_EQ (fonts.getFontFromString (text).getHeight(), 18.0f) << "a caller's change of the font it got stays its own";
}

TEST_F (ZarvoFontManagerTest, BadTextsFallBackWithoutFailing)
{
    struct Case
    {
        juce::String text;
        ExpectedFont expected;
    };

    // An empty text gives height 15, but one with an empty name gives 14 and ignores its other
    // fields. A name missing from its set falls back to the default face and keeps height and
    // style, whereas a set number of -1, or none at all, keeps the name as it stands. Heights are
    // held between 0.1 and 10000, so "abc" gives 0.1 and 1e30 gives 10000. Infinite kerning
    // becomes 0, and a scale that is zero, negative or too large becomes 1.
    const Case cases[] = {
        { "", { sans, 15.0f, false, false, false, 0.0f, 1.0f } },
        { ";", { sans, 14.0f, false, false, false, 0.0f, 1.0f } },
        { ";;;;;;;;", { sans, 14.0f, false, false, false, 0.0f, 1.0f } },
        { ";30;1;1;1;2;2;0", { sans, 14.0f, false, false, false, 0.0f, 1.0f } },
        { "Arial;14", { "Arial", 14.0f, false, false, false, 0.0f, 1.0f } },
        { "No Such Face;12;1;0;0;0;1;4", { sans, 12.0f, true, false, false, 0.0f, 1.0f } },
        { "No Such Face;12;0;1;0;0;1;99", { sans, 12.0f, false, true, false, 0.0f, 1.0f } },
        { "No Such Face;12;0;0;1;0;1;0", { sans, 12.0f, false, false, true, 0.0f, 1.0f } },
        { "No Such Face;12;0;0;0;0;1;-1", { "No Such Face", 12.0f, false, false, false, 0.0f, 1.0f } },
        { serif + ";abc;x;y;z;q;r;3", { serif, 0.1f, false, false, false, 0.0f, 1.0f } },
        { serif + ";nan;7;-1;0;inf;-2;3", { serif, 0.1f, true, true, false, 0.0f, 1.0f } },
        { serif + ";1e30;0;0;0;0.5;0;3", { serif, 10000.0f, false, false, false, 0.5f, 1.0f } },
        { serif + ";-5;0;0;0;0;1e40;3", { serif, 0.1f, false, false, false, 0.0f, 1.0f } },
        { "'quoted;name';11;0;0;0;0;1", { "'quoted;name'", 11.0f, false, false, false, 0.0f, 1.0f } },
        { mono + ";13;0;0;0;0;1;3;extra;fields", { mono, 13.0f, false, false, false, 0.0f, 1.0f } },
    };

    for (const auto& c : cases)
        expectFont (fonts.getFontFromString (c.text), c.expected, c.text);

    // The fixed seed makes a failure repeatable. The alphabet favours separators and adds quotes,
    // digits and the letters of "nan" and of exponents, so that many texts come close to the real
    // form.
    juce::Random random (42);
    const juce::String alphabet (";;;'\"01-.e9nafx <>");

    for (int i = 0; i < 2000; ++i)
    {
        juce::String text;
        for (int length = random.nextInt (30); --length >= 0;)
            text += alphabet[random.nextInt (alphabet.length())];

        const auto font = fonts.getFontFromString (text);
        // Writing the range as a condition that must hold also rejects a height that is not a
        // number, since each comparison with one is false.
        EXPECT_TRUE (font.getHeight() >= 0.1f && font.getHeight() <= 10000.0f) << text;
        EXPECT_GT (font.getHorizontalScale(), 0.0f) << text;
        EXPECT_TRUE (std::isfinite (font.getExtraKerningFactor())) << text;
    }
}

TEST_F (ZarvoFontManagerTest, DefaultFontsAndMonoName)
{
    const auto& defaults = fonts.getFontSet (ZarvoFontManager::defaultFonts);
    ASSERT_EQ (defaults.size(), 3);
    EXPECT_EQ (defaults[0], juce::Font (mono, 14.0f, juce::Font::plain));
    EXPECT_EQ (defaults[1], juce::Font (sans, 14.0f, juce::Font::plain));
    EXPECT_EQ (defaults[2], juce::Font (serif, 14.0f, juce::Font::plain));
    // Compares addresses: a set number outside the known ones gives the default set itself, not a
    // copy.
    EXPECT_EQ (&fonts.getFontSet (7), &defaults);
    EXPECT_EQ (&fonts.getFontSet (-1), &defaults);

    EXPECT_EQ (fonts.getDefaultFont(), juce::Font());
    // A quarter below and above the default height of 14.
    EXPECT_FLOAT_EQ (fonts.getSmallerDefaultFont().getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (fonts.getBiggerDefaultFont().getHeight(), 17.5f);

    // The expected name depends on the fonts installed on the machine, so the test makes the same
    // choice for itself.
    const auto hasCourierNew = juce::Font::findAllTypefaceNames().contains ("Courier New", false);
    EXPECT_EQ (fonts.getDefaultMonoFontName(), hasCourierNew ? juce::String ("Courier New") : mono);
}

TEST_F (ZarvoFontManagerTest, MenuIndexesMapToTheSetsInComboOrder)
{
    addImportedFont ("FONT_ZX81_ttf", "first");
    addImportedFont ("FONT_LCD_ttf", "second");
    fonts.reloadImportedFonts (&panel.resources);
    // Must hold before imported[1] is used below.
    ASSERT_EQ (fonts.getFontSet (ZarvoFontManager::importedFonts).size(), 2);

    const auto& builtIn = fonts.getFontSet (ZarvoFontManager::builtInFonts);
    const auto& imported = fonts.getFontSet (ZarvoFontManager::importedFonts);
    const auto& os = fonts.getOSFonts();
    const auto numItems = 3 + 11 + 2 + os.size();

    struct Case
    {
        int index;
        juce::Font expected;
    };

    // Positions count from 0 through the sets in order: default 0 to 2, built-in 3 to 13, imported
    // 14 and 15, OS from 16. Without OS fonts the last item is 15, and 16 is already past the end.
    // An index outside the list, -1 included, gives the first built-in font.
    const Case cases[] = {
        { 0, fonts.getFontSet (ZarvoFontManager::defaultFonts)[0] },
        { 2, juce::Font (serif, 14.0f, juce::Font::plain) },
        { 3, builtIn[0] },
        { 13, builtIn[10] },
        { 14, imported[0] },
        { 15, imported[1] },
        { 16, os.isEmpty() ? builtIn[0] : os[0] },
        { numItems - 1, os.isEmpty() ? imported[1] : os.getLast() },
        { numItems, builtIn[0] },
        { -1, builtIn[0] },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fonts.getFontForMenuIndex (c.index), c.expected) << c.index;
}

TEST_F (ZarvoFontManagerTest, ComboBoxesGetHeadingsAndIdsThatNeverRepeat)
{
    addImportedFont ("FONT_ZX81_ttf", "terminal");
    // Set without a reload, so the imported font can appear in the box only if fillCombo reloads
    // the set itself.
    activeResources = &panel.resources;

    juce::ComboBox first, second, builtInOnly;
    fonts.fillCombo (first, true, true, true, true);

    const auto numOS = fonts.getOSFonts().size();
    ASSERT_EQ (first.getNumItems(), 3 + 11 + 1 + numOS) << "the imported set is reloaded from the active panel";
    EXPECT_EQ (first.getItemText (0), mono);
    EXPECT_EQ (first.getItemText (3), "DSEG7 Classic");
    EXPECT_EQ (first.getItemText (14), "Glass TTY VT220");

    juce::StringArray headings;
    // Headings are not counted by getNumItems and have no item index, so they have to be read from
    // the menu behind the box.
    for (juce::PopupMenu::MenuItemIterator it (*first.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader)
            headings.add (it.getItem().text);

    EXPECT_EQ (headings, juce::StringArray ({ "OS Default fonts", "Zarvo Built-In fonts", "Imported fonts (from resources)", "OS Fonts" }));

    for (int i = 0; i < first.getNumItems(); ++i)
        EXPECT_EQ (first.getItemId (i), i + 1);

    // The second flag adds the 11 built-in fonts and the fourth the 3 default ones, which makes 14
    // items.
    fonts.fillCombo (second, false, true, false, true);
    ASSERT_EQ (second.getNumItems(), 14);
    EXPECT_EQ (second.getItemId (0), first.getNumItems() + 1) << "the second box continues after the first";
    EXPECT_EQ (second.getItemId (13), first.getNumItems() + 14);

    // Filling again clears the items but does not reuse their ids. If the first box held 15 items,
    // the second had ids 16 to 29, and this filling starts at 30.
    fonts.fillCombo (second, false, true, false, false);
    ASSERT_EQ (second.getNumItems(), 11) << "filling clears the box first";
    EXPECT_EQ (second.getItemText (0), "DSEG7 Classic");
    EXPECT_EQ (second.getItemId (0), first.getNumItems() + 15);
}
