/*
 * Shows a list of entries as a drop-down box and draws it from the object tree. The list comes
 * from the content property or, in a dynamic mode, from the panel's modulators or the file
 * system's roots; either way it is held in entries, and refillBox puts it into the box. A user's
 * choice runs from the box through comboBoxChanged to setComponentValue, which sends the index to
 * the modulator, while a refill selects without a notice and sends nothing. An entry's box id is
 * its index plus 1, as the framework keeps id 0 for no selection.
 */
#include "Components/Widgets/ZarvoCombo.h"

#include "Components/Base/ZarvoDrawingHelpers.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoFontManager.h"
#include "Model/ZarvoPanel.h"

#include <algorithm>

// The drawing keeps a reference to its combo and asks it for properties at each call, so it must
// not outlive the combo.
ZarvoCombo::ZarvoComboLF::ZarvoComboLF (ZarvoCombo& ownerCombo)
    : owner (ownerCombo)
{
}

juce::Font ZarvoCombo::ZarvoComboLF::fontOf (const juce::Identifier& property) const
{
    return owner.getFontManager().getFontFromString (owner.getProperty (property).toString());
}

juce::Colour ZarvoCombo::ZarvoComboLF::colourOf (const juce::Identifier& property) const
{
    return juce::Colour::fromString (owner.getProperty (property).toString());
}

