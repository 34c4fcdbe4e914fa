/*
 * Mirrors a game object's position, size and velocity into a crowd slot, or hands its shape to the
 * carving registry when carving is on. UpdateCarveState switches between the two and AddToCrowd
 * fills a new slot from the stored fields. The writers do nothing without a slot or a crowd on a
 * mesh, so setters may be called at any time. Transform changes go straight to the slot but only
 * set flags for carving; the registry asks NeedsCarveUpdate and GetCarveData acknowledges the
 * flags.
 */
#include "Runtime/Navigation/NavMeshObstacle.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kMinimumSize = 1e-5F;
constexpr int kPositionChanged = 1;
constexpr int kRotationChanged = 2;
constexpr int kScaleChanged = 8;

// max(value, lower), a NaN taking the lower bound.
float NotBelow(float value, float lower)
{
    return value >= lower ? value : lower;
}

NavCrowd* GetCrowd()
{
    NavMeshManager* manager = GetNavMeshManager();
    NavCrowd* crowd = manager != nullptr ? manager->GetCrowd() : nullptr;
    // A crowd that has no mesh counts as no crowd, which turns the slot writers below into no-ops.
    return crowd != nullptr && crowd->GetMesh() != nullptr ? crowd : nullptr;
}

NavMeshCarving* CurrentCarving()
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager != nullptr ? manager->GetCarving() : nullptr;
}
} // namespace

void NavMeshObstacle::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "NavMeshObstacle", sizeof(NavMeshObstacle),
                              ProduceObject<NavMeshObstacle>, false);
    ::RegisterTransferFunctions<NavMeshObstacle>();
}

void NavMeshObstacle::InitializeClass()
{
    MessageDispatchTable* table = GetMessageDispatchTablePtr();
    // Handlers are added only while the table is still open; after it is finalized this does
    // nothing.
    if (table == nullptr || table->IsFinalized())
        return;
    table->RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<NavMeshObstacle*>(o)->OnTransformChanged(data.GetInt()); },
        kMessageParameterInt);
    table->RegisterClassHandler(
        kClassID, kOnDidVelocityChange,
        [](Object* o, int, MessageData& data) {
            // A message that yields no vector leaves the stored velocity unchanged.
            if (const auto* velocity = data.GetObject<Vector3f>())
                static_cast<NavMeshObstacle*>(o)->SetVelocity(*velocity);
        },
        kMessageParameterVelocityChange);
}

void NavMeshObstacle::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void NavMeshObstacle::Reset()
{
    Behaviour::Reset();
    m_Radius = 0.5F;
    m_Height = 2.0F;
    m_MoveThreshold = 0.0F;
    m_Carve = false;
}

void NavMeshObstacle::FitToBounds()
{
    Vorta::GameObject* gameObject = GetGameObject();
    AABB bounds;
    // An object without local bounds gets the same radius and height as Reset, but through the
    // setters, so a live crowd slot is updated too.
    if (gameObject == nullptr || !CalculateLocalAABB(*gameObject, bounds))
    {
        SetRadius(0.5F);
        SetHeight(2.0F);
        return;
    }
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    SetRadius(std::max(c.x + e.x, c.z + e.z));
    SetHeight(2.0F * (c.y + e.y));
}

void NavMeshObstacle::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Loaded values bypass the setters, so the lower bounds are applied again here. A NaN
    // threshold becomes 0.
    m_Radius = NotBelow(m_Radius, kMinimumSize);
    m_Height = NotBelow(m_Height, kMinimumSize);
    m_MoveThreshold = NotBelow(m_MoveThreshold, 0.0F);
}

void NavMeshObstacle::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Loading values into a component that is not registered must not enter it anywhere;
    // AddToManager does that later.
    if (m_ManagerHandle != -1)
        UpdateCarveState();
    // Tested after UpdateCarveState, which may have just taken or given back the slot.
    if (m_CrowdSlot != -1)
    {
        WriteCrowdPosition();
        WriteCrowdShape();
    }
}

