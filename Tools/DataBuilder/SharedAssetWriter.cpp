#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

using Vorta::GameObject;

namespace
{
// Every object of a game-object hierarchy: each game object, then its components, then its
// children's, depth first.
void CollectHierarchy(GameObject& gameObject, std::vector<Object*>& out)
{
    out.push_back(&gameObject);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Vorta::Component* component = gameObject.GetComponentAt(i))
            out.push_back(component);
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObject())
                CollectHierarchy(*childObject, out);
}
} // namespace

bool DataBuilder::CreateBehaviourAsset(const SceneDescription& scene, const std::string& name,
                                       const std::string& resourcePath, const std::string& className,
                                       const std::string& where, DescribedFields fields, size_t fileIndex,
                                       ResourceManager* resources, std::vector<int>& preloadAssets)
{
    GameObjectDescription& holder = m_MadeDescriptions.emplace_back();
    holder.name = name;
    holder.resourcePath = resourcePath;
    ScriptComponentDescription& behaviour = holder.scripts.emplace_back();
    behaviour.className = className;
    behaviour.where = where;
    behaviour.fields = std::move(fields);
    GameObject* made = CreateSharedAsset(holder, scene.path, scene.path + ": " + where, fileIndex, resources, preloadAssets);
    if (made == nullptr)
        return false;
    NoteNamedBehaviours(scene.path, name, *made);
    return true;
}

void DataBuilder::NoteNamedBehaviours(const std::string& source, const std::string& name, GameObject& holder)
{
    for (size_t i = 0; i < holder.GetComponentCount(); ++i)
        if (MonoBehaviour* component = ObjectCastToMonoBehaviour(holder.GetComponentAt(i)))
            NoteNamedAsset(source, name, *component);
}

GameObject* DataBuilder::CreateSharedAsset(const GameObjectDescription& description, const std::string& file,
                                           const std::string& where, size_t fileIndex, ResourceManager* resources,
                                           std::vector<int>& preloadAssets)
{
    std::vector<int> parts;
    GameObject* asset = CreateGameObject(description, nullptr, fileIndex, file, where, &parts);
    if (asset == nullptr)
        return nullptr;
    preloadAssets.push_back(asset->GetInstanceID());
    preloadAssets.insert(preloadAssets.end(), parts.begin(), parts.end());
    if (description.resourcePath.empty())
        return asset;
    if (!AddResource(resources, description.resourcePath, *asset, where))
        return nullptr;
    std::vector<Object*> hierarchy;
    CollectHierarchy(*asset, hierarchy);
    std::vector<PPtr<Object>> dependencies;
    for (size_t j = 1; j < hierarchy.size(); ++j)
        dependencies.emplace_back(hierarchy[j]->GetInstanceID());
    resources->SetDependencies(PPtr<Object>(asset->GetInstanceID()), std::move(dependencies));
    return asset;
}

bool DataBuilder::CreateSharedAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (size_t i = 0; i < scene.sharedAssets.size(); ++i)
    {
        const GameObjectDescription& description = scene.sharedAssets[i];
        GameObject* made = CreateSharedAsset(description, scene.path,
                                             scene.path + ": sharedAssets[" + std::to_string(i) + "]",
                                             assets.sharedFile, assets.resources, assets.preloadAssets);
        if (made == nullptr)
            return false;
        if (description.namedBehaviours)
            NoteNamedBehaviours(scene.path, description.name, *made);
    }
    return true;
}

bool DataBuilder::CreatePrefabAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // Each prefab once, in the first assets.level that names it; later levels refer to that copy.
    for (const auto& [name, description] : scene.prefabs)
    {
        if (m_PrefabAssets.count(name) != 0)
            continue;
        const std::string file = "Prefabs/" + name + ".json";
        GameObject* prefab =
            CreateSharedAsset(description, file, file, assets.sharedFile, assets.resources, assets.preloadAssets);
        if (prefab == nullptr)
            return false;
        m_PrefabAssets.emplace(name, prefab->GetInstanceID());
    }
    return true;
}
