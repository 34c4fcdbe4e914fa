#pragma once

#include <set>
#include <string>
#include <string_view>

// Directory operations. Every path is resolved with PathToAbsolutePath first.

// The path names a regular file / a directory (symbolic links are followed).
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// True when the directory exists afterwards; false when a regular file has the name. Parents
// are not created.
bool CreateDirectoryAtPath(std::string_view path);

// Creates the missing folders of the path, outermost first; true when the folder exists
// afterwards. False when a regular file stands in the way or the path has no parent to make.
bool CreateDirectoryRecursive(std::string_view path);

// Adds JoinPathComponents (folder, name) of every entry of that one folder; false when the
// folder cannot be opened. Left out: "." and "..", empty names, names starting with '.', "cvs"
// in any letter case, names ending in '~', and names of at least 4 characters ending in ".tmp"
// in any letter case.
bool ListDirectoryEntries(std::string_view folder, std::set<std::string>& entries);

// Removes a file, or a directory with everything in it; symbolic links are removed, never
// followed. True when everything was removed.
bool DeleteFileOrDirectory(std::string_view path);

// Whether another holder (another process, or another open of the file in this one) has an
// advisory lock (shared or exclusive) on the file, or on any listed file below the folder.
// Symbolic links to folders below the top are not descended. A file that cannot be opened
// counts as in use.
bool IsPathInUse(std::string_view path);

// The application folders the managed API reports; each call returns a new string.
std::string GetDataFolder();
std::string GetStreamingAssetsFolder();
// The user's documents / caches folder, created when missing; empty when the platform has none
// or it cannot be created.
std::string GetPersistentDataFolder();
std::string GetTemporaryCacheFolder();
