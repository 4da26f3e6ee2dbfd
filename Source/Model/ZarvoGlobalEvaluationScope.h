#pragma once

#include <juce_core/juce_core.h>

class ZarvoModulatorPanel;

/** The "global" scope of modulator expressions: k, l, m or n followed by a hex index is that global variable. */
class ZarvoGlobalEvaluationScope final : public juce::Expression::Scope
{
public:
    /** Makes the scope of a panel that outlives it. */
    explicit ZarvoGlobalEvaluationScope (ZarvoModulatorPanel& ownerPanel);

    /** Returns "global". */
    juce::String getScopeUID() const override;

    /** Returns the global variable that the symbol names, 0 for any other symbol. */
    juce::Expression getSymbolValue (const juce::String& symbol) const override;

private:
    ZarvoModulatorPanel& panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoGlobalEvaluationScope)
};
