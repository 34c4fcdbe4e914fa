#include "Classes/HostCommandLine.h"

#include "Platform/Host/UrlOpener.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr long kMaxFrames = 100000000;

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
} // namespace

void ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::vector<std::string>& problems)
{
    struct ValueFlag
    {
        const char* name;
        // False when the value is not one the flag takes; the message then says what it takes.
        bool (*apply)(HostOptions& options, const std::string& value);
        const char* takes;
        // A value from outside that may hold anything is not repeated in the message.
        bool echoValue = true;
    };
    static const ValueFlag kValueFlags[] = {
        {"bundle", [](HostOptions& o, const std::string& v) { return SetPath(o.bundle, v); }, "a folder"},
        {"frames", [](HostOptions& o, const std::string& v) { return ParseFrames(v, o.frames); }, "a frame count from 0"},
        {"screenshot", [](HostOptions& o, const std::string& v) { return SetPath(o.screenshot, v); }, "a file name"},
        {"touches", [](HostOptions& o, const std::string& v) { return SetPath(o.touches, v); }, "a file name"},
        {"audio-wav", [](HostOptions& o, const std::string& v) { return SetPath(o.audioWav, v); }, "a file name"},
        {"keyboard", [](HostOptions& o, const std::string& v) { return SetPath(o.keyboard, v); }, "a file name"},
        {"store-login",
         [](HostOptions& o, const std::string& v) {
             if (v != "succeed" && v != "fail" && v != "never")
                 return false;
             o.storeLogin = v;
             return true;
         },
         "succeed, fail or never"},
        {"clear-color", [](HostOptions& o, const std::string& v) { return ParseColor(v, o.clearColor); }, "R,G,B from 0 to 255"},
        {"random-seed", [](HostOptions& o, const std::string& v) { return ParseSeed(v, o); }, "a 32-bit whole number"},
        {"open-url",
         [](HostOptions& o, const std::string& v) {
             if (!IsWellFormedURL(v))
                 return false;
             o.openURL = v;
             return true;
         },
         "a well-formed address", false},
    };
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (IsFlag(argument, "paced"))
        {
            options.paced = true;
            continue;
        }
        if (IsFlag(argument, "batchmode"))
        {
            options.batchMode = true;
            continue;
        }
        if (IsFlag(argument, "automated"))
        {
            options.automated = true;
            continue;
        }
        const ValueFlag* flag = nullptr;
        for (const ValueFlag& candidate : kValueFlags)
        {
            if (IsFlag(argument, candidate.name))
                flag = &candidate;
        }
        if (flag != nullptr)
        {
            if (i + 1 >= argc)
            {
                problems.push_back(std::string(argument) + " needs " + flag->takes);
                continue;
            }
            const std::string value = argv[++i];
            if (!flag->apply(options, value))
                problems.push_back(std::string(argument) + (flag->echoValue ? " " + value : std::string()) + ": not " +
                                   flag->takes + " (ignored)");
            continue;
        }
        if (argument[0] == '-')
            problems.push_back(std::string("Unknown command-line flag ") + argument + " (ignored)");
        else
            problems.push_back(std::string("Unexpected command-line argument \"") + argument + "\" (ignored)");
    }
}
