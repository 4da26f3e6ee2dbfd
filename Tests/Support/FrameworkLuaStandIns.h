#pragma once

#include "Foundation/ZarvoLuaConverters.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ZarvoTest
{
/** Registers minimal Lua classes for the framework's Image, Font and AudioFormatReader, which the
    resource classes return and no binding registers yet; the drawing and audio bindings will
    register the real ones, and then these go. */
inline void registerFrameworkStandIns (lua_State* state)
{
    luabind::module (state)
    [
        luabind::class_<juce::Image> ("Image")
            .def ("isValid", &juce::Image::isValid)
            .def ("getWidth", &juce::Image::getWidth)
            .def ("getHeight", &juce::Image::getHeight),
        luabind::class_<juce::Font> ("Font")
            .def ("getTypefaceName", &juce::Font::getTypefaceName),
        luabind::class_<juce::AudioFormatReader> ("AudioFormatReader")
            .def_readonly ("lengthInSamples", &juce::AudioFormatReader::lengthInSamples)
    ];
}
} // namespace ZarvoTest
