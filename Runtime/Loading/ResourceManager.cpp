#include "Runtime/Loading/ResourceManager.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>
#include <cstring>
#include <set>

bool ResourcePathLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t shorter = std::min(a.size(), b.size());
    const int bytes = shorter == 0 ? 0 : std::memcmp(a.data(), b.data(), shorter);
    if (bytes != 0)
        return bytes < 0;
    return a.size() < b.size();
}

namespace
{
std::string LowerAscii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool DependencyBefore(const ResourceManager_Dependency& entry, int instanceID)
{
    return entry.m_Object.GetInstanceID() < instanceID;
}

BuiltinResourceTable* s_BuiltinResourceTable = nullptr;

void CreateBuiltinResourceTable()
{
    if (s_BuiltinResourceTable == nullptr)
        s_BuiltinResourceTable = new BuiltinResourceTable();
}

void DestroyBuiltinResourceTable()
{
    delete s_BuiltinResourceTable;
    s_BuiltinResourceTable = nullptr;
}

StartupShutdownRegistration s_BuiltinResourceTableRegistration(CreateBuiltinResourceTable,
                                                               DestroyBuiltinResourceTable, 0);

bool EntryBefore(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b)
{
    const int byName = std::strcmp(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    return a.classID < b.classID;
}
} // namespace

ResourceManager::Range ResourceManager::GetPathRange(std::string_view path) const
{
    return m_Container.equal_range(LowerAscii(path));
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    // Depth first, each dependency resolved just before its own dependencies are visited. The
    // walk keeps its own stack so that long dependency chains cannot exhaust the thread's.
    std::set<int> visited;
    struct Frame
    {
        const ResourceManager_Dependency* entry;
        size_t next;
    };
    std::vector<Frame> stack;
    auto visit = [&](int id) {
        if (visited.count(id) != 0)
            return;
        auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id, DependencyBefore);
        if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != id)
            return;
        visited.insert(id);
        stack.push_back({&*found, 0});
    };
    visit(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const PPtr<Object> dependency = top.entry->m_Dependencies[top.next++];
        dependency.Deref();
        // Loading may read further resource managers but never changes this one's tables, so
        // the entry pointers stay valid.
        visit(dependency.GetInstanceID());
    }
}

void ResourceManager::AddAsset(const std::string& path, PPtr<Object> object)
{
    m_Container.emplace(path, object);
}

void ResourceManager::SetDependencies(PPtr<Object> object, std::vector<PPtr<Object>> dependencies)
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), object.GetInstanceID(),
                                  DependencyBefore);
    if (found != m_DependentAssets.end() && found->m_Object == object)
    {
        found->m_Dependencies = std::move(dependencies);
        return;
    }
    m_DependentAssets.insert(found, ResourceManager_Dependency{object, std::move(dependencies)});
}

void ResourceManager::SortDependentAssets()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

void ResourceManager::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "ResourceManager", sizeof(ResourceManager),
                              ProduceObject<ResourceManager>, false);
    ::RegisterTransferFunctions<ResourceManager>();
}

void ResourceManager::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(ManagerTable::GetManager(kResourceManagerSlot));
}

ResourceManager& GetResourceManager()
{
    return *GetResourceManagerPtr();
}

// ---------------------------------------------------------------------------------------------
// Built-in resources

BuiltinResourceTable& GetBuiltinResourceTable()
{
    // Start-up creates it; a program that never ran the start-up callbacks gets it on first use.
    CreateBuiltinResourceTable();
    return *s_BuiltinResourceTable;
}

