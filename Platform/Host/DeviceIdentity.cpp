/*
 * Answers questions about the host machine: a lasting identifier, system names, memory, language,
 * network state, and also a copy buffer and version comparison. The identifier is read from a file
 * or generated and stored there, then kept in memory; one mutex guards both it and the copy
 * buffer. The name strings build on each other and on uname, so a change to a basic one shows in
 * the combined ones. Language is settled once per process, while memory and reachability are
 * queried at each call.
 */
#include "Platform/Host/DeviceIdentity.h"

#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/LogAssert.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <string_view>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// One past the table's last value, 39, so it cannot be confused with a listed language.
constexpr int kUnknownLanguage = 40;

std::mutex s_Mutex;
// Lives in this process only; the desktop clipboard is neither read nor changed.
std::string s_CopyBuffer;

utsname System()
{
    // Zeroed first, so a failed uname leaves empty strings, which GetProcessorType turns into
    // "UNKNOWN".
    utsname name{};
    uname(&name);
    return name;
}

std::string NewRandomIdentifier()
{
    uint8_t bytes[16] = {};
    size_t got = 0;
    while (got < sizeof(bytes))
    {
        // May deliver fewer bytes than asked for, so the loop continues at the offset reached. Any
        // error but an interruption gives an empty identifier.
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::string();
        got += static_cast<size_t>(n);
    }
    // A version 4 (random) UUID.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Forces the top two bits to 10, the UUID variant: 0xFF becomes 0xBF, so the fourth group
    // starts with 8, 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the terminating NUL.
    char text[37];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
             bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
             bytes[13], bytes[14], bytes[15]);
    return text;
}

// Checks the shape only: either letter case passes, and the version and variant bits are not
// looked at.
bool IsIdentifier(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The identifier kept in the device's Library folder, made and written (atomically) at the first run.
std::string LoadOrMakeIdentifier()
{
    // The device's, not a game's: every game sees the same identifier.
    const std::string library = GetDeviceLibraryFolder();
    const std::string path = library.empty() ? std::string() : library + "/DeviceIdentifier.txt";
    if (!path.empty())
    {
        if (FILE* file = fopen(path.c_str(), "rb"))
        {
            char buffer[64] = {};
            const size_t got = fread(buffer, 1, sizeof(buffer) - 1, file);
            fclose(file);
            std::string text(buffer, got);
            // The stored text ends with a newline, and the check below wants exactly 36
            // characters.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (IsIdentifier(text))
                return text;
            VORTA_WARNING("The device identifier in %s is damaged; a new one is made", path.c_str());
        }
    }
    const std::string identifier = NewRandomIdentifier();
    if (path.empty() || identifier.empty())
        return identifier;
    // The error is not examined here: without the folder, the fopen below fails and the warning is
    // logged there.
    std::error_code error;
    std::filesystem::create_directories(library, error);
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    const bool written = file != nullptr && fputs((identifier + "\n").c_str(), file) >= 0;
    if (file != nullptr && fclose(file) != 0)
        VORTA_WARNING("The device identifier could not be kept in %s", path.c_str());
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        VORTA_WARNING("The device identifier could not be kept in %s: %s", path.c_str(), strerror(errno));
    }
    // Returned even when it could not be stored: this run then uses it, and a later run makes
    // another.
    return identifier;
}
} // namespace

std::string GetDeviceUniqueIdentifier()
{
    return GetVendorIdentifier();
}

std::string GetVendorIdentifier()
{
    // Held during the load as well, so two threads cannot each make an identifier. The mutex is
    // not recursive: nothing called from here may take it again.
    std::lock_guard<std::mutex> lock(s_Mutex);
    static std::string identifier;
    // An empty result is not final; the next call tries again.
    if (identifier.empty())
        identifier = LoadOrMakeIdentifier();
    return identifier;
}

std::string GetAdvertisingIdentifier()
{
    return std::string();
}

bool IsAdvertisingTrackingEnabled()
{
    return false;
}

std::string GetDeviceName()
{
    // The last byte is withheld from gethostname and stays zero, so a cut-off name is still
    // terminated.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return "unknown";
    return name;
}

