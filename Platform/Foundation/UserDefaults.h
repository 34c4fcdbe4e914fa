#pragma once

#include "Runtime/Core/PreferenceBool.h"

#include <string>
#include <string_view>

// The player's preferences: strings, integers and floats under keys, keys and texts kept whole
// (embedded NUL bytes included), kept in memory and written to
// <the game's Library folder>/Preferences/UserDefaults.txt by SynchronizePlayerPrefs.
//
// The file is read at the first access, and again when the Library folder changed since (another
// game, another XDG_DATA_HOME); changes not yet written go to the file they were made against
// first. A damaged file (corrupt, truncated, an unknown header) gives the entries that can still
// be read, and is moved aside (renamed, with a logged line naming both paths) before anything is
// written; a damaged file that cannot be moved aside, or one that cannot be read, is not written
// over: writes fail (logged) until it can be.
//
// Two players of the same game keep each other's keys: a write takes the file's lock, reads the
// file as the other player left it, and applies only this player's changes since its last write
// (the keys it set or deleted; after DeleteAllPreferences, every key the file held). Writing goes
// to a temporary file that is renamed over the old one, so a failed write leaves the old file as
// it was.
namespace HostPreferences
{
// The value under the key, or fallback when it is missing or holds a value of the other kind.
std::string GetPreferenceString(std::string_view key, const std::string& fallback);
int GetPreferenceInt(std::string_view key, int fallback);
void SetPreferenceString(std::string_view key, std::string_view value);
void SetPreferenceInt(std::string_view key, int value);
float GetPreferenceFloat(std::string_view key, float fallback);
void SetPreferenceFloat(std::string_view key, float value);
bool HasPreferenceKey(std::string_view key);
void DeletePreferenceKey(std::string_view key);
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
