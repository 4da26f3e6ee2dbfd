#pragma once

#include "Lua/ZarvoLuaObject.h"

/** The on-screen control of a modulator, as the modulator sees it: a scriptable object whose tree
    is the modulator's `component` child.
*/
class ZarvoModulatorComponent : public ZarvoLuaObject
{
public:
    /** Returns the text that the control shows; message thread. */
    virtual juce::String getComponentText() const = 0;

    /** Gives the name of the modulator to the controls grouped inside this one. */
    virtual void updateChildrenGroupName (const juce::String& newName) = 0;

    /** Called once the modulator's held-back properties are applied. */
    virtual void initialisationComplete() = 0;

    /** Returns the control's bounds within its parent. */
    virtual juce::Rectangle<int> getComponentBounds() const = 0;

    /** Moves the control, keeping its size. */
    virtual void setComponentTopLeftPosition (juce::Point<int> position) = 0;

    /** Shows a value; with sendChangeMessage the control also hands it to the modulator. Message thread. */
    virtual void setComponentValue (double newValue, bool sendChangeMessage) = 0;

    /** Tells the control that the panel entered or left edit mode. Message thread. */
    virtual void panelEditModeChanged (bool isInEditMode) = 0;

    /** True for controls that switch on and off; false unless the control toggles. Message thread. */
    virtual bool isToggleButton() const                             { return false; }

    /** Returns the control's on/off state; false unless the control toggles. Message thread. */
    virtual bool getToggleState() const                             { return false; }

    /** Switches the control on or off, with the framework's notification when asked; nothing
        unless the control toggles. Message thread. */
    virtual void setToggleState (bool, bool)                        {}
};
