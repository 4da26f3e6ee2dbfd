/*
 * Joins the plug-in host to one manager of panels. In an audio block, host MIDI runs through the
 * registered panel processors into a thru buffer that takes its place, and the messages queued for
 * the host are then merged in. Parameter names and saved state come from the trees where the
 * message manager is locked, and from the state snapshot elsewhere. A state set by the host is
 * parked under incomingLock and restored at once or by the async update, depending on the thread.
 */
#include "Hosting/ZarvoProcessor.h"
#include "Windows/ZarvoProgramUserInterface.h"
#include "Hosting/ZarvoEditor.h"
#include "Hosting/ZarvoProcessorEditorForLive.h"
#include "Hosting/ZarvoProgramLuaRegistrars.h"
#include "Foundation/ZarvoValueTreeObjectList.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoManagerVst.h"
#include "Model/Modulator/ZarvoModulator.h"
#include "Model/ZarvoPanel.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoVersion.h"
#include "Hosting/ZarvoPanelProcessor.h"
#include "Hosting/ZarvoOverridesFile.h"
#include "Hosting/ZarvoStateChunk.h"
#include "Hosting/ZarvoStateSnapshot.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "MIDI/ZarvoMidiMessage.h"

namespace
{
constexpr double defaultSampleRate = 44100.0;
constexpr size_t thruBufferBytes = 8192;
constexpr int parametersWithoutManager = 128;

constexpr auto manufacturerName = "Morvane";
constexpr auto pluginCode = "ZRVO";
constexpr auto pluginName = "Zarvo";

juce::String getVersionString()
{
    return ZarvoVersion::getText();
}

// Logs in debug builds; in others the text is still put together by the caller and then dropped.
void trace (const juce::String& text)
{
   #if JUCE_DEBUG
    if (auto* log = ZarvoLog::globalLog.load())
        log->logMessage (text, LogDebug);
   #else
    juce::ignoreUnused (text);
   #endif
}

bool isAbletonLive (const juce::File& hostFile)
{
    // The space after the word is part of the match: "Live Set.exe" is accepted, "Olive.exe" is
    // not.
    return hostFile.getFileName().containsIgnoreCase ("Live ");
}

juce::String getInstanceVersionString (const ZarvoPanel& panel)
{
    return panel.getProperty (Ids::panelVersionMajor).toString() + "." + panel.getProperty (Ids::panelVersionMinor).toString();
}

/** The sample positions of the collector count from its last block, so queued copies carry the time of queueing. */
// The output collector's clock, in seconds.
double collectorTimeNow()
{
    // JUCE's collector measures its blocks with this same millisecond counter times 0.001, so
    // stamps from another clock would place messages wrongly in the block.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// True on the message thread and on a thread holding the message manager's lock: only there may
// a host call read the trees; anywhere else it reads the state snapshot.
bool mayReadTrees()
{
    // Asking without creating keeps the check free of side effects; where no message manager
    // exists the answer is false.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
}
} // namespace

//==============================================================================
/** One panel processor for each panel tree of the manager's tree. */
class ZarvoProcessor::PanelProcessorList final : public ZarvoValueTreeObjectList<ZarvoPanelProcessor>
{
public:
    explicit PanelProcessorList (ZarvoProcessor& ownerProcessor)
        : ZarvoValueTreeObjectList (ownerProcessor.manager->getManagerTree()),
          processor (ownerProcessor)
    {
        // Called from this constructor's body because the overrides below, and the processor
        // reference they use, are not available while the base class is being constructed.
        rebuildObjects();
    }

    ~PanelProcessorList() override
    {
        freeObjects();
    }

private:
    bool isSuitableType (const juce::ValueTree& tree) const override
    {
        return tree.hasType (Ids::panel);
    }

    std::unique_ptr<ZarvoPanelProcessor> createNewObject (const juce::ValueTree& tree) override
    {
        auto& manager = *processor.manager;

        // ValueTree equality means the same underlying node, not equal content, so two panels with
        // identical properties are still told apart.
        for (int i = 0; i < manager.getNumPanels(); ++i)
            if (auto* panel = manager.getPanel (i); panel != nullptr && panel->getObjectTree() == tree)
                return std::make_unique<ZarvoPanelProcessor> (*panel, processor);

        // An empty pointer says that the manager holds no panel object for this tree.
        return {};
    }

