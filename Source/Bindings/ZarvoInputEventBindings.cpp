/*
 * Registers modifier keys, mouse cursors, mouse events and key presses with a Lua state in a
 * single module call, so that scripts can read the input the framework reports. Many entries bind
 * framework methods directly; small lambdas stand in where the member is a data field or where its
 * type has to change on the way to Lua. The classes lean on each other: a mouse event's mods and a
 * key press's modifiers come back as ModifierKeys, and a KeyPress can be built from one. No
 * constructor is bound for MouseEvent, so scripts work with events handed to them from C++.
 */
#include "Bindings/ZarvoInputEventBindings.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using juce::KeyPress;
using juce::ModifierKeys;
using juce::MouseEvent;
using Point = juce::Point<float>;

// The integer points of a mouse event reach Lua as the floating points that Lua has a class for.
Point toPoint (juce::Point<int> p)  { return p.toFloat(); }
} // namespace

// The state must have been opened for luabind before this call, and the names become globals
// because the module is given none. Signatures here also mention types that this function does not
// register, such as Component, Image, Time and the floating-point Point. Luabind looks those up
// when a script makes the call, not at registration, so a missing class or converter shows up only
// once a script reads, say, eventTime or getPosition. Component pointers are returned without an
// adopt policy, so Lua does not become the owner of eventComponent or originalComponent.
void ZarvoInputEventBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::MouseCursor;

    // Entries under scope are static and are called on the class, while those given to def on the
    // class take an object. Flags are bits and can be added when distinct: shiftModifier 1 plus
    // ctrlModifier 2 gives ModifierKeys (3), for which isShiftDown and isCtrlDown are both true;
    // testFlags is true if any given bit is set. On Windows and Linux commandModifier equals
    // ctrlModifier, so scripts cannot tell them apart there. The event properties have getters
    // only, so Lua cannot assign them. Key codes differ between platforms, so scripts should
    // compare with the named constants. The text character is cast to int so that Lua gets a
    // number, 65 for A.
    module (state)
    [
        class_<ModifierKeys> ("ModifierKeys")
            .def (constructor<int>())
            .def (constructor<const ModifierKeys&>())
            .def ("isCommandDown", &ModifierKeys::isCommandDown)
            .def ("isPopupMenu", &ModifierKeys::isPopupMenu)
            .def ("isLeftButtonDown", &ModifierKeys::isLeftButtonDown)
            .def ("isRightButtonDown", &ModifierKeys::isRightButtonDown)
            .def ("isMiddleButtonDown", &ModifierKeys::isMiddleButtonDown)
            .def ("isAnyModifierKeyDown", &ModifierKeys::isAnyModifierKeyDown)
            .def ("isShiftDown", &ModifierKeys::isShiftDown)
            .def ("isCtrlDown", &ModifierKeys::isCtrlDown)
            .def ("isAltDown", &ModifierKeys::isAltDown)
            .def ("getRawFlags", &ModifierKeys::getRawFlags)
            .def ("testFlags", &ModifierKeys::testFlags)
            .def ("getNumMouseButtonsDown", &ModifierKeys::getNumMouseButtonsDown)
            .enum_ ("Flags")
            [
                value ("shiftModifier", ModifierKeys::shiftModifier),
                value ("ctrlModifier", ModifierKeys::ctrlModifier),
                value ("altModifier", ModifierKeys::altModifier),
                value ("leftButtonModifier", ModifierKeys::leftButtonModifier),
                value ("rightButtonModifier", ModifierKeys::rightButtonModifier),
                value ("middleButtonModifier", ModifierKeys::middleButtonModifier),
                value ("commandModifier", ModifierKeys::commandModifier),
                value ("popupMenuClickModifier", ModifierKeys::popupMenuClickModifier),
                value ("allKeyboardModifiers", ModifierKeys::allKeyboardModifiers),
                value ("allMouseButtonModifiers", ModifierKeys::allMouseButtonModifiers)
            ]
            .scope
            [
                def ("getCurrentModifiersRealtime", &ModifierKeys::getCurrentModifiersRealtime),
                def ("getCurrentModifiers", +[] { return ModifierKeys::currentModifiers; })
            ],

        class_<MouseCursor> ("MouseCursor")
            .def (constructor<>())
            .def (constructor<MouseCursor::StandardCursorType>())
            .def (constructor<const juce::Image&, int, int>())
            .def (constructor<const juce::Image&, int, int, float>())
            .def (constructor<const MouseCursor&>())
            .enum_ ("StandardCursorType")
            [
                value ("ParentCursor", MouseCursor::ParentCursor),
                value ("NoCursor", MouseCursor::NoCursor),
                value ("NormalCursor", MouseCursor::NormalCursor),
                value ("WaitCursor", MouseCursor::WaitCursor)
            ]
            .scope
            [
                def ("showWaitCursor", &MouseCursor::showWaitCursor),
                def ("hideWaitCursor", &MouseCursor::hideWaitCursor)
            ],

        class_<MouseEvent> ("MouseEvent")
            .def ("getMouseDownX", &MouseEvent::getMouseDownX)
            .def ("getMouseDownY", &MouseEvent::getMouseDownY)
            .def ("getDistanceFromDragStart", &MouseEvent::getDistanceFromDragStart)
            .def ("getDistanceFromDragStartX", &MouseEvent::getDistanceFromDragStartX)
            .def ("getDistanceFromDragStartY", &MouseEvent::getDistanceFromDragStartY)
            .def ("mouseWasClicked", &MouseEvent::mouseWasClicked)
            .def ("getNumberOfClicks", &MouseEvent::getNumberOfClicks)
            .def ("getLengthOfMousePress", &MouseEvent::getLengthOfMousePress)
            .def ("getScreenX", &MouseEvent::getScreenX)
            .def ("getScreenY", &MouseEvent::getScreenY)
            .def ("getMouseDownScreenX", &MouseEvent::getMouseDownScreenX)
            .def ("getMouseDownScreenY", &MouseEvent::getMouseDownScreenY)
            .def ("getMouseDownPosition", +[] (const MouseEvent& e) { return toPoint (e.getMouseDownPosition()); })
            .def ("getOffsetFromDragStart", +[] (const MouseEvent& e) { return toPoint (e.getOffsetFromDragStart()); })
            .def ("getPosition", +[] (const MouseEvent& e) { return toPoint (e.getPosition()); })
            .def ("getScreenPosition", +[] (const MouseEvent& e) { return toPoint (e.getScreenPosition()); })
            .def ("getMouseDownScreenPosition", +[] (const MouseEvent& e) { return toPoint (e.getMouseDownScreenPosition()); })
            .property ("x", +[] (const MouseEvent& e) { return e.x; })
            .property ("y", +[] (const MouseEvent& e) { return e.y; })
            .property ("mods", +[] (const MouseEvent& e) { return e.mods; })
            .property ("eventTime", +[] (const MouseEvent& e) { return e.eventTime; })
            .property ("eventComponent", +[] (const MouseEvent& e) { return e.eventComponent; })
            .property ("originalComponent", +[] (const MouseEvent& e) { return e.originalComponent; }),

        class_<KeyPress> ("KeyPress")
            .def (constructor<>())
            .def (constructor<const KeyPress&>())
            .def (constructor<int>())
            .def (constructor<int, ModifierKeys, juce::juce_wchar>())
            .def ("isValid", &KeyPress::isValid)
            .def ("getKeyCode", &KeyPress::getKeyCode)
            .def ("getModifiers", &KeyPress::getModifiers)
            .def ("getTextCharacter", +[] (const KeyPress& k) { return (int) k.getTextCharacter(); })
            .def ("isKeyCode", &KeyPress::isKeyCode)
            .def ("getTextDescription", &KeyPress::getTextDescription)
            .def ("getTextDescriptionWithIcons", &KeyPress::getTextDescriptionWithIcons)
            .def ("isCurrentlyDown", &KeyPress::isCurrentlyDown)
            .enum_ ("KeyCodes")
            [
                value ("spaceKey", KeyPress::spaceKey),
                value ("escapeKey", KeyPress::escapeKey),
                value ("returnKey", KeyPress::returnKey),
                value ("tabKey", KeyPress::tabKey),
                value ("backspaceKey", KeyPress::backspaceKey),
                value ("deleteKey", KeyPress::deleteKey),
                value ("insertKey", KeyPress::insertKey),
                value ("upKey", KeyPress::upKey),
                value ("downKey", KeyPress::downKey),
                value ("leftKey", KeyPress::leftKey),
                value ("rightKey", KeyPress::rightKey)
            ]
            .scope
            [
                def ("isKeyCurrentlyDown", &KeyPress::isKeyCurrentlyDown),
                def ("createFromDescription", &KeyPress::createFromDescription)
            ]
    ];
}
