/*
 * Keeps the same MIDI twice, as messages in messageArray and as properties in midiTree, and
 * derives patternData from the messages. A property change reaches valueTreePropertyChanged, which
 * calls the matching setter to update the messages and then rebuilds the pattern, except after a
 * new value. Raw bytes go the other way round: buildFromMidiData decodes them into properties,
 * whose changes build the message. setNumber, setValue and setChannel write only the messages, so
 * calling them directly leaves tree and pattern as they were. storedType decides how number and
 * value are read and written, so the type must be set before them.
 */
#include "MIDI/ZarvoMidiMessage.h"
#include "MIDI/ZarvoSysexFormula.h"
#include "MIDI/ZarvoSysexProcessor.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoMidiUtilities.h"
#include "MIDI/ZarvoMidiMessageUtilities.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoLuaConverters.h"
#include "Foundation/ZarvoLuaObjectWrapper.h"

#include <stdexcept>

namespace
{

/** Builds a channel message as the framework's builders do: channel clamped, data bytes masked. */
juce::MidiMessage channelMessage (int kind, int channel, int data1, int data2 = 0)
{
    // Channel 3 and kind 0xb0 give status 0xb2; channel 0 becomes 1 and 20 becomes 16.
    const auto status = kind | (juce::jlimit (1, 16, channel) - 1);

    // Program change and channel pressure carry one data byte, so data2 is dropped and the message
    // is two bytes long.
    if (kind == 0xc0 || kind == 0xd0)
        return juce::MidiMessage (status, data1 & 0x7f, 0.0);

    return juce::MidiMessage (status, data1 & 0x7f, data2 & 0x7f, 0.0);
}

// Splits a 14-bit position into two 7-bit bytes, low one first, and relies on channelMessage to
// mask them: 10000 gives 16 and 78, since 78 * 128 + 16 = 10000.
juce::MidiMessage pitchWheelMessage (int channel, int position)
{
    return channelMessage (0xe0, channel, position, position >> 7);
}

bool isType (int type, std::initializer_list<int> types)
{
    for (auto t : types)
        if (type == t)
            return true;

    return false;
}

/** Throws std::invalid_argument unless every value of a table is a number that converts to a byte. */
void checkTableBytes (const luabind::object& table)
{
    if (! table.is_valid() || luabind::type (table) != LUA_TTABLE)
        return;

    int position = 0;

    for (luabind::iterator i (table), end; i != end; ++i)
    {
        ++position;
        const luabind::object value (*i);
        const auto prefix = "ZarvoMidiMessage: value " + juce::String (position) + " of the table is ";

        if (luabind::type (value) != LUA_TNUMBER)
            throw std::invalid_argument ((prefix + "a " + lua_typename (table.interpreter(), luabind::type (value))
                                          + ", not a byte (0 to 255)").toStdString());

        const auto number = luabind::object_cast<double> (value);

        // Written as a negation so that NaN, for which both comparisons are false, is refused too.
        // A fraction such as 12.5 passes.
        if (! (number >= 0.0 && number < 256.0))
            throw std::invalid_argument ((prefix + juce::String (number) + ", not a byte (0 to 255)").toStdString());
    }
}

/** Puts a number into an item, as its value when the item carries the number as its value. */
void setItemNumber (ZarvoMidiMessageEx& item, int number)
{
    if (item.isNumberAsValue())
        item.setValue (number);
    else
        item.setNumber (number);
}

const ZarvoMidiMessageEx& defaultItem()
{
    static const ZarvoMidiMessageEx item;
    return item;
}

/** Returns a new tree of the given type holding the default properties, copied from a tree made
    once per common type (the properties in the order that writeDefaults gives them).
*/
juce::ValueTree createDefaultTree (const juce::Identifier& treeType, void (*writeDefaults) (juce::ValueTree&))
{
    const auto makeTemplate = [writeDefaults] (const juce::Identifier& type)
    {
        juce::ValueTree tree (type);
        writeDefaults (tree);
        return tree;
    };

    if (treeType == Ids::midi)
    {
        static const auto midiTemplate = makeTemplate (Ids::midi);
        // A ValueTree is a handle to shared data: returning the template itself would let every
        // message write into it.
        return midiTemplate.createCopy();
    }

    if (treeType == Ids::controllerMIDI)
    {
        static const auto controllerTemplate = makeTemplate (Ids::controllerMIDI);
        return controllerTemplate.createCopy();
    }

    return makeTemplate (treeType);
}
} // namespace

