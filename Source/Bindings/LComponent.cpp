/*
 * Binds the framework's component class, with its drop shadow helpers, for Lua. Members that a
 * script can call as they stand are bound directly, while those that could loop the component
 * tree, delete objects owned elsewhere or touch the modal stack from another thread go through
 * wrappers in the bound namespace. These wrappers check first and call the framework afterwards,
 * so a refused call changes nothing. Some members with no usable Lua counterpart keep their names
 * but do nothing or raise an error.
 */
#include "Bindings/LComponent.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuabind.h"

#include <cmath>

LComponent::LComponent (const juce::String& componentName)
    : juce::Component (componentName)
{
}

// Scripts give only the style flags. The null is the native window to attach to, so the framework
// makes a window of its own. The component is a plain first argument, which lets luabind bind this
// static function as a method.
void LComponent::addToDesktop (juce::Component& component, int windowStyleFlags)
{
    component.addToDesktop (windowStyleFlags, nullptr);
}

// getPeer searches up through the parents, so a child inside a window passes as well as the
// window's own component. The caller gives the full name of the call for the message, unlike the
// checks in the bound namespace, which add the Component prefix themselves.
void LComponent::checkCanBeModal (const juce::Component& component, const char* what)
{
    if (component.getPeer() == nullptr)
        ZarvoBindingLimits::refuse (std::string (what) + ": the component is on no window, so it cannot be modal");
}

