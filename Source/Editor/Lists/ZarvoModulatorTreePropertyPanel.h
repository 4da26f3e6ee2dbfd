#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The XML of a value tree in an editor with a "Save" button that applies the edited XML's
    properties to the tree (properties only: the element's name and children are ignored). The
    text follows the tree's changes until the user edits it. Message thread only.
*/
class ZarvoModulatorTreeXmlEditor final : public juce::Component,
                                          private juce::Button::Listener,
                                          private juce::ValueTree::Listener
{
public:
    ZarvoModulatorTreeXmlEditor();
    ~ZarvoModulatorTreeXmlEditor() override;

    /** Shows the tree's XML and remembers the tree for "Save". */
    void setTree (const juce::ValueTree& newTree);

    /** The document edited. */
    juce::CodeDocument& getDocument() noexcept  { return document; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier&) override;
    void showTree();

    juce::ValueTree tree;
    juce::CodeDocument document;
    juce::String shownText;
    std::unique_ptr<juce::CodeEditorComponent> editor;
    juce::TextButton saveButton { "Save", "Click to save XML and apply properties" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorTreeXmlEditor)
};

/** The properties of a value tree as editable text rows above the tree's XML editor, behind a
    draggable bar. Message thread only. */
class ZarvoModulatorTreePropertyPanel final : public juce::Component
{
public:
    ZarvoModulatorTreePropertyPanel();

    /** Shows the tree's properties, one text row each bound to the tree, and its XML. */
    void setTree (const juce::ValueTree& tree);

    /** The XML editor below the rows. */
    ZarvoModulatorTreeXmlEditor& getXmlEditor() noexcept  { return xmlEditor; }

    /** The rows. */
    juce::PropertyPanel& getPropertyPanel() noexcept      { return propertyPanel; }

    void resized() override;

private:
    juce::PropertyPanel propertyPanel;
    ZarvoModulatorTreeXmlEditor xmlEditor;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar bar { &layout, 1, false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoModulatorTreePropertyPanel)
};
