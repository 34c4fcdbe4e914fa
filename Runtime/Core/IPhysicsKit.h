#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the engine asks of the 3-D physics kit: an SDK object that makes scenes and holds the
// simulation parameters; scenes of actors, each actor a static one or a body carrying shapes;
// materials by index; the reports of a step; queries. The host installs a kit at start-up, tests
// and tools install their own; without one, 3-D physics is absent.
//
// Ownership: the kit owns every object it returns until the matching Release call (a scene's
// actors and shapes are released with the scene). Pointers handed back in reports and hits stay
// valid until the object is released. Every entry runs on the caller's thread; one scene is used
// by one thread at a time, different scenes by different threads at once.
//
// Values from outside reach the kit unchecked: a descriptor holding a value that is not finite
// is refused (creation returns null, with a message), and a setter given one logs and changes
// nothing.
namespace PhysicsKit
{
class Actor;
class CCDSkeleton;
class ConvexMesh;
class Cloth;
class ClothMesh;
class HeightField;
class TriangleMesh;
class Joint;
class Shape;
class Scene;

struct Pose
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf rotation = Quaternionf::identity();
};

// SDK-wide parameters by their kit numbers.
enum Parameter
{
    kSkinWidth = 1,
    kDefaultSleepLinearVelocitySquared = 2,
    kDefaultSleepAngularVelocitySquared = 3,
    // Negative: a contact approaching slower than its magnitude does not bounce.
    kBounceThreshold = 4,
    kMaxAngularVelocity = 7,
    kContinuousCollisionDetection = 8,
    kCCDEpsilon = 73,
    kImprovedSpringSolver = 98,
};

enum ShapeType
{
    kShapeBox,
    kShapeSphere,
    kShapeCapsule,
    kShapeConvex,
    kShapeTriangleMesh,
    kShapeHeightField,
    kShapeWheel,
};

enum ShapeFlags : uint32_t
{
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTrigger = 7,
    kShapeDisableRaycasting = 64,
    // Triangle meshes: spheres (and other round shapes) roll over the inner edges between
    // triangles without catching on them.
    kShapeSmoothSphereCollisions = 128,
    // A body's shape with a continuous-collision skeleton: its sweeps stop at other bodies too,
    // not only at static shapes.
    kShapeDynamicDynamicCCD = 0x2000,
};

enum CapsuleFlags : uint32_t
{
    // A probe: the capsule meets other shapes only along its axis, from its end at -y towards
    // its end at +y (its own frame, the end caps included). Where a ray that way first meets a
    // shape, the contact pushes the capsule back along its axis by the part of the probe past
    // that point; contacts anywhere else on it are dropped. Triggers meet it as any capsule.
    kCapsuleSwept = 1,
};

enum TriggerStatus
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
};

// Actor-group pair flags: which contact events a pair of actor groups reports.
enum ContactEvents : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

// Shape-pair flags.
constexpr uint32_t kIgnorePair = 1;

enum BodyFlags : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenPositionX = 2,
    kBodyFrozenPositionY = 4,
    kBodyFrozenPositionZ = 8,
    kBodyFrozenRotationX = 16,
    kBodyFrozenRotationY = 32,
    kBodyFrozenRotationZ = 64,
    kBodyKinematic = 128,
    kBodyFrozen = 0x7E,
};

enum ActorFlags : uint32_t
{
    kActorDisableCollision = 1,
};

enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 5,
};

// Which shapes a query looks at.
enum ShapesType
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlags : uint32_t
{
    kMaterialDisableFriction = 16,
};

struct MaterialDesc
{
    float dynamicFriction = 0.0F;
    float staticFriction = 0.0F;
    float restitution = 0.0F;
    float dynamicFrictionV = 0.0F;
    float staticFrictionV = 0.0F;
    Vector3f anisotropyDirection = Vector3f(1.0F, 0.0F, 0.0F);
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
};

enum MeshFlags : uint32_t
{
    // Triangles wind the other way (their normals turn round).
    kMeshFlipNormals = 1,
};

// Points and triangles handed to cooking; the arrays stay the caller's.
struct MeshDesc
{
    const Vector3f* points = nullptr;
    uint32_t pointCount = 0;
    // Three indices a triangle; unused by convex cooking.
    const uint32_t* indices = nullptr;
    uint32_t triangleCount = 0;
    uint32_t flags = 0;
};

