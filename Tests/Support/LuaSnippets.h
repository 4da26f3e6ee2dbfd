#pragma once

#include "Foundation/ZarvoLuabind.h"
#include "Foundation/ZarvoLuaStackGuard.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "Support/HeadlessManager.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace ZarvoTest
{
/** One row of a snippet table: Lua code and the text it must give. The code is a chunk; when it
    has no "return" of its own it is taken as one expression. The text is the results joined by
    ", " as Lua's tostring writes them, or, for a row made with luaError, part of the error. */
struct LuaSnippet
{
    /** A row from UTF-8 texts. */
    LuaSnippet (const char* codeText, const char* expectedText)
        : code (juce::String::fromUTF8 (codeText)), expected (juce::String::fromUTF8 (expectedText))
    {
    }

    /** A row whose expected text is made elsewhere (such as by luaError). */
    LuaSnippet (const char* codeText, const juce::String& expectedText)
        : code (juce::String::fromUTF8 (codeText)), expected (expectedText)
    {
    }

    juce::String code, expected;
};

/** The expected text of a row that must fail with an error containing the text. */
inline juce::String luaError (const juce::String& partOfMessage)
{
    return "error: " + partOfMessage;
}

/** Runs a chunk of code in a panel's state as the panel's methods would, under the method
    manager's lock; returns its results as text, or "error: " and the Lua error. */
inline juce::String runLuaSnippet (ZarvoPanel& panel, const juce::String& code)
{
    auto& methods = panel.getLuaManager()->getMethodManager();
    const ZarvoRecursiveLock::ScopedLockType lock (methods.getLock());
    auto* state = panel.getLuaManager()->getLuaState();
    const ZarvoLuaStackGuard guard (state);
    const auto chunk = code.contains ("return") ? code : "return " + code;

    if (luaL_loadbuffer (state, chunk.toRawUTF8(), chunk.getNumBytesAsUTF8(), "snippet") != 0
        || lua_pcall (state, 0, LUA_MULTRET, 0) != 0)
    {
        return "error: " + juce::String::fromUTF8 (lua_isstring (state, -1) ? lua_tostring (state, -1) : "(no message)");
    }

    juce::StringArray results;

    for (int index = guard.getTop() + 1; index <= lua_gettop (state); ++index)
    {
        lua_getglobal (state, "tostring");
        lua_pushvalue (state, index);
        lua_call (state, 1, 1);
        results.add (juce::String::fromUTF8 (lua_tostring (state, -1)));
        lua_pop (state, 1);
    }

    return results.joinIntoString (", ");
}

/** Runs every row in the panel's state and checks its result or its error. */
inline void expectLuaSnippets (ZarvoPanel& panel, std::initializer_list<LuaSnippet> snippets)
{
    for (const auto& snippet : snippets)
    {
        const auto actual = runLuaSnippet (panel, snippet.code);

        if (snippet.expected.startsWith ("error: "))
            EXPECT_TRUE (actual.startsWith ("error: ") && actual.contains (snippet.expected.substring (7)))
                << snippet.code << "\n  gave: " << actual << "\n  expected an error containing: " << snippet.expected.substring (7);
        else
            EXPECT_EQ (actual, snippet.expected) << snippet.code;
    }
}

/** A real panel of a headless manager, so its Lua state has the program's registrations, that runs
    snippets as the panel's methods would: under the method manager's lock. */
class LuaSnippetPanel
{
public:
    explicit LuaSnippetPanel (const juce::ValueTree& panelTree = PanelTreeBuilder().tree)
        : panel (*manager->addPanel (panelTree, true))
    {
    }

    /** Runs a chunk of code; returns its results as text, or "error: " and the Lua error. */
    juce::String run (const juce::String& code)  { return runLuaSnippet (panel, code); }

    /** Runs every row and checks its result or its error. */
    void expectAll (std::initializer_list<LuaSnippet> snippets)  { expectLuaSnippets (panel, snippets); }

    /** The panel's Lua state. */
    lua_State* getState()  { return panel.getLuaManager()->getLuaState(); }

    HeadlessManager manager;
    ZarvoPanel& panel;
};

} // namespace ZarvoTest
