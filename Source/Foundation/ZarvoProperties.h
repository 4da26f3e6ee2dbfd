#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The owner of the settings file: the framework's properties file in its binary form, in a folder
    of the user's application data folder named after the instance, written 250 ms after a change
    and when the owner is deleted. Nothing is opened until the user settings are first asked for.
*/
class ZarvoProperties final
{
public:
    /** Sets the storage parameters for an instance name ("Zarvo" without embedded data). */
    explicit ZarvoProperties (const juce::String& instanceName);

    /** Closes the settings file, writing unsaved changes. */
    ~ZarvoProperties();

    /** Opens the settings file on the first call and returns it. A file that cannot be read, is
        not whole or is not of the binary form gives no values, is logged, and is left as it is
        until the next change; text in it that is not UTF-8 is read with U+FFFD for each invalid
        byte, with a log line. */
    juce::PropertiesFile* getUserSettings();

    /** Returns the folder of the settings file, opening the file. */
    juce::File getSettingsFolder();

    /** With now: writes the opened settings file at once; otherwise writes only what changed.
        Returns whether saving succeeded. */
    bool save (bool now);

    /** Returns the instance name as a plain file name that stays inside the folder it is put in;
        "Zarvo" when nothing usable is left. */
    static juce::String getLegalInstanceName (const juce::String& instanceName);

    /** Returns the storage parameters for an instance name. */
    static juce::PropertiesFile::Options getStorageOptions (const juce::String& instanceName);

private:
    juce::ApplicationProperties applicationProperties;
    const juce::File settingsFile;
    bool userSettingsChecked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoProperties)
};
