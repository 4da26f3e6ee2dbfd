/*
 * Shows a modulator's progress in a framework bar that holds a reference to the progress field.
 * Setting a value therefore only writes that field: the framework bar polls it on its own timer
 * and repaints itself. Text, colours and the percentage switch are passed to the bar directly, as
 * setters or as changes in the object's tree.
 */
#include "Components/Widgets/ZarvoProgressBar.h"

#include "Foundation/ZarvoIDs.h"
#include "Model/Modulator/ZarvoModulator.h"

ZarvoProgressBar::ZarvoProgressBar (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    addAndMakeVisibleWithListeners (bar);
    getOwner().setProperty (Ids::modulatorIsStatic, true, false);
    getOwner().setProperty (Ids::modulatorVstExported, false, false);

    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiProgressBarBackgroundColour, "0xffffffff" },
        { Ids::uiProgressBarForegroundColour, "0xff0f0f0f" },
        { Ids::uiProgressBarDisplayPercent, true }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (128, 32);
}

ZarvoProgressBar::~ZarvoProgressBar()
{
    getObjectTree().removeListener (this);
}

void ZarvoProgressBar::setComponentValue (double newValue, bool)
{
    progress = newValue;
}

double ZarvoProgressBar::getComponentValue() const
{
    return progress;
}

double ZarvoProgressBar::getComponentMaxValue() const
{
    return 1.0;
}

int ZarvoProgressBar::getComponentMidiValue() const
{
    // The cast cuts toward zero: 0.5 gives 50, 0.29 gives 28 because the product falls just below
    // 29, and the initial -1 gives -100.
    return (int) (progress * 100.0);
}

juce::String ZarvoProgressBar::getComponentText() const
{
    return displayText;
}

void ZarvoProgressBar::setComponentText (const juce::String& newText)
{
    displayText = newText;
    // The framework turns its percentage off here, even for an empty text, until
    // uiProgressBarDisplayPercent turns it on again.
    bar.setTextToDisplay (newText);
}

void ZarvoProgressBar::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

void ZarvoProgressBar::resized()
{
    bar.setBounds (getUsableRect());
    ZarvoComponent::resized();
}

void ZarvoProgressBar::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes in child trees, which are not this bar's properties.
    if (tree != getObjectTree())
        return;

    if (property == Ids::uiProgressBarBackgroundColour)
    {
        bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiProgressBarForegroundColour)
    {
        bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiProgressBarDisplayPercent)
    {
        bar.setPercentageDisplay ((bool) tree[property]);
    }
    else
    {
        // The base handles the rest in full, so the relayout below runs only for the bar's three
        // properties.
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    relayoutUnlessRestoring();
}
