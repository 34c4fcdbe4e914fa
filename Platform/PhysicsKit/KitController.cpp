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
// A sweep stops this far short of what it meets, so that the next one starts clear of it.
constexpr float kContactGap = 1e-3F;
// What the skin comes within this distance of at the start of a sweep counts as touching it.
constexpr float kTouchDistance = 1e-3F;
// A touched surface blocks a move whose direction goes into it by more than this cosine.
constexpr float kIntoSurface = 1e-3F;
// The face under a contact is found by a ray this far inside the contact, from this high above.
constexpr float kProbeInset = 0.005F;
constexpr float kProbeHeight = 0.02F;
// A climbed step may be higher than the step offset by this much (float noise of the sweeps).
constexpr float kStepTolerance = 1e-3F;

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
    // The capsule swept with its skin: the skin width is kept on every side, not only ahead.
    btVector3 direction = motion / length;
    btCapsuleShape shell(m_Desc.radius + m_Desc.skinWidth, m_Desc.height);
    btTransform from(btQuaternion::getIdentity(), m_Position);
    SweepHit hits[kMaxSweepHits];
    int count = m_Scene.Sweep(shell, from, motion, kAllShapes, groups, &m_Actor, hits, kMaxSweepHits);
    // Triggers do not block. What the skin touches at the start blocks only a move into it: the
    // capsule may slide along it or leave it.
    const SweepHit* blocking = nullptr;
    SweepHit touched;
    for (int i = 0; i < count && blocking == nullptr; ++i)
    {
        auto* shape = static_cast<KitShape*>(hits[i].shape);
        if (shape->IsTrigger())
            continue;
        if (hits[i].t > 0.0F)
        {
            blocking = &hits[i];
            break;
        }
        Vector3f normal;
        Vector3f point;
        if (m_Scene.Touches(shell, from, *shape, kTouchDistance, normal, point) &&
            ToBt(normal).dot(direction) < -kIntoSurface)
        {
            touched = hits[i];
            touched.normal = normal;
            touched.point = point;
            blocking = &touched;
        }
    }
    float travel = blocking != nullptr ? std::max(0.0F, blocking->t * length - kContactGap) : length;
    travel = std::min(travel, length);
    outMoved = direction * travel;
    m_Position += outMoved;
    if (blocking == nullptr)
        return false;
    outHit = *blocking;
    return true;
}

bool KitController::StandsOn(const SweepHit& hit) const
{
    if (hit.normal.y >= m_Desc.slopeLimit && hit.normal.y > 0.0F)
        return true;
    // The round end meets the edge of a face with a normal between the face's and the side's: the
    // face itself, just inside the edge, says whether it can be walked on.
    btVector3 inward(-hit.normal.x, 0.0F, -hit.normal.z);
    if (inward.length2() < 1e-12F)
        return false;
    inward.normalize();
    const Vector3f origin = hit.point + FromBt(inward * kProbeInset) + Vector3f(0.0F, kProbeHeight, 0.0F);
    RaycastHit face;
    if (!hit.shape->Raycast(origin, Vector3f(0.0F, -1.0F, 0.0F), 2.0F * kProbeHeight, face))
        return false;
    return face.normal.y >= m_Desc.slopeLimit && face.normal.y > 0.0F;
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
    const float foot = start.y() - 0.5F * m_Desc.height - m_Desc.radius - m_Desc.skinWidth;

    // Up by the step offset (when moving sideways) and the move's own rise; then sideways,
    // sliding along what blocks; then down again by what was climbed and the move's own fall.
    // A climb that lands on what cannot be stood on, or higher than the step offset, is undone and
    // the move made without the step.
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

        // A step is climbed when what the capsule comes down on can be stood on and is no higher
        // above its foot than the step offset (and the move's own rise).
        bool refusedStep = false;
        float down = climbed + fall;
        if (down > 0.0F && SweepMove(-up * down, activeGroups, hit, moved))
        {
            flags |= kControllerCollisionDown;
            Report(hit, direction, length);
            refusedStep = !StandsOn(hit) || hit.point.y - foot > stepOffset + rise + kStepTolerance;
        }
        if (attempt == 0 && stepOffset > 0.0F && refusedStep && m_Position.y() > start.y() + d.y() + 1e-4F)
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
