#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_data_structures/juce_data_structures.h>

struct lua_State;

/** Base of the document objects that scripts and the rest of the program address by property
    name. The state lives in the owner's value tree; the typed accessors reach it only through
    setProperty and getProperty.
*/
class ZarvoLuaObject
{
public:
    virtual ~ZarvoLuaObject() = default;

    /** Sets a property of the owner's tree, through the owner's undo manager when undoable. */
    virtual void setProperty (const juce::Identifier& name, const juce::var& value, bool isUndoable) = 0;

    /** Returns a property of the owner's tree; the empty var when the tree lacks it. */
    virtual const juce::var& getProperty (const juce::Identifier& name) const = 0;

    /** Removes a property from the owner's tree, without undo unless an owner says otherwise. */
    virtual void removeProperty (const juce::Identifier& name);

    /** Returns the owner's value tree. */
    virtual juce::ValueTree& getObjectTree() = 0;

    /** Returns the named property converted to an integer (0 when missing). */
    int getPropertyInt (const juce::String& name) const;

    /** Returns the named property converted to a floating value (0.0 when missing). */
    double getPropertyDouble (const juce::String& name) const;

    /** Returns the named property converted to text (empty when missing). */
    juce::String getPropertyString (const juce::String& name) const;

    /** Stores a colour as its lower-case hexadecimal ARGB text, not undoable; an invalid name does nothing. */
    void setPropertyColour (const juce::String& name, juce::Colour value);

    /** Stores a floating value, not undoable; an invalid name does nothing. */
    void setPropertyDouble (const juce::String& name, double value);

    /** Stores an integer, not undoable; an invalid name does nothing. */
    void setPropertyInt (const juce::String& name, int value);

    /** Stores a text, not undoable; an invalid name does nothing. */
    void setPropertyString (const juce::String& name, const juce::String& value);

    /** Registers the Lua class "ZarvoLuaObject" in the state. */
    static void wrapForLua (lua_State* state);

private:
    void setValidProperty (const juce::String& name, const juce::var& value);
};
