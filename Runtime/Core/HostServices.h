#pragma once

#include <string>

// What the engine asks of the host it runs in. The host fills the table at start-up; an entry
// left empty gets the answer noted beside it, so that tools and tests run without a host.
struct HostServices
{
    // The processors the process may use. Default: the standard library's count, 1 when it knows none.
    int (*getProcessorCount)() = nullptr;
    // Seconds since the first call, monotonic. Default: the steady clock.
    double (*getTimeSinceStartup)() = nullptr;
    // The folder that holds the Data folder. Default: the working directory at the first call.
    std::string (*getBundleFolder)() = nullptr;
    // The application's documents folder, the user's documents and caches folders ('/'-separated,
    // no trailing '/'). Default: empty, as when the host knows no such folder.
    std::string (*getDocumentsFolder)() = nullptr;
    std::string (*getUserDocumentsFolder)() = nullptr;
    std::string (*getUserCachesFolder)() = nullptr;
    // The game's Library folder, which holds the download cache. Default: empty (no cache).
    std::string (*getLibraryFolder)() = nullptr;
    // Told when the player's target frame rate changes, so that the display link follows.
    // Default: nothing to tell.
    void (*targetFrameRateChanged)(int targetFrameRate) = nullptr;
    // Hands a web address to the desktop. Default: nothing is opened.
    void (*openURL)(const std::string& url) = nullptr;
    // The engine's system-language number of the user's language. Default: 40 (unknown).
    int (*getSystemLanguage)() = nullptr;
    // 0 not reachable, 1 over a carrier's network, 2 over a local network. Default: 0.
    int (*getInternetReachability)() = nullptr;
    // The machine's architecture name and physical memory. Defaults: "UNKNOWN", 0 megabytes.
    std::string (*getProcessorType)() = nullptr;
    int (*getSystemMemoryMB)() = nullptr;
    // Told when the player settings are loaded: the game's bundle identifier, company and
    // product names, which name the game's own folders. Default: nothing to tell.
    void (*gameIdentityKnown)(const std::string& bundleIdentifier, const std::string& companyName,
                              const std::string& productName) = nullptr;
    // The host's copy buffer (not the desktop's clipboard). Default: a text kept for the run.
    std::string (*getCopyBuffer)() = nullptr;
    void (*setCopyBuffer)(const std::string& text) = nullptr;
};

// Replaces the whole table.
void SetHostServices(const HostServices& services);
const HostServices& GetHostServices();

int HostProcessorCount();
double HostTimeSinceStartup();
std::string HostBundleFolder();
std::string HostDocumentsFolder();
std::string HostUserDocumentsFolder();
std::string HostUserCachesFolder();
std::string HostLibraryFolder();
void NotifyHostTargetFrameRate(int targetFrameRate);
void HostOpenURL(const std::string& url);
void NotifyHostGameIdentity(const std::string& bundleIdentifier, const std::string& companyName,
                            const std::string& productName);
int HostSystemLanguage();
int HostInternetReachability();
std::string HostProcessorType();
int HostSystemMemoryMB();
std::string HostCopyBuffer();
void SetHostCopyBuffer(const std::string& text);
