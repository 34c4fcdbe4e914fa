#pragma once

#include "Runtime/Loading/ModuleInterfaces.h"

// The animator's side of skinning meshes whose Animator keeps no transform hierarchy: the bones are
// nodes of the avatar skeleton, posed by the Animator's passes.
class KinetraAnimation : public IAnimation
{
public:
    const kinetra::skeleton::SkeletonPose* GetGlobalSkeletonPose(Vorta::Component& animator) override;
    // From the frame's global pose when there is one, else from the avatar's default pose placed
    // at the Animator's game object.
    bool GetBoneMatrices(Vorta::Component& animator, const uint16_t* skeletonIndices, int count,
                         Matrix4x4f* out) override;
    SkinningJob GetSkinningJob() override;
    // False for an Animator that keeps its hierarchy (its bones are real transforms) or without a
    // skeleton; the first name hash the skeleton lacks is logged and the later indices are left alone.
    bool GetBoneIndices(Vorta::Component& animator, const uint32_t* nameHashes, int count,
                        uint16_t* skeletonIndices) override;
};