    ZarvoProcessor& processor;
};

//==============================================================================
ZarvoProcessor::ZarvoProcessor (std::shared_ptr<ZarvoMidiPortProvider> portProvider)
    : hostIsLive (isAbletonLive (juce::File::getSpecialLocation (juce::File::hostApplicationPath))),
      applicationFile (juce::File::getSpecialLocation (juce::File::currentApplicationFile)),
      overridesFile (applicationFile.withFileExtension ("overrides")),
      overrides (ZarvoOverridesFile::read (overridesFile))
{
    trace ("ZarvoProcessor::ctor");
    // The collector needs a sample rate before it can take messages, so a default serves until
    // prepareToPlay brings the host's own.
    outputCollector.reset (defaultSampleRate);

    log = new ZarvoLog ((bool) overrides[Ids::zarvoLogToFile]);
    manager = std::make_unique<ZarvoManager> (*this, *log, std::move (portProvider));
    manager->setLuaRegistrars (ZarvoProgramLuaRegistrars::make());
    manager->setUserInterface (std::make_unique<ZarvoProgramUserInterface> (ZarvoProgramUserInterface::getPanelContents()));
    // The list reads the manager's tree while it is built, so the manager must exist first.
    panelProcessors = std::make_unique<PanelProcessorList> (*this);

    if (manager->initEmbeddedInstance().failed())
        manager->setDefaults();

    manager->buildManagerTree();

    if (manager->isSingleInstance())
        if (auto* panel = manager->getActivePanel())
            panel->bootstrapInstance();

    // Taken once the manager's tree is built, because the count depends on its modulators.
    // notifyHostParameter holds indices against this stored number, not against the live count.
    hostParameterCount = getNumParameters();
    stateSnapshot = std::make_unique<ZarvoStateSnapshot> (*manager);
    // Filled before the constructor ends, so that a host thread asking for names or state finds
    // something to read.
    stateSnapshot->refresh();
}

ZarvoProcessor::~ZarvoProcessor()
{
    // A restore still waiting in the message queue would use the manager and the snapshot, so it
    // is cancelled before they go.
    cancelPendingUpdate();
    stateSnapshot.reset();
    // The panel processors hold references to the manager's panels and listen to their trees, so
    // they are deleted while the manager still exists.
    panelProcessors.reset();
    manager.reset();
}

//==============================================================================
void ZarvoProcessor::prepareToPlay (double sampleRate, int)
{
    outputCollector.reset (sampleRate);
    // Reserved ahead of the callback, so the first block with MIDI need not grow the buffer unless
    // its thru events exceed 8192 bytes.
    thruBuffer.ensureSize (thruBufferBytes);
}

void ZarvoProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // The Lua run from here must not wait for the user in the debugger.
    const ZarvoLuaDebugger::NoWaitScope noDebuggerWait;

    if (! midi.isEmpty())
    {
        thruBuffer.clear();

        // The atomic count lets a block skip the lock altogether when no panel is registered.
        if (numRegisteredPanelProcessors.load() > 0)
        {
            // Held for the whole pass: removePanelProcessor waits on the same lock, so a panel
            // processor cannot be deleted while it is running here.
            const juce::ScopedLock sl (panelProcessorLock);

            for (auto* panelProcessor : registeredPanelProcessors)
                panelProcessor->processBlock (midi, thruBuffer);
        }

        // The swap happens with no panel registered too. Host input thus reaches the output only
        // through a panel's host-to-host thru; without one, the cleared buffer replaces it.
        midi.swapWith (thruBuffer);
    }

    // Runs in blocks without input as well, and after the swap, which would otherwise carry the
    // queued messages away. The collector requires a sample count above 0, hence the minimum of 1.
    outputCollector.removeNextBlockOfMessages (midi, juce::jmax (1, audio.getNumSamples()));

    // By now the buffer holds both thru and queued messages, so the log shows all that goes back
    // to the host.
    if (auto* currentLog = ZarvoLog::globalLog.load())
        for (const auto metadata : midi)
            currentLog->logMidiMessage (outputLogName, metadata.getMessage(), metadata.samplePosition, LogMidiOut);
}

bool ZarvoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The framework's default accepts any layout, so a wrapper that asks for the most channels
    // (VST2) would announce 64 each way.
    const auto isAsBuilt = [] (const juce::AudioChannelSet& set)
    {
        return set.isDisabled() || set == juce::AudioChannelSet::stereo();
    };

    // Stereo input with a disabled output passes; mono on either side, or a second bus, does not.
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
        && isAsBuilt (layouts.getMainInputChannelSet()) && isAsBuilt (layouts.getMainOutputChannelSet());
}

