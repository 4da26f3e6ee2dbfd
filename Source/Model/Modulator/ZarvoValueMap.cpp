#include "Model/Modulator/ZarvoValueMap.h"

#include "Foundation/ZarvoLuabind.h"

void ZarvoValueMap::parseString (const juce::String& mapText)
{
    pairs.clearQuick();
    numericValues.clearQuick();
    markers.clear();

    juce::StringArray lines;
    lines.addTokens (mapText.trim(), "\n", "\"'");

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (line.startsWith ("__"))
        {
            // Keyed by the entry that follows, so that a combo box shows it in place.
            addAdditionalData (pairs.size(), line);
            continue;
        }

        juce::StringArray parts;
        parts.addTokens (line, "=", "\"'");

        ZarvoValue entry;
        entry.numericValue = i;

        if (parts.size() == 2)
        {
            entry.textRepresentation = parts[0];
            entry.numericValue = parts[1].getIntValue();
        }
        else if (parts.size() == 1)
        {
            entry.textRepresentation = line;
        }

        pairs.add (entry);
        numericValues.add (entry.numericValue);
    }

    numericValues.sort();
}

void ZarvoValueMap::copyFrom (const ZarvoValueMap& other)
{
    pairs = other.pairs;
    numericValues = other.numericValues;
    currentIndex = other.currentIndex;
    markers = other.markers;
}

int ZarvoValueMap::getMappedMax() const
{
    return numericValues.isEmpty() ? 0 : numericValues.getLast();
}

int ZarvoValueMap::getMappedMin() const
{
    return numericValues.isEmpty() ? 0 : numericValues.getFirst();
}

int ZarvoValueMap::getNonMappedMax() const
{
    return pairs.size() - 1;
}

int ZarvoValueMap::getNonMappedMin() const
{
    return 0;
}

int ZarvoValueMap::getNumValues() const
{
    return pairs.size();
}

int ZarvoValueMap::getIndexForValue (int mappedValue) const
{
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs.getReference (i).numericValue == mappedValue)
            return i;

    return -1;
}

int ZarvoValueMap::getMappedValue (int index) const
{
    return juce::isPositiveAndBelow (index, pairs.size()) ? pairs.getReference (index).numericValue : 0;
}

int ZarvoValueMap::getMappedValue (const juce::String& text) const
{
    const auto index = getNonMappedValue (text);
    return index < 0 ? -1 : pairs.getReference (index).numericValue;
}

int ZarvoValueMap::getNonMappedValue (const juce::String& text) const
{
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs.getReference (i).textRepresentation == text)
            return i;

    return -1;
}

juce::String ZarvoValueMap::getTextForIndex (int index) const
{
    return juce::isPositiveAndBelow (index, pairs.size()) ? pairs.getReference (index).textRepresentation : juce::String();
}

int ZarvoValueMap::increment()
{
    currentIndex = currentIndex + 1 > getNonMappedMax() ? 0 : currentIndex + 1;
    return currentIndex;
}

int ZarvoValueMap::decrement()
{
    currentIndex = currentIndex - 1 < 0 ? juce::jmax (0, getNonMappedMax()) : currentIndex - 1;
    return currentIndex;
}

bool ZarvoValueMap::mappedValueExists (int mappedValue) const
{
    return getIndexForValue (mappedValue) >= 0;
}

int ZarvoValueMap::getCurrentNonMappedValue() const
{
    return currentIndex;
}

int ZarvoValueMap::getCurrentMappedValue() const
{
    return getMappedValue (currentIndex);
}

juce::String ZarvoValueMap::getCurrentText() const
{
    return getTextForIndex (currentIndex);
}

void ZarvoValueMap::setCurrentNonMappedValue (int index)
{
    currentIndex = index;
}

void ZarvoValueMap::setCurrentMappedValue (int mappedValue)
{
    currentIndex = getIndexForValue (mappedValue);
}

int ZarvoValueMap::setPair (int index, int mappedValue, const juce::String& text)
{
    if (index >= pairs.size())
        pairs.add ({ mappedValue, text });
    else if (index >= 0)
        pairs.set (index, { mappedValue, text });

    int place = 0;

    while (place < numericValues.size() && numericValues.getUnchecked (place) <= mappedValue)
        ++place;

    numericValues.insert (place, mappedValue);
    return place;
}

