#include "MIDI/ZarvoOwnedMidiMessage.h"
#include "Foundation/ZarvoIDs.h"

ZarvoOwnedMidiMessage::ZarvoOwnedMidiMessage (ZarvoMidiMessageOwner& messageOwner)
    : ZarvoOwnedMidiMessage (messageOwner, Ids::midi)
{
}

ZarvoOwnedMidiMessage::ZarvoOwnedMidiMessage (ZarvoMidiMessageOwner& messageOwner, const juce::Identifier& treeType)
    : ZarvoMidiMessage (treeType), owner (messageOwner)
{
}

void ZarvoOwnedMidiMessage::setChannel (int)
{
    ZarvoMidiMessage::setChannel (getChannel());
}

int ZarvoOwnedMidiMessage::getChannel()
{
    if ((bool) midiTree[Ids::midiMessageChannelOverride])
        return (int) midiTree[Ids::midiMessageChannel];

    return juce::jlimit (1, 16, owner.getMidiChannelForOwnedMidiMessages());
}

ZarvoGlobalVariables& ZarvoOwnedMidiMessage::getGlobalVariables()
{
    return owner.getGlobalVariables();
}

ZarvoSysexProcessor* ZarvoOwnedMidiMessage::getSysexProcessor()
{
    return owner.getOwnedSysexProcessor();
}