bool ZarvoProcessor::useWrapper() const
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return false;

   #if JUCE_WINDOWS
    // A missing property counts as on. It has to be tested separately, because a void value cast
    // to bool would read as off.
    return hostIsLive && (! hasProperty (Ids::zarvoUseEditorWrapper) || (bool) getProperty (Ids::zarvoUseEditorWrapper));
   #else
    return false;
   #endif
}

//==============================================================================
const juce::String ZarvoProcessor::getName() const
{
    // The manager is null until the constructor's body makes it, and a name asked for before that
    // gets the plain text.
    if (manager == nullptr)
        return pluginName;

    if (manager->isSingleInstance())
        if (auto* panel = manager->getActivePanel())
            return panel->getName() + "|" + panel->getProperty (Ids::panelAuthorName).toString();

    return juce::String (pluginName) + "|" + manufacturerName;
}

ZarvoPanel* ZarvoProcessor::getIdentityPanel() const
{
    // Unlike getName(), this accepts the active panel of an ordinary instance too, not just that
    // of a single instance.
    return manager != nullptr ? manager->getActivePanel() : nullptr;
}

const juce::String ZarvoProcessor::getInputChannelName (int channelIndex) const
{
    auto* panel = getIdentityPanel();

    // Indices 1025 to 1029 lie far beyond the stereo input's channels and return identity texts
    // instead of channel names. With no active panel, they fall back to the program's own values.
    switch (channelIndex)
    {
        case 1025: return panel != nullptr ? panel->getProperty (Ids::panelAuthorName).toString() : manufacturerName;
        case 1026: return juce::String (versionStringToInt (panel != nullptr ? getInstanceVersionString (*panel) : getVersionString()));
        case 1027: return panel != nullptr ? getInstanceVersionString (*panel) : getVersionString();
        case 1028: return panel != nullptr ? panel->getInstanceUID() : pluginCode;
        case 1029: return panel != nullptr ? panel->getName() : pluginName;
        default:   return "Audio Input: " + juce::String (channelIndex);
    }
}

const juce::String ZarvoProcessor::getOutputChannelName (int channelIndex) const
{
    return "Audio Output: " + juce::String (channelIndex);
}

//==============================================================================
int ZarvoProcessor::getNumParameters()
{
    if (manager == nullptr)
        return parametersWithoutManager;

    // The override is a lower bound: 10 modulators with the default of 64 give 64 parameters, and
    // 100 modulators give 100. Indices without a modulator are therefore normal, and the calls
    // below answer them with placeholders.
    return juce::jmax (manager->getNumModulators (true), (int) overrides[Ids::zarvoMaxExportedVstParameters]);
}

// The host calls these on threads of its own: each uses its modulator inside the map's host
// call, so that a panel closing meanwhile deletes the modulator only after the call.
float ZarvoProcessor::getParameter (int index)
{
    return manager->getManagerVst()->callForHost (index, [] (ZarvoModulator* modulator)
    {
        return modulator != nullptr ? modulator->getProcessor().getValueNormalised() : 0.0f;
    });
}

void ZarvoProcessor::setParameter (int index, float newValue)
{
    // Values outside 0 to 1 are dropped, not clamped, so the modulator keeps its former value.
    if (newValue < 0.0f || newValue > 1.0f)
        return;

    manager->getManagerVst()->callForHost (index, [newValue] (ZarvoModulator* modulator)
    {
        if (modulator != nullptr)
            modulator->getProcessor().setValueFromHost (newValue);
    });
}

const juce::String ZarvoProcessor::getParameterName (int index)
{
    // The snapshot may not know the index; the answer is then the same placeholder as for a
    // missing modulator, "undefined_7" for index 7.
    if (! mayReadTrees())
    {
        juce::String name;
        return stateSnapshot->getParameterName (index, name) ? name : "undefined_" + juce::String (index);
    }

    return manager->getManagerVst()->callForHost (index, [index] (ZarvoModulator* modulator)
    {
        return modulator != nullptr ? modulator->getVstParameterName() : "undefined_" + juce::String (index);
    });
}

// The text is the modulator's value, which any thread may read.
const juce::String ZarvoProcessor::getParameterText (int index)
{
    return manager->getManagerVst()->callForHost (index, [index] (ZarvoModulator* modulator)
    {
        return modulator != nullptr ? modulator->getVstParameterText() : "value_" + juce::String (index);
    });
}