void ZarvoValueMap::clear()
{
    currentIndex = 0;
    pairs.clear();
    numericValues.clear();
    markers.clear();
}

void ZarvoValueMap::addAdditionalData (int key, const juce::String& markerLine)
{
    if (markerLine.startsWith ("__SECTION"))
        markers[key] = markerLine.contains ("__SECTION ") ? markerLine.fromFirstOccurrenceOf ("__SECTION ", false, false)
                                                        : juce::String();
    else if (markerLine.startsWith ("__SEPARATOR"))
        markers[key] = {};
}

int ZarvoValueMap::fillCombo (juce::ComboBox& comboBox, bool clearFirst) const
{
    if (clearFirst)
        comboBox.clear (juce::sendNotification);

    for (int i = 0; i < pairs.size(); ++i)
    {
        if (const auto found = markers.find (i); found != markers.end())
        {
            const auto& marker = found->second;

            if (marker.isEmpty())
                comboBox.addSeparator();
            else
                comboBox.addSectionHeading (marker);
        }

        const auto& text = pairs.getReference (i).textRepresentation;

        if (text.isNotEmpty())
            comboBox.addItem (text, i + 1);
    }

    return pairs.size();
}

juce::String ZarvoValueMap::toString() const
{
    juce::String text;
    text << "MAP: " << " mappedMax=" << getMappedMax() << ", mappedMin=" << getMappedMin() << ", values:\n";

    for (int i = 0; i < pairs.size(); ++i)
    {
        const auto& entry = pairs.getReference (i);
        text << "{" << i << "}: ( " << entry.textRepresentation.quoted() << " [" << entry.numericValue << "]" << " )\n";
    }

    return text;
}

void ZarvoValueMap::wrapForLua (lua_State* state)
{
    using namespace luabind;

    module (state)
    [
        class_<ZarvoValue> ("ZarvoValue")
            .def (constructor<>())
            .def_readwrite ("numericValue", &ZarvoValue::numericValue)
            .def_readwrite ("textRepresentation", &ZarvoValue::textRepresentation),

        class_<ZarvoValueMap> ("ZarvoValueMap")
            .def (constructor<>())
            .def ("parseString", &ZarvoValueMap::parseString)
            .def ("copyFrom", &ZarvoValueMap::copyFrom)
            .def ("getMappedMax", &ZarvoValueMap::getMappedMax)
            .def ("getMappedMin", &ZarvoValueMap::getMappedMin)
            .def ("getNonMappedMax", &ZarvoValueMap::getNonMappedMax)
            .def ("getNonMappedMin", &ZarvoValueMap::getNonMappedMin)
            .def ("getNumValues", &ZarvoValueMap::getNumValues)
            .def ("getIndexForValue", &ZarvoValueMap::getIndexForValue)
            .def ("getMappedValue", (int (ZarvoValueMap::*) (int) const) &ZarvoValueMap::getMappedValue)
            .def ("getMappedValue", (int (ZarvoValueMap::*) (const juce::String&) const) &ZarvoValueMap::getMappedValue)
            .def ("getNonMappedValue", &ZarvoValueMap::getNonMappedValue)
            .def ("getTextForIndex", &ZarvoValueMap::getTextForIndex)
            .def ("increment", &ZarvoValueMap::increment)
            .def ("decrement", &ZarvoValueMap::decrement)
            .def ("mappedValueExists", &ZarvoValueMap::mappedValueExists)
            .def ("getCurrentNonMappedValue", &ZarvoValueMap::getCurrentNonMappedValue)
            .def ("getCurrentMappedValue", &ZarvoValueMap::getCurrentMappedValue)
            .def ("getCurrentText", &ZarvoValueMap::getCurrentText)
            .def ("setCurrentNonMappedValue", &ZarvoValueMap::setCurrentNonMappedValue)
            .def ("setCurrentMappedValue", &ZarvoValueMap::setCurrentMappedValue)
            .def ("setPair", &ZarvoValueMap::setPair)
            .def ("clear", &ZarvoValueMap::clear)
            .def ("getMap", &ZarvoValueMap::getMap)
            .def ("getNumericValues", &ZarvoValueMap::getNumericValues)
            .def ("addAdditionalData", &ZarvoValueMap::addAdditionalData)
            .def ("fillCombo", &ZarvoValueMap::fillCombo)
            .def ("toString", &ZarvoValueMap::toString)
    ];
}
