#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class ZarvoModulator;
class ZarvoPanelEditor;

/** The "Utility" page of a panel editor's property pane: a read-only XML preview of the panel's
    tree, or of the shown modulator's tree (a text of more than 8192 characters shows its first
    8192 and says how long it is). Message thread only.
*/
class ZarvoPanelUtilities final : public juce::Component
{
public:
    /** Previews the panel of the editor, which outlives the page. */
    explicit ZarvoPanelUtilities (ZarvoPanelEditor& owner);
    ~ZarvoPanelUtilities() override;

    /** Previews the modulator, or the panel when it is null, while the page is showing. */
    void showPropertiesOf (ZarvoModulator* modulator);

    void resized() override;
    void visibilityChanged() override;

private:
    void updatePreview();

    ZarvoPanelEditor& owner;
    juce::ValueTree modulatorTree;
    juce::CodeDocument document;
    juce::XmlTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelUtilities)
};
