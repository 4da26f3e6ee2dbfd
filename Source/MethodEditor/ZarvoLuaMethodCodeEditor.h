#pragma once

#include "Lua/Methods/ZarvoLuaMethod.h"

#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class GenericCodeEditorComponent;
class ZarvoLuaCodeTokeniser;
class ZarvoLuaMethodEditor;

/** One tab of the Lua method editor: a method's code in a document of its own, coloured by the
    Lua tokeniser, with line numbers, undo, saving into the method (with or without compiling),
    web links that open on a click, the go-to-line panel and the searches and replaces over its
    text. It links itself to its method while it lives. Message thread only.
*/
class ZarvoLuaMethodCodeEditor final : public juce::Component,
                                       public juce::KeyListener,
                                       public ZarvoLuaMethod::CodeEditor,
                                       private juce::CodeDocument::Listener,
                                       private juce::AsyncUpdater
{
public:
    /** Loads the method's code and takes the font and colour of the method editor's state. */
    ZarvoLuaMethodCodeEditor (ZarvoLuaMethodEditor& owner, ZarvoLuaMethod* method);
    ~ZarvoLuaMethodCodeEditor() override;

    /** The method editor whose tab this is. */
    ZarvoLuaMethodEditor& getOwner() const noexcept              { return owner; }

    /** The method edited; null once it is gone. */
    ZarvoLuaMethod* getMethod() const noexcept                   { return method.get(); }

    /** The uuid of the method edited, also once it is gone. */
    const juce::String& getMethodUuid() const noexcept           { return methodUuid; }

    /** Links the tab again to its method after the method was made anew under the same uuid (as
        moving it to another group does); nothing while the tab's method lives. */
    void relinkMethod (ZarvoLuaMethod* newMethod);

    juce::CodeDocument& getCodeDocument() noexcept               { return document; }

    /** The inner editing component (owned). */
    GenericCodeEditorComponent& getCodeComponent() const noexcept { return *codeComponent; }

    /** True while the text differs from what was last saved. */
    bool hasUnsavedChanges() const                               { return document.hasChangedSinceSavePoint(); }

    void setFontAndColour (const juce::Font& font, juce::Colour background);

    /** Stores the text in the method; false when it could not be stored (the method gone, or its
        file not written), in which case the text stays marked as unsaved. */
    bool saveDocument()                                          { return save (false); }

    /** As saveDocument, then compiles the method. */
    bool saveAndCompileDocument()                                { return save (true); }

    /** Scrolls so that two lines stand above the line (counted from 1), puts the caret at its
        start, selects it up to index 1024 when asked, and removes the go-to panel. */
    void goToLine (int line, bool select);

    /** Scrolls the line (from 1) to the top of the view and selects it. */
    void highlightLine (int line);

    /** Selects the next occurrence of the text after the last one found; none resets the search. */
    void findInCurrentDocument (const juce::String& text, bool matchCase);

    /** Replaces the next occurrence of the search text. */
    void replaceNext (const juce::String& search, const juce::String& replacement, bool matchCase);

    /** Replaces every occurrence; text that a replacement inserts is not searched again. */
    void replaceAll (const juce::String& search, const juce::String& replacement, bool matchCase);

    /** Writes every occurrence in every method of the panel into the Output tab. */
    void findInAllMethods (const juce::String& text);

    /** Writes every occurrence in the open methods into the Output tab. */
    void findInOpenMethods (const juce::String& text);

    /** The web link (http://) around a document position, or empty. */
    juce::String getLinkAt (int position) const;

    juce::String getDocumentText() const override               { return document.getAllContent(); }
    void triggerRefresh() override                               { triggerAsyncUpdate(); }

    /** Sets a breakpoint at the line (from 1) of the method, or deletes the one there (F9 at the
        caret's line). */
    void toggleBreakpoint (int line);

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

private:
    bool save (bool compile);
    juce::String getBreakpointFile() const;
    void codeDocumentTextInserted (const juce::String&, int) override;
    void codeDocumentTextDeleted (int, int) override;
    void handleAsyncUpdate() override;

    ZarvoLuaMethodEditor& owner;
    juce::WeakReference<ZarvoLuaMethod> method;
    juce::String methodUuid;
    juce::CodeDocument document;
    std::unique_ptr<ZarvoLuaCodeTokeniser> tokeniser;
    std::unique_ptr<GenericCodeEditorComponent> codeComponent;
    int lastFoundPosition = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoLuaMethodCodeEditor)
};