// With a stored count of 64, a change of parameter 70 is dropped without a message, even if panels
// opened since have raised the live count.
void ZarvoProcessor::notifyHostParameter (int index, float normalisedValue)
{
    // The framework's wrappers size their parameter caches once, from the count after construction.
    if (juce::isPositiveAndBelow (index, hostParameterCount))
        sendParamChangeMessageToListeners (index, normalisedValue);
}

//==============================================================================
void ZarvoProcessor::setCurrentProgram (int index)
{
    // Programs carry no data here: selecting or renaming one leaves a debug trace at most, and
    // getProgramName gives the same text for any index.
    trace ("ZarvoProcessor::setCurrentProgram id:" + juce::String (index));
}

const juce::String ZarvoProcessor::getProgramName (int index)
{
    trace ("ZarvoProcessor::getProgramName id:" + juce::String (index));
    return "Default ZARVO program";
}

void ZarvoProcessor::changeProgramName (int index, const juce::String& newName)
{
    trace ("ZarvoProcessor::changeProgramName id:" + juce::String (index) + " newName:" + newName);
}

//==============================================================================
void ZarvoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    trace ("ZarvoProcessor::getStateInformation");

    // A host thread that waited here for the message thread could hold a lock of the host's
    // that the message thread waits for: it takes the state the message thread last made.
    if (! mayReadTrees())
    {
        stateSnapshot->copyChunkTo (destData);
        return;
    }

    // A state the host set is the state until the message thread has restored it.
    if (stateSnapshot->copyIncomingTo (destData))
        return;

    juce::MemoryBlock chunk;

    // When the manager has no state to save, the chunk stays empty and destData is left untouched.
    if (auto state = manager->saveState())
        copyXmlToStateChunk (*state, chunk);

    // Keeps a copy for host threads, which may ask next and cannot build a state themselves.
    stateSnapshot->store (chunk);

    if (! chunk.isEmpty())
        destData = chunk;
}

void ZarvoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    trace ("ZarvoProcessor::setStateInformation");
    juce::String reason;
    // Parsing needs no tree access, so it is done on the calling thread and before the lock is
    // taken.
    auto state = getXmlFromStateChunk (data, sizeInBytes, &reason);

    if (state == nullptr)
    {
        log->logMessage ("The host's saved state was not restored: " + reason, LogWarn);
        return;
    }

    {
        // A state not yet restored is replaced by the newer one. The swap leaves the old one in
        // the local variable, which frees it after the lock is released.
        const juce::ScopedLock sl (incomingLock);
        std::swap (incomingState, state);
        // Stored under the same lock as the parsed state, so the raw bytes, the number and
        // incomingState belong together.
        stateSnapshot->keepIncoming (data, (size_t) sizeInBytes, ++incomingNumber);
    }

    // A restore makes components, so it runs on the message thread. A host thread that waited
    // for it could hold a lock of the host's that the message thread waits for: it hands the
    // state over and returns.
    if (mayReadTrees())
        restoreIncomingStates();
    else
        triggerAsyncUpdate();
}

void ZarvoProcessor::handleAsyncUpdate()
{
    restoreIncomingStates();
}

void ZarvoProcessor::restoreIncomingStates()
{
    // Another state can arrive while one is being restored, so the loop goes on until none is
    // waiting.
    for (;;)
    {
        std::unique_ptr<juce::XmlElement> state;

        {
            const juce::ScopedLock sl (incomingLock);
            state = std::move (incomingState);

            if (state == nullptr)
                return;

            // Read together with the state: if states 1 and 2 arrive before a restore, state 2
            // alone is applied and takenNumber becomes 2.
            takenNumber = incomingNumber;
        }

        // Called outside the lock, so a host thread can hand over the next state without waiting
        // for this restore to end.
        setStateFromXml (state.get());
    }
}

bool ZarvoProcessor::setStateFromXml (const juce::XmlElement* state)
{
    if (juce::KeyPress::createFromDescription ("ctrl + R").isCurrentlyDown())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Zarvo v5",
                                                "Ctrl+R key is pressed, resetting to defaults", "OK");
        // The state is discarded, yet reported as dealt with; otherwise getStateInformation would
        // go on returning it as the one still to be restored.
        stateSnapshot->restored (takenNumber);
        return true;
    }

    if (state == nullptr)
        return true;

    // A state kept to follow a running restore is applied by it, which then hands the snapshot
    // every state taken meanwhile.
    if (! manager->restoreStateFromXml (*state))
        return false;

    // Reported before the host is told of the change, as the host may respond by asking for the
    // state.
    stateSnapshot->restored (takenNumber);
    // The restored panels bring their own parameter names.
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
    return true;
}

