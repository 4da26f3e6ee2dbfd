#include "../Tests/Support/ZarvoLuaTestDoubles.h"

#include "Lua/ZarvoLuaObject.h"
#include "Lua/ZarvoLuabind.h"

#include <benchmark/benchmark.h>

// A modulator's value-for-MIDI method: the path of every control change that a Lua method shapes.
namespace
{
const char* const methodCode = "function forMidi(mod, value) return value + 1 end";

// A scriptable object of a registered class in place of a modulator: the benchmark target does
// not reach the modulator's test panel, and the call path is the same for every class.
class BenchmarkModulator final : public ZarvoLuaObject
{
public:
    void setProperty (const juce::Identifier& name, const juce::var& value, bool) override  { tree.setProperty (name, value, nullptr); }
    const juce::var& getProperty (const juce::Identifier& name) const override             { return tree[name]; }
    juce::ValueTree& getObjectTree() override                                             { return tree; }

    juce::ValueTree tree { Ids::modulator };
};

void callMethodWithModulatorAndInt (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::FakeLuaPanel panel;
    luabind::module (panel.getLuaState()) [ luabind::class_<BenchmarkModulator, ZarvoLuaObject> ("BenchmarkModulator") ];
    BenchmarkModulator modulator;
    auto& methods = panel.getMethodManager();
    methods.addMethod ({}, "forMidi", methodCode, {});
    auto& method = *methods.getMethodByName ("forMidi");
    int value = 0;

    for (auto _ : state)
    {
        value = methods.call (ZarvoLuaMethodManager::midiValueAnswer (value), method, &modulator, value) & 0x3fff;
        benchmark::DoNotOptimize (value);
    }

    if (! method.isValid())
        state.SkipWithError ("the method failed");
}

void bareLuaPcall (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::FakeLuaPanel panel;
    auto* lua = panel.getLuaState();
    luaL_dostring (lua, methodCode);
    lua_getglobal (lua, "forMidi");
    const auto function = luaL_ref (lua, LUA_REGISTRYINDEX);
    int modulator = 0;
    int value = 0;

    for (auto _ : state)
    {
        lua_rawgeti (lua, LUA_REGISTRYINDEX, function);
        lua_pushlightuserdata (lua, &modulator);
        lua_pushinteger (lua, value);

        if (lua_pcall (lua, 2, 1, 0) != 0)
        {
            state.SkipWithError ("lua_pcall failed");
            break;
        }

        value = (int) lua_tointeger (lua, -1) & 0x3fff;
        lua_pop (lua, 1);
        benchmark::DoNotOptimize (value);
    }

    luaL_unref (lua, LUA_REGISTRYINDEX, function);
}
} // namespace

BENCHMARK (callMethodWithModulatorAndInt);
BENCHMARK (bareLuaPcall);