void NavMeshObstacle::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    manager->RegisterObstacle(*this, m_ManagerHandle);
    // A carving obstacle enters the crowd here as well; UpdateCarveState then takes it out again
    // if a carving registry exists.
    AddToCrowd();
    UpdateCarveState();
}

void NavMeshObstacle::RemoveFromManager()
{
    // Done before the manager is checked, because it copes with a missing manager and still clears
    // the slot number.
    RemoveFromCrowd();
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    manager->UnregisterObstacle(m_ManagerHandle);
    if (m_CarvingHandle != -1)
        if (NavMeshCarving* carving = manager->GetCarving())
            carving->RemoveObstacle(m_CarvingHandle);
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = NotBelow(radius, kMinimumSize);
    WriteCrowdShape();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = NotBelow(height, kMinimumSize);
    WriteCrowdShape();
}

bool NavMeshObstacle::SetVelocity(const Vector3f& velocity)
{
    // Refused before it is stored, since AddToCrowd later copies the stored velocity into each new
    // slot.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
        return false;
    m_Velocity = velocity;
    // Without a slot the velocity waits in m_Velocity until AddToCrowd sends it.
    if (NavCrowd* crowd = GetCrowd(); crowd != nullptr && m_CrowdSlot != -1)
    {
        const float v[3] = {velocity.x, velocity.y, velocity.z};
        crowd->SetObstacleVelocity(m_CrowdSlot, v);
    }
    return true;
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    UpdateCarveState();
}

void NavMeshObstacle::OnTransformChanged(int flags)
{
    // A turn forces a carve whatever the distance, so the moved bit no longer matters and may be
    // overwritten. Other changes only add the moved bit: forced (2) becomes 3, and the earlier
    // forced request is kept.
    if ((flags & kRotationChanged) != 0)
        m_CarveFlags = kCarveForced;
    else
        m_CarveFlags |= kCarveMoved;
    if (m_CrowdSlot == -1)
        return;
    if ((flags & kPositionChanged) != 0)
        WriteCrowdPosition();
    if ((flags & kScaleChanged) != 0)
        WriteCrowdShape();
}

void NavMeshObstacle::UpdateCarveState()
{
    NavMeshCarving* carving = CurrentCarving();
    if (carving == nullptr)
        return;
    // m_Carve is the wanted state and the carving handle the present one. Only a difference
    // between them causes a switch, so repeated calls do not register the obstacle twice.
    if (m_Carve && m_CarvingHandle == -1)
    {
        carving->AddObstacle(*this, m_CarvingHandle);
        RemoveFromCrowd();
    }
    else if (!m_Carve && m_CarvingHandle != -1)
    {
        carving->RemoveObstacle(m_CarvingHandle);
        AddToCrowd();
    }
    // Set even when nothing was switched, so a carver whose loaded values changed is cut again.
    m_CarveFlags |= kCarveForced;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    // A carver enabled before the first mesh found no carving registry; the manager makes one
    // before it announces a mesh, so this is where such a carver registers. A carver cuts the
    // mesh instead of standing in the crowd, also when the mesh is loaded again.
    if (m_Carve && CurrentCarving() != nullptr)
        UpdateCarveState();
    else
        AddToCrowd();
    m_CarveFlags |= kCarveForced;
}

void NavMeshObstacle::OnNavMeshUnloaded()
{
    // The carving handle is left alone: at the next load UpdateCarveState finds the obstacle
    // registered and just forces a new cut.
    RemoveFromCrowd();
}

bool NavMeshObstacle::NeedsCarveUpdate() const
{
    if (m_CarveFlags == 0)
        return false;
    // Comes before the distance test because the carved position means nothing until the first
    // carve; the flags start out forced for that reason.
    if ((m_CarveFlags & kCarveForced) != 0)
        return true;
    const Vector3f d = GetWorldPosition() - m_CarvedPosition;
    // Squares are compared to avoid a root, and the limit itself does not count as farther. With a
    // threshold of 5, an offset of (3, 0, 4) gives 25 > 25 and no carve, while (3, 0, 5) gives 34
    // and a carve. The offset is taken from the last carved position, so small steps add up.
    return d.x * d.x + d.y * d.y + d.z * d.z > m_MoveThreshold * m_MoveThreshold;
}

