/*
 * Shows the program's name and version details and, in a single instance, the author data of the
 * active panel. The constructor creates the child components first, then sets the size, which runs
 * resized at once, and last puts the collected version list into its box. Optional rows leave
 * their caption and link null, and resized closes the gap. Links go through makeLink, which
 * decides whether an address becomes clickable.
 */
#include "Windows/ZarvoAbout.h"

#include "Components/Widgets/ZarvoHyperlink.h"
#include "Editor/Properties/ZarvoDrawableButtonFromData.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoVersion.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoUserInterface.h"
#include "ZarvoBinaryData.h"

namespace
{
// Where the web link points until a panel names its own address.
const juce::String placeholderUrl ("https://juce.com");

void setUpTextBox (juce::TextEditor& box, juce::Colour background, juce::Colour outline, bool popupMenu)
{
    box.setMultiLine (true, true);
    box.setReturnKeyStartsNewLine (true);
    box.setReadOnly (true);
    box.setScrollbarsShown (true);
    box.setCaretVisible (false);
    box.setPopupMenuEnabled (popupMenu);
    box.setColour (juce::TextEditor::backgroundColourId, background);
    box.setColour (juce::TextEditor::outlineColourId, outline);
    box.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
}
} // namespace

ZarvoAbout::ZarvoAbout (ZarvoManager& manager)
    : owner (manager)
{
    // May be null when no panel is open, so each read below falls back to an empty string.
    auto* panel = owner.getActivePanel();
    const auto email = panel != nullptr ? panel->getProperty (Ids::panelAuthorEmail).toString() : juce::String();
    const auto donation = panel != nullptr ? panel->getProperty (Ids::panelAuthorDonateUrl).toString() : juce::String();
    // The panel's web address counts only in a single instance; elsewhere the link gets the
    // placeholder as its target.
    const auto showsPanel = owner.isSingleInstance() && panel != nullptr;

    addLabel (title, "Zarvo", 48.0f, true, juce::Justification::centredLeft)
        .setColour (juce::Label::textColourId, juce::Colour (0xd6000000));

    logo = createDrawableButtonFromData ("Zarvo", juce::String::fromUTF8 (ZarvoBinaryData::zarvo_logo_svg, ZarvoBinaryData::zarvo_logo_svgSize),
                                         {}, juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (*logo);
    logo->addListener (this);

    versionBox = std::make_unique<juce::TextEditor>();
    setUpTextBox (*versionBox, juce::Colour (0x00000000), juce::Colour (0x9c000000), true);
    addAndMakeVisible (*versionBox);

    addLabel (instanceCaption, "Instance name", 24.0f, true, juce::Justification::topRight);

    // Caption and link of a row must be created under the same condition: resized checks only the
    // caption for null and then uses the value.
    if (donation.isNotEmpty())
        addLabel (donateCaption, "Donate", 24.0f, false, juce::Justification::topRight);

    addLabel (authorCaption, "Author", 24.0f, false, juce::Justification::topRight);

    if (email.isNotEmpty())
        addLabel (contactCaption, "Contact", 24.0f, false, juce::Justification::topRight);

    addLabel (versionCaption, "Version", 24.0f, false, juce::Justification::topRight);
    addLabel (urlCaption, "URL", 24.0f, false, juce::Justification::topRight);

    const auto webAddress = showsPanel ? panel->getProperty (Ids::panelAuthorUrl).toString() : juce::String();
    webLink = makeLink (webAddress, showsPanel ? webAddress : placeholderUrl);

    if (auto* button = dynamic_cast<juce::HyperlinkButton*> (webLink.get()))
        button->setTooltip (placeholderUrl);

    if (email.isNotEmpty())
        emailLink = makeLink (email, "mailto:" + email);

    if (donation.isNotEmpty())
        donateLink = makeLink (donation, donation);

    // Start empty and are filled further down, only for a single instance with a panel. They are
    // created regardless, because resized places them without a null check.
    addLabel (versionValue, {}, 22.0f, true, juce::Justification::topLeft);
    addLabel (authorValue, {}, 22.0f, true, juce::Justification::topLeft);
    addLabel (instanceValue, {}, 24.0f, true, juce::Justification::topLeft);

    descriptionBox = std::make_unique<juce::TextEditor>();
    setUpTextBox (*descriptionBox, juce::Colour (0x00ffffff), juce::Colour (0x59000000), false);
    addAndMakeVisible (*descriptionBox);

    addVersionInfo ("Version", ZarvoVersion::getText());
    // The moment this source file was compiled; a build that doesn't recompile it keeps the
    // earlier stamp.
    addVersionInfo ("Build date", juce::String (__DATE__) + " " + __TIME__);
    addVersionInfo ("Branch", "master");
    // The framework reports its version with a leading "JUCE v", which is dropped to leave the
    // bare number.
    addVersionInfo ("Juce", juce::SystemStats::getJUCEVersion().replace ("JUCE v", ""));
    addVersionInfo ("libusb", "1.0.19");
    addVersionInfo ("liblo", "0.28");
    addVersionInfo ("lua", "Lua 5.1.4");
    // Joins to "0.9.0", and the boost entry below to "1.57.0".
    addVersionInfo ("luabind", juce::StringArray { "0", "9", "0" }.joinIntoString ("."));
    addVersionInfo ("boost", juce::StringArray { "1", "57", "0" }.joinIntoString ("."));

    // A text editor's font applies to text added afterwards, so this has to come before
    // updateVersionInfo fills the box.
    versionBox->setFont (juce::Font (owner.getFontManager().getDefaultMonoFontName(), 14.0f, juce::Font::plain));

    if (owner.isSingleInstance())
    {
        // Each optional row takes 40 pixels: 380 with neither, 420 with one, 460 with both. This
        // matches the row step in resized and leaves 12 pixels below the description. The
        // components must exist by now, because setSize calls resized.
        setSize (600, 380 + (email.isNotEmpty() ? 40 : 0) + (donation.isNotEmpty() ? 40 : 0));

        if (panel != nullptr)
        {
            instanceValue->setText (panel->getProperty (Ids::name).toString(), juce::dontSendNotification);
            authorValue->setText (panel->getProperty (Ids::panelAuthorName).toString(), juce::dontSendNotification);
            descriptionBox->setText (panel->getProperty (Ids::panelAuthorDesc).toString(), false);
            versionValue->setText (panel->getVersionString (false, false, "."), juce::dontSendNotification);
        }
    }
    else
    {
        // Shows just the header, whose version box ends at 84. The instance row at 120 and
        // everything below it are still laid out, but fall outside the window.
        setSize (600, 96);
    }

    updateVersionInfo();
}

ZarvoAbout::~ZarvoAbout()
{
    logo->removeListener (this);
}

// Creates the label in the given member, which owns it, and returns it so that the caller can
// change single settings, as the title does with its colour. An existing label in that member
// would be destroyed. The member's address tells the title apart, which stays without a component
// name, as do labels with an empty text.
juce::Label& ZarvoAbout::addLabel (std::unique_ptr<juce::Label>& label, const juce::String& text, float height, bool bold,
                                   juce::Justification justification)
{
    label = std::make_unique<juce::Label> (text.isEmpty() || &label == &title ? juce::String() : juce::String ("new label"), text);
    label->setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (*label);
    return *label;
}

// Returns a link button for an address that may be opened and a plain label for any other, hence
// the common Component type. The caller must keep the result: the parent component doesn't own it,
// and it leaves the window when destroyed.
std::unique_ptr<juce::Component> ZarvoAbout::makeLink (const juce::String& text, const juce::String& target)
{
    // A panel's addresses come from whoever made the panel: only web and mail addresses reach
    // the desktop, anything else is shown as it stands.
    if (! ZarvoHyperlink::isOpenableLink (target))
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setFont (juce::Font (22.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::topLeft);
        addAndMakeVisible (*label);
        return label;
    }

    // The empty URL keeps the button from launching a browser by itself; a click goes through
    // onClick alone.
    auto link = std::make_unique<juce::HyperlinkButton> (text, juce::URL());
    link->setJustificationType (juce::Justification::topLeft);
    link->setTooltip (target);
    // The target is captured by value because the parameter is gone by the time of a click.
    // Capturing this is fine, since the window owns the button.
    link->onClick = [this, target] { owner.getUserInterface().getDialogs().openUrl (juce::URL (target)); };
    addAndMakeVisible (*link);
    return link;
}

void ZarvoAbout::addVersionInfo (const juce::String& key, const juce::String& value)
{
    // Setting a key again replaces its value. The box shows the change only after
    // updateVersionInfo.
    versionList.set (key, value);
}

// Rebuilds the whole text, one "key: value" line per entry, such as "lua: Lua 5.1.4", so repeated
// calls don't pile up lines.
void ZarvoAbout::updateVersionInfo()
{
    juce::String text;

    for (int i = 0; i < versionList.size(); ++i)
        text << versionList.getAllKeys()[i] << ": " << versionList.getAllValues()[i] << "\n";

    versionBox->setText (text, false);
}

void ZarvoAbout::buttonClicked (juce::Button*)
{
}

void ZarvoAbout::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff4c4c4c));
    // The rule sits between the instance row, which ends at 144, and the first detail row at 176.
    // At a width of 600 it runs from 12 to 588.
    g.fillRect (proportionOfWidth (0.02f), 163, proportionOfWidth (0.96f), 2);
}

