/*
 * Lets scripts test results and make their own through Result.ok and Result.fail, as no
 * constructor is bound.
 */
#include "Bindings/ZarvoResultBindings.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace
{
// The framework replaces an empty message with a default text, because a Result without a message
// counts as success.
juce::Result fail (const juce::String& message)  { return juce::Result::fail (message); }
juce::Result ok()                                { return juce::Result::ok(); }
} // namespace

void ZarvoResultBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Result;

    module (state)
    [
        class_<Result> ("Result")
            .def ("wasOk", &Result::wasOk)
            .def ("failed", &Result::failed)
            .def ("getErrorMessage", &Result::getErrorMessage)
            .scope
            [
                def ("fail", &fail),
                def ("ok", &ok)
            ]
    ];
}