//==============================================================================
// A list is queued whole under outputQueueLock with one time stamp, so a list sent at the same time
// on another thread lands before or after it, never between its messages.
void ZarvoProcessor::addMidiToOutputQueue (ZarvoMidiMessage& message)
{
    // A reference, so the time stamps set below also change the caller's message.
    auto& messages = message.getMidiMessageArray();
    const juce::ScopedLock sl (outputQueueLock);
    const auto now = collectorTimeNow();

    for (int i = 0; i < messages.size(); ++i)
    {
        auto& entry = messages.getReference (i).message;
        // The caller's entries are numbered 1, 2, 3 by their place in the list, while the queued
        // copies share one time.
        entry.setTimeStamp (i + 1);
        outputCollector.addMessageToQueue (entry.withTimeStamp (now));
    }
}

void ZarvoProcessor::addMidiMessageToOutputQueue (const juce::MidiMessage& message)
{
    // The lists' lock is taken for a single message too, or it could land between the messages of
    // a list.
    const juce::ScopedLock sl (outputQueueLock);
    outputCollector.addMessageToQueue (message.withTimeStamp (collectorTimeNow()));
}

void ZarvoProcessor::addMidiBufferToOutputQueue (const juce::MidiBuffer& buffer)
{
    const juce::ScopedLock sl (outputQueueLock);
    // One time for the whole buffer: the events keep their order, but their sample positions are
    // not carried over.
    const auto now = collectorTimeNow();

    for (const auto metadata : buffer)
        outputCollector.addMessageToQueue (metadata.getMessage().withTimeStamp (now));
}

void ZarvoProcessor::showAlert (const juce::String& title, const juce::String& message)
{
    // Returns without waiting for the user to close the box.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}

//==============================================================================
void ZarvoProcessor::addPanelProcessor (ZarvoPanelProcessor& panelProcessor)
{
    const juce::ScopedLock sl (panelProcessorLock);
    registeredPanelProcessors.addIfNotAlreadyThere (&panelProcessor);
    // Updated inside the lock, since the audio thread reads this count without it to decide
    // whether to lock at all.
    numRegisteredPanelProcessors = registeredPanelProcessors.size();
}

void ZarvoProcessor::removePanelProcessor (ZarvoPanelProcessor& panelProcessor)
{
    // Waits for a running panel pass. Once this returns, the audio thread no longer reaches the
    // object, and its destructor may go on.
    const juce::ScopedLock sl (panelProcessorLock);
    registeredPanelProcessors.removeAllInstancesOf (&panelProcessor);
    numRegisteredPanelProcessors = registeredPanelProcessors.size();
}

int ZarvoProcessor::getNumPanelProcessors() const
{
    return numRegisteredPanelProcessors.load();
}

//==============================================================================
juce::var ZarvoProcessor::getProperty (const juce::Identifier& property) const
{
    // A property in the manager's tree hides the override of the same name even when its value is
    // false; one found in neither place gives a void value.
    if (manager != nullptr && manager->getManagerTree().hasProperty (property))
        return manager->getManagerTree()[property];

    return overrides[property];
}

bool ZarvoProcessor::hasProperty (const juce::Identifier& property) const
{
    return (manager != nullptr && manager->getManagerTree().hasProperty (property)) || overrides.hasProperty (property);
}

//==============================================================================
void ZarvoProcessor::openFile (const juce::File& file)
{
    if (manager == nullptr)
        return;

    // The caller gets no result, so a failure shows in the log alone.
    if (const auto opened = manager->openPanel (file); opened.failed())
        ZarvoLog::logToGlobal (opened.getErrorMessage(), LogError);
}

juce::AudioProcessorEditor* ZarvoProcessor::createEditor()
{
    // In both cases the caller takes ownership of the new editor.
    if (useWrapper())
        return new ZarvoProcessorEditorForLive (*this, *manager);

    return new ZarvoEditor (*this, *manager);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    trace ("createPluginFilter");
    // The framework calls this for each new plug-in instance and owns the result; the port
    // provider is left to the constructor's default argument.
    return new ZarvoProcessor();
}
