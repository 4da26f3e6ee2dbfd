#pragma once

#include "Components/Base/ZarvoComponent.h"
#include "Editor/Canvas/ZarvoComponentSelection.h"
#include "Editor/Canvas/ZarvoPanelCanvas.h"
#include "Editor/Canvas/ZarvoPanelCanvasLayer.h"
#include "Editor/ZarvoPanelEditor.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "MIDI/ZarvoMIDIDevice.h"
#include "MIDI/ZarvoMIDIDeviceManager.h"
#include "Model/ZarvoPanelFile.h"
#include "Model/ZarvoPanelFileOperations.h"
#include "Model/ZarvoUserInterface.h"
#include "Support/HeadlessManager.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"
#include "Support/RecordingMidiListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ZarvoTest
{
/** Adds a label modulator "name" at the bounds to a panel tree. */
inline juce::ValueTree addLabel (PanelTreeBuilder& builder, const juce::String& name, juce::Rectangle<int> bounds)
{
    auto modulator = builder.addModulator (name, Ids::uiLabel);
    modulator.getChildWithName (Ids::component).setProperty (Ids::componentRectangle, bounds.toString(), nullptr);
    return modulator;
}

/** Adds a slider "name" sending the CC at the bounds to a panel tree. */
inline juce::ValueTree addCCSlider (PanelTreeBuilder& builder, const juce::String& name, int controller, juce::Rectangle<int> bounds)
{
    builder.ccModulator (name, controller, 0);
    auto modulator = builder.tree.getChild (builder.tree.getNumChildren() - 1);
    modulator.getChildWithName (Ids::component).setProperty (Ids::componentRectangle, bounds.toString(), nullptr);
    return modulator;
}

/** The buttons and keys of the canvas's presses: the right button, and the left one with Ctrl
    (toggles a component in the selection) or with Shift (moves the selection). */
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier };
inline const juce::ModifierKeys shiftClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

/** A panel of a headless manager shown by its real panel editor in a window of its own: the test
    gives the canvas mouse and key input through the window and answers the editor's menus, file
    choosers and messages through the user interface's dialogs. The panel writes its MIDI to the
    loopback port "Out", whose bytes `sent` records. */
class CanvasTestEditor final
{
public:
    /** Opens the panel of the tree in edit mode and shows its editor at the size. */
    explicit CanvasTestEditor (PanelTreeBuilder builder, juce::Point<int> size = { 900, 700 })
    {
        ensureGuiDisplay();
        ZarvoUserInterface::Dialogs dialogs;
        dialogs.showMessage = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        {
            messages.add (title + ": " + message);
        };
        dialogs.showPopupMenu = [this] (const juce::PopupMenu& menu)
        {
            menus.push_back (menu);
            return answerMenu != nullptr ? answerMenu (menu) : 0;
        };
        dialogs.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String&, const juce::String&)
        {
            questions.add (title + ": " + message);
            return answerOkCancel;
        };
        dialogs.chooseFiles = [this] (const ZarvoUserInterface::FileChooserRequest& request)
        {
            requests.push_back (request);
            return chosenFiles;
        };
        manager->getUserInterface().setDialogs (dialogs);

        manager.ports->addPort ("Out");
        manager->getMIDIDeviceManager().refreshDevices();
        out = manager->getMIDIDeviceManager().getDeviceByName ("Out", ZarvoMIDIDeviceType::inputDevice, true);
        out->addListener (&sent);

        builder.property (Ids::panelMidiOutputDevice, "Out");
        panel = manager->addPanel (builder.tree, false);
        editor = std::make_unique<ZarvoPanelEditor> (*panel, *manager);
        editor->setSize (size.x, size.y);
        window = std::make_unique<DesktopWindow> (*editor);
        runMessageLoopFor (20);
    }

    ~CanvasTestEditor()
    {
        window.reset();
        editor.reset();

        if (auto* device = out.get())
            device->removeListener (&sent);
    }

    ZarvoPanelCanvas& canvas() const                       { return editor->getCanvas(); }
    ZarvoComponentSelection& selection() const             { return *editor->getSelection(); }

    /** The component of a modulator; null when there is none. */
    ZarvoComponent* component (const juce::String& name) const
    {
        auto* modulator = panel->getModulatorByName (name);
        return modulator != nullptr ? dynamic_cast<ZarvoComponent*> (modulator->getComponent()) : nullptr;
    }

    /** The component's bounds in the canvas. */
    juce::Rectangle<int> boundsOf (const juce::String& name) const
    {
        auto* c = component (name);
        return c != nullptr ? canvas().getLocalArea (c->getParentComponent(), c->getBounds()) : juce::Rectangle<int>();
    }

    /** The names of the selected components, in selection order. */
    juce::StringArray selectedNames() const
    {
        juce::StringArray names;

        for (auto* c : selection().getItemArray())
            names.add (c->getOwner().getName());

        return names;
    }

    /** The names of the panel's modulators, in panel order. */
    juce::StringArray modulatorNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < panel->getNumModulators(); ++i)
            names.add (panel->getModulatorByIndex (i)->getName());

        return names;
    }

    /** Selects the components as a user does: a click on the first, Ctrl-clicks on the others. */
    void selectByMouse (const juce::StringArray& names)
    {
        for (int i = 0; i < names.size(); ++i)
            PeerInput::click (canvas(), boundsOf (names[i]).getCentre(),
                              i == 0 ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : ctrlClick);
    }

    /** Presses and releases a key in the window, after the canvas's top layer took the focus. */
    bool key (const juce::KeyPress& keyPress)
    {
        return PeerInput::key (canvas(), keyPress);
    }

    /** Drags from the start to the end through the window in steps and releases there. The
        framework keeps a finished drag a moment (until its next timer) and starts no new one
        before it has gone, so this waits for it first. */
    void drag (juce::Point<int> start, juce::Point<int> end, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        runMessageLoopFor (400);
        PeerInput::press (canvas(), start, buttons);

        for (int i = 1; i <= 8; ++i)
        {
            PeerInput::dragTo (canvas(), start + (end - start) * i / 8, buttons);
            runMessageLoopFor (10);
        }

        PeerInput::release (canvas(), end);
        settle();
    }

    /** Saves the panel into the file (replacing what it held) and reads the file back. */
    juce::ValueTree saveAndRead (const juce::File& file) const
    {
        EXPECT_TRUE (file.replaceWithText ("old contents"));
        panel->setProperty (Ids::panelFilePath, file.getFullPathName(), false);
        EXPECT_TRUE (panel->getFileOperations().savePanel().wasOk());
        juce::ValueTree saved;
        EXPECT_TRUE (ZarvoPanelFile::open (file, saved).wasOk());
        return saved;
    }

    /** Lets the panel's change messages arrive. */
    void settle() const  { runMessageLoopFor (30); }

    HeadlessManager manager;
    juce::WeakReference<ZarvoMIDIDevice> out;
    RecordingMidiListener sent;
    ZarvoPanel* panel = nullptr;
    std::unique_ptr<ZarvoPanelEditor> editor;
    std::unique_ptr<DesktopWindow> window;

    std::vector<juce::PopupMenu> menus;
    std::function<int (const juce::PopupMenu&)> answerMenu;
    std::vector<ZarvoUserInterface::FileChooserRequest> requests;
    juce::Array<juce::File> chosenFiles;
    juce::StringArray messages;
    juce::StringArray questions;
    bool answerOkCancel = true;
};
} // namespace ZarvoTest