// Samples in rows (along x) and columns (along z); a sample's height is heights[row * columns +
// column] times the shape's height scale. The cell from sample (row, column) to (row + 1, column
// + 1) is two triangles, numbered 2 * (row * (columns - 1) + column) and one more (a hit's face).
//
// Materials, null for none: two bytes a sample, in the order of the heights, for the cell the
// sample starts. The low 7 bits of each are the material of the cell's first and second
// triangle (see ShapeDesc for the full index). Bit 7 of the first byte is the cell's
// tessellation flag: set, the cell is split from sample (row, column) to (row + 1, column + 1)
// and its first triangle holds sample (row, column + 1); clear, it is split from (row + 1,
// column) to (row, column + 1) and its first triangle holds sample (row, column). Without
// materials every cell is split as with the flag set.
struct HeightFieldDesc
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    const int16_t* heights = nullptr;
    const uint8_t* materials = nullptr;
};

// A small closed mesh inside a solid shape of a body, in the shape's frame. While the kit's
// continuous collision detection is on (kContinuousCollisionDetection not 0), each step sweeps it
// along the body's motion, and a body that would pass through a shape between two steps stops
// there instead (kCCDEpsilon short of it), its velocity kept for the next step's contact.
class CCDSkeleton
{
public:
    virtual uint32_t GetPointCount() const = 0;

protected:
    virtual ~CCDSkeleton() = default;
};

class ConvexMesh
{
public:
    virtual uint32_t GetPointCount() const = 0;

protected:
    virtual ~ConvexMesh() = default;
};

class TriangleMesh
{
public:
    virtual uint32_t GetPointCount() const = 0;
    virtual uint32_t GetTriangleCount() const = 0;

protected:
    virtual ~TriangleMesh() = default;
};

class ClothMesh
{
public:
    virtual uint32_t GetPointCount() const = 0;
    virtual uint32_t GetTriangleCount() const = 0;

protected:
    virtual ~ClothMesh() = default;
};

class HeightField
{
public:
    virtual uint32_t GetRows() const = 0;
    virtual uint32_t GetColumns() const = 0;

protected:
    virtual ~HeightField() = default;
};

// A tyre's force against its slip: rising from 0 to the extremum, falling to the asymptote, then
// level; force = value times the stiffness factor.
struct TireFunction
{
    float extremumSlip = 1.0F;
    float extremumValue = 0.02F;
    float asymptoteSlip = 2.0F;
    float asymptoteValue = 0.01F;
    float stiffnessFactor = 1000000.0F;
};

// A wheel: a ray down the shape's -y axis, the suspension travel plus the radius long, from the
// shape's position; it rolls about the shape's x axis (steered about its y axis) and drives along
// its z axis. A wheel needs a body and meets nothing but the ground under it.
struct WheelDesc
{
    float suspensionTravel = 1.0F;
    // Force = spring * (compression - targetValue * travel) + damper * compression speed.
    float suspensionSpring = 0.0F;
    float suspensionDamper = 0.0F;
    float suspensionTarget = 0.0F;
    TireFunction longitudinal;
    TireFunction lateral;
    float inverseWheelMass = 1.0F;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0F;
    float brakeTorque = 0.0F;
    // Radians.
    float steerAngle = 0.0F;
};

struct WheelContact
{
    Shape* shape = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f longitudinalDirection;
    Vector3f lateralDirection;
    float contactForce = 0.0F;
    float longitudinalSlip = 0.0F;
    float lateralSlip = 0.0F;
};

struct ShapeDesc
{
    int type = kShapeBox;
    // Relative to the actor's frame.
    Pose localPose;
    uint32_t flags = 0;
    // Collision group, 0..31.
    int group = 0;
    int materialIndex = 0;
    void* userData = nullptr;
    // Box: half extents, each 0 or more.
    Vector3f halfExtents = Vector3f(1.0F, 1.0F, 1.0F);
    // Sphere and capsule: radius above 0. Capsule: height between the centres of its end spheres,
    // 0 or more, along the shape's y axis.
    float radius = 1.0F;
    float height = 1.0F;
    // Capsule: CapsuleFlags.
    uint32_t capsuleFlags = 0;
    // Convex, triangle-mesh and height-field shapes: the kit object they use, which must outlive
    // them. Triangle meshes and height fields go on static actors and kinematic bodies only.
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    HeightField* heightField = nullptr;
    // Solid shapes of bodies: the continuous-collision skeleton (null for none), which must
    // outlive the shape.
    CCDSkeleton* ccdSkeleton = nullptr;
    // Height field: the sample spacing along x (rows) and z (columns), and the height of one unit.
    float rowScale = 1.0F;
    float columnScale = 1.0F;
    float heightScale = 1.0F;
    // Height field with sample materials: a triangle's material index is materialIndexHighBits
    // times 128 plus its 7-bit sample material, and a triangle whose index is holeMaterial is a
    // hole, which nothing meets. Without sample materials the shape's material holds throughout.
    int materialIndexHighBits = 0;
    int holeMaterial = -1;
    // Wheel (with radius).
    WheelDesc wheel;
};

