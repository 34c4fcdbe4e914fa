#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/LogAssert.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace HostPreferences
{
namespace
{
// First line of the file; entries follow, one "key<TAB>kind<TAB>value" line each, kind "s"
// (text), "i" (integer) or "f" (float, written with enough digits to read back the same).
constexpr std::string_view kHeader = "VortaUserDefaults 1";

struct Entry
{
    char kind = 's';
    int intValue = 0;
    float floatValue = 0.0F;
    std::string text;
};

using Entries = std::map<std::string, Entry, std::less<>>;

std::mutex s_Mutex;
// What this player sees: the file as last read or written, with its changes since.
Entries s_Entries;
// Its changes since the last write: a value set, or none for a key deleted.
std::map<std::string, std::optional<Entry>, std::less<>> s_Changes;
// Every key deleted since the last write.
bool s_Cleared = false;
bool s_Loaded = false;
// The file s_Entries came from.
std::string s_LoadedPath;

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c; break;
        }
    }
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i])
        {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: return false;
        }
    }
    return true;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = strtof(text.c_str(), &end);
    if (*end != '\0')
        return false;
    // A subnormal float (one we wrote ourselves) reads back exactly but reports ERANGE; only an
    // overflow to infinity is out of range.
    return errno == 0 || (errno == ERANGE && std::isfinite(value));
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// One "key<TAB>kind<TAB>value" line; false when it is not one.
bool ParseLine(std::string_view line, std::string& key, Entry& entry)
{
    const size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos || line.size() < firstTab + 3 || line[firstTab + 2] != '\t')
        return false;
    const char kind = line[firstTab + 1];
    if (!Unescape(line.substr(0, firstTab), key) || !Unescape(line.substr(firstTab + 3), entry.text))
        return false;
    entry.kind = kind;
    if (kind == 'i')
    {
        if (!ParseInt(entry.text, entry.intValue))
            return false;
        entry.text.clear();
    }
    else if (kind == 'f')
    {
        if (!ParseFloat(entry.text, entry.floatValue))
            return false;
        entry.text.clear();
    }
    else if (kind != 's')
        return false;
    return true;
}

// Every complete line that reads as an entry goes into entries; false when anything else is in
// the file (no header or another one, a bad line, a last line without its end).
bool ParseFile(std::string_view contents, Entries& entries)
{
    bool intact = true;
    bool first = true;
    while (!contents.empty())
    {
        const size_t endOfLine = contents.find('\n');
        if (endOfLine == std::string_view::npos)
            return false; // truncated: the last line may be cut short, so it is not taken
        const std::string_view line = contents.substr(0, endOfLine);
        contents.remove_prefix(endOfLine + 1);
        if (first)
        {
            first = false;
            if (line == kHeader)
                continue;
            intact = false;
        }
        std::string key;
        Entry entry;
        if (ParseLine(line, key, entry))
            entries[key] = std::move(entry);
        else
            intact = false;
    }
    return intact && !first;
}

// The name the damaged file goes to: beside it, stamped with the time, never an existing file's.
std::string DamagedFilePath(const std::string& path, int attempt)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::string stem = path;
    std::string extension;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > path.rfind('/'))
    {
        stem = path.substr(0, dot);
        extension = path.substr(dot);
    }
    std::string aside = stem + ".damaged-" + stamp;
    if (attempt > 1)
        aside += "-" + std::to_string(attempt);
    return aside + extension;
}

