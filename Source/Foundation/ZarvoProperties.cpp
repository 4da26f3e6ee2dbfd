#include "Foundation/ZarvoProperties.h"
#include "Foundation/ZarvoLog.h"

namespace
{
const juce::String multiInstanceName ("Zarvo");

// The framework's magic numbers of its binary properties form, plain and compressed.
const int plainMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
const int compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

bool skipTerminatedString (juce::InputStream& in)
{
    while (! in.isExhausted())
        if (in.readByte() == 0)
            return true;

    return false;
}

// The framework reads a cut-off binary form as far as it goes; a whole one holds every counted
// key and value and nothing after them.
bool holdsWholeEntries (juce::InputStream& source)
{
    juce::BufferedInputStream in (source, 4096);
    auto numValues = in.readInt();

    if (numValues < 0)
        return false;

    while (--numValues >= 0)
        if (! skipTerminatedString (in) || ! skipTerminatedString (in))
            return false;

    return in.isExhausted();
}

bool isWholeBinaryForm (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    const auto magic = stream.readInt();

    if (magic == compressedMagic)
    {
        juce::SubregionStream body (&stream, 4, -1, false);
        juce::GZIPDecompressorInputStream unzipped (body);
        return holdsWholeEntries (unzipped);
    }

    return magic != plainMagic || holdsWholeEntries (stream);
}
} // namespace

ZarvoProperties::ZarvoProperties (const juce::String& instanceName)
{
    applicationProperties.setStorageParameters (getStorageOptions (instanceName));
}

ZarvoProperties::~ZarvoProperties() = default;

juce::PropertiesFile* ZarvoProperties::getUserSettings()
{
    auto* settings = applicationProperties.getUserSettings();

    if (! userSettingsChecked)
    {
        userSettingsChecked = true;
        const auto& file = settings->getFile();

        if (file.exists() && (! settings->isValidFile() || ! isWholeBinaryForm (file)))
        {
            const juce::ScopedLock lock (settings->getLock());
            settings->getAllProperties().clear();

            ZarvoLog::logToGlobal ("The settings file " + file.getFullPathName() + " could not be read, the defaults are used",
                                   LogWarn);
        }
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