struct BodyDesc
{
    float mass = 1.0F;
    // The centre-of-mass frame relative to the actor's frame, and the inertia about its axes.
    Pose massLocalPose;
    Vector3f massSpaceInertia = Vector3f(1.0F, 1.0F, 1.0F);
    Vector3f linearVelocity = Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f angularVelocity = Vector3f(0.0F, 0.0F, 0.0F);
    // Seconds a still body stays awake; 0 with sleeping set puts it to sleep.
    float wakeUpCounter = 0.4F;
    bool sleeping = false;
    float linearDamping = 0.0F;
    float angularDamping = 0.05F;
    // Negative values take the SDK's defaults.
    float maxAngularVelocity = -1.0F;
    float sleepLinearVelocity = -1.0F;
    float sleepAngularVelocity = -1.0F;
    int solverIterationCount = 4;
    // Continuous collision detection runs only for steps that move the body farther than this.
    float ccdMotionThreshold = 0.0F;
    uint32_t flags = 0;
};

struct ActorDesc
{
    Pose globalPose;
    // Null: a static actor.
    const BodyDesc* body = nullptr;
    std::vector<ShapeDesc> shapes;
    void* userData = nullptr;
    // Actor group 0..2 (see Scene::SetActorGroupPairFlags).
    int group = 0;
    uint32_t flags = 0;
};

struct RaycastHit
{
    Shape* shape = nullptr;
    Vector3f point;
    Vector3f normal;
    float distance = 0.0F;
    uint32_t faceID = 0;
    float u = 0.0F;
    float v = 0.0F;
};

struct SweepHit
{
    Shape* shape = nullptr;
    Vector3f point;
    Vector3f normal;
    // Fraction of the motion at the hit, 0 when the swept volume starts touching.
    float t = 0.0F;
    uint32_t faceID = 0;
};

class Shape
{
public:
    virtual int GetType() const = 0;
    virtual Actor& GetActor() const = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;

    virtual void SetLocalPose(const Pose& pose) = 0;
    virtual Pose GetLocalPose() const = 0;
    virtual Pose GetGlobalPose() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetGroup(int group) = 0;
    virtual int GetGroup() const = 0;
    virtual void SetMaterial(int materialIndex) = 0;
    virtual int GetMaterial() const = 0;
    virtual void GetWorldBounds(Vector3f& outMinimum, Vector3f& outMaximum) const = 0;

    // Box half extents; sphere or capsule radius; capsule height. A value out of range is refused.
    virtual void SetDimensions(const Vector3f& halfExtents) = 0;
    virtual Vector3f GetDimensions() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual float GetRadius() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual float GetHeight() const = 0;

    // Wheels: the description (false, nothing changed, when refused), the last step's ground
    // contact (null without one) and the axle's speed in radians per second.
    virtual bool SetWheel(const WheelDesc& desc) = 0;
    virtual WheelDesc GetWheel() const = 0;
    virtual Shape* GetWheelContact(WheelContact& outContact) const = 0;
    virtual float GetAxleSpeed() const = 0;

    // The continuous-collision skeleton (null for none); it must outlive the shape.
    virtual void SetCCDSkeleton(CCDSkeleton* skeleton) = 0;
    virtual CCDSkeleton* GetCCDSkeleton() const = 0;

    // This shape alone, whatever its group and flags: the hit nearest the origin.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                         RaycastHit& outHit) const = 0;

protected:
    virtual ~Shape() = default;
};

class Actor
{
public:
    virtual Scene& GetScene() const = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    // A body: dynamic or kinematic. Otherwise static.
    virtual bool IsDynamic() const = 0;
    virtual bool IsKinematic() const = 0;

    // False, with a message, when the pose is refused (not finite); the actor stays where it was.
    virtual bool SetGlobalPose(const Pose& pose) = 0;
    virtual void SetGlobalPosition(const Vector3f& position) = 0;
    virtual void SetGlobalOrientation(const Quaternionf& rotation) = 0;
    virtual Pose GetGlobalPose() const = 0;
    // Kinematic bodies: the pose reached at the end of the next step, moving through the poses
    // between (contacts push what lies in the way).
    virtual void MoveGlobalPose(const Pose& pose) = 0;
    virtual void MoveGlobalPosition(const Vector3f& position) = 0;
    virtual void MoveGlobalOrientation(const Quaternionf& rotation) = 0;

    // Owned by the actor; null when the descriptor is refused.
    virtual Shape* CreateShape(const ShapeDesc& desc) = 0;
    virtual void ReleaseShape(Shape& shape) = 0;
    virtual int GetShapeCount() const = 0;
    virtual Shape* GetShape(int index) const = 0;

    virtual void SetGroup(int group) = 0;
    virtual int GetGroup() const = 0;
    virtual void SetFlags(uint32_t actorFlags) = 0;
    virtual uint32_t GetFlags() const = 0;