void ZarvoCombo::ZarvoComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                              int buttonW, int buttonH, juce::ComboBox& comboBox)
{
    g.fillAll (comboBox.findColour (juce::ComboBox::backgroundColourId));
    g.setColour (comboBox.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const auto outlineThickness = isButtonDown ? 1.2f : 0.5f;

    // The fixed width is taken off the right edge: a box 88 wide with a button of 16 puts the
    // button at x 72. positionComboBoxText shortens the label by the same property, and the two
    // must stay in step or the text would run under the button.
    if ((bool) owner.getProperty (Ids::uiComboButtonWidthOverride))
    {
        buttonW = (int) owner.getProperty (Ids::uiComboButtonWidth);
        buttonX = width - buttonW;
    }

    // Keyboard focus strengthens the colour and a press shifts it towards contrast. The gradient
    // branch below uses neither, so there a press shows only as the wider inset.
    auto baseColour = comboBox.findColour (juce::ComboBox::buttonColourId)
                          .withMultipliedSaturation (comboBox.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    if (isButtonDown)
        baseColour = baseColour.contrasting (0.2f);

    if ((bool) owner.getProperty (Ids::uiComboButtonGradient))
    {
        g.setGradientFill (juce::ColourGradient (colourOf (Ids::uiComboButtonGradientColour1), (float) buttonX + outlineThickness,
                                                 (float) buttonY + outlineThickness, colourOf (Ids::uiComboButtonGradientColour2),
                                                 (float) buttonX + outlineThickness, (float) (buttonY + buttonH) - outlineThickness, false));
        g.fillRect (juce::Rectangle<float> ((float) buttonX + outlineThickness, (float) buttonY + outlineThickness,
                                            (float) buttonW - 2.0f * outlineThickness, (float) buttonH - 2.0f * outlineThickness));
    }
    else
    {
        drawGlassLozenge (g, (float) buttonX + outlineThickness, (float) buttonY + outlineThickness,
                          (float) buttonW - 2.0f * outlineThickness, (float) buttonH - 2.0f * outlineThickness, baseColour,
                          outlineThickness, -1.0f, true, true, true, true);
    }

    // The corners are fractions of the button, so the arrows scale with it: for a button 32 high
    // at y 0 the upper one spans 8 to 14.4 and the lower one 17.6 to 24.
    const auto x = (float) buttonX, w = (float) buttonW, y = (float) buttonY, h = (float) buttonH;
    juce::Path arrows;
    arrows.addTriangle (x + w * 0.5f, y + h * 0.25f, x + w * 0.7f, y + h * 0.45f, x + w * 0.3f, y + h * 0.45f);
    arrows.addTriangle (x + w * 0.5f, y + h * 0.75f, x + w * 0.7f, y + h * 0.55f, x + w * 0.3f, y + h * 0.55f);
    g.setColour (comboBox.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Font ZarvoCombo::ZarvoComboLF::getComboBoxFont (juce::ComboBox&)
{
    return fontOf (Ids::uiComboFont);
}

void ZarvoCombo::ZarvoComboLF::positionComboBoxText (juce::ComboBox& comboBox, juce::Label& label)
{
    // Without the override the button is nearly as wide as the box is high: a box of 88 by 32
    // gives a label of 59, which ends at 60 and leaves 28.
    const auto labelWidth = (bool) owner.getProperty (Ids::uiComboButtonWidthOverride)
                                ? comboBox.getWidth() - (int) owner.getProperty (Ids::uiComboButtonWidth)
                                : comboBox.getWidth() - comboBox.getHeight() + 3;
    label.setBounds (1, 1, labelWidth, comboBox.getHeight() - 2);
    label.setFont (getComboBoxFont (comboBox));
}

void ZarvoCombo::ZarvoComboLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = colourOf (Ids::uiComboMenuBackgroundColour);
    g.fillAll (background);

    // The plain menu ends here, so the outline below belongs to the ribbed look as well.
    if (! (bool) owner.getProperty (Ids::uiComboMenuBackgroundRibbed))
        return;

    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));

    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void ZarvoCombo::ZarvoComboLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                                   const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                   const juce::Colour* textColour)
{
    const auto width = area.getWidth(), height = area.getHeight();

    // A dark line with a light one a pixel below it looks engraved. A separator carries no text,
    // so the rest is skipped.
    if (isSeparator)
    {
        const auto y = (float) height / 2.0f;
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, y, (float) width - 5.5f, y);
        g.setColour (juce::Colour (0x66ffffff));
        g.drawLine (5.5f, y + 1.0f, (float) width - 5.5f, y + 1.0f);
        return;
    }

    // Later choices win: the tree's colour, then the item's own, then the highlight colour, so a
    // highlighted item loses its own colour.
    auto colour = colourOf (Ids::uiComboMenuFontColour);

    if (textColour != nullptr)
    {
        colour = *textColour;

        ZarvoLog::logToGlobal ("Using passed in colour: " + colour.toString(), 3);
    }

    if (isHighlighted)
    {
        g.setColour (colourOf (Ids::uiComboMenuHighlightColour));
        g.fillRect (1, 1, width - 2, height - 2);
        colour = colourOf (Ids::uiComboMenuFontHighlightedColour);
    }

    g.setColour (colour);

    // This must follow setColour, which would set the opacity anew. It fades the text, tick and
    // arrow, but not the highlight already filled, nor the icon, which is drawn at full opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();

    // The font is capped so that a line fits its row: in a row 20 high, a font of 20 shrinks to
    // about 15.4.
    if (font.getHeight() > (float) height / 1.3f)
        font.setHeight ((float) height / 1.3f);

    g.setFont (font);
    // The column for the icon or tick grows with the row, 25 wide for a height of 20. An icon
    // takes the place of the tick.
    const auto leftBorder = (height * 5) / 4;
    const auto rightBorder = 4;

    if (icon != nullptr)
    {
        icon->drawWithin (g, juce::Rectangle<float> (2.0f, 1.0f, (float) leftBorder - 4.0f, (float) height - 2.0f),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto ascent = font.getAscent();
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, (float) height / 2.0f - ascent / 2.0f, (float) leftBorder - 4.0f, ascent, true));
    }

    g.drawFittedText (text, leftBorder, 0, width - leftBorder - rightBorder, height, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font.withHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, leftBorder, 0, width - leftBorder - 8, height, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) width - (float) height * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (x, (float) height / 2.0f - arrowHeight / 2.0f, x, (float) height / 2.0f + arrowHeight / 2.0f,
                           x + arrowHeight * 0.6f, (float) height / 2.0f);
        g.fillPath (arrow);
    }
}

