#include "Foundation/ZarvoIDs.h"

namespace Ids
{
#define ZARVO_ID(name) const juce::Identifier name { #name };
#include "Foundation/ZarvoIDList.h"
#undef ZARVO_ID

const juce::Array<const juce::Identifier*>& all()
{
    static const juce::Array<const juce::Identifier*> identifiers {
#define ZARVO_ID(name) &name,
#include "Foundation/ZarvoIDList.h"
#undef ZARVO_ID
    };
    return identifiers;
}
} // namespace Ids
