#include "Runtime/Loading/LoadingClassList.h"

#include "Runtime/Loading/ResourceManager.h"

void RegisterAllLoadingClasses()
{
    Object::RegisterClassCallbacks(ResourceManager::kClassID, ResourceManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
