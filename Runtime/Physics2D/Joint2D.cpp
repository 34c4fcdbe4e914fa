// VORTA_OWN_UNIT: its IsFinite() and TransformOf() are defined by other sources of this library too.
#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Pi divided by 180: 90 degrees times this is about 1.5708 radians. The components keep angles in
// degrees, while Box2D takes radians.
constexpr float kDegreesToRadians = 0.017453292F;
// Just under a full turn, so a clamped angle stays short of 360 in either direction.
constexpr float kMaximumAngle = 359.9999F;
constexpr float kMillion = 1000000.0F;

// Infinities need no case of their own: std::clamp takes them to the nearer bound. The bounds
// themselves must be in order, minimum first, or std::clamp has undefined behaviour.
float Clamp(float value, float minimum, float maximum)
{
    // Not a number becomes the lower bound: nothing unordered reaches Box2D.
    return std::isnan(value) ? minimum : std::clamp(value, minimum, maximum);
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Shared by the hinge and the slider. The speed keeps its sign, which gives the direction, while
// the force is a magnitude and so starts at 0: a force of -5 becomes 0.
void ClampMotor(JointMotor2D& motor)
{
    motor.m_MotorSpeed = Clamp(motor.m_MotorSpeed, -kMillion, kMillion);
    motor.m_MaximumMotorForce = Clamp(motor.m_MaximumMotorForce, 0.0F, kMillion);
}

// Null when the component sits on no game object, so callers test the result before they use it.
Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// A component without a game object counts as inactive. The enabled flag is not looked at here;
// callers that need it ask GetEnabled themselves.
bool IsOwnerActive(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

// Shared registration of the concrete joints. The ID and the size come from T, so a new joint type
// must declare its own kClassID; otherwise it would inherit Joint2D's and register under that.
template <typename T>
void RegisterJointClass(const char* name)
{
    // The base class has to be known before a class that names it as its parent, whichever joint
    // type happens to be registered first. The lookup keeps Joint2D from being registered again by
    // the next one.
    if (Object::FindClassInfo(Joint2D::kClassID) == nullptr)
        Joint2D::RegisterClass();
    Object::RegisterClassType(T::kClassID, Joint2D::kClassID, name, sizeof(T), ProduceObject<T>, false);
    ::RegisterTransferFunctions<T>();
}
} // namespace

// Base

Joint2D::~Joint2D()
{
    // The Box2D joint carries a raw pointer to this component in its user data, so it must not
    // outlive the component.
    DestroyJoint();
}

void Joint2D::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    // No producer function is given because Create is pure virtual and a plain Joint2D cannot be
    // constructed.
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Joint2D", sizeof(Joint2D), nullptr, true);
}

void Joint2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void Joint2D::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Runs the override of the concrete joint, so that the values are clamped and the anchors
    // finite before a joint is built from them.
    CheckConsistency();
    // Made from code (not read from a file): build with the settings as they are now.
    if ((awakeMode & kAwakeReadFromFile) == 0)
        ReCreate();
}

// Clears the shared settings and drops the Box2D joint without building a new one. The anchors are
// left to the derived classes, whose Reset calls this one first and then sets its own defaults.
void Joint2D::Reset()
{
    Behaviour::Reset();
    DestroyJoint();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::Deactivate(int deactivateMode)
{
    DestroyJoint();
    Behaviour::Deactivate(deactivateMode);
}

// Entry point for a component that becomes live; ReCreate itself still checks that the owner is
// active and the component enabled.
void Joint2D::AddToManager()
{
    ReCreate();
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint();
}

// The one path by which a joint is built: the old Box2D joint goes first, then Create runs if the
// owner is active and the component enabled. It may end with no joint at all, so code that follows
// must test m_Joint. Called on an inactive owner, it only removes.
void Joint2D::ReCreate()
{
    DestroyJoint();
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (gameObject->IsActive() && GetEnabled())
        Create();
}

// May be called at any time and repeatedly: without a joint it does nothing.
void Joint2D::DestroyJoint()
{
    if (m_Joint == nullptr)
        return;
    // Without a world there is nothing to hand the joint back to, since a Box2D world frees its
    // joints when it is deleted; then just the pointer is dropped.
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody.Deref();
}

// Rebuilds even when there is no joint yet, because the new body may make possible a joint that
// the old one prevented. Box2D cannot exchange the bodies of an existing joint.
void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    m_ConnectedRigidBody = body;
    ReCreate();
}