    // The rest needs a body; on a static actor setters do nothing and getters answer zero.
    virtual void SetBodyFlags(uint32_t bodyFlags) = 0;
    virtual uint32_t GetBodyFlags() const = 0;
    virtual void SetLinearVelocity(const Vector3f& velocity) = 0;
    virtual Vector3f GetLinearVelocity() const = 0;
    virtual void SetAngularVelocity(const Vector3f& velocity) = 0;
    virtual Vector3f GetAngularVelocity() const = 0;
    virtual Vector3f GetPointVelocity(const Vector3f& worldPoint) const = 0;
    virtual void AddForce(const Vector3f& force, int mode, bool wakeUp) = 0;
    virtual void AddLocalForce(const Vector3f& force, int mode, bool wakeUp) = 0;
    virtual void AddTorque(const Vector3f& torque, int mode, bool wakeUp) = 0;
    virtual void AddLocalTorque(const Vector3f& torque, int mode, bool wakeUp) = 0;
    virtual void AddForceAtPosition(const Vector3f& force, const Vector3f& worldPosition, int mode, bool wakeUp) = 0;

    virtual void SetMass(float mass) = 0;
    virtual float GetMass() const = 0;
    virtual void SetMassLocalPose(const Pose& pose) = 0;
    virtual Pose GetMassLocalPose() const = 0;
    virtual Pose GetMassGlobalPose() const = 0;
    virtual void SetMassSpaceInertia(const Vector3f& inertia) = 0;
    virtual Vector3f GetMassSpaceInertia() const = 0;
    // Mass, centre of mass and inertia from the solid shapes: at the density, or scaled to the
    // total mass when that is above 0. False (nothing changes) without solid shapes of volume.
    virtual bool UpdateMassFromShapes(float density, float totalMass) = 0;

    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetMaxAngularVelocity(float velocity) = 0;
    virtual float GetMaxAngularVelocity() const = 0;
    virtual void SetSleepLinearVelocity(float velocity) = 0;
    virtual float GetSleepLinearVelocity() const = 0;
    virtual void SetSleepAngularVelocity(float velocity) = 0;
    virtual float GetSleepAngularVelocity() const = 0;
    virtual void SetSolverIterationCount(int count) = 0;
    virtual int GetSolverIterationCount() const = 0;

    virtual void WakeUp(float wakeCounter) = 0;
    virtual void PutToSleep() = 0;
    virtual bool IsSleeping() const = 0;
    // The body's state (pose excluded) as a descriptor that makes the same body again.
    virtual bool SaveBodyToDesc(BodyDesc& outDesc) const = 0;

    // Every shape of this actor swept along the motion against the scene's other shapes of the
    // kinds and groups asked; up to maxHits hits, nearest first. Returns the number written.
    virtual int LinearSweep(const Vector3f& motion, int shapesType, uint32_t groups, SweepHit* outHits,
                            int maxHits) const = 0;

protected:
    virtual ~Actor() = default;
};

enum JointType
{
    kJointD6,
    kJointRevolute,
    kJointDistance,
};

enum JointState
{
    kJointSimulating,
    kJointBroken,
};

// D6 motions.
enum JointMotion
{
    kMotionLocked = 0,
    kMotionLimited = 1,
    kMotionFree = 2,
};

enum RevoluteFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

enum DistanceFlags : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};

enum DriveType
{
    kDrivePosition = 1,
    kDriveVelocity = 2,
};

enum D6Flags : uint32_t
{
    kD6SlerpDrive = 1,
};

struct JointLimit
{
    // Radians for angles.
    float value = 0.0F;
    float restitution = 0.0F;
    float hardness = 0.0F;
};

struct JointSoftLimit
{
    float value = 0.0F;
    float restitution = 0.0F;
    float spring = 0.0F;
    float damping = 0.0F;
};

struct JointDrive
{
    int driveType = 0;
    float spring = 0.0F;
    float damping = 0.0F;
    float forceLimit = 3.4028235e38F;
};

struct JointSpring
{
    float spring = 0.0F;
    float damper = 0.0F;
    float targetValue = 0.0F;
};

struct JointMotor
{
    // Radians per second.
    float velocityTarget = 0.0F;
    float maxForce = 0.0F;
    bool freeSpin = false;
};

