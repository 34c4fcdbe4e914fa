/*
 * Checks addresses and hands web addresses to the desktop's opener. IsWellFormedURL takes any
 * scheme but only ASCII address characters; IsOpenableURL takes http and https alone, with a
 * shorter limit, and guards OpenURLOnDesktop. Passing one check does not imply passing the other.
 * OpenURLOnDesktop starts xdg-open and returns without waiting for it to finish.
 */
#include "Platform/Host/UrlOpener.h"

#include "Runtime/Core/LogAssert.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
constexpr size_t kMaxURLLength = 2048;
constexpr size_t kMaxReceivedURLLength = 8192;

bool IsSchemeCharacter(unsigned char c)
{
    return isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
}

bool IsAddressCharacter(unsigned char c)
{
    if (c >= 0x80)
        return false;
    if (isalnum(c) != 0)
        return true;
    // strchr also finds the terminator, so a zero byte has to be ruled out first.
    return c != '\0' && strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}
} // namespace

bool IsWellFormedURL(const std::string& url)
{
    if (url.empty() || url.size() > kMaxReceivedURLLength)
        return false;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || isalpha(static_cast<unsigned char>(url[0])) == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        if (!IsSchemeCharacter(static_cast<unsigned char>(url[i])))
            return false;
    }
    for (size_t i = colon + 1; i < url.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == '%')
        {
            // An escape needs two hex digits inside the string: "a:%41" passes, "a:%4" ends too
            // soon.
            if (i + 2 >= url.size() || isxdigit(static_cast<unsigned char>(url[i + 1])) == 0 ||
                isxdigit(static_cast<unsigned char>(url[i + 2])) == 0)
                return false;
            i += 2;
            continue;
        }
        if (!IsAddressCharacter(c))
            return false;
    }
    return true;
}

bool IsOpenableURL(const std::string& url)
{
    if (url.empty() || url.size() > kMaxURLLength)
        return false;
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/')
        return false;
    for (const char c : url)
    {
        // Where char is signed, bytes from 0x80 up would compare as negative and be refused
        // without the cast.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool OpenURLOnDesktop(const std::string& url)
{
    if (!IsOpenableURL(url))
    {
        VORTA_WARNING("OpenURL: only http and https addresses are opened; not opening \"%s\"", url.c_str());
        return false;
    }
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
    {
        VORTA_WARNING("OpenURL: no display to open %s on", url.c_str());
        return false;
    }
    char program[] = "xdg-open";
    // A writable copy, as the argument array holds plain char pointers. It is passed as one
    // argument with no shell between, so characters such as & and ; are not interpreted on the
    // way.
    std::string argument = url;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    // Gives back the error number itself, so the message below uses that and not errno.
    const int error = posix_spawnp(&child, program, nullptr, nullptr, arguments, environ);
    if (error != 0)
    {
        VORTA_WARNING("OpenURL: xdg-open could not be started: %s", strerror(error));
        return false;
    }
    // The opener may run as long as it likes; its end is collected so it leaves no zombie.
    std::thread([child] {
        // child is captured by value because the function returns while this thread may still be
        // waiting.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
