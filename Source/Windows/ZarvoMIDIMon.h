#pragma once

#include "Editor/ZarvoChildWindowContent.h"
#include "Foundation/ZarvoLog.h"

#include <juce_gui_extra/juce_gui_extra.h>

class ZarvoManager;

/** The MIDI monitor, content of the application's tool window 1: the log's MIDI OUT lines in
    the upper view and its MIDI IN lines in the lower one, each view emptied whole once its text
    passes its size limit. Its View menu switches the log's MIDI options (`zarvoLogOptions`).
    Message thread only.
*/
class ZarvoMIDIMon final : public ZarvoChildWindowContent,
                           private ZarvoLog::Listener
{
public:
    /** Listens to the manager's log; both views start empty. */
    explicit ZarvoMIDIMon (ZarvoManager& owner);

    /** Stops listening first. */
    ~ZarvoMIDIMon() override;

    juce::String getContentName() override  { return "MIDI Monitor"; }
    juce::uint8 getType() override          { return 1; }

    /** "File", "View" and "Filter". */
    juce::StringArray getMenuBarNames() override;

    /** File: Close; View: one ticked item per MIDI option; Filter: its header only. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** A View item switches its option bit; File's Close closes the window. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void resized() override;

    /** The text of the input (lower) view. */
    const juce::CodeDocument& getInputDocument() const noexcept   { return inputDocument; }

    /** The text of the output (upper) view. */
    const juce::CodeDocument& getOutputDocument() const noexcept  { return outputDocument; }

private:
    void messageLogged (ZarvoLogMessage message) override;
    void show (const ZarvoLogMessage& message, const juce::Identifier& limit, juce::CodeDocument& document,
               juce::CodeEditorComponent& view);

    ZarvoManager& owner;
    juce::StretchableLayoutManager layout;
    juce::CodeDocument outputDocument, inputDocument;
    std::unique_ptr<juce::StretchableLayoutResizerBar> bar;
    std::unique_ptr<juce::CodeEditorComponent> outputView, inputView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoMIDIMon)
};
