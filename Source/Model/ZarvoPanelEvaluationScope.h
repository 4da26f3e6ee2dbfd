#pragma once

#include <juce_core/juce_core.h>

class ZarvoModulatorPanel;

/** The "panel" scope of modulator expressions: a symbol is the value of the panel's modulator of that name. */
class ZarvoPanelEvaluationScope final : public juce::Expression::Scope
{
public:
    /** Makes the scope of a panel that outlives it. */
    explicit ZarvoPanelEvaluationScope (ZarvoModulatorPanel& ownerPanel);

    /** Returns "panel". */
    juce::String getScopeUID() const override;

    /** Returns the value of the modulator of that name, 0 when there is none. */
    juce::Expression getSymbolValue (const juce::String& symbol) const override;

private:
    ZarvoModulatorPanel& panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoPanelEvaluationScope)
};
