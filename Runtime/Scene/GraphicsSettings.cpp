/*
 * Registers the settings class and ties the camera manager's creation and destruction to that
 * class's callbacks.
 */
#include "Runtime/Scene/GraphicsSettings.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/CameraManager.h"

void GraphicsSettings::RegisterClass()
{
    // The parent has to be known before it is named below, and the check avoids registering it
    // twice.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "GraphicsSettings", sizeof(GraphicsSettings),
                              ProduceObject<GraphicsSettings>, false);
    ::RegisterTransferFunctions<GraphicsSettings>();
}

void GraphicsSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, CreateCameraManager, nullptr, DestroyCameraManager);
}
