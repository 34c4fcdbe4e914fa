#include "Runtime/Loading/LevelCompletion.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/EngineInitialization.h"

namespace
{
constexpr int kHideFlagDontUnload = 4;
} // namespace

void CollectSceneGameObjectIDs(std::vector<int>& instanceIDs)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfTypeArray(Vorta::GameObject::kClassID, &gameObjects, 0);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontUnload) == 0)
            instanceIDs.push_back(object->GetInstanceID());
}

void UnloadScene()
{
    const uint64_t start = GetHostClockTicks();

    std::vector<int> sceneObjects;
    CollectSceneGameObjectIDs(sceneObjects);
    for (int id : sceneObjects)
    {
        auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(id));
        if (gameObject == nullptr)
            continue;
        Transform* transform = gameObject->GetTransform();
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectImmediateChecked(gameObject, false);
    }
    for (int id : sceneObjects)
        DestroyObjectImmediateChecked(Object::FindLoaded(id), false);

    DestroyLevelManagers();
    GlobalCallbacks::Get().didUnloadPreviousLevel.Invoke();

    const uint64_t elapsed = TicksToNanoseconds(GetHostClockTicks() - start);
    PrintConsole("UnloadTime: %f ms\n", static_cast<double>(elapsed) * 1e-9 * 1000.0);
}