// A joint between two actors, or between one and the world (null). Each side's frame is given in
// its actor's frame (in world space for the world): the anchor, the joint axis and a normal to
// it; the joint's x axis is the axis, its y axis the normal.
struct JointDesc
{
    int type = kJointD6;
    Actor* actors[2] = {nullptr, nullptr};
    Vector3f localAnchor[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Vector3f localAxis[2] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    Vector3f localNormal[2] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    // The joint breaks when its force or torque exceeds these.
    float maxForce = 3.4028235e38F;
    float maxTorque = 3.4028235e38F;
    void* userData = nullptr;

    // Revolute.
    uint32_t revoluteFlags = 0;
    JointLimit limitLow;
    JointLimit limitHigh;
    JointMotor motor;
    JointSpring spring;

    // Distance.
    uint32_t distanceFlags = 0;
    float minDistance = 0.0F;
    float maxDistance = 0.0F;
    JointSpring distanceSpring;

    // D6: motions along and about the joint's axes (twist about x, swing 1 about y, swing 2
    // about z), their limits and drives.
    int xMotion = kMotionFree;
    int yMotion = kMotionFree;
    int zMotion = kMotionFree;
    int twistMotion = kMotionFree;
    int swing1Motion = kMotionFree;
    int swing2Motion = kMotionFree;
    JointSoftLimit linearLimit;
    JointSoftLimit twistLimitLow;
    JointSoftLimit twistLimitHigh;
    JointSoftLimit swing1Limit;
    JointSoftLimit swing2Limit;
    JointDrive xDrive;
    JointDrive yDrive;
    JointDrive zDrive;
    JointDrive swingDrive;
    JointDrive twistDrive;
    JointDrive slerpDrive;
    uint32_t d6Flags = 0;
    Vector3f drivePosition = Vector3f(0, 0, 0);
    Quaternionf driveOrientation = Quaternionf::identity();
    Vector3f driveLinearVelocity = Vector3f(0, 0, 0);
    Vector3f driveAngularVelocity = Vector3f(0, 0, 0);
    int projectionMode = 0;
    float projectionDistance = 0.1F;
    float projectionAngle = 0.0872F;
};

class Joint
{
public:
    virtual int GetType() const = 0;
    virtual int GetState() const = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual void SaveToDesc(JointDesc& outDesc) const = 0;
    // Takes every value of the description (type and actors must stay); false when refused.
    virtual bool LoadFromDesc(const JointDesc& desc) = 0;
    virtual void SetBreakable(float maxForce, float maxTorque) = 0;

    // Revolute joints; other joints answer 0 and ignore the setters.
    virtual float GetAngle() const = 0;
    virtual float GetVelocity() const = 0;
    virtual void SetRevoluteFlags(uint32_t flags) = 0;
    virtual uint32_t GetRevoluteFlags() const = 0;
    virtual void SetMotor(const JointMotor& motor) = 0;
    virtual void SetSpring(const JointSpring& spring) = 0;
    virtual void SetLimits(const JointLimit& low, const JointLimit& high) = 0;

protected:
    virtual ~Joint() = default;
};

struct ContactPoint
{
    Vector3f point;
    Vector3f normal;
    float separation = 0.0F;
};

// The points of one touching shape pair. A shape released since the pair was seen is null and
// marked deleted.
struct ContactShapePair
{
    Shape* shapes[2] = {nullptr, nullptr};
    bool deleted[2] = {false, false};
    std::vector<ContactPoint> points;
};

struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    // Normals point from actor 1 to actor 0. An end-of-touch pair carries the shape pairs that
    // touched in the step before, without points.
    std::vector<ContactShapePair> shapePairs;
};

// Told after each step of a scene, on the stepping thread, in this order: triggers, contact pairs,
// broken joints. The objects named are valid during the call.
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, int status) = 0;
    virtual void OnContactNotify(const ContactPair& pair, uint32_t events) = 0;
    // A joint broke under the force (or torque) given. Answering true lets the kit release the
    // joint right after the call; false keeps it, broken, until the caller releases it.
    virtual bool OnJointBreak(float breakingImpulse, Joint& joint) = 0;
};

enum ControllerFlags : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

struct ControllerHit
{
    Shape* shape = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f direction;
    float length = 0.0F;
};

// Told of every shape a controller's move touches, during the move.
class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() = default;
    virtual void OnShapeHit(const ControllerHit& hit) = 0;
};

// An upright capsule (along world y) moved by collide-and-slide, not by dynamics.
struct CapsuleControllerDesc
{
    // The capsule's centre.
    Vector3f position = Vector3f(0, 0, 0);
    float radius = 0.5F;
    // Between the centres of the end spheres.
    float height = 1.0F;
    // The cosine of the steepest slope it walks up.
    float slopeLimit = 0.707F;
    // The gap it keeps to what it touches.
    float skinWidth = 0.1F;
    // The highest step it climbs.
    float stepOffset = 0.5F;
    ControllerHitReport* hitReport = nullptr;
    void* userData = nullptr;
};

