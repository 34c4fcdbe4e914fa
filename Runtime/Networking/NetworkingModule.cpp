#include "Runtime/Networking/NetworkingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ScriptRPC.h"
#include "Runtime/Mono/MonoScriptCache.h"

void RegisterNetworkingClasses()
{
    NetworkManager::EnrolClass();
    MasterServerInterface::EnrolClass();
    NetworkView::EnrolClass();
    // Script methods carrying the RPC attribute become callable by name.
    SetRPCMethodCallback(RegisterRPCName);
}

void RegisterNetworkingModule()
{
    AddModuleClassEnrolment(RegisterNetworkingClasses);
}
