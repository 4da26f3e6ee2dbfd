#pragma once

#include <juce_core/juce_core.h>

/** The identifiers that key every value tree: node types and property names. */
namespace Ids
{
#define ZARVO_ID(name) extern const juce::Identifier name;
#define ZARVO_NAMED_ID(name, text) extern const juce::Identifier name;
#include "Foundation/ZarvoIDList.h"
#undef ZARVO_NAMED_ID
#undef ZARVO_ID

/** Every identifier of the vocabulary, in declaration order. */
const juce::Array<const juce::Identifier*>& all();
} // namespace Ids
