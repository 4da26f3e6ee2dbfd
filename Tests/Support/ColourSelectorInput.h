#pragma once

#include "Editor/Properties/ZarvoColourEditorComponent.h"
#include "Support/MessageLoop.h"
#include "Support/PeerInput.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace ZarvoTest
{
/** Works the colour selector that a colour field opened in a call-out box, as a user does: types
    digits into the text boxes of its sliders, drags a slider, presses its reset button and closes
    the box with the escape key. */
class ColourSelectorInput final
{
public:
    using Pane = ZarvoColourEditorComponent::ZarvoColourSelectorComp;

    /** The selector pane of the call-out box on the desktop, once it is showing; null when none
        opens within a second. */
    static Pane* findOpen()
    {
        Pane* pane = nullptr;

        if (! runMessageLoopUntil ([&pane] { return (pane = findShowing()) != nullptr; }, 1000))
            return nullptr;

        // The box takes the keyboard focus once the window system has shown it; a text box
        // edited before that would lose its editor to the box.
        runMessageLoopUntil ([pane] { return pane->getPeer() != nullptr && pane->getPeer()->isFocused(); }, 2000);
        runMessageLoopFor (30);
        return pane;
    }

    /** The pane's slider of the colour component ("red", "green", "blue" or "alpha"). */
    static juce::Slider* slider (Pane& pane, const juce::String& component)
    {
        return find<juce::Slider> (pane, [&component] (juce::Slider& s) { return s.getName() == component; });
    }

    /** Clicks the text box of the component's slider and types the hexadecimal digits into it,
        then waits until the slider holds them. The selector sets every slider's text after each
        change it hears of, which closes a text box being edited: a box that closes before the
        typing is clicked again. */
    static bool typeComponent (Pane& pane, const juce::String& component, const juce::String& digits)
    {
        // The box closes, and deletes the pane, when it loses the keyboard focus to another
        // window: what the message loop may have deleted is held through safe pointers.
        juce::Component::SafePointer<juce::Slider> box (slider (pane, component));
        juce::Component::SafePointer<juce::Label> label (box != nullptr ? find<juce::Label> (*box, [] (juce::Label&) { return true; }) : nullptr);

        for (int attempt = 0; attempt < 3 && label != nullptr; ++attempt)
        {
            PeerInput::click (*label, label->getLocalBounds().getCentre());
            runMessageLoopFor (50);

            if (label == nullptr)
                return false;

            if (auto* editor = label->getCurrentTextEditor())
            {
                editor->selectAll();
                PeerInput::type (*label, digits + "\n");
                const auto wanted = (double) digits.getHexValue32();
                runMessageLoopUntil ([box, wanted] { return box == nullptr || box->getValue() == wanted; }, 1000);
                runMessageLoopFor (50);
                return box != nullptr && box->getValue() == wanted;
            }
        }

        return false;
    }

    static bool pressReset (Pane& pane)
    {
        auto* button = find<juce::TextButton> (pane, [] (juce::TextButton& b) { return b.getButtonText() == "Reset to Default"; });

        if (button == nullptr)
            return false;

        PeerInput::click (*button, button->getLocalBounds().getCentre());
        runMessageLoopFor (50);
        return true;
    }

    /** Closes the box with the escape key and waits until it is gone. */
    static bool close (Pane& pane)
    {
        PeerInput::key (pane, juce::KeyPress (juce::KeyPress::escapeKey));
        return runMessageLoopUntil ([] { return findShowing() == nullptr; }, 1000);
    }

    static Pane* findShowing()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                if (box->isShowing())
                    if (auto* pane = find<Pane> (*box, [] (Pane&) { return true; }))
                        return pane;

        return nullptr;
    }

private:
    template <typename Type, typename Wanted>
    static Type* find (juce::Component& parent, Wanted wanted)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child))
                if (wanted (*typed))
                    return typed;

            if (auto* found = find<Type> (*child, wanted))
                return found;
        }

        return nullptr;
    }
};
} // namespace ZarvoTest
