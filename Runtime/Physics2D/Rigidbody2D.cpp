/*
 * Ties a game object to a Box2D body. The fields hold the settings and outlive the body, which
 * exists from Create to Cleanup; setters limit and store a value first and pass it on if there is
 * a body. Transform changes teleport the body, while the manager's write-back carries the
 * simulated pose the other way with those messages switched off. Colliders and joints hang on the
 * body, so they are cleaned up before it is destroyed. Box2D refuses structural changes during a
 * step, hence the checks for a locked world.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/ShapeChecks2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kRadiansToDegrees = 57.29578F;
constexpr float kDegreesToRadians = 0.017453292F;

float Limit(float value, float minimum, float maximum, float notANumber)
{
    // NaN would pass straight through the clamp, so the caller names the value that replaces it.
    // Infinities are clamped to the nearer limit.
    if (std::isnan(value))
        return notANumber;
    return std::clamp(value, minimum, maximum);
}

float LimitMass(float mass)
{
    // The lower limit keeps the mass above zero, which UpdateMass relies on when it scales the
    // inertia.
    return Limit(mass, 0.0001F, 1e6F, 0.0001F);
}
float LimitDrag(float drag)
{
    return Limit(drag, 0.0F, 1e6F, 0.0F);
}
float LimitGravityScale(float scale)
{
    return Limit(scale, -1e6F, 1e6F, -1e6F);
}

Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

Rigidbody2D* FindAttachedRigidbody2D(Vorta::GameObject* gameObject, const Rigidbody2D* excluded)
{
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // Starts at the object itself, so its own body wins over one on a parent. Inactive owners are
    // passed over and the walk goes on above them.
    for (Transform* walk = transform; walk != nullptr; walk = walk->GetParent())
    {
        Vorta::GameObject* owner = walk->GetGameObject();
        if (owner == nullptr)
            continue;
        auto* body = static_cast<Rigidbody2D*>(owner->FindComponentExact(Rigidbody2D::kClassID));
        // Excluding a body lets a caller find the one that would take over if that body were gone.
        if (body != nullptr && body != excluded && owner->IsActive())
            return body;
    }
    return nullptr;
}

Rigidbody2D::~Rigidbody2D()
{
    Cleanup();
    // Cleanup returns early when there is no body, so the interpolation record is freed here as
    // well; a second call finds null and does nothing.
    FreeInterpolationInfo();
}

void Rigidbody2D::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Rigidbody2D", sizeof(Rigidbody2D),
                              ProduceObject<Rigidbody2D>, false);
    ::RegisterTransferFunctions<Rigidbody2D>();
}

void Rigidbody2D::InitializeClass()
{
    // The handlers are registered under this class's ID, which is what makes the static casts from
    // Object valid.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<Rigidbody2D*>(o)->TransformChanged(data.GetInt()); },
        kMessageParameterInt);
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnAnimatorMoveBuiltin,
        [](Object* o, int, MessageData& data) {
            if (auto* record = data.GetObject<RootMotionRecord>())
                static_cast<Rigidbody2D*>(o)->OnAnimatorMoveBuiltin(*record);
        },
        kMessageParameterAnimatorMove);
}

void Rigidbody2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Rigidbody2D::Reset()
{
    Vorta::Component::Reset();
    m_Mass = 1.0F;
    m_LinearDrag = 0.0F;
    m_AngularDrag = 0.05F;
    m_GravityScale = 1.0F;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Vorta::Component::CheckConsistency();
    m_Mass = LimitMass(m_Mass);
    m_LinearDrag = LimitDrag(m_LinearDrag);
    m_AngularDrag = LimitDrag(m_AngularDrag);
    m_GravityScale = LimitGravityScale(m_GravityScale);
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    // Loaded data is limited before it reaches Box2D, whether or not the loader checked it.
    CheckConsistency();
    Vorta::GameObject* gameObject = GetGameObject();
    // An inactive object gets no body, but its limited settings stay in the fields for a later
    // Create.
    if (gameObject != nullptr && gameObject->IsActive() && m_Body == nullptr)
        Create();
    // A body built during a load took its settings from the fields in Create. In the remaining
    // cases the body may be older than the new values, so each one is sent through its setter.
    if ((awakeMode & (kAwakeReadFromFile | kAwakeCreatedAtRuntime)) == 0)
    {
        // Applying the stored settings again does not change whether the body sleeps.
        const bool asleep = m_Body != nullptr && !m_Body->IsAwake();
        SetMass(m_Mass);
        SetDrag(m_LinearDrag);
        SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        SetFixedAngle(m_FixedAngle);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetSleepMode(m_SleepingMode);
        // SetGravityScale and SetIsKinematic wake the body, so its sleep is restored last. A body
        // that may never sleep stays awake.
        if (asleep && m_SleepingMode != kNeverSleep)
            m_Body->SetAwake(false);
    }
    // Colliders that were there before this body are rebuilt now that it exists.
    if ((awakeMode & kAwakeCreatedAtRuntime) != 0)
        RecreateColliders();
}

void Rigidbody2D::Deactivate(int deactivateMode)
{
    Cleanup();
    Vorta::Component::Deactivate(deactivateMode);
}

void Rigidbody2D::ReadTransformPose(Vector2f& position, float& angle) const
{
    position = Vector2f(0, 0);
    angle = 0.0F;
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    // Without an active object there is no pose to read, and the caller gets the origin and angle
    // 0 set above.
    if (gameObject == nullptr || transform == nullptr || !gameObject->IsActive())
        return;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform->GetPositionAndRotation(worldPosition, worldRotation);
    position = Vector2f(worldPosition.x, worldPosition.y);
    angle = ZAngleOfRotation(worldRotation);
    // A pose Box2D cannot hold leaves the body where it was (or at the origin).
    if (!IsFinite(position) || !std::isfinite(angle) || !PointWithinWorld(position.x, position.y))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Rigidbody2D cannot be placed at (%g, %g) turned %g: a 2D body's position must lie within "
                           "%.0f units of the origin. It stays where it was.",
                           position.x, position.y, angle, kWorldExtent);
        position = Vector2f(0, 0);
        angle = 0.0F;
        // Returning the body's own pose makes a refused pose harmless to TransformChanged, which
        // then sees no difference and does not teleport. During Create there is no body yet, so
        // the origin is used.
        if (m_Body != nullptr)
        {
            position = Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
            angle = m_Body->GetAngle();
        }
    }
}

void Rigidbody2D::Create()
{
    b2World* world = GetPhysics2DWorld();
    // Makes repeated calls harmless and keeps out of a running step, when Box2D cannot add bodies.
    // The body then stays null and the setters only store.
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    def.allowSleep = m_SleepingMode != kNeverSleep;
    def.awake = m_SleepingMode != kStartAsleep;
    def.enabled = true;
    // Leads from a Box2D body back to its component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Vector2f position;
    ReadTransformPose(position, def.angle);
    def.position.Set(position.x, position.y);
    m_Body = world->CreateBody(&def);
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && gameObject != nullptr && transform != nullptr)
        manager->AddWriteBack(*this, *m_Body, *transform, *gameObject);
    // Box2D gives a dynamic body without fixtures a mass of its own choosing, so the stored mass
    // is put in at once.
    UpdateMass();
    if (m_Body != nullptr)
        UpdateInterpolationInfo();
}

void Rigidbody2D::Cleanup()
{
    if (m_Body == nullptr)
        return;
    b2World* world = GetPhysics2DWorld();
    // Collected before any cleanup, because a collider's cleanup can change the fixture list being
    // walked. A collider with several convex pieces owns several fixtures, and the search keeps it
    // from being listed twice.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
            if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
    for (Collider2D* collider : colliders)
        collider->Cleanup();
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    // Joints go before the body: DestroyBody frees the attached Box2D joints itself, which would
    // leave the components holding dead pointers.
    for (Joint2D* joint : joints)
        joint->DestroyJoint();
    // The write-back entry is removed while the body is still alive, so the manager is not left
    // with a destroyed one.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveWriteBack(*this);
    if (world != nullptr)
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    FreeInterpolationInfo();
}

void Rigidbody2D::RecreateColliders()
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root == nullptr)
        return;
    // An explicit stack walks the hierarchy depth first, so deep trees cost no recursion. An
    // inactive object ends its branch, as its children are never pushed.
    std::vector<Transform*> pending{root};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        Vorta::GameObject* owner = transform->GetGameObject();
        if (owner == nullptr || !owner->IsActive())
            continue;
        for (size_t i = 0; i < owner->GetComponentCount(); ++i)
        {
            auto* collider = dynamic_cast<Collider2D*>(owner->GetComponentAt(i));
            if (collider != nullptr && collider->GetEnabled())
                collider->RecreateOrCleanup(nullptr);
        }
        // Pushed in reverse so that the first child is popped first and siblings are handled in
        // their own order.
        for (size_t i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr)
        return;
    // Copied first, since recreating a joint changes the list of edges being walked.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    for (Joint2D* joint : joints)
        joint->ReCreate();
}

void Rigidbody2D::UpdateMass()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // Starts again from the fixtures' densities, because the mass data may still hold values set
    // by an earlier call. Kinematic bodies have no mass in Box2D and have already returned.
    m_Body->ResetMassData();
    b2MassData computed;
    m_Body->GetMassData(&computed);
    b2MassData data;
    data.center = computed.center;
    data.mass = m_Mass;
    if (m_Body->GetFixtureList() == nullptr || computed.mass <= 0.0F)
        data.I = m_Mass * 10.0F;
    else
    {
        // Inertia is proportional to mass for a fixed shape: if the fixtures add up to 4 and the
        // wanted mass is 2, k is 0.5 and the inertia halves.
        const float k = m_Mass / computed.mass;
        // GetMassData reports the inertia about the body origin; SetMassData takes it there too.
        data.I = computed.I * k;
    }
    // Box2D asserts that the inertia it centres stays positive; one lost in rounding turns the
    // body's rotation off instead.
    if (data.I > 0.0F && !(data.I - data.mass * b2Dot(data.center, data.center) > 0.0F))
        data.I = 0.0F;
    m_Body->SetMassData(&data);
    // Springs hold their frequency: their stiffness follows the masses.
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joint->OnBodyMassChanged();
}

void Rigidbody2D::FreeInterpolationInfo()
{
    delete m_InterpolationInfo;
    m_InterpolationInfo = nullptr;
}

void Rigidbody2D::UpdateInterpolationInfo()
{
    // Switching between two interpolating modes keeps the existing record; it is made only on
    // leaving kNone and freed on returning to it. This component owns the record.
    if (m_Interpolate != kNone && m_InterpolationInfo == nullptr)
    {
        Physics2DManager* manager = GetPhysics2DManager();
        if (manager == nullptr)
            return;
        m_InterpolationInfo = new RigidbodyInterpolationInfo2D(this);
        manager->LinkInterpolation(*m_InterpolationInfo);
    }
    else if (m_Interpolate == kNone)
        FreeInterpolationInfo();
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = LimitMass(mass);
    UpdateMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = LimitDrag(drag);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = LimitDrag(drag);
    if (m_Body != nullptr)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = LimitGravityScale(scale);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not feel the new scale. At 0 there is no pull to respond to, so the
    // body is not woken.
    if (m_GravityScale != 0.0F)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    // Box2D cannot change a body's type during a step. A body implies a world here, so the world
    // is not tested for null.
    if (m_Body == nullptr || GetPhysics2DWorld()->IsLocked())
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    if (kinematic)
    {
        // A kinematic body keeps moving at whatever velocity it has, since no force or drag slows
        // it, so the speed left from its dynamic time is cleared.
        m_Body->SetLinearVelocity(b2Vec2(0.0F, 0.0F));
        m_Body->SetAngularVelocity(0.0F);
    }
    // Changing the type makes Box2D recompute the mass from the fixtures, which would lose the
    // stored mass.
    UpdateMass();
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    m_FixedAngle = fixed;
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation(fixed);
    // Box2D also resets the mass data when fixed rotation changes, so the stored mass is applied
    // again.
    UpdateMass();
}

void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = static_cast<uint8_t>(mode == 1 ? 1 : 0);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetSleepMode(int mode)
{
    // A mode outside 0 to 2 becomes kStartAwake. Choosing kStartAsleep on a live body does not put
    // it to sleep; Create reads that mode for the initial state.
    m_SleepingMode = static_cast<uint8_t>(mode >= 0 && mode <= 2 ? mode : kStartAwake);
    if (m_Body == nullptr)
        return;
    if (m_SleepingMode == kNeverSleep)
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->SetAwake(true);
    }
    else
        m_Body->SetSleepingAllowed(true);
}

void Rigidbody2D::SetInterpolation(int interpolation)
{
    m_Interpolate = static_cast<uint8_t>(interpolation >= 0 && interpolation <= 2 ? interpolation : kNone);
    if (m_Body != nullptr)
        UpdateInterpolationInfo();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    // NaN or infinity would spread into the body's position at the next step, so the call is
    // ignored and the old velocity stays.
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody || !IsFinite(velocity))
        return;
    // Setting zero leaves a sleeping body asleep, as it is already at rest.
    if (velocity.x != 0.0F || velocity.y != 0.0F)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    return m_Body != nullptr ? m_Body->GetAngularVelocity() * kRadiansToDegrees : 0.0F;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody || !std::isfinite(degreesPerSecond))
        return;
    // Callers work in degrees per second and Box2D in radians: 180 becomes about 3.1416.
    const float radians = degreesPerSecond * kDegreesToRadians;
    if (radians != 0.0F)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::AddForce(const Vector2f& force)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFinite(force))
        return;
    // Acts through the centre of mass, so it adds no spin. Only dynamic bodies respond to forces,
    // and the last argument wakes a sleeping one.
    m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !std::isfinite(torque))
        return;
    m_Body->ApplyTorque(torque, true);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFinite(force) || !IsFinite(position))
        return;
    // The point is in world space; a force whose line misses the centre of mass also turns the
    // body.
    m_Body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (m_Body != nullptr)
        m_Body->SetAwake(!sleeping);
}

Vector3f Rigidbody2D::GetPosition() const
{
    Transform* transform = TransformOf(*this);
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // The body supplies x and y, as the simulation's own pose; z does not exist in Box2D and stays
    // the Transform's.
    if (m_Body != nullptr)
    {
        position.x = m_Body->GetPosition().x;
        position.y = m_Body->GetPosition().y;
    }
    return position;
}

Quaternionf Rigidbody2D::GetRotation() const
{
    const float angle = m_Body != nullptr ? m_Body->GetAngle() : 0.0F;
    // A turn about z as a quaternion uses half the angle: 90 degrees gives z and w of about
    // 0.7071. Without a body the angle is 0, which is the identity.
    return Quaternionf(0.0F, 0.0F, std::sin(angle * 0.5F), std::cos(angle * 0.5F));
}

void Rigidbody2D::TransformChanged(int changeMask)
{
    constexpr int kPoseChanged = Transform::kPositionChanged | Transform::kRotationChanged;
    // The write-back after each step turns these off: ask before touching the body.
    Physics2DManager* manager = GetPhysics2DManager();
    // Without this test, the pose written after a step would come back as a teleport, waking the
    // body and stopping its interpolation.
    if (manager == nullptr || !manager->IsRigidbodyTransformMessageEnabled() || m_Body == nullptr)
        return;
    if ((changeMask & kPoseChanged) != 0 && !GetPhysics2DWorld()->IsLocked())
    {
        Vector2f position;
        float angle = 0.0F;
        ReadTransformPose(position, angle);
        // A notification that moved nothing (the Transform's own awake, say) is no teleport.
        if (position.x != m_Body->GetPosition().x || position.y != m_Body->GetPosition().y ||
            angle != m_Body->GetAngle())
        {
            m_Body->SetTransform(b2Vec2(position.x, position.y), angle);
            m_Body->SetAwake(true);
            // Keeps interpolation from drawing a slide between the old place and the new one.
            if (m_InterpolationInfo != nullptr)
                m_InterpolationInfo->skip = 1;
        }
    }
    if ((changeMask & Transform::kScaleChanged) != 0)
        RecreateJoints();
}

void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionRecord& record)
{
    Transform* transform = TransformOf(*this);
    b2World* world = GetPhysics2DWorld();
    // A record that is already handled must not be applied twice, and the body cannot be moved
    // while the world is stepping.
    if (m_Body == nullptr || record.handled || transform == nullptr || world == nullptr || world->IsLocked())
        return;
    const float angle = ZAngleOfRotation(record.rotation);
    const Vector3f& delta = record.deltaPosition;
    if (!IsFinite(Vector2f(delta.x, delta.y)) || !std::isfinite(angle) || !std::isfinite(record.gravityWeight))
        return;
    const b2Vec2 position = m_Body->GetPosition();
    if (m_Body->GetType() == b2_kinematicBody)
    {
        // A kinematic body takes the animation's step directly, as a position. The angle is the
        // record's own rotation and replaces the body's angle rather than adding to it.
        const b2Vec2 moved(position.x + delta.x, position.y + delta.y);
        if (!PointWithinWorld(moved.x, moved.y))
            return;
        m_Body->SetTransform(moved, angle);
    }
    else if (m_Body->GetType() == b2_dynamicBody)
    {
        TimeManager* time = GetTimeManagerPtr();
        // Turns the step into a velocity: 0.1 units over 0.02 seconds is 5 units per second.
        // Without a time manager the factor is 0 and the animation adds no motion.
        const float inverseDelta = time != nullptr ? time->GetActiveTimeHolder().m_InvDeltaTime : 0.0F;
        const float weight = record.gravityWeight;
        // In the frame of the object's rotation the animation gives x and z, and y only in the
        // share the gravity weight leaves it.
        const Quaternionf rotation = transform->GetRotation();
        const Quaternionf inverse = Inverse(rotation);
        const Vector3f motion = RotateVectorByQuat(inverse, delta * inverseDelta);
        const b2Vec2& v = m_Body->GetLinearVelocity();
        const Vector3f velocity = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0F));
        // Along the object's own y axis the weight decides between physics and animation. With
        // weight 0.25, a body velocity of -4 and an animated one of 2, the result is 0.25 * -4 +
        // 0.75 * 2 = 0.5.
        const Vector3f blended(motion.x, weight * velocity.y + (1.0F - weight) * motion.y, motion.z);
        const Vector3f world3 = RotateVectorByQuat(rotation, blended);
        SetVelocity(Vector2f(world3.x, world3.y));
        if (m_GravityScale > 0.0F)
        {
            // Cancels the animation's share of gravity: a force, so it carries the body's mass.
            const b2Vec2 gravity = world->GetGravity();
            // With mass 2, scale 1, weight 0.25 and gravity -9.81, the share is -1.5 and the force
            // +14.715. Against a pull of -19.62 that leaves -4.905, a quarter of it. Weight 1 adds
            // no force and weight 0 cancels gravity entirely.
            const float share = -(1.0F - weight) * m_GravityScale * m_Body->GetMass();
            AddForce(Vector2f(gravity.x * share, gravity.y * share));
        }
        // Only the angle is set here; the position is left to the solver, which moves the body by
        // the blended velocity and can still stop it at contacts.
        m_Body->SetTransform(m_Body->GetPosition(), angle);
    }
    m_Body->SetAwake(true);
    // Set only once the motion has been applied; the early returns above leave the record open for
    // another receiver.
    record.handled = true;
}
