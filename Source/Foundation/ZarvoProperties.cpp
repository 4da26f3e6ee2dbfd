#include "Foundation/ZarvoProperties.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoXmlText.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
const juce::String multiInstanceName ("Zarvo");

// The framework's magic numbers of its binary properties form, plain and compressed.
const int plainMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
const int compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

using Entries = std::vector<std::pair<std::string, std::string>>;

bool readTerminatedString (juce::InputStream& in, std::string& text)
{
    text.clear();

    while (! in.isExhausted())
    {
        const auto byte = in.readByte();

        if (byte == 0)
            return true;

        text += byte;
    }

    return false;
}

// The framework reads a cut-off binary form as far as it goes; a whole one holds every counted
// key and value and nothing after them. The entries are kept as the bytes they are.
bool readWholeEntries (juce::InputStream& source, Entries& entries)
{
    juce::BufferedInputStream in (source, 4096);
    auto numValues = in.readInt();

    if (numValues < 0)
        return false;

    while (--numValues >= 0)
    {
        std::string key, value;

        if (! readTerminatedString (in, key) || ! readTerminatedString (in, value))
            return false;

        entries.emplace_back (std::move (key), std::move (value));
    }

    return in.isExhausted();
}

bool isOfBinaryForm (const juce::File& file)
{
    juce::FileInputStream stream (file);
    const auto magic = stream.openedOk() && stream.getTotalLength() >= 4 ? stream.readInt() : 0;
    return magic == plainMagic || magic == compressedMagic;
}

// True for a file of the framework's binary form that is whole.
bool readBinaryForm (const juce::File& file, Entries& entries)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    const auto magic = stream.readInt();

    if (magic == compressedMagic)
    {
        juce::SubregionStream body (&stream, 4, -1, false);
        juce::GZIPDecompressorInputStream unzipped (body);
        return readWholeEntries (unzipped, entries);
    }

    return magic == plainMagic && readWholeEntries (stream, entries);
}
// Sets the settings anew from the entries with each invalid UTF-8 byte replaced by U+FFFD, when
// any was; true then.
bool repairText (juce::PropertiesFile& settings, const Entries& entries)
{
    juce::StringPairArray repairedEntries;
    bool anyRepaired = false;

    for (const auto& [key, value] : entries)
    {
        bool keyRepaired = false, valueRepaired = false;
        const auto repairedKey = ZarvoXmlText::fromUTF8 (key, keyRepaired);
        const auto repairedValue = ZarvoXmlText::fromUTF8 (value, valueRepaired);
        anyRepaired = anyRepaired || keyRepaired || valueRepaired;

        if (repairedKey.isNotEmpty())
            repairedEntries.set (repairedKey, repairedValue);
    }

    if (anyRepaired)
    {
        const juce::ScopedLock lock (settings.getLock());
        settings.getAllProperties() = repairedEntries;
    }

    return anyRepaired;
}
} // namespace

ZarvoProperties::ZarvoProperties (const juce::String& instanceName)
    : settingsFile (getStorageOptions (instanceName).getDefaultFile())
{
    applicationProperties.setStorageParameters (getStorageOptions (instanceName));
}

ZarvoProperties::~ZarvoProperties() = default;

juce::PropertiesFile* ZarvoProperties::getUserSettings()
{
    if (userSettingsChecked)
        return applicationProperties.getUserSettings();

    userSettingsChecked = true;

    // The framework reads a file of any other form as XML, past the end of text that is not UTF-8
    // and without end on some markup. The program writes only the binary form, so a file of
    // another form stays out of the framework's sight while it opens the settings.
    const auto otherForm = settingsFile.existsAsFile() && ! isOfBinaryForm (settingsFile);
    const auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unread");
    const auto movedAside = otherForm && ! aside.exists() && settingsFile.moveFileTo (aside);
    auto* settings = applicationProperties.getUserSettings();

    if (movedAside)
        aside.moveFileTo (settingsFile);

    const auto& file = settings->getFile();

    Entries entries;

    if (file.exists() && (! settings->isValidFile() || ! readBinaryForm (file, entries)))
    {
        const juce::ScopedLock lock (settings->getLock());
        settings->getAllProperties().clear();

        ZarvoLog::logToGlobal ("The settings file " + file.getFullPathName() + " could not be read, the defaults are used",
                               LogWarn);
    }
    else if (repairText (*settings, entries))
    {
        ZarvoLog::logToGlobal ("The settings file " + file.getFullPathName()
                                   + " holds text that is not UTF-8: its invalid bytes were read as U+FFFD", LogWarn);
    }

    return settings;
}

juce::File ZarvoProperties::getSettingsFolder()
{
    return getUserSettings()->getFile().getParentDirectory();
}

bool ZarvoProperties::save (bool now)
{
    if (now && userSettingsChecked)
        return getUserSettings()->save();

    return applicationProperties.saveIfNeeded();
}

juce::String ZarvoProperties::getLegalInstanceName (const juce::String& instanceName)
{
    // "~" leads a path to a home folder, ".." to the parent.
    auto name = juce::File::createLegalFileName (instanceName).removeCharacters ("~");

    while (name.contains (".."))
        name = name.replace ("..", "");

    name = name.trim();
    return name.isEmpty() || name == "." ? multiInstanceName : name;
}

juce::PropertiesFile::Options ZarvoProperties::getStorageOptions (const juce::String& instanceName)
{
    const auto name = getLegalInstanceName (instanceName);

    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = ".settings";
   #if JUCE_LINUX || JUCE_BSD
    // The framework puts a relative folder name in the home folder here; a full path keeps the
    // file in the user's application data folder, as on Windows.
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile (name)
                             .getFullPathName();
   #else
    options.folderName = name;
   #endif
    options.osxLibrarySubFolder = "Preferences";
    options.millisecondsBeforeSaving = 250;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    return options;
}
