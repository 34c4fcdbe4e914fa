#pragma once

#include <string>
#include <string_view>

// The application's folders on Linux. Paths are '/'-separated and have no trailing '/'.
//
// Bundle: the folder that holds the application's Data folder. It is the folder the program
//   sets with SetBundleFolder (for example from its command line); until one is set it is the
//   current working directory at the first call. The first answer is kept.
// Each game has folders of its own, below its game folder name (see MakeGameFolderName):
//   Documents folder: $XDG_DATA_HOME/Vorta/Games/<game>/Documents (the application's own
//   documents; the user's documents folder is the same folder, as an application sees only its
//   own).
//   Library folder: $XDG_DATA_HOME/Vorta/Games/<game>/Library (preferences, the download cache).
//   User caches folder: $XDG_CACHE_HOME/Vorta/Games/<game>.
// $HOME/.local/share and $HOME/.cache stand in for XDG_DATA_HOME and XDG_CACHE_HOME when they are
// unset or not absolute. The folders every game shared before ($XDG_DATA_HOME/Vorta/Documents
// and /Library, $XDG_CACHE_HOME/Vorta) are left as they are; only the device identifier is still
// kept there, as it belongs to the device rather than to a game (GetDeviceLibraryFolder).
// These are worked out at every call, so setting XDG_DATA_HOME or XDG_CACHE_HOME (tests point
// them at a temporary folder) takes effect at once. They are not created here; each answer is
// empty when neither its XDG variable nor a home folder is known.

std::string GetBundleFolder();
// Replaces the kept bundle folder; a relative path is taken relative to the working directory.
void SetBundleFolder(std::string_view path);

// The one path component that names a game's folders: its bundle identifier when that is set and
// not the default "com.Company.ProductName", else its company and product names joined by '+'.
// '%', '/', '+', '#' and control characters are written as %XX (two upper-case hexadecimal
// digits), and so is a leading '.', so that the name is never empty, "." or ".." and never hides;
// an identifier never holds a bare '+', so two different settings never share a name. A name
// longer than 200 bytes keeps its first 160 and adds '#' and the MD5 of the whole.
std::string MakeGameFolderName(std::string_view bundleIdentifier, std::string_view companyName,
                               std::string_view productName);
// The game whose folders the calls below answer. Until one is set: a game of the default player
// settings (default identifier, no company or product name).
void SetGameIdentity(const std::string& bundleIdentifier, const std::string& companyName,
                     const std::string& productName);
std::string GetGameFolderName();

std::string GetDocumentsFolder();
std::string GetLibraryFolder();
std::string GetUserDocumentsFolder();
std::string GetUserCachesFolder();
// $XDG_DATA_HOME/Vorta/Library: what belongs to the device, not to one game.
std::string GetDeviceLibraryFolder();

// Marks the file so that backups of the application's folders skip it, or clears the mark.
// A file system without user extended attributes keeps no mark; neither call reports a result.
void ExcludeFromBackup(std::string_view path);
void IncludeInBackup(std::string_view path);

// The extended attribute that carries the mark, holding the single byte 1.
constexpr const char* kBackupExclusionAttribute = "user.com.apple.MobileBackup";
