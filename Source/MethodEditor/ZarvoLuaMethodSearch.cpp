/*
 * Finds a text in many methods and writes each occurrence as a coloured line to the Output. Both
 * searches write a header first, then pass one method's name and text at a time to reportHits(),
 * which gets the ranges from findAll(), and at the end bring the Output tab to the front. Without
 * a hit just the header appears.
 */
#include "MethodEditor/ZarvoLuaMethodSearch.h"

#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "MethodEditor/ZarvoLuaMethodCodeEditor.h"
#include "MethodEditor/ZarvoLuaMethodEditArea.h"
#include "MethodEditor/ZarvoLuaMethodEditor.h"

namespace
{
const juce::Colour headerColour { 0xff00008b };
const juce::Colour hitNumberColour { 0xff006400 };
} // namespace

juce::Array<juce::Range<int>> ZarvoLuaMethodSearch::findAll (const juce::String& text, const juce::String& searched, bool matchCase)
{
    juce::Array<juce::Range<int>> ranges;

    if (searched.isEmpty())
        return ranges;

    // Each search starts one character after the last hit's start, which lets hits overlap: "aa"
    // in "aaa" gives 0 to 2 and 1 to 3. Starting from -1 makes the first search begin at 0.
    for (auto found = -1;;)
    {
        found = matchCase ? text.indexOf (found + 1, searched) : text.indexOfIgnoreCase (found + 1, searched);

        if (found < 0)
            return ranges;

        ranges.add ({ found, found + searched.length() });
    }
}

void ZarvoLuaMethodSearch::writeHeader (ZarvoLuaMethodEditor& editor, const juce::String& searched, const juce::String& where)
{
    editor.getMethodEditArea().insertOutput ("\n\nSearching for: \"" + searched + "\" in " + where + " (double click line to jump)\n", headerColour);
}

void ZarvoLuaMethodSearch::reportHits (ZarvoLuaMethodEditor& editor, const juce::String& methodName, const juce::String& text,
                                       const juce::String& searched, bool matchCase)
{
    const juce::Font font (juce::Font::getDefaultMonospacedFontName(), 16.0f, juce::Font::plain);

    for (const auto& range : findAll (text, searched, matchCase))
    {
        const auto lineNumber = text.substring (0, range.getStart()).retainCharacters ("\n").length() + 1;

        juce::AttributedString hit;
        hit.append ("Method: ", font, juce::Colours::black);
        hit.append (methodName, font, juce::Colours::blue);
        hit.append ("\tline: ", font, juce::Colours::black);
        hit.append (juce::String (lineNumber), font, hitNumberColour);
        hit.append ("\tstart: ", font, juce::Colours::black);
        hit.append (juce::String (range.getStart()), font, hitNumberColour);
        hit.append ("\tend: ", font, juce::Colours::black);
        hit.append (juce::String (range.getEnd()), font, hitNumberColour);
        editor.getMethodEditArea().insertOutput (hit);
    }
}

void ZarvoLuaMethodSearch::inAllMethods (ZarvoLuaMethodEditor& editor, const juce::String& searched, bool matchCase)
{
    writeHeader (editor, searched, "all methods");
    auto& methods = editor.getMethodManager();

    for (int i = 0; i < methods.getNumMethods(); ++i)
    {
        auto* each = methods.getMethodByIndex (i);

        if (each == nullptr)
            continue;

        // An open method is searched as its code editor shows it, unsaved changes included, so the
        // positions fit the editor.
        auto* codeEditor = each->getCodeEditor();
        reportHits (editor, each->getName(), codeEditor != nullptr ? codeEditor->getDocumentText() : each->getCode(), searched, matchCase);
    }

    editor.getMethodEditArea().showOutputTab();
}

void ZarvoLuaMethodSearch::inOpenMethods (ZarvoLuaMethodEditor& editor, const juce::String& searched, bool matchCase)
{
    writeHeader (editor, searched, "all opened methods");
    auto& tabs = editor.getTabs();

    // Goes by tab, so a method open in two tabs is listed twice. A code editor without a method
    // takes its tab's name, less the star at the end: "init*" becomes "init".
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (auto* codeEditor = editor.getCodeEditor (i))
            reportHits (editor, codeEditor->getMethod() != nullptr ? codeEditor->getMethod()->getName() : tabs.getTabNames()[i].trimCharactersAtEnd ("*"),
                        codeEditor->getDocumentText(), searched, matchCase);

    editor.getMethodEditArea().showOutputTab();
}
