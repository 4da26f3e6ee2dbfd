/*
 * Shows the log's MIDI traffic in two text views split by a draggable bar. Messages arrive through
 * the log listener, are sorted by level and go into one of two documents, each with its own size
 * limit. The menus keep no state: the ticks are read from `zarvoLogOptions` when the View menu is
 * built, and a choice there flips one bit of that property.
 */
#include "Windows/ZarvoMIDIMon.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"

namespace
{
constexpr int closeItem = 1;
constexpr int createFilterItem = 8192;
// Added to an option bit to form its menu ID and subtracted again on selection: "Show channel" has
// bit 4 and so ID 14. An ID must not be 0, which a popup menu returns when nothing is chosen.
constexpr int optionItemOffset = 10;

struct OptionItem
{
    const char* text;
    // Must be a lone power of two, since choosing the item flips it with XOR.
    int bit;
};

const OptionItem optionItems[] = {
    { "Show name", 2 },
    { "Show channel", 4 },
    { "Show number", 8 },
    { "Show value", 16 },
    { "Show RAW data", 32 },
    { "Show timestamp", 64 },
    { "RAW data in decimal", 128 },
    { "Show device name", 1024 },
    { "Show RAW data size", 4096 }
};

constexpr int monitorInputBit = 256;
constexpr int monitorOutputBit = 512;
} // namespace

ZarvoMIDIMon::ZarvoMIDIMon (ZarvoManager& manager)
    : owner (manager)
{
    bar = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, false);
    addAndMakeVisible (*bar);

    outputView = std::make_unique<juce::CodeEditorComponent> (outputDocument, nullptr);
    addAndMakeVisible (*outputView);
    outputView->setName ("outMon");

    inputView = std::make_unique<juce::CodeEditorComponent> (inputDocument, nullptr);
    addAndMakeVisible (*inputView);
    inputView->setName ("inMon");

    // Negative sizes are fractions of the whole height, in the order minimum, maximum, preferred:
    // a view can shrink to 0.1 % and prefers 49 %, the bar prefers 1 %.
    layout.setItemLayout (0, -0.001, -1.0, -0.49);
    layout.setItemLayout (1, -0.001, -0.01, -0.01);
    layout.setItemLayout (2, -0.001, -1.0, -0.49);

    // Comes after both views are built, because `messageLogged` dereferences them.
    owner.getLog().addListener (this);

    const juce::Font font (owner.getFontManager().getDefaultMonoFontName(), 12.0f, juce::Font::plain);
    inputView->setFont (font);
    outputView->setFont (font);
    inputView->setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colour (0xffb3ffac));
    outputView->setColour (juce::CodeEditorComponent::backgroundColourId, juce::Colour (0xffffacac));
    setSize (500, 400);
}

ZarvoMIDIMon::~ZarvoMIDIMon()
{
    // The log must not call into views that are being deleted, and the views go before the
    // documents they refer to.
    owner.getLog().removeListener (this);
    bar.reset();
    outputView.reset();
    inputView.reset();
}

juce::StringArray ZarvoMIDIMon::getMenuBarNames()
{
    return { "File", "View", "Filter" };
}

juce::PopupMenu ZarvoMIDIMon::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        menu.addItem (closeItem, "Close");
    }
    else if (topLevelMenuIndex == 1)
    {
        const auto options = (int) owner.getProperty (Ids::zarvoLogOptions);

        for (const auto& item : optionItems)
            menu.addItem (item.bit + optionItemOffset, item.text, true, (options & item.bit) != 0);

        menu.addSeparator();
        menu.addColouredItem (monitorInputBit + optionItemOffset, "Monitor input", juce::Colour (0xff21c630), true,
                              (options & monitorInputBit) != 0);
        menu.addColouredItem (monitorOutputBit + optionItemOffset, "Monitor output", juce::Colour (0xffc62121), true,
                              (options & monitorOutputBit) != 0);
    }
    else if (topLevelMenuIndex == 2)
    {
        menu.addItem (createFilterItem, "Create new");
        menu.addSectionHeader ("Active filters");
    }

    return menu;
}

void ZarvoMIDIMon::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (topLevelMenuIndex == 0 && menuItemID == closeItem)
    {
        // Closing may delete the window, so nothing of this object is touched afterwards.
        owner.getWindowManager().toggle (getType(), false);
        return;
    }

    if (topLevelMenuIndex != 1)
        return;

    const auto bit = menuItemID - optionItemOffset;
    const auto options = (int) owner.getProperty (Ids::zarvoLogOptions);
    // XOR changes the chosen bit and keeps the rest: options 6 with ID 14 gives 6 ^ 4 = 2, which
    // turns "Show channel" off.
    owner.setProperty (Ids::zarvoLogOptions, options ^ bit);
}

void ZarvoMIDIMon::resized()
{
    bar->setBounds (0, proportionOfHeight (0.49f), getWidth(), proportionOfHeight (0.01f));
    outputView->setBounds (0, 0, getWidth(), proportionOfHeight (0.49f));
    inputView->setBounds (0, proportionOfHeight (0.50f), getWidth(), proportionOfHeight (0.49f));

    // The order must match layout items 0, 1 and 2 of the constructor. A dragged bar calls its
    // parent's `resized`, so the new split takes effect here.
    juce::Component* components[] = { outputView.get(), bar.get(), inputView.get() };
    layout.layOutComponents (components, 3, 0, 0, getWidth(), getHeight(), true, true);
}

void ZarvoMIDIMon::messageLogged (ZarvoLogMessage message)
{
    // Messages logged while the monitor is hidden are dropped, not kept for later.
    if (! isVisible())
        return;

    if (message.level == LogMidiIn)
        show (message, Ids::zarvoMidiMonInputBufferSize, inputDocument, *inputView);
    else if (message.level == LogMidiOut)
        show (message, Ids::zarvoMidiMonOutputBufferSize, outputDocument, *outputView);
}

void ZarvoMIDIMon::show (const ZarvoLogMessage& message, const juce::Identifier& limit, juce::CodeDocument& document,
                         juce::CodeEditorComponent& view)
{
    // The check precedes the insertion, so the text can pass the limit by one message: with a
    // limit of 1000, 990 characters plus a line of 40 give 1030, and the next message empties the
    // view first.
    if (document.getAllContent().length() > (int) owner.getProperty (limit))
        document.replaceAllContent ({});

    view.insertTextAtCaret (ZarvoLog::formatMessage (message, false, true) + "\n");
}
