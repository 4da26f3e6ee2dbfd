/*
 * Gives scripts a set of global functions by wrapping framework and C functions in plain
 * signatures that luabind can bind. Templates and overloaded functions have no single address, so
 * they get either a small wrapper with fixed types or a cast that picks one overload. The wrappers
 * keep no state; the print functions pass their text on to the global log. wrapForLua puts
 * everything into one Lua state and has to run before scripts there call any of it.
 */
#include "Bindings/LGlobalFunctions.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoUtilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace GlobalFunctions
{
// The variants for two, three and four numbers share one Lua name, and luabind picks by the number
// of arguments. A call with five numbers matches none and is a Lua error.
double max2 (double a, double b)                      { return juce::jmax (a, b); }
double max3 (double a, double b, double c)            { return juce::jmax (a, b, c); }
double max4 (double a, double b, double c, double d)  { return juce::jmax (a, juce::jmax (b, c, d)); }
double min2 (double a, double b)                      { return juce::jmin (a, b); }
double min3 (double a, double b, double c)            { return juce::jmin (a, b, c); }
double min4 (double a, double b, double c, double d)  { return juce::jmin (a, juce::jmin (b, c, d)); }

// The limits come first and the value last. The lower limit is tested first, so with crossed
// limits it wins for small values: limit (10, 5, 7) gives 10, while limit (10, 5, 12) gives 5.
double limit (double lower, double upper, double value)
{
    return value < lower ? lower : (value > upper ? upper : value);
}

// Zero counts as positive, as suits an index check: 0 and 4 are inside an upper bound of 5, but 5
// is not. The next function accepts 5 as well. NaN gives false in both.
bool isPositiveAndBelow (double value, double upper)           { return value >= 0 && value < upper; }
bool isPositiveAndNotGreaterThan (double value, double upper)  { return value >= 0 && value <= upper; }
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundToInt (double value)                                  { return juce::roundToInt (value); }
// The number is narrowed to float before it is rounded, so 16777217 gives 16777216 here, while
// roundToInt keeps it.
int roundFloatToInt (float value)                              { return juce::roundToInt (value); }
// The framework adds a tiny offset before rounding, which lifts halves: 2.5 gives 3 here.
int roundToIntAccurate (double value)                          { return juce::roundToIntAccurate (value); }
// The framework takes the value less one in an int, which at the lowest int is no number, and
// its next power of two above 2^30 is none.
bool isPowerOfTwo (int value)                                  { return juce::isPowerOfTwo ((juce::uint32) value); }

// A power of two is its own result: 5 gives 8, and 8 gives 8.
int nextPowerOfTwo (int value)
{
    if (value > (1 << 30))
        throw std::out_of_range ("nextPowerOfTwo: the value must be at most 2^30, not " + std::to_string (value));

    // Zero and negative values are answered with 0 and never reach the framework's function.
    return value > 0 ? juce::nextPowerOfTwo (value) : 0;
}
// Exact up to 2^53; larger values are rounded to the nearest double.
double int64ToDouble (juce::int64 value)                       { return (double) value; }
// Keeps the low 32 bits and does not clamp: 4294967297 (2^32 + 1) gives 1, and 4294967295 gives
// -1.
int int64ToInt (juce::int64 value)                             { return (int) (juce::uint32) (juce::uint64) value; }
// Blocks the thread the script runs on, so nothing else on that thread proceeds until the time is
// over.
void sleep (int milliseconds)                                  { juce::Thread::sleep (milliseconds); }
void debugPrint (const juce::String& text)                     { ZarvoLog::logToGlobal (text, LogLua); }
// Differs from debugPrint in passing the text through escapeControlCharacters first; both log
// under LogLua.
void console (const juce::String& text)                        { ZarvoLog::logToGlobal (escapeControlCharacters (text, true, ' '), LogLua); }
// The text is returned unchanged; any conversion happens where luabind takes the argument and
// hands back the result. This function and the next differ only in the const of the return type,
// and luabind selects its converter by the declared type, so keep each const as it stands.
juce::String toLuaString (const juce::String& text)            { return text; }
const juce::String toJuceString (const juce::String& text)     { return text; }

// The C functions that hand back a second result through a pointer: Lua can only pass nil
// there, so the place is ignored and only the first result is returned.
double modf (double value, const luabind::object&)
{
    double integralPart = 0;
    // The result is the fraction with the sign of the value: 3.75 gives 0.75 and -3.75 gives
    // -0.75. The integral part is dropped.
    return std::modf (value, &integralPart);
}

double frexp (double value, const luabind::object&)
{
    int exponent = 0;
    return std::frexp (value, &exponent);
}

double doublePi()  { return juce::MathConstants<double>::pi; }
float floatPi()    { return juce::MathConstants<float>::pi; }

using Double1 = double (*) (double);
using Double2 = double (*) (double, double);
using Float1 = float (*) (float);
using Float2 = float (*) (float, float);
} // namespace GlobalFunctions

// Asks the framework about each code in turn, so the list reflects the key codes of the platform
// it runs on. Keys whose codes lie above 1023 do not appear.
const juce::String LGlobalFunctions::getNativeKeyMapping()
{
    juce::String mapping;

    for (int code = 1; code < 1024; ++code)
    {
        // Built from the code alone, without modifiers, so the description starts with the key's
        // own name.
        const juce::KeyPress key (code);
        const auto description = key.getTextDescription();

        // The framework describes a code it has no name for as "#" and a hex number; those are
        // skipped. The test uses the plain description, while the line shows the variant with
        // icons. Code 65 adds "65: A".
        if (description.isNotEmpty() && ! description.startsWith ("#"))
            mapping << code << ": " << key.getTextDescriptionWithIcons() << "\n";
    }

    return mapping;
}