// Box2D reads this flag from the definition when the joint is made, hence the rebuild.
void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    ReCreate();
}

// The local anchors of a Box2D joint are fixed at creation, so a live joint is built again.
// Without one the value is just stored for the next Create.
void Joint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        ReCreate();
}

void Joint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate();
}

// Replaces an anchor as a whole: (3, NaN) becomes (0, 0), not (3, 0). Each anchor is judged by
// itself.
void Joint2D::CheckAnchors()
{
    if (!IsFinite(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!IsFinite(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

// The body on the joint's own game object, or null without a Rigidbody2D there, in which case no
// joint is made.
b2Body* Joint2D::FetchBodyA()
{
    Vorta::GameObject* gameObject = GetGameObject();
    auto* rigidbody = gameObject != nullptr
                          ? static_cast<Rigidbody2D*>(gameObject->FindComponentExact(Rigidbody2D::kClassID))
                          : nullptr;
    if (rigidbody == nullptr)
        return nullptr;
    // The joint may be built before the Rigidbody2D has had its turn, so the body is asked for
    // first and read afterwards.
    rigidbody->Create();
    return rigidbody->GetBody();
}

// Tells two cases apart: no connected body means the ground body, so the joint is pinned to the
// world, while a connected body that cannot take part gives null and no joint.
b2Body* Joint2D::FetchBodyB()
{
    Rigidbody2D* connected = m_ConnectedRigidBody.Deref();
    if (connected == nullptr)
        return GetPhysics2DGroundBody();
    // A connected body on an inactive game object has no place in the world: no joint.
    if (!IsOwnerActive(*connected))
        return nullptr;
    connected->Create();
    return connected->GetBody();
}

// Scales each anchor by its own object's world scale, since Box2D bodies know no scale: an anchor
// of (0.5, 0) on an object scaled by 2 becomes (1, 0).
bool Joint2D::PrepareAnchors(Vector2f& anchorA, Vector2f& anchorB)
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr || !IsOwnerActive(*this))
        return false;
    const Vector3f scaleA = transform->GetLossyScale();
    // Stays at 1 when the joint is tied to the ground body. That body lies unrotated at the
    // origin, so the connected anchor is then a point in world space.
    Vector3f scaleB(1, 1, 1);
    if (Rigidbody2D* connected = m_ConnectedRigidBody.Deref())
        if (Transform* other = TransformOf(*connected))
            scaleB = other->GetLossyScale();
    anchorA = Vector2f(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    anchorB = Vector2f(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
    // Finite settings can still overflow when multiplied by a large scale; then the joint is not
    // made.
    return IsFinite(anchorA) && IsFinite(anchorB);
}

// Leaves m_Joint as it was whenever a condition fails, which after ReCreate means null. The caller
// fills the type-specific part of the definition beforehand.
void Joint2D::FinalizeCreateJoint(b2JointDef& def)
{
    Vorta::GameObject* gameObject = GetGameObject();
    b2World* world = GetPhysics2DWorld();
    // Box2D accepts no new joint while the world is locked, that is, during a step and its
    // callbacks.
    if (gameObject == nullptr || !gameObject->IsActive() || world == nullptr || world->IsLocked())
        return;
    b2Body* a = FetchBodyA();
    b2Body* b = FetchBodyB();
    if (a == nullptr || b == nullptr)
        return;
    // Happens when the connected body is the Rigidbody2D of this same game object. Box2D requires
    // two different bodies.
    if (a == b)
    {
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "Cannot create 2D joint on '%s' as it connects to itself.",
                     gameObject->GetName());
        return;
    }
    def.bodyA = a;
    def.bodyB = b;
    def.collideConnected = m_CollideConnected;
    // Lets code that starts from the Box2D joint find its way back to this component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->CreateJoint(&def);
}

// Spring

void SpringJoint2D::RegisterClass()
{
    RegisterJointClass<SpringJoint2D>("SpringJoint2D");
}

void SpringJoint2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void SpringJoint2D::Reset()
{
    // The base call comes first: it removes the live joint, so the assignments below need not be
    // passed on to Box2D.
    Joint2D::Reset();
    m_Distance = 1.0F;
    m_DampingRatio = 0.0F;
    m_Frequency = 10.0F;
    m_Anchor = m_ConnectedAnchor = Vector2f(0, 0);
}

void SpringJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    // The lower bound is above 0, so the two anchors never get a rest length of zero: 0 and -3
    // both become 0.005.
    m_Distance = Clamp(m_Distance, 0.005F, kMillion);
    m_DampingRatio = Clamp(m_DampingRatio, 0.0F, 1.0F);
    m_Frequency = Clamp(m_Frequency, 0.0F, kMillion);
    CheckAnchors();
}

// Builds a Box2D distance joint in two stages: the geometry goes into the definition, the
// stiffness follows once the joint exists.
void SpringJoint2D::Create()
{
    Vector2f anchorA, anchorB;
    if (!PrepareAnchors(anchorA, anchorB))
        return;
    b2DistanceJointDef def;
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    def.length = m_Distance;
    // A frequency of 0 holds the distance rigidly; otherwise a spring works toward it.
    def.minLength = m_Frequency > 0.0F ? 0.0F : m_Distance;
    // With a spring the length is free between 0 and the largest float, and just the spring force
    // pulls toward m_Distance. In the rigid case the minimum equals the maximum, which Box2D
    // solves as a fixed length.
    def.maxLength = m_Frequency > 0.0F ? b2_maxFloat : m_Distance;
    FinalizeCreateJoint(def);
    // Must follow FinalizeCreateJoint: the stiffness depends on the masses of both bodies, which
    // are read from the finished joint. If none was made, the call returns at once.
    UpdateSpring();
}

void SpringJoint2D::UpdateSpring()
{
    auto* joint = static_cast<b2DistanceJoint*>(m_Joint);
    if (joint == nullptr)
        return;
    // Both stay 0 at frequency 0, where the equal length limits do the work instead of a spring.
    float stiffness = 0.0F;
    float damping = 0.0F;
    // Box2D turns frequency and damping ratio into force constants for the mass involved. For a
    // body of mass 1 tied to the ground at 10 Hz, omega is about 62.83, so the stiffness is about
    // 3948; a damping ratio of 0.5 gives a damping of about 62.83.
    if (m_Frequency > 0.0F)
        b2LinearStiffness(stiffness, damping, m_Frequency, m_DampingRatio, joint->GetBodyA(), joint->GetBodyB());
    // Extreme masses and frequencies can overflow. Both values are then dropped together, which
    // leaves a joint without spring force instead of feeding infinities to the solver.
    if (!std::isfinite(stiffness) || !std::isfinite(damping))
        stiffness = damping = 0.0F;
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, 0.005F, kMillion);
    if (auto* joint = static_cast<b2DistanceJoint*>(m_Joint))
    {
        joint->SetLength(m_Distance);
        if (m_Frequency <= 0.0F)
        {
            joint->SetMaxLength(m_Distance);
            joint->SetMinLength(m_Distance);
        }
    }
}

// The ratio runs from 0, undamped, to 1, critically damped. It alters no length limit, so the
// joint is never rebuilt for it.
void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = Clamp(ratio, 0.0F, 1.0F);
    UpdateSpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    // Has to be read before m_Frequency is overwritten. Going from 10 to 0 rebuilds a live joint,
    // going from 10 to 5 just updates the spring.
    const bool wasRigid = m_Frequency <= 0.0F;
    m_Frequency = Clamp(frequency, 0.0F, kMillion);
    // Switching between rigid and springy changes the joint's limits: build it again.
    if (m_Joint != nullptr && wasRigid != (m_Frequency <= 0.0F))
        ReCreate();
    else
        UpdateSpring();
}

