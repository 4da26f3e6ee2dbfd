#pragma once

#include "Support/ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <vector>
#endif

namespace ZarvoTest
{
/** Moves the user's application data folder (where the settings files and the panels' resource
    folders go) into a home folder of the test's for the life of the object, and back.

    On Linux through HOME, XDG_CONFIG_HOME unset: the framework takes ~/.config. On Windows through
    the user's shell folder of roaming application data in the registry, which the shell reads each
    time the framework asks for that folder; programs the test starts see it too. */
class ScopedUserDataFolder final
{
public:
    explicit ScopedUserDataFolder (const juce::File& homeFolder)
        : home (homeFolder)
       #if ! JUCE_WINDOWS
        , homeVariable ("HOME", home.getFullPathName()), configVariable ("XDG_CONFIG_HOME", std::nullopt)
       #endif
    {
       #if JUCE_WINDOWS
        if (::RegOpenKeyExW (HKEY_CURRENT_USER, shellFoldersKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        {
            key = nullptr;
            return;
        }

        DWORD size = 0;
        if (::RegQueryValueExW (key, valueName, nullptr, &previousType, nullptr, &size) == ERROR_SUCCESS)
        {
            previous.resize (size);
            hadPrevious = ::RegQueryValueExW (key, valueName, nullptr, &previousType, previous.data(), &size) == ERROR_SUCCESS;
        }

        // The shell answers only with a folder that exists, as a real profile's does.
        getApplicationDataFolder().createDirectory();
        const auto path = getApplicationDataFolder().getFullPathName();
        ::RegSetValueExW (key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*> (path.toWideCharPointer()),
                          (DWORD) ((path.length() + 1) * sizeof (wchar_t)));
       #endif
    }

    ~ScopedUserDataFolder()
    {
       #if JUCE_WINDOWS
        if (key == nullptr)
            return;

        if (hadPrevious)
            ::RegSetValueExW (key, valueName, 0, previousType, previous.data(), (DWORD) previous.size());
        else
            ::RegDeleteValueW (key, valueName);

        ::RegCloseKey (key);
       #endif
    }

    /** Where the framework's user application data folder now is, inside the home folder. */
    juce::File getApplicationDataFolder() const
    {
       #if JUCE_WINDOWS
        return home.getChildFile ("AppData").getChildFile ("Roaming");
       #else
        return home.getChildFile (".config");
       #endif
    }

private:
    juce::File home;

   #if JUCE_WINDOWS
    static constexpr const wchar_t* shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* valueName = L"AppData";
    HKEY key = nullptr;
    DWORD previousType = REG_EXPAND_SZ;
    std::vector<BYTE> previous;
    bool hadPrevious = false;
   #else
    ScopedEnvironmentVariable homeVariable, configVariable;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ScopedUserDataFolder)
};
} // namespace ZarvoTest
