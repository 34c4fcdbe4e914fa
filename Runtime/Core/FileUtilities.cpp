/*
 * Wraps POSIX file calls to test, create, list and delete files and folders, and to find out
 * whether something is locked. Paths become absolute just before a system call, and the recursive
 * helpers then work on absolute paths. Lookups go through stat, which follows symbolic links,
 * while deletion and the scan for locks use lstat where following a link would leave the tree. The
 * folder getters at the end build on the same functions and create a missing documents or caches
 * folder when asked for it. Nothing is cached, so an answer describes the disk at the moment of
 * the call.
 */
#include "Runtime/Core/FileUtilities.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/PathNameUtility.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool StatAbsolute(const std::string& absolute, struct stat& status)
{
    return stat(absolute.c_str(), &status) == 0;
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale and other bytes
// must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsDotOrDotDot(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

bool IsIgnoredFileName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '~')
        return true;
    if (EqualsIgnoringAsciiCase(name, "cvs"))
        return true;
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    // "save.TMP" has 8 characters, so the part from index 4 is compared and the name is ignored.
    return name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".tmp");
}

// Works depth first, because rmdir removes only empty folders. The first failure ends the walk,
// and what was deleted up to then stays deleted.
bool DeleteAbsolute(const std::string& absolute)
{
    struct stat status;
    if (lstat(absolute.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(absolute.c_str()) == 0;

    DIR* directory = opendir(absolute.c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        // Descending into "." or ".." would recurse into the folder itself or climb out to its
        // parent.
        if (IsDotOrDotDot(entry->d_name))
            continue;
        if (!DeleteAbsolute(JoinPathComponents(absolute, entry->d_name)))
        {
            closedir(directory);
            return false;
        }
    }
    closedir(directory);
    return rmdir(absolute.c_str()) == 0;
}

bool IsFileLockedByAnother(std::string_view path)
{
    // Silent: an unreadable file is an answer here, not an error worth a message per file.
    FILE* handle = OpenFileWithMode(path, kFileReadMode);
    if (handle == nullptr)
        return true;
    // An exclusive request conflicts with shared and exclusive locks alike, and LOCK_NB makes it
    // fail at once instead of waiting for the holder.
    bool lockFailed = flock(fileno(handle), LOCK_EX | LOCK_NB) != 0;
    if (!lockFailed)
        flock(fileno(handle), LOCK_UN);
    fclose(handle);
    return lockFailed;
}

bool IsPathInUseImpl(std::string_view path, bool followDirectoryLink)
{
    std::string absolute = PathToAbsolutePath(path);
    struct stat status;
    if (!followDirectoryLink)
    {
        // A linked folder below the top may lead back up the tree.
        if (lstat(absolute.c_str(), &status) != 0)
            return false;
        // Only links to folders stop here. A link to a file goes on to the stat below, and its
        // target is tested for a lock.
        if (S_ISLNK(status.st_mode) && DirectoryExists(absolute))
            return false;
    }
    if (!StatAbsolute(absolute, status))
        return false;
    if (S_ISDIR(status.st_mode))
    {
        std::set<std::string> entries;
        ListDirectoryEntries(absolute, entries);
        for (const std::string& entry : entries)
        {
            // The listed entries already carry the absolute folder in front. Names the listing
            // leaves out, such as "a.tmp", are therefore not tested for locks.
            if (IsPathInUseImpl(entry, false))
                return true;
        }
        return false;
    }
    if (S_ISREG(status.st_mode))
        return IsFileLockedByAnother(absolute);
    return false;
}

// The folder, created with its parents when missing; empty when there is none to make.
std::string EnsuredFolder(std::string folder)
{
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
}

bool FileExists(std::string_view path)
{
    struct stat status;
    return StatAbsolute(PathToAbsolutePath(path), status) && S_ISREG(status.st_mode);
}

bool DirectoryExists(std::string_view path)
{
    struct stat status;
    return StatAbsolute(PathToAbsolutePath(path), status) && S_ISDIR(status.st_mode);
}

bool CreateDirectoryAtPath(std::string_view path)
{
    std::string absolute = PathToAbsolutePath(path);
    struct stat status;
    if (StatAbsolute(absolute, status))
    {
        if (S_ISREG(status.st_mode))
            return false;
        if (S_ISDIR(status.st_mode))
            return true;
    }
    // Reached when nothing has the name, or something that is neither file nor folder, in which
    // case mkdir fails. The process umask may take bits away from 0755.
    return mkdir(absolute.c_str(), 0755) == 0;
}

// Climbs until a parent exists, then creates folders on the way back. For "a/b/c" with only "a"
// present, the call for "a/b" finds "a" and creates "a/b", after which "a/b/c" is made.
bool CreateDirectoryRecursive(std::string_view path)
{
    std::string parent = DeleteLastPathComponent(path);
    bool parentExists = parent.empty() ? IsAbsolutePath(path) || DirectoryExists(parent)
                                       : DirectoryExists(parent);
    if (parentExists)
        return CreateDirectoryAtPath(path);
    // Without a slash there is no parent left to create, so the recursion ends here.
    if (path.find('/') == std::string_view::npos)
        return false;
    return CreateDirectoryRecursive(parent) && CreateDirectoryAtPath(path);
}

bool ListDirectoryEntries(std::string_view folder, std::set<std::string>& entries)
{
    DIR* directory = opendir(PathToAbsolutePath(folder).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (IsDotOrDotDot(entry->d_name) || IsIgnoredFileName(entry->d_name))
            continue;
        // Joined with the folder as passed in, so a relative folder yields relative entries. The
        // set keeps what it held before and orders names by bytes, not by directory order.
        entries.insert(JoinPathComponents(folder, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool DeleteFileOrDirectory(std::string_view path)
{
    return DeleteAbsolute(PathToAbsolutePath(path));
}

bool IsPathInUse(std::string_view path)
{
    return IsPathInUseImpl(path, true);
}

std::string GetDataFolder()
{
    return JoinPathComponents(HostBundleFolder(), "Data");
}

std::string GetStreamingAssetsFolder()
{
    return JoinPathComponents(GetDataFolder(), "Raw");
}

std::string GetPersistentDataFolder()
{
    return EnsuredFolder(HostUserDocumentsFolder());
}

std::string GetTemporaryCacheFolder()
{
    return EnsuredFolder(HostUserCachesFolder());
}