void NavMeshObstacle::GetCarveData(float* transform, float* halfSizes)
{
    GetCarveShape(transform, halfSizes);
    // Position and flags are settled together with reading the shape, so this call means the carve
    // is being done. GetCarveShape reads the same data without that effect.
    m_CarvedPosition = GetWorldPosition();
    m_CarveFlags = 0;
}

void NavMeshObstacle::GetCarveShape(float* transform, float* halfSizes) const
{
    Matrix4x4f matrix;
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (own != nullptr)
        own->GetLocalToWorldMatrix(matrix);
    memcpy(transform, matrix.GetPtr(), sizeof(float) * 16);
    AABB bounds;
    // These half sizes are in local space; the scale is already in the matrix written above.
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        halfSizes[0] = bounds.GetExtent().x;
        halfSizes[1] = bounds.GetExtent().y;
        halfSizes[2] = bounds.GetExtent().z;
        return;
    }
    halfSizes[0] = m_Radius;
    halfSizes[1] = m_Height;
    halfSizes[2] = m_Radius;
}

void NavMeshObstacle::GetScaledSize(float& radius, float& height) const
{
    Vector3f scale(1.0F, 1.0F, 1.0F);
    Vorta::GameObject* gameObject = GetGameObject();
    if (const Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr)
    {
        const Matrix3x3f m = own->GetWorldRotationAndScale();
        scale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
    }
    // The absolute values let mirrored objects keep a positive size. A diagonal of (2, 3, -4) with
    // radius 0.5 and height 2 gives max(2, 4) x 0.5 = 2 and 3 x 2 = 6.
    radius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    height = std::fabs(scale.y) * m_Height;
}

Vector3f NavMeshObstacle::GetWorldPosition() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    const Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return own != nullptr ? own->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

void NavMeshObstacle::AddToCrowd()
{
    NavCrowd* crowd = GetCrowd();
    // An obstacle that already holds a slot keeps it, so callers need not check first.
    if (crowd == nullptr || m_CrowdSlot != -1)
        return;
    if (!crowd->AddObstacle(m_CrowdSlot))
    {
        // A refused obstacle keeps no slot number, so the writers skip it and a later mesh load
        // can try again.
        m_CrowdSlot = -1;
        return;
    }
    WriteCrowdPosition();
    WriteCrowdShape();
    const float v[3] = {m_Velocity.x, m_Velocity.y, m_Velocity.z};
    crowd->SetObstacleVelocity(m_CrowdSlot, v);
}

void NavMeshObstacle::RemoveFromCrowd()
{
    if (m_CrowdSlot == -1)
        return;
    if (NavCrowd* crowd = GetCrowd())
        crowd->RemoveObstacle(m_CrowdSlot);
    // Cleared even when the crowd is gone, so an old number is never used as a slot of the next
    // crowd.
    m_CrowdSlot = -1;
}

void NavMeshObstacle::WriteCrowdShape()
{
    NavCrowd* crowd = GetCrowd();
    if (crowd == nullptr || m_CrowdSlot == -1)
        return;
    float shape[2];
    GetScaledSize(shape[0], shape[1]);
    crowd->SetObstacleShape(m_CrowdSlot, shape);
}

void NavMeshObstacle::WriteCrowdPosition()
{
    NavCrowd* crowd = GetCrowd();
    if (crowd == nullptr || m_CrowdSlot == -1)
        return;
    const Vector3f p = GetWorldPosition();
    const float position[3] = {p.x, p.y, p.z};
    crowd->SetObstaclePosition(m_CrowdSlot, position);
}
