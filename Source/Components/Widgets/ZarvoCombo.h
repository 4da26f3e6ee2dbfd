#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Components/Base/ZarvoValueMapWidget.h"

/** The drop-down list of a panel (`uiCombo`): its items are the entries of a value map, from its
    content, from the names of the panel's modulators or from the file-system roots. The chosen
    item's index is the modulator's value and the entry's mapped value its MIDI value. Filling
    the list again sends nothing. Message thread only.
*/
class ZarvoCombo final : public ZarvoComponent,
                         public juce::ComboBox::Listener
{
public:
    /** The combo's drawing of the box, its button and arrows and the popup list, read from the
        combo's properties each time. */
    class ZarvoComboLF final : public juce::LookAndFeel_V2
    {
    public:
        /** Makes the look-and-feel of a combo, which outlives it. */
        explicit ZarvoComboLF (ZarvoCombo& owner);

        /** Draws the background, outline, button (lozenge or gradient) and the two arrows. */
        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;

        /** Returns `uiComboFont`. */
        juce::Font getComboBoxFont (juce::ComboBox& box) override;

        /** Places the text label beside the button, with the box font. */
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

        /** Fills the popup, ribbed and outlined when `uiComboMenuBackgroundRibbed` is on. */
        void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

        /** Draws one popup item or separator in the combo's menu colours and font. */
        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;

        /** Returns `uiComboMenuFont`. */
        juce::Font getPopupMenuFont() override;

    private:
        juce::Font fontOf (const juce::Identifier& property) const;
        juce::Colour colourOf (const juce::Identifier& property) const;

        ZarvoCombo& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoComboLF)
    };

    /** Makes the combo of a modulator with its defaults, 88 by 32. */
    explicit ZarvoCombo (ZarvoModulator& owner);

    /** Stops listening before the box and then the look-and-feel go. */
    ~ZarvoCombo() override;

    /** Selects the item of the truncated index without a notification; with sendChangeMessage
        the index then goes to the modulator once (source changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the selected item's index, -1 when none. */
    double getComponentValue() const override;

    /** Returns the mapped value of the selected item. */
    int getComponentMidiValue() const override;

    /** Returns the last index. */
    double getComponentMaxValue() const override;

    /** Returns the box's text. */
    juce::String getComponentText() const override;

    /** Sets the box's text, notifying asynchronously. */
    void setComponentText (const juce::String& newText) override;

    /** Restores the saved tree, then selects the saved choice silently: the content is filled
        before the selection, whatever order the properties arrive in. */
    void restoreState (const juce::ValueTree& savedTree) override;

    /** Builds dynamic content once the panel has made all its modulators. */
    void modulatorPropertiesReapplied() override;

    /** The base's edit-mode handling; leaving edit mode rebuilds dynamic content. */
    void panelEditModeChanged (bool isInEditMode) override;

    /** Puts the look-and-feel on the box, or the combo's own when null. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the framework combo box. */
    juce::ComboBox& getOwnedComboBox() noexcept                     { return box; }

    /** Returns the combo's own copy of the modulator's value map. */
    ZarvoValueMap& getValueMap() noexcept                           { return entries.getValueMap(); }

    /** Selects an id; dontNotify false lets the modulator follow. */
    void setSelectedId (int id, bool dontNotify);

    /** Selects an index; dontNotify false lets the modulator follow. */
    void setSelectedItemIndex (int index, bool dontNotify);

    /** Sets the box's text; dontNotify false notifies synchronously. */
    void setText (const juce::String& text, bool dontNotify);

    /** Gives the box the usable area unless the component restores. */
    void resized() override;

    /** A press opens the box only; the base's Lua mouse-down callback does not run. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Sends the user's choice to the modulator. */
    void comboBoxChanged (juce::ComboBox* changedBox) override;

    /** Handles the combo's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void fillContent();
    void fillDynamicContent (int mode);
    void refillBox();
    void resetLookAndFeel();

    ZarvoComboLF lookAndFeel;
    ZarvoValueMapWidget entries;
    juce::ComboBox box { "zarvoCombo" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoCombo)
};
