#pragma once

#include "Foundation/ZarvoIDs.h"
#include "Support/PanelTrees.h"

namespace ZarvoTest
{
/** A saved panel whose modulators are exported CC sliders named for the host by their names. */
inline PanelTreeBuilder exportedPanel (const juce::String& name, const juce::StringArray& modulatorNames, int value)
{
    PanelTreeBuilder builder (name);

    for (int i = 0; i < modulatorNames.size(); ++i)
    {
        builder.ccModulator (modulatorNames[i], i % 128, value);
        auto modulator = builder.tree.getChild (builder.tree.getNumChildren() - 1);
        modulator.setProperty (Ids::modulatorVstNameFormat, "%n", nullptr);
        modulator.setProperty (Ids::modulatorMin, 0, nullptr);
        modulator.setProperty (Ids::modulatorVstExported, true, nullptr);
    }

    return builder;
}
} // namespace ZarvoTest
