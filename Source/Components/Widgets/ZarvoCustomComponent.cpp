/*
 * Hands a component's painting, layout, input, drag and value handling to Lua methods. When a
 * callback property changes in the object's tree, the method it names is bound to a slot, and each
 * framework or program call looks up its slot and runs the method through the panel's method
 * manager. A slot without a valid method makes the call do nothing or give a default answer.
 * Slots, properties and the Callback enum share one index, so their orders must match. Properties
 * not handled here go on to the base class.
 */
#include "Components/Widgets/ZarvoCustomComponent.h"

#include "Components/Widgets/DragAndDropSourceDetails.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Model/ZarvoPanel.h"

namespace
{
const juce::String noneText ("-- None");

// The callbacks with a default; the value and text callbacks after them are read when present.
constexpr int numDefaultedCallbacks = 19;
} // namespace

// Position here must equal the value of the matching Callback enumerator: uiCustomPaintCallback is
// at 1, as is paintCallback. A new callback therefore goes to the same place in both lists, and
// one put before setValueCallback, now 19, also raises numDefaultedCallbacks. A forgotten entry
// still compiles, because the array fills its tail with null identifiers. The table is built at
// the first call and shared by all instances.
const std::array<juce::Identifier, ZarvoCustomComponent::numCallbacks>& ZarvoCustomComponent::getCallbackProperties()
{
    static const std::array<juce::Identifier, numCallbacks> properties {
        Ids::uiCustomResizedCallback,
        Ids::uiCustomPaintCallback,
        Ids::uiCustomPaintOverChildrenCallback,
        Ids::uiCustomMouseDownCallback,
        Ids::uiCustomMouseUpCallback,
        Ids::uiCustomMouseEnterCallback,
        Ids::uiCustomMouseExitCallback,
        Ids::uiCustomMouseMoveCallback,
        Ids::uiCustomMouseDragCallback,
        Ids::uiCustomKeyDownCallback,
        Ids::uiCustomKeyStateChangedCallback,
        Ids::uiCustomMouseDoubleClickCallback,
        Ids::uiCustomMouseWheelMoveCallback,
        Ids::uiCustomStartDraggingCallback,
        Ids::uiCustomIsInterestedInDragSourceCallback,
        Ids::uiCustomItemDragEnterCallback,
        Ids::uiCustomItemDragMoveCallback,
        Ids::uiCustomItemDragExitCallback,
        Ids::uiCustomItemDroppedCallback,
        Ids::uiCustomSetValue,
        Ids::uiCustomGetValue,
        Ids::uiCustomSetText,
        Ids::uiCostomGetText
    };

    return properties;
}

ZarvoCustomComponent::ZarvoCustomComponent (ZarvoModulator& ownerModulator)
    : ZarvoComponent (ownerModulator)
{
    const auto& callbacks = getCallbackProperties();

    for (int i = 0; i < numDefaultedCallbacks; ++i)
        setProperty (callbacks[(size_t) i], noneText, false);

    for (const auto* flag : { &Ids::uiCustomDragAndDropTarget, &Ids::uiCustomDragAndDropContainer, &Ids::uiCustomDrawDragImageWhenOver,
                              &Ids::uiCustomAllowExternalDrags, &Ids::uiCustomMouseDownGrabsFocus, &Ids::uiCustomWantsKeyboardFocus })
        setProperty (*flag, false, false);

    setSize (64, 64);
}

ZarvoCustomComponent::~ZarvoCustomComponent()
{
    // The component may have registered itself as its own key listener when it was given keyboard
    // focus. Removing a listener that was never added does nothing, so no flag is needed.
    removeKeyListener (this);
}

//==============================================================================
ZarvoLuaMethod* ZarvoCustomComponent::getValidMethod (Callback callback) const
{
    // Slots are weak references, so a method deleted elsewhere reads as null here. The panel's
    // method manager is checked too, which is why callers use it without a check of their own once
    // they get a non-null result. Ask again for each call rather than keeping the pointer.
    auto* method = methods[(size_t) callback].get();
    return method != nullptr && method->isValid() && getOwnerPanel().getMethodManager() != nullptr ? method : nullptr;
}

// Passes the component itself ahead of the arguments and discards whatever the method returns.
// Callbacks whose answer matters call the method manager directly with an Answer instead.
template <typename... Args>
void ZarvoCustomComponent::run (Callback callback, const Args&... args)
{
    if (auto* method = getValidMethod (callback))
        getOwnerPanel().getMethodManager()->call (*method, this, args...);
}

