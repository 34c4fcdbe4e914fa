/*
 * Creates a level's shared assets: game-object hierarchies, prefabs, single scripts on a holder
 * object, and script data objects that have no game object. The first three all go through
 * CreateSharedAsset, which builds the hierarchy, lists its objects for preloading and registers
 * assets that have a resource path together with their dependencies. Script data objects are made
 * by m_ScriptWriter and placed directly, with their fields queued in m_PendingScriptFields. A
 * failure is passed up as null or false, and objects already made are not taken back here.
 */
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
    // The root comes first, and CreateSharedAsset relies on that. A root with a Transform and one
    // child with its own Transform gives root, root's Transform, child, child's Transform.
    out.push_back(&gameObject);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Vorta::Component* component = gameObject.GetComponentAt(i))
            out.push_back(component);
    // Children are reached only through the Transform, so a game object without one ends its
    // branch here.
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
    // The holder description is kept in a member rather than a local so that it outlives this
    // call: fields set later are reached through a pointer to their description, as the entry
    // queued in CreateScriptAssets shows.
    GameObjectDescription& holder = m_MadeDescriptions.emplace_back();
    holder.name = name;
    holder.resourcePath = resourcePath;
    ScriptComponentDescription& behaviour = holder.scripts.emplace_back();
    behaviour.className = className;
    behaviour.where = where;
    behaviour.fields = std::move(fields);
    // The scene's path is the source file here, and NoteNamedBehaviours below gets the same path,
    // so the behaviour is known under the scene and the asset's name.
    GameObject* made = CreateSharedAsset(holder, scene.path, scene.path + ": " + where, fileIndex, resources, preloadAssets);
    if (made == nullptr)
        return false;
    NoteNamedBehaviours(scene.path, name, *made);
    return true;
}

// Looks only at components on the holder itself, not on its children. Several behaviours on one
// holder are all noted under the same name.
void DataBuilder::NoteNamedBehaviours(const std::string& source, const std::string& name, GameObject& holder)
{
    for (size_t i = 0; i < holder.GetComponentCount(); ++i)
        if (MonoBehaviour* component = ObjectCastToMonoBehaviour(holder.GetComponentAt(i)))
            NoteNamedAsset(source, name, *component);
}

// Null means failure, also when the hierarchy was created but its resource path was refused; its
// IDs are then already in preloadAssets.
GameObject* DataBuilder::CreateSharedAsset(const GameObjectDescription& description, const std::string& file,
                                           const std::string& where, size_t fileIndex, ResourceManager* resources,
                                           std::vector<int>& preloadAssets)
{
    std::vector<int> parts;
    GameObject* asset = CreateGameObject(description, nullptr, fileIndex, file, where, &parts);
    if (asset == nullptr)
        return nullptr;
    // The asset's own ID goes in ahead of the parts that CreateGameObject collected.
    preloadAssets.push_back(asset->GetInstanceID());
    preloadAssets.insert(preloadAssets.end(), parts.begin(), parts.end());
    if (description.resourcePath.empty())
        return asset;
    if (!AddResource(resources, description.resourcePath, *asset, where))
        return nullptr;
    std::vector<Object*> hierarchy;
    CollectHierarchy(*asset, hierarchy);
    std::vector<PPtr<Object>> dependencies;
    // Starts at 1 because index 0 is the asset itself, which must not be its own dependency. A
    // hierarchy of four objects gives three dependencies.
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
        // Only descriptions that ask for it have their behaviours noted by name; the others are
        // created without that.
        if (description.namedBehaviours)
            NoteNamedBehaviours(scene.path, description.name, *made);
    }
    return true;
}

// Script data objects have no game object: the player's loader wakes them by themselves. Their
// fields are set with every other script's, once all objects exist.
bool DataBuilder::CreateScriptAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const ScriptAssetDescription& description : scene.scriptAssets)
    {
        const std::string where = scene.path + ": " + description.script.where;
        // The callback lets the writer have a script object placed through PlaceScript.
        MonoScript* script = m_ScriptWriter.ScriptForClass(
            description.script.className, where,
            [this](Object& made) { PlaceScript(made); },
            true);
        if (script == nullptr)
            return false;
        MonoBehaviour* asset = m_ScriptWriter.CreateBehaviour(*script, where);
        if (asset == nullptr)
            return false;
        m_Created.push_back(asset->GetInstanceID());
        asset->SetName(description.name.c_str());
        PlaceNext(assets.sharedFile, *asset);
        assets.preloadAssets.push_back(asset->GetInstanceID());
        // The entry holds a pointer into scene.scriptAssets, so the scene must stay alive, and
        // that list unchanged, until the pending fields have been set.
        m_PendingScriptFields.push_back({asset->GetInstanceID(), &description.script, m_Source, scene.path});
        NoteNamedAsset(scene.path, description.name, *asset);
        if (!description.resourcePath.empty() && !AddResource(assets.resources, description.resourcePath, *asset, where))
            return false;
    }
    return true;
}

bool DataBuilder::CreatePrefabAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // Each prefab once, in the first assets.level that names it; later levels refer to that copy.
    for (const auto& [name, description] : scene.prefabs)
    {
        // The map belongs to the builder and is keyed by name alone. If two levels name "Door",
        // the first creates it in its shared file and the second skips it here.
        if (m_PrefabAssets.count(name) != 0)
            continue;
        const std::string file = "Prefabs/" + name + ".json";
        GameObject* prefab =
            CreateSharedAsset(description, file, file, assets.sharedFile, assets.resources, assets.preloadAssets);
        if (prefab == nullptr)
            return false;
        // Recorded only after success, so an entry in the map always has a created object behind
        // it.
        m_PrefabAssets.emplace(name, prefab->GetInstanceID());
    }
    return true;
}
