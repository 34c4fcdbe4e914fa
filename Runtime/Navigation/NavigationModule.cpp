/*
 * Enrols the navigation classes in one fixed order, through a function that
 * RegisterNavigationModule hands over as a callback.
 */
#include "Runtime/Navigation/NavigationModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"

void RegisterNavigationClasses()
{
    NavMeshLayers::EnrolClass();
    NavMesh::EnrolClass();
    NavMeshAgent::EnrolClass();
    NavMeshSettings::EnrolClass();
    // For OffMeshLink this installs its RegisterClass as the class's callback.
    OffMeshLink::EnrolClass();
    NavMeshObstacle::EnrolClass();
}

void RegisterNavigationModule()
{
    AddModuleClassEnrolment(RegisterNavigationClasses);
}