// Renames the damaged file out of the way without replacing another file; the new path, or
// empty (errno set) when it could not be moved.
std::string MoveDamagedFileAside(const std::string& path)
{
    for (int attempt = 1; attempt < 100; ++attempt)
    {
        const std::string aside = DamagedFilePath(path, attempt);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // File systems without the no-replace rename.
        if (errno == EINVAL || errno == ENOSYS)
        {
            if (access(aside.c_str(), F_OK) == 0)
                continue;
            if (rename(path.c_str(), aside.c_str()) == 0)
                return aside;
        }
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

// Held while a player reads, moves aside or replaces the file, so that two players of one game
// take turns. A lock that cannot be had (no folder yet, no file locks) is held by nobody.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
    {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        m_Fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_Fd >= 0)
        {
            while (flock(m_Fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
        }
    }
    ~FileLock()
    {
        if (m_Fd >= 0)
            close(m_Fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_Fd = -1;
};

// Reads the file into entries, with the lock held. A missing file is an empty store. A damaged
// one gives its readable entries (damaged set) and is moved aside. False (logged) when the file
// must not be written over: it cannot be read, or it is damaged and stays where it is.
bool ReadStore(const std::string& path, Entries& entries, bool& damaged)
{
    entries.clear();
    damaged = false;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        if (errno == ENOENT)
            return true;
        VORTA_ERROR("Could not read the preferences file %s: %s; it is not written over", path.c_str(), strerror(errno));
        return false;
    }
    std::string contents;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, got);
    const bool readError = ferror(file) != 0;
    fclose(file);
    if (readError)
    {
        VORTA_ERROR("Could not read the preferences file %s; it is not written over", path.c_str());
        return false;
    }
    if (ParseFile(contents, entries))
        return true;
    damaged = true;
    const std::string aside = MoveDamagedFileAside(path);
    if (aside.empty())
    {
        VORTA_ERROR("The preferences file %s is damaged (%zu readable entries kept) and could not be moved aside: %s; it "
                    "is not written over",
                    path.c_str(), entries.size(), strerror(errno));
        return false;
    }
    VORTA_ERROR("The preferences file %s is damaged: its %zu readable entries are kept, and the file is moved to %s",
                path.c_str(), entries.size(), aside.c_str());
    return true;
}

std::string Serialize(const Entries& entries)
{
    std::string data(kHeader);
    data += '\n';
    for (const auto& [key, entry] : entries)
    {
        AppendEscaped(data, key);
        data += '\t';
        data += entry.kind;
        data += '\t';
        if (entry.kind == 'i')
        {
            data += std::to_string(entry.intValue);
        }
        else if (entry.kind == 'f')
        {
            char number[32];
            snprintf(number, sizeof(number), "%.9g", static_cast<double>(entry.floatValue));
            data += number;
        }
        else
        {
            AppendEscaped(data, entry.text);
        }
        data += '\n';
    }
    return data;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t wrote = write(fd, data.data() + done, data.size() - done);
        if (wrote < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& data)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        VORTA_ERROR("Could not write the preferences file %s: %s", temporary.c_str(), strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, data) && fsync(fd) == 0;
    const int savedErrno = errno;
    close(fd);
    if (!written)
    {
        VORTA_ERROR("Could not write the preferences file %s: %s", temporary.c_str(), strerror(savedErrno));
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        VORTA_ERROR("Could not replace the preferences file %s: %s", path.c_str(), strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool HasUnsavedChanges()
{
    return s_Cleared || !s_Changes.empty();
}

// The file as it is now, this player's changes since its last write on top, written back; the
// merged entries are what this player sees from then on.
bool WriteLocked()
{
    if (!HasUnsavedChanges())
        return true;
    const std::string& path = s_LoadedPath;
    if (path.empty())
    {
        VORTA_ERROR("Could not write the preferences: there is no Library folder");
        return false;
    }
    FileLock lock(path);
    Entries merged;
    bool damaged = false;
    if (!ReadStore(path, merged, damaged))
        return false;
    if (s_Cleared)
        merged.clear();
    for (const auto& [key, change] : s_Changes)
    {
        if (change.has_value())
            merged[key] = *change;
        else
            merged.erase(key);
    }
    if (!WriteFileAtomically(path, Serialize(merged)))
        return false;
    s_Entries = std::move(merged);
    s_Changes.clear();
    s_Cleared = false;
    return true;
}

void LoadLocked()
{
    const std::string path = PreferencesFilePath();
    if (s_Loaded && path == s_LoadedPath)
        return;
    // The store changed under this player (another game's folders): what it changed goes to
    // the file it was made against before the other is read.
    if (s_Loaded)
        WriteLocked();
    s_Loaded = true;
    s_LoadedPath = path;
    s_Entries.clear();
    s_Changes.clear();
    s_Cleared = false;
    if (path.empty() || (access(path.c_str(), F_OK) != 0 && errno == ENOENT))
        return;
    FileLock lock(path);
    bool damaged = false;
    ReadStore(path, s_Entries, damaged);
    // The file they came from is set aside: the next write keeps them.
    if (damaged)
    {
        for (const auto& [key, entry] : s_Entries)
            s_Changes[key] = entry;
    }
}

void Store(std::string_view key, Entry entry)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    std::string name(key);
    s_Entries[name] = entry;
    s_Changes[std::move(name)] = std::move(entry);
}

bool GetStringEntry(std::string_view key, std::string& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 's')
        return false;
    value = found->second.text;
    return true;
}

bool GetIntEntry(std::string_view key, int& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 'i')
        return false;
    value = found->second.intValue;
    return true;
}

bool GetFloatEntry(std::string_view key, float& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 'f')
        return false;
    value = found->second.floatValue;
    return true;
}

bool SetStringEntry(std::string_view key, std::string_view value)
{
    SetPreferenceString(key, value);
    return true;
}

bool SetIntEntry(std::string_view key, int value)
{
    SetPreferenceInt(key, value);
    return true;
}

bool SetFloatEntry(std::string_view key, float value)
{
    SetPreferenceFloat(key, value);
    return true;
}
} // namespace

