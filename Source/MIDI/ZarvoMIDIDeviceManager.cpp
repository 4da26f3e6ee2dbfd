/*
 * Keeps one ZarvoMIDIDevice per port in two lists, inputs and outputs, and mirrors them as
 * children of managerTree. refreshDevices matches the provider's ports against the lists, keeps
 * devices whose port is still there, makes new ones and deletes the rest. A device pointer handed
 * out by a lookup stays valid only until a refresh drops that device. Host MIDI takes its own
 * path, from handleHostMidi to the manager's listeners, without touching a device.
 */
#include "MIDI/ZarvoMIDIDeviceManager.h"

#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoLuaConverters.h"

namespace
{
const juce::String noDevice ("-- None");

// Both must match: a port that comes back renamed counts as a new one, and its old device is
// deleted at the next refresh.
bool isDeviceOfPort (const ZarvoMIDIDevice& device, const juce::MidiDeviceInfo& port)
{
    return device.getIdentifier() == port.identifier && device.getName() == port.name;
}
} // namespace

ZarvoMIDIDeviceManager::ZarvoMIDIDeviceManager (juce::ChangeBroadcaster& managerOwner,
                                                std::shared_ptr<ZarvoMidiPortProvider> portProvider)
    : provider (std::move (portProvider)),
      managerTree (Ids::midiDeviceManager),
      owner (managerOwner)
{
    jassert (provider != nullptr);
    provider->addListener (this);
    refreshDevices();
}

ZarvoMIDIDeviceManager::~ZarvoMIDIDeviceManager()
{
    provider->removeListener (this);
    listeners.clear();
    // Emptied by hand while managerTree still exists: each device's destructor takes its tree out
    // of managerTree, which is declared after the lists and would otherwise be destroyed before
    // them.
    inputDevices.clear();
    outputDevices.clear();
}

// Controllers are inputs and share that list. Callers must handle the null that other types give.
ZarvoMIDIDeviceManager::DeviceList* ZarvoMIDIDeviceManager::getList (int type) const
{
    switch (type)
    {
        case ZarvoMIDIDeviceType::outputDevice:     return &outputDevices;
        case ZarvoMIDIDeviceType::inputDevice:
        case ZarvoMIDIDeviceType::controllerDevice: return &inputDevices;
        default:                                    return nullptr;
    }
}

void ZarvoMIDIDeviceManager::refreshDevices()
{
    JUCE_ASSERT_MESSAGE_THREAD

    rebuildList (inputDevices, provider->getInputPorts(), true);
    rebuildList (outputDevices, provider->getOutputPorts(), false);

    // Keep the tree's children in list order, inputs first, as a fresh build makes them.
    int position = 0;

    for (auto* list : { &inputDevices, &outputDevices })
    {
        const juce::ScopedLock sl (list->getLock());

        // A new device's tree was appended at the end by its constructor. With input A, output X
        // and new input B the children stand as A, X, B, and the moves make them A, B, X.
        for (auto* device : *list)
            managerTree.moveChild (managerTree.indexOf (device->getDeviceTree()), position++, nullptr);
    }
}

// With devices A and B and ports B and C, B is kept and gets index 0, C gets a new device with
// index 1, and A ends up in gone.
void ZarvoMIDIDeviceManager::rebuildList (DeviceList& list, const juce::Array<juce::MidiDeviceInfo>& ports,
                                          bool isInput)
{
    juce::OwnedArray<ZarvoMIDIDevice> gone;

    {
        const juce::ScopedLock sl (list.getLock());
        juce::Array<ZarvoMIDIDevice*> rebuilt;

        for (int i = 0; i < ports.size(); ++i)
        {
            const auto& port = ports.getReference (i);
            ZarvoMIDIDevice* device = nullptr;

            // A match leaves the list at once, so two ports with equal name and identifier each
            // claim a device of their own.
            for (int k = 0; k < list.size() && device == nullptr; ++k)
                if (isDeviceOfPort (*list[k], port))
                    device = list.removeAndReturn (k);

            if (device != nullptr)
                device->getDeviceTree().setProperty (Ids::midiDevIndex, i, nullptr);
            else
                device = new ZarvoMIDIDevice (*this, i, port.name, port.identifier, isInput);

            rebuilt.add (device);
        }

        // These are the devices no port claimed. removeAndReturn gives up ownership without
        // deleting, so they live on in gone until the lock is released.
        while (! list.isEmpty())
            gone.add (list.removeAndReturn (list.size() - 1));

        list.addArray (rebuilt);
    }

    // Deleting closes the ports, which may wait for a delivery in progress: not under the list lock.
    gone.clear();
}