const std::vector<BuiltinResourceDefinition>& GetBuiltinResourceDefinitions()
{
    static const std::vector<BuiltinResourceDefinition> kDefinitions = {
        {60, "Shader", "Shadow-ScreenBlur.shader"},
        {61, "Shader", "Camera-DepthTexture.shader"},
        {62, "Shader", "Camera-DepthNormalTexture.shader"},
        {63, "Shader", "Internal-PrePassLighting.shader"},
        {64, "Shader", "Internal-PrePassCollectShadows.shader"},
        {65, "Shader", "Internal-CombineDepthNormals.shader"},
        {66, "Shader", "Internal-BlitCopy.shader"},
        {67, "Shader", "Shadow-ScreenBlurRotated.shader"},
        {68, "Shader", "Internal-Clear.shader"},
        {102, "Shader", "Internal-Flare.shader"},
        {105, "Shader", "Internal-Halo.shader"},
        {9000, "Shader", "Internal-GUITextureClip.shader"},
        {9001, "Shader", "Internal-GUITextureClipText.shader"},
        {9002, "Shader", "Internal-GUITexture.shader"},
        {9003, "Shader", "Internal-GUITextureBlit.shader"},
        {10101, "Shader", "Font.shader"},
        {10753, "Shader", "Sprites-Default.shader"},
        {10001, "Texture2D", "Soft.psd"},
        {10103, "Texture2D", "Arial.ttf"},
        {10401, "Texture2D", "EscToExit_back.png"},
        {10402, "Texture2D", "EscToExit_text.png"},
        {10411, "Texture2D", "WarningSign.psd"},
        {11001, "Texture2D", "GameSkin/box.png"},
        {11002, "Texture2D", "GameSkin/button active.png"},
        {11003, "Texture2D", "GameSkin/button hover.png"},
        {11004, "Texture2D", "GameSkin/button on hover.png"},
        {11005, "Texture2D", "GameSkin/button on.png"},
        {11006, "Texture2D", "GameSkin/button.png"},
        {11007, "Texture2D", "GameSkin/horizontal scrollbar thumb.png"},
        {11008, "Texture2D", "GameSkin/horizontal scrollbar.png"},
        {11009, "Texture2D", "GameSkin/horizontalslider.png"},
        {11010, "Texture2D", "GameSkin/slider thumb active.png"},
        {11011, "Texture2D", "GameSkin/slider thumb.png"},
        {11012, "Texture2D", "GameSkin/slidert humb hover.png"},
        {11013, "Texture2D", "GameSkin/toggle active.png"},
        {11014, "Texture2D", "GameSkin/toggle hover.png"},
        {11015, "Texture2D", "GameSkin/toggle on hover.png"},
        {11016, "Texture2D", "GameSkin/toggle on.png"},
        {11017, "Texture2D", "GameSkin/toggle on active.png"},
        {11018, "Texture2D", "GameSkin/toggle.png"},
        {11019, "Texture2D", "GameSkin/vertical scrollbar thumb.png"},
        {11020, "Texture2D", "GameSkin/vertical scrollbar.png"},
        {11021, "Texture2D", "GameSkin/verticalslider.png"},
        {11022, "Texture2D", "GameSkin/window on.png"},
        {11023, "Texture2D", "GameSkin/window.png"},
        {11024, "Texture2D", "GameSkin/textfield.png"},
        {11025, "Texture2D", "GameSkin/textfield on.png"},
        {11026, "Texture2D", "GameSkin/textfield hover.png"},
        {10100, "Material", "Arial.ttf"},
        {10754, "Material", "Sprites-Default.mat"},
        {10102, "Font", "Arial.ttf"},
        {10200, "Mesh", "Sphere.fbx"},
        {10202, "Mesh", "Cube.fbx"},
        {10203, "Mesh", "Cylinder.fbx"},
        {10204, "Mesh", "Plane.fbx"},
        {10205, "Mesh", "Capsule.fbx"},
        {10206, "Mesh", "New-Cylinder.fbx"},
        {10207, "Mesh", "New-Sphere.fbx"},
        {10208, "Mesh", "New-Capsule.fbx"},
        {10209, "Mesh", "New-Plane.fbx"},
        {10210, "Mesh", "Quad.fbx"},
        {10211, "Mesh", "icosphere.fbx"},
        {10212, "Mesh", "icosahedron.fbx"},
        {10213, "Mesh", "pyramid.fbx"},
        {11000, "MonoBehaviour", "GameSkin/GameSkin.guiskin"},
        {11998, "MonoScript", "DeveloperConsole"},
        {11999, "MonoScript", "UserAuthorizationDialog"},
        {12000, "MonoScript", "Terrain"},
        {12001, "MonoScript", "GUISkin"},
    };
    return kDefinitions;
}

void ResourceManager::RegisterBuiltinResources()
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    table.resourceFilePath = kBuiltinResourceFilePath;
    table.registered = true;
    // Registering again refreshes the instance IDs instead of doubling the entries.
    table.entries.clear();
    PersistentManagerInterface* persistentManager = GetPersistentManagerPtr();
    for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
    {
        const int instanceID = persistentManager != nullptr
                                   ? persistentManager->InstanceIDForPathAndLocalID(table.resourceFilePath,
                                                                                    definition.localFileID)
                                   : 0;
        table.entries.push_back(BuiltinResourceEntry{definition.name, Object::ClassIDOfCString(definition.className),
                                                     definition.localFileID, instanceID});
    }
    std::sort(table.entries.begin(), table.entries.end(), EntryBefore);
}

Object* ResourceManager::GetBuiltinResource(int classID, std::string_view name)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    if (!table.registered)
        return nullptr;
    const std::string key(name);
    const BuiltinResourceEntry probe{key.c_str(), classID, 0, 0};
    auto found = std::lower_bound(table.entries.begin(), table.entries.end(), probe, EntryBefore);
    if (found == table.entries.end() || found->classID != classID || std::strcmp(found->name, key.c_str()) != 0)
        return nullptr;
    Object* object = PPtr<Object>(found->instanceID).Deref();
    if (object != nullptr && Object::IsDerivedFrom(object->GetCachedClassID(), classID))
        return object;
    VORTA_ERROR("The resource %s could not be loaded from the resource file!", key.c_str());
    return nullptr;
}
