#include "Runtime/Networking/NetworkingModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"

void RegisterNetworkingClasses()
{
    NetworkManager::EnrolClass();
    NetworkView::EnrolClass();
}

void RegisterNetworkingModule()
{
    AddModuleClassEnrolment(RegisterNetworkingClasses);
}
