-- Command-line debugger of panel scripts.
--
-- pause ("why") stops the calling code and asks for commands; breakpoints stop the code at a
-- line of a method (the method's name is the chunk's name, which the commands call the file).
-- Output goes to zarvoDebugger:write and commands come from zarvoDebugger:read, one per call:
--
--   setb LINE FILE   set a breakpoint          delb LINE FILE   delete a breakpoint
--   run              run to the next breakpoint
--   step             run to the next line, into calls
--   over             run to the next line of this function or of one that called it
--   out              run until this function has returned
--   exit             forget the breakpoints and stop debugging; the code runs on
--   trace            the stack between "::start trace" and "::end"
--   vars             the stopped function's variables between "::start dumpvar" and "::end",
--                    as JSON members
--   help             the commands
--
-- A stop is reported as "Paused at file FILE line LINE (LEVEL)", with " (breakpoint)" added
-- when a breakpoint stopped the code. pause ("__breakpoints") only reads the breakpoint changes
-- waiting for the script, up to the "run" that follows them.

debugger = debugger or {}
debugger._VERSION = "1.0"
debugger._DESCRIPTION = "command-line debugger for panel scripts"

local channel = { write = function (text) zarvoDebugger:write (text) end,
                  read = function () return zarvoDebugger:read() end }
local ownSource = debug.getinfo (1, "S").source

local breakpoints = {}      -- breakpoints[file][line] = true
local mode = "run"          -- what the line hook looks for: "run", "step", "over" or "out"
local stopDepth = 0         -- the stack depth of the function that stopped, for over and out

local maxDumpDepth = 3      -- tables nested deeper are shown by their size only
local maxDumpEntries = 100  -- entries of one table shown at most

local function hasBreakpoints()
    return next (breakpoints) ~= nil
end

-- The number of stack levels from the level given (counted from the caller) to the bottom.
local function depthFrom (level)
    local depth = 0

    while debug.getinfo (level + depth + 1, "S") ~= nil do
        depth = depth + 1
    end

    return depth
end

-- The level (counted from the caller) of the code that stopped: the first level above the caller
-- that is not the debugger's own.
local function stoppedLevel()
    local level = 3

    while true do
        local info = debug.getinfo (level, "S")

        if info == nil then
            return nil
        end

        if info.source ~= ownSource then
            return level - 1
        end

        level = level + 1
    end
end

local function jsonEscape (text)
    return (string.gsub (text, '[%c"\\]', function (c)
        local named = { ['"'] = '\\"', ['\\'] = '\\\\', ['\b'] = '\\b', ['\f'] = '\\f',
                        ['\n'] = '\\n', ['\r'] = '\\r', ['\t'] = '\\t' }
        return named[c] or string.format ("\\u%04x", string.byte (c))
    end))
end

local function quoted (text)
    return '"' .. jsonEscape (tostring (text)) .. '"'
end

local function className (value)
    local ok, info = pcall (class_info, value)

    if ok and type (info) == "table" and type (info.name) == "string" then
        return info.name
    end

    return tostring (value)
end

local function countEntries (t)
    local n = 0

    for _ in pairs (t) do
        n = n + 1
    end

    return n
end