// Distance

void DistanceJoint2D::RegisterClass()
{
    RegisterJointClass<DistanceJoint2D>("DistanceJoint2D");
}

void DistanceJoint2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void DistanceJoint2D::Reset()
{
    Joint2D::Reset();
    m_Distance = 1.0F;
    m_Anchor = m_ConnectedAnchor = Vector2f(0, 0);
}

void DistanceJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    m_Distance = Clamp(m_Distance, 0.005F, kMillion);
    CheckAnchors();
}

// Unlike the spring joint, this one has its stiffness and damping fixed at 0, so a change of mass
// needs no update here.
void DistanceJoint2D::Create()
{
    Vector2f anchorA, anchorB;
    if (!PrepareAnchors(anchorA, anchorB))
        return;
    // A rope: anything up to the maximum distance, no spring.
    b2DistanceJointDef def;
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    def.length = m_Distance;
    def.minLength = 0.0F;
    // The upper limit alone does the work: with a distance of 3 the anchors move freely while 2
    // apart and are stopped at 3.
    def.maxLength = m_Distance;
    def.stiffness = 0.0F;
    def.damping = 0.0F;
    FinalizeCreateJoint(def);
}

// Changes the live joint in place, since the minimum length stays as Create set it and just the
// upper end moves.
void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, 0.005F, kMillion);
    if (auto* joint = static_cast<b2DistanceJoint*>(m_Joint))
    {
        joint->SetMaxLength(m_Distance);
        joint->SetLength(m_Distance);
    }
}

