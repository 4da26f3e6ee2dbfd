/*
 * Resolves a symbol in a panel expression to the non-mapped value of the modulator with that name;
 * an unknown name counts as 0.0 and raises no error here.
 */
#include "Core/ZarvoPanelEvaluationScope.h"

#include "Core/ZarvoModulatorPanel.h"
#include "Core/ZarvoModulator/ZarvoModulator.h"

ZarvoPanelEvaluationScope::ZarvoPanelEvaluationScope (ZarvoModulatorPanel& ownerPanel)
    : panel (ownerPanel)
{
}

juce::String ZarvoPanelEvaluationScope::getScopeUID() const
{
    return "panel";
}

juce::Expression ZarvoPanelEvaluationScope::getSymbolValue (const juce::String& symbol) const
{
    if (auto* modulator = panel.getModulatorByName (symbol))
        return juce::Expression ((double) modulator->getValueNonMapped());

    return juce::Expression (0.0);
}
