#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/Collider.h"

#include <vector>

class TerrainData;

// A terrain's physical surface: one height-field shape on the kit height field its terrain data's
// height map owns, at the terrain's position (its rotation and scale play no part), and one static
// capsule actor per tree whose prototype's prefab carries a capsule collider. The height map
// rebuilds the shape whenever its height field changes; the terrain data's destruction releases it.
class TerrainCollider : public Collider
{
public:
    static constexpr int kClassID = 154;

    TerrainCollider(MemLabelId label, int mode) : Collider(label, mode), m_HeightmapNode(this) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider::Transfer(transfer);
        transfer.Transfer(m_TerrainData, "m_TerrainData");
        transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
        transfer.Align();
    }

    // The height field's sample materials come from the height map's default material.
    bool SupportsMaterial() const override { return false; }
    TerrainData* GetTerrainData() const;
    // A different asset rebuilds the shape.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }
    // (1 / size.x, 1 / size.y, 1 / size.z) of the terrain the shape was built from.
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }

    // Where the point lies over the terrain: (0, 0) at its corner, (1, 1) at the far one.
    bool GetTexCoordAtPoint(const Vector3f& point, Vector2f& outTexCoord) const override;

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

protected:
    ~TerrainCollider() override;

private:
    void CreateTreeColliders();
    void ReleaseTreeColliders();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    ListNode<Collider> m_HeightmapNode;
    // The first shape of each tree actor; the actors are released with the height-field shape.
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
    Vector3f m_InverseTerrainSize = Vector3f(1.0F, 1.0F, 1.0F);
};