// Hinge

void HingeJoint2D::RegisterClass()
{
    RegisterJointClass<HingeJoint2D>("HingeJoint2D");
}

void HingeJoint2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void HingeJoint2D::Reset()
{
    Joint2D::Reset();
    m_Anchor = m_ConnectedAnchor = Vector2f(0, 0);
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void HingeJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    CheckAnchors();
    ClampMotor(m_Motor);
    // Each limit is clamped alone and their order is not corrected here; they are sorted on the
    // way to Box2D.
    m_AngleLimits.m_LowerAngle = Clamp(m_AngleLimits.m_LowerAngle, -kMaximumAngle, kMaximumAngle);
    m_AngleLimits.m_UpperAngle = Clamp(m_AngleLimits.m_UpperAngle, -kMaximumAngle, kMaximumAngle);
}

// Carries the reference angle, the relative rotation that counts as zero for the limits, over a
// rebuild. Otherwise changing an anchor on a door already swung open by 40 degrees would make
// those 40 degrees the new zero.
void HingeJoint2D::ReCreate()
{
    // Infinity stands for "nothing saved", because 0 is a valid reference angle. It is set again
    // on each call so that an old angle does not leak into a later joint.
    m_SavedReferenceAngle = std::numeric_limits<float>::infinity();
    if (m_Joint != nullptr && IsOwnerActive(*this) && GetEnabled())
        m_SavedReferenceAngle = static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
    // Must come after the angle was read, as the base method destroys the joint.
    Joint2D::ReCreate();
}

void HingeJoint2D::Create()
{
    Vector2f anchorA, anchorB;
    if (!PrepareAnchors(anchorA, anchorB))
        return;
    b2RevoluteJointDef def;
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.enableLimit = m_UseLimits;
    // The settings may hold the limits in either order: 30 and -30 reach Box2D as about -0.5236
    // and 0.5236.
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    if (std::isfinite(m_SavedReferenceAngle))
        def.referenceAngle = m_SavedReferenceAngle;
    else
    {
        b2Body* a = FetchBodyA();
        b2Body* b = FetchBodyB();
        // A first build takes the present relative rotation as zero: bodies at 0.2 and 0.5 radians
        // give 0.3. With a body absent the value does not matter, because FinalizeCreateJoint then
        // makes no joint.
        def.referenceAngle = a != nullptr && b != nullptr ? b->GetAngle() - a->GetAngle() : 0.0F;
    }
    FinalizeCreateJoint(def);
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<b2RevoluteJoint*>(m_Joint)->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint != nullptr)
        static_cast<b2RevoluteJoint*>(m_Joint)->EnableLimit(use);
}

// Also switches the motor on, so a caller who wants to prepare a motor without running it must
// call SetUseMotor(false) afterwards.
void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    // Clamps the stored copy, so GetMotor returns what the joint uses, which may differ from what
    // was passed in.
    ClampMotor(m_Motor);
    m_UseMotor = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(m_Joint))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

