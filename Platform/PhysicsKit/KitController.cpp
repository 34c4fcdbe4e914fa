#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
constexpr int kMaxSlides = 4;
constexpr int kMaxSweepHits = 16;

bool IsUsableControllerDesc(const CapsuleControllerDesc& desc)
{
    if (!IsFinite(desc.position) || !IsFinite(desc.radius) || !IsFinite(desc.height) || !IsFinite(desc.slopeLimit) ||
        !IsFinite(desc.skinWidth) || !IsFinite(desc.stepOffset))
    {
        VORTA_ERROR("Physics kit: a controller description holds a value that is not finite.");
        return false;
    }
    if (!(desc.radius > 0.0F) || !(desc.height > 0.0F) || desc.slopeLimit < 0.0F || desc.skinWidth < 0.0F ||
        desc.stepOffset < 0.0F)
    {
        VORTA_ERROR("Physics kit: a controller needs a radius and height above 0 and a slope limit, skin width and "
                    "step offset of 0 or more.");
        return false;
    }
    return true;
}
} // namespace

KitController::KitController(KitScene& scene, const CapsuleControllerDesc& desc, KitActor& actor)
    : m_Scene(scene), m_Desc(desc), m_Actor(actor), m_Position(ToBt(desc.position))
{
}

KitController::~KitController() = default;

void KitController::Report(const SweepHit& hit, const btVector3& direction, float length)
{
    if (m_Desc.hitReport == nullptr)
        return;
    ControllerHit report;
    report.shape = hit.shape;
    report.point = hit.point;
    report.normal = hit.normal;
    report.direction = FromBt(direction);
    report.length = length;
    m_Desc.hitReport->OnShapeHit(report);
}

bool KitController::SweepMove(const btVector3& motion, uint32_t groups, SweepHit& outHit, btVector3& outMoved)
{
    outMoved.setZero();
    float length = motion.length();
    if (length < 1e-7F)
        return false;
    // Swept a skin width further than asked, so that it ends at least that far from what it meets.
    btVector3 direction = motion / length;
    float reach = length + m_Desc.skinWidth;
    btCapsuleShape capsule(m_Desc.radius, m_Desc.height);
    btTransform from(btQuaternion::getIdentity(), m_Position);
    SweepHit hits[kMaxSweepHits];
    int count = m_Scene.Sweep(capsule, from, direction * reach, kAllShapes, groups, &m_Actor, hits, kMaxSweepHits);
    // Triggers do not block, nor what the capsule already overlaps (it may leave it).
    const SweepHit* blocking = nullptr;
    for (int i = 0; i < count && blocking == nullptr; ++i)
    {
        if (hits[i].t > 0.0F && !static_cast<KitShape*>(hits[i].shape)->IsTrigger())
            blocking = &hits[i];
    }
    float travel = blocking != nullptr ? std::max(0.0F, blocking->t * reach - m_Desc.skinWidth) : length;
    travel = std::min(travel, length);
    outMoved = direction * travel;
    m_Position += outMoved;
    if (blocking == nullptr)
        return false;
    outHit = *blocking;
    return true;
}

