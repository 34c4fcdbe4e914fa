/*
 * Ties a game object's detail levels to the LOD group manager and to the scene nodes of the
 * renderers in those levels. Register obtains an entry or index 0, then claims the renderers and
 * writes the index and a level mask to their nodes; Unregister undoes both. Setters change the
 * stored value first and then re-register, so the manager and nodes follow it. m_LODGroupIndex
 * holds the registration state, and m_CachedRenderers records which renderers must be released,
 * whatever the level lists say by then.
 */
#include "Runtime/Scene/LODGroup.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/GameObjectBounds.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/LODGroupModule.h"
#include "Runtime/Scene/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The warning's position lines are part of the engine's fixed output.
constexpr int kForceLODBeyondLevelsLine = 66;
constexpr int kForceLODNotRegisteredLine = 80;
constexpr float kMinimumWorldScale = 0.0001F;

void SetNodeLODData(Renderer& renderer, int groupIndex, uint32_t lodMask)
{
    // A handle of -1 means the renderer has no scene node yet, so there is nothing to write to.
    // The claim itself still stands.
    const int handle = renderer.GetSceneHandle();
    if (handle != -1)
        if (CullingScene* scene = GetCullingScenePtr())
            scene->SetNodeLODData(handle, groupIndex, lodMask);
}
} // namespace

LODGroup::LODGroup(MemLabelId label, int mode) : Vorta::Component(label, mode)
{
}

LODGroup::~LODGroup()
{
    // A group destroyed without deactivation (its memory freed by the object system) must not
    // leave an entry or renderers pointing at it.
    Unregister();
}

void LODGroup::RegisterClass()
{
    // The base class has to be known before a class can be registered as derived from it.
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "LODGroup", sizeof(LODGroup),
                              ProduceObject<LODGroup>, false);
    ::RegisterTransferFunctions<LODGroup>();
}

void LODGroup::InitializeClass()
{
    CreateLODGroupManager();
    InstallLODGroupModule();
    // Handlers can be added only until the table is finalized; after that this step is skipped.
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr(); table != nullptr && !table->IsFinalized())
        table->RegisterClassHandler(
            kClassID, kOnTransformChanged,
            [](Object* o, int, MessageData& data) { static_cast<LODGroup*>(o)->OnTransformChanged(data.GetInt()); },
            kMessageParameterInt);
}

void LODGroup::CleanupClass()
{
    // Reverse order of InitializeClass: the module goes before the manager.
    UninstallLODGroupModule();
    DestroyLODGroupManager();
}

void LODGroup::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void LODGroup::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    // Loading may have replaced the level lists of a group already registered, so old claims are
    // dropped first. This does nothing at index -1.
    Unregister();
    if (IsGameObjectActive())
        Register();
    // The first registration may have claimed renderers whose nodes are made only now: claim
    // them again so that every node carries its levels.
    if (m_LODGroupIndex != -1)
    {
        Unregister();
        Register();
    }
}

void LODGroup::CheckConsistency()
{
    Vorta::Component::CheckConsistency();
    // Stored data can hold more levels than the setter accepts. The surplus at the end, the lowest
    // detail, is dropped.
    if (m_LODs.size() > static_cast<size_t>(kMaximumLODs))
        m_LODs.resize(static_cast<size_t>(kMaximumLODs));
}

void LODGroup::Reset()
{
    Vorta::Component::Reset();
    m_LocalReferencePoint = Vector3f(0.0F, 0.0F, 0.0F);
    m_Size = 1.0F;
    m_ScreenRelativeTransitionHeight = 0.0F;
    m_LODs.clear();
}

void LODGroup::SmartReset()
{
    // Levels are appended, so the result is exactly three only when the list is empty, as Reset
    // leaves it.
    for (float height : {0.6F, 0.3F, 0.1F})
    {
        LODLevel level;
        level.screenRelativeHeight = height;
        m_LODs.push_back(level);
    }
}

void LODGroup::Deactivate(int deactivateMode)
{
    Vorta::Component::Deactivate(deactivateMode);
    Unregister();
}

bool LODGroup::IsGameObjectActive() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* LODGroup::GetOwnTransform() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

