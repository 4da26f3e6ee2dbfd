#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoManager;

/** The About box: the program's name, logo and versions and, in a single-panel instance, what
    the panel's author stored in the panel (instance name, author, contact, donation link,
    version, web address, description). Links open only web and mail addresses, through the
    manager's dialogs; any other address is shown as plain text. Message thread only.
*/
class ZarvoAbout final : public juce::Component,
                         private juce::Button::Listener
{
public:
    /** Reads the active panel's values once and lays them out; 600 by 96 in multi-panel mode. */
    explicit ZarvoAbout (ZarvoManager& owner);
    ~ZarvoAbout() override;

    /** Sets a key's value in the version list; a key already there keeps its place. */
    void addVersionInfo (const juce::String& key, const juce::String& value);

    /** Writes the version list into the version box, one "key: value" line each. */
    void updateVersionInfo();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    std::unique_ptr<juce::Component> makeLink (const juce::String& text, const juce::String& target);
    juce::Label& addLabel (std::unique_ptr<juce::Label>& label, const juce::String& text, float height, bool bold,
                           juce::Justification justification);

    ZarvoManager& owner;
    juce::StringPairArray versionList { true };

    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::DrawableButton> logo;
    std::unique_ptr<juce::TextEditor> versionBox;
    std::unique_ptr<juce::Label> instanceCaption, donateCaption, authorCaption, contactCaption, versionCaption, urlCaption;
    std::unique_ptr<juce::Component> webLink, emailLink, donateLink;
    std::unique_ptr<juce::Label> versionValue, authorValue, instanceValue;
    std::unique_ptr<juce::TextEditor> descriptionBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoAbout)
};