void ZarvoAbout::resized()
{
    // Horizontal values are shares of the width, vertical ones fixed pixels. At 600 wide the logo
    // takes 12 to 60, the title starts at 68 and the version box at 196.
    const auto p = [this] (float proportion) { return proportionOfWidth (proportion); };

    logo->setBounds (p (0.02f), 8, p (0.08f), 48);
    title->setBounds (p (0.02f) + p (0.08f) + 8, 8, p (0.2f), 48);
    versionBox->setBounds (p (0.02f) + p (0.08f) + p (0.2f) + 16, 8, p (0.66f), 76);
    instanceCaption->setBounds (p (0.0133f), 120, p (0.46f), 24);
    instanceValue->setBounds (p (0.5f), 120, p (0.48f), 24);

    const std::pair<juce::Component*, juce::Component*> rows[] = {
        { donateCaption.get(), donateLink.get() },
        { authorCaption.get(), authorValue.get() },
        { contactCaption.get(), emailLink.get() },
        { versionCaption.get(), versionValue.get() },
        { urlCaption.get(), webLink.get() }
    };

    auto y = 176;

    // A missing row uses no height, so the next one moves up: without a donation address the
    // author row starts at 176 instead of 216.
    for (const auto& [caption, value] : rows)
    {
        if (caption == nullptr)
            continue;

        caption->setBounds (p (0.0133f), y, p (0.46f), 24);
        value->setBounds (p (0.5f), y, p (0.48f), 24);
        y += 40;
    }

    // y is already one step past the last row, so this goes back to that row and 32 down, 8 pixels
    // below its end. With three rows the last is at 256 and the box covers 288 to 368.
    descriptionBox->setBounds (p (0.02f), y - 40 + 32, p (0.96f), 80);
}