//==============================================================================
ZarvoMidiMessage::ZarvoMidiMessage()
    : ZarvoMidiMessage (Ids::midi)
{
}

ZarvoMidiMessage::ZarvoMidiMessage (const juce::Identifier& treeType)
    : midiTree (createDefaultTree (treeType, &ZarvoMidiMessage::writeDefaultsTo))
{
    // The listener is added only after the defaults are in the tree, so writing them triggers no
    // setter. listening records the registration for the destructor.
    midiTree.addListener (this);
    listening = true;
}

ZarvoMidiMessage::ZarvoMidiMessage (const juce::MidiMessage& midiMessage)
    : ZarvoMidiMessage (Ids::midi)
{
    setFromMidiMessage (midiMessage);
}

ZarvoMidiMessage::ZarvoMidiMessage (const juce::MemoryBlock& data)
    : ZarvoMidiMessage (Ids::midi)
{
    if (data.getSize() > 0)
        setFromMidiMessage (juce::MidiMessage (data.getData(), (int) data.getSize()));
}

// The text B00764 gives a CC on channel 1 with number 7 and value 100. On bad text the object
// still exists with its defaults, and the caller learns of the failure from initializationResult.
ZarvoMidiMessage::ZarvoMidiMessage (const juce::String& hexText)
    : ZarvoMidiMessage (Ids::midi)
{
    if (! isHexString (hexText))
    {
        ZarvoLog::logToGlobal ("ZarvoMidiMessage::ctor initial string is not a valid HEX data string", LogWarn);
        initializationResult = juce::Result::fail ("Initial string is not a valid HEX data string");
        return;
    }

    juce::MemoryBlock data;
    data.loadFromHexString (hexText);

    if (data.getSize() == 0)
    {
        ZarvoLog::logToGlobal ("ZarvoMidiMessage::ctor string passed to constructor resulted in zero size memory string:" + hexText, LogWarn);
        initializationResult = juce::Result::fail ("String passed to constructor resulted in zero size memory");
        return;
    }

    setFromMidiMessage (juce::MidiMessage (data.getData(), (int) data.getSize()));
}

ZarvoMidiMessage::ZarvoMidiMessage (const luabind::object& luaData)
    : ZarvoMidiMessage (Ids::midi)
{
    const auto table = ZarvoLuaObjectWrapper::unwrap (luaData);
    // Runs before the conversion, so a bad value ends construction with an exception and not with
    // a message of wrong bytes.
    checkTableBytes (table);
    const auto data = luaTableToMemoryBlock (table);

    if (data.getSize() == 0)
    {
        ZarvoLog::logToGlobal ("ZarvoMidiMessage::ctor LUA input data is zero size", LogWarn);
        return;
    }

    setFromMidiMessage (juce::MidiMessage (data.getData(), (int) data.getSize()));
}