// Several names share one function, such as roundToInt and roundDoubleToInt, or L and toLuaString,
// so a change to one wrapper reaches all its names.
void LGlobalFunctions::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // The casts are needed because the std functions are overloaded for several number types;
    // ldexp has its own cast since its exponent is an int. The values of pi are functions in the
    // class's scope, so scripts write juce.double_Pi() with parentheses. float_Pi gives about
    // 3.14159274, against 3.14159265 from double_Pi.
    module (state)
    [
        def ("jmax", &GlobalFunctions::max2),
        def ("jmax", &GlobalFunctions::max3),
        def ("jmax", &GlobalFunctions::max4),
        def ("jmin", &GlobalFunctions::min2),
        def ("jmin", &GlobalFunctions::min3),
        def ("jmin", &GlobalFunctions::min4),
        def ("jlimit", &GlobalFunctions::limit),
        def ("isPositiveAndBelow", &GlobalFunctions::isPositiveAndBelow),
        def ("isPositiveAndNotGreaterThan", &GlobalFunctions::isPositiveAndNotGreaterThan),
        def ("roundToInt", &GlobalFunctions::roundToInt),
        def ("roundDoubleToInt", &GlobalFunctions::roundToInt),
        def ("roundFloatToInt", &GlobalFunctions::roundFloatToInt),
        def ("roundToIntAccurate", &GlobalFunctions::roundToIntAccurate),
        def ("isPowerOfTwo", &GlobalFunctions::isPowerOfTwo),
        def ("nextPowerOfTwo", &GlobalFunctions::nextPowerOfTwo),
        def ("int64ToDouble", &GlobalFunctions::int64ToDouble),
        def ("int64ToInt", &GlobalFunctions::int64ToInt),
        def ("sleep", &GlobalFunctions::sleep),
        def ("_debug", &GlobalFunctions::debugPrint),
        def ("_DBG", &GlobalFunctions::debugPrint),
        def ("print_d", &GlobalFunctions::debugPrint),
        def ("print_debug", &GlobalFunctions::debugPrint),
        def ("console", &GlobalFunctions::console),
        def ("toLuaString", &GlobalFunctions::toLuaString),
        def ("L", &GlobalFunctions::toLuaString),
        def ("toJuceString", &GlobalFunctions::toJuceString),
        def ("J", &GlobalFunctions::toJuceString),
        def ("getNativeKeyMapping", &LGlobalFunctions::getNativeKeyMapping),
        def ("cos", static_cast<GlobalFunctions::Double1> (&std::cos)),
        def ("sin", static_cast<GlobalFunctions::Double1> (&std::sin)),
        def ("tan", static_cast<GlobalFunctions::Double1> (&std::tan)),
        def ("acos", static_cast<GlobalFunctions::Double1> (&std::acos)),
        def ("asin", static_cast<GlobalFunctions::Double1> (&std::asin)),
        def ("atan", static_cast<GlobalFunctions::Double1> (&std::atan)),
        def ("cosh", static_cast<GlobalFunctions::Double1> (&std::cosh)),
        def ("sinh", static_cast<GlobalFunctions::Double1> (&std::sinh)),
        def ("tanh", static_cast<GlobalFunctions::Double1> (&std::tanh)),
        def ("exp", static_cast<GlobalFunctions::Double1> (&std::exp)),
        def ("log", static_cast<GlobalFunctions::Double1> (&std::log)),
        def ("log10", static_cast<GlobalFunctions::Double1> (&std::log10)),
        def ("sqrt", static_cast<GlobalFunctions::Double1> (&std::sqrt)),
        def ("ceil", static_cast<GlobalFunctions::Double1> (&std::ceil)),
        def ("floor", static_cast<GlobalFunctions::Double1> (&std::floor)),
        def ("fabs", static_cast<GlobalFunctions::Double1> (&std::fabs)),
        def ("atan2", static_cast<GlobalFunctions::Double2> (&std::atan2)),
        def ("pow", static_cast<GlobalFunctions::Double2> (&std::pow)),
        def ("fmod", static_cast<GlobalFunctions::Double2> (&std::fmod)),
        def ("ldexp", static_cast<double (*) (double, int)> (&std::ldexp)),
        def ("cosf", static_cast<GlobalFunctions::Float1> (&::cosf)),
        def ("sinf", static_cast<GlobalFunctions::Float1> (&::sinf)),
        def ("ceilf", static_cast<GlobalFunctions::Float1> (&::ceilf)),
        def ("floorf", static_cast<GlobalFunctions::Float1> (&::floorf)),
        def ("fabsf", static_cast<GlobalFunctions::Float1> (&::fabsf)),
        def ("powf", static_cast<GlobalFunctions::Float2> (&::powf)),
        def ("fmodf", static_cast<GlobalFunctions::Float2> (&::fmodf)),
        def ("modf", &GlobalFunctions::modf),
        def ("frexp", &GlobalFunctions::frexp),

        class_<LGlobalFunctions> ("juce")
            .def (constructor<>())
            .scope
            [
                def ("double_Pi", &GlobalFunctions::doublePi),
                def ("float_Pi", &GlobalFunctions::floatPi)
            ]
    ];
}