juce::Font ZarvoCombo::ZarvoComboLF::getPopupMenuFont()
{
    return fontOf (Ids::uiComboMenuFont);
}

//==============================================================================
ZarvoCombo::ZarvoCombo (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator),
      lookAndFeel (*this)
{
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centred);
    box.setTextWhenNothingSelected ("(no selection)");
    box.setTextWhenNoChoicesAvailable ("(no choices)");
    box.addListener (this);
    box.setLookAndFeel (&lookAndFeel);
    addAndMakeVisibleWithListeners (box);

    // In the last two, -1 means that no selection is stored; restoreState and
    // valueTreePropertyChanged both test for it.
    const std::initializer_list<std::pair<const juce::Identifier&, juce::var>> defaults {
        { Ids::uiComboArrowColour, "0xff0000ff" },
        { Ids::uiComboOutlineColour, "0xff0000ff" },
        { Ids::uiComboTextColour, "0xff000000" },
        { Ids::uiComboTextJustification, "centred" },
        { Ids::uiComboFont, getFontManager().getStringFromFont (juce::Font (14.0f)) },
        { Ids::uiComboMenuFont, getFontManager().getStringFromFont (juce::Font (16.0f)) },
        { Ids::uiComboButtonColour, "0xff0000ff" },
        { Ids::uiComboBgColour, "0xffffffff" },
        { Ids::uiComboMenuBackgroundColour, "0xfff0f0f0" },
        { Ids::uiComboMenuFontColour, "0xff000000" },
        { Ids::uiComboMenuHighlightColour, "ffadd8e6" },
        { Ids::uiComboMenuFontHighlightedColour, "0xff232323" },
        { Ids::uiComboContent, "" },
        { Ids::uiComboMenuBackgroundRibbed, true },
        { Ids::uiComboButtonGradient, false },
        { Ids::uiComboButtonGradientColour1, "ff0000ff" },
        { Ids::uiComboButtonGradientColour2, "ff00008b" },
        { Ids::uiComboButtonWidthOverride, false },
        { Ids::uiComboButtonWidth, 16 },
        { Ids::uiComboDynamicContent, 0 },
        { Ids::uiComboSelectedId, -1 },
        { Ids::uiComboSelectedIndex, -1 }
    };

    for (const auto& [property, value] : defaults)
        setProperty (property, value, false);

    setSize (88, 32);
}

ZarvoCombo::~ZarvoCombo()
{
    // The listeners leave first so that nothing calls back during destruction. The box must then
    // let go of lookAndFeel, a member that is destroyed together with the combo.
    getObjectTree().removeListener (this);
    box.removeListener (this);
    box.setLookAndFeel (nullptr);
}

void ZarvoCombo::setComponentValue (double newValue, bool sendChangeMessage)
{
    // Index 3 selects id 4, and an index of -1 becomes id 0, which clears the selection. The box
    // is told not to notify, or comboBoxChanged would call this method again.
    const auto index = ZarvoValueMapWidget::toIndex (newValue);
    box.setSelectedId (index + 1, juce::dontSendNotification);

    if (sendChangeMessage)
        getOwner().getProcessor().setValue ({ index, ZarvoModulatorValue::changedByGUI }, true, false);
}

double ZarvoCombo::getComponentValue() const
{
    return box.getSelectedId() - 1;
}

int ZarvoCombo::getComponentMidiValue() const
{
    return entries.getMappedValue (box.getSelectedId() - 1);
}

double ZarvoCombo::getComponentMaxValue() const
{
    return entries.getLastIndex();
}

juce::String ZarvoCombo::getComponentText() const
{
    return box.getText();
}

void ZarvoCombo::setComponentText (const juce::String& newText)
{
    // The notice comes later from the message loop, so a changed selection reaches the modulator
    // through comboBoxChanged after this method has returned.
    box.setText (newText, juce::sendNotificationAsync);
}

