#pragma once

#include "Runtime/Core/PreferenceBool.h"

#include <string>

// The player's preferences: strings, integers and floats under text keys, kept exactly as given, kept in memory and written
// to <Library folder>/Preferences/UserDefaults.txt by SynchronizePlayerPrefs. The file is read
// at the first access; a file that cannot be read as a whole (corrupt, truncated) is logged and
// read as empty. Writing goes to a temporary file that is renamed over the old one, so a failed
// write leaves the old file as it was.
namespace HostPreferences
{
// The value under the key, or fallback when it is missing or holds a value of the other kind.
std::string GetPreferenceString(const char* key, const std::string& fallback);
int GetPreferenceInt(const char* key, int fallback);
void SetPreferenceString(const char* key, const char* value);
void SetPreferenceInt(const char* key, int value);
float GetPreferenceFloat(const char* key, float fallback);
void SetPreferenceFloat(const char* key, float value);
bool HasPreferenceKey(const char* key);
void DeletePreferenceKey(const char* key);
void DeleteAllPreferences();

// Writes the preferences when they changed since the last write. False (logged) when the file
// could not be written; the changes are kept for the next try.
bool SynchronizePlayerPrefs();

// Drops what is in memory, unsaved changes included, so that the next access reads the file
// of the Library folder as it is then.
void ReloadPlayerPrefs();

// The file the preferences live in; empty when there is no Library folder.
std::string PreferencesFilePath();

// The entries for SetPreferenceStringStore.
PreferenceStringStore MakePreferenceStringStore();
} // namespace HostPreferences