// Switches the limits on as well. The clamped values are stored in the order given, so GetLimits
// returns them unsorted.
void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits.m_LowerAngle = Clamp(limits.m_LowerAngle, -kMaximumAngle, kMaximumAngle);
    m_AngleLimits.m_UpperAngle = Clamp(limits.m_UpperAngle, -kMaximumAngle, kMaximumAngle);
    m_UseLimits = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(m_Joint))
    {
        joint->EnableLimit(true);
        // Box2D needs the lower limit first.
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians,
                         std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians);
    }
}

// Slider

void SliderJoint2D::RegisterClass()
{
    RegisterJointClass<SliderJoint2D>("SliderJoint2D");
}

void SliderJoint2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void SliderJoint2D::Reset()
{
    Joint2D::Reset();
    m_Anchor = m_ConnectedAnchor = Vector2f(0, 0);
    m_Angle = 0.0F;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void SliderJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    CheckAnchors();
    // Clamped, not wrapped: 370 becomes 359.9999, not 10.
    m_Angle = Clamp(m_Angle, 0.0F, kMaximumAngle);
    ClampMotor(m_Motor);
    m_TranslationLimits.m_LowerTranslation = Clamp(m_TranslationLimits.m_LowerTranslation, -kMillion, kMillion);
    m_TranslationLimits.m_UpperTranslation = Clamp(m_TranslationLimits.m_UpperTranslation, -kMillion, kMillion);
}

// Saves the reference angle before the base method destroys the joint, as the hinge does. For a
// slider it is the relative rotation at which the two bodies are held.
void SliderJoint2D::ReCreate()
{
    m_SavedReferenceAngle = std::numeric_limits<float>::infinity();
    if (m_Joint != nullptr && IsOwnerActive(*this) && GetEnabled())
        m_SavedReferenceAngle = static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle();
    Joint2D::ReCreate();
}

void SliderJoint2D::Create()
{
    Vector2f anchorA, anchorB;
    if (!PrepareAnchors(anchorA, anchorB))
        return;
    // The bodies are needed here, ahead of FinalizeCreateJoint, because their angles go into the
    // definition.
    b2Body* a = FetchBodyA();
    b2Body* b = FetchBodyB();
    if (a == nullptr || b == nullptr)
        return;
    b2PrismaticJointDef def;
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    def.enableMotor = m_UseMotor;
    // A linear speed in units per second, as given.
    def.motorSpeed = m_Motor.m_MotorSpeed;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.enableLimit = m_UseLimits;
    // Sorted for Box2D, which requires the lower limit not to exceed the upper: 5 and -2 are
    // passed as -2 and 5.
    def.lowerTranslation =
        std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.upperTranslation =
        std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.referenceAngle = std::isfinite(m_SavedReferenceAngle) ? m_SavedReferenceAngle : b->GetAngle() - a->GetAngle();
    const float angle = m_Angle * kDegreesToRadians - a->GetAngle();
    def.localAxisA.Set(std::sin(angle), -std::cos(angle));
    FinalizeCreateJoint(def);
}

// The slide axis of a Box2D joint is fixed at creation, so a live joint is rebuilt; ReCreate keeps
// its reference angle.
void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = Clamp(degrees, 0.0F, kMaximumAngle);
    if (m_Joint != nullptr)
        ReCreate();
}

void SliderJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<b2PrismaticJoint*>(m_Joint)->EnableMotor(use);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint != nullptr)
        static_cast<b2PrismaticJoint*>(m_Joint)->EnableLimit(use);
}

// Turns the motor on too. Unlike the hinge's, the speed goes to Box2D without conversion, as it is
// linear.
void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampMotor(m_Motor);
    m_UseMotor = true;
    if (auto* joint = static_cast<b2PrismaticJoint*>(m_Joint))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

// Turns the limits on too, and sorts just the values passed to Box2D, not the stored ones.
void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits.m_LowerTranslation = Clamp(limits.m_LowerTranslation, -kMillion, kMillion);
    m_TranslationLimits.m_UpperTranslation = Clamp(limits.m_UpperTranslation, -kMillion, kMillion);
    m_UseLimits = true;
    if (auto* joint = static_cast<b2PrismaticJoint*>(m_Joint))
    {
        joint->EnableLimit(true);
        joint->SetLimits(std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation),
                         std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation));
    }
}