class Controller
{
public:
    // Moves by the displacement against the shapes of the groups asked; returns ControllerFlags.
    // Moves shorter than minDistance are not made.
    virtual uint32_t Move(const Vector3f& displacement, uint32_t activeGroups, float minDistance, float sharpness) = 0;
    virtual bool SetPosition(const Vector3f& position) = 0;
    virtual Vector3f GetPosition() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual void SetHeight(float height) = 0;
    virtual void SetStepOffset(float offset) = 0;
    // Off: moves pass through everything and others pass through the controller.
    virtual void SetCollision(bool enabled) = 0;
    // The kinematic actor whose capsule others meet.
    virtual Actor& GetActor() const = 0;
    virtual void* GetUserData() const = 0;

protected:
    virtual ~Controller() = default;
};

enum ClothFlags : uint32_t
{
    kClothPressure = 0x1,
    kClothStatic = 0x2,
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothCollisionTwoWay = 0x200,
    kClothTearable = 0x1000,
};

// Where the kit writes a cloth's state after every step of its scene: the particles' positions
// and normals (null: not wanted), the triangles' particle indices and, for each particle made by
// tearing, the particle it was split from. The buffers are the caller's and must outlive the
// cloth; the kit writes at most the capacity given and sets each count (also null: not wanted) to
// the number of entries it wrote.
struct ClothMeshData
{
    Vector3f* positions = nullptr;
    Vector3f* normals = nullptr;
    uint32_t maxVertices = 0;
    uint32_t* numVertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t maxIndices = 0;
    uint32_t* numIndices = nullptr;
    uint16_t* parentIndices = nullptr;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndices = nullptr;
};

// A cloth of the particles and triangles of a cooked cloth mesh, placed by the pose. A cloth with
// kClothTearable tears after a step wherever an edge of its triangles is stretched beyond the tear
// factor times its rest length: the edge is cut at its middle into two new particles, one on each
// side (their parents are the edge's two ends), and its triangles are split along the cut. Tearing
// stops when the receive buffers have no room for two more particles. Attachments do not tear.
struct ClothDesc
{
    ClothMesh* mesh = nullptr;
    Pose globalPose;
    ClothMeshData meshData;
    // The shape group it collides as (0..31).
    int collisionGroup = 0;
    float thickness = 0.01F;
    float selfCollisionThickness = 0.2F;
    // Mass per area.
    float density = 1.0F;
    float bendingStiffness = 1.0F;
    float stretchingStiffness = 1.0F;
    float dampingCoefficient = 0.5F;
    float friction = 0.5F;
    float pressure = 1.0F;
    float tearFactor = 1.5F;
    float collisionResponseCoefficient = 0.2F;
    float attachmentResponseCoefficient = 0.2F;
    float attachmentTearFactor = 1.5F;
    int solverIterations = 5;
    Vector3f externalAcceleration = Vector3f(0, 0, 0);
    uint32_t flags = kClothGravity;
    void* userData = nullptr;
};

// How far a skinned particle may stray from the position it is constrained to (Cloth::
// SetConstrainPositions), with p that position and n its normal: it stays inside the sphere of
// radius maxDistance around p - n * maxDistanceBias * maxDistance (maxDistance 0 holds it at p;
// a negative one leaves it free), and, with a collisionSphereRadius above 0, outside the sphere of
// that radius around p - n * (collisionSphereDistance + collisionSphereRadius). A particle pushed
// back onto either sphere loses the part of its velocity that carried it across.
struct ClothConstrainCoefficient
{
    float maxDistance = 0.05F;
    float maxDistanceBias = 0.0F;
    float collisionSphereRadius = 0.5F;
    float collisionSphereDistance = 0.0F;
};

class Cloth
{
public:
    virtual void* GetUserData() const = 0;
    // The cloth mesh it was made from (still the caller's to release after the cloth).
    virtual ClothMesh* GetClothMesh() const = 0;
    // The description as it stands now, every setter's value included.
    virtual void SaveToDesc(ClothDesc& outDesc) const = 0;
    virtual float GetDensity() const = 0;
    virtual uint32_t GetParticleCount() const = 0;
    // The particles' world positions and normals, in the mesh's point order.
    virtual void GetPositions(std::vector<Vector3f>& outPositions) const = 0;
    virtual void GetNormals(std::vector<Vector3f>& outNormals) const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual uint32_t GetFlags() const = 0;
    // Values out of range (or not finite) are refused with a message.
    virtual void SetBendingStiffness(float stiffness) = 0;
    virtual void SetStretchingStiffness(float stiffness) = 0;
    virtual void SetDampingCoefficient(float damping) = 0;
    virtual void SetFriction(float friction) = 0;
    virtual void SetPressure(float pressure) = 0;
    virtual void SetThickness(float thickness) = 0;
    virtual void SetSelfCollisionThickness(float thickness) = 0;
    // Above 1 (a tearable cloth tears where it stretches beyond that factor).
    virtual void SetTearFactor(float factor) = 0;
    virtual void SetAttachmentTearFactor(float factor) = 0;
    // 0 or more.
    virtual void SetCollisionResponseCoefficient(float coefficient) = 0;
    // 0..1.
    virtual void SetAttachmentResponseCoefficient(float coefficient) = 0;
    virtual void SetExternalAcceleration(const Vector3f& acceleration) = 0;
    virtual Vector3f GetExternalAcceleration() const = 0;
    // Pins a particle at a world position (it moves no more), or frees it again.
    virtual void AttachVertexToGlobalPosition(uint32_t vertex, const Vector3f& position) = 0;
    virtual void FreeVertex(uint32_t vertex) = 0;
    // Ties the particles inside the shape to it (following a body, or fixed on a static actor).
    virtual void AttachToShape(Shape& shape, uint32_t attachmentFlags) = 0;
    virtual void DetachFromShape(Shape& shape) = 0;
    // On the particles within the radius of the position, by force mode.
    virtual void AddForceAtPosition(const Vector3f& position, const Vector3f& force, float radius, int mode) = 0;
    virtual void WakeUp(float wakeCounter) = 0;
    virtual void PutToSleep() = 0;
    virtual bool IsSleeping() const = 0;

