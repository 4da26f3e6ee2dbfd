#pragma once

#include "Components/Base/ZarvoComponent.h"

#include <array>

class DragAndDropSourceDetails;

/** The panel component whose look and behaviour are the panel's Lua methods (`uiCustomComponent`,
    and any type name the registry does not know): painting, layout, mouse, wheel and keys, drag
    and drop, and the value and text the rest of the program reads and writes. It draws nothing
    and keeps no value itself. Message thread only.
*/
class ZarvoCustomComponent final : public ZarvoComponent,
                                   public juce::KeyListener,
                                   public juce::FileDragAndDropTarget,
                                   public juce::TextDragAndDropTarget,
                                   public juce::DragAndDropTarget
{
public:
    /** Makes the component of a modulator with no method bound, 64 by 64. */
    explicit ZarvoCustomComponent (ZarvoModulator& owner);

    ~ZarvoCustomComponent() override;

    /** Runs the set-value method with the value and the flag; nothing reaches the modulator from here. */
    void setComponentValue (double newValue, bool sendChangeMessage) override;

    /** Returns the get-value method's number; 0 without a valid method or after a failure. */
    double getComponentValue() const override;

    /** Returns 127. */
    double getComponentMaxValue() const override;

    /** Returns 1. */
    int getComponentMidiValue() const override;

    /** Returns the get-text method's text; empty without a valid method. */
    juce::String getComponentText() const override;

    /** Runs the set-text method with the text. */
    void setComponentText (const juce::String& newText) override;

    /** Does nothing: Lua draws the component. */
    void customLookAndFeelChanged (juce::LookAndFeel* lookAndFeel) override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** Runs the resized method, then the base layout. */
    void resized() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** Starts a drag described by Lua when the component is a drag container, then runs the drag method. */
    void mouseDrag (const juce::MouseEvent& event) override;

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;

    /** Runs the key-down method; the key is never consumed. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Runs the key-state method; never consumed. */
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    /** Accepts a drag when the interested method answers a number other than 0. */
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDragEnter (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDragMove (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDragExit (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) override;

    /** Answers `uiCustomDrawDragImageWhenOver`. */
    bool shouldDrawDragImageWhenOver() override;

    /** Accepts every file drag; dropping does nothing. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Accepts every text drag; dropping does nothing. */
    bool isInterestedInTextDrag (const juce::String& text) override;
    void textDropped (const juce::String& text, int x, int y) override;

    /** Handles the callback and focus properties, then the base's. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    enum Callback
    {
        resizedCallback,
        paintCallback,
        paintOverChildrenCallback,
        mouseDownCallback,
        mouseUpCallback,
        mouseEnterCallback,
        mouseExitCallback,
        mouseMoveCallback,
        mouseDragCallback,
        keyDownCallback,
        keyStateChangedCallback,
        mouseDoubleClickCallback,
        mouseWheelMoveCallback,
        startDraggingCallback,
        isInterestedInDragSourceCallback,
        itemDragEnterCallback,
        itemDragMoveCallback,
        itemDragExitCallback,
        itemDroppedCallback,
        setValueCallback,
        getValueCallback,
        setTextCallback,
        getTextCallback,
        numCallbacks
    };

    static const std::array<juce::Identifier, numCallbacks>& getCallbackProperties();

    ZarvoLuaMethod* getValidMethod (Callback callback) const;

    template <typename... Args>
    void run (Callback callback, const Args&... args);

    void runDragCallback (Callback callback, const juce::DragAndDropTarget::SourceDetails& details);

    std::array<juce::WeakReference<ZarvoLuaMethod>, numCallbacks> methods;
    bool isDragContainer = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoCustomComponent)
};
