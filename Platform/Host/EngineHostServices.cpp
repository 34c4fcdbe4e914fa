#include "Platform/Host/EngineHostServices.h"

#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostSystem.h"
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
    services.targetFrameRateChanged = UpdateDisplayLinkFrameRate;
    SetHostServices(services);
}