namespace bound
{
using juce::Component;

// A child that is the parent itself or holds the parent would make the tree a loop.
void checkChild (const Component& parent, const Component* child, const char* what)
{
    // isParentOf looks through all levels: if A is in B and B is in C, adding C to A is refused. A
    // null child passes and goes on to the framework's pointer functions, which ignore it.
    if (child != nullptr && (child == &parent || child->isParentOf (&parent)))
        ZarvoBindingLimits::refuse (std::string ("Component:") + what + ": a component cannot be added to itself or to one of its children");
}

// The modal stack belongs to the message thread; a script running elsewhere (a MIDI input
// thread) must not change or read it.
void checkMessageThread (const char* what)
{
    // The test is for the thread itself, so another thread is refused even while it holds the
    // message manager's lock.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ZarvoBindingLimits::refuse (std::string ("Component:") + what + ": modal calls are refused off the message thread");
}

void addChildComponent (Component& parent, Component* child, int zOrder)
{
    // The check must come before the call, because the framework takes the child out of its old
    // parent when it adds it. The zOrder is an index among the children, and a negative one puts
    // the child in front.
    checkChild (parent, child, "addChildComponent");
    parent.addChildComponent (child, zOrder);
}

// The reference forms take a constant reference, which luabind ranks after the pointer forms for
// the same arguments, so a call with a component and a number is never ambiguous.
void addChildComponentReference (Component& parent, const Component& child, int zOrder)
{
    // Adding changes the child's link to its parent, so the constness, there only for overload
    // ranking, is cast away. Going through the pointer form applies the same loop check.
    addChildComponent (parent, const_cast<Component*> (&child), zOrder);
}

void addAndMakeVisible (Component& parent, Component* child, int zOrder)
{
    // Tested first, so that a refused child is not made visible either.
    checkChild (parent, child, "addAndMakeVisible");
    parent.addAndMakeVisible (child, zOrder);
}

void addAndMakeVisibleReference (Component& parent, const Component& child, int zOrder)
{
    // Delegates like addChildComponentReference, so the loop check is kept in one place for both
    // argument forms.
    addAndMakeVisible (parent, const_cast<Component*> (&child), zOrder);
}

void addChildAndSetID (Component& parent, Component* child, const juce::String& componentID)
{
    // The framework sets the ID and shows the child as part of this call. With the check in front,
    // a refused child keeps its old ID and visibility.
    checkChild (parent, child, "addChildAndSetID");
    parent.addChildAndSetID (child, componentID);
}

// No child of a component belongs to it: scripts own what they made, and the program and the
// framework own their components through members, so deleting a child here deletes it twice.
void deleteAllChildren (Component& component)
{
    // A component without children has nothing to delete, so the call returns quietly, and a
    // script may use it on an empty component. With even one child it is refused as a whole.
    if (component.getNumChildComponents() > 0)
        ZarvoBindingLimits::refuse ("Component:deleteAllChildren: the children belong to the script or to the program, "
                                    "which delete them; use removeAllChildren to take them out");
}

void toBehind (Component& component, Component* other)
{
    // Null and the component itself are ignored without an error, since neither gives a position
    // to move behind.
    if (other != nullptr && other != &component)
        component.toBehind (other);
}

juce::Image createComponentSnapshot (Component& component, juce::Rectangle<int> area, bool clipToBounds, float scale)
{
    // Written as a negated condition so that NaN, for which every comparison is false, is refused
    // together with infinity, zero and negative scales.
    if (! (std::isfinite (scale) && scale > 0.0f))
        ZarvoBindingLimits::refuse ("Component:createComponentSnapshot: the scale must be a number above 0");

    // This is the area the framework will really draw. An area of 1000 by 1000 on a component of
    // 200 by 100 counts as 200 by 100 when clipped, and in full when not.
    const auto grabbed = clipToBounds ? area.getIntersection (component.getLocalBounds()) : area;

    // An empty area makes the framework return a null image, so there is no size to check. For
    // others the scaled size is computed in double and held to 2.0e9 before the cast, because
    // converting a double beyond the int range is undefined. A width of 300 at a scale of 1.0e8
    // would be 3.0e10 and is checked as 2.0e9.
    if (! grabbed.isEmpty())
        ZarvoBindingLimits::checkImageSize ((int) juce::jmin (2.0e9, std::round ((double) scale * grabbed.getWidth())),
                                            (int) juce::jmin (2.0e9, std::round ((double) scale * grabbed.getHeight())),
                                            "Component:createComponentSnapshot");

    // The original area is passed on, as the framework does the same clipping itself.
    return component.createComponentSnapshot (area, clipToBounds, scale);
}

// Objects made by scripts belong to their Lua objects and the program's to the program: the modal
// manager must never delete either, so deleteWhenDismissed is always taken as false.
void enterModalState (Component& component, bool takeKeyboardFocus, juce::ModalComponentManager::Callback* callback, bool)
{
    // The thread is tested before the window, since finding the component's window already reads
    // state that belongs to the message thread. The unnamed last parameter stays in the signature
    // so that scripts passing four arguments still match.
    checkMessageThread ("enterModalState");
    LComponent::checkCanBeModal (component, "Component:enterModalState");
    component.enterModalState (takeKeyboardFocus, callback, false);
}

void exitModalState (Component& component, int returnValue)
{
    // No window check is needed on the way out: the framework ignores the call for a component
    // that is not modal. The return value goes to the callbacks waiting for the modal state to
    // end.
    checkMessageThread ("exitModalState");
    component.exitModalState (returnValue);
}

bool isCurrentlyModal (const Component& component, bool onlyConsiderForemost)
{
    checkMessageThread ("isCurrentlyModal");
    // With true, only the component at the front of the modal stack counts. With false, one
    // covered by a later modal component counts too.
    return component.isCurrentlyModal (onlyConsiderForemost);
}

bool isCurrentlyBlockedByAnotherModalComponent (const Component& component)
{
    checkMessageThread ("isCurrentlyBlockedByAnotherModalComponent");
    // The modal component itself and the components inside it are not blocked by it, so the answer
    // for them is false.
    return component.isCurrentlyBlockedByAnotherModalComponent();
}

Component* getCurrentlyModalComponent (int index)
{
    checkMessageThread ("getCurrentlyModalComponent");
    // Index 0 is the foremost modal component and higher indexes lie behind it. An index past the
    // end gives null, so a script can walk from 0 up to getNumCurrentlyModalComponents.
    return Component::getCurrentlyModalComponent (index);
}

int getNumCurrentlyModalComponents()
{
    // The count changes as modal states begin and end on the message thread, so reading it
    // elsewhere could give a number already out of date by the time it is used as an index.
    checkMessageThread ("getNumCurrentlyModalComponents");
    return Component::getNumCurrentlyModalComponents();
}

// Listeners of these kinds have no Lua class, so a script can only pass nil, which the framework
// must not be given: a null listener would be called by the next event.
void addMouseListener (Component&, juce::MouseListener*, bool)      {}
// The empty bodies keep these names bound, so a script that passes nil runs on without an error.
// Giving one of them a real body also needs a Lua class for its listener type and a null test.
void removeMouseListener (Component&, juce::MouseListener*)         {}
void addKeyListener (Component&, juce::KeyListener*)                {}
void removeKeyListener (Component&, juce::KeyListener*)             {}
void addComponentListener (Component&, juce::ComponentListener*)    {}
void removeComponentListener (Component&, juce::ComponentListener*) {}

void setFocusContainer (Component& component, bool isContainer)
{
    // A script's flag chooses between two of the framework's kinds: true makes the component a
    // boundary for keyboard focus movement, and false removes that role. The framework's plain
    // focusContainer kind cannot be chosen through this flag.
    component.setFocusContainerType (isContainer ? Component::FocusContainerType::keyboardFocusContainer
                                                 : Component::FocusContainerType::none);
}

// Lua passes the cause as a number, which is cast to the framework's enum as it is: 0 for a mouse
// click, 1 for the tab key and 2 for a direct change. These three call the handler only and do not
// move the focus.
void focusGained (Component& component, int cause)                  { component.focusGained ((Component::FocusChangeType) cause); }
void focusLost (Component& component, int cause)                    { component.focusLost ((Component::FocusChangeType) cause); }
void focusOfChildComponentChanged (Component& component, int cause) { component.focusOfChildComponentChanged ((Component::FocusChangeType) cause); }

// The native window and the focus traverser have no Lua class: luabind's own error for a result
// of an unregistered class.
[[noreturn]] void refuseUnregisteredResult()
{
    // luabind catches exceptions derived from std::exception and raises them as Lua errors with
    // their text, so a script sees this message and can catch it with pcall.
    throw std::runtime_error ("Trying to use unregistered class");
}

// Declared void because no value ever comes back, which also spares luabind from needing a
// converter for the native handle or the traverser.
void getWindowHandle (const Component&)         { refuseUnregisteredResult(); }
void createFocusTraverser (Component&)          { refuseUnregisteredResult(); }
} // namespace bound