// midiTree is a handle, so the copy shares the other object's tree and what it writes shows there
// as well. The copy does not register as a listener: later property changes do not update its
// messages.
ZarvoMidiMessage::ZarvoMidiMessage (const ZarvoMidiMessage& other)
    : juce::ValueTree::Listener(),
      midiTree (other.midiTree),
      messageArray (other.messageArray)
{
    if (other.storedType == ZarvoMidiMessageType::Multi)
    {
        // A list is described by its whole tree; writing its first item back would turn the
        // shared tree into a single message.
        storedType = other.storedType;
        // For a list getNumber returns this field and does not look at the messages, so it has to
        // be copied too.
        storedNumber = other.storedNumber;
    }
    else if (! messageArray.isEmpty())
    {
        buildFromMidiData (messageArray.getReference (0).message);
    }
    else
    {
        writeDefaults();
        storedType = ZarvoMidiMessageType::None;
        initializationResult = juce::Result::fail ("MessageArray is empty, initializing to empty NONE message");
    }
}

ZarvoMidiMessage::~ZarvoMidiMessage()
{
    if (listening)
        midiTree.removeListener (this);
}

void ZarvoMidiMessage::writeDefaults()
{
    writeDefaultsTo (midiTree);
}

void ZarvoMidiMessage::writeDefaultsTo (juce::ValueTree& tree)
{
    tree.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::None, nullptr);
    tree.setProperty (Ids::midiMessageChannelOverride, false, nullptr);
    tree.setProperty (Ids::midiMessageChannel, 1, nullptr);
    tree.setProperty (Ids::midiMessageZarvoNumber, 1, nullptr);
    tree.setProperty (Ids::midiMessageZarvoValue, 0, nullptr);
    tree.setProperty (Ids::midiMessageMultiList, juce::String(), nullptr);
    tree.setProperty (Ids::midiMessageSysExFormula, juce::String(), nullptr);
}

void ZarvoMidiMessage::setProperty (const juce::Identifier& property, const juce::var& value, bool)
{
    midiTree.setProperty (property, value, nullptr);
}

//==============================================================================
void ZarvoMidiMessage::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in child trees, and restoreState can add
    // children; only this object's own properties count.
    if (changedTree != midiTree)
        return;

    if (property == Ids::midiMessageType)
    {
        // The pattern is rebuilt once, below.
        setMidiMessageType ((int) midiTree[Ids::midiMessageType]);
        // setMidiMessageType does not look at the number property, so the new messages get it
        // here.
        setNumber ((int) midiTree[Ids::midiMessageZarvoNumber]);
    }
    else if (property == Ids::midiMessageSysExFormula)
    {
        const auto formula = midiTree[Ids::midiMessageSysExFormula].toString();

        if ((int) midiTree[Ids::midiMessageType] == ZarvoMidiMessageType::SysEx && formula.isNotEmpty())
        {
            // Without a processor the messages stay as they are, because setValue below cannot
            // write SysEx bytes either.
            if (getSysexProcessor() != nullptr)
                setSysExFormula (formula);

            setValue ((int) midiTree[Ids::midiMessageZarvoValue]);
            patternChanged();
        }
    }
    else if (property == Ids::midiMessageChannel)
    {
        setChannel ((int) midiTree[Ids::midiMessageChannel]);
    }
    else if (property == Ids::midiMessageZarvoValue)
    {
        setValue ((int) midiTree[Ids::midiMessageZarvoValue]);
        // Leaves before the rebuild at the end, so a new value does not touch patternData.
        return;
    }
    else if (property == Ids::midiMessageZarvoNumber)
    {
        setNumber ((int) midiTree[Ids::midiMessageZarvoNumber]);
    }
    else if (property == Ids::midiMessageMultiList)
    {
        setMultiList (midiTree[Ids::midiMessageMultiList].toString());
        setNumber ((int) midiTree[Ids::midiMessageZarvoNumber]);
    }

    if (! restoring)
        patternChanged();
}

