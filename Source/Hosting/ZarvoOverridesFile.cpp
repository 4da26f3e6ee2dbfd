/*
 * Sets up a tree of default settings and returns it whenever the file is absent, unreadable,
 * refused by the structure check or not parsed into a valid tree. The raw bytes pass the structure
 * check before the parser sees them. A parsed tree takes the place of the defaults as a whole.
 */
#include "Hosting/ZarvoOverridesFile.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"
#include "Model/ZarvoPanelFile.h"

namespace
{
constexpr int defaultMaxExportedParameters = 64;
constexpr int defaultShutdownDelay = 512;
} // namespace

juce::ValueTree ZarvoOverridesFile::read (const juce::File& file)
{
    juce::ValueTree overrides (Ids::zarvoOverrides);
    overrides.setProperty (Ids::zarvoMaxExportedVstParameters, defaultMaxExportedParameters, nullptr);
    overrides.setProperty (Ids::zarvoShutdownDelay, defaultShutdownDelay, nullptr);

    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return overrides;

    const auto logProblem = [&file] (const juce::String& problem)
    {
        ZarvoLog::logToGlobal ("The overrides file " + file.getFullPathName() + " " + problem, LogWarn);
    };

    // The same guards as a panel file's keep the framework's parser from recursing without end.
    if (const auto problem = ZarvoPanelFile::findXmlStructureProblem (bytes.getData(), bytes.getSize()); problem.isNotEmpty())
    {
        logProblem (problem + ", not used");
        return overrides;
    }

    juce::ValueTree read;
    juce::String repairNote;
    const auto parsed = ZarvoXmlText::parseTree ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }, read, repairNote);

    if (parsed.failed())
        logProblem (parsed.getErrorMessage() + ", not used");
    else if (repairNote.isNotEmpty())
        logProblem (repairNote);

    // Nothing is merged: a file that sets zarvoShutdownDelay alone leaves
    // zarvoMaxExportedVstParameters void, which reads as 0 when cast to int.
    return read.isValid() ? read : overrides;
}