void ZarvoCustomComponent::runDragCallback (Callback callback, const juce::DragAndDropTarget::SourceDetails& details)
{
    // The wrapper is a temporary that ends with this statement, so it lasts just for the callback.
    run (callback, DragAndDropSourceDetails (details));
}

//==============================================================================
void ZarvoCustomComponent::setComponentValue (double newValue, bool sendChangeMessage)
{
    run (setValueCallback, newValue, sendChangeMessage);
}

double ZarvoCustomComponent::getComponentValue() const
{
    auto* method = getValidMethod (getValueCallback);

    if (method == nullptr)
        return 0.0;

    // The method manager is given a non-const component, hence the cast. A Lua getter can
    // therefore change the component in the middle of this const call.
    return getOwnerPanel().getMethodManager()->call (ZarvoLuaMethodManager::Answer<double> { 1.0, 1.0, 0.0 }, *method,
                                                     const_cast<ZarvoCustomComponent*> (this));
}

double ZarvoCustomComponent::getComponentMaxValue() const
{
    return 127.0;
}

int ZarvoCustomComponent::getComponentMidiValue() const
{
    return 1;
}

juce::String ZarvoCustomComponent::getComponentText() const
{
    auto* method = getValidMethod (getTextCallback);

    if (method == nullptr)
        return {};

    return getOwnerPanel().getMethodManager()->call (ZarvoLuaMethodManager::Answer<juce::String> {}, *method,
                                                     const_cast<ZarvoCustomComponent*> (this));
}

void ZarvoCustomComponent::setComponentText (const juce::String& newText)
{
    // The component goes to Lua as a ZarvoComponent pointer here, while the other callbacks pass
    // it as its own class.
    if (auto* method = getValidMethod (setTextCallback))
        getOwnerPanel().getMethodManager()->call (*method, static_cast<ZarvoComponent*> (this), newText);
}

void ZarvoCustomComponent::customLookAndFeelChanged (juce::LookAndFeel*)
{
}

//==============================================================================
void ZarvoCustomComponent::paint (juce::Graphics& g)
{
    // A graphics context cannot be copied, so it travels as a reference wrapper. It is valid only
    // during this paint, and a script must not keep it. This goes past run() because painting uses
    // callQuietly.
    if (auto* method = getValidMethod (paintCallback))
        getOwnerPanel().getMethodManager()->callQuietly (*method, this, std::ref (g));
}

void ZarvoCustomComponent::paintOverChildren (juce::Graphics& g)
{
    if (auto* method = getValidMethod (paintOverChildrenCallback))
        getOwnerPanel().getMethodManager()->callQuietly (*method, this, std::ref (g));
}

void ZarvoCustomComponent::resized()
{
    run (resizedCallback);
    ZarvoComponent::resized();
}

