// Mutated value-map texts (the "text=value" lines of list-like controls) parsed and walked.
#include "Model/Modulator/ZarvoValueMap.h"
#include "Support/FuzzText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ZarvoValueMap map;
    map.parseString (ZarvoFuzz::textFromBytes (std::string (reinterpret_cast<const char*> (data), size)));

    // Runs from one below zero to one past the highest index, so both ends are overstepped: a
    // maximum of 3 gives the indexes -1 to 4.
    for (int index = -1; index <= map.getNonMappedMax() + 1; ++index)
    {
        const auto mapped = map.getMappedValue (index);
        map.getIndexForValue (mapped);
        map.getMappedValue (map.getTextForIndex (index));
        map.setCurrentNonMappedValue (index);
        map.increment();
        map.decrement();
    }

    // The map's own text only has to parse again; the two maps are not compared.
    ZarvoValueMap copy;
    copy.parseString (map.toString());
    return 0;
}
