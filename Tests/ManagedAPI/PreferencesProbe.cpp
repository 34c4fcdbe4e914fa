// Internal calls through which the managed tests run the player preferences on the host's store
// in a folder of their own, and start "another run" by dropping what is in memory.

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <cstdlib>
#include <string>

namespace
{
// Points the host's preferences at a folder chosen by the managed test and puts the environment
// back afterwards. Install saves XDG_DATA_HOME in the two statics, so Uninstall has to run before
// another Install, which would otherwise save the test's folder as the original. NextRun and
// FilePath are meant for the time between the two.
std::string s_SavedDataHome;
// Tells an unset variable from one set to an empty string, since both leave s_SavedDataHome empty.
bool s_HadDataHome = false;

void PreferencesProbe_Install(MonoString* dataHome)
{
    const char* old = getenv("XDG_DATA_HOME");
    s_HadDataHome = old != nullptr;
    // The text is copied before setenv runs, because that call may invalidate the pointer getenv
    // returned.
    s_SavedDataHome = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", ScriptingStringToUTF8(dataHome).c_str(), 1);
    HostPreferences::ReloadPlayerPrefs();
    SetPreferenceStringStore(HostPreferences::MakePreferenceStringStore());
}

void PreferencesProbe_NextRun()
{
    HostPreferences::ReloadPlayerPrefs();
}

MonoString* PreferencesProbe_FilePath()
{
    return NewScriptingStringFromStdString(HostPreferences::PreferencesFilePath());
}

void PreferencesProbe_Uninstall()
{
    SetPreferenceStringStore(PreferenceStringStore());
    HostPreferences::ReloadPlayerPrefs();
    if (s_HadDataHome)
        setenv("XDG_DATA_HOME", s_SavedDataHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterPreferencesProbeInternalCalls()
{
    Add("VortaEngineTests.PreferencesProbe::Install", reinterpret_cast<const void*>(&PreferencesProbe_Install));
    Add("VortaEngineTests.PreferencesProbe::NextRun", reinterpret_cast<const void*>(&PreferencesProbe_NextRun));
    Add("VortaEngineTests.PreferencesProbe::FilePath", reinterpret_cast<const void*>(&PreferencesProbe_FilePath));
    Add("VortaEngineTests.PreferencesProbe::Uninstall", reinterpret_cast<const void*>(&PreferencesProbe_Uninstall));
}