//==============================================================================
void ZarvoMidiMessage::setMidiMessageType (int type)
{
    using namespace ZarvoMidiMessageType;
    // Read before the array is cleared, because getChannel looks at the first message.
    const auto channel = getChannel();

    // None is in this list but has no case of its own below, so it ends with no messages. A type
    // outside all branches is only stored and leaves the messages alone.
    if (isType (type, { CC, Aftertouch, ChannelPressure, NoteOn, NoteOff, ProgramChange, PitchWheel,
                        None, MidiClock, MidiClockContinue, MidiClockStop, MidiClockStart, ActiveSense }))
    {
        messageArray.clearQuick();
        const auto value = getValue();
        const auto number = getNumber();
        // channelMessage masks its data bytes, which would turn 200 into 72; cutting to 127 first
        // avoids that wrap.
        const auto v = juce::jmin (value, 127);
        const auto k = juce::jmin (number, 127);

        switch (type)
        {
            case CC:                messageArray.add (ZarvoMidiMessageEx (channelMessage (0xb0, channel, k, v))); break;
            case Aftertouch:        messageArray.add (ZarvoMidiMessageEx (channelMessage (0xa0, channel, k, v))); break;
            case ChannelPressure:   messageArray.add (ZarvoMidiMessageEx (channelMessage (0xd0, channel, v))); break;
            case NoteOn:            messageArray.add (ZarvoMidiMessageEx (channelMessage (0x90, channel, k, v))); break;
            case NoteOff:           messageArray.add (ZarvoMidiMessageEx (channelMessage (0x80, channel, k, v))); break;
            // The program travels as the value, as in buildFromMidiData, and the number is not
            // used. Channel pressure does the same.
            case ProgramChange:     messageArray.add (ZarvoMidiMessageEx (channelMessage (0xc0, channel, v))); break;
            case PitchWheel:        messageArray.add (ZarvoMidiMessageEx (pitchWheelMessage (channel, juce::jmin (value, 16383)))); break;
            case MidiClock:         messageArray.add (ZarvoMidiMessageEx (juce::MidiMessage (0xf8, 0.0))); break;
            case MidiClockContinue: messageArray.add (ZarvoMidiMessageEx (juce::MidiMessage (0xfb, 0.0))); break;
            case MidiClockStop:     messageArray.add (ZarvoMidiMessageEx (juce::MidiMessage (0xfc, 0.0))); break;
            case MidiClockStart:    messageArray.add (ZarvoMidiMessageEx (juce::MidiMessage (0xfa, 0.0))); break;
            case ActiveSense:       messageArray.add (ZarvoMidiMessageEx()); break;
            default:                break;
        }
    }
    else if (type == SysEx)
    {
        messageArray.clearQuick();
        const auto formula = midiTree[Ids::midiMessageSysExFormula].toString();

        // With no formula the array stays empty, and setFromMidiMessage then adds the received
        // bytes itself.
        if (formula.isNotEmpty())
        {
            messageArray.add (sysExMessageFromFormula (formula));
            patternChanged();
        }
    }
    else if (type == Multi)
    {
        setMultiList (midiTree[Ids::midiMessageMultiList].toString());
    }

    // Until this line getNumber and getValue, also when called from setMultiList, go by the type
    // stored on entry.
    storedType = type;
}

void ZarvoMidiMessage::setNumber (int number)
{
    using namespace ZarvoMidiMessageType;
    // Kept for every type, as a list reads it back in getNumber. The clock types and SysEx have no
    // number, so their messages stay unchanged.
    storedNumber = number;

    if (storedType == Multi)
    {
        for (auto& item : messageArray)
            setItemNumber (item, number);
    }
    else if (isType (storedType, { CC, Aftertouch, ChannelPressure, NoteOn, NoteOff, ProgramChange, PitchWheel })
             && ! messageArray.isEmpty())
    {
        setItemNumber (messageArray.getReference (0), number);
    }
}

void ZarvoMidiMessage::setValue (int value)
{
    using namespace ZarvoMidiMessageType;

    if (storedType == Multi)
    {
        for (int i = 0; i < messageArray.size(); ++i)
            setValueAt (i, value);
    }
    else if (isType (storedType, { CC, Aftertouch, ChannelPressure, NoteOn, NoteOff, SysEx, ProgramChange, PitchWheel }))
    {
        setValueAt (0, value);
    }
}

