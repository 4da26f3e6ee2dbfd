/*
 * Keeps a list of panel files in one settings value, a line per file. Adding and looking up build
 * the same text from hash and path, so a file with a changed byte or a new path no longer matches
 * its line.
 */
#include "Model/ZarvoTrustedPanelFiles.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
// The settings key of the list; each entry is a line of the hash, a tab and the full path.
const juce::String settingsKey ("zarvoTrustedPanelFiles");
const juce::juce_wchar separator = '\t';

juce::String hashOf (const juce::File& file)
{
    return juce::SHA256 (file).toHexString();
}

juce::StringArray readEntries (const juce::PropertiesFile& settings)
{
    auto entries = juce::StringArray::fromLines (settings.getValue (settingsKey));
    // An absent or blank setting thus gives an empty list.
    entries.removeEmptyStrings();
    return entries;
}
} // namespace

bool ZarvoTrustedPanelFiles::isTrusted (const juce::PropertiesFile& settings, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto entry = hashOf (file) + juce::String::charToString (separator) + file.getFullPathName();
    return readEntries (settings).contains (entry);
}

void ZarvoTrustedPanelFiles::trust (juce::PropertiesFile& settings, const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto entries = readEntries (settings);

    // Runs backwards because removing an entry shifts those after it; the path is all that follows
    // the first tab.
    for (int i = entries.size(); --i >= 0;)
        if (entries[i].fromFirstOccurrenceOf (juce::String::charToString (separator), false, false) == path)
            entries.remove (i);

    entries.add (hashOf (file) + juce::String::charToString (separator) + path);
    settings.setValue (settingsKey, entries.joinIntoString ("\n"));
}
