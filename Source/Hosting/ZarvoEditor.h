#pragma once

#include "Model/ZarvoManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ZarvoDocumentPanel;
class ZarvoEditorCommandSet;
class ZarvoEditorMenuBar;
class ZarvoMenuBarComponent;
class ZarvoPanelEditor;
class ZarvoProcessor;

/** The processor's editor: the menu bar over the area of open panels (one panel editor each),
    with a resize corner in a plug-in, whose host may resize it as well. It is the first target
    of the manager's command manager (the program's commands, with the user's key mappings from
    `zarvoKeyboardMapping`), the model of its menu bar, and the process's default look-and-feel
    (in the colour scheme of `zarvoColourScheme`) for as long as it exists. Its bounds are kept in
    `zarvoEditorBounds`. Message thread only.
*/
class ZarvoEditor final : public juce::AudioProcessorEditor,
                          public juce::ApplicationCommandTarget,
                          public juce::MenuBarModel,
                          public juce::FileDragAndDropTarget,
                          public juce::LookAndFeel_V4,
                          private ZarvoManager::Listener
{
public:
    /** Builds the editor for the processor's manager and shows every open panel. */
    ZarvoEditor (ZarvoProcessor& processor, ZarvoManager& manager);

    /** Gives up the command target and the default look-and-feel, then deletes the panel editors. */
    ~ZarvoEditor() override;

    /** Fills the editor with light grey. */
    void paint (juce::Graphics& g) override;

    /** Lays out the menu bar, the panels and the resize corner, and stores the bounds. */
    void resized() override;

    /** Tells the processor, and shows the menu bar as the active panel's editor asks. */
    void activePanelChanged();

    /** Shows or hides the menu bar and lays out again. */
    void setMenuBarVisible (bool shouldBeVisible);

    /** Returns the manager's active panel, or null. */
    ZarvoPanel* getActivePanel() const;

    /** Returns the editor of the active panel, or null (also while the editor is being built). */
    ZarvoPanelEditor* getActivePanelEditor() const;

    /** Returns the area of open panels. */
    ZarvoDocumentPanel& getDocumentPanel() const noexcept           { return *documentPanel; }

    /** True in an exported restricted instance. */
    bool isRestrictedInstance() const;

    /** The colour scheme of a `zarvoColourScheme` value: "Dark", "Midnight" and "Grey"
        (midnight as well), anything else light. */
    static juce::LookAndFeel_V4::ColourScheme getColourSchemeFromName (const juce::var& name);

    /** Returns the manager. */
    ZarvoManager& getManager() const noexcept                       { return manager; }

    /** Returns the menus. */
    ZarvoEditorMenuBar& getMenus() const noexcept                   { return *menus; }

    /** Returns the commands. */
    ZarvoEditorCommandSet& getCommands() const noexcept             { return *commands; }

    /** Shows the framework's key-mapping editor in the modal dialog "Keyboard mapping" and,
        once it is closed, stores the mappings that differ from the defaults as an XML document
        in `zarvoKeyboardMapping`. */
    void showKeyboardMappingDialog();

    //==============================================================================
    /** The first command target among the editor's parents. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

    /** The 63 commands in their fixed order. */
    void getAllCommands (juce::Array<juce::CommandID>& commandIds) override;

    /** Describes one of the editor's commands, as it stands now. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

    /** Runs one of the editor's commands; true for every id. */
    bool perform (const InvocationInfo& invocation) override;

    //==============================================================================
    /** The top-level menu names. */
    juce::StringArray getMenuBarNames() override;

    /** The menu of a top-level index, built afresh. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** Handles the menu items that are not commands. */
    void menuItemSelected (int menuItemId, int topLevelMenuIndex) override;

    //==============================================================================
    /** True when one of the files is a panel file. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Opens each dropped panel file as the user's open does (a file holding Lua that is not
        trusted asks first); other files are left alone. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void panelAdded (ZarvoPanel& panel) override;
    void panelClosing (ZarvoPanel& panel) override;
    void activePanelChanged (ZarvoPanel* panel) override;
    void panelTitleChanged (ZarvoPanel& panel) override;
    void showPanel (ZarvoPanel& panel);
    juce::Rectangle<int> getStoredBounds() const;

    ZarvoProcessor& zarvoProcessor;
    ZarvoManager& manager;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<ZarvoEditorCommandSet> commands;
    std::unique_ptr<ZarvoEditorMenuBar> menus;
    std::unique_ptr<ZarvoMenuBarComponent> menuBar;
    std::unique_ptr<ZarvoDocumentPanel> documentPanel;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoEditor)
};
