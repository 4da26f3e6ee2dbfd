#include "Support/RecordingModulatorPanel.h"
#include "Support/ZarvoLuaTestDoubles.h"
#include "Bindings/LMemoryBlock.h"
#include "Foundation/ZarvoLuaStackGuard.h"

#include "Foundation/ZarvoLuabind.h"

#include <benchmark/benchmark.h>
#include <chrono>

// A modulator's value-for-MIDI method: the path of every control change that a Lua method shapes.
namespace
{
const char* const methodCode = "function forMidi(mod, value) return value + 1 end";

// One bare lua_pcall of the same function with a light userdata and an int; false when it failed.
bool callBare (lua_State* lua, int function, void* modulator, int& value)
{
    lua_rawgeti (lua, LUA_REGISTRYINDEX, function);
    lua_pushlightuserdata (lua, modulator);
    lua_pushinteger (lua, value);

    if (lua_pcall (lua, 2, 1, 0) != 0)
        return false;

    value = (int) lua_tointeger (lua, -1) & 0x3fff;
    lua_pop (lua, 1);
    return true;
}

// Each iteration times a batch of method calls and a batch of bare calls in turn, so that both see
// the same machine load; the time is the method call's, "ratio" its time over the bare call's.
void callMethodWithModulatorAndInt (benchmark::State& state)
{
    constexpr int batch = 1000;
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::RecordingModulatorPanel panel (true);
    auto& modulator = panel.addModulator ("Cutoff");
    auto& methods = *panel.getMethodManager();
    methods.addMethod ({}, "forMidi", methodCode, {});
    auto& method = *methods.getMethodByName ("forMidi");
    auto* lua = panel.lua->getLuaState();
    lua_getglobal (lua, "forMidi");
    const auto function = luaL_ref (lua, LUA_REGISTRYINDEX);
    int value = 0, bareValue = 0;
    double ours = 0.0, bare = 0.0;

    const auto nanosecondsOf = [] (auto&& function)
    {
        const auto start = std::chrono::steady_clock::now();
        function();
        return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();
    };

    for (auto _ : state)
    {
        const auto calling = nanosecondsOf ([&]
        {
            for (int i = 0; i < batch; ++i)
                value = methods.call (ZarvoLuaMethodManager::midiValueAnswer (value), method, &modulator, value) & 0x3fff;
        });

        const auto callingBare = nanosecondsOf ([&]
        {
            for (int i = 0; i < batch; ++i)
                if (! callBare (lua, function, &modulator, bareValue))
                    bareValue = -1;
        });

        benchmark::DoNotOptimize (value);
        state.SetIterationTime (calling / batch / 1.0e9);
        ours += calling;
        bare += callingBare;
    }

    luaL_unref (lua, LUA_REGISTRYINDEX, function);
    state.counters["bare_ns"] = benchmark::Counter (bare / batch, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / bare;

    if (! method.isValid() || bareValue < 0 || value != bareValue)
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
        if (! callBare (lua, function, &modulator, value))
        {
            state.SkipWithError ("lua_pcall failed");
            break;
        }

        benchmark::DoNotOptimize (value);
    }

    luaL_unref (lua, LUA_REGISTRYINDEX, function);
}

// A script reading bytes of a block: through the bound member MemoryBlock:getByte, and through a
// hand-written C function doing the same work, in the same kind of Lua loop. The ratio of the two
// is the cost of the binding layer.
const char* const boundLoop = "local m, s = block, 0 for i = 0, 999 do s = s + m:getByte (i % 16) end return s";
const char* const handWrittenLoop = "local m, s = rawBlock, 0 for i = 0, 999 do s = s + rawGetByte (m, i % 16) end return s";

int rawGetByte (lua_State* state)
{
    const auto* block = static_cast<const LMemoryBlock*> (lua_touserdata (state, 1));
    const auto index = (int) lua_tointeger (state, 2);
    lua_pushinteger (state, block != nullptr ? block->getByte (index) : 0);
    return 1;
}

void runByteLoop (benchmark::State& state, const char* loop)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZarvoTest::FakeLuaPanel panel;
    auto* lua = panel.getLuaState();
    LMemoryBlock block (16, true);
    block.fillWith (3);
    luabind::globals (lua)["block"] = &block;
    lua_pushlightuserdata (lua, &block);
    lua_setglobal (lua, "rawBlock");
    lua_register (lua, "rawGetByte", rawGetByte);
    luaL_loadstring (lua, loop);
    const auto chunk = luaL_ref (lua, LUA_REGISTRYINDEX);

    for (auto _ : state)
    {
        const ZarvoLuaStackGuard guard (lua);
        lua_rawgeti (lua, LUA_REGISTRYINDEX, chunk);

        if (lua_pcall (lua, 0, 1, 0) != 0 || lua_tointeger (lua, -1) != 3000)
        {
            state.SkipWithError ("the loop failed");
            break;
        }
    }

    state.SetItemsProcessed (state.iterations() * 1000);
    luaL_unref (lua, LUA_REGISTRYINDEX, chunk);
}

void boundMemberGetByte (benchmark::State& state)      { runByteLoop (state, boundLoop); }
void handWrittenGetByte (benchmark::State& state)      { runByteLoop (state, handWrittenLoop); }

// What every panel pays for its Lua when it opens: the new state with all the registrars' classes,
// then the restore of an empty method tree, which compiles the utility methods. The time is both
// together; "registration_ms" and "methods_ms" are the two parts. Closing the state is not timed.
void createPanelLuaState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::ValueTree savedMethods (Ids::luaManager);
    double registration = 0.0, methods = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto panel = std::make_unique<ZarvoTest::FakeLuaPanel>();
        const auto registered = std::chrono::steady_clock::now();
        panel->getLuaManager().restoreState (savedMethods);
        const auto restored = std::chrono::steady_clock::now();

        registration += std::chrono::duration<double, std::milli> (registered - start).count();
        methods += std::chrono::duration<double, std::milli> (restored - registered).count();
        state.SetIterationTime (std::chrono::duration<double> (restored - start).count());

        if (panel->getMethodManager().getNumMethods() == 0)
        {
            state.SkipWithError ("no utility method was added");
            break;
        }
    }

    state.counters["registration_ms"] = benchmark::Counter (registration, benchmark::Counter::kAvgIterations);
    state.counters["methods_ms"] = benchmark::Counter (methods, benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK (callMethodWithModulatorAndInt)->UseManualTime()->Unit (benchmark::kNanosecond)->Iterations (2000)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (bareLuaPcall);
BENCHMARK (boundMemberGetByte);
BENCHMARK (handWrittenGetByte);
BENCHMARK (createPanelLuaState)->UseManualTime()->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
