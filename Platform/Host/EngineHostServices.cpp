/*
 * Gathers this host's free functions into one HostServices value, which a single SetHostServices
 * call hands to the engine.
 */
#include "Platform/Host/EngineHostServices.h"

#include "Platform/Host/DeviceIdentity.h"
#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostSystem.h"
#include "Platform/Host/UrlOpener.h"
#include "Runtime/Core/HostServices.h"

void InstallEngineHostServices()
{
    HostServices services;
    services.getProcessorCount = GetProcessorCount;
    services.getTimeSinceStartup = GetTimeSinceStartup;
    services.getBundleFolder = GetBundleFolder;
    services.getDocumentsFolder = GetDocumentsFolder;
    services.getUserDocumentsFolder = GetUserDocumentsFolder;
    services.getUserCachesFolder = GetUserCachesFolder;
    services.getLibraryFolder = GetLibraryFolder;
    // A changed target rate only recomputes the display link's interval; the grid's origin stays
    // where Start put it.
    services.targetFrameRateChanged = UpdateDisplayLinkFrameRate;
    // The lambda takes just the URL, so the slot does not depend on OpenURLOnDesktop's exact
    // signature.
    services.openURL = [](const std::string& url) { OpenURLOnDesktop(url); };
    services.getSystemLanguage = GetSystemLanguage;
    services.getInternetReachability = GetInternetReachability;
    services.getProcessorType = GetProcessorType;
    services.getSystemMemoryMB = GetPhysicalMemoryMB;
    services.gameIdentityKnown = SetGameIdentity;
    services.getCopyBuffer = GetCopyBuffer;
    services.setCopyBuffer = SetCopyBuffer;
    // The table is a local value, so its slots are filled before this call.
    SetHostServices(services);
}
