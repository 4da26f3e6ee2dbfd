#pragma once

struct lua_State;

/** The scriptable look-and-feel for Lua: the factory functions createDrawableText,
    createDrawableRectangle, createDrawablePath, createDrawableImage, createDrawableComposite,
    createGlowEffect, createDropShadowEffect, createToggleButton, createImageButton,
    createTextButton and createLabel, then the class "LookAndFeel" (LookAndFeelBase) with its
    constructor, setMethod and setImplementation.

    A factory's object belongs to its Lua object, which deletes it when collected, until an
    override of a create method hands it to the framework (once). The two image effects have no
    Lua class: their factories end in a Lua error and make nothing.
*/
class LLookAndFeel final
{
public:
    LLookAndFeel() = delete;

    /** Registers the factories and the class in the state's global table. */
    static void wrapForLua (lua_State* state);
};
