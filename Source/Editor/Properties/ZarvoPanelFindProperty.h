#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ZarvoPanelComponentProperties;

/** The filter box above a property pane's pages: Return filters the target page's rows by the
    text typed (the box then shows the pattern used), Escape clears the box and shows every row.
    Typing alone does not filter. Message thread only.
*/
class ZarvoPanelFindProperty final : public juce::Component,
                                     private juce::TextEditor::Listener
{
public:
    /** Filters the target page, which outlives the box. */
    explicit ZarvoPanelFindProperty (ZarvoPanelComponentProperties& target);
    ~ZarvoPanelFindProperty() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    ZarvoPanelComponentProperties& target;
    juce::TextEditor input { "Filter Input" };
    std::unique_ptr<juce::DrawableButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelFindProperty)
};
