#pragma once

#include "Model/ZarvoManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ZarvoLog;
class ZarvoPanelProcessor;
class ZarvoStateSnapshot;

/** The audio processor of every deliverable and the root of one running instance: it reads the
    overrides file, creates the log and the manager, exchanges MIDI with the host in the audio
    callback, presents exported modulators as host parameters and stores the whole state in the
    host's state chunk.
*/
class ZarvoProcessor final : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
                             public ZarvoManager::Owner,
                             private juce::AsyncUpdater
{
public:
    /** Builds the instance: overrides, log, manager with its defaults or embedded panel. The
        MIDI devices are the framework's unless other ports are given (as tests give loopback ones). */
    explicit ZarvoProcessor (std::shared_ptr<ZarvoMidiPortProvider> portProvider = std::make_shared<ZarvoJuceMidiPortProvider>());

    /** Deletes the panel processors, then the manager with its panels; the log stays. */
    ~ZarvoProcessor() override;

    //==============================================================================
    /** Resets the host output queue to the rate and reserves the thru buffer. */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    /** Does nothing. */
    void releaseResources() override {}

    /** Hands host MIDI to the registered panels, then replaces it by their thru and the queued output. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;

    //==============================================================================
    /** Returns true: every deliverable shows the editor. */
    bool hasEditor() const override                                 { return true; }

    /** Returns a new editor of the manager's panels, or the strip whose window holds one when
        useWrapper is true; the caller (the host or the standalone window) owns it. */
    juce::AudioProcessorEditor* createEditor() override;

    /** True only in a plug-in on Windows inside Ableton Live, unless `zarvoUseEditorWrapper` is off. */
    bool useWrapper() const;

    //==============================================================================
    /** Returns the manager's name for the host: the exported panel's name and author, or "Zarvo|Morvane". */
    const juce::String getName() const override;

    /** True only for the layouts the processor is built with: one input and one output bus,
        each stereo or switched off. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    bool acceptsMidi() const override                               { return true; }
    bool producesMidi() const override                              { return true; }
    double getTailLengthSeconds() const override                    { return 0.0; }

    /** Returns the identity answers for 1025 to 1029, else "Audio Input: " and the index. */
    const juce::String getInputChannelName (int channelIndex) const override;

    /** Returns "Audio Output: " and the index. */
    const juce::String getOutputChannelName (int channelIndex) const override;

    bool isInputChannelStereoPair (int) const override              { return true; }
    bool isOutputChannelStereoPair (int) const override             { return true; }

    //==============================================================================
    /** Returns the larger of the exported modulator count and `zarvoMaxExportedVstParameters`. */
    int getNumParameters() override;

    /** Returns the normalised value of the modulator at the index, 0 without one. */
    float getParameter (int index) override;

    /** Hands a value from 0 to 1 to the modulator at the index; anything else is ignored. */
    void setParameter (int index, float newValue) override;

    /** Returns the modulator's host parameter name, or "undefined_" and the index; off the message
        thread, the name as the state snapshot last took it. */
    const juce::String getParameterName (int index) override;

    /** Returns the modulator's host parameter text, or "value_" and the index. */
    const juce::String getParameterText (int index) override;

    //==============================================================================
    int getNumPrograms() override                                   { return 1; }
    int getCurrentProgram() override                                { return 0; }

    /** Does nothing but trace. */
    void setCurrentProgram (int index) override;

    /** Returns "Default ZARVO program" for every index. */
    const juce::String getProgramName (int index) override;

    /** Does nothing but trace. */
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    /** Writes the manager's state as a state chunk; without a state the block stays as it is. A
        host thread gets the state that the message thread last made, without waiting for it. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores the state of a valid chunk; any other data changes nothing. A host thread hands
        the read state to the message thread and returns at once; until it is restored, the
        chunk is the state that getStateInformation gives. Of chunks set before the message
        thread comes to them, the last one is restored. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restores a state element unless Ctrl+R is held, which keeps the start-up state. False
        when a running restore keeps the state to apply it next. Message thread. */
    bool setStateFromXml (const juce::XmlElement* state);

    //==============================================================================
    /** Queues a message's sub-messages for the host, stamping them 1, 2, 3 ... in the caller's object. Any thread. */
    void addMidiToOutputQueue (ZarvoMidiMessage& message) override;

    /** Queues a framework message for the host. Any thread. */
    void addMidiMessageToOutputQueue (const juce::MidiMessage& message) override;

    /** Queues every message of the buffer for the host, in order. Any thread. */
    void addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer) override;

    /** Tells the host that the parameter at the index has a new value; indices beyond the count
        the host was given at construction are not reported. Any thread. */
    void notifyHostParameter (int index, float normalisedValue) override;

    /** Shows a warning box without waiting for it. */
    void showAlert (const juce::String& title, const juce::String& message) override;

    /** Returns the overrides tree (shared, not copied). */
    juce::ValueTree getOverridesTree() const override               { return overrides; }

    /** Lets the panel processor take part in the host's MIDI; adding twice keeps one entry. */
    void addPanelProcessor (ZarvoPanelProcessor& panelProcessor);

    /** Takes the panel processor out of the host's MIDI, after a running panel pass has ended. */
    void removePanelProcessor (ZarvoPanelProcessor& panelProcessor);

    /** Returns the number of panel processors taking part in the host's MIDI. */
    int getNumPanelProcessors() const;

    //==============================================================================
    /** Returns a setting of the manager, or else of the overrides; void when neither has it. */
    juce::var getProperty (const juce::Identifier& property) const;

    /** True when the manager's settings or the overrides have the property. */
    bool hasProperty (const juce::Identifier& property) const;

    /** Returns the overrides file next to the plug-in or program file. */
    juce::File getOverridesFile() const                             { return overridesFile; }

    /** Returns the manager. */
    ZarvoManager* getManager() const noexcept                       { return manager.get(); }

    /** Returns the log the processor created. */
    ZarvoLog& getLog() const noexcept                               { return *log; }

    /** Opens a panel file in the manager, as a user's open does: a file holding Lua code that
        is not trusted asks first. A failure goes to the log as an error, which shows it. */
    void openFile (const juce::File& file);

    /** Tells the change listeners that the active panel changed. */
    void activePanelChanged()                                       { sendChangeMessage(); }

private:
    class PanelProcessorList;

    ZarvoPanel* getIdentityPanel() const;
    void handleAsyncUpdate() override;
    void restoreIncomingStates();

    const bool hostIsLive;
    juce::MidiBuffer thruBuffer;
    ZarvoLog* log = nullptr;
    std::unique_ptr<ZarvoManager> manager;
    const juce::File applicationFile;
    const juce::File overridesFile;
    juce::ValueTree overrides;
    juce::CriticalSection outputQueueLock; // held by senders only, while one list is queued
    juce::MidiMessageCollector outputCollector;
    juce::CriticalSection panelProcessorLock;
    juce::Array<ZarvoPanelProcessor*> registeredPanelProcessors;
    std::atomic<int> numRegisteredPanelProcessors { 0 };
    std::unique_ptr<PanelProcessorList> panelProcessors;
    std::unique_ptr<ZarvoStateSnapshot> stateSnapshot;
    juce::CriticalSection incomingLock; // held only to hand over the state below
    std::unique_ptr<juce::XmlElement> incomingState;
    juce::int64 incomingNumber = 0;
    juce::int64 takenNumber = 0; // the last incoming state handed to a restore; message thread
    int hostParameterCount = 0;
    const juce::String outputLogName { "VST OUTPUT" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoProcessor)
};

/** The plug-in entry: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