    // Skinning: one value a particle, in the mesh's point order; false (nothing changed, with a
    // message) for another count or a value that is not finite. Positions move the particles
    // there at once. Constrain positions, normals and coefficients hold after every step once all
    // three were given; an empty set (count 0) lifts them.
    virtual bool SetPositions(const Vector3f* positions, uint32_t count) = 0;
    virtual bool SetConstrainPositions(const Vector3f* positions, uint32_t count) = 0;
    virtual bool SetConstrainNormals(const Vector3f* normals, uint32_t count) = 0;
    virtual bool SetConstrainCoefficients(const ClothConstrainCoefficient* coefficients, uint32_t count) = 0;

protected:
    virtual ~Cloth() = default;
};

struct SceneDesc
{
    Vector3f gravity = Vector3f(0.0F, 0.0F, 0.0F);
    // Cloth needs a scene made for it.
    bool cloth = false;
};

class Scene
{
public:
    virtual void SetGravity(const Vector3f& gravity) = 0;
    virtual Vector3f GetGravity() const = 0;

    // Exactly one step of dt seconds (0: bodies stay, contacts and triggers are still found and
    // reported); the report sink is told before it returns.
    virtual void Simulate(float dt) = 0;
    virtual void FlushCaches() = 0;
    // Not owned; null for none.
    virtual void SetReportSink(ReportSink* sink) = 0;

    // Null when the descriptor is refused.
    virtual Actor* CreateActor(const ActorDesc& desc) = 0;
    virtual void ReleaseActor(Actor& actor) = 0;
    virtual int GetActorCount() const = 0;
    // Shapes of static actors.
    virtual int GetStaticShapeCount() const = 0;

    // Null when the description is refused: no actor at all, the same actor twice, an actor of
    // another scene or a static one only, values that are not finite.
    virtual Joint* CreateJoint(const JointDesc& desc) = 0;
    virtual void ReleaseJoint(Joint& joint) = 0;
    virtual int GetJointCount() const = 0;

    // Null when the description is refused (values not finite, a radius or height not above 0, a
    // negative slope limit, skin width or step offset).
    virtual Controller* CreateCapsuleController(const CapsuleControllerDesc& desc) = 0;
    virtual void ReleaseController(Controller& controller) = 0;

    // Null when the description is refused or the scene was not made for cloth.
    virtual Cloth* CreateCloth(const ClothDesc& desc) = 0;
    virtual void ReleaseCloth(Cloth& cloth) = 0;
    virtual int GetClothCount() const = 0;

    // Shape groups 0..31, all colliding at first.
    virtual void SetGroupCollisionFlag(int group1, int group2, bool collide) = 0;
    virtual bool GetGroupCollisionFlag(int group1, int group2) const = 0;
    // Actor groups 0..2 (more are allowed up to 31); a pair reports what its flags name.
    virtual void SetActorGroupPairFlags(int group1, int group2, uint32_t flags) = 0;
    virtual uint32_t GetActorGroupPairFlags(int group1, int group2) const = 0;
    virtual void SetShapePairFlags(Shape& shape1, Shape& shape2, uint32_t flags) = 0;
    virtual uint32_t GetShapePairFlags(Shape& shape1, Shape& shape2) const = 0;

