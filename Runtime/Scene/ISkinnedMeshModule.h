#pragma once

#include "Runtime/Core/Math/AABB.h"

#include <cstdint>
#include <vector>

namespace Vorta
{
class Component;
} // namespace Vorta
class Mesh;

// What the script bindings ask of the skinned-mesh module: the skinned mesh renderer's own
// state. The renderer passed is always a live component of class SkinnedMeshRenderer (137);
// objects are handed over by instance ID (0 for none). The module publishes one object through
// the holder below in its initialiser and clears it in its cleanup; while the holder is null
// the bindings report that the module is missing and change nothing.
class ISkinnedMeshModule
{
public:
    static constexpr int kSkinnedMeshRendererClassID = 137;

    virtual ~ISkinnedMeshModule() = default;

    // Instance IDs of the bone transforms, in order.
    virtual std::vector<int32_t> GetBones(Vorta::Component& renderer) = 0;
    // A non-empty list refreshes the skinning set-up.
    virtual void SetBones(Vorta::Component& renderer, const std::vector<int32_t>& bones) = 0;
    virtual int32_t GetRootBone(Vorta::Component& renderer) = 0;
    virtual void SetRootBone(Vorta::Component& renderer, int32_t transform) = 0;
    virtual int GetQuality(Vorta::Component& renderer) = 0;
    virtual void SetQuality(Vorta::Component& renderer, int quality) = 0;
    virtual int32_t GetMesh(Vorta::Component& renderer) = 0;
    // Stores the mesh and refreshes the renderer.
    virtual void SetMesh(Vorta::Component& renderer, int32_t mesh) = 0;
    virtual bool GetUpdateWhenOffscreen(Vorta::Component& renderer) = 0;
    virtual void SetUpdateWhenOffscreen(Vorta::Component& renderer, bool update) = 0;
    // The pose's bounds while updating off-screen, else the stored ones.
    virtual AABB GetLocalBounds(Vorta::Component& renderer) = 0;
    virtual void SetLocalBounds(Vorta::Component& renderer, const AABB& bounds) = 0;
    // Writes the current skinned pose into the mesh.
    virtual void BakeMesh(Vorta::Component& renderer, Mesh& mesh) = 0;
    // 0 outside the stored weights.
    virtual float GetBlendShapeWeight(Vorta::Component& renderer, int index) = 0;
    // An index at or past the mesh's blend-shape count is refused with an error.
    virtual void SetBlendShapeWeight(Vorta::Component& renderer, int index, float weight) = 0;

    // A renderer that carries a skinned cloth (null: none) skins its mesh into buffers of its own
    // for the cloth and draws what the cloth wrote back there.
    virtual void SetSkinnedCloth(Vorta::Component& /*renderer*/, Vorta::Component* /*cloth*/) {}
    // The physics module's cloth stage, before the cloths step: every renderer that carries a
    // cloth skins its mesh and hands the buffers to IPhysics::SetSkinnedClothVertices.
    virtual void SkinRenderersWithCloth() {}
    // After the cloths wrote their vertices into those buffers: the renderers take them for drawing.
    virtual void UploadClothSkinning() {}
};

// Null until the skinned-mesh module's initialiser runs and after its cleanup.
ISkinnedMeshModule* GetISkinnedMeshModule();
void SetISkinnedMeshModule(ISkinnedMeshModule* module);