// Entries under the same name are overloads that luabind picks by argument count and type. The
// casts select one signature where the framework has several, since the bare member address would
// be ambiguous. An entry that points into the bound namespace does so for its checks or its
// changed behaviour, and pointing it at the framework member again would drop them. Event handlers
// such as paint and mouseDown are bound too, so a script can call them directly like other
// methods.
void LComponent::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::DropShadow;
    using juce::DropShadower;
    using juce::Graphics;
    using juce::Point;
    using juce::Rectangle;

    // LComponent derives from the framework class, so luabind takes it as the wrapper type of
    // Component: an object that a script constructs is an LComponent, while components made by the
    // program are still accepted wherever a Component is expected. Functions inside the scope
    // brackets belong to the class and not to an object, so a script writes
    // Component.getCurrentlyModalComponent (0) with a dot. Classes derived from Component in other
    // bindings need this registration to have run first in the same state.
    module (state)
    [
        class_<LComponent> ("LComponent"),

        class_<Component, LComponent> ("Component")
            .def (constructor<>())
            .def (constructor<const juce::String&>())
            .def ("setName", &Component::setName)
            .def ("getComponentID", &Component::getComponentID)
            .def ("setComponentID", &Component::setComponentID)
            .def ("setVisible", &Component::setVisible)
            .def ("isVisible", &Component::isVisible)
            .def ("visibilityChanged", &Component::visibilityChanged)
            .def ("isShowing", &Component::isShowing)
            .def ("addToDesktop", &LComponent::addToDesktop)
            .def ("removeFromDesktop", &Component::removeFromDesktop)
            .def ("isOnDesktop", &Component::isOnDesktop)
            .def ("getPeer", &Component::getPeer)
            .def ("userTriedToCloseWindow", &Component::userTriedToCloseWindow)
            .def ("minimisationStateChanged", &Component::minimisationStateChanged)
            .def ("toFront", &Component::toFront)
            .def ("toBack", &Component::toBack)
            .def ("toBehind", &bound::toBehind)
            .def ("setAlwaysOnTop", &Component::setAlwaysOnTop)
            .def ("isAlwaysOnTop", &Component::isAlwaysOnTop)
            .def ("getX", &Component::getX)
            .def ("getY", &Component::getY)
            .def ("getWidth", &Component::getWidth)
            .def ("getHeight", &Component::getHeight)
            .def ("getRight", &Component::getRight)
            .def ("getPosition", &Component::getPosition)
            .def ("getBottom", &Component::getBottom)
            .def ("getBounds", &Component::getBounds)
            .def ("getLocalBounds", &Component::getLocalBounds)
            .def ("getBoundsInParent", &Component::getBoundsInParent)
            .def ("getScreenX", &Component::getScreenX)
            .def ("getScreenY", &Component::getScreenY)
            .def ("getScreenPosition", &Component::getScreenPosition)
            .def ("getScreenBounds", &Component::getScreenBounds)
            .def ("getLocalPoint", (Point<int> (Component::*) (const Component*, Point<int>) const) &Component::getLocalPoint)
            .def ("localPointToGlobal", (Point<int> (Component::*) (Point<int>) const) &Component::localPointToGlobal)
            .def ("setTopLeftPosition", (void (Component::*) (int, int)) &Component::setTopLeftPosition)
            .def ("setTopLeftPosition", (void (Component::*) (Point<int>)) &Component::setTopLeftPosition)
            .def ("setTopRightPosition", &Component::setTopRightPosition)
            .def ("setSize", &Component::setSize)
            .def ("setBounds", (void (Component::*) (int, int, int, int)) &Component::setBounds)
            .def ("setBounds", (void (Component::*) (Rectangle<int>)) &Component::setBounds)
            .def ("setBoundsRelative", (void (Component::*) (Rectangle<float>)) &Component::setBoundsRelative)
            .def ("setBoundsRelative", (void (Component::*) (float, float, float, float)) &Component::setBoundsRelative)
            .def ("setBoundsInset", &Component::setBoundsInset)
            .def ("setBoundsToFit", &Component::setBoundsToFit)
            .def ("setCentreRelative", &Component::setCentreRelative)
            .def ("centreWithSize", &Component::centreWithSize)
            .def ("setTransform", &Component::setTransform)
            .def ("getTransform", &Component::getTransform)
            .def ("isTransformed", &Component::isTransformed)
            .def ("proportionOfWidth", &Component::proportionOfWidth)
            .def ("proportionOfHeight", &Component::proportionOfHeight)
            .def ("getParentWidth", &Component::getParentWidth)
            .def ("getParentHeight", &Component::getParentHeight)
            .def ("getParentMonitorArea", &Component::getParentMonitorArea)
            .def ("getNumChildComponents", &Component::getNumChildComponents)
            .def ("getChildComponent", &Component::getChildComponent)
            .def ("getIndexOfChildComponent", &Component::getIndexOfChildComponent)
            .def ("findChildWithID", &Component::findChildWithID)
            .def ("addChildComponent", &bound::addChildComponent)
            .def ("addChildComponent", &bound::addChildComponentReference)
            .def ("addAndMakeVisible", &bound::addAndMakeVisible)
            .def ("addAndMakeVisible", &bound::addAndMakeVisibleReference)
            .def ("addChildAndSetID", &bound::addChildAndSetID)
            .def ("removeChildComponent", (void (Component::*) (Component*)) &Component::removeChildComponent)
            .def ("removeChildComponent", (Component* (Component::*) (int)) &Component::removeChildComponent)
            .def ("removeAllChildren", &Component::removeAllChildren)
            .def ("deleteAllChildren", &bound::deleteAllChildren)
            .def ("getParentComponent", &Component::getParentComponent)
            .def ("getTopLevelComponent", &Component::getTopLevelComponent)
            .def ("isParentOf", &Component::isParentOf)
            .def ("parentHierarchyChanged", &Component::parentHierarchyChanged)
            .def ("childrenChanged", &Component::childrenChanged)
            .def ("hitTest", &Component::hitTest)
            .def ("setInterceptsMouseClicks", &Component::setInterceptsMouseClicks)
            .def ("getInterceptsMouseClicks", &Component::getInterceptsMouseClicks)
            .def ("contains", (bool (Component::*) (Point<int>)) &Component::contains)
            .def ("reallyContains", (bool (Component::*) (Point<int>, bool)) &Component::reallyContains)
            .def ("getComponentAt", (Component* (Component::*) (int, int)) &Component::getComponentAt)
            .def ("getComponentAt", (Component* (Component::*) (Point<int>)) &Component::getComponentAt)
            .def ("repaint", (void (Component::*)()) &Component::repaint)
            .def ("repaint", (void (Component::*) (int, int, int, int)) &Component::repaint)
            .def ("setBufferedToImage", &Component::setBufferedToImage)
            .def ("createComponentSnapshot", &bound::createComponentSnapshot)
            .def ("paintEntireComponent", &Component::paintEntireComponent)
            .def ("setPaintingIsUnclipped", &Component::setPaintingIsUnclipped)
            .def ("setComponentEffect", &Component::setComponentEffect)
            .def ("getComponentEffect", &Component::getComponentEffect)
            .def ("getLookAndFeel", &Component::getLookAndFeel)
            .def ("setLookAndFeel", &Component::setLookAndFeel)
            .def ("lookAndFeelChanged", &Component::lookAndFeelChanged)
            .def ("sendLookAndFeelChange", &Component::sendLookAndFeelChange)
            .def ("setOpaque", &Component::setOpaque)
            .def ("isOpaque", &Component::isOpaque)
            .def ("setBroughtToFrontOnMouseClick", &Component::setBroughtToFrontOnMouseClick)
            .def ("isBroughtToFrontOnMouseClick", &Component::isBroughtToFrontOnMouseClick)
            .def ("setWantsKeyboardFocus", &Component::setWantsKeyboardFocus)
            .def ("getWantsKeyboardFocus", &Component::getWantsKeyboardFocus)
            .def ("setMouseClickGrabsKeyboardFocus", &Component::setMouseClickGrabsKeyboardFocus)
            .def ("getMouseClickGrabsKeyboardFocus", &Component::getMouseClickGrabsKeyboardFocus)
            .def ("grabKeyboardFocus", &Component::grabKeyboardFocus)
            .def ("hasKeyboardFocus", &Component::hasKeyboardFocus)
            .def ("moveKeyboardFocusToSibling", &Component::moveKeyboardFocusToSibling)
            .def ("createFocusTraverser", &bound::createFocusTraverser)
            .def ("getExplicitFocusOrder", &Component::getExplicitFocusOrder)
            .def ("setExplicitFocusOrder", &Component::setExplicitFocusOrder)
            .def ("setFocusContainer", &bound::setFocusContainer)
            .def ("isFocusContainer", &Component::isFocusContainer)
            .def ("isEnabled", &Component::isEnabled)
            .def ("setEnabled", &Component::setEnabled)
            .def ("enablementChanged", &Component::enablementChanged)
            .def ("setAlpha", &Component::setAlpha)
            .def ("getAlpha", &Component::getAlpha)
            .def ("setMouseCursor", &Component::setMouseCursor)
            .def ("getMouseCursor", &Component::getMouseCursor)
            .def ("updateMouseCursor", &Component::updateMouseCursor)
            .def ("paint", &Component::paint)
            .def ("paintOverChildren", &Component::paintOverChildren)
            .def ("mouseMove", &Component::mouseMove)
            .def ("mouseEnter", &Component::mouseEnter)
            .def ("mouseExit", &Component::mouseExit)
            .def ("mouseDown", &Component::mouseDown)
            .def ("mouseDrag", &Component::mouseDrag)
            .def ("mouseUp", &Component::mouseUp)
            .def ("mouseDoubleClick", &Component::mouseDoubleClick)
            .def ("mouseWheelMove", &Component::mouseWheelMove)
            .def ("setRepaintsOnMouseActivity", &Component::setRepaintsOnMouseActivity)
            .def ("addMouseListener", &bound::addMouseListener)
            .def ("removeMouseListener", &bound::removeMouseListener)
            .def ("addKeyListener", &bound::addKeyListener)
            .def ("removeKeyListener", &bound::removeKeyListener)
            .def ("keyPressed", &Component::keyPressed)
            .def ("keyStateChanged", &Component::keyStateChanged)
            .def ("modifierKeysChanged", &Component::modifierKeysChanged)
            .def ("focusGained", &bound::focusGained)
            .def ("focusLost", &bound::focusLost)
            .def ("focusOfChildComponentChanged", &bound::focusOfChildComponentChanged)
            .def ("isMouseOver", &Component::isMouseOver)
            .def ("isMouseButtonDown", &Component::isMouseButtonDown)
            .def ("isMouseOverOrDragging", &Component::isMouseOverOrDragging)
            .def ("getMouseXYRelative", &Component::getMouseXYRelative)
            .def ("resized", &Component::resized)
            .def ("moved", &Component::moved)
            .def ("childBoundsChanged", &Component::childBoundsChanged)
            .def ("parentSizeChanged", &Component::parentSizeChanged)
            .def ("broughtToFront", &Component::broughtToFront)
            .def ("addComponentListener", &bound::addComponentListener)
            .def ("removeComponentListener", &bound::removeComponentListener)
            .def ("postCommandMessage", &Component::postCommandMessage)
            .def ("handleCommandMessage", &Component::handleCommandMessage)
            .def ("enterModalState", &bound::enterModalState)
            .def ("exitModalState", &bound::exitModalState)
            .def ("isCurrentlyModal", &bound::isCurrentlyModal)
            .def ("isCurrentlyBlockedByAnotherModalComponent", &bound::isCurrentlyBlockedByAnotherModalComponent)
            .def ("canModalEventBeSentToComponent", &Component::canModalEventBeSentToComponent)
            .def ("inputAttemptWhenModal", &Component::inputAttemptWhenModal)
            .def ("getProperties", (juce::NamedValueSet& (Component::*)()) &Component::getProperties)
            .def ("getProperties", (const juce::NamedValueSet& (Component::*)() const) &Component::getProperties)
            .def ("findColour", &Component::findColour)
            .def ("setColour", &Component::setColour)
            .def ("removeColour", &Component::removeColour)
            .def ("isColourSpecified", &Component::isColourSpecified)
            .def ("copyAllExplicitColoursTo", &Component::copyAllExplicitColoursTo)
            .def ("colourChanged", &Component::colourChanged)
            .def ("getWindowHandle", &bound::getWindowHandle)
            .def ("getPositioner", &Component::getPositioner)
            .def ("setPositioner", &Component::setPositioner)
            .def ("setCachedComponentImage", &Component::setCachedComponentImage)
            .def ("getCachedComponentImage", &Component::getCachedComponentImage)
            .scope
            [
                def ("getCurrentlyModalComponent", &bound::getCurrentlyModalComponent),
                def ("getNumCurrentlyModalComponents", &bound::getNumCurrentlyModalComponents),
                def ("isMouseButtonDownAnywhere", &Component::isMouseButtonDownAnywhere),
                def ("beginDragAutoRepeat", &Component::beginDragAutoRepeat),
                def ("getCurrentlyFocusedComponent", &Component::getCurrentlyFocusedComponent)
            ],

        class_<DropShadow> ("DropShadow")
            .def (constructor<>())
            .def (constructor<juce::Colour, int, Point<int>>())
            .def ("drawForImage", &DropShadow::drawForImage)
            .def ("drawForPath", &DropShadow::drawForPath)
            .def ("drawForRectangle", &DropShadow::drawForRectangle),

        class_<DropShadower> ("DropShadower")
            .def (constructor<const DropShadow&>())
            .def ("setOwner", &DropShadower::setOwner)
    ];
}
