#include "Classes/HostCommandLine.h"

#include "Platform/Host/UrlOpener.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr long kMaxFrames = 100000000;
// The engine's largest texture side: a larger display could not be drawn offscreen or read back.
constexpr long kMaxScreenSide = 10000;

bool IsFlag(const char* argument, const char* name)
{
    return argument[0] == '-' && strcasecmp(argument + 1, name) == 0;
}

// An empty path is refused and leaves what an earlier flag gave.
bool SetPath(std::string& path, const std::string& text)
{
    if (text.empty())
        return false;
    path = text;
    return true;
}

bool ParseFrames(const std::string& text, int& frames)
{
    // Digits from the first character: strtol would skip leading blanks and take a sign after them.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > kMaxFrames)
        return false;
    frames = static_cast<int>(value);
    return true;
}

// WxH, each side 1 to the engine's largest texture (a display larger than that cannot be read back).
bool ParseScreenSize(const std::string& text, HostOptions& options)
{
    int sides[2];
    const char* cursor = text.c_str();
    for (int i = 0; i < 2; ++i)
    {
        if (*cursor < '0' || *cursor > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        const long value = strtol(cursor, &end, 10);
        if (errno != 0 || value < 1 || value > kMaxScreenSide || (i == 0 && *end != 'x') || (i == 1 && *end != '\0'))
            return false;
        sides[i] = static_cast<int>(value);
        cursor = end + 1;
    }
    options.screenWidth = sides[0];
    options.screenHeight = sides[1];
    return true;
}

// Any 32-bit pattern, written signed or unsigned.
bool ParseSeed(const std::string& text, HostOptions& options)
{
    if (text.empty() || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < -2147483648LL || value > 4294967295LL)
        return false;
    options.hasRandomSeed = true;
    options.randomSeed = static_cast<uint32_t>(value);
    return true;
}

bool ParseColor(const std::string& text, float color[3])
{
    const char* cursor = text.c_str();
    float parsed[3];
    for (int i = 0; i < 3; ++i)
    {
        if (*cursor < '0' || *cursor > '9')
            return false;
        char* end = nullptr;
        const long value = strtol(cursor, &end, 10);
        if (value > 255 || (i < 2 && *end != ',') || (i == 2 && *end != '\0'))
            return false;
        parsed[i] = static_cast<float>(value) / 255.0F;
        cursor = end + (i < 2 ? 1 : 0);
    }
    for (int i = 0; i < 3; ++i)
        color[i] = parsed[i];
    return true;
}
// One entry a flag: the parser and the usage text both read this table.
struct Flag
{
    // Without its "-".
    const char* name;
    // What the usage shows for the flag's value; null when the flag takes none.
    const char* value;
    const char* help;
    // The flag's effect (a flag without a value gets ""). False when the value is not one the
    // flag takes; the message then says what it takes.
    bool (*apply)(HostOptions& options, const std::string& value);
    const char* takes = nullptr;
    // A value from outside that may hold anything is not repeated in the message.
    bool echoValue = true;
    const char* otherNames[2] = {nullptr, nullptr};
};

const Flag kFlags[] = {
    {"bundle", "PATH", "the folder holding Data (the working directory by default)",
     [](HostOptions& o, const std::string& v) { return SetPath(o.bundle, v); }, "a folder"},
    {"frames", "N", "ticks to run after 2 start-up frames, then quit (headless: 300 by default)",
     [](HostOptions& o, const std::string& v) { return ParseFrames(v, o.frames); }, "a frame count from 0"},
    {"paced", nullptr, "headless ticks at the display link's pace (else 1/60 s of game time each)",
     [](HostOptions& o, const std::string&) {
         o.paced = true;
         return true;
     }},
    {"batchmode", nullptr, "headless even with a display; not an interactive run",
     [](HostOptions& o, const std::string&) {
         o.batchMode = true;
         return true;
     }},
    {"automated", nullptr, "not an interactive run", [](HostOptions& o, const std::string&) {
         o.automated = true;
         return true;
     }},
    {"screenshot", "FILE", "writes the last presented frame to a PNG file",
     [](HostOptions& o, const std::string& v) { return SetPath(o.screenshot, v); }, "a file name"},
    {"touches", "FILE", "headless: touches played back from a file",
     [](HostOptions& o, const std::string& v) { return SetPath(o.touches, v); }, "a file name"},
    {"keyboard", "FILE", "headless: on-screen keyboard typing played back from a file",
     [](HostOptions& o, const std::string& v) { return SetPath(o.keyboard, v); }, "a file name"},
    {"store-login", "succeed|fail|never", "how the simulated account service answers a login",
     [](HostOptions& o, const std::string& v) {
         if (v != "succeed" && v != "fail" && v != "never")
             return false;
         o.storeLogin = v;
         return true;
     },
     "succeed, fail or never"},
    {"game-centre", "unsupported|simulated", "whether the device has a game centre: none, or the simulated service",
     [](HostOptions& o, const std::string& v) {
         if (v != "unsupported" && v != "simulated")
             return false;
         o.gameCentre = v;
         return true;
     },
     "unsupported or simulated"},
    {"clear-color", "R,G,B", "the colour the display is cleared to (0 to 255 each)",
     [](HostOptions& o, const std::string& v) { return ParseColor(v, o.clearColor); }, "R,G,B from 0 to 255"},
    {"screen-size", "WxH", "the display's size in pixels (480x320 by default)",
     [](HostOptions& o, const std::string& v) { return ParseScreenSize(v, o); }, "WxH, each from 1 to 10000"},
    {"random-seed", "N", "fixes the scripts' random sequence (a 32-bit number)",
     [](HostOptions& o, const std::string& v) { return ParseSeed(v, o); }, "a 32-bit whole number"},
    {"audio-wav", "FILE", "the sound mix goes to a WAV file instead of the sound device",
     [](HostOptions& o, const std::string& v) { return SetPath(o.audioWav, v); }, "a file name"},
    {"open-url", "ADDRESS", "asks this bundle's player to open a well-formed address",
     [](HostOptions& o, const std::string& v) {
         if (!IsWellFormedURL(v))
             return false;
         o.openURL = v;
         return true;
     },
     "a well-formed address", false},
    {"stats-endpoint", "URL", "where the hardware report is posted once (not sent without it)",
     [](HostOptions& o, const std::string& v) {
         if (v.empty())
             return false;
         o.statsEndpoint = v;
         return true;
     },
     "an address", false},
    {"master-server", "HOST", "the master server's host when scripts give none (none by default)",
     [](HostOptions& o, const std::string& v) { return SetPath(o.masterServerHost, v); }, "a host name or address",
     false},
    {"facilitator", "HOST", "the NAT facilitator's host when scripts give none (none by default)",
     [](HostOptions& o, const std::string& v) { return SetPath(o.facilitatorHost, v); }, "a host name or address",
     false},
    {"proxy", "HOST", "the relay proxy's host when scripts give none (none by default)",
     [](HostOptions& o, const std::string& v) { return SetPath(o.proxyHost, v); }, "a host name or address",
     false},
    {"connection-tester", "HOST", "the connection tester's host when scripts give none (none by default)",
     [](HostOptions& o, const std::string& v) { return SetPath(o.connectionTesterHost, v); },
     "a host name or address", false},
    {"local-address-probe", "ADDRESS",
     "the public IPv4 address whose route gives the local address (without it: the first interface's)",
     [](HostOptions& o, const std::string& v) {
         in_addr parsed;
         if (inet_pton(AF_INET, v.c_str(), &parsed) != 1)
             return false;
         o.localAddressProbe = v;
         return true;
     },
     "a dotted IPv4 address", false},
    {"help", nullptr, "prints this list and exits", [](HostOptions& o, const std::string&) {
         o.help = true;
         return true;
     },
     nullptr, true, {"h", "-help"}},
};

bool IsFlagNamed(const char* argument, const Flag& flag)
{
    if (IsFlag(argument, flag.name))
        return true;
    for (const char* other : flag.otherNames)
    {
        if (other != nullptr && IsFlag(argument, other))
            return true;
    }
    return false;
}

std::string FlagSynopsis(const Flag& flag)
{
    std::string synopsis = std::string("-") + flag.name;
    if (flag.value != nullptr)
        synopsis += std::string(" ") + flag.value;
    for (const char* other : flag.otherNames)
    {
        if (other != nullptr)
            synopsis += std::string(", -") + other;
    }
    return synopsis;
}
} // namespace

void ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::vector<std::string>& problems)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        const Flag* flag = nullptr;
        for (const Flag& candidate : kFlags)
        {
            if (IsFlagNamed(argument, candidate))
                flag = &candidate;
        }
        if (flag == nullptr)
        {
            if (argument[0] == '-')
                problems.push_back(std::string("Unknown command-line flag ") + argument + " (ignored)");
            else
                problems.push_back(std::string("Unexpected command-line argument \"") + argument + "\" (ignored)");
            continue;
        }
        if (flag->value == nullptr)
        {
            flag->apply(options, std::string());
            continue;
        }
        if (i + 1 >= argc)
        {
            problems.push_back(std::string(argument) + " needs " + flag->takes);
            continue;
        }
        const std::string value = argv[++i];
        if (!flag->apply(options, value))
            problems.push_back(std::string(argument) + (flag->echoValue ? " " + value : std::string()) + ": not " +
                               flag->takes + " (ignored)");
    }
}

std::string HostCommandLineUsage()
{
    size_t width = 0;
    for (const Flag& flag : kFlags)
        width = std::max(width, FlagSynopsis(flag).size());
    std::string usage = "usage: vorta-player [flag ...]\n"
                        "Runs the game in the bundle folder's Data: in a window when there is a display (DISPLAY or\n"
                        "WAYLAND_DISPLAY) and no -batchmode, else headless.\n"
                        "Flags (letter case ignored; an unknown flag or a bad value is reported and ignored):\n";
    for (const Flag& flag : kFlags)
    {
        const std::string synopsis = FlagSynopsis(flag);
        usage += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + flag.help + "\n";
    }
    return usage;
}
