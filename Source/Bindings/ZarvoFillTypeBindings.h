#pragma once

namespace juce { class ColourGradient; }
struct lua_State;

/** The framework's fills for Lua: "ColourGradient" and "FillType". A gradient without colours is refused where it would be drawn or read.
*/
class ZarvoFillTypeBindings final
{
public:
    ZarvoFillTypeBindings() = delete;

    /** Registers the classes in the state. */
    static void wrapForLua (lua_State* state);

    /** The gradient, refused with an exception when it has no colours (drawing or reading such a
        gradient reads a colour that is not there). */
    static const juce::ColourGradient& checkedGradient (const juce::ColourGradient& gradient);
};