void ZarvoMidiMessage::setValueAt (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, messageArray.size()))
        return;

    auto& item = messageArray.getReference (index);

    // This item's value holds the number, which setItemNumber writes; a new value must not
    // overwrite it.
    if (item.isNumberAsValue())
        return;

    // The first test catches SysEx items inside a list. Their value is written by the processor,
    // which is given the item's tokens; without a processor the bytes stay as they are.
    if (item.isSysEx() || storedType == ZarvoMidiMessageType::SysEx)
    {
        if (auto* processor = getSysexProcessor())
            processor->updateMessageBytes (item.tokens, item.message, value, getChannel());
    }
    else
    {
        item.setValue (value);
    }
}

void ZarvoMidiMessage::setChannel (int channel)
{
    for (auto& item : messageArray)
        item.setChannel (juce::jmax (channel, 1));
}

int ZarvoMidiMessage::getChannel()
{
    // A SysEx message has no channel in its status byte, so the property answers for it, and also
    // when there is no message.
    if (messageArray.isEmpty() || messageArray.getReference (0).isSysEx())
        return juce::jmax ((int) midiTree[Ids::midiMessageChannel], 1);

    const auto& first = messageArray.getReference (0).message;
    // Clock messages have channel 0 and an item without bytes has no status byte to read; both
    // come out as 1.
    return juce::jmax (first.getRawDataSize() > 0 ? first.getChannel() : 0, 1);
}

int ZarvoMidiMessage::getNumber()
{
    if (storedType == ZarvoMidiMessageType::Multi)
        return storedNumber;

    if (storedType == ZarvoMidiMessageType::SysEx)
        return 1;

    return messageArray.size() == 1 ? messageArray.getReference (0).getNumber() : 1;
}

int ZarvoMidiMessage::getValue()
{
    if (storedType == ZarvoMidiMessageType::Multi)
    {
        // Joins with OR the bits that valueBits gives for each item. Items that carry the number
        // as their value are left out, as in setValueAt, and a negative getDataValue adds nothing.
        int bits = 0;

        for (const auto& item : messageArray)
        {
            if (item.isNumberAsValue())
                continue;

            const auto data = item.getDataValue();

            if (data >= 0)
                bits |= item.valueBits (data);
        }

        // Keeps 14 bits, so the result lies between 0 and 16383.
        return bits & 0x3fff;
    }

    if (storedType == ZarvoMidiMessageType::SysEx)
    {
        if (messageArray.size() != 1)
            return 1;

        const auto& item = messageArray.getReference (0);

        if (auto* processor = getSysexProcessor())
            return (int) processor->getValueFromData (item.tokens, item);

        return (int) sysExValueFromData (item.tokens, item);
    }

    return messageArray.size() == 1 ? messageArray.getReference (0).getValue() : 0;
}

ZarvoGlobalVariables& ZarvoMidiMessage::getGlobalVariables()
{
    return globalVariables;
}

ZarvoSysexProcessor* ZarvoMidiMessage::getSysexProcessor()
{
    return nullptr;
}

//==============================================================================
void ZarvoMidiMessage::setSysExFormula (const juce::String& formula)
{
    // Replaces all messages by one. The caller applies the value and rebuilds patternData
    // afterwards.
    messageArray.clearQuick();
    messageArray.add (sysExMessageFromFormula (formula));
}

void ZarvoMidiMessage::setMultiList (const juce::String& listText)
{
    const auto text = listText.trim();

    // Empty text keeps the messages already there; it does not clear them.
    if (text.isEmpty())
        return;

    // These three come from the old messages and must be read before the array is cleared; the new
    // items start out with them.
    const auto channel = getChannel();
    const auto value = getValue();
    const auto number = getNumber();
    messageArray.clearQuick();

    juce::StringArray items;
    // Splits at colons outside quotes. Two colons in a row give an empty item, which
    // midiMessageExFromString turns into a default one.
    items.addTokens (text, ":", "\"'");

    for (const auto& itemText : items)
        messageArray.add (midiMessageExFromString (itemText, channel, number, value));
}

