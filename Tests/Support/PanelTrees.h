#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Model/ZarvoManager.h"
#include "MIDI/ZarvoMidiMessage.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace ZarvoTest
{
/** The plug-in processor as the manager sees it: records what reaches the host's MIDI queue,
    host parameter notifications and alerts, and hands out an overrides tree. */
class RecordingProcessor final : public ZarvoManager::Owner
{
public:
    juce::ValueTree getOverridesTree() const override  { return overrides.createCopy(); }

    void addMidiToOutputQueue (ZarvoMidiMessage& message) override
    {
        for (const auto metadata : message.getMidiBuffer (1))
            record (metadata.getMessage());
    }

    void addMidiMessageToOutputQueue (const juce::MidiMessage& message) override  { record (message); }

    void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            record (metadata.getMessage());
    }

    void notifyHostParameter (int, float) override {}

    void showAlert (const juce::String& title, const juce::String&) override  { alerts.add (title); }

    /** Returns the bytes queued for the host so far. */
    std::vector<std::vector<juce::uint8>> getHostMessages() const
    {
        const juce::ScopedLock sl (lock);
        return hostMessages;
    }

    juce::ValueTree overrides { Ids::zarvoOverrides };
    juce::StringArray alerts;

private:
    void record (const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl (lock);
        hostMessages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }

    juce::CriticalSection lock;
    std::vector<std::vector<juce::uint8>> hostMessages;
};

/** Builds saved panel trees in code. */
class PanelTreeBuilder final
{
public:
    explicit PanelTreeBuilder (const juce::String& name = "Test Panel")
    {
        tree.setProperty (Ids::name, name, nullptr);
        tree.setProperty (Ids::panelScheme, 4, nullptr);
    }

    /** Adds a Lua method with its code. */
    PanelTreeBuilder& method (const juce::String& methodName, const juce::String& code)
    {
        auto luaManager = tree.getOrCreateChildWithName (Ids::luaManager, nullptr);
        auto methods = luaManager.getOrCreateChildWithName (Ids::luaManagerMethods, nullptr);
        juce::ValueTree method (Ids::luaMethod);
        method.setProperty (Ids::luaMethodName, methodName, nullptr);
        method.setProperty (Ids::luaMethodCode, code, nullptr);
        methods.appendChild (method, nullptr);
        return *this;
    }

    /** Sets a panel property. */
    PanelTreeBuilder& property (const juce::Identifier& name, const juce::var& value)
    {
        tree.setProperty (name, value, nullptr);
        return *this;
    }

    /** Adds a slider modulator sending a CC with a saved value, exported under the next host index. */
    PanelTreeBuilder& ccModulator (const juce::String& modulatorName, int controller, int value)
    {
        auto modulator = addModulator (modulatorName, Ids::uiSlider);
        modulator.setProperty (Ids::modulatorValue, value, nullptr);
        modulator.setProperty (Ids::modulatorMax, 127, nullptr);
        modulator.setProperty (Ids::vstIndex, nextVstIndex++, nullptr);
        juce::ValueTree midi (Ids::midi);
        midi.setProperty (Ids::midiMessageType, 0, nullptr);
        midi.setProperty (Ids::midiMessageChannel, 1, nullptr);
        midi.setProperty (Ids::midiMessageZarvoNumber, controller, nullptr);
        modulator.appendChild (midi, nullptr);
        return *this;
    }

    /** Calls the function with the name and the component tree of each modulator added so far. */
    template <typename Function>
    PanelTreeBuilder& forEachComponent (Function&& function)
    {
        for (auto modulator : tree)
            if (modulator.hasType (Ids::modulator))
                function (modulator[Ids::name].toString(), modulator.getChildWithName (Ids::component));

        return *this;
    }

    /** Adds a modulator with a component of the type; any type but a slider is saved as static. */
    juce::ValueTree addModulator (const juce::String& modulatorName, const juce::Identifier& uiType)
    {
        tree.getOrCreateChildWithName (Ids::uiPanelEditor, nullptr);
        juce::ValueTree modulator (Ids::modulator);
        modulator.setProperty (Ids::name, modulatorName, nullptr);

        if (uiType != Ids::uiSlider)
            modulator.setProperty (Ids::modulatorIsStatic, true, nullptr);

        juce::ValueTree component (Ids::component);
        component.setProperty (Ids::uiType, uiType.toString(), nullptr);
        modulator.appendChild (component, nullptr);
        tree.appendChild (modulator, nullptr);
        return modulator;
    }

    /** Adds a modulator with a component of the type at the place given on the canvas, without
        its name label, and with the component properties given. */
    PanelTreeBuilder& widget (const juce::String& modulatorName, const juce::Identifier& uiType, juce::Rectangle<int> area,
                              std::initializer_list<std::pair<juce::Identifier, juce::var>> properties = {})
    {
        auto component = addModulator (modulatorName, uiType).getChildWithName (Ids::component);
        component.setProperty (Ids::componentRectangle, area.toString(), nullptr);
        component.setProperty (Ids::componentLabelVisible, false, nullptr);

        for (const auto& [property, value] : properties)
            component.setProperty (property, value, nullptr);

        return *this;
    }

    juce::ValueTree tree { Ids::panel };
    int nextVstIndex = 0;
};
} // namespace ZarvoTest