void LODGroup::Register()
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // The index must be settled before SetRenderersLODData, which copies it to every node it
    // claims. A disabled group takes index 0 but still claims its renderers, and their non-zero
    // masks with group 0 tell them apart from unclaimed nodes, which carry 0 and 0.
    if (m_Enabled && manager != nullptr)
        manager->AddEntry(*this, GetWorldReferencePoint(), GetWorldSize());
    else
        m_LODGroupIndex = 0;
    SetRenderersLODData();
}

void LODGroup::Unregister()
{
    if (m_LODGroupIndex == -1)
        return;
    ClearRenderersLODData();
    // Index 0 has no entry to remove. The index is reset last because this test still needs its
    // old value.
    if (m_LODGroupIndex != 0)
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveEntry(*this);
    m_LODGroupIndex = -1;
}

void LODGroup::Reregister()
{
    // An inactive group stays unregistered when a setter changes it; it picks up the new values
    // when it next registers.
    if (m_LODGroupIndex == -1)
        return;
    Unregister();
    Register();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetLODs(const std::vector<LODLevel>& lods)
{
    // Ten levels passed in keep the first eight. Replacing the list before re-registering is fine,
    // since the release works from m_CachedRenderers and not from the levels.
    m_LODs.assign(lods.begin(), lods.begin() + std::min(lods.size(), static_cast<size_t>(kMaximumLODs)));
    Reregister();
}

void LODGroup::SetScreenRelativeTransitionHeight(float height)
{
    m_ScreenRelativeTransitionHeight = height;
    Reregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (IsGameObjectActive())
    {
        // Unregister goes by the index and not by m_Enabled, so it still removes the old entry
        // although the flag has already changed.
        Unregister();
        Register();
    }
    else
    {
        Unregister();
    }
}

void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    for (Renderer* renderer : m_CachedRenderers)
    {
        const int handle = renderer->GetSceneHandle();
        CullingScene* scene = GetCullingScenePtr();
        // Only the group index changes; each node's level mask is read back and written unchanged.
        if (handle != -1 && scene != nullptr && scene->IsValidHandle(handle))
            scene->SetNodeLODData(handle, index, scene->GetNodes()[handle].lodMask);
    }
}

float LODGroup::GetWorldSpaceScale() const
{
    const Transform* transform = GetOwnTransform();
    if (transform == nullptr)
        return 1.0F;
    const Vector3f scale = transform->GetLossyScale();
    // A scale of (-3, 1, 2) gives 3: mirroring doesn't make the size negative.
    return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Transform* transform = GetOwnTransform();
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

void LODGroup::OnTransformChanged(int changeMask)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Covers both index -1 and index 0: neither has an entry to update, and a later Register reads
    // the transform afresh.
    if (m_LODGroupIndex <= 0 || manager == nullptr)
        return;
    // World size depends on the transform only through its scale, so a move or rotation needs just
    // the new reference point.
    if ((changeMask & Transform::kScaleChanged) != 0)
        manager->UpdateEntry(m_LODGroupIndex, *this, GetWorldReferencePoint(), GetWorldSize());
    else
        manager->UpdateReferencePoint(m_LODGroupIndex, GetWorldReferencePoint());
}

void LODGroup::SetRenderersLODData()
{
    for (size_t level = 0; level < m_LODs.size(); ++level)
    {
        // Level k owns bit k. A renderer listed in levels 0 and 2 is claimed with mask 1, then
        // gets bit 4 added in the last branch, ending with 5.
        const uint32_t bit = 1U << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            Renderer* renderer = entry.renderer.Deref();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                SetNodeLODData(*renderer, m_LODGroupIndex, bit);
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner != this)
            {
                // The first group to claim a renderer keeps it; this group leaves the node
                // untouched and doesn't cache the renderer.
                LogFormatted(kLogModeWarning, __LINE__, renderer->GetInstanceID(),
                             "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                             renderer->GetName(), GetName(), owner->GetName());
            }
            else
            {
                const int handle = renderer->GetSceneHandle();
                CullingScene* scene = GetCullingScenePtr();
                if (handle != -1 && scene != nullptr && scene->IsValidHandle(handle))
                    scene->SetNodeLODData(handle, m_LODGroupIndex, scene->GetNodes()[handle].lodMask | bit);
            }
        }
    }
}

