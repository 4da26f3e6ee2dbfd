#pragma once

#include "Components/Base/ZarvoValueMapButton.h"

/** A text link on a panel (`uiHyperlink`): a click opens `uiHyperlinkUrl` through the desktop
    (when `uiHyperlinkOpensUrl` is on) and, like the push button, steps to the next entry of the
    value map, shows its text and sends its index to the modulator. Only web and mail links
    (http, https, mailto) are opened; any other target is refused with a log line, so a panel
    cannot start programs or open local files. Message thread only.
*/
class ZarvoHyperlink final : public ZarvoValueMapButton,
                             public juce::Button::Listener
{
public:
    /** Makes the hyperlink of a modulator with its defaults, 128 by 48, with no link target. */
    explicit ZarvoHyperlink (ZarvoModulator& owner);

    /** Stops listening before the inner button goes. */
    ~ZarvoHyperlink() override;

    /** Makes the truncated value the current entry and shows its text; with sendChangeMessage the
        index goes to the modulator (source changedByGUI, forced). */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Makes the first entry with that text current (-1 when none has it), without a change message. */
    void setComponentText (const juce::String& newText) override;

    /** The link keeps the framework's drawing. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    /** Returns the link target a click opens; empty when it opens nothing. */
    juce::String getLinkTarget() const                              { return linkTarget; }

    /** True for the links a panel may open: http and https addresses and mailto links, without
        white space, double quotes, backslashes, back quotes or dollar signs, which a
        shell would act on. */
    static bool isOpenableLink (const juce::String& link);

    /** Returns the inner framework link. */
    juce::HyperlinkButton& getOwnedButton() noexcept                { return button; }

    /** Gives the inner link the usable area. */
    void resized() override;

    /** Opens the link target, then runs the click cycle: the internal function, the radio group,
        then the next entry. */
    void buttonClicked (juce::Button* clickedButton) override;

    /** Handles the link's own properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    const juce::Button& getShownButton() const override             { return button; }

    void setLinkTarget (const juce::String& target);
    void openLinkTarget();
    void applyFont();

    juce::HyperlinkButton button;
    juce::String linkTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoHyperlink)
};