void ZarvoCustomComponent::mouseMove (const juce::MouseEvent& event)
{
    // As in the other mouse handlers, the event is passed by reference and exists only while the
    // handler runs. The base class's handler is not called.
    run (mouseMoveCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseEnter (const juce::MouseEvent& event)
{
    ZarvoLog::logToGlobal ("ZarvoCustomComponent::mouseEnter", LogDebug);
    run (mouseEnterCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseExit (const juce::MouseEvent& event)
{
    run (mouseExitCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseDown (const juce::MouseEvent& event)
{
    run (mouseDownCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseUp (const juce::MouseEvent& event)
{
    run (mouseUpCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    run (mouseDoubleClickCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseDrag (const juce::MouseEvent& event)
{
    ZarvoLog::logToGlobal ("ZarvoCustomComponent::mouseDrag", LogDebug);

    // The start method is asked at each drag event that arrives here, not once per gesture, so it
    // should be quick and give the same answer when repeated.
    if (auto* method = getValidMethod (startDraggingCallback); method != nullptr && isDragContainer)
    {
        // The container is an ancestor of this component. Without one, Lua is not asked for a
        // description and no drag starts.
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        {
            const auto details = getOwnerPanel().getMethodManager()->call (ZarvoLuaMethodManager::Answer<DragAndDropSourceDetails> {},
                                                                            *method, this, event);
            // startDragging takes the offset by address, so it needs a named local that lasts
            // through the call.
            const auto offset = details.getImageOffset();
            container->startDragging (details.getDescription(), this, juce::ScaledImage (details.getDragImage()), true, &offset, nullptr);
        }
    }

    // Runs whether or not a drag was started above, so both methods can act on one event.
    run (mouseDragCallback, std::cref (event));
}

void ZarvoCustomComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Only the two deltas reach Lua; the wheel's other details, such as whether it is reversed or
    // smooth, are dropped.
    run (mouseWheelMoveCallback, std::cref (event), wheel.deltaX, wheel.deltaY);
}

bool ZarvoCustomComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    run (keyDownCallback, key, originatingComponent);
    // Returning false lets the framework offer the key to further listeners and to the parent
    // components, even if the Lua method acted on it.
    return false;
}

bool ZarvoCustomComponent::keyStateChanged (bool isKeyDown, juce::Component* originatingComponent)
{
    run (keyStateChangedCallback, isKeyDown, originatingComponent);
    return false;
}

bool ZarvoCustomComponent::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* method = getValidMethod (isInterestedInDragSourceCallback);

    // Refusing here also silences the item drag callbacks, since the framework sends them only to
    // an interested target. A drop method bound without this one is never reached by a drag.
    if (method == nullptr)
        return false;

    return getOwnerPanel().getMethodManager()->call (ZarvoLuaMethodManager::Answer<int> { -2, -1, 0 }, *method, this,
                                                     DragAndDropSourceDetails (details))
           != 0;
}

void ZarvoCustomComponent::itemDragEnter (const juce::DragAndDropTarget::SourceDetails& details)
{
    runDragCallback (itemDragEnterCallback, details);
}

void ZarvoCustomComponent::itemDragMove (const juce::DragAndDropTarget::SourceDetails& details)
{
    ZarvoLog::logToGlobal ("ZarvoCustomComponent::itemDragMove", LogDebug);
    runDragCallback (itemDragMoveCallback, details);
}

void ZarvoCustomComponent::itemDragExit (const juce::DragAndDropTarget::SourceDetails& details)
{
    runDragCallback (itemDragExitCallback, details);
}

void ZarvoCustomComponent::itemDropped (const juce::DragAndDropTarget::SourceDetails& details)
{
    runDragCallback (itemDroppedCallback, details);
}

bool ZarvoCustomComponent::shouldDrawDragImageWhenOver()
{
    return (bool) getProperty (Ids::uiCustomDrawDragImageWhenOver);
}

bool ZarvoCustomComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    // The framework takes the first interested component from the one under the mouse upwards, so
    // accepting here keeps file drags over this component from its parents. Text drags behave the
    // same way.
    return true;
}

void ZarvoCustomComponent::filesDropped (const juce::StringArray&, int, int)
{
}

bool ZarvoCustomComponent::isInterestedInTextDrag (const juce::String&)
{
    return true;
}

void ZarvoCustomComponent::textDropped (const juce::String&, int, int)
{
}

//==============================================================================
void ZarvoCustomComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes in child trees. The comparison is by identity of the
    // underlying data, so only the component's own tree passes.
    if (tree != getObjectTree())
        return;

    const auto& callbacks = getCallbackProperties();

    if (const auto callback = std::find (callbacks.begin(), callbacks.end(), property); callback != callbacks.end())
    {
        // The property's position in the table is the slot number: uiCustomMouseDownCallback is at
        // 3 and fills methods[3], which mouseDown reads as mouseDownCallback. Callback properties
        // end here and do not reach the base class.
        bindLuaMethod (methods[(size_t) std::distance (callbacks.begin(), callback)], tree[property].toString());
    }
    else if (property == Ids::uiCustomMouseDownGrabsFocus)
    {
        setMouseClickGrabsKeyboardFocus ((bool) tree[property]);
    }
    else if (property == Ids::uiCustomWantsKeyboardFocus)
    {
        setWantsKeyboardFocus ((bool) tree[property]);

        // Adding a listener that is already registered has no effect, so setting the property to
        // true twice still gives one key callback per press.
        if (getWantsKeyboardFocus() && isEnabled())
            addKeyListener (this);
    }
    else if (property == Ids::uiCustomDragAndDropContainer)
    {
        // Kept in a member so that mouseDrag need not read the property at each event.
        isDragContainer = (bool) tree[property];
    }
    else
    {
        ZarvoComponent::valueTreePropertyChanged (tree, property);
        // The base layout is called by its qualified name, so a property change lays the component
        // out again without running the Lua resized method.
        ZarvoComponent::resized();
    }
}
