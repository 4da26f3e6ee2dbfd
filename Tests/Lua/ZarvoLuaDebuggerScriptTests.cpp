#include "Support/ScopedLuaState.h"
#include "ZarvoBinaryData.h"

#include <gtest/gtest.h>

namespace
{
// The debugger script alone in a Lua state: zarvoDebugger is a table whose read answers from a
// list of commands and whose write collects the output, one line per piece, with each command
// read shown as "> command".
const char* const setup = R"lua(
    commands, transcript = {}, {}
    zarvoDebugger = {
        write = function (self, text) transcript[#transcript + 1] = text end,
        read = function (self)
            local command = table.remove (commands, 1) or "run"
            transcript[#transcript + 1] = "> " .. command .. "\n"
            return command
        end }
    function say (text) commands[#commands + 1] = text end
)lua";

struct ScriptSession
{
    ScriptSession()
    {
        const auto error = lua.run (setup, std::strlen (setup), "setup");
        EXPECT_TRUE (error.isEmpty()) << error;
        EXPECT_EQ (lua.run (ZarvoBinaryData::debugger_lua, (size_t) ZarvoBinaryData::debugger_luaSize, "debugger.lua"), juce::String());

        // A method as the program compiles one: a chunk named after it.
        const char* method = "function inner (x)\n"          // 1
                             "  local y = x * 2\n"            // 2
                             "  return y\n"                   // 3
                             "end\n"                          // 4
                             "function myMethod (a)\n"        // 5
                             "  local t = { 1, 2, { 3, 4, 5 } }\n"
                             "  local b = inner (a)\n"        // 7
                             "  local s = 'say \"hi\"\\n\\\\'\n"
                             "  return b + 1\n"               // 9
                             "end\n";
        EXPECT_EQ (lua.run (method, std::strlen (method), "myMethod"), juce::String());
    }

    // Runs Lua code after queuing the commands; returns the transcript it produced.
    juce::String runWith (const juce::StringArray& commandsToGive, const char* code)
    {
        for (const auto& command : commandsToGive)
            lua.run (("say ('" + command + "')").toRawUTF8(), (size_t) ("say ('" + command + "')").getNumBytesAsUTF8(), "queue");

        lua.run ("transcript = {}", 15, "clear");
        const auto error = lua.run (code, std::strlen (code), "call");
        EXPECT_TRUE (error.isEmpty()) << error;
        return transcript();
    }

    juce::String transcript()
    {
        const auto joined = lua.evaluate ("table.concat (transcript)");
        return luabind::type (joined) == LUA_TSTRING ? juce::String::fromUTF8 (luabind::object_cast<const char*> (joined)) : juce::String();
    }

    juce::String global (const char* expression)
    {
        const auto value = lua.evaluate (("tostring (" + juce::String (expression) + ")").toRawUTF8());
        return juce::String::fromUTF8 (luabind::object_cast<const char*> (value));
    }

    ZarvoTest::ScopedLuaState lua;
};

// The text between a start marker and the next "::end" line.
juce::String block (const juce::String& transcript, const juce::String& marker, int which = 0)
{
    auto rest = transcript;

    for (int i = 0; i <= which; ++i)
        rest = rest.fromFirstOccurrenceOf (marker + "\n", false, false);

    return rest.upToFirstOccurrenceOf ("::end\n", false, false);
}
} // namespace

TEST (ZarvoLuaDebuggerScript, StopsAtBreakpointsAndStepsOverIntoAndOutOfCalls)
{
    struct Case
    {
        const char* name;
        juce::StringArray commands;
        juce::StringArray stops;
    };

    // After the breakpoint in line 6 each command says where the code stops next.
    const Case cases[] = {
        { "run to the end", { "run" }, { "line 6 (2) (breakpoint)" } },
        { "over the call", { "over", "over", "run" }, { "line 6 (2) (breakpoint)", "line 7 (2)", "line 8 (2)" } },
        { "into the call", { "over", "step", "step", "run" }, { "line 6 (2) (breakpoint)", "line 7 (2)", "line 2 (3)", "line 3 (3)" } },
        { "out of the call", { "over", "step", "out", "run" }, { "line 6 (2) (breakpoint)", "line 7 (2)", "line 2 (3)", "line 8 (2)" } },
    };

    for (const auto& c : cases)
    {
        ScriptSession session;
        session.runWith ({ "setb 6 myMethod", "run" }, "pause ('__breakpoints')");
        const auto transcript = session.runWith (c.commands, "result = myMethod (5)");
        EXPECT_EQ (session.global ("result"), "11") << c.name;

        juce::StringArray stops;

        for (const auto& line : juce::StringArray::fromLines (transcript))
            if (line.startsWith ("Paused at file myMethod "))
                stops.add (line.fromFirstOccurrenceOf ("Paused at file myMethod ", false, false));

        EXPECT_EQ (stops.joinIntoString (" | "), c.stops.joinIntoString (" | ")) << c.name << "\n" << transcript;
    }
}

TEST (ZarvoLuaDebuggerScript, AnswersTraceAndVarsInTheBlocksThePanesRead)
{
    ScriptSession session;
    session.runWith ({ "setb 2 myMethod", "run" }, "pause ('__breakpoints')");
    const auto transcript = session.runWith ({ "trace", "setb 9 myMethod", "run", "vars", "run" }, "result = myMethod (5)");

    // Stopped inside inner, called from myMethod, called from the chunk "call".
    const auto trace = juce::StringArray::fromLines (block (transcript, "::start trace").trimEnd());
    ASSERT_EQ (trace.size(), 3) << transcript;
    EXPECT_EQ (trace[0], "[1]* inner in [string \"myMethod\"]:2");
    EXPECT_EQ (trace[1], "[2] myMethod in [string \"myMethod\"]:7");
    EXPECT_TRUE (trace[2].startsWith ("[3] ? in [string \"call\"]:1")) << trace[2];

    // At line 9 of myMethod: every local as a JSON member, the string escaped, the table by its
    // entries and size, the nested table too.
    const auto dump = juce::JSON::parse ("{" + block (transcript, "::start dumpvar") + "}");
    const auto locals = dump["locals"];
    ASSERT_TRUE (locals.isObject()) << transcript;
    EXPECT_EQ (locals["table"].toString(), "4");
    EXPECT_EQ (locals["a"]["number"].toString(), "5");
    EXPECT_EQ (locals["b"]["number"].toString(), "10");
    EXPECT_EQ (locals["s"]["string"].toString(), "say \"hi\"\n\\");
    EXPECT_EQ (locals["t"]["table"].toString(), "3");
    EXPECT_EQ (locals["t"]["3"]["table"].toString(), "3");
    EXPECT_EQ (locals["t"]["3"]["2"]["number"].toString(), "4");
}

TEST (ZarvoLuaDebuggerScript, BreakpointChangesUnknownCommandsAndExit)
{
    ScriptSession session;
    auto transcript = session.runWith ({ "setb 7 myMethod", "setb 9 myMethod", "delb 7 myMethod", "setb x", "run" }, "pause ('__breakpoints')");
    EXPECT_TRUE (transcript.contains ("Breakpoint set in file myMethod line 9\n"));
    EXPECT_TRUE (transcript.contains ("Breakpoint deleted from file myMethod line 7\n"));
    EXPECT_TRUE (transcript.contains ("Usage: setb LINE FILE\n"));

    // Only line 9 stops; a command the script does not know is answered and the next one read.
    transcript = session.runWith ({ "frobnicate", "run" }, "result = myMethod (1)");
    EXPECT_FALSE (transcript.contains ("line 7")) << transcript;
    EXPECT_TRUE (transcript.contains ("Paused at file myMethod line 9 (2) (breakpoint)\n")) << transcript;
    EXPECT_TRUE (transcript.contains ("Unknown command: frobnicate\n")) << transcript;

    // pause() stops where it is called; "exit" forgets the breakpoints and lets the code go on.
    transcript = session.runWith ({ "exit" }, "pause ('here'); result = myMethod (2)");
    EXPECT_TRUE (transcript.contains ("Paused at file call line 1 (1)\n")) << transcript;
    EXPECT_FALSE (transcript.contains ("line 9")) << transcript;
    EXPECT_EQ (session.global ("result"), "5");
    EXPECT_EQ (session.global ("debug.gethook ()"), "nil");
}