int ZarvoMIDIDeviceManager::getNumDevices (int type) const
{
    if (auto* list = getList (type))
        return list->size();

    return 0;
}

juce::String ZarvoMIDIDeviceManager::getDeviceName (int index, int type) const
{
    if (auto* device = getDeviceByIndex (index, type))
        return device->getName();

    return noDevice;
}

bool ZarvoMIDIDeviceManager::isDeviceOpened (int index, int type) const
{
    const auto& list = type == ZarvoMIDIDeviceType::outputDevice ? outputDevices : inputDevices;
    // The lock stays on while the state is read, so a refresh can't delete the device in between.
    const juce::ScopedLock sl (list.getLock());

    if (auto* device = list[index])
        return device->getState();

    return false;
}

ZarvoMIDIDevice* ZarvoMIDIDeviceManager::getDeviceByIndex (int index, int type) const
{
    if (auto* list = getList (type))
        return (*list)[index];

    return nullptr;
}

ZarvoMIDIDevice* ZarvoMIDIDeviceManager::getDeviceByName (const juce::String& name, int type, bool openIfClosed)
{
    auto* list = getList (type);

    if (list == nullptr)
        return nullptr;

    ZarvoMIDIDevice* found = nullptr;

    {
        const juce::ScopedLock sl (list->getLock());

        for (auto* device : *list)
        {
            if (device->getName() == name)
            {
                found = device;
                break;
            }
        }
    }

    // Opened after the list lock is released, so a slow port does not hold up other users of the
    // list.
    if (found != nullptr && openIfClosed && ! found->openDevice())
    {
        // openDevice has logged the failure already; this line adds which kind of device was asked
        // for. getList let only types 0 to 2 through, so the last case is the controller.
        if (auto* log = ZarvoLog::globalLog.load())
        {
            const char* kind = type == ZarvoMIDIDeviceType::outputDevice  ? "OUT "
                             : type == ZarvoMIDIDeviceType::inputDevice   ? "IN "
                                                                          : "CONTROL ";

            log->logMessage ("ZarvoMidiDeviceManager::getDeviceByName " + juce::String (kind) + name.quoted()
                                 + " failed to open",
                             LogWarn);
        }
    }

    return found;
}

juce::StringArray ZarvoMIDIDeviceManager::getManagedDevices (int type) const
{
    juce::StringArray names;

    if (auto* list = getList (type))
    {
        const juce::ScopedLock sl (list->getLock());

        for (auto* device : *list)
            names.add (device->getName());
    }

    return names;
}

void ZarvoMIDIDeviceManager::fillDeviceCombo (juce::ComboBox& comboBox, int type, const juce::ValueTree& panelTree) const
{
    comboBox.clear (juce::sendNotificationAsync);

    auto* list = getList (type);

    if (list == nullptr)
        return;

    const auto names = getManagedDevices (type);
    // Item ids start at 1 because a ComboBox uses 0 for no selection. Names A and B get ids 2 and
    // 3.
    comboBox.addItem (noDevice, 1);

    for (int i = 0; i < names.size(); ++i)
        comboBox.addItem (names[i], i + 2);

    if (! panelTree.isValid())
        return;

    const auto& property = type == ZarvoMIDIDeviceType::outputDevice ? Ids::panelMidiOutputDevice
                         : type == ZarvoMIDIDeviceType::inputDevice  ? Ids::panelMidiInputDevice
                                                                     : Ids::panelMidiControllerDevice;
    const auto selected = panelTree[property].toString();

    // A name that is not in the list selects nothing, not even noDevice.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == selected)
            comboBox.setSelectedId (i + 2, juce::sendNotificationAsync);
}

