/*
 * Builds a small navigation level for a test and takes it apart again. SetUp puts fresh settings
 * into the manager table, a test then calls LoadLevel to connect a mesh asset to them, and AddAt
 * places objects with components on it. TearDown works backwards, from the objects to the mesh.
 */
#pragma once

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <cstring>

// A level whose settings name a NavMesh asset of a fixture tile set, loaded into the navigation
// manager, and game objects with navigation components on it.
class NavLevelTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        m_Manager = GetNavMeshManager();
        ASSERT_NE(m_Manager, nullptr);
        m_Settings = CreateObjectFromCode<NavMeshSettings>();
        ManagerTable::SetManager(kNavMeshSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The objects go first, while the mesh is still loaded, so that the carving update below
        // can deal with the bounds they leave.
        for (Vorta::GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        // The bounds the obstacles left are dirty until a pass: spend them on this level's mesh.
        if (m_Manager->GetCarving() != nullptr)
            m_Manager->GetCarving()->Update();
        // Empties the slot before the settings are destroyed, or the table would keep a pointer to
        // a dead object.
        ManagerTable::SetManager(kNavMeshSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        if (m_Asset != nullptr)
            DestroyObjectNow(m_Asset);
        m_Manager->UnloadNavMesh();
        ObjectTest::TearDown();
    }
    void LoadLevel(const char* fixture)
    {
        // The bytes are kept because IsStoredTile later checks the mesh's tiles against them.
        m_Set = NavTest::Fixture(fixture);
        m_Asset = CreateObjectFromCode<NavMesh>();
        m_Asset->SetMeshData(m_Set);
        m_Asset->AwakeAfterLoad(kAwakeDefault);
        m_Settings->SetNavMesh(PPtr<NavMesh>(m_Asset));
        m_Settings->AwakeAfterLoad(kAwakeDefault);
    }
    // Needs LoadLevel first, as m_Asset is null until then.
    NavTileMesh& Mesh() { return *m_Asset->GetTileMesh(); }
    template <typename T>
    T* AddAt(const Vector3f& position, const char* name = "Navigation")
    {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        m_GameObjects.push_back(gameObject);
        // Set before the component is added, so that the component finds its object already in
        // place.
        gameObject->GetTransform()->SetPosition(position);
        return static_cast<T*>(AddComponentToGameObject(*gameObject, T::kClassID, nullptr, nullptr));
    }
    Transform& TransformOf(Vorta::Component& component) { return *component.GetGameObject()->GetTransform(); }

    bool IsStoredTile(int slot) { return NavTest::IsStoredTile(*Mesh().TileAtIndex(slot), m_Set, slot); }

    NavMeshManager* m_Manager = nullptr;
    NavMeshSettings* m_Settings = nullptr;
    NavMesh* m_Asset = nullptr;
    std::vector<uint8_t> m_Set;
    std::vector<Vorta::GameObject*> m_GameObjects;
};
