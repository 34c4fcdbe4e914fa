#include "Platform/Host/HostFolders.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
constexpr const char* kApplicationFolderName = "Vorta";

std::mutex s_BundleMutex;
std::string s_BundleFolder;
bool s_BundleFolderKnown = false;

std::string WorkingDirectory()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return std::string();
    return std::string(buffer);
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return WithoutTrailingSlashes(home);
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return WithoutTrailingSlashes(found->pw_dir);
    return std::string();
}

// The XDG base folder named by the variable, or home + fallback; relative values are ignored.
std::string XdgFolder(const char* variable, const char* homeRelativeFallback)
{
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/')
        return WithoutTrailingSlashes(value);
    std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return home + "/" + homeRelativeFallback;
}

std::string ApplicationDataFolder(const char* subfolder)
{
    std::string root = XdgFolder("XDG_DATA_HOME", ".local/share");
    if (root.empty())
        return std::string();
    return root + "/" + kApplicationFolderName + "/" + subfolder;
}
}

std::string GetBundleFolder()
{
    std::lock_guard<std::mutex> lock(s_BundleMutex);
    if (!s_BundleFolderKnown)
    {
        s_BundleFolder = WorkingDirectory();
        s_BundleFolderKnown = true;
    }
    return s_BundleFolder;
}

void SetBundleFolder(std::string_view path)
{
    std::string folder(path);
    if (folder.empty() || folder.front() != '/')
    {
        std::string working = WorkingDirectory();
        if (folder.empty())
            folder = working;
        else if (!working.empty())
            folder = working + "/" + folder;
    }
    std::lock_guard<std::mutex> lock(s_BundleMutex);
    s_BundleFolder = WithoutTrailingSlashes(std::move(folder));
    s_BundleFolderKnown = true;
}

std::string GetDocumentsFolder()
{
    return ApplicationDataFolder("Documents");
}

std::string GetLibraryFolder()
{
    return ApplicationDataFolder("Library");
}

std::string GetUserDocumentsFolder()
{
    return GetDocumentsFolder();
}

std::string GetUserCachesFolder()
{
    std::string root = XdgFolder("XDG_CACHE_HOME", ".cache");
    if (root.empty())
        return std::string();
    return root + "/" + kApplicationFolderName;
}

void ExcludeFromBackup(std::string_view path)
{
    std::string file(path);
    const unsigned char value = 1;
    (void)setxattr(file.c_str(), kBackupExclusionAttribute, &value, sizeof(value), 0);
}

void IncludeInBackup(std::string_view path)
{
    std::string file(path);
    (void)removexattr(file.c_str(), kBackupExclusionAttribute);
}
