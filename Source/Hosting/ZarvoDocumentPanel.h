#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZarvoManager;
class ZarvoPanel;
class ZarvoPanelEditor;

/** The editor's area of open panels: the framework's multi-document panel, one maximised panel
    editor per tab. When the active document changes the manager learns which panel is active,
    and the tab bar takes the depth of `zarvoTabBarDepth`. Message thread only.
*/
class ZarvoDocumentPanel final : public juce::MultiDocumentPanel
{
public:
    /** Starts empty at 600 by 400; the editor lays it out. */
    explicit ZarvoDocumentPanel (ZarvoManager& manager);

    /** Returns the panel editor that shows the panel, or null. */
    ZarvoPanelEditor* getEditorOf (const ZarvoPanel& panel) const;

    /** Always true: unsaved changes are asked about before a document is closed. */
    bool tryToCloseDocument (juce::Component* component) override;

    /** Answers true at once, for the same reason. */
    void tryToCloseDocumentAsync (juce::Component* component, std::function<void (bool)> callback) override;

    /** Makes the panel of the active document the manager's active panel and sizes the tab bar. */
    void activeDocumentChanged() override;

private:
    ZarvoManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoDocumentPanel)
};