ZarvoMidiMessageEx ZarvoMidiMessage::midiMessageExFromString (const juce::String& itemText, int channel, int number, int value)
{
    juce::StringArray fields;
    fields.addTokens (itemText, ",", "\"'");

    // The fields are kind, number token, value token, number override, value override and, for
    // SysEx, the formula. Fewer than five give a default item.
    if (fields.size() < 5)
        return {};

    const auto& kind = fields[0];

    // With five fields there is no fields[5]; StringArray then returns an empty string, so the
    // formula is empty.
    if (kind == "SysEx")
        return sysExMessageFromFormula (fields[5]);

    ZarvoMidiMessageEx item;
    item.numberTokenType = sysExTokenTypeFromName (fields[1]);
    item.valueTokenType = sysExTokenTypeFromName (fields[2]);
    item.numberOverride = fields[3].getIntValue();
    item.valueOverride = fields[4].getIntValue();

    // Picks status and channel; number and value are set once more at the end through the item's
    // own setters, after tokens and overrides are in place. An unknown kind keeps the default
    // message.
    if (kind == "CC")                    item.message = channelMessage (0xb0, channel, number, value);
    else if (kind == "Aftertouch")       item.message = channelMessage (0xa0, channel, number, value);
    else if (kind == "NoteOn")           item.message = channelMessage (0x90, channel, number, value);
    else if (kind == "NoteOff")          item.message = channelMessage (0x80, channel, number, value);
    else if (kind == "ChannelPressure")  item.message = channelMessage (0xd0, channel, value);
    else if (kind == "ProgramChange")    item.message = channelMessage (0xc0, channel, value);
    else if (kind == "PitchWheel")       item.message = pitchWheelMessage (channel, value);

    // Must follow the choice above, as assigning a message brings its own time stamp of 0.0.
    item.message.setTimeStamp (1.0);
    item.setNumber (number);
    item.setValue (value);
    return item;
}

// On a fresh object the bytes B2 07 64 first set the type to CC, and the listener answers by
// building B0 01 00; the writes of channel 3, number 7 and value 100 then turn it into B2 07 64.
// In a copy under construction its own listener is not registered, so its messages stay as copied.
void ZarvoMidiMessage::buildFromMidiData (const juce::MidiMessage& m)
{
    using namespace ZarvoMidiMessageType;
    const auto size = m.getRawDataSize();
    const auto status = size > 0 ? (int) m.getRawData()[0] : 0;
    const auto kind = status & 0xf0;
    // Missing bytes count as 0, so a short message is decoded without reading past its end.
    const auto data1 = size > 1 ? (int) m.getRawData()[1] : 0;
    const auto data2 = size > 2 ? (int) m.getRawData()[2] : 0;
    const auto channel = (status & 0x0f) + 1;

    auto write = [this] (const juce::Identifier& property, int value)
    {
        midiTree.setProperty (property, value, nullptr);
    };

    auto writeChannelMessage = [&] (int type, bool hasNumber, int number, int value)
    {
        storedType = type;
        // The type goes first: its change creates the message that the following writes fill in.
        write (Ids::midiMessageType, type);
        write (Ids::midiMessageChannel, channel);

        if (hasNumber)
            write (Ids::midiMessageZarvoNumber, number);

        write (Ids::midiMessageZarvoValue, value);
    };

    auto writeType = [&] (int type)
    {
        storedType = type;
        write (Ids::midiMessageType, type);
    };

    // System messages all have kind 0xf0, so they pass the kind tests and are told apart by the
    // full status. 90 3C 00, a note-on with velocity 0, becomes NoteOff with number 60, and E0 00
    // 40 becomes pitch wheel 0 | (64 << 7) = 8192. A status such as 0xf1 ends as None.
    if (size == 0)                                  writeType (None);
    else if (kind == 0xb0)                          writeChannelMessage (CC, true, data1, data2);
    else if (kind == 0xa0)                          writeChannelMessage (Aftertouch, true, data1, data2);
    else if (kind == 0x90 && data2 > 0)             writeChannelMessage (NoteOn, true, data1, data2);
    else if (kind == 0x80 || kind == 0x90)          writeChannelMessage (NoteOff, true, data1, data2);
    else if (kind == 0xd0)                          writeChannelMessage (ChannelPressure, false, 0, data1);
    else if (kind == 0xc0)                          writeChannelMessage (ProgramChange, false, 0, data1);
    else if (kind == 0xe0)                          writeChannelMessage (PitchWheel, false, 0, data1 | (data2 << 7));
    else if (status == 0xf0)                        writeType (SysEx);
    else if (status == 0xf8)                        writeType (MidiClock);
    else if (status == 0xfb)                        writeType (MidiClockContinue);
    else if (status == 0xfa)                        writeType (MidiClockStart);
    else if (status == 0xfc)                        writeType (MidiClockStop);
    else if (status == 0xfe)                        writeType (ActiveSense);
    else                                            writeType (None);
}

