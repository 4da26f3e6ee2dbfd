#pragma once

#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
inline juce::String joinStringArray (const juce::StringArray& strings, const juce::String& separator)
{
    return strings.joinIntoString (separator);
}

/** Registers minimal Lua classes for the framework's MidiMessage, StringArray, Result, Image, Font,
    File, MemoryBlock, XmlElement and AudioFormatReader, which the program's classes take and
    return; the framework bindings will register the real ones. */
inline void registerFrameworkStandIns (lua_State* state)
{
    luabind::module (state)
    [
        luabind::class_<juce::MidiMessage> ("MidiMessage")
            .def (luabind::constructor<int, int, int, double>()),
        luabind::class_<juce::StringArray> ("StringArray")
            .def ("size", &juce::StringArray::size)
            .def ("joinIntoString", &joinStringArray),
        luabind::class_<juce::Result> ("Result")
            .def ("wasOk", &juce::Result::wasOk)
            .def ("getErrorMessage", &juce::Result::getErrorMessage),
        luabind::class_<juce::Image> ("Image")
            .def ("isValid", &juce::Image::isValid)
            .def ("getWidth", &juce::Image::getWidth)
            .def ("getHeight", &juce::Image::getHeight),
        luabind::class_<juce::Font> ("Font")
            .def ("getTypefaceName", &juce::Font::getTypefaceName),
        luabind::class_<juce::File> ("File")
            .def ("getFullPathName", &juce::File::getFullPathName),
        luabind::class_<juce::MemoryBlock> ("MemoryBlock")
            .def ("getSize", &juce::MemoryBlock::getSize)
            .def ("toString", &juce::MemoryBlock::toString),
        luabind::class_<juce::XmlElement> ("XmlElement")
            .def ("getTagName", &juce::XmlElement::getTagName),
        luabind::class_<juce::AudioFormatReader> ("AudioFormatReader")
            .def_readonly ("lengthInSamples", &juce::AudioFormatReader::lengthInSamples)
    ];
}
} // namespace ZarvoTest
