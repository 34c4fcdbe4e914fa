#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/LogAssert.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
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

std::mutex s_Mutex;
std::map<std::string, Entry> s_Entries;
bool s_Loaded = false;
bool s_Dirty = false;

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

// The whole file or nothing: one bad line means the file cannot be trusted.
bool ParseFile(std::string_view contents, std::map<std::string, Entry>& entries)
{
    if (contents.substr(0, kHeader.size()) != kHeader || contents.size() <= kHeader.size() ||
        contents[kHeader.size()] != '\n')
        return false;
    contents.remove_prefix(kHeader.size() + 1);
    while (!contents.empty())
    {
        const size_t endOfLine = contents.find('\n');
        if (endOfLine == std::string_view::npos)
            return false; // truncated
        const std::string_view line = contents.substr(0, endOfLine);
        contents.remove_prefix(endOfLine + 1);

        const size_t firstTab = line.find('\t');
        if (firstTab == std::string_view::npos || line.size() < firstTab + 3 || line[firstTab + 2] != '\t')
            return false;
        const char kind = line[firstTab + 1];
        std::string key;
        Entry entry;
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
        entries[key] = std::move(entry);
    }
    return true;
}

void LoadLocked()
{
    if (s_Loaded)
        return;
    s_Loaded = true;
    s_Dirty = false;
    s_Entries.clear();
    const std::string path = PreferencesFilePath();
    if (path.empty())
        return;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        if (errno != ENOENT)
            VORTA_ERROR("Could not read the preferences file %s: %s", path.c_str(), strerror(errno));
        return;
    }
    std::string contents;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, got);
    const bool readError = ferror(file) != 0;
    fclose(file);
    std::map<std::string, Entry> entries;
    if (readError || !ParseFile(contents, entries))
    {
        VORTA_ERROR("The preferences file %s is damaged; starting with no preferences", path.c_str());
        return;
    }
    s_Entries = std::move(entries);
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

bool GetStringEntry(const char* key, std::string& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 's')
        return false;
    value = found->second.text;
    return true;
}

bool GetIntEntry(const char* key, int& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 'i')
        return false;
    value = found->second.intValue;
    return true;
}

bool GetFloatEntry(const char* key, float& value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    const auto found = s_Entries.find(key);
    if (found == s_Entries.end() || found->second.kind != 'f')
        return false;
    value = found->second.floatValue;
    return true;
}

bool SetStringEntry(const char* key, const char* value)
{
    SetPreferenceString(key, value);
    return key != nullptr && value != nullptr;
}

bool SetIntEntry(const char* key, int value)
{
    SetPreferenceInt(key, value);
    return key != nullptr;
}

bool SetFloatEntry(const char* key, float value)
{
    SetPreferenceFloat(key, value);
    return key != nullptr;
}
} // namespace

std::string PreferencesFilePath()
{
    const std::string library = GetLibraryFolder();
    if (library.empty())
        return std::string();
    return library + "/Preferences/UserDefaults.txt";
}

std::string GetPreferenceString(const char* key, const std::string& fallback)
{
    std::string value;
    if (key == nullptr || !GetStringEntry(key, value))
        return fallback;
    return value;
}

int GetPreferenceInt(const char* key, int fallback)
{
    int value = 0;
    if (key == nullptr || !GetIntEntry(key, value))
        return fallback;
    return value;
}

void SetPreferenceString(const char* key, const char* value)
{
    VORTA_FAIL_COND(key == nullptr || value == nullptr, "A preference needs a key and a value");
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    Entry entry;
    entry.text = value;
    s_Entries[key] = std::move(entry);
    s_Dirty = true;
}

void SetPreferenceInt(const char* key, int value)
{
    VORTA_FAIL_COND(key == nullptr, "A preference needs a key");
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    Entry entry;
    entry.kind = 'i';
    entry.intValue = value;
    s_Entries[key] = std::move(entry);
    s_Dirty = true;
}

float GetPreferenceFloat(const char* key, float fallback)
{
    float value = 0.0F;
    if (key == nullptr || !GetFloatEntry(key, value))
        return fallback;
    return value;
}

void SetPreferenceFloat(const char* key, float value)
{
    VORTA_FAIL_COND(key == nullptr, "A preference needs a key");
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    Entry entry;
    entry.kind = 'f';
    entry.floatValue = value;
    s_Entries[key] = std::move(entry);
    s_Dirty = true;
}

bool HasPreferenceKey(const char* key)
{
    if (key == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    return s_Entries.count(key) != 0;
}

void DeletePreferenceKey(const char* key)
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    if (s_Entries.erase(key) != 0)
        s_Dirty = true;
}

void DeleteAllPreferences()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    LoadLocked();
    if (!s_Entries.empty())
        s_Dirty = true;
    s_Entries.clear();
}

bool SynchronizePlayerPrefs()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (!s_Loaded || !s_Dirty)
        return true;
    const std::string path = PreferencesFilePath();
    if (path.empty())
    {
        VORTA_ERROR("Could not write the preferences: there is no Library folder");
        return false;
    }
    std::string data(kHeader);
    data += '\n';
    for (const auto& [key, entry] : s_Entries)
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
    if (!WriteFileAtomically(path, data))
        return false;
    s_Dirty = false;
    return true;
}

void ReloadPlayerPrefs()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Loaded = false;
    s_Dirty = false;
    s_Entries.clear();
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