bool ZarvoMIDIDeviceManager::setDeviceState (int index, int type, bool open)
{
    // The message is asynchronous, so when this runs on the message thread its receivers are
    // called afterwards and see the new state. It goes out even when no device is found.
    owner.sendChangeMessage();

    auto* device = getDeviceByIndex (index, type);

    if (device == nullptr)
        return false;

    if (open)
        return device->openDevice();

    device->closeDevice();
    return true;
}

void ZarvoMIDIDeviceManager::removeListenerFromInputDevices (ZarvoMIDIDevice::Listener* listener)
{
    const juce::ScopedLock sl (inputDevices.getLock());

    for (auto* device : inputDevices)
        device->removeListener (listener);
}

// Only the manager's own listeners hear host MIDI; those added to a single device do not.
void ZarvoMIDIDeviceManager::handleHostMidi (const juce::MidiBuffer& buffer)
{
    if (buffer.getNumEvents() > 0)
        listeners.call ([&buffer] (ZarvoMIDIDevice::Listener& l) { l.handleMIDIFromHost (buffer); });
}

void ZarvoMIDIDeviceManager::addListener (ZarvoMIDIDevice::Listener* listener)
{
    listeners.add (listener);
}

void ZarvoMIDIDeviceManager::removeListener (ZarvoMIDIDevice::Listener* listener)
{
    listeners.remove (listener);
}

void ZarvoMIDIDeviceManager::midiPortGone (const juce::MidiDeviceInfo& port, bool isInput)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& list = isInput ? inputDevices : outputDevices;
    // Collected first and closed after the lock is released, because closing may wait for a
    // delivery in progress. The closed devices stay listed, without listeners, until
    // refreshDevices removes them.
    juce::Array<ZarvoMIDIDevice*> matching;

    {
        const juce::ScopedLock sl (list.getLock());

        for (auto* device : list)
            if (isDeviceOfPort (*device, port))
                matching.add (device);
    }

    // The list changes only on this thread, so the devices stay alive while they close.
    for (auto* device : matching)
        device->closeDevice();
}

// Devices reach scripts as plain pointers that the manager still owns, so a script must fetch them
// again after refreshDevices. The first enumeration names the ints that the methods take as type.
void ZarvoMIDIDeviceManager::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoMIDIDeviceManager> ("ZarvoMIDIDeviceManager")
            .def ("getNumDevices", &ZarvoMIDIDeviceManager::getNumDevices)
            .def ("getDeviceName", &ZarvoMIDIDeviceManager::getDeviceName)
            .def ("isDeviceOpened", &ZarvoMIDIDeviceManager::isDeviceOpened)
            .def ("getDeviceByIndex", &ZarvoMIDIDeviceManager::getDeviceByIndex)
            .def ("getDeviceByName", &ZarvoMIDIDeviceManager::getDeviceByName)
            .def ("getManagedDevices", &ZarvoMIDIDeviceManager::getManagedDevices)
            .def ("refreshDevices", &ZarvoMIDIDeviceManager::refreshDevices)
            .enum_ ("ZarvoMIDIDeviceType")
            [
                value ("outputDevice", ZarvoMIDIDeviceType::outputDevice),
                value ("inputDevice", ZarvoMIDIDeviceType::inputDevice),
                value ("controllerDevice", ZarvoMIDIDeviceType::controllerDevice),
                value ("hostInputDevice", ZarvoMIDIDeviceType::hostInputDevice),
                value ("hostOutputDevice", ZarvoMIDIDeviceType::hostOutputDevice),
                value ("oscInputDevice", ZarvoMIDIDeviceType::oscInputDevice),
                value ("oscOutputDevice", ZarvoMIDIDeviceType::oscOutputDevice),
                value ("serialDevice", ZarvoMIDIDeviceType::serialDevice)
            ]
            .enum_ ("DeviceState")
            [
                value ("closed", closed),
                value ("opened", opened),
                value ("error", error)
            ]
    ];
}
