#pragma once

#include <string>
#include <string_view>

// The application's folders on Linux. Paths are '/'-separated and have no trailing '/'.
//
// Bundle: the folder that holds the application's Data folder. It is the folder the program
//   sets with SetBundleFolder (for example from its command line); until one is set it is the
//   current working directory at the first call. The first answer is kept.
// Application data root: $XDG_DATA_HOME/Vorta, or $HOME/.local/share/Vorta when XDG_DATA_HOME
//   is unset or not absolute.
//   Documents folder: <data root>/Documents (the application's own documents; the user's
//   documents folder is the same folder, as an application sees only its own).
//   Library folder: <data root>/Library (preferences, the download cache).
// User caches folder: $XDG_CACHE_HOME/Vorta, or $HOME/.cache/Vorta.
// These are worked out at every call, so setting XDG_DATA_HOME or XDG_CACHE_HOME (tests point
// them at a temporary folder) takes effect at once. They are not created here; each answer is
// empty when neither its XDG variable nor a home folder is known.

std::string GetBundleFolder();
// Replaces the kept bundle folder; a relative path is taken relative to the working directory.
void SetBundleFolder(std::string_view path);

std::string GetDocumentsFolder();
std::string GetLibraryFolder();
std::string GetUserDocumentsFolder();
std::string GetUserCachesFolder();

// Marks the file so that backups of the application's folders skip it, or clears the mark.
// A file system without user extended attributes keeps no mark; neither call reports a result.
void ExcludeFromBackup(std::string_view path);
void IncludeInBackup(std::string_view path);

// The extended attribute that carries the mark, holding the single byte 1.
constexpr const char* kBackupExclusionAttribute = "user.com.apple.MobileBackup";
