#include "Runtime/Networking/NetworkingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Networking/NetworkManager.h"

void RegisterNetworkingClasses()
{
    NetworkManager::EnrolClass();
}

void RegisterNetworkingModule()
{
    AddModuleClassEnrolment(RegisterNetworkingClasses);
}