std::string GetSystemName()
{
    return "Linux";
}

std::string GetSystemVersion()
{
    return System().release;
}

std::string GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

std::string GetProcessorType()
{
    const std::string machine = System().machine;
    return machine.empty() ? "UNKNOWN" : machine;
}

std::string GetHardwareModel()
{
    return GetSystemName() + " " + GetProcessorType();
}

int GetPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Multiplied in 64 bits before the shift to MiB: 4194304 pages of 4096 bytes give 16384.
    return static_cast<int>((static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)) >> 20);
}

// Only the first two characters count, in either case: "pt_BR.UTF-8" gives 28. "C" is too short
// and "POSIX" matches no row, so both are unknown.
int SystemLanguageFromCode(const std::string& code)
{
    if (code.size() < 2)
        return kUnknownLanguage;
    const std::string two = {static_cast<char>(tolower(static_cast<unsigned char>(code[0]))),
                             static_cast<char>(tolower(static_cast<unsigned char>(code[1])))};
    struct Entry
    {
        const char* code;
        int value;
    };
    // Some codes share a value: "iw" with "he", "in" with "id", "nb" with "no", "sr" with "hr".
    static const Entry kTable[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},  {"da", 8},
        {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17},
        {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24},
        {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"hr", 31}, {"sr", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    for (const Entry& entry : kTable)
    {
        if (two == entry.code)
            return entry.value;
    }
    return kUnknownLanguage;
}

int GetSystemLanguage()
{
    // Evaluated at the first call; later changes to the environment have no effect.
    static const int language = [] {
        std::string code;
        // LANGUAGE may be a colon-separated list, of which the first item is taken: "de:en" gives
        // "de". An empty first item falls through to the variables below.
        if (const char* list = getenv("LANGUAGE"); list != nullptr && *list != '\0')
            code = std::string(list).substr(0, std::string(list).find(':'));
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            if (!code.empty())
                break;
            if (const char* value = getenv(name); value != nullptr && *value != '\0')
                code = value;
        }
        return SystemLanguageFromCode(code);
    }();
    return language;
}

// Gives 2 when some non-loopback interface is up with an IPv4 or IPv6 address, otherwise 0. No
// remote host is contacted, so a local network alone is enough.
int GetInternetReachability()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return 0;
    int reachability = 0;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr, so this test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6)
            reachability = 2;
    }
    freeifaddrs(interfaces);
    return reachability;
}

std::string GetCopyBuffer()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_CopyBuffer;
}

void SetCopyBuffer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_CopyBuffer = text;
}

// Compares number by number, not as text: 1.10 is above 1.9. Missing parts count as 0, so "6.1"
// equals "6.1.0" and an empty text equals "0".
int CompareVersions(const std::string& leftText, const std::string& rightText)
{
    // The numbers end at the first character that is neither a digit nor a dot ("6.1.0-17-amd64"
    // is 6.1.0).
    auto numeric = [](const std::string& text) {
        return text.substr(0, text.find_first_not_of("0123456789."));
    };
    const std::string left = numeric(leftText);
    const std::string right = numeric(rightText);
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() || j < right.size())
    {
        unsigned long a = 0;
        unsigned long b = 0;
        while (i < left.size() && isdigit(static_cast<unsigned char>(left[i])))
            a = a * 10 + static_cast<unsigned long>(left[i++] - '0');
        while (j < right.size() && isdigit(static_cast<unsigned char>(right[j])))
            b = b * 10 + static_cast<unsigned long>(right[j++] - '0');
        if (a != b)
            return a < b ? -1 : 1;
        // Past the separator (or whatever ends the number).
        if (i < left.size())
            ++i;
        // Each side advances on its own; one that has ended keeps supplying 0 until the other ends
        // too.
        if (j < right.size())
            ++j;
    }
    return 0;
}

// The lower bound is included and the limit is not: from 6.1 to 6.2, "6.1.0-17-amd64" is in range
// and "6.2.0" is out.
bool IsSystemVersionInRange(const std::string& version, const std::string& lowest, const std::string& limit)
{
    return CompareVersions(version, lowest) >= 0 && CompareVersions(version, limit) < 0;
}
