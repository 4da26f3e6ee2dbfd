/*
 * Draws the captions and shapes of the tab buttons. Fonts and outline widths are read from the
 * owner's properties at each paint, so a repaint is enough to show a change of them, while colours
 * come through the framework's colour ids. No state is kept between calls.
 */
#include "Components/Groups/ZarvoTabsLF.h"

#include "Components/Groups/ZarvoTabsComponent.h"
#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoFontManager.h"

ZarvoTabsLF::ZarvoTabsLF (ZarvoTabsComponent& ownerTabs)
    : owner (ownerTabs)
{
}

void ZarvoTabsLF::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    auto& bar = button.getTabbedButtonBar();

    // From here length runs along the caption and depth across it, so one drawing call serves both
    // bar directions.
    if (bar.isVertical())
        std::swap (length, depth);

    auto font = owner.getFontManager().getFontFromString (
        owner.getProperty (button.isFrontTab() ? Ids::uiTabsFrontTabFont : Ids::uiTabsTabFont).toString());
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform transform;

    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // The caption starts at the bottom left and reads upwards. An area at 10, 20 of 24 by
            // 80 gives length 80 and depth 24; the text's origin lands on 10, 100 and its far end
            // on 10, 20.
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            // Here it starts at the top right and reads downwards: the same area puts the origin
            // on 34, 20 and the far end on 34, 100.
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    // The tabs component sets its caption colours on the inner tabs, the bar's parent.
    const auto colour = button.findColour (button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                                               : juce::TabbedButtonBar::tabTextColourId, true);

    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (font);
    g.addTransform (transform);
    // One line is allowed per 12 pixels of depth, but at least one: a depth of 30 allows two
    // lines, a depth of 8 still one.
    g.drawFittedText (button.getButtonText().trim(), 0, 0, (int) length, (int) depth, juce::Justification::centred,
                      juce::jmax (1, (int) depth / 12));
}

void ZarvoTabsLF::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool, bool)
{
    const auto background = button.getTabBackgroundColour();
    const auto isFront = button.isFrontTab();

    g.setColour (isFront ? background : background.withMultipliedAlpha (0.9f));
    g.fillPath (path);

    g.setColour (button.findColour (isFront ? juce::TabbedButtonBar::frontOutlineColourId : juce::TabbedButtonBar::tabOutlineColourId, true)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.strokePath (path, juce::PathStrokeType ((float) (double) owner.getProperty (isFront ? Ids::uiTabsFrontTabOutline : Ids::uiTabsTabOutline)));
}
