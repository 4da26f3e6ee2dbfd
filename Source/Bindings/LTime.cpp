/*
 * Registers the framework's time class for scripts and converts between its 64-bit milliseconds
 * and Lua's floating-point numbers. A Lua constructor call builds a LuaTime, whose constructor
 * from a number first limits the value; toMilliseconds and the tick functions convert the other
 * way. Nothing here keeps state between calls.
 */
#include "Bindings/LTime.h"
#include "Foundation/ZarvoLuabind.h"

namespace
{
using juce::Time;

// Milliseconds of a Lua number, kept inside the range of the framework's 64-bit value.
juce::int64 millisecondsFromLua (double milliseconds)
{
    // Converting a NaN or an infinity to an integer is undefined in C++, so these become 0, the
    // start of 1970.
    if (! std::isfinite (milliseconds))
        return 0;

    // The limit stays below the 64-bit maximum of about 9.22e18, which a double cannot hold
    // exactly. So 1e19 becomes 9e18, while 1500.9 just loses its fraction and becomes 1500.
    return (juce::int64) juce::jlimit (-9.0e18, 9.0e18, milliseconds);
}

// The time of a Lua constructor call from a number.
struct LuaTime final : public Time
{
    using Time::Time;

    // Takes a Lua number directly, so that it passes the limits above before it reaches the
    // framework's integer constructor.
    explicit LuaTime (double milliseconds) : Time (millisecondsFromLua (milliseconds)) {}
    // The using declaration does not inherit the base's copy constructor, so copying a plain Time
    // needs this one.
    LuaTime (const Time& other) : Time (other) {}
};
} // namespace

double LTime::toMilliseconds (const juce::Time& time) noexcept
{
    // A double holds whole numbers exactly up to 2^53, about 9.0e15 milliseconds or 285,000 years
    // from 1970.
    return (double) time.toMilliseconds();
}

void LTime::wrapForLua (lua_State* state)
{
    using namespace luabind;

    // Ltime comes first because Time names it as its base. Months keep the framework's count from
    // 0, so January is 0. Ticks cross as doubles and lose their fraction on the way back to 64
    // bits.
    module (state)
    [
        class_<LTime> ("Ltime"),

        class_<Time, LuaTime, bases<LTime>> ("Time")
            .def (constructor<>())
            .def (constructor<int, int, int, int, int, int, int, bool>())
            .def (constructor<double>())
            .def (constructor<const Time&>())
            .def ("toMilliseconds", &LTime::toMilliseconds)
            .def ("getYear", &Time::getYear)
            .def ("getMonth", &Time::getMonth)
            .def ("getMonthName", +[] (const Time& t, bool threeLetters) { return t.getMonthName (threeLetters); })
            .def ("getDayOfMonth", &Time::getDayOfMonth)
            .def ("getDayOfWeek", &Time::getDayOfWeek)
            .def ("getDayOfYear", &Time::getDayOfYear)
            .def ("getWeekdayName", +[] (const Time& t, bool threeLetters) { return t.getWeekdayName (threeLetters); })
            .def ("getHours", &Time::getHours)
            .def ("isAfternoon", &Time::isAfternoon)
            .def ("getHoursInAmPmFormat", &Time::getHoursInAmPmFormat)
            .def ("getMinutes", &Time::getMinutes)
            .def ("getSeconds", &Time::getSeconds)
            .def ("getMilliseconds", &Time::getMilliseconds)
            .def ("isDaylightSavingTime", &Time::isDaylightSavingTime)
            .def ("getTimeZone", &Time::getTimeZone)
            .def ("toString", &Time::toString)
            .def ("formatted", &Time::formatted)
            .def ("setSystemTimeToThisTime", &Time::setSystemTimeToThisTime)
            .scope
            [
                def ("currentTimeMillis", +[] { return (double) Time::currentTimeMillis(); }),
                def ("getCurrentTime", +[] { return Time::getCurrentTime(); }),
                def ("getMillisecondCounter", &Time::getMillisecondCounter),
                def ("getApproximateMillisecondCounter", &Time::getApproximateMillisecondCounter),
                def ("getMillisecondCounterHiRes", &Time::getMillisecondCounterHiRes),
                def ("waitForMillisecondCounter", &Time::waitForMillisecondCounter),
                def ("getHighResolutionTicks", +[] { return (double) Time::getHighResolutionTicks(); }),
                def ("getHighResolutionTicksPerSecond", +[] { return (double) Time::getHighResolutionTicksPerSecond(); }),
                def ("secondsToHighResolutionTicks", +[] (double seconds) { return (double) Time::secondsToHighResolutionTicks (seconds); }),
                def ("highResolutionTicksToSeconds", +[] (double ticks) { return Time::highResolutionTicksToSeconds ((juce::int64) ticks); })
            ]
    ];
}
