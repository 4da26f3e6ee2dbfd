#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoComponent;
class ZarvoPanelCanvas;

/** The clipboard and the component files of one canvas: copies the selected components (or a
    grouping component with the components it holds) to the system clipboard as the XML text of a
    value tree, pastes such text back as new components after checking it as a tree from outside,
    and writes and reads single components as component files. Every paste and import is one
    undoable change of the panel. The canvas owns it; message thread only.
*/
class ZarvoCanvasClipboard final
{
public:
    /** The clipboard of the canvas, which must outlive it. */
    explicit ZarvoCanvasClipboard (ZarvoPanelCanvas& canvas);

    /** Copies the selected components to the system clipboard. */
    void copy();

    /** Copies the selected components, then deletes them. */
    void cut();

    /** Pastes the clipboard's components, each moved by half its size, and selects them. */
    void paste();

    /** Pastes the clipboard's components with their bounding box's top-left at the position, in
        the layer pressed (or the top visible one). */
    void pasteAt (juce::Component* pressed, juce::Point<int> position);

    /** Puts a grouping component with the components it holds on the clipboard. */
    void copyWithChildren (ZarvoComponent* component);

    /** Asks for a file for each selected component and writes it there as a component file. */
    void exportSelectedComponents();

    /** Asks for a file and writes the component's modulator tree there as a component file;
        ok when the user cancels, the failure (shown to the user) when the file cannot be written. */
    juce::Result exportComponent (ZarvoComponent* component);

    /** Adds the component of a component file with its top-left at the position; the failure
        (shown to the user) when the file cannot be read or holds no component. */
    juce::Result importComponentFile (const juce::File& file, juce::Point<int> position);

private:
    juce::ValueTree readClipboard();
    void pasteClipboardTree (const juce::ValueTree& tree, juce::Component* target, juce::Point<int> position, bool atPosition);
    void pasteGroupTree (const juce::ValueTree& tree, juce::Point<int> position, bool atPosition);

    ZarvoPanelCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoCanvasClipboard)
};
