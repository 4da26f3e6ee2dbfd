#include "Components/Widgets/ZarvoSliderInternal.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoValueMapWidget.h"
#include "Foundation/ZarvoIDs.h"

ZarvoSliderInternal::ZarvoSliderInternal (ZarvoComponent& ownerComponent)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      owner (ownerComponent)
{
    // The framework's slider would make its text box at once, and again at every change while the
    // owner restores; made without one and given the framework's default text box here, it makes
    // the box once, when the owner's restore ends.
    setName (ownerComponent.getName());
    setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
}

juce::String ZarvoSliderInternal::getTextFromValue (double value)
{
    auto text = owner.getTextForValue (value);

    if (rebuilding)
        textForNewTextBox = text;

    return text;
}

double ZarvoSliderInternal::getValueFromText (const juce::String& text)
{
    if (entries == nullptr)
        return juce::Slider::getValueFromText (text);

    const auto index = entries->getIndexForText (text);
    return index >= 0 ? (double) index : getValue();
}

void ZarvoSliderInternal::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    const auto step = (double) owner.getProperty (Ids::uiSliderMouseWheelInterval);
    const auto target = wheel.deltaY < 0 ? getValue() - step : getValue() + step;
    setValue (snapValue (target, juce::Slider::absoluteDrag), juce::sendNotificationAsync);
}

void ZarvoSliderInternal::lookAndFeelChanged()
{
    if (owner.isRestoringState())
    {
        lookAndFeelHeld = true;
        return;
    }

    lookAndFeelHeld = false;

    // A slider without a text box makes the text of its value before it asks the look-and-feel
    // for the new box, and then sets it on the box: a change of the label's text, which posts a
    // message, unless the box was made with that text.
    {
        const juce::ScopedValueSetter<bool> rebuild (rebuilding, true);
        juce::Slider::lookAndFeelChanged();
    }

    textForNewTextBox = {};
}

void ZarvoSliderInternal::resized()
{
    if (! lookAndFeelHeld)
        juce::Slider::resized();
}

void ZarvoSliderInternal::applyHeldLookAndFeel()
{
    if (lookAndFeelHeld)
        lookAndFeelChanged();
}
