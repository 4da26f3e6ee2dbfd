/*
 * Keeps one Lua method in step with its tree node: the code comes from a file, the node or a
 * default, is run so that it defines a global function, and that function is kept as a luabind
 * object. Compiling, saving and removing report through the compile log and the valid flag. Lua
 * objects are touched under the owner's lock or a scoped entry, and the name has a spin lock of
 * its own.
 */
#include "Lua/Methods/ZarvoLuaMethod.h"
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaManager.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"

namespace
{
const juce::Colour logTextColour { 0xff000000 };
const juce::Colour logFailureColour { (juce::uint8) 139, (juce::uint8) 0, (juce::uint8) 0 };

// True for a value other than nil and false.
bool isTrue (const luabind::object& value)
{
    // An object without a Lua state must be turned away first, as luabind::type needs a state to
    // look at the value.
    if (! value.is_valid())
        return false;

    // As in Lua itself, 0 and the empty string count as true.
    const auto type = luabind::type (value);
    return type != LUA_TNIL && (type != LUA_TBOOLEAN || luabind::object_cast<bool> (value));
}
} // namespace

ZarvoLuaMethod::ZarvoLuaMethod (ZarvoLuaMethodManager& ownerManager, const juce::ValueTree& tree)
    : methodTree (tree),
      owner (ownerManager),
      name (tree[Ids::luaMethodName].toString()),
      logFont (juce::Font::getDefaultMonospacedFontName(), 16.0f, juce::Font::plain)
{
    // The listener is added after the first compile, so a valid property written during it does
    // not call back into a method still being constructed.
    compile (getCode());
    methodTree.addListener (this);
}

ZarvoLuaMethod::~ZarvoLuaMethod()
{
    JUCE_ASSERT_MESSAGE_THREAD
    methodTree.removeListener (this);

    // Another thread resolves its reference to the method under this lock, and so finds it
    // either whole or gone.
    const ZarvoRecursiveLock::ScopedLockType lock (owner.getLock());
    masterReference.clear();
    functionObject = luabind::object();
}

juce::String ZarvoLuaMethod::getName() const
{
    // The name is copied under the lock because valueTreePropertyChanged() may replace it while
    // another thread reads it.
    const juce::SpinLock::ScopedLockType lock (nameLock);
    return name;
}

juce::Uuid ZarvoLuaMethod::getUuid() const
{
    return juce::Uuid (methodTree[Ids::uuid].toString());
}

bool ZarvoLuaMethod::isSourceInFile() const
{
    return (int) methodTree[Ids::luaMethodSource] == 1;
}

juce::File ZarvoLuaMethod::getSourceFile() const
{
    return owner.getLuaManager().getOwner().getLuaMethodSourceFile (methodTree);
}

juce::String ZarvoLuaMethod::getCode() const
{
    if (isSourceInFile())
    {
        juce::String code, repairNote;

        if (const auto read = owner.readMethodFile (methodTree, code, repairNote); read.failed())
            ZarvoLog::logToGlobal (read.getErrorMessage(), LogWarn);
        else if (repairNote.isNotEmpty())
            ZarvoLog::logToGlobal (repairNote, LogWarn);

        // A failed read is only logged; the caller gets whatever the read left in the text.
        return code;
    }

    const auto code = methodTree[Ids::luaMethodCode].toString();

    // Empty code in the node means the default for this name and linked property, so clearing the
    // text brings the default back.
    if (code.isNotEmpty())
        return code;

    return owner.getDefaultMethodCode (getName(), methodTree[Ids::luaMethodLinkedProperty].toString());
}

void ZarvoLuaMethod::appendToLog (const juce::String& text, juce::Colour colour)
{
    compileLog.append (text, logFont, colour);
}

