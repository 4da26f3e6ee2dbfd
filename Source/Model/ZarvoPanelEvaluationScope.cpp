/*
 * Resolves expression symbols against the panel by looking the name up at every call, so an
 * unknown name yields the constant 0 rather than JUCE's default evaluation error.
 */
#include "Model/ZarvoPanelEvaluationScope.h"

#include "Model/ZarvoModulatorPanel.h"
#include "Model/Modulator/ZarvoModulator.h"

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
