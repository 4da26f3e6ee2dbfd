/*
 * Edits the panel's thru routes, each with one toggle for the route and one for its channel
 * change. A single table supplies texts, properties and vertical positions, and its index also
 * addresses both toggle arrays, so creating, loading, placing and saving all rely on the same
 * order. Loading happens once in the constructor without notification; later clicks go straight to
 * the panel's properties.
 */
#include "Windows/ZarvoMIDISettingsRouting.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoPanel.h"

namespace
{
// One row of the page. The property names are held by reference, so the identifiers must outlive
// the table.
struct Route
{
    const char* text;
    const char* tooltip;
    const juce::Identifier& property;
    const juce::Identifier& channelProperty;
    float y;
};

// The index must lie between 0 and `numRoutes` - 1. The table is built on the first call and lives
// until the program ends, so the returned reference stays valid.
const Route& getRoute (int index)
{
    static const Route routes[] = {
        { "IN Device  -> OUT Device", "All messages that are received on the MIDI Input device will be copied to the selected output MIDI Device",
          Ids::panelMidiThruD2D, Ids::panelMidiThruD2DChannelize, 0.22f },
        { "CTRL Device -> OUT Device", "All messages that are received on the MIDI Controller device will be copied to the selected output MIDI Device",
          Ids::panelMidiThruC2D, Ids::panelMidiThruC2DChannelize, 0.368f },
        { "HOST -> OUT Device", "All messages received from the plugin HOST, will be copied to the MIDI Output device",
          Ids::panelMidiThruH2D, Ids::panelMidiThruH2DChannelize, 0.512f },
        { "HOST -> HOST", "All messages received from the plugin HOST, will be copied back to the plugin HOST",
          Ids::panelMidiThruH2H, Ids::panelMidiThruH2HChannelize, 0.656f },
        { "In Device -> Host", "All messages that are received on the MIDI Input device will be copied to the plugin HOST",
          Ids::panelMidiThruD2H, Ids::panelMidiThruD2HChannelize, 0.8f },
    };

    return routes[index];
}

// Must equal the number of rows in the table, since each loop over the routes runs up to it.
constexpr int numRoutes = 5;
} // namespace

ZarvoMIDISettingsRouting::ZarvoMIDISettingsRouting (ZarvoPanel& owner)
    : panel (owner)
{
    addAndMakeVisible (group);

    // Appends to `routeToggles`, so calls must come in rising index order for position i in the
    // array to be route i.
    const auto addRouteToggle = [this] (int index)
    {
        auto* toggle = routeToggles.add (new juce::ToggleButton());
        addAndMakeVisible (*toggle);
        toggle->setTooltip (getRoute (index).tooltip);
        toggle->setButtonText (getRoute (index).text);
        toggle->addListener (this);
    };

    const auto addChannelToggle = [this]
    {
        auto* toggle = channelToggles.add (new juce::ToggleButton ("new toggle button"));
        addAndMakeVisible (*toggle);
        // The constructor argument sets both the component's name and its visible text; this
        // clears only the text, because the shared caption labels the column.
        toggle->setButtonText ({});
        toggle->addListener (this);
    };

    // The last route came later: its toggles follow the caption among the children.
    for (int i = 0; i < numRoutes - 1; ++i)
        addRouteToggle (i);

    for (int i = 0; i < numRoutes - 1; ++i)
        addChannelToggle();

    addAndMakeVisible (channelCaption);
    channelCaption.setFont (juce::Font (12.0f, juce::Font::plain));
    channelCaption.setJustificationType (juce::Justification::centred);
    channelCaption.setEditable (false, false, false);
    channelCaption.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    channelCaption.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    // Both arrays hold four toggles at this point, so the last pair still lands at index 4, the
    // row of the last route.
    addRouteToggle (numRoutes - 1);
    addChannelToggle();

    // Triggers `resized`, which reaches into both arrays for every route, so all toggles have to
    // exist first.
    setSize (400, 500);

    for (int i = 0; i < numRoutes; ++i)
    {
        // A missing property counts as off. The listener is already attached, so the state is set
        // without notification to keep loading from writing to the panel.
        routeToggles[i]->setToggleState ((bool) panel.getProperty (getRoute (i).property, false), juce::dontSendNotification);
        channelToggles[i]->setToggleState ((bool) panel.getProperty (getRoute (i).channelProperty, false), juce::dontSendNotification);
    }
}

ZarvoMIDISettingsRouting::~ZarvoMIDISettingsRouting()
{
    // The toggles are still alive here; their arrays are destroyed after this body.
    for (auto* toggle : routeToggles)
        toggle->removeListener (this);

    for (auto* toggle : channelToggles)
        toggle->removeListener (this);
}

void ZarvoMIDISettingsRouting::resized()
{
    group.setBounds (proportionOfWidth (0.05f), proportionOfHeight (0.02f), proportionOfWidth (0.9f), proportionOfHeight (0.956f));

    for (int i = 0; i < numRoutes; ++i)
    {
        // Both toggles of a route share this y. At a height of 500 the rows start at 110, 184,
        // 256, 328 and 400, each 50 high, so a row added to the table needs a free position.
        const auto y = proportionOfHeight (getRoute (i).y);
        routeToggles[i]->setBounds (proportionOfWidth (0.1f), y, proportionOfWidth (0.6f), proportionOfHeight (0.1f));
        // The width is fixed at 24 pixels, enough for the tick box without text, while the other
        // measures scale with the page.
        channelToggles[i]->setBounds (proportionOfWidth (0.8f), y, 24, proportionOfHeight (0.1f));
    }

    // Ends at 0.08 + 0.12 = 0.20 of the height, just above the first row at 0.22, and spans the
    // column of channel toggles.
    channelCaption.setBounds (proportionOfWidth (0.74f), proportionOfHeight (0.08f), proportionOfWidth (0.16f), proportionOfHeight (0.12f));
}

void ZarvoMIDISettingsRouting::buttonClicked (juce::Button* button)
{
    // The position of the clicked button gives the route: the toggle at `channelToggles[2]` writes
    // the channel property of the third row, "HOST -> OUT Device". A button belongs to one array
    // only, so the search stops at the first match.
    for (int i = 0; i < numRoutes; ++i)
    {
        if (button == routeToggles[i])
        {
            panel.setProperty (getRoute (i).property, button->getToggleState(), true);
            return;
        }

        if (button == channelToggles[i])
        {
            panel.setProperty (getRoute (i).channelProperty, button->getToggleState(), true);
            return;
        }
    }
}