uint32_t KitController::Move(const Vector3f& displacement, uint32_t activeGroups, float minDistance, float)
{
    if (!IsFinite(displacement) || !IsFinite(minDistance))
    {
        VORTA_ERROR("Physics kit: a controller's move must be finite.");
        return 0;
    }
    btVector3 d = ToBt(displacement);
    if (d.length() < minDistance)
        return 0;
    if (!m_Collision)
    {
        m_Position += d;
        m_Actor.MoveGlobalPosition(FromBt(m_Position));
        return 0;
    }
    const btVector3 up(0, 1, 0);
    const btVector3 start = m_Position;
    const btVector3 horizontal(d.x(), 0.0F, d.z());
    const float rise = std::max(0.0F, d.y());
    const float fall = std::max(0.0F, -d.y());
    const float length = d.length();
    const btVector3 direction = length > 0.0F ? d / length : up;

    // Up by the step offset (when moving sideways) and the move's own rise; then sideways,
    // sliding along what blocks; then down again by what was climbed and the move's own fall.
    // A landing on a slope too steep to walk after climbing is undone and made without the step.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        uint32_t flags = 0;
        m_Position = start;
        float stepOffset = attempt == 0 && horizontal.length2() > 1e-12F ? m_Desc.stepOffset : 0.0F;
        SweepHit hit;
        btVector3 moved;
        float climbed = 0.0F;
        if (stepOffset + rise > 0.0F)
        {
            if (SweepMove(up * (stepOffset + rise), activeGroups, hit, moved))
            {
                if (rise > 0.0F)
                    flags |= kControllerCollisionUp;
                Report(hit, direction, length);
            }
            climbed = std::min(stepOffset, moved.y());
        }

        btVector3 remaining = horizontal;
        for (int slide = 0; slide < kMaxSlides && remaining.length2() > 1e-12F; ++slide)
        {
            if (!SweepMove(remaining, activeGroups, hit, moved))
                break;
            flags |= kControllerCollisionSides;
            Report(hit, direction, length);
            remaining -= moved;
            btVector3 normal = ToBt(hit.normal);
            bool walkable = normal.y() >= m_Desc.slopeLimit && normal.y() > 0.0F;
            if (!walkable)
            {
                // A wall, or a slope too steep: only its horizontal part pushes back.
                normal.setY(0.0F);
                if (normal.length2() < 1e-12F)
                    break;
                normal.normalize();
            }
            remaining -= normal * remaining.dot(normal);
            if (!walkable)
                remaining.setY(0.0F);
        }

        bool steepLanding = false;
        float down = climbed + fall;
        if (down > 0.0F && SweepMove(-up * down, activeGroups, hit, moved))
        {
            flags |= kControllerCollisionDown;
            Report(hit, direction, length);
            steepLanding = hit.normal.y < m_Desc.slopeLimit;
        }
        if (attempt == 0 && stepOffset > 0.0F && steepLanding && m_Position.y() > start.y() + d.y() + 1e-4F)
            continue;
        m_Actor.MoveGlobalPosition(FromBt(m_Position));
        return flags;
    }
    return 0;
}

bool KitController::SetPosition(const Vector3f& position)
{
    if (!IsFinite(position))
    {
        VORTA_ERROR("Physics kit: a controller's position must be finite.");
        return false;
    }
    m_Position = ToBt(position);
    m_Actor.SetGlobalPosition(position);
    return true;
}

void KitController::SetRadius(float radius)
{
    if (!IsFinite(radius) || !(radius > 0.0F))
    {
        VORTA_ERROR("Physics kit: a controller's radius must be finite and above 0.");
        return;
    }
    m_Desc.radius = radius;
    m_Actor.GetShape(0)->SetRadius(radius);
}

void KitController::SetHeight(float height)
{
    if (!IsFinite(height) || !(height > 0.0F))
    {
        VORTA_ERROR("Physics kit: a controller's height must be finite and above 0.");
        return;
    }
    m_Desc.height = height;
    m_Actor.GetShape(0)->SetHeight(height);
}

void KitController::SetStepOffset(float offset)
{
    if (!IsFinite(offset) || offset < 0.0F)
    {
        VORTA_ERROR("Physics kit: a controller's step offset must be finite and 0 or more.");
        return;
    }
    m_Desc.stepOffset = offset;
}

void KitController::SetCollision(bool enabled)
{
    m_Collision = enabled;
    m_Actor.SetFlags(enabled ? 0 : kActorDisableCollision);
}

Controller* KitScene::CreateCapsuleController(const CapsuleControllerDesc& desc)
{
    if (!IsUsableControllerDesc(desc))
        return nullptr;
    BodyDesc body;
    body.flags = kBodyKinematic;
    ActorDesc actorDesc;
    actorDesc.globalPose.position = desc.position;
    actorDesc.body = &body;
    ShapeDesc capsule;
    capsule.type = kShapeCapsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    capsule.userData = desc.userData;
    actorDesc.shapes.push_back(capsule);
    auto* actor = static_cast<KitActor*>(CreateActor(actorDesc));
    if (actor == nullptr)
        return nullptr;
    auto* controller = new KitController(*this, desc, *actor);
    m_Controllers.push_back(controller);
    return controller;
}

void KitScene::ReleaseController(Controller& controller)
{
    auto found = std::find(m_Controllers.begin(), m_Controllers.end(), static_cast<KitController*>(&controller));
    if (found == m_Controllers.end())
    {
        VORTA_ERROR("Physics kit: the controller to release is not in this scene.");
        return;
    }
    KitController* released = *found;
    m_Controllers.erase(found);
    KitActor& actor = released->m_Actor;
    delete released;
    ReleaseActor(actor);
}
} // namespace Bullet
} // namespace PhysicsKit
