/*
 * Ties one panel to the processor's audio callback. A change of a routing property in the panel's
 * tree leads to midiOptionChanged, which puts this object on the processor's list or takes it off,
 * and the processor runs processBlock for the objects on that list. Options and channels are read
 * from the panel once per block and not kept in between.
 */
#include "Hosting/ZarvoPanelProcessor.h"

#include "Foundation/ZarvoLog.h"
#include "Model/ZarvoPanel.h"
#include "Hosting/ZarvoProcessor.h"

namespace
{
constexpr int registeringOptions = ZarvoPanel::inputFromHost | ZarvoPanel::outputToHost
                                 | ZarvoPanel::thruH2H | ZarvoPanel::thruH2D;

/** Reads the options from the tree, which may tell this listener before the panel's own. */
bool isHostRoutingOn (const juce::ValueTree& panelTree)
{
    // The registering options are the single bits 2, 8, 16 and 64, so the mask is 90: the doubling
    // stops after 64, and 1, 4 and 32 are skipped.
    for (int option = 1; option <= registeringOptions; option <<= 1)
        if ((option & registeringOptions) != 0 && (bool) panelTree[ZarvoPanel::getMidiOptionIdentifier (option)])
            return true;

    return false;
}

/** Sets the channel of a channel message in place; system messages and channels outside 1 to 16
    (0 is "All channels") leave the bytes as they are. */
void channelize (juce::uint8* bytes, int channel) noexcept
{
    // The high nibble keeps the message type and the low one holds the channel counted from 0:
    // 0x90 with channel 5 becomes 0x94.
    if (bytes[0] >= 0x80 && bytes[0] < 0xf0 && channel >= 1 && channel <= 16)
        bytes[0] = (juce::uint8) ((bytes[0] & 0xf0) | (channel - 1));
}
} // namespace

ZarvoPanelProcessor::ZarvoPanelProcessor (ZarvoPanel& owner, ZarvoProcessor& hostProcessor)
    : panel (owner),
      processor (hostProcessor),
      panelTree (owner.getObjectTree())
{
    panelTree.addListener (this);
    // One registering option is enough here, because the check behind it looks at all four.
    midiOptionChanged (ZarvoPanel::inputFromHost);
}

ZarvoPanelProcessor::~ZarvoPanelProcessor()
{
    panelTree.removeListener (this);
    processor.removePanelProcessor (*this);
}

void ZarvoPanelProcessor::midiOptionChanged (int option)
{
    // A value with several bits set is ignored, as is an option outside the mask.
    if ((option & registeringOptions) == 0 || juce::countNumberOfBits ((juce::uint32) option) != 1)
        return;

    // Adding skips duplicates and removing an absent object does nothing, so turning on a second
    // option, or turning off one of two, needs no counting.
    if (isHostRoutingOn (panelTree))
        processor.addPanelProcessor (*this);
    else
        processor.removePanelProcessor (*this);
}

void ZarvoPanelProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in the panel's child trees reach this listener too, hence the comparison.
    if (tree == panelTree)
        if (const auto option = ZarvoPanel::getMidiOptionFlag (property); option != 0)
            midiOptionChanged (option);
}

void ZarvoPanelProcessor::processBlock (const juce::MidiBuffer& midi, juce::MidiBuffer& thru)
{
    if (panel.getMidiOptionBool (ZarvoPanel::inputFromHostCompare) && ! midi.isEmpty())
        panel.handleMidiFromHost (midi);

    const bool toDevice = panel.getMidiOptionBool (ZarvoPanel::thruH2D);
    const bool toHost = panel.getMidiOptionBool (ZarvoPanel::thruH2H);
    auto* log = ZarvoLog::globalLog.load();

    if (log == nullptr && ! toDevice && ! toHost)
        return;

    const int deviceChannel = panel.getMidiOptionValue (ZarvoPanel::outputChannelDevice);
    const int hostChannel = panel.getMidiOptionValue (ZarvoPanel::outputChannelHost);
    const bool channelizeDevice = panel.getMidiOptionBool (ZarvoPanel::thruH2DChannelize);
    const bool channelizeHost = panel.getMidiOptionBool (ZarvoPanel::thruH2HChannelize);

    for (const auto metadata : midi)
    {
        // Logged before any channel change, so the log shows the message as the host sent it.
        if (log != nullptr)
            log->logMidiMessage (inputLogName, metadata.getMessage(), metadata.samplePosition, LogMidiIn);

        // Short messages are channelled in a copy on the stack; SysEx passes unchanged.
        juce::uint8 shortCopy[3] = {};
        const bool isShort = metadata.numBytes <= (int) sizeof (shortCopy);
        const juce::uint8* bytes = metadata.data;

        if (isShort)
        {
            std::copy (metadata.data, metadata.data + metadata.numBytes, shortCopy);
            bytes = shortCopy;
        }

        if (toDevice)
        {
            if (channelizeDevice && isShort)
                channelize (shortCopy, deviceChannel);

            panel.sendMidi (juce::MidiMessage (bytes, metadata.numBytes), 0.0);
        }

        if (toHost)
        {
            if (channelizeHost && isShort)
                channelize (shortCopy, hostChannel);

            thru.addEvent (bytes, metadata.numBytes, metadata.samplePosition);
        }
    }
}