void ZarvoCombo::restoreState (const juce::ValueTree& savedTree)
{
    // The base goes first, because the properties read below are restored by it. A stored id beats
    // a stored index, and both beat the modulator's value: with id 3 and index 0 stored, id 3 is
    // selected.
    ZarvoComponent::restoreState (savedTree);

    const auto savedId = (int) getProperty (Ids::uiComboSelectedId);
    const auto savedIndex = (int) getProperty (Ids::uiComboSelectedIndex);

    if (savedId != -1)
        box.setSelectedId (savedId, juce::dontSendNotification);
    else if (savedIndex != -1)
        box.setSelectedItemIndex (savedIndex, juce::dontSendNotification);
    else
        box.setSelectedId (getOwner().getProcessor().getValue() + 1, juce::dontSendNotification);
}

void ZarvoCombo::modulatorPropertiesReapplied()
{
    if ((int) getProperty (Ids::uiComboDynamicContent) > 0)
        fillDynamicContent ((int) getProperty (Ids::uiComboDynamicContent));
}

void ZarvoCombo::panelEditModeChanged (bool isInEditMode)
{
    ZarvoComponent::panelEditModeChanged (isInEditMode);

    // Modulators may have been added or renamed while the panel was edited, so a dynamic list is
    // read again on leaving edit mode.
    if (! isInEditMode && (int) getProperty (Ids::uiComboDynamicContent) > 0)
        fillDynamicContent ((int) getProperty (Ids::uiComboDynamicContent));

    resized();
}

void ZarvoCombo::customLookAndFeelChanged (juce::LookAndFeel* newLookAndFeel)
{
    box.setLookAndFeel (newLookAndFeel != nullptr ? newLookAndFeel : &lookAndFeel);
}

void ZarvoCombo::setSelectedId (int id, bool dontNotify)
{
    // The synchronous notice runs comboBoxChanged before this returns, so a changed selection has
    // gone to the modulator by then; with dontNotify only the box changes.
    box.setSelectedId (id, dontNotify ? juce::dontSendNotification : juce::sendNotificationSync);
}

void ZarvoCombo::setSelectedItemIndex (int index, bool dontNotify)
{
    box.setSelectedItemIndex (index, dontNotify ? juce::dontSendNotification : juce::sendNotificationSync);
}

void ZarvoCombo::setText (const juce::String& text, bool dontNotify)
{
    box.setText (text, dontNotify ? juce::dontSendNotification : juce::sendNotificationSync);
}

void ZarvoCombo::resized()
{
    ZarvoComponent::resized();

    if (! isRestoringState())
        box.setBounds (getUsableRect());
}

// Replaces the base's handling without calling it; the box opens its list by itself.
void ZarvoCombo::mouseDown (const juce::MouseEvent&)
{
}

void ZarvoCombo::comboBoxChanged (juce::ComboBox* changedBox)
{
    if (changedBox != &box)
        return;

    ZarvoLog::logToGlobal ("ZarvoCombo::comboBoxChanged", 3);

    // The id becomes an index again. setComponentValue then selects the same id silently, so no
    // second notice follows.
    setComponentValue (box.getSelectedId() - 1, true);
}