void ZarvoMidiMessage::setFromMidiMessage (const juce::MidiMessage& midiMessage)
{
    buildFromMidiData (midiMessage);

    // SysEx bytes do not fit the number and value properties, so the message itself is stored.
    // Channel messages are already built by the listener.
    if (storedType == ZarvoMidiMessageType::SysEx)
        addMidiMessage (midiMessage);
}

//==============================================================================
void ZarvoMidiMessage::restoreState (const juce::ValueTree& savedState)
{
    // The pattern is made from the messages alone, so it is rebuilt once, at the end.
    restoring = true;

    for (int i = 0; i < savedState.getNumProperties(); ++i)
    {
        const auto name = savedState.getPropertyName (i);
        midiTree.setProperty (name, savedState[name], nullptr);
    }

    // A tree node has one parent, so copies are added and savedState keeps its children.
    for (const auto& child : savedState)
        midiTree.appendChild (child.createCopy(), nullptr);

    const auto formula = midiTree[Ids::midiMessageSysExFormula];

    if (formula.toString().isNotEmpty())
    {
        // A formula saved with any other type is erased, so it cannot come into play when the type
        // later changes to SysEx.
        if ((int) midiTree[Ids::midiMessageType] != ZarvoMidiMessageType::SysEx)
        {
            midiTree.setProperty (Ids::midiMessageSysExFormula, juce::String(), nullptr);
        }
        else
        {
            midiTree.setProperty (Ids::midiMessageSysExFormula, formula, nullptr);
            midiTree.setProperty (Ids::midiMessageType, (int) ZarvoMidiMessageType::SysEx, nullptr);
        }
    }

    restoring = false;
    patternChanged();
}

// Joins one piece per message in list order. An item that carries its number as its value adds its
// exact bytes; the others add the pattern getMidiPattern makes from their tokens.
void ZarvoMidiMessage::patternChanged()
{
    patternData.reset();

    for (const auto& item : messageArray)
    {
        if (item.isNumberAsValue())
        {
            patternData.append (item.message.getRawData(), (size_t) item.message.getRawDataSize());
        }
        else if (patternData.isEmpty())
        {
            // The first item's pattern is kept as made instead of being copied.
            patternData = getMidiPattern (item, item.tokens, getGlobalVariables());
        }
        else
        {
            const auto pattern = getMidiPattern (item, item.tokens, getGlobalVariables());
            patternData.append (pattern.getData(), pattern.getSize());
        }
    }
}