bool ZarvoLuaMethod::compile (const juce::String& code)
{
    const auto methodName = getName();

    compileLog.clear();
    appendToLog ("Compile: " + methodName + " - ", logTextColour);

    if (owner.isLuaDisabled())
    {
        appendToLog ("FAILED lua is disabled\n", logFailureColour);
        return false;
    }

    auto& luaManager = owner.getLuaManager();
    bool compiled = false;
    juce::String error;

    {
        // The entry covers the run, the lookup of the function and the reading of the error, so
        // the error text belongs to this run.
        const ZarvoLuaMethodManager::ScopedEntry entry (owner, "compiling a method");

        if (! entry.isEntered())
        {
            appendToLog ("FAILED\nThe debugger keeps the panel's Lua paused: continue it, then compile again\n", logFailureColour);
            // Leaving here keeps the function and the valid flag of the previous compile.
            return false;
        }

        // The lookup takes the code as well as the name, so a utility whose text was edited can be
        // compiled from source instead.
        if (const auto* chunk = ZarvoLuaMethodManager::findCompiledUtility (methodName, code))
            compiled = luaManager.runCompiledChunk (*chunk, methodName);
        else
            compiled = luaManager.runCode (code, methodName);

        if (compiled && methodName.isNotEmpty())
        {
            try
            {
                // Running the code only defines globals. A method named "onChange" is expected to
                // contain "function onChange() ... end", and the function is picked up under that
                // name.
                functionObject = luabind::globals (luaManager.getLuaState())[methodName.toStdString()];
            }
            catch (...)
            {
            }
        }

        error = luaManager.getLastError();
    }

    if (compiled)
        appendToLog ("OK\n", logTextColour);
    else
        appendToLog ("FAILED\n" + error + "\n", logFailureColour);

    setValid (compiled);
    return compiled;
}

void ZarvoLuaMethod::setValid (bool isNowValid)
{
    // The flag changes at once for readers on any thread; the tree property follows on the message
    // thread, since tree listeners run in the thread that writes.
    valid = isNowValid;

    if (juce::MessageManager::existsAndIsCurrentThread())
        writeValidProperty();
    else
        owner.writeValidPropertyLater (methodTree);
}

void ZarvoLuaMethod::writeValidProperty()
{
    // Without an undo manager the result of a compile does not become an undo step.
    JUCE_ASSERT_MESSAGE_THREAD
    methodTree.setProperty (Ids::luaMethodValid, valid.load(), nullptr);
}

void ZarvoLuaMethod::setObject (const luabind::object& newObject)
{
    const ZarvoRecursiveLock::ScopedLockType lock (owner.getLock());
    functionObject = newObject;
}

bool ZarvoLuaMethod::saveCode (bool recompile)
{
    if (codeEditor == nullptr)
        return false;

    const auto text = codeEditor->getDocumentText();

    if (isSourceInFile())
    {
        const auto checked = owner.checkMethodFileUse (methodTree);
        const auto file = getSourceFile();

        // The file is written only if the check passed. The text goes out as UTF-8 without a byte
        // order mark and with CRLF line ends.
        if (checked.failed() || ! file.replaceWithText (text, false, false, "\r\n"))
        {
            compileLog.clear();
            appendToLog ("FAILED\n" + (checked.failed() ? checked.getErrorMessage()
                                                         : "Can't write the method's source file: " + file.getFullPathName()) + "\n",
                         logFailureColour);
            return false;
        }
    }
    else
    {
        methodTree.setProperty (Ids::luaMethodCode, text, nullptr);
    }

    if (recompile)
    {
        // The code is read back from where it was stored, so empty text in the node compiles as
        // the default code. The result is true even if the compile fails, because the text was
        // saved; the log and the valid flag tell about the compile.
        compile (getCode());
        return true;
    }

    compileLog.clear();
    appendToLog (getName() + " saved at " + juce::Time::getCurrentTime().formatted ("%m/%d/%y %H:%M:%S") + "\n", logTextColour);
    return true;
}

void ZarvoLuaMethod::remove()
{
    // The method is marked invalid before its function goes, so a reader of the flag is warned
    // first.
    setValid (false);

    {
        const ZarvoRecursiveLock::ScopedLockType lock (owner.getLock());

        // functionObject tells whether there is a global to overwrite, so it has to be reset after
        // this test.
        if (isTrue (functionObject))
            luabind::globals (owner.getLuaManager().getLuaState())[getName().toStdString()] = 0;

        functionObject = luabind::object();
        masterReference.clear();
    }

    // From here on changes to the node no longer reach the method; the destructor's second removal
    // does nothing.
    methodTree.removeListener (this);
}

void ZarvoLuaMethod::setCodeEditor (CodeEditor* editor)
{
    codeEditor = editor;
}

void ZarvoLuaMethod::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener is also called for changes in child nodes, which do not concern the method.
    if (tree != methodTree)
        return;

    // This brings a value written to the node from elsewhere, or written later for another thread,
    // into the flag.
    if (property == Ids::luaMethodValid)
        valid = (bool) tree[Ids::luaMethodValid];

    if (property != Ids::luaMethodName)
        return;

    {
        // The lock ends with this block, before the editor is refreshed: a spin lock is not
        // re-entrant, so a getName() call during the refresh would hang.
        const juce::SpinLock::ScopedLockType lock (nameLock);
        name = tree[Ids::luaMethodName].toString();
    }

    if (codeEditor != nullptr)
        codeEditor->triggerRefresh();
}
