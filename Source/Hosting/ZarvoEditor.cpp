/*
 * Joins the manager's model to the screen: panels the manager reports become tabs in the document
 * panel, and menu choices, key presses and dropped files go the other way, to the command set, the
 * menus or the processor. The constructor's order matters, because registering commands and laying
 * out already call back into this object: the command set comes before registration, the menu bar
 * and document panel before the first bounds, and listening to the manager near the end. The
 * manager's properties hold what must outlast the editor, such as bounds and key mappings. The
 * destructor undoes these ties, starting with the manager's callbacks.
 */
#include "Hosting/ZarvoEditor.h"

#include "Editor/ZarvoPanelEditor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"
#include "Hosting/ZarvoDocumentPanel.h"
#include "Hosting/ZarvoEditorCommandSet.h"
#include "Hosting/ZarvoEditorMenuBar.h"
#include "Hosting/ZarvoProcessor.h"
#include "Model/ZarvoPanel.h"
#include "Model/ZarvoPanelFile.h"
#include "Windows/ZarvoMenuBarComponent.h"
#include "Windows/ZarvoWindowManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

ZarvoEditor::ZarvoEditor (ZarvoProcessor& owningProcessor, ZarvoManager& owner)
    : juce::AudioProcessorEditor (owningProcessor),
      zarvoProcessor (owningProcessor),
      manager (owner)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    // Must exist before the commands are registered below: registration asks this editor for its
    // command list and for each command's info, and the info comes from this object.
    commands = std::make_unique<ZarvoEditorCommandSet> (*this);
    menus = std::make_unique<ZarvoEditorMenuBar> (*this, ZarvoEditorMenuBar::HideFlags());

    auto& commandManager = manager.getCommandManager();
    // With a fixed first target, commands reach this editor whichever component has the keyboard
    // focus.
    commandManager.setFirstCommandTarget (this);

    menuBar = std::make_unique<ZarvoMenuBarComponent> (this);
    addAndMakeVisible (*menuBar);
    setApplicationCommandManagerToWatch (&commandManager);
    commandManager.registerAllCommandsForTarget (this);

    // A plug-in has no application object, so this is null there and only the editor's commands
    // are registered.
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager.registerAllCommandsForTarget (application);

    // The mapping comes back with a host's saved state, whose text the framework's reader may not
    // take as it stands.
    if (const auto text = manager.getProperty (Ids::zarvoKeyboardMapping).toString(); text.isNotEmpty())
    {
        // The view borrows the bytes of text, without the terminator, so text must outlive its
        // use.
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        std::unique_ptr<juce::XmlElement> mappings;
        juce::String repairNote;
        // The structure check comes first, and the parser never sees text in which it finds a
        // problem.
        const auto structureProblem = ZarvoPanelFile::findXmlStructureProblem (bytes.data(), bytes.size());
        const auto parsed = structureProblem.isNotEmpty() ? juce::Result::fail (structureProblem)
                                                          : ZarvoXmlText::parse (bytes, mappings, repairNote);

        // Needs the commands registered by now: the framework adds keys only to commands it knows,
        // and the stored XML holds just the differences from their default keys.
        if (parsed.wasOk() && mappings != nullptr)
            commandManager.getKeyMappings()->restoreFromXml (*mappings);
        else
            ZarvoLog::logToGlobal ("The saved keyboard mapping " + parsed.getErrorMessage() + ", the default keys are used", LogWarn);
    }

    // Keys typed anywhere in the editor reach the commands, in the program's window and in a host's.
    addKeyListener (commandManager.getKeyMappings());

    // Until here getActivePanelEditor answers null. showPanel and resized use this object
    // unchecked, so neither may run earlier.
    documentPanel = std::make_unique<ZarvoDocumentPanel> (manager);
    addAndMakeVisible (*documentPanel);

    // Panels opened before this editor existed get their tabs here; those opened later arrive
    // through panelAdded.
    for (int i = 0; i < manager.getNumPanels(); ++i)
        if (auto* panel = manager.getPanel (i))
            showPanel (*panel);

    if (! juce::JUCEApplicationBase::isStandaloneApp() && ! isRestrictedInstance())
    {
        // The null constrainer sets no size limits on the drag.
        resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, nullptr);
        addAndMakeVisible (*resizeCorner);
        // The corner overlaps the lower right of the document panel, so it must stay in front to
        // remain within reach of the mouse.
        resizeCorner->setAlwaysOnTop (true);

        // The host may resize its window as the corner does; a host asks before it resizes, and
        // the framework's plug-in side answers no for an editor that is not resizable.
        setResizable (true, false);
    }

    // Read before anything sizes the editor: setBounds leads to resized, which writes the new
    // bounds over the stored ones. The 800 by 600 default applies only when the property is empty.
    const auto bounds = getStoredBounds();
    setBounds (bounds.isEmpty() && manager.getProperty (Ids::zarvoEditorBounds).toString().isEmpty()
                   ? juce::Rectangle<int> (800, 600) : bounds);

    setColourScheme (getColourSchemeFromName (manager.getProperty (Ids::zarvoColourScheme)));
    setUsingNativeAlertWindows ((bool) manager.getProperty (Ids::zarvoNativeAlerts));
    // Registered after the tabs are built, so the changes of active document made while adding
    // them do not come back here as callbacks.
    manager.addListener (this);

    if (auto* active = manager.getActivePanel())
        if (auto* editor = documentPanel->getEditorOf (*active))
            documentPanel->setActiveDocument (editor);

    // A restricted instance takes its hidden menus from the active panel. The menu bar's model is
    // this editor and not the menus object, so the object can be replaced after the bar is built.
    if (isRestrictedInstance())
    {
        if (auto* active = manager.getActivePanel())
        {
            const auto editorTree = active->getEditorTree (true);
            ZarvoEditorMenuBar::HideFlags hide;
            hide.programs = (bool) editorTree[Ids::uiPanelProgramsMenuHideOnExport];
            hide.controller = (bool) editorTree[Ids::uiPanelMidiControllerMenuHideOnExport];
            hide.thru = (bool) editorTree[Ids::uiPanelMidiThruMenuHideOnExport];
            hide.channel = (bool) editorTree[Ids::uiPanelMidiChannelMenuHideOnExport];
            menus = std::make_unique<ZarvoEditorMenuBar> (*this, hide);
        }
    }

    // Brings the processor and the menu bar's visibility into line with the panel that is active
    // at the end of construction.
    activePanelChanged();
}

