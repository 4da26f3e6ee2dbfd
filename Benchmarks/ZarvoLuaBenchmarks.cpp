#include "../Tests/Support/ZarvoLuaTestDoubles.h"

#include "Lua/ZarvoLuabind.h"

#include <benchmark/benchmark.h>

// A modulator's value-for-MIDI method: the path of every control change that a Lua method shapes.
namespace
{
const char* const methodCode = "function forMidi(mod, value) return value + 1 end";

void callMethodWithModulatorAndInt (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::FakeLuaPanel panel;
    ZarvoTest::FakeModulator::wrapForLua (panel.getLuaState());
    ZarvoTest::FakeModulator modulator ("Cutoff");
    auto& methods = panel.getMethodManager();
    methods.addMethod ({}, "forMidi", methodCode, {});
    auto& method = *methods.getMethodByName ("forMidi");
    const ZarvoLuaMethodManager::Answer<int> answer { 0, 0, 0 };
    int value = 0;

    for (auto _ : state)
    {
        value = methods.call (answer, method, &modulator, value) & 0x3fff;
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
