/*
 * Keeps a widget's copy of a value map in step with the processor's and translates between values,
 * indexes, texts and mapped numbers, checking the index before each lookup by value.
 */
#include "Components/Base/ZarvoValueMapWidget.h"

#include "Model/Modulator/ZarvoModulatorProcessor.h"

void ZarvoValueMapWidget::setContent (ZarvoModulatorProcessor& processor, const juce::String& content)
{
    processor.setValueMap (content);
    // Copied after the processor has parsed the content, so both hold the same entries.
    valueMap.copyFrom (processor.getValueMap());
}

void ZarvoValueMapWidget::giveTo (ZarvoModulatorProcessor& processor) const
{
    processor.setValueMap (valueMap);
}

bool ZarvoValueMapWidget::hasIndex (int index) const
{
    return juce::isPositiveAndBelow (index, valueMap.getNumValues());
}

int ZarvoValueMapWidget::getMappedValue (double value) const
{
    const auto index = toIndex (value);
    return hasIndex (index) ? valueMap.getMappedValue (index) : 0;
}

juce::String ZarvoValueMapWidget::getText (double value) const
{
    const auto index = toIndex (value);
    return hasIndex (index) ? valueMap.getTextForIndex (index) : juce::String();
}

int ZarvoValueMapWidget::getIndexForText (const juce::String& text) const
{
    // Entry texts win over numbers: if the entry at index 2 is labelled "5", the text "5" gives 2.
    const auto byText = valueMap.getNonMappedValue (text);

    if (byText >= 0)
        return byText;

    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("-+0123456789"))
        return -1;

    // The number is not limited to the map: "40" gives 40 even with three entries, and getText is
    // then empty for it.
    return trimmed.getIntValue();
}

int ZarvoValueMapWidget::advance()
{
    if (getNumEntries() == 0)
        valueMap.setCurrentNonMappedValue (valueMap.getCurrentNonMappedValue() + 1);
    else
        valueMap.increment();

    return valueMap.getCurrentNonMappedValue();
}

int ZarvoValueMapWidget::getLastIndex() const
{
    return valueMap.getNonMappedMax();
}

int ZarvoValueMapWidget::getNumEntries() const
{
    return valueMap.getNumValues();
}