void ZarvoCombo::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != getObjectTree())
        return;

    static const std::initializer_list<std::pair<const juce::Identifier&, int>> colours {
        { Ids::uiComboBgColour, juce::ComboBox::backgroundColourId },
        { Ids::uiComboButtonColour, juce::ComboBox::buttonColourId },
        { Ids::uiComboTextColour, juce::ComboBox::textColourId },
        { Ids::uiComboOutlineColour, juce::ComboBox::outlineColourId },
        { Ids::uiComboArrowColour, juce::ComboBox::arrowColourId }
    };

    if (property == Ids::uiComboContent)
    {
        fillContent();
    }
    else if (const auto colour = std::find_if (colours.begin(), colours.end(), [&property] (const auto& c) { return c.first == property; });
             colour != colours.end())
    {
        box.setColour (colour->second, juce::Colour::fromString (tree[property].toString()));
    }
    else if (property == Ids::uiComboTextJustification)
    {
        box.setJustificationType (justificationFromProperty (tree[property]));
    }
    else if (property == Ids::uiComboFont || property == Ids::uiComboMenuBackgroundColour || property == Ids::uiComboMenuFont
             || property == Ids::uiComboMenuFontHighlightedColour || property == Ids::uiComboMenuFontColour
             || property == Ids::uiComboMenuHighlightColour || property == Ids::uiComboButtonWidthOverride
             || property == Ids::uiComboButtonWidth)
    {
        resetLookAndFeel();
    }
    else if (property == Ids::uiComboDynamicContent)
    {
        fillDynamicContent ((int) tree[property]);
    }
    else if (property == Ids::uiComboSelectedId)
    {
        // A value of -1 leaves the selection alone. Another id notifies at once, so a selection
        // changed through the tree goes on to the modulator, unlike the silent one at the end of
        // restoreState.
        if ((int) tree[property] != -1)
            box.setSelectedId ((int) tree[property], juce::sendNotificationSync);
    }
    else if (property == Ids::uiComboSelectedIndex)
    {
        if ((int) tree[property] != -1)
            box.setSelectedItemIndex ((int) tree[property], juce::sendNotificationSync);
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        return;
    }

    if (! isRestoringState())
        resized();
}

void ZarvoCombo::fillContent()
{
    // A dynamic mode owns the list, so new fixed content is not shown while one is set.
    if ((int) getProperty (Ids::uiComboDynamicContent) > 0)
        return;

    entries.setContent (getOwner().getProcessor(), getProperty (Ids::uiComboContent).toString());
    refillBox();
    // refillBox has dropped the selection, so it is made again from the modulator's value: 2
    // selects id 3.
    box.setSelectedId (getOwner().getProcessor().getValue() + 1, juce::dontSendNotification);
}

void ZarvoCombo::fillDynamicContent (int mode)
{
    // Mode 0 goes back to the fixed content. For a mode above 2, fillContent returns at once
    // because the property is positive, and the list stays as it was.
    if (mode != 1 && mode != 2)
    {
        fillContent();
        return;
    }

    // The text is kept because the refill empties the box. Setting it again at the end makes the
    // selection follow the name, not the position: a name that moves from second to fourth is
    // still selected. If the name is gone, its text stays visible with nothing selected.
    const auto shownText = box.getText();
    juce::StringArray names;

    if (mode == 1)
    {
        auto& panel = getOwnerPanel();

        // A null modulator adds no name, so an entry's index is its place in this list, not in the
        // panel: if the second of three is null, the third gets index 1.
        for (int i = 0; i < panel.getNumModulators(); ++i)
            if (auto* modulator = panel.getModulatorByIndex (i))
                names.add (modulator->getName());
    }
    else
    {
        juce::Array<juce::File> roots;
        juce::File::findFileSystemRoots (roots);

        for (const auto& root : roots)
            names.add (root.getFullPathName());
    }

    // The list is built anew, so the names of modulators deleted since the last fill go with it.
    auto& map = entries.getValueMap();
    map.clear();

    // Index and mapped value are the same number here, so the third name has 2 for both.
    for (int i = 0; i < names.size(); ++i)
        map.setPair (i, i, names[i]);

    entries.giveTo (getOwner().getProcessor());
    refillBox();
    box.setText (shownText, juce::dontSendNotification);
}

// Clearing drops the box's selection, so a caller has to select again afterwards, as both fill
// methods do.
void ZarvoCombo::refillBox()
{
    // Cleared without a notice: a refill is no user choice and must send nothing.
    box.clear (juce::dontSendNotification);
    entries.getValueMap().fillCombo (box, false);
}

void ZarvoCombo::resetLookAndFeel()
{
    // Setting the object that is already set would change nothing, so it is taken off first;
    // putting it back makes the box ask for its font and layout again.
    box.setLookAndFeel (nullptr);
    box.setLookAndFeel (&lookAndFeel);
}