void LODGroup::ClearRenderersLODData()
{
    // These are raw pointers, so a claimed renderer must be taken out through RemoveRenderer
    // before it is destroyed.
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        SetNodeLODData(*renderer, 0, 0);
    }
    m_CachedRenderers.clear();
}

// Only forgets the pointer: the renderer's own group reference and its node are left as they are.
// An unclaimed renderer is ignored.
void LODGroup::RemoveRenderer(Renderer& renderer)
{
    auto found = std::find(m_CachedRenderers.begin(), m_CachedRenderers.end(), &renderer);
    if (found == m_CachedRenderers.end())
        return;
    *found = m_CachedRenderers.back();
    m_CachedRenderers.pop_back();
}

void LODGroup::GetRendererLODData(const Renderer& renderer, int& groupIndex, uint32_t& lodMask) const
{
    // The index is returned even for a renderer in none of the levels, whose mask is then 0. The
    // mask is rebuilt from the lists, so it doesn't depend on a scene node existing; levels 1 and
    // 2 give 2 | 4 = 6.
    groupIndex = m_LODGroupIndex;
    lodMask = 0;
    const int id = renderer.GetInstanceID();
    for (size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == id)
                lodMask |= 1U << level;
}

void LODGroup::RecalculateBounds()
{
    Transform* own = GetOwnTransform();
    const Matrix4x4f worldToLocal = own != nullptr ? own->GetWorldToLocalMatrix() : Matrix4x4f();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starting from an inverted infinite box lets the first real box replace both corners without
    // a special case.
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (const LODLevel& level : m_LODs)
        for (const LODRenderer& entry : level.renderers)
        {
            Renderer* renderer = entry.renderer.Deref();
            Vorta::GameObject* gameObject = renderer != nullptr ? renderer->GetGameObject() : nullptr;
            AABB local;
            // Renderers that are missing, have no game object or have no local bounds don't count
            // towards the box.
            if (gameObject == nullptr || !CalculateLocalAABB(*gameObject, local))
                continue;
            // Goes from the renderer's space through world space into the group's, so that boxes
            // of different objects can be merged.
            const AABB box = TransformAABBByCorners(local, worldToLocal * renderer->GetLocalToWorldMatrix());
            minimum = Min(minimum, box.m_Center - box.m_Extent);
            maximum = Max(maximum, box.m_Center + box.m_Extent);
        }
    // Untouched corners mean no box was found. The defaults below then apply, since a midpoint of
    // opposite infinities would be NaN.
    const bool empty = (minimum.x == kInfinity && minimum.y == kInfinity && minimum.z == kInfinity) ||
                       (maximum.x == -kInfinity && maximum.y == -kInfinity && maximum.z == -kInfinity);
    Vector3f point(0.0F, 0.0F, 0.0F);
    float size = 1.0F;
    if (!empty)
    {
        // Corners (-1, 0, -1) and (1, 4, 1) give the point (0, 2, 0) and a largest extent of 4.
        point = (minimum + maximum) * 0.5F;
        const Vector3f extents = maximum - minimum;
        size = std::max({extents.x, extents.y, extents.z});
        const float scale = GetWorldSpaceScale();
        if (scale > kMinimumWorldScale)
            size /= scale;
    }
    SetLocalReferencePoint(point);
    SetSize(size);
}

void LODGroup::ForceLOD(int index)
{
    // Negative indices pass this test on purpose and reach the manager, which removes the forcing.
    // A group without levels rejects index 0 as well.
    if (index >= GetLODCount())
    {
        VORTA_WARNING_AT_LINE(kForceLODBeyondLevelsLine,
                              "SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Disabled groups stop here too: index 0 is no manager entry.
    if (m_LODGroupIndex <= 0 || manager == nullptr)
    {
        VORTA_WARNING_AT_LINE(kForceLODNotRegisteredLine,
                              "SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    manager->ForceLOD(*this, index);
}
