/*
 * Includes one identifier list twice under different macros, first to define the identifiers and
 * then to collect their addresses.
 */
#include "Foundation/ZarvoIDs.h"

namespace Ids
{
#define ZARVO_ID(name) const juce::Identifier name { #name };
#define ZARVO_NAMED_ID(name, text) const juce::Identifier name { #text };
#include "Foundation/ZarvoIDList.h"
#undef ZARVO_NAMED_ID
#undef ZARVO_ID

const juce::Array<const juce::Identifier*>& all()
{
    // Built on the first call, then shared.
    static const juce::Array<const juce::Identifier*> identifiers {
#define ZARVO_ID(name) &name,
#define ZARVO_NAMED_ID(name, text) &name,
#include "Foundation/ZarvoIDList.h"
#undef ZARVO_NAMED_ID
#undef ZARVO_ID
    };
    return identifiers;
}
} // namespace Ids
