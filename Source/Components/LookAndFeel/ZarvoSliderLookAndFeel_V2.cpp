/*
 * Draws linear sliders and makes their buttons and text boxes from the properties of the component
 * that owns the slider. Each of these methods first looks for that component and leaves the work
 * to the framework's version-2 look when the slider has none. Track and thumb read the tree at
 * each paint, whereas buttons and text boxes take their colours and font once, when they are made.
 * The text box maker is static and takes the component and tree as arguments, so other looks can
 * share it.
 */
#include "Components/LookAndFeel/ZarvoSliderLookAndFeel_V2.h"

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Components/LookAndFeel/ZarvoColourProperties.h"
#include "Components/Widgets/ZarvoSliderInternal.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"

ZarvoComponent* ZarvoSliderLookAndFeel_V2::getOwnerOf (juce::Slider& slider)
{
    // Only the inner slider class knows its component; any other slider gives null, which callers
    // must check.
    auto* inner = dynamic_cast<ZarvoSliderInternal*> (&slider);
    return inner != nullptr ? &inner->getOwner() : nullptr;
}

void ZarvoSliderLookAndFeel_V2::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                            juce::Slider& slider)
{
    auto* owner = getOwnerOf (slider);

    if (owner == nullptr)
    {
        juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto& tree = owner->getObjectTree();
    // Undoes the 2 that getSliderThumbRadius adds, leaving the track's thickness: 7 for a slider
    // 100 by 20.
    const auto r = (float) getSliderThumbRadius (slider) - 2.0f;
    const auto trackColour = slider.findColour (juce::Slider::trackColourId);
    // The track is darker along its top or left edge and fades to a fainter shade at the opposite
    // one; a disabled slider gets a weaker contrast.
    const auto colour1 = trackColour.overlaidWith (juce::Colours::black.withAlpha (slider.isEnabled() ? 0.25f : 0.13f));
    const auto colour2 = trackColour.overlaidWith (juce::Colour (0x14000000));
    const auto cornerSize = (float) tree[Ids::uiSliderTrackCornerSize];

    juce::Path track;

    if (slider.isHorizontal())
    {
        // Centres the band across the slider: with y 0, height 20 and r 7 it runs from 6.5 to
        // 13.5. Lengthwise it reaches half of r past both ends of the travel, so x 9 and width 82
        // give 5.5 to 94.5.
        const auto iy = (float) y + (float) height * 0.5f - r * 0.5f;
        g.setGradientFill (juce::ColourGradient::vertical (colour1, iy, colour2, iy + r));
        track.addRoundedRectangle ((float) x - r * 0.5f, iy, (float) width + r, r, cornerSize);
    }
    else
    {
        const auto ix = (float) x + (float) width * 0.5f - r * 0.5f;
        g.setGradientFill (juce::ColourGradient::horizontal (colour1, ix, colour2, ix + r));
        track.addRoundedRectangle (ix, (float) y - r * 0.5f, r, (float) height + r, cornerSize);
    }

    g.fillPath (track);
    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (track, juce::PathStrokeType (0.5f));
}

void ZarvoSliderLookAndFeel_V2::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                       juce::Slider& slider)
{
    auto* owner = getOwnerOf (slider);

    // Only the two styles with a single thumb are drawn here; bars and sliders with two or three
    // values keep the framework's drawing.
    if (owner == nullptr || (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical))
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto& tree = owner->getObjectTree();
    const auto r = (float) getSliderThumbRadius (slider) - 2.0f;
    const auto enabled = slider.isEnabled();
    auto knobColour = slider.findColour (juce::Slider::thumbColourId)
                          .withMultipliedSaturation (slider.hasKeyboardFocus (false) && enabled ? 1.3f : 0.9f);

    // The pressed state is tested first, since a pressed slider also counts as hovered and would
    // otherwise get the weaker contrast.
    if (slider.isMouseButtonDown() && enabled)
        knobColour = knobColour.contrasting (0.2f);
    else if (slider.isMouseOverOrDragging() && enabled)
        knobColour = knobColour.contrasting (0.1f);

    const auto outlineThickness = enabled ? 0.8f : 0.3f;
    // The slider position is a pixel coordinate along the direction of travel, so it sets one
    // coordinate of the centre and the middle of the area sets the other.
    const auto centreX = style == juce::Slider::LinearHorizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const auto centreY = style == juce::Slider::LinearHorizontal ? (float) y + (float) height * 0.5f : sliderPos;
    const auto thumbWidth = (int) tree[Ids::uiSliderThumbWidth];
    const auto thumbHeight = (int) tree[Ids::uiSliderThumbHeight];
    // These are half sizes, doubled when drawn: a thumb width of 10 paints a lozenge 20 wide. A
    // property of 0 falls back to r, and width and height do so independently.
    const auto hw = thumbWidth != 0 ? (float) thumbWidth : r;
    const auto hh = thumbHeight != 0 ? (float) thumbHeight : r;

    drawGlassLozenge (g, centreX - hw, centreY - hh, hw * 2.0f, hh * 2.0f, knobColour, outlineThickness,
                      (float) tree[Ids::uiSliderThumbCornerSize], (bool) tree[Ids::uiSliderThumbFlatOnLeft],
                      (bool) tree[Ids::uiSliderThumbFlatOnRight], (bool) tree[Ids::uiSliderThumbFlatOnTop],
                      (bool) tree[Ids::uiSliderThumbFlatOnBottom]);
}

