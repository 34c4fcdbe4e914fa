/*
 * Builds the paths of the bundle, data and cache folders as strings. A data or cache path starts
 * from an absolute XDG variable or the home folder, then gets the application's name and, for a
 * game's own folders, the name from GetGameFolderName. An empty string stands for an unknown base
 * and is passed up unchanged, so callers must check for it before they append to a path. The
 * bundle folder and the game's name are the only kept state, each under its own mutex. A path
 * asked for before SetGameIdentity lies under the default game's name.
 */
#include "Platform/Host/HostFolders.h"

#include "Platform/Host/Md5.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
constexpr const char* kApplicationFolderName = "Vorta";
// Below the application's folders, each game's own.
constexpr const char* kGamesFolderName = "Games";
constexpr std::string_view kDefaultBundleIdentifier = "com.Company.ProductName";
// A name of up to 200 bytes stays whole; a longer one shrinks to at most 160 bytes, '#' and 32
// hexadecimal digits, 193 in all.
constexpr size_t kLongestGameFolderName = 200;
constexpr size_t kKeptOfALongName = 160;

std::mutex s_GameMutex;
std::string s_GameFolderName;

std::mutex s_BundleMutex;
std::string s_BundleFolder;
// Separate from the string, because an empty folder is also a kept answer (getcwd may have
// failed).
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
    // The root "/" keeps its single slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return WithoutTrailingSlashes(home);
    // With HOME unset or relative, the user database is asked. The strings it finds lie in the
    // local buffer, so the path is copied out before returning; an entry that does not fit in 4096
    // bytes counts as no home.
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
    // Without this check an unknown home would give a folder at the file system's root, such as
    // "/.cache".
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

std::string GameDataFolder(const char* subfolder)
{
    std::string root = XdgFolder("XDG_DATA_HOME", ".local/share");
    if (root.empty())
        return std::string();
    return root + "/" + kApplicationFolderName + "/" + kGamesFolderName + "/" + GetGameFolderName() + "/" + subfolder;
}

void AppendEscapedName(std::string& out, std::string_view text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Where char is signed, the bytes of a UTF-8 character would be negative, pass for control
        // characters and index kDigits below zero.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The '.' test looks at out rather than at i, so only the first byte of the whole name
        // counts: a product name after the '+' keeps its leading dot.
        const bool escaped = c < 0x20 || c == 0x7F || c == '%' || c == '/' || c == '+' || c == '#' ||
                             (c == '.' && out.empty());
        if (escaped)
        {
            // High half first: '/' is 0x2F and becomes "%2F".
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        }
        else
            out += static_cast<char>(c);
    }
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
    // A relative path is joined now, so a later change of working directory does not move the
    // bundle; an empty one selects the working directory itself.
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

std::string MakeGameFolderName(std::string_view bundleIdentifier, std::string_view companyName,
                               std::string_view productName)
{
    std::string name;
    if (!bundleIdentifier.empty() && bundleIdentifier != kDefaultBundleIdentifier)
        AppendEscapedName(name, bundleIdentifier);
    else
    {
        AppendEscapedName(name, companyName);
        // Only this '+' is bare: company "a+b" is "a%2Bb".
        name += '+';
        AppendEscapedName(name, productName);
    }
    if (name.size() <= kLongestGameFolderName)
        return name;
    // File systems take 255 bytes a name at the most. The digest is of the whole name, and the
    // bare '#' sets such names apart from every short one.
    const std::string digest = MD5Hex(name.data(), name.size());
    // The cut moves back while the first dropped byte is a UTF-8 continuation byte (10xxxxxx), so
    // a character is dropped whole.
    size_t kept = kKeptOfALongName;
    // Not inside a character or an escape.
    while (kept > 0 && ((static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80))
        --kept;
    // An escape takes three bytes. With '%' at 158 the cut at 160 would leave "%2", so 158 bytes
    // are kept; with '%' at 159 it would leave a lone '%', so 159 are.
    if (kept >= 2 && name[kept - 2] == '%')
        kept -= 2;
    else if (kept >= 1 && name[kept - 1] == '%')
        kept -= 1;
    return name.substr(0, kept) + "#" + digest;
}

void SetGameIdentity(const std::string& bundleIdentifier, const std::string& companyName, const std::string& productName)
{
    std::string name = MakeGameFolderName(bundleIdentifier, companyName, productName);
    std::lock_guard<std::mutex> lock(s_GameMutex);
    s_GameFolderName = std::move(name);
}

std::string GetGameFolderName()
{
    std::lock_guard<std::mutex> lock(s_GameMutex);
    // Empty can mean "not set", since a made name holds at least the '+'; the default settings
    // give just "+". MakeGameFolderName takes no lock, so it may run under this one.
    if (s_GameFolderName.empty())
        s_GameFolderName = MakeGameFolderName(kDefaultBundleIdentifier, "", "");
    return s_GameFolderName;
}

std::string GetDocumentsFolder()
{
    return GameDataFolder("Documents");
}

std::string GetLibraryFolder()
{
    return GameDataFolder("Library");
}

std::string GetDeviceLibraryFolder()
{
    return ApplicationDataFolder("Library");
}

std::string GetUserDocumentsFolder()
{
    return GetDocumentsFolder();
}

std::string GetUserCachesFolder()
{
    // The game's folder is itself the cache folder, with no subfolder below it.
    std::string root = XdgFolder("XDG_CACHE_HOME", ".cache");
    if (root.empty())
        return std::string();
    return root + "/" + kApplicationFolderName + "/" + kGamesFolderName + "/" + GetGameFolderName();
}

void ExcludeFromBackup(std::string_view path)
{
    // A string_view need not end in a null byte, which the system call requires. Flags of 0 create
    // or replace the attribute, so marking a file twice is fine.
    std::string file(path);
    const unsigned char value = 1;
    (void)setxattr(file.c_str(), kBackupExclusionAttribute, &value, sizeof(value), 0);
}

void IncludeInBackup(std::string_view path)
{
    std::string file(path);
    (void)removexattr(file.c_str(), kBackupExclusionAttribute);
}