std::string PreferencesFilePath()
{
    const std::string library = GetLibraryFolder();
    if (library.empty())
        return std::string();
    return library + "/Preferences/UserDefaults.txt";
}

std::string GetPreferenceString(std::string_view key, const std::string& fallback)
{
    std::string value;
    return GetStringEntry(key, value) ? value : fallback;
}

int GetPreferenceInt(std::string_view key, int fallback)
{
    int value = 0;
    return GetIntEntry(key, value) ? value : fallback;
}

float GetPreferenceFloat(std::string_view key, float fallback)
{
    float value = 0.0F;
    return GetFloatEntry(key, value) ? value : fallback;
}

void SetPreferenceString(std::string_view key, std::string_view value)
{
    Entry entry;
    entry.text = value;
    Store(key, std::move(entry));
}

void SetPreferenceInt(std::string_view key, int value)
{
    Entry entry;
    entry.kind = 'i';
    entry.intValue = value;
    Store(key, std::move(entry));
}

void SetPreferenceFloat(std::string_view key, float value)
{
    Entry entry;
    entry.kind = 'f';
    entry.floatValue = value;
    Store(key, std::move(entry));
}

bool HasPreferenceKey(std::string_view key)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    return s_Entries.find(key) != s_Entries.end();
}

void DeletePreferenceKey(std::string_view key)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end())
        return;
    s_Entries.erase(found);
    s_Changes[std::string(key)] = std::nullopt;
}

void DeleteAllPreferences()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    s_Entries.clear();
    s_Changes.clear();
    s_Cleared = true;
}

bool SynchronizePlayerPrefs()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!s_Loaded)
        return true;
    return WriteLocked();
}

void ReloadPlayerPrefs()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Loaded = false;
    s_LoadedPath.clear();
    s_Entries.clear();
    s_Changes.clear();
    s_Cleared = false;
}

PreferenceStringStore MakePreferenceStringStore()
{
    PreferenceStringStore store;
    store.getString = GetStringEntry;
    store.setString = SetStringEntry;
    store.getInt = GetIntEntry;
    store.setInt = SetIntEntry;
    store.getFloat = GetFloatEntry;
    store.setFloat = SetFloatEntry;
    store.hasKey = HasPreferenceKey;
    store.deleteKey = DeletePreferenceKey;
    store.deleteAll = DeleteAllPreferences;
    store.sync = SynchronizePlayerPrefs;
    return store;
}
} // namespace HostPreferences
