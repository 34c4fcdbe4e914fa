#pragma once

#include "Runtime/Core/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <set>

namespace Vorta
{
class GameObject;
}

// The asset of one terrain: its height map, splat layers, detail layers and trees, shared by
// every terrain that shows it. It keeps the game objects that use it and sends each of them
// "OnTerrainChanged" (TerrainChangedFlags) whenever its contents change. Main thread, except
// AwakeAfterLoadThreaded on the loading thread before anything else sees the asset.
class TerrainData : public NamedObject, public HeightmapOwner
{
public:
    static constexpr int kClassID = 156;

    TerrainData(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    // On the loading thread: the base map made (its upload waits for the main thread) and the
    // detail atlas packed from the preload textures.
    void AwakeAfterLoadThreaded() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", 1);
        transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", 1);
        transfer.Transfer(m_Heightmap, "m_Heightmap", 1);
    }

    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }

    // A null game object is user 0; a user added twice is kept once.
    void AddUser(Vorta::GameObject* gameObject);
    void RemoveUser(Vorta::GameObject* gameObject);
    bool HasUser(Vorta::GameObject* gameObject) const;
    const std::set<int>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" with the flags to every user in ascending instance-ID order. A user
    // that no longer resolves to a loaded game object is dropped: an object unloaded and loaded
    // again keeps its ID but is no longer a user.
    void NotifyUsers(int flags) override;

protected:
    // Users receive 256 before anything is torn down.
    ~TerrainData() override;

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};
