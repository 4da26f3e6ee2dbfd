/*
 * Reads and writes one tree property and decides where undo steps begin. A write makes the tree
 * call valueTreePropertyChanged, which notifies the listeners later; beginGesture and endGesture
 * only set the flags that setValue consults.
 */
#include "Editor/Properties/ZarvoPropertyValueSource.h"

ZarvoPropertyValueSource::ZarvoPropertyValueSource (const juce::ValueTree& propertyTree, const juce::Identifier& propertyName,
                                                    juce::UndoManager* undo)
    : tree (propertyTree), property (propertyName), undoManager (undo)
{
    tree.addListener (this);
}

ZarvoPropertyValueSource::~ZarvoPropertyValueSource()
{
    tree.removeListener (this);
}

juce::var ZarvoPropertyValueSource::getValue() const
{
    return tree[property];
}

void ZarvoPropertyValueSource::setValue (const juce::var& newValue)
{
    // The type counts as well as the value, so a number 5 replaces a stored text "5".
    if (tree.hasProperty (property) && tree[property].equalsWithSameType (newValue))
        return;

    // Of three writes inside a gesture, the first opens a transaction and sets gestureStepBegun,
    // and the other two join it. Outside a gesture the flag stays false.
    if (undoManager != nullptr && ! (inGesture && gestureStepBegun))
    {
        undoManager->beginNewTransaction ("Change " + property.toString());
        gestureStepBegun = inGesture;
    }

    tree.setProperty (property, newValue, undoManager);
}

void ZarvoPropertyValueSource::beginGesture()
{
    inGesture = true;
    gestureStepBegun = false;
}

void ZarvoPropertyValueSource::endGesture()
{
    inGesture = false;
    gestureStepBegun = false;
}

void ZarvoPropertyValueSource::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty)
{
    if (changedTree == tree && changedProperty == property)
        sendChangeMessage (false);
}