    // Queries against the shapes of the kinds asked (ShapesType) whose group is in the groups mask.
    // Rays: a direction of length 0 finds nothing; the distance is along the normalised direction.
    // Rays skip shapes flagged kShapeDisableRaycasting; sweeps and overlaps meet triggers too.
    virtual bool RaycastAnyShape(const Vector3f& origin, const Vector3f& direction, int shapesType,
                                 uint32_t groups, float maxDistance) const = 0;
    virtual Shape* RaycastClosestShape(const Vector3f& origin, const Vector3f& direction, int shapesType,
                                       RaycastHit& outHit, uint32_t groups, float maxDistance) const = 0;
    // One hit per shape, nearest first; the hits replace what outHits held. Returns their count.
    virtual int RaycastAllShapes(const Vector3f& origin, const Vector3f& direction, int shapesType,
                                 std::vector<RaycastHit>& outHits, uint32_t groups, float maxDistance) const = 0;
    // The capsule between two points (a sphere when they meet) moved by the motion: up to maxHits
    // hits, nearest first, one per shape; a shape the capsule overlaps at the start is hit at t 0.
    virtual int LinearCapsuleSweep(const Vector3f& point0, const Vector3f& point1, float radius,
                                   const Vector3f& motion, int shapesType, uint32_t groups, SweepHit* outHits,
                                   int maxHits) const = 0;
    // Shapes the sphere overlaps by their exact shape (touching counts), up to maxShapes.
    virtual int OverlapSphereShapes(const Vector3f& centre, float radius, int shapesType, uint32_t groups,
                                    Shape** outShapes, int maxShapes) const = 0;
    virtual bool CheckOverlapSphere(const Vector3f& centre, float radius, int shapesType, uint32_t groups) const = 0;
    virtual bool CheckOverlapCapsule(const Vector3f& point0, const Vector3f& point1, float radius, int shapesType,
                                     uint32_t groups) const = 0;
    // Shapes whose world bounds overlap the box, up to maxShapes.
    virtual int OverlapAABBShapes(const Vector3f& minimum, const Vector3f& maximum, int shapesType, uint32_t groups,
                                  Shape** outShapes, int maxShapes) const = 0;

    // Material 0 exists from the start; -1 when the descriptor is refused.
    virtual int CreateMaterial(const MaterialDesc& desc) = 0;
    virtual void ReleaseMaterial(int index) = 0;
    virtual bool SetMaterial(int index, const MaterialDesc& desc) = 0;
    virtual bool GetMaterial(int index, MaterialDesc& outDesc) const = 0;

protected:
    virtual ~Scene() = default;
};

class Kit
{
public:
    virtual ~Kit() = default;
    virtual bool SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;
    // Null when the descriptor is refused.
    virtual Scene* CreateScene(const SceneDesc& desc) = 0;
    virtual void ReleaseScene(Scene& scene) = 0;

    // Cooking, on any thread: the mesh in the kit's own stream format, appended to outStream.
    // False, with a message, when the mesh cannot be cooked (the stream may then hold part of one).
    virtual bool CookConvexMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const = 0;
    virtual bool CookTriangleMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const = 0;
    virtual bool CookClothMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const = 0;
    // From a cooked stream, whose counts, indices and lengths are checked against its bytes first;
    // null, with a message, for a bad, foreign or partly written stream. Owned by the kit until
    // released; on any thread.
    virtual ConvexMesh* CreateConvexMesh(const uint8_t* bytes, size_t size) = 0;
    virtual TriangleMesh* CreateTriangleMesh(const uint8_t* bytes, size_t size) = 0;
    virtual ClothMesh* CreateClothMesh(const uint8_t* bytes, size_t size) = 0;
    virtual void ReleaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual void ReleaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual void ReleaseClothMesh(ClothMesh& mesh) = 0;
    virtual HeightField* CreateHeightField(const HeightFieldDesc& desc) = 0;
    virtual void ReleaseHeightField(HeightField& heightField) = 0;
    // Loads the field again from a description, which may change its size; shapes built on it
    // must be made again. False, with a message and the field unchanged, for a bad description.
    virtual bool ReloadHeightField(HeightField& heightField, const HeightFieldDesc& desc) = 0;
    // Overwrites rowCount x columnCount samples from (firstRow, firstColumn): heights row-major,
    // materials two bytes a sample in the same order (null keeps the field's). False, with a
    // message and nothing written, for a rectangle outside the field.
    virtual bool ModifyHeightFieldSamples(HeightField& heightField, uint32_t firstRow, uint32_t firstColumn,
                                          uint32_t rowCount, uint32_t columnCount, const int16_t* heights,
                                          const uint8_t* materials) = 0;
    // From the points and triangles of a small closed mesh; null, with a message, without points,
    // with a value that is not finite or an index out of range. On any thread.
    virtual CCDSkeleton* CreateCCDSkeleton(const MeshDesc& desc) = 0;
    virtual void ReleaseCCDSkeleton(CCDSkeleton& skeleton) = 0;
};
} // namespace PhysicsKit

// Null until the host installs a kit; the kit stays owned by whoever installed it.
PhysicsKit::Kit* GetPhysicsKit();
void SetPhysicsKit(PhysicsKit::Kit* kit);
