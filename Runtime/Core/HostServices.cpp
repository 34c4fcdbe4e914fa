/*
 * Routes each question or notice to the host's function pointer when one is set, and otherwise
 * answers locally or does nothing. The wrappers share one table and look at it again on each call,
 * so a replaced table counts from the next call on. The clock, bundle-folder and copy-buffer
 * fallbacks keep their own state in function statics, which replacing the table does not reset.
 */
#include "Runtime/Core/HostServices.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
HostServices s_Services;

std::string WorkingDirectory()
{
    // The size includes getcwd's terminator; a path that does not fit makes the call fail and
    // yields ".".
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return ".";
    // Cuts at the terminator; without this the string would stay 4096 characters long, trailing
    // zeros included.
    folder.resize(folder.find('\0'));
    return folder;
}
} // namespace

void SetHostServices(const HostServices& services)
{
    // A plain copy without a lock, so install the table before other threads use the wrappers.
    s_Services = services;
}

const HostServices& GetHostServices()
{
    return s_Services;
}

int HostProcessorCount()
{
    if (s_Services.getProcessorCount != nullptr)
        return s_Services.getProcessorCount();
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

double HostTimeSinceStartup()
{
    if (s_Services.getTimeSinceStartup != nullptr)
        return s_Services.getTimeSinceStartup();
    using Clock = std::chrono::steady_clock;
    // Zero is the first call that gets this far, not process start; calls answered by a host clock
    // do not set it.
    static const Clock::time_point s_Start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - s_Start).count();
}

std::string HostBundleFolder()
{
    if (s_Services.getBundleFolder != nullptr)
        return s_Services.getBundleFolder();
    static const std::string s_Folder = WorkingDirectory();
    return s_Folder;
}

std::string HostDocumentsFolder()
{
    return s_Services.getDocumentsFolder != nullptr ? s_Services.getDocumentsFolder() : std::string();
}

std::string HostUserDocumentsFolder()
{
    return s_Services.getUserDocumentsFolder != nullptr ? s_Services.getUserDocumentsFolder() : std::string();
}

std::string HostUserCachesFolder()
{
    return s_Services.getUserCachesFolder != nullptr ? s_Services.getUserCachesFolder() : std::string();
}

std::string HostLibraryFolder()
{
    return s_Services.getLibraryFolder != nullptr ? s_Services.getLibraryFolder() : std::string();
}

void NotifyHostTargetFrameRate(int targetFrameRate)
{
    if (s_Services.targetFrameRateChanged != nullptr)
        s_Services.targetFrameRateChanged(targetFrameRate);
}

void NotifyHostGameIdentity(const std::string& bundleIdentifier, const std::string& companyName,
                            const std::string& productName)
{
    if (s_Services.gameIdentityKnown != nullptr)
        s_Services.gameIdentityKnown(bundleIdentifier, companyName, productName);
}

void HostOpenURL(const std::string& url)
{
    if (s_Services.openURL != nullptr)
        s_Services.openURL(url);
}

int HostSystemLanguage()
{
    // 40: the engine's "unknown" language.
    return s_Services.getSystemLanguage != nullptr ? s_Services.getSystemLanguage() : 40;
}

int HostInternetReachability()
{
    return s_Services.getInternetReachability != nullptr ? s_Services.getInternetReachability() : 0;
}

std::string HostProcessorType()
{
    return s_Services.getProcessorType != nullptr ? s_Services.getProcessorType() : std::string("UNKNOWN");
}

int HostSystemMemoryMB()
{
    return s_Services.getSystemMemoryMB != nullptr ? s_Services.getSystemMemoryMB() : 0;
}

namespace
{
std::string& RunCopyBuffer()
{
    // Allocated once and never freed, so the text outlives the destruction of statics at exit.
    static std::string* s_Text = new std::string();
    return *s_Text;
}
} // namespace

std::string HostCopyBuffer()
{
    // Reading and writing test separate hooks, so a host has to supply both or neither for a
    // stored text to be read back.
    return s_Services.getCopyBuffer != nullptr ? s_Services.getCopyBuffer() : RunCopyBuffer();
}

void SetHostCopyBuffer(const std::string& text)
{
    if (s_Services.setCopyBuffer != nullptr)
        s_Services.setCopyBuffer(text);
    else
        RunCopyBuffer() = text;
}
