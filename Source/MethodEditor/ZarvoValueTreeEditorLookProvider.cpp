/*
 * Gives the neutral answers a value-tree editor works with until an owner overrides them: rows
 * carry the node's type name, can be selected, and turn down renames and drops. The functions keep
 * no state and leave the node unchanged, so an owner can override any of them singly. The text is
 * the one answer built from another.
 */
#include "MethodEditor/ZarvoValueTreeEditorLookProvider.h"

juce::String ZarvoValueTreeEditorLookProvider::getUniqueName (const juce::ValueTree& node)
{
    // Siblings of the same type get equal names here; telling them apart takes an override.
    return node.getType().toString();
}

juce::AttributedString ZarvoValueTreeEditorLookProvider::getDisplayText (const juce::ValueTree& node)
{
    juce::AttributedString text;
    // The call is virtual, so overriding getUniqueName alone changes the drawn text as well.
    text.append (getUniqueName (node));
    return text;
}

juce::Font ZarvoValueTreeEditorLookProvider::getFont (const juce::ValueTree&)
{
    return juce::Font (16.0f, juce::Font::plain);
}

int ZarvoValueTreeEditorLookProvider::getItemHeight (const juce::ValueTree&)
{
    return 32;
}

bool ZarvoValueTreeEditorLookProvider::canBeSelected (const juce::ValueTree&)
{
    return true;
}

std::unique_ptr<juce::Drawable> ZarvoValueTreeEditorLookProvider::getIcon (const juce::ValueTree&)
{
    return nullptr;
}

void ZarvoValueTreeEditorLookProvider::itemClicked (const juce::MouseEvent&, const juce::ValueTree&) {}

void ZarvoValueTreeEditorLookProvider::itemDoubleClicked (const juce::MouseEvent&, const juce::ValueTree&) {}

bool ZarvoValueTreeEditorLookProvider::renameItem (juce::ValueTree, const juce::String&)
{
    return false;
}

bool ZarvoValueTreeEditorLookProvider::canBeRenamed (const juce::ValueTree&)
{
    return false;
}

bool ZarvoValueTreeEditorLookProvider::isInterestedInDragSource (const juce::ValueTree&, const juce::DragAndDropTarget::SourceDetails&)
{
    return false;
}

void ZarvoValueTreeEditorLookProvider::itemDropped (juce::ValueTree, const juce::DragAndDropTarget::SourceDetails&, int) {}

void ZarvoValueTreeEditorLookProvider::itemOpennessChanged (bool) {}

juce::var ZarvoValueTreeEditorLookProvider::getDragSourceDescription (const juce::Array<juce::ValueTree>&)
{
    return juce::String();
}