int ZarvoSliderLookAndFeel_V2::getSliderThumbRadius (juce::Slider& slider)
{
    // Limited by the smaller side so that the thumb fits a small slider: 100 by 20 gives 7 + 2 =
    // 9, and 100 by 10 gives 5 + 2 = 7. The drawing methods above subtract the 2 again, so both
    // places must change together.
    return juce::jmin (7, slider.getHeight() / 2, slider.getWidth() / 2) + 2;
}

juce::Button* ZarvoSliderLookAndFeel_V2::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    auto* owner = getOwnerOf (slider);

    if (owner == nullptr)
        return juce::LookAndFeel_V2::createSliderButton (slider, isIncrement);

    const auto& tree = owner->getObjectTree();
    auto* button = new juce::TextButton (isIncrement ? "+" : "-", {});
    // Without a look of its own the button would inherit the slider's as its child. The colours
    // set next are stored on the button itself and so take precedence over that look.
    button->setLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel());
    button->setColour (juce::TextButton::buttonColourId, juce::Colour::fromString (tree[Ids::uiSliderIncDecButtonColour].toString()));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour::fromString (tree[Ids::uiSliderIncDecTextColour].toString()));
    // The slider takes ownership of the button.
    return button;
}

juce::Label* ZarvoSliderLookAndFeel_V2::createSliderTextBox (juce::Slider& slider)
{
    auto* owner = getOwnerOf (slider);
    return owner != nullptr ? createTextBox (*owner, owner->getObjectTree(), slider)
                            : juce::LookAndFeel_V2::createSliderTextBox (slider);
}

juce::Label* ZarvoSliderLookAndFeel_V2::createTextBox (ZarvoComponent& component, const juce::ValueTree& componentTree, juce::Slider& slider)
{
    const auto* inner = dynamic_cast<const ZarvoSliderInternal*> (&slider);
    // A slider of the inner class supplies the text to start with; for any other the label starts
    // empty.
    auto* label = new juce::Label ({}, inner != nullptr ? inner->getTextForNewTextBox() : juce::String());
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    // These look-ups take the slider's own colour or else its look's, never a parent's. The values
    // are copied into the label, so a later change on the slider does not reach it through this
    // code.
    const auto textColour = ZarvoColourProperties::find (slider, juce::Slider::textBoxTextColourId);
    const auto backgroundColour = ZarvoColourProperties::find (slider, juce::Slider::textBoxBackgroundColourId);
    const auto outlineColour = ZarvoColourProperties::find (slider, juce::Slider::textBoxOutlineColourId);

    label->setFont (component.getFontManager().getFontFromString (componentTree[Ids::uiSliderValueFont].toString()));
    label->setJustificationType (justificationFromProperty (componentTree[Ids::uiSliderValueTextJustification]));
    ZarvoColourProperties::set (*label, juce::Label::textColourId, textColour);
    // In the bar style the text lies over the bar itself, so the label must be transparent for the
    // bar to show.
    ZarvoColourProperties::set (*label, juce::Label::backgroundColourId, isBar ? juce::Colour (0x00000000) : backgroundColour);
    ZarvoColourProperties::set (*label, juce::Label::outlineColourId, outlineColour);
    // The label hands these editor colours to the text editor it opens when the value is typed in.
    ZarvoColourProperties::set (*label, juce::TextEditor::textColourId, textColour);
    // This replaces the background's own alpha: the editor is opaque even if the colour is
    // translucent, except over a bar, which shows through at 0.7.
    ZarvoColourProperties::set (*label, juce::TextEditor::backgroundColourId, backgroundColour.withAlpha (isBar ? 0.7f : 1.0f));
    ZarvoColourProperties::set (*label, juce::TextEditor::outlineColourId, outlineColour);
    return label;
}

juce::Font ZarvoSliderLookAndFeel_V2::getSliderPopupFont (juce::Slider&)
{
    // A default font, so the popup does not follow the value font of the text box.
    return {};
}

int ZarvoSliderLookAndFeel_V2::getSliderPopupPlacement (juce::Slider&)
{
    return 0;
}
