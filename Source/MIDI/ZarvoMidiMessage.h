#pragma once

#include "MIDI/ZarvoMidiMessageEx.h"
#include "MIDI/ZarvoMidiMessageOwner.h"
#include "Foundation/ZarvoMidiMessageType.h"

#include <juce_data_structures/juce_data_structures.h>
#include <luabind/object_fwd.hpp>

class ZarvoSysexProcessor;
struct lua_State;

/** A MIDI message described by its `midi` value tree (type, channel, number, value, list text,
    SysEx formula) and kept as an ordered array of finished sub-messages. Writing a property of the
    tree rebuilds or updates the bytes before the write returns.
*/
class ZarvoMidiMessage : public juce::ValueTree::Listener
{
public:
    /** Makes a None message with the default properties in a `midi` tree. */
    ZarvoMidiMessage();

    /** Makes a None message with the default properties in a tree of the given type. */
    explicit ZarvoMidiMessage (const juce::Identifier& treeType);

    /** Makes the message that the framework message is: type, channel, number and value. */
    explicit ZarvoMidiMessage (const juce::MidiMessage& midiMessage);

    /** Makes the message of the given bytes; no bytes give a None message. */
    explicit ZarvoMidiMessage (const juce::MemoryBlock& data);

    /** Makes the message of a hex text such as "f0 41 10 f7"; other text fails (see getInitializationResult). */
    explicit ZarvoMidiMessage (const juce::String& hexText);

    /** Makes the message of a Lua table's values (the table itself or in a ZarvoLuaObjectWrapper), one byte each in traversal order; no bytes give a
        None message. Throws std::invalid_argument when a value is not a number from 0 to 255. */
    explicit ZarvoMidiMessage (const luabind::object& luaData);

    /** Makes a message sharing the other's tree, holding a copy of its sub-messages. */
    ZarvoMidiMessage (const ZarvoMidiMessage& other);

    ZarvoMidiMessage& operator= (const ZarvoMidiMessage&) = delete;

    ~ZarvoMidiMessage() override;

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    /** Sets the number; the bytes change, the tree does not. */
    virtual void setNumber (int number);

    /** Sets the channel (1 to 16) of every sub-message; the tree does not change. */
    virtual void setChannel (int channel);

    /** Returns the channel of the message, at least 1. */
    virtual int getChannel();

    /** Rebuilds the sub-messages for a ZarvoMidiMessageType. */
    virtual void setMidiMessageType (int type);

    /** Rebuilds the match pattern of the sub-messages. */
    virtual void patternChanged();

    /** Returns the global variables that the message's SysEx items read. */
    virtual ZarvoGlobalVariables& getGlobalVariables();

    /** Returns the processor that writes SysEx formula bytes, or null. */
    virtual ZarvoSysexProcessor* getSysexProcessor();

    /** Puts a value into the bytes; the tree does not change. */
    void setValue (int value);

    /** Returns the value that the bytes carry. */
    int getValue();

    /** Returns the number that the bytes carry (the stored number for a Multi message). */
    int getNumber();

    /** Returns the ZarvoMidiMessageType the sub-messages were last built for. */
    int getMidiMessageType() const noexcept                   { return storedType; }

    /** Restores the properties and children of a saved tree. */
    void restoreState (const juce::ValueTree& savedState);

    /** Replaces the sub-messages by the item of a formula; the next setValue writes its value. */
    void setSysExFormula (const juce::String& formula);

    /** Replaces the sub-messages by the items of a list text; a blank text changes nothing. */
    void setMultiList (const juce::String& listText);

    /** Returns the sub-messages at sample positions start, start + 1, ... */
    juce::MidiBuffer getMidiBuffer (int startSample) const;

    /** Returns sub-message i; an index out of range gives a default item. */
    const ZarvoMidiMessageEx& getReference (int index) const;

    /** Returns the sub-messages. */
    juce::Array<ZarvoMidiMessageEx>& getMidiMessageArray() noexcept  { return messageArray; }

    /** Returns the sub-messages. */
    const juce::Array<ZarvoMidiMessageEx>& getMidiMessageArray() const noexcept  { return messageArray; }

    /** Appends a sub-message made from a framework message. */
    void addMidiMessage (const juce::MidiMessage& midiMessage);

    /** Removes every sub-message. */
    void clear();

    /** Returns the match patterns of the sub-messages, joined. */
    const juce::MemoryBlock& getPatternData() const noexcept  { return patternData; }

    /** Returns the bytes of every sub-message, joined. */
    juce::MemoryBlock getData() const;

    /** Returns the number of bytes of getData. */
    int getSize() const;

    /** Returns the bytes as lower-case hex pairs separated by blanks. */
    juce::String toString() const;

    /** Returns the result of construction: ok unless the initial data was unusable. */
    juce::Result getInitializationResult() const              { return initializationResult; }

    /** Returns the message's tree. */
    juce::ValueTree getMidiTree() const                       { return midiTree; }

    /** Sets a property of the message's tree, without undo; the undoable flag is ignored. */
    void setProperty (const juce::Identifier& property, const juce::var& value, bool undoable = false);

    /** Registers the Lua class "ZarvoMidiMessage" with its enumeration ZarvoMidiMessageType. */
    static void wrapForLua (lua_State* state);

protected:
    /** Returns the item of a list text entry, built with the given channel, number and value. */
    static ZarvoMidiMessageEx midiMessageExFromString (const juce::String& itemText, int channel, int number, int value);

    juce::ValueTree midiTree;

private:
    void writeDefaults();
    static void writeDefaultsTo (juce::ValueTree& tree);
    void buildFromMidiData (const juce::MidiMessage& midiMessage);
    void setFromMidiMessage (const juce::MidiMessage& midiMessage);
    void setValueAt (int index, int value);

    juce::Array<ZarvoMidiMessageEx> messageArray;
    juce::Result initializationResult { juce::Result::ok() };
    ZarvoGlobalVariables globalVariables;
    int storedNumber = 1;
    int storedType = ZarvoMidiMessageType::None;
    juce::MemoryBlock patternData;
    bool listening = false;
    bool restoring = false;

    JUCE_LEAK_DETECTOR (ZarvoMidiMessage)
};
