/*
 * Resolves a symbol by dropping its first letter and reading the rest as hex, so k1f asks the
 * panel for global variable 31; a lone letter gives 0.
 */
#include "Model/ZarvoGlobalEvaluationScope.h"

#include "Model/ZarvoModulatorPanel.h"

ZarvoGlobalEvaluationScope::ZarvoGlobalEvaluationScope (ZarvoModulatorPanel& ownerPanel)
    : panel (ownerPanel)
{
}

juce::String ZarvoGlobalEvaluationScope::getScopeUID() const
{
    return "global";
}

juce::Expression ZarvoGlobalEvaluationScope::getSymbolValue (const juce::String& symbol) const
{
    if (symbol.length() > 1 && juce::String ("klmn").containsChar (symbol[0]))
        return juce::Expression ((double) panel.getGlobalVariable (symbol.substring (1).getHexValue32()));

    return juce::Expression (0.0);
}
