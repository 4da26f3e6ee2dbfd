#pragma once

struct lua_State;

/** The framework's slider for Lua: "Slider" (with "Component" as its base, "NotificationType",
    and the text box positions, styles and drag modes as constants). Scripts reach sliders inside
    the panel's sliders (getOwnedSlider). A script's listener is a table of functions named
    sliderValueChanged, sliderDragStarted and sliderDragEnded (ZarvoLuaWidgetListeners).

    Values, ranges, skews, angles and sensitivities must be numbers the slider can draw and drag
    with: a value that is not a finite number, a range whose minimum is not below its maximum, a
    skew factor that is not above 0 and angles outside the framework's 0 to 4 pi are refused with
    a Lua error and change nothing.
*/
class ZarvoSliderBindings final
{
public:
    ZarvoSliderBindings() = delete;

    /** Registers "NotificationType" and "Slider" in the state. */
    static void wrapForLua (lua_State* state);
};