//==============================================================================
void ZarvoMidiMessage::addMidiMessage (const juce::MidiMessage& midiMessage)
{
    // Adds to the end without changing storedType or the tree.
    messageArray.add (ZarvoMidiMessageEx (midiMessage));
    patternChanged();
}

// Type and properties stay, so getValue then answers from an empty array: 0, or 1 for SysEx.
void ZarvoMidiMessage::clear()
{
    messageArray.clear();
    patternChanged();
}

const ZarvoMidiMessageEx& ZarvoMidiMessage::getReference (int index) const
{
    return juce::isPositiveAndBelow (index, messageArray.size()) ? messageArray.getReference (index) : defaultItem();
}

juce::MidiBuffer ZarvoMidiMessage::getMidiBuffer (int startSample) const
{
    juce::MidiBuffer buffer;

    for (int i = 0; i < messageArray.size(); ++i)
    {
        const auto& message = messageArray.getReference (i).message;

        // Items without bytes are skipped but keep their place: with startSample 10 and an empty
        // second of three, events stand at 10 and 12.
        if (message.getRawDataSize() > 0)
            buffer.addEvent (message, startSample + i);
    }

    return buffer;
}

juce::MemoryBlock ZarvoMidiMessage::getData() const
{
    juce::MemoryBlock data;

    for (const auto& item : messageArray)
        data.append (item.message.getRawData(), (size_t) item.message.getRawDataSize());

    return data;
}

// Adds up the lengths without building the block; the result equals the size of getData.
int ZarvoMidiMessage::getSize() const
{
    int size = 0;

    for (const auto& item : messageArray)
        size += item.message.getRawDataSize();

    return size;
}

juce::String ZarvoMidiMessage::toString() const
{
    return memoryBlockToHexString (getData());
}

//==============================================================================
void ZarvoMidiMessage::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using namespace ZarvoMidiMessageType;

    // The set methods offered here change messages only, not midiTree or patternData. getType and
    // getMidiMessageType are the same method under two names, and the exception from
    // checkTableBytes reaches the script as a Lua error.
    module (state)
    [
        class_<ZarvoMidiMessage> ("ZarvoMidiMessage")
            .def (constructor<const juce::String&>())
            .def (constructor<const luabind::object&>())
            .def (constructor<const juce::MidiMessage&>())
            .def (constructor<const juce::MemoryBlock&>())
            .enum_ ("ZarvoMidiMessageType")
            [
                value ("CC", CC),
                value ("Aftertouch", Aftertouch),
                value ("ChannelPressure", ChannelPressure),
                value ("NoteOn", NoteOn),
                value ("NoteOff", NoteOff),
                value ("SysEx", SysEx),
                value ("Multi", Multi),
                value ("ProgramChange", ProgramChange),
                value ("PitchWheel", PitchWheel),
                value ("None", None),
                value ("MidiClock", MidiClock),
                value ("MidiClockContinue", MidiClockContinue),
                value ("MidiClockStop", MidiClockStop),
                value ("MidiClockStart", MidiClockStart)
            ]
            .def ("setChannel", &ZarvoMidiMessage::setChannel)
            .def ("getChannel", &ZarvoMidiMessage::getChannel)
            .def ("setNumber", &ZarvoMidiMessage::setNumber)
            .def ("getNumber", &ZarvoMidiMessage::getNumber)
            .def ("setValue", &ZarvoMidiMessage::setValue)
            .def ("getValue", &ZarvoMidiMessage::getValue)
            .def ("getSize", &ZarvoMidiMessage::getSize)
            .def ("getType", &ZarvoMidiMessage::getMidiMessageType)
            .def ("getMidiMessageType", &ZarvoMidiMessage::getMidiMessageType)
            .def ("toString", &ZarvoMidiMessage::toString)
            .def ("getInitializationResult", &ZarvoMidiMessage::getInitializationResult)
    ];
}
