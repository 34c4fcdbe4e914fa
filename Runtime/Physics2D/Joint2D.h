/*
 * Keeps the settings of four kinds of 2-D joint and the Box2D joint that each component builds
 * from them. Setters store a value first and then either change the live joint in place or go
 * through ReCreate, which destroys the old joint and calls the Create of the concrete class.
 * Create scales the anchors, fills a Box2D definition and hands it to the base class, which adds
 * the bodies and stores the result in m_Joint. A null m_Joint is a normal state: the settings are
 * then simply kept for the next build. The derived classes cast m_Joint to their own Box2D type,
 * so each Create must make exactly that type.
 */
#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"

#include <limits>

// Forward declarations are enough here, as the header holds just pointers and references to these
// types; sources that include it do not pull in Box2D.
class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// The value records of the 2-D joints (same layout as the managed ones: two floats).
struct JointMotor2D
{
    // Degrees per second for a hinge, which converts it to radians, but units per second for a
    // slider.
    float m_MotorSpeed = 0.0F;
    // The most the motor may apply to reach its speed: a torque for the hinge, a force for the
    // slider. At 0 the motor has no effect.
    float m_MaximumMotorForce = 10000.0F;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Degrees relative to the hinge's reference angle. The two may be stored in either order, because
// the hinge sorts them before Box2D sees them.
struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0F;
    float m_UpperAngle = 359.0F;
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// Distances along the slide axis. With both at the default 0, turning the limits on holds the
// slider at its zero position.
struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0F;
    float m_UpperTranslation = 0.0F;
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

// Ties the Rigidbody2D of its game object to a connected Rigidbody2D, or to the world's ground
// body, through one Box2D joint. The Box2D joint is never saved: it is built from the settings
// while the component is enabled on an active game object, rebuilt when a setting it cannot
// change in place changes. Angles are held in degrees, anchors unscaled. Main thread only.
class Joint2D : public Behaviour
{
public:
    static constexpr int kClassID = 230;

    Joint2D(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void EnrolClass();

    // The derived classes call this first and then pass their own fields, anchors included. The
    // order of the calls is the order in which a transfer function meets the fields, so moving a
    // line changes the layout of the data.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_CollideConnected, "m_CollideConnected");
        // Pads after the single-byte bool so that the next field starts on an aligned position.
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    }

    // Virtual because the hinge and the slider must read an angle from the old joint before it is
    // destroyed.
    virtual void ReCreate();
    // Leaves the settings untouched, so a later ReCreate can build the same joint again.
    void DestroyJoint();
    // Told by either connected body when its mass data changed.
    virtual void OnBodyMassChanged() {}
    // Null while no joint is built. The pointer goes stale with the next ReCreate or DestroyJoint,
    // so it should not be kept.
    b2Joint* GetJoint() const { return m_Joint; }

    Rigidbody2D* GetConnectedBody() const;
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide);

    // The value as set, before the owner's scale is applied.
    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // Protected, so code outside the class family cannot delete a joint directly or put one on the
    // stack.
    ~Joint2D() override;

    // Called by ReCreate after the old joint is gone. It does not remove an existing joint itself,
    // so calling it directly on a live one would lose track of that joint.
    virtual void Create() = 0;
    b2Body* FetchBodyA();
    b2Body* FetchBodyB();
    // Fills the common part (bodies, user data, collide-connected) and makes the joint.
    void FinalizeCreateJoint(b2JointDef& def);
    // Scaled local anchors for a new Box2D joint; false when the owner is not active.
    bool PrepareAnchors(Vector2f& anchorA, Vector2f& anchorB);
    void CheckAnchors();

    // Belongs to the Box2D world, which allocates and frees it; here it is just referred to.
    b2Joint* m_Joint = nullptr;
    // The anchors sit in the base because the building code is shared, but it is the derived
    // classes that transfer, check and reset them.
    Vector2f m_Anchor = Vector2f(0, 0);
    Vector2f m_ConnectedAnchor = Vector2f(0, 0);

private:
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;
};

// Pulls its anchors toward a distance with a damped spring, or holds them rigidly there at
// frequency 0.
class SpringJoint2D : public Joint2D
{
public:
    // Hides the ID of Joint2D. Registration and GetClassID both read this constant, so it has to
    // be unique among the classes.
    static constexpr int kClassID = 231;
    SpringJoint2D(MemLabelId label, int mode) : Joint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Joint2D::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    // Recomputes the spring's stiffness and damping from the frequency, damping ratio and the
    // bodies' present masses.
    void UpdateSpring();
    // Stiffness is proportional to mass for a given frequency: if the effective mass doubles, so
    // must the stiffness, or the spring would swing more slowly than set.
    void OnBodyMassChanged() override { UpdateSpring(); }

protected:
    ~SpringJoint2D() override = default;
    void Create() override;

private:
    float m_Distance = 1.0F;
    float m_DampingRatio = 0.0F;
    // In cycles per second; 0 selects the rigid form.
    float m_Frequency = 10.0F;
};

// A rope between two anchors: it limits how far apart they get but never pushes them apart.
class DistanceJoint2D : public Joint2D
{
public:
    static constexpr int kClassID = 232;
    DistanceJoint2D(MemLabelId label, int mode) : Joint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Joint2D::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Distance, "m_Distance");
    }

    float GetDistance() const { return m_Distance; }
    // The maximum distance between the anchors.
    void SetDistance(float distance);

protected:
    ~DistanceJoint2D() override = default;
    void Create() override;

private:
    float m_Distance = 1.0F;
};

// Lets the two bodies turn about a common point, optionally with a motor and with limits on the
// angle.
class HingeJoint2D : public Joint2D
{
public:
    static constexpr int kClassID = 233;
    HingeJoint2D(MemLabelId label, int mode) : Joint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    // Wraps the base version to keep the zero of the angle limits across a rebuild.
    void ReCreate() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Joint2D::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    // After SetMotor this holds the clamped values.
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);

protected:
    ~HingeJoint2D() override = default;
    void Create() override;

private:
    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    // Set by ReCreate and read by Create right after it; infinity means that there is no angle to
    // keep. It is not transferred, so a loaded hinge takes its zero from the bodies' rotation.
    float m_SavedReferenceAngle = std::numeric_limits<float>::infinity();
};

// Lets one body slide along an axis relative to the other without turning against it.
class SliderJoint2D : public Joint2D
{
public:
    static constexpr int kClassID = 234;
    SliderJoint2D(MemLabelId label, int mode) : Joint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void ReCreate() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Joint2D::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    }

    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

protected:
    ~SliderJoint2D() override = default;
    void Create() override;

private:
    // Direction of the slide axis in degrees, from 0 to just under 360. Create turns it into an
    // axis in the space of the first body.
    float m_Angle = 0.0F;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    // Same role as in the hinge: a rebuild after a changed angle or anchor keeps the relative
    // rotation the joint already held.
    float m_SavedReferenceAngle = std::numeric_limits<float>::infinity();
};
