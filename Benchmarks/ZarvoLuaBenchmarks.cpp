#include "Support/RecordingModulatorPanel.h"

#include "Foundation/ZarvoLuabind.h"

#include <benchmark/benchmark.h>

// A modulator's value-for-MIDI method: the path of every control change that a Lua method shapes.
namespace
{
const char* const methodCode = "function forMidi(mod, value) return value + 1 end";

void callMethodWithModulatorAndInt (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::RecordingModulatorPanel panel (true);
    auto& modulator = panel.addModulator ("Cutoff");
    auto& methods = *panel.getMethodManager();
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
    ZarvoTest::RecordingModulatorPanel panel (true);
    auto* lua = panel.lua->getLuaState();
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
