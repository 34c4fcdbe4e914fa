/*
 * Passes script and cloth calls made through ISkinnedMeshModule on to SkinnedMeshRenderer and
 * hooks the plain skinning pass into the player loop. The only state held is the list of renderers
 * skinned for cloth: SkinRenderersWithCloth fills it and UploadClothSkinning uses and empties it,
 * so they have to run in that order while those renderers stay alive. Installing publishes one
 * static module object and two loop callbacks; uninstalling withdraws only the entries that are
 * still its own.
 */
#include "Runtime/Scene/SkinnedMeshModule.h"

#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include <vector>

namespace
{
// The bindings hand over live components of class 137 only.
SkinnedMeshRenderer& AsSkinned(Vorta::Component& renderer)
{
    // The cast is unchecked: a component of another class would give undefined behaviour here, not
    // null.
    return static_cast<SkinnedMeshRenderer&>(renderer);
}

class SceneSkinnedMeshModule final : public ISkinnedMeshModule
{
public:
    std::vector<int32_t> GetBones(Vorta::Component& renderer) override
    {
        const std::vector<PPtr<Transform>>& bones = AsSkinned(renderer).GetBones();
        std::vector<int32_t> ids(bones.size());
        // IDs are copied slot by slot without resolving the transforms, so index i of the result
        // is bone i.
        for (size_t i = 0; i < bones.size(); ++i)
            ids[i] = bones[i].GetInstanceID();
        return ids;
    }
    void SetBones(Vorta::Component& renderer, const std::vector<int32_t>& bones) override
    {
        AsSkinned(renderer).SetBones(bones);
    }
    int32_t GetRootBone(Vorta::Component& renderer) override { return AsSkinned(renderer).GetRootBoneID(); }
    void SetRootBone(Vorta::Component& renderer, int32_t transform) override
    {
        AsSkinned(renderer).SetRootBone(transform);
    }
    int GetQuality(Vorta::Component& renderer) override { return AsSkinned(renderer).GetQuality(); }
    void SetQuality(Vorta::Component& renderer, int quality) override { AsSkinned(renderer).SetQuality(quality); }
    int32_t GetMesh(Vorta::Component& renderer) override { return AsSkinned(renderer).GetMeshID(); }
    void SetMesh(Vorta::Component& renderer, int32_t mesh) override { AsSkinned(renderer).SetMesh(mesh); }
    bool GetUpdateWhenOffscreen(Vorta::Component& renderer) override
    {
        return AsSkinned(renderer).GetUpdateWhenOffscreen();
    }
    void SetUpdateWhenOffscreen(Vorta::Component& renderer, bool update) override
    {
        AsSkinned(renderer).SetUpdateWhenOffscreen(update);
    }
    // Not a plain read: the renderer refreshes its transform info first, which may recompute the
    // bounds.
    AABB GetLocalBounds(Vorta::Component& renderer) override { return AsSkinned(renderer).GetLocalBounds(); }
    void SetLocalBounds(Vorta::Component& renderer, const AABB& bounds) override
    {
        AsSkinned(renderer).SetLocalBounds(bounds);
    }
    void BakeMesh(Vorta::Component& renderer, Mesh& mesh) override { AsSkinned(renderer).BakeMesh(mesh); }
    float GetBlendShapeWeight(Vorta::Component& renderer, int index) override
    {
        return AsSkinned(renderer).GetBlendShapeWeight(index);
    }
    void SetBlendShapeWeight(Vorta::Component& renderer, int index, float weight) override
    {
        // An index outside the mesh's channels logs an error and changes nothing.
        AsSkinned(renderer).SetBlendShapeWeight(index, weight);
    }
    void SetSkinnedCloth(Vorta::Component& renderer, Vorta::Component* cloth) override
    {
        AsSkinned(renderer).SetSkinnedCloth(cloth);
    }
    void SkinRenderersWithCloth() override
    {
        // Cleared first, so pointers from a run that no upload followed are not uploaded now.
        m_ClothRenderers.clear();
        SkinnedMeshRenderer::SkinVisibleRenderers(true, &m_ClothRenderers);
    }
    void UploadClothSkinning() override
    {
        SkinnedMeshRenderer::UploadClothResults(m_ClothRenderers);
        // The raw pointers are dropped at once, since a renderer may be destroyed before the next
        // cloth pass.
        m_ClothRenderers.clear();
    }

private:
    // The cloth pass's renderers, from the skinning before the cloths step to the upload after.
    std::vector<SkinnedMeshRenderer*> m_ClothRenderers;
};

SceneSkinnedMeshModule s_Module;

void SkinPlainRenderers()
{
    SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
}

bool AnyRendererToSkin()
{
    // The list does not tell cloth renderers from plain ones, so this is also true when all of
    // them have cloth.
    return !SkinnedMeshRenderer::GetSkinningList().IsEmpty();
}
} // namespace

void InstallSkinnedMeshModule()
{
    SetISkinnedMeshModule(&s_Module);
    GetPlayerLoopSubsystemCalls().updateSkinnedMeshes = SkinPlainRenderers;
    GetPlayerLoopSubsystemCalls().skinnedMeshesHaveWork = AnyRendererToSkin;
}

void UninstallSkinnedMeshModule()
{
    // Each entry is compared before it is cleared, so a module or callback installed later by
    // other code stays in place.
    if (GetISkinnedMeshModule() == &s_Module)
        SetISkinnedMeshModule(nullptr);
    if (GetPlayerLoopSubsystemCalls().updateSkinnedMeshes == SkinPlainRenderers)
        GetPlayerLoopSubsystemCalls().updateSkinnedMeshes = nullptr;
    if (GetPlayerLoopSubsystemCalls().skinnedMeshesHaveWork == AnyRendererToSkin)
        GetPlayerLoopSubsystemCalls().skinnedMeshesHaveWork = nullptr;
}