ZarvoEditor::~ZarvoEditor()
{
    // Comes first, so that no callback from the manager meets an editor whose document panel is
    // already gone.
    manager.removeListener (this);

    // Commands and windows that outlive this editor must not reach it.
    auto& commandManager = manager.getCommandManager();

    // Another target may have taken this place since, and then it keeps it.
    if (commandManager.getFirstCommandTarget (0) == this)
        commandManager.setFirstCommandTarget (nullptr);

    removeKeyListener (commandManager.getKeyMappings());
    setApplicationCommandManagerToWatch (nullptr);
    // The panel editors and the menu bar go while this object is still the default look-and-feel,
    // which is given up only afterwards.
    documentPanel.reset();
    menuBar.reset();

    // Several editors can live in one process. If a second one has made itself the default since,
    // closing the first must leave that in place; null brings back the framework's own default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// An empty result means that nothing is stored or that a single instance has no active panel. In a
// single instance the stored text only shows that bounds exist, and the size comes from the
// panel's canvas.
juce::Rectangle<int> ZarvoEditor::getStoredBounds() const
{
    const auto text = manager.getProperty (Ids::zarvoEditorBounds).toString();

    if (text.isEmpty())
        return {};

    if (! manager.isSingleInstance())
        return juce::Rectangle<int>::fromString (text);

    auto* active = manager.getActivePanel();

    if (active == nullptr)
        return {};

    const auto editorTree = active->getEditorTree (true);
    auto bounds = juce::Rectangle<int>::fromString (editorTree[Ids::uiPanelCanvasRectangle].toString());

    // A missing property counts as a visible menu bar. With a canvas of 400 by 300 and a menu bar
    // height of 24 the editor becomes 400 by 324, so the whole canvas fits below the bar.
    if ((bool) editorTree.getProperty (Ids::uiPanelMenuBarVisible, true))
        bounds.setHeight (bounds.getHeight() + (int) manager.getProperty (Ids::zarvoMenuBarHeight));

    return bounds;
}

juce::LookAndFeel_V4::ColourScheme ZarvoEditor::getColourSchemeFromName (const juce::var& name)
{
    const auto text = name.toString();

    // The comparison is case-sensitive: "dark" ends up with the light scheme.
    if (text == "Dark")
        return juce::LookAndFeel_V4::getDarkColourScheme();

    if (text == "Midnight" || text == "Grey")
        return juce::LookAndFeel_V4::getMidnightColourScheme();

    return juce::LookAndFeel_V4::getLightColourScheme();
}

void ZarvoEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffd3d3d3));
}

void ZarvoEditor::resized()
{
    if (menuBar->isVisible())
    {
        // At 800 by 600 with a height of 24, the panels get 800 by 576, starting at y 24.
        const auto height = (int) manager.getProperty (Ids::zarvoMenuBarHeight);
        menuBar->setBounds (0, 0, getWidth(), height);
        documentPanel->setBounds (0, height, getWidth(), getHeight() - height);
    }
    else
    {
        documentPanel->setBounds (getLocalBounds());
    }

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 24, getHeight() - 24, 24, 24);

    manager.setProperty (Ids::zarvoEditorBounds, getBounds().toString());
}

