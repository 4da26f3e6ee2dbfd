#pragma once

#include "Model/ZarvoUserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The byte editor of a SysEx formula: one cell per token, 16 to a line under their numbers, a
    length field, and on each cell a menu of the formula language's tokens, the manufacturer IDs,
    checksums and global variables. It holds the formula as it stood when opened and sends a
    change message after each edit; the caller reads getFormula. Message thread only.
*/
class ZarvoSysExEditor final : public juce::Component,
                               public juce::ChangeBroadcaster,
                               private juce::Slider::Listener,
                               private juce::Label::Listener
{
public:
    /** Splits the formula into cells; the vendors list (a child per vendor with `name` and `id`)
        fills the vendor menu; the dialogs (not owned) show the menu and the warnings. */
    ZarvoSysExEditor (const juce::String& formula, const juce::ValueTree& vendors, const ZarvoUserInterface::Dialogs& dialogs);
    ~ZarvoSysExEditor() override;

    /** Sets the number of cells: cells that come back take the token they had at opening. */
    void setNumberOfBytes (int count);

    /** The cells' texts joined by single blanks, without blanks at the ends. */
    juce::String getFormula() const;

    /** The menu of vendors, ids 1024 on in the vendors' order. */
    juce::PopupMenu buildVendorMenu() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class SysExRow;

    juce::Label* createByteLabel (const juce::String& text);
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void insertVendor (juce::Label& cell, const juce::String& id);

    const juce::ValueTree vendors;
    const ZarvoUserInterface::Dialogs& dialogs;
    juce::StringArray tokens;
    int byteCount = 0;
    juce::OwnedArray<juce::Label> byteLabels;
    juce::OwnedArray<juce::Component> rows;
    juce::Slider lengthSlider { "messageLength" };
    juce::Label lengthLabel { "Length", "Length" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoSysExEditor)
};
