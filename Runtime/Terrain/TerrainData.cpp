#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <vector>

TerrainData::TerrainData(MemLabelId label, int mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    NotifyUsers(kTerrainDataDestroyed);
    m_Users.clear();
}

void TerrainData::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "TerrainData", sizeof(TerrainData),
                              ProduceObject<TerrainData>, false);
    ::RegisterTransferFunctions<TerrainData>();
}

void TerrainData::EnrolClass()
{
    // The class's initialiser publishes the one terrain manager; its clean-up takes it back.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, CreateTerrainManager, nullptr, DestroyTerrainManager);
}

void TerrainData::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    m_SplatDatabase.AwakeFromLoad(awakeMode);
    // Patch reads are not clamped: a stored map whose tables do not fit its size is replaced
    // before anything reads it.
    if ((awakeMode & (kAwakeReadFromFile | kAwakeReadThreaded)) != 0)
        m_Heightmap.ValidateLoadedData(GetName());
    m_DetailDatabase.SetDetailPrototypesDirty();
    // After a threaded load the atlas packed there is finished now; otherwise the detail
    // renderer prepares the prototypes before it first draws them.
    if ((awakeMode & kAwakeReadThreaded) != 0)
        m_DetailDatabase.UpdateDetailPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(kTerrainRebuildAllRenderers);
    m_Heightmap.RefreshPhysics();
    if ((awakeMode & kAwakeReadThreaded) != 0)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::AwakeAfterLoadThreaded()
{
    NamedObject::AwakeAfterLoadThreaded();
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.SetupPreloadTextureAtlas();
}

void TerrainData::AddUser(Vorta::GameObject* gameObject)
{
    m_Users.insert(gameObject != nullptr ? gameObject->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(Vorta::GameObject* gameObject)
{
    m_Users.erase(gameObject != nullptr ? gameObject->GetInstanceID() : 0);
}

bool TerrainData::HasUser(Vorta::GameObject* gameObject) const
{
    return m_Users.count(gameObject != nullptr ? gameObject->GetInstanceID() : 0) != 0;
}

void TerrainData::NotifyUsers(int flags)
{
    // A handler may add or remove users: the set is walked as it was when the change happened.
    const std::vector<int> users(m_Users.begin(), m_Users.end());
    for (int instanceID : users)
    {
        auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(instanceID));
        if (gameObject == nullptr)
        {
            m_Users.erase(instanceID);
            continue;
        }
        MessageData data = MessageData::Int(flags);
        gameObject->SendMessageToComponents(kOnTerrainChanged, data);
    }
}
