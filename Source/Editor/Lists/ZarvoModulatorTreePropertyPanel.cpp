/*
 * Shows one value tree both as text rows bound to its properties and as XML that can be edited and
 * saved back. Both halves work on the same tree, so an edited row reaches the XML editor through
 * its tree listener. `shownText` holds the text as last shown or saved; comparing the document
 * with it tells whether the user has unsaved edits.
 */
#include "Editor/Lists/ZarvoModulatorTreePropertyPanel.h"

#include "Foundation/ZarvoLog.h"

namespace
{
juce::String toXmlText (const juce::ValueTree& tree)
{
    // An invalid tree gives null, which becomes the empty text that showTree takes as nothing to
    // show.
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}
} // namespace

ZarvoModulatorTreeXmlEditor::ZarvoModulatorTreeXmlEditor()
{
    // The editor refers to `document`, which is declared before it and so is destroyed after it.
    editor = std::make_unique<juce::CodeEditorComponent> (document, nullptr);
    saveButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    saveButton.addListener (this);
    addAndMakeVisible (*editor);
    addAndMakeVisible (saveButton);
}

ZarvoModulatorTreeXmlEditor::~ZarvoModulatorTreeXmlEditor()
{
    tree.removeListener (this);
}

void ZarvoModulatorTreeXmlEditor::setTree (const juce::ValueTree& newTree)
{
    tree.removeListener (this);
    tree = newTree;
    tree.addListener (this);
    showTree();
}

void ZarvoModulatorTreeXmlEditor::showTree()
{
    const auto text = toXmlText (tree);

    if (text.isEmpty())
        return;

    document.replaceAllContent (text);
    shownText = document.getAllContent();
}

void ZarvoModulatorTreeXmlEditor::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier&)
{
    // The text follows the tree while the user has not edited it, so that "Save" never writes
    // back values the tree had before a later change made elsewhere (a property row, a control).
    if (changedTree == tree && document.getAllContent() == shownText)
        showTree();
}

void ZarvoModulatorTreeXmlEditor::buttonClicked (juce::Button*)
{
    // Both parsing steps must succeed before the tree is touched, so unusable text leaves it as it
    // was.
    const auto xml = juce::parseXML (document.getAllContent());

    if (xml == nullptr)
    {
        ZarvoLog::logToGlobal ("XML is invalid, can't use it", LogWarn);
        return;
    }

    const auto edited = juce::ValueTree::fromXml (*xml);

    if (! edited.isValid())
    {
        ZarvoLog::logToGlobal ("XML was valid, but can't make a ValueTree out of it", LogWarn);
        return;
    }

    if (! tree.isValid())
        return;

    // Counts down because a removal shifts the later indices: after removing 1, the old 2 becomes
    // 1, and it has already been checked.
    for (int i = tree.getNumProperties(); --i >= 0;)
        if (const auto name = tree.getPropertyName (i); ! edited.hasProperty (name))
            tree.removeProperty (name, nullptr);

    // Values parsed from XML are strings, so a property that held the number 5 holds "5" after
    // saving. Each write may call valueTreePropertyChanged and show the text again, which leaves
    // `edited` untouched.
    for (int i = 0; i < edited.getNumProperties(); ++i)
        tree.setProperty (edited.getPropertyName (i), edited.getProperty (edited.getPropertyName (i)), nullptr);

    // The saved text now counts as unedited, so the next change of the tree may replace it.
    shownText = document.getAllContent();
}

void ZarvoModulatorTreeXmlEditor::resized()
{
    editor->setBounds (0, 0, getWidth(), getHeight() - 24);
    saveButton.setBounds (0, getHeight() - 24, 64, 24);
}

//==============================================================================
ZarvoModulatorTreePropertyPanel::ZarvoModulatorTreePropertyPanel()
{
    addAndMakeVisible (propertyPanel);
    addAndMakeVisible (xmlEditor);
    addAndMakeVisible (bar);
    // Negative sizes are fractions of the whole height and positive ones are pixels: the two outer
    // parts prefer half each, and the bar stays 8 pixels high.
    layout.setItemLayout (0, -0.001, -1.0, -0.5);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.001, -1.0, -0.5);
}

void ZarvoModulatorTreePropertyPanel::setTree (const juce::ValueTree& tree)
{
    xmlEditor.setTree (tree);
    propertyPanel.clear();
    juce::Array<juce::PropertyComponent*> rows;
    // getPropertyAsValue is not const, hence the copy; it shares its data with `tree`, so the rows
    // edit the original.
    auto bound = tree;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        rows.add (new juce::TextPropertyComponent (bound.getPropertyAsValue (name, nullptr), name.toString(), 4096, false, true));
    }

    // The panel takes ownership of the rows. A property added to the tree later has no row until
    // setTree runs again.
    propertyPanel.addProperties (rows);
}

void ZarvoModulatorTreePropertyPanel::resized()
{
    // The order must match the layout's item indices: the bar was built to drag item 1.
    juce::Component* parts[] = { &propertyPanel, &bar, &xmlEditor };
    layout.layOutComponents (parts, 3, 0, 0, getWidth(), getHeight(), true, true);
}
