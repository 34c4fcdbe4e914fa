#include "Runtime/Loading/DownloadModule.h"

#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/DiskCacheFileStream.h"
#include "Runtime/Loading/PlayerLoop.h"

void RegisterDownloadModule()
{
    GetPlayerLoopSubsystemCalls().updateWebStreams = &UpdateWebStreams;
    SetDiskCacheFileStreamFactory(&CreateDiskCacheFileStream);
}