// With no active panel the menu bar stays as it was. The visibility is compared first, so the
// layout runs again only when it changes.
void ZarvoEditor::activePanelChanged()
{
    zarvoProcessor.activePanelChanged();

    if (auto* panel = getActivePanel())
    {
        const auto visible = (bool) panel->getEditorTree (true).getProperty (Ids::uiPanelMenuBarVisible, true);

        if (visible != menuBar->isVisible())
            setMenuBarVisible (visible);
    }
}

void ZarvoEditor::setMenuBarVisible (bool shouldBeVisible)
{
    menuBar->setVisible (shouldBeVisible);
    // Changing a child's visibility does not make the framework call resized, so the freed or
    // needed space is shared out here.
    resized();
}

ZarvoPanel* ZarvoEditor::getActivePanel() const
{
    return manager.getActivePanel();
}

ZarvoPanelEditor* ZarvoEditor::getActivePanelEditor() const
{
    auto* panel = getActivePanel();
    // The document panel is null while the constructor registers commands, and their info asks for
    // the active panel's editor at that time.
    return panel != nullptr && documentPanel != nullptr ? documentPanel->getEditorOf (*panel) : nullptr;
}

bool ZarvoEditor::isRestrictedInstance() const
{
    return manager.getInstanceMode() == InstanceSingleRestriced;
}

void ZarvoEditor::showPanel (ZarvoPanel& panel)
{
    // The last argument gives the new panel editor to the document panel, which deletes it when
    // its document is removed.
    documentPanel->addDocument (new ZarvoPanelEditor (panel, manager), juce::Colours::lightgrey, true);
}

void ZarvoEditor::panelAdded (ZarvoPanel& panel)
{
    showPanel (panel);
}

void ZarvoEditor::panelClosing (ZarvoPanel& panel)
{
    if (auto* editor = documentPanel->getEditorOf (panel))
        documentPanel->closeDocument (editor, false);
}

// Activating a document makes the document panel call the manager's setActivePanel. Comparing with
// the current document first keeps the two from calling each other in turn.
void ZarvoEditor::activePanelChanged (ZarvoPanel* panel)
{
    if (panel != nullptr)
        if (auto* editor = documentPanel->getEditorOf (*panel))
            if (documentPanel->getActiveDocument() != editor)
                documentPanel->setActiveDocument (editor);

    activePanelChanged();
}

void ZarvoEditor::panelTitleChanged (ZarvoPanel& panel)
{
    if (auto* editor = documentPanel->getEditorOf (panel))
        editor->titleChanged();

    // The processor is told only about the active panel; a new title on another one changes just
    // its tab.
    if (&panel == getActivePanel())
        zarvoProcessor.activePanelChanged();
}

//==============================================================================
void ZarvoEditor::showKeyboardMappingDialog()
{
    auto& commandManager = manager.getCommandManager();
    auto* mappings = commandManager.getKeyMappings();

    {
        // The inner block ends the mapping editor's life before the mappings are written out.
        juce::KeyMappingEditorComponent mappingEditor (*mappings, true);
        ZarvoWindowManager::showModalDialog (manager, "Keyboard mapping", mappingEditor, true, this);
    }

    // Passing true writes only the differences from the default keys, which the constructor later
    // lays over the registered defaults.
    if (const auto xml = mappings->createXml (true))
        manager.setProperty (Ids::zarvoKeyboardMapping, xml->toString());
}

juce::ApplicationCommandTarget* ZarvoEditor::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void ZarvoEditor::getAllCommands (juce::Array<juce::CommandID>& commandIds)
{
    ZarvoEditorCommandSet::getAllCommands (commandIds);
}

void ZarvoEditor::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    commands->getCommandInfo (commandId, info);
}

bool ZarvoEditor::perform (const InvocationInfo& invocation)
{
    return commands->perform (invocation);
}

juce::StringArray ZarvoEditor::getMenuBarNames()
{
    return menus->getMenuBarNames();
}

juce::PopupMenu ZarvoEditor::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    return menus->getMenuForIndex (topLevelMenuIndex);
}

void ZarvoEditor::menuItemSelected (int menuItemId, int topLevelMenuIndex)
{
    menus->menuItemSelected (menuItemId, topLevelMenuIndex);
}

//==============================================================================
bool ZarvoEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One panel file is enough to accept a mixed drag, so filesDropped has to test each file
    // again.
    for (const auto& path : files)
        if (ZarvoPanelFile::isPanelFile (juce::File (path)))
            return true;

    return false;
}

void ZarvoEditor::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (const juce::File file (path); ZarvoPanelFile::isPanelFile (file))
            zarvoProcessor.openFile (file);
}
