#include "Foundation/ZarvoIDs.h"
#include "Support/LuaSnippets.h"

#include <luabind/detail/class_rep.hpp>
#include <luabind/function_introspection.hpp>

#include <gtest/gtest.h>

using namespace ZarvoTest;

namespace
{
/** Lua: classTables (class) gives the table of a registered class's members and the table of its
    static functions and constants; nothing for any other value. */
int classTables (lua_State* state)
{
    if (! luabind::detail::is_class_rep (state, 1))
        return 0;

    auto* rep = static_cast<luabind::detail::class_rep*> (lua_touserdata (state, 1));
    rep->get_table (state);
    rep->get_default_table (state);
    return 2;
}

/** A panel with a modulator of every component type, so that the walk finds objects of the
    component classes among the answers of the panel's members. */
juce::ValueTree panelWithEveryComponent()
{
    PanelTreeBuilder builder;
    builder.ccModulator ("slider", 1, 5);

    for (const auto& type : { Ids::uiFixedSlider, Ids::uiImageSlider, Ids::uiFixedImageSlider, Ids::uiCombo, Ids::uiListBox,
                              Ids::uiButton, Ids::uiToggleButton, Ids::uiLabel, Ids::uiLCDLabel, Ids::uiMidiKeyboard, Ids::uiXYSurface,
                              Ids::uiWaveform, Ids::uiFileListBox, Ids::uiImageButton, Ids::uiHyperlink, Ids::uiImage, Ids::uiArrow,
                              Ids::uiProgressBar, Ids::uiGroup, Ids::uiTabs })
        builder.addModulator (type.toString(), type);

    return builder.tree;
}

/*  The walk. Every member of every registered class (and its static functions) and every
    registered global function is called through each of its overloads, as luabind lists their
    signatures: first with harmless arguments of the declared types, then with one argument at a
    time replaced by each hostile value of its kind and by values of the wrong type, then with all
    arguments hostile at once. Objects that calls give back become arguments and objects for the
    later rounds. Each call runs under pcall: it may give an answer or a Lua error (a text), never
    anything else; the sanitizers watch everything in between. Objects are passed while they hold
    at most a few hundred entries (bytes, characters, events, children, samples, glyphs or bits),
    so that the walk ends in seconds; the limits of larger sizes have tests of their own.

    Skipped, each with its reason beside it in the script: what would block, wait, sleep, start
    threads, open modal windows, end the program or reach the file system, the network or the
    MIDI devices of this machine.
*/
const char* const walkScript = R"LUA(
-- Each skip with its reason.
local skipClasses = {
    -- a hostile name is a real path of this machine: these read, write or list files
    File = true, LFile = true, FileInputStream = true, FileOutputStream = true, FileListBox = true,
    ZipFile = true, ZipEntry = true, AudioFormatReader = true, AudioFormatManager = true,
    -- fetch from the network
    URL = true,
    -- start threads, timers or processes, or wait on them
    Thread = true, LThread = true, ThreadWithProgressWindow = true, LThreadWithProgressWindow = true, Timer = true,
    LTimer = true, WaitableEvent = true, ZarvoLuaMultiTimer = true, InterProcessLock = true, ChildProcess = true,
    -- open modal windows (the utilities' dialogs), or reach the program's panels and windows and
    -- the machine's MIDI devices
    ZarvoLuaUtils = true, ZarvoNative = true, ZarvoManager = true, ZarvoMIDIDevice = true, ZarvoMIDIDeviceManager = true,
}

local skipMembers = {
    -- wait, sleep, or start threads and timers
    sleep = true, wait = true, waitForThreadToExit = true, startThread = true, stopThread = true, signalThreadShouldExit = true,
    runThread = true, launchThread = true, startTimer = true, startTimerHz = true, callAfterDelay = true,
    waitForMillisecondCounter = true, setCurrentThreadName = true, yield = true,
    -- read or write files, streams or the network by a hostile name
    writeToFile = true, loadFromFile = true, createInputStream = true, createOutputStream = true, launchInDefaultBrowser = true,
    readEntireTextStream = true, readEntireBinaryStream = true, downloadToFile = true, getDocumentElement = true,
    getChildFile = true, getSpecialLocation = true,
    -- save, export, open or close panels (files and the program's windows)
    savePanel = true, savePanelAs = true, exportPanel = true, openPanel = true, closePanel = true, loadPanel = true,
    writePanelFile = true, savePanelVersioned = true, reloadPanel = true,
    -- open the machine's MIDI devices
    openMidiInputDevice = true, openMidiOutputDevice = true, setMidiInputDevice = true, setMidiOutputDevice = true,
    -- run modal loops, put windows on the desktop or end the program
    showModal = true, runModalLoop = true, enterModalState = true, exitModalState = true, addToDesktop = true,
    setFullScreen = true, quit = true, systemRequestedQuit = true,
    -- show a message box, alert window or menu and wait for the user's answer
    show = true, showAt = true, showMessageBox = true, showMessageBoxAsync = true, showNativeDialogBox = true,
    showOkCancelBox = true, showYesNoCancelBox = true, queryText = true,
    -- open a combo box's menu, a modal window that would stay open over the rest of the walk
    showPopup = true,
}

local kindOf = {}
for _, t in ipairs { 'int', 'unsigned int', 'char', 'unsigned char', 'short', 'unsigned short', 'long', 'unsigned long',
                     'long long', 'unsigned long long', 'custom [d]', 'custom [f]', 'custom [e]', 'custom [x]', 'custom [y]',
                     'custom [j]', 'custom [m]', 'custom [t]', 'custom [h]', 'custom [s]', 'custom [a]', 'custom [w]',
                     'custom [l]', 'custom [i]', 'custom [13ZarvoLuaIndex]' } do
    kindOf[t] = 'number'
end
kindOf['bool'] = 'boolean'
kindOf['std::string'] = 'string'
for _, t in ipairs { 'String', 'StringRef', 'Identifier', 'var' } do kindOf[t] = 'text' end
kindOf['luabind::object'] = 'any'
kindOf['luabind::argument'] = 'any'

local hostile = {
    number = { 0/0, 1/0, -1/0, 1e300, -1e300, -1, 2^31, 2^31 - 1, -2^31, -2^31 - 1, 2^32, 2^53, 0, 0.5, 255, 300 },
    boolean = { true, false },
    string = { '', 'x', string.rep ('y', 300), 'a\0b', '%s%n%d', '\255\254' },
    any = { nil, 0, 'x', {}, true },
}
hostile.text = { '', 'x', string.rep ('y', 300), 'a\0b', '%s%n', '\255\254', 0/0, 1e300, -1 }
local harmless = { number = 1, boolean = true, string = 'a', text = 'a', any = 1 }
local wrongTypes = { nil, 7, 'w', {}, false }

local samples, sampleCount = {}, {}
local calls, errors, badErrors = 0, 0, {}

local function classOf (value)
    if type (value) ~= 'userdata' then return nil end
    local ok, info = pcall (class_info, value)
    if ok and info and info.name ~= 'userdata' and info.name ~= 'nil' then return info.name end
    return nil
end

-- Objects of a few hundred entries at most are kept: larger ones only make the later calls slow.
-- An object's size is what the first of these members that it has answers.
local sizeMembers = { 'getSize', 'length', 'size', 'getNumEvents', 'getNumChildren', 'getNumChildElements', 'getNumSamples',
                      'getNumGlyphs', 'getNumAttributes', 'getNumCharacters', 'getNumBytesAsUTF8', 'getHighestBit' }
local function sizeOf (value)
    for _, member in ipairs (sizeMembers) do
        local ok, size = pcall (function () return value[member] (value) end)
        if ok and type (size) == 'number' then return size end
    end
    return 0
end
local function isSmall (value)
    return sizeOf (value) <= 300
end

local function keep (value)
    local name = classOf (value)
    if name == nil or skipClasses[name] or not isSmall (value) then return end
    samples[name] = samples[name] or {}
    if #samples[name] < 4 then
        table.insert (samples[name], value)
    end
end

-- A kept object that calls made larger than that (a block appended to itself doubles) is let go:
-- no later call gets it.
local function letGoOfGrown (args, n)
    local allSmall = true
    for i = 1, n do
        local name = classOf (args[i])
        local kept = name and samples[name]
        if kept and not isSmall (args[i]) then
            allSmall = false
            for k = #kept, 1, -1 do
                if rawequal (kept[k], args[i]) then table.remove (kept, k) end
            end
        end
    end
    return allSmall
end

local function call (f, args, n)
    if not letGoOfGrown (args, n) then return end
    calls = calls + 1
    local results = { pcall (f, unpack (args, 1, n)) }
    if results[1] then
        for i = 2, #results do keep (results[i]) end
    else
        errors = errors + 1
        if type (results[2]) ~= 'string' then
            table.insert (badErrors, tostring (results[2]))
        end
    end
end

-- The kind of a parameter as luabind writes it ("MemoryBlock const&", "custom [d]", "int") and
-- the class for class parameters.
local function parameter (text)
    local base = text:gsub (' const', ''):gsub ('[&*]', ''):gsub ('^%s+', ''):gsub ('%s+$', '')
    if base == 'lua_State' then return nil end
    if kindOf[base] then return kindOf[base] end
    if base:match ('^custom') or base:match ('^unnamed') then return 'any' end
    return 'class', base
end

local function parse (signature)
    local inside = signature:match ('%((.*)%)$')
    local parameters = {}
    if inside == nil or inside == '' then return parameters end
    for text in inside:gmatch ('[^,]+') do
        local kind, class = parameter (text)
        if kind ~= nil then table.insert (parameters, { kind = kind, class = class }) end
    end
    return parameters
end

local function poolOf (p)
    if p.kind ~= 'class' then return hostile[p.kind] end
    local pool = { nil }
    for _, s in ipairs (samples[p.class] or {}) do table.insert (pool, s) end
    table.insert (pool, 3)
    table.insert (pool, 'z')
    return pool
end

local function harmlessOf (p, self)
    if p.kind ~= 'class' then return harmless[p.kind] end
    if self ~= nil and classOf (self) == p.class then return self end
    local s = samples[p.class]
    return s and s[#s] or nil
end

local function walkFunction (f, self)
    local ok, overloads = pcall (function_info.get_function_overloads, f)
    if not ok or type (overloads) ~= 'table' then return end
    for _, signature in ipairs (overloads) do
        local parameters = parse (signature)
        local n = #parameters
        local base = {}
        for i, p in ipairs (parameters) do base[i] = harmlessOf (p, i == 1 and self or nil) end
        call (f, base, n)
        for i, p in ipairs (parameters) do
            local args = { unpack (base, 1, n) }
            for _, v in pairs (poolOf (p)) do args[i] = v call (f, args, n) end
            for _, v in pairs (wrongTypes) do args[i] = v call (f, args, n) end
            args[i] = nil
            call (f, args, n)
        end
        local widest = 0
        for _, p in ipairs (parameters) do widest = math.max (widest, #poolOf (p)) end
        for k = 1, widest do
            local args = {}
            for i, p in ipairs (parameters) do
                local pool = poolOf (p)
                args[i] = pool[(k - 1) % math.max (1, #pool) + 1]
            end
            call (f, args, n)
        end
        call (f, {}, 0)
    end
end

local walked = {}

local function walkClass (name)
    local class = _G[name]
    if skipClasses[name] or class == nil then return end
    local members, statics = classTables (class)
    if members == nil then return end
    walked[name] = true
    walkFunction (class)
    for member, f in pairs (members) do
        if type (f) == 'function' and not skipMembers[member] and not member:match ('^__') then
            local selves = samples[name] or {}
            walkFunction (f, selves[#selves])
        end
    end
    for member, f in pairs (statics or {}) do
        if type (f) == 'function' and not skipMembers[member] and not member:match ('^__') then
            walkFunction (f)
        end
    end
end

-- Objects to start from: the program's globals and an empty object of every class that has one.
for _, name in ipairs (class_names()) do
    local class = _G[name]
    if class ~= nil and not skipClasses[name] then
        local ok, object = pcall (class)
        if ok then keep (object) end
    end
end
for _, value in pairs (_G) do keep (value) end
keep (Image (Image.ARGB, 8, 8, true))
keep (Graphics (Image (Image.ARGB, 8, 8, true)))
keep (XmlElement ('root'))
do
    local root = XmlElement ('root')
    local taken = root:createNewChildElement ('taken')
    taken:createNewChildElement ('below')
    root:deleteAllChildElements ()
    keep (taken)
end
for i = 0, panel:getNumModulators() - 1 do keep (panel:getModulatorByIndex (i)) end

for round = 1, 2 do
    for _, name in ipairs (class_names()) do walkClass (name) end
    for name, value in pairs (_G) do
        if type (value) == 'function' and not skipMembers[name] then walkFunction (value) end
    end
    collectgarbage ()
end

local classes = 0
for _ in pairs (walked) do classes = classes + 1 end
return string.format ('%d|%d|%d|%d|%s', classes, calls, errors, #badErrors, table.concat (badErrors, ' ; '))
)LUA";
} // namespace

// Every registered member, called with hostile arguments (nil, wrong types, NaN, infinities,
// +-1e300, -1, 2^31, empty and null objects, objects taken out of their trees), answers or raises
// a Lua error; the sanitizer pass runs this suite, where anything undefined in between fails it.
TEST (ZarvoLuaHostileCalls, EveryRegisteredMemberAnswersOrRaisesALuaError)
{
    LuaSnippetPanel lua (panelWithEveryComponent());
    auto* state = lua.getState();
    luabind::bind_function_introspection (state);
    lua_register (state, "classTables", &classTables);

    const auto result = juce::StringArray::fromTokens (lua.run (walkScript), "|", {});
    ASSERT_GE (result.size(), 4) << result.joinIntoString (", ");
    EXPECT_GT (result[0].getIntValue(), 100) << "classes walked";
    EXPECT_GT (result[1].getIntValue(), 20000) << "calls made";
    EXPECT_GT (result[2].getIntValue(), 0) << "calls refused";
    EXPECT_EQ (result[3], "0") << "errors that are no text: " << result.joinIntoString (", ");

    // The state and the panel still work after the walk.
    EXPECT_EQ (lua.run ("collectgarbage () return String ('a'):length(), panel:getNumModulators()"),
               "1, " + juce::String (lua.panel.getNumModulators()));
}
