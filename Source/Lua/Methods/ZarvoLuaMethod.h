#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <atomic>

#include "Foundation/ZarvoLuabind.h"

class ZarvoLuaMethodManager;

/** One Lua method of a panel: the live counterpart of a luaMethod tree. It finds the code
    (inline or in a file inside the panel's Lua folder), compiles it into the panel's Lua state,
    keeps the compiled function, a validity flag and a compile log for the method editor.
*/
class ZarvoLuaMethod final : private juce::ValueTree::Listener
{
public:
    /** The open code editor of a method, as the method sees it. */
    class CodeEditor
    {
    public:
        virtual ~CodeEditor() = default;

        /** The whole text of the editor's document. */
        virtual juce::String getDocumentText() const = 0;

        /** Asks the editor to refresh its tab asynchronously. */
        virtual void triggerRefresh() = 0;

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (CodeEditor)
    };

    /** Creates the method for its tree and compiles it at once. */
    ZarvoLuaMethod (ZarvoLuaMethodManager& owner, const juce::ValueTree& methodTree);

    /** Clears the references to the method and releases the compiled function under the method
        manager's lock. Message thread (or a thread holding the message manager's lock). */
    ~ZarvoLuaMethod() override;

    /** The method's name (luaMethodName); callable from any thread. */
    juce::String getName() const;

    /** The method's uuid. */
    juce::Uuid getUuid() const;

    /** True when the code lives in a file (luaMethodSource is 1). */
    bool isSourceInFile() const;

    /** The file that holds the code of a file method, as the panel resolves it. */
    juce::File getSourceFile() const;

    /** The code to compile: the file's content, the inline code or the default code. */
    juce::String getCode() const;

    /** Runs the code in the panel's state, fetches the function and logs the outcome; returns success. */
    bool compile (const juce::String& code);

    /** True after a successful compile and no failed call since; callable from any thread. */
    bool isValid() const noexcept  { return valid.load(); }

    /** Sets the validity flag and writes luaMethodValid (on the message thread, later when called elsewhere). */
    void setValid (bool isNowValid);

    /** The compiled Lua value (normally the function); use it under the method manager's lock. */
    const luabind::object& getObject() const noexcept  { return functionObject; }

    /** Replaces the compiled Lua value; use it under the method manager's lock. */
    void setObject (const luabind::object& newObject);

    /** Stores the open code editor's text (in the file or the tree), then compiles or notes the
        save; false when the text could not be stored (or there is no code editor), which the
        compile log then says. A failed compile still counts as stored. */
    bool saveCode (bool recompile);

    /** Detaches the method before its tree is removed: invalid, its Lua global 0, weak references
        cleared (the last two under the method manager's lock). */
    void remove();

    /** Links the method's open code editor (null unlinks). */
    void setCodeEditor (CodeEditor* editor);

    /** The open code editor, or null. */
    CodeEditor* getCodeEditor() const noexcept  { return codeEditor.get(); }

    /** The log of the last compile or save, for the method editor. */
    const juce::AttributedString& getCompileLog() const noexcept  { return compileLog; }

    /** The method's luaMethod tree. */
    juce::ValueTree& getMethodTree() noexcept  { return methodTree; }

    /** Writes the validity flag into luaMethodValid; message thread only. */
    void writeValidProperty();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void appendToLog (const juce::String& text, juce::Colour colour);

    juce::ValueTree methodTree;
    ZarvoLuaMethodManager& owner;
    juce::String name;
    juce::SpinLock nameLock;
    luabind::object functionObject;
    std::atomic<bool> valid { false };
    juce::AttributedString compileLog;
    juce::Font logFont;
    juce::WeakReference<CodeEditor> codeEditor;

    // The destructor and remove() clear the references under the method manager's lock, under
    // which other threads resolve them. The framework's macro would clear them once more, without
    // the lock, as its master goes: this master only goes.
    juce::WeakReference<ZarvoLuaMethod>::Master masterReference;
    friend class juce::WeakReference<ZarvoLuaMethod>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethod)
};