-- One variable as a JSON member: "name": {"type": "value"}, a table as "name": {"table": "n", ...}.
local function dumpValue (lines, indent, name, value, depth, visited)
    local kind = type (value)

    if kind == "table" then
        lines[#lines + 1] = indent .. quoted (name) .. ': {"table": ' .. quoted (countEntries (value)) .. ","

        if depth < maxDumpDepth and not visited[value] then
            visited[value] = true
            local shown = 0

            for key, entry in pairs (value) do
                shown = shown + 1

                if shown > maxDumpEntries then
                    break
                end

                dumpValue (lines, indent .. "  ", tostring (key), entry, depth + 1, visited)
            end

            visited[value] = nil
        end

        lines[#lines + 1] = indent .. "},"
    elseif kind == "userdata" then
        lines[#lines + 1] = indent .. quoted (name) .. ': {"userdata": ' .. quoted (className (value)) .. "},"
    else
        lines[#lines + 1] = indent .. quoted (name) .. ": {" .. quoted (kind) .. ": " .. quoted (tostring (value)) .. "},"
    end
end

local function writeVariables()
    local level = stoppedLevel()
    local names, values = {}, {}

    if level ~= nil then
        local index = 1

        while true do
            local name, value = debug.getlocal (level, index)

            if name == nil then
                break
            end

            if string.sub (name, 1, 1) ~= "(" then
                names[#names + 1] = name
                values[#names] = value
            end

            index = index + 1
        end
    end

    local lines = { "::start dumpvar\n", '"locals": {"table": ' .. quoted (#names) .. ",\n" }

    for i, name in ipairs (names) do
        local entry = {}
        dumpValue (entry, "  ", name, values[i], 1, {})
        lines[#lines + 1] = table.concat (entry, "\n") .. "\n"
    end

    lines[#lines + 1] = "},\n"

    for _, line in ipairs (lines) do
        channel.write (line)
    end

    channel.write ("::end\n")
end

local function writeTrace()
    local first = stoppedLevel()
    channel.write ("::start trace\n")

    if first ~= nil then
        local level = first
        local number = 1

        while true do
            local info = debug.getinfo (level, "nSl")

            if info == nil then
                break
            end

            if info.what ~= "C" then
                channel.write ("[" .. number .. "]" .. (number == 1 and "*" or "") .. " " .. (info.name or "?")
                          .. " in " .. info.short_src .. ":" .. info.currentline .. "\n")
                number = number + 1
            end

            level = level + 1
        end
    end

    channel.write ("::end\n")
end

local function changeBreakpoint (command, set)
    local line, file = string.match (command, "^%a+%s+(%d+)%s+(.-)%s*$")

    if line == nil or file == "" then
        channel.write ("Usage: " .. (set and "setb" or "delb") .. " LINE FILE\n")
        return
    end

    line = tonumber (line)

    if set then
        breakpoints[file] = breakpoints[file] or {}
        breakpoints[file][line] = true
        channel.write ("Breakpoint set in file " .. file .. " line " .. line .. "\n")
    else
        if breakpoints[file] ~= nil then
            breakpoints[file][line] = nil

            if next (breakpoints[file]) == nil then
                breakpoints[file] = nil
            end
        end

        channel.write ("Breakpoint deleted from file " .. file .. " line " .. line .. "\n")
    end
end

local hook

local function arm()
    if mode ~= "run" or hasBreakpoints() then
        debug.sethook (hook, "l")
    else
        debug.sethook()
    end
end

-- Reads and carries out commands until one lets the code go on.
local function commandLoop()
    while true do
        local command = channel.read()
        command = command and string.match (command, "^%s*(.-)%s*$") or "run"
        local word = string.match (command, "^(%S*)")

        if word == "setb" then
            changeBreakpoint (command, true)
        elseif word == "delb" then
            changeBreakpoint (command, false)
        elseif word == "trace" then
            writeTrace()
        elseif word == "vars" then
            writeVariables()
        elseif word == "run" or word == "step" or word == "over" or word == "out" then
            mode = word
            return
        elseif word == "exit" then
            -- Nothing is written: the window may be closing.
            breakpoints = {}
            mode = "run"
            return
        elseif word == "help" or word == "" then
            channel.write ("Commands: setb LINE FILE, delb LINE FILE, run, step, over, out, exit, trace, vars\n")
        else
            channel.write ("Unknown command: " .. command .. "\n")
        end
    end
end

-- Reports the stop of the code at the level (counted from the caller) and asks for commands.
local function stopAt (level, atBreakpoint)
    local info = debug.getinfo (level + 1, "Sl")
    stopDepth = depthFrom (level + 1)
    channel.write ("Paused at file " .. info.source .. " line " .. info.currentline .. " (" .. stopDepth .. ")"
              .. (atBreakpoint and " (breakpoint)" or "") .. "\n")
    commandLoop()
end

hook = function (event, line)
    local info = debug.getinfo (2, "S")

    if info == nil or info.what == "C" or info.source == ownSource then
        return
    end

    local atBreakpoint = breakpoints[info.source] ~= nil and breakpoints[info.source][line] == true
    local stop = atBreakpoint or mode == "step"

    if not stop and (mode == "over" or mode == "out") then
        local depth = depthFrom (2)
        stop = (mode == "over" and depth <= stopDepth) or (mode == "out" and depth < stopDepth)
    end

    if stop then
        stopAt (2, atBreakpoint)
        arm()
    end
end

function pause (why)
    debug.sethook()

    if why == "__breakpoints" then
        commandLoop()
    else
        stopAt (2, false)
    end

    arm()
end
