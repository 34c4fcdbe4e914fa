// Bytes of any shape into the physics kit. The first byte picks the target:
//   0, 1, 2  the rest is a cooked convex, triangle or cloth stream: the kit must refuse it with a
//            message or build a mesh that a shape or a cloth can use (a body, a ray, steps) and
//            release it;
//   3        the rest is read as floats (and a few words) for descriptors and setters of actors,
//            shapes (wheels among them), materials, joints and a controller, a height field of
//            arbitrary heights, sample materials and hole material, a continuous-collision
//            skeleton of arbitrary points on a fast body, then steps and queries: whatever the
//            values, creation refuses or succeeds and the scene steps and answers without fault.
// The kit's messages are kept off the console.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Log.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace PhysicsKit;

// Installed by TheKit as the console print hook. It drops the format and its arguments, so refused
// inputs cost no output.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Hands out the input's bytes as values, zeros once it runs out.
class Reader
{
public:
    // Keeps the pointer and copies nothing, so the input must outlive the reader.
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    float Float()
    {
        // Starts at zero because Take may fill only part of the value, or none of it. Whatever it
        // leaves keeps this zero, so a short input still gives the same result on each run.
        float value = 0.0F;
        Take(&value, sizeof(value));
        return value;
    }
    uint32_t Word()
    {
        uint32_t value = 0;
        Take(&value, sizeof(value));
        return value;
    }
    Vector3f Vector() { return Vector3f(Float(), Float(), Float()); }
    Quaternionf Rotation() { return Quaternionf(Float(), Float(), Float(), Float()); }
    Pose AnyPose()
    {
        Pose pose;
        pose.position = Vector();
        pose.rotation = Rotation();
        return pose;
    }

private:
    // Copies what is left, up to count bytes, and moves on by that much, so the position never
    // passes the end. With 6 bytes in all and 4 already read, a request for 4 copies 2 and stops
    // at 6; the next request copies nothing.
    void Take(void* out, size_t count)
    {
        size_t available = m_Position < m_Size ? m_Size - m_Position : 0;
        size_t taken = count < available ? count : available;
        std::memcpy(out, m_Data + m_Position, taken);
        m_Position += taken;
    }
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Builds the kit on the first call and keeps it for the life of the process, so all inputs share
// one kit. Anything set on the kit itself, rather than on a scene, carries over to the inputs that
// follow.
Kit& TheKit()
{
    static std::unique_ptr<Kit> kit = [] {
        // Hooked before the kit is created, so messages printed during creation are dropped too.
        SetConsolePrintHook(Quiet);
        return CreateBulletPhysicsKit();
    }();
    return *kit;
}

// The caller owns the scene and must hand it back through ReleaseScene, because the kit lives on
// after the input.
Scene& MakeScene(Kit& kit)
{
    SceneDesc desc;
    desc.gravity = Vector3f(0, -9.81F, 0);
    return *kit.CreateScene(desc);
}

// Puts one shape above a fixed ground, casts a ray down through it and steps the scene. The
// shape's mesh stays the caller's: it must live until this returns and may be released only then,
// since the scene that uses it is gone by that point.
void UseShape(Kit& kit, const ShapeDesc& shape, bool onBody)
{
    Scene& scene = MakeScene(kit);
    BodyDesc body;
    ActorDesc desc;
    desc.globalPose.position = Vector3f(0, 2, 0);
    desc.body = onBody ? &body : nullptr;
    desc.shapes.push_back(shape);
    ActorDesc ground;
    ShapeDesc box;
    // Half extents: the ground is 2 high and centred at y = -1, so its top lies at y = 0, 2 below
    // the actor's origin.
    box.halfExtents = Vector3f(10, 1, 10);
    ground.globalPose.position = Vector3f(0, -1, 0);
    ground.shapes.push_back(box);
    scene.CreateActor(ground);
    // The kit may still refuse a mesh it managed to load; then the ray and the steps are skipped,
    // but the scene is released all the same.
    if (Actor* actor = scene.CreateActor(desc))
    {
        if (onBody)
            actor->UpdateMassFromShapes(0.0F, 1.0F);
        RaycastHit hit;
        // Starts 10 up and slightly off the axis, and its length of 100 carries it past the actor
        // to the ground below.
        scene.RaycastClosestShape(Vector3f(0.3F, 10, 0.2F), Vector3f(0, -1, 0), kAllShapes, hit, ~0U, 100.0F);
        for (int i = 0; i < 3; ++i)
            scene.Simulate(0.02F);
    }
    kit.ReleaseScene(scene);
}

// A small height field and a body with a skeleton, both from the input; the field and the
// skeleton made (null for none) outlive the scene.
void HeightFieldAndSkeleton(Kit& kit, Scene& scene, Reader& in, HeightField*& outField, CCDSkeleton*& outSkeleton)
{
    // Set on the kit before the skeleton and its fast body are made, not on the scene.
    kit.SetParameter(kContinuousCollisionDetection, 1.0F);
    HeightFieldDesc field;
    // Gives 2 to 7 rows: a word of 11 leaves 5, so 7 rows. Columns work alike, which keeps a field
    // to 49 samples at most, small enough for many runs a second.
    field.rows = 2 + in.Word() % 6;
    field.columns = 2 + in.Word() % 6;
    std::vector<int16_t> heights(field.rows * field.columns);
    // Two material bytes for each sample: a 3 by 4 field has 12 heights and 24 material bytes.
    std::vector<uint8_t> materials(heights.size() * 2);
    // Each height uses up a whole 4-byte word and keeps its low 16 bits, so 0x00018000 becomes
    // -32768. The materials below keep the low 8 bits in the same way.
    for (int16_t& height : heights)
        height = static_cast<int16_t>(in.Word());
    for (uint8_t& material : materials)
        material = static_cast<uint8_t>(in.Word());
    field.heights = heights.data();
    field.materials = (in.Word() & 1) != 0 ? materials.data() : nullptr;
    if (HeightField* made = kit.CreateHeightField(field))
    {
        // Handed out before the actor is tried, so the caller can release the field even when the
        // actor is refused.
        outField = made;
        ShapeDesc shape;
        shape.type = kShapeHeightField;
        shape.heightField = made;
        shape.rowScale = in.Float();
        shape.columnScale = in.Float();
        shape.heightScale = in.Float();
        // Runs from -1 to 128, which takes in a negative value and one above 127, the largest that
        // fits in 7 bits.
        shape.holeMaterial = static_cast<int>(in.Word() % 130) - 1;
        shape.materialIndexHighBits = static_cast<int>(in.Word() % 4) - 1;
        ActorDesc desc;
        desc.globalPose = in.AnyPose();
        desc.shapes.push_back(shape);
        scene.CreateActor(desc);
    }
    Vector3f points[6];
    for (Vector3f& point : points)
        point = in.Vector();
    uint32_t indices[12];
    // Gives 0 to 6 while there are only 6 points, so an index of 6 names no point and the kit has
    // to check for it. The 12 indices make the 4 triangles stated below.
    for (uint32_t& index : indices)
        index = in.Word() % 7;
    MeshDesc mesh;
    mesh.points = points;
    mesh.pointCount = 6;
    mesh.indices = indices;
    mesh.triangleCount = 4;
    if (CCDSkeleton* skeleton = kit.CreateCCDSkeleton(mesh))
    {
        outSkeleton = skeleton;
        BodyDesc body;
        body.linearVelocity = in.Vector();
        body.ccdMotionThreshold = in.Float();
        ActorDesc desc;
        desc.globalPose.position = in.Vector();
        desc.body = &body;
        ShapeDesc sphere;
        sphere.type = kShapeSphere;
        sphere.radius = in.Float();
        sphere.flags = (in.Word() & 1) != 0 ? static_cast<uint32_t>(kShapeDynamicDynamicCCD) : 0U;
        sphere.ccdSkeleton = skeleton;
        desc.shapes.push_back(sphere);
        scene.CreateActor(desc);
    }
}

// Reads its values in a fixed order, so the order of the reads is the input's layout. Adding,
// removing or moving one shifts the meaning of all bytes after it, and saved inputs then exercise
// something else.
void Descriptors(Kit& kit, Reader& in)
{
    Scene& scene = MakeScene(kit);
    MaterialDesc material;
    material.dynamicFriction = in.Float();
    material.restitution = in.Float();
    material.frictionCombineMode = static_cast<int>(in.Word() % 6) - 1;
    // A negative index means the material was refused; the shapes below then fall back to index 0.
    int materialIndex = scene.CreateMaterial(material);

    std::vector<Actor*> actors;
    for (int a = 0; a < 3; ++a)
    {
        // Filled even when the actor ends up without a body, so the bytes after it keep their
        // place whichever way that choice goes.
        BodyDesc body;
        body.mass = in.Float();
        body.massLocalPose = in.AnyPose();
        body.massSpaceInertia = in.Vector();
        body.linearVelocity = in.Vector();
        body.angularVelocity = in.Vector();
        body.linearDamping = in.Float();
        body.angularDamping = in.Float();
        body.wakeUpCounter = in.Float();
        body.flags = in.Word();
        ActorDesc desc;
        desc.globalPose = in.AnyPose();
        desc.body = (in.Word() & 1) ? &body : nullptr;
        // Runs from -1 to 32, one step beyond each end of 0 to 31. The shape's group below is
        // drawn the same way.
        desc.group = static_cast<int>(in.Word() % 34) - 1;
        ShapeDesc shape;
        const int types[] = {kShapeBox, kShapeSphere, kShapeCapsule, kShapeWheel};
        shape.type = types[in.Word() % 4];
        shape.localPose = in.AnyPose();
        shape.halfExtents = in.Vector();
        shape.radius = in.Float();
        shape.height = in.Float();
        shape.capsuleFlags = in.Word();
        shape.flags = in.Word();
        shape.group = static_cast<int>(in.Word() % 34) - 1;
        shape.materialIndex = materialIndex < 0 ? 0 : materialIndex;
        // Read for all four shape types, not just wheels, again to keep the layout the same.
        shape.wheel.suspensionTravel = in.Float();
        shape.wheel.suspensionSpring = in.Float();
        shape.wheel.suspensionDamper = in.Float();
        shape.wheel.longitudinal.extremumSlip = in.Float();
        shape.wheel.lateral.asymptoteSlip = in.Float();
        shape.wheel.motorTorque = in.Float();
        shape.wheel.brakeTorque = in.Float();
        shape.wheel.inverseWheelMass = in.Float();
        desc.shapes.push_back(shape);
        // Refused actors are left out, so the list may hold anything from none to three, and the
        // loop below needs no null check.
        if (Actor* actor = scene.CreateActor(desc))
            actors.push_back(actor);
    }
    // The list can mix actors with and without a body, so mass, velocity and force calls also
    // reach actors that have none.
    for (Actor* actor : actors)
    {
        actor->SetGlobalPose(in.AnyPose());
        actor->SetLinearVelocity(in.Vector());
        actor->AddForce(in.Vector(), static_cast<int>(in.Word() % 7), true);
        actor->AddTorque(in.Vector(), static_cast<int>(in.Word() % 7), true);
        actor->SetMass(in.Float());
        actor->SetMassLocalPose(in.AnyPose());
        actor->UpdateMassFromShapes(in.Float(), in.Float());
        actor->SetBodyFlags(in.Word());
        if (Shape* shape = actor->GetShape(0))
        {
            shape->SetDimensions(in.Vector());
            shape->SetRadius(in.Float());
            shape->SetLocalPose(in.AnyPose());
            shape->SetFlags(in.Word());
        }
    }
    // Needs two actors because the joint names the second one when the chosen bit is set;
    // otherwise that end stays null and the joint has one actor only.
    if (actors.size() >= 2)
    {
        JointDesc joint;
        joint.type = static_cast<int>(in.Word() % 4);
        joint.actors[0] = actors[0];
        joint.actors[1] = (in.Word() & 1) ? actors[1] : nullptr;
        joint.localAnchor[0] = in.Vector();
        joint.localAxis[0] = in.Vector();
        joint.localNormal[0] = in.Vector();
        joint.maxForce = in.Float();
        joint.maxTorque = in.Float();
        joint.minDistance = in.Float();
        joint.maxDistance = in.Float();
        joint.distanceFlags = in.Word();
        joint.revoluteFlags = in.Word();
        joint.twistMotion = static_cast<int>(in.Word() % 3);
        joint.twistLimitLow.value = in.Float();
        joint.twistLimitHigh.value = in.Float();
        scene.CreateJoint(joint);
    }
    CapsuleControllerDesc controllerDesc;
    controllerDesc.position = in.Vector();
    controllerDesc.radius = in.Float();
    controllerDesc.height = in.Float();
    controllerDesc.stepOffset = in.Float();
    if (Controller* controller = scene.CreateCapsuleController(controllerDesc))
        controller->Move(in.Vector(), ~0U, 0.0F, 1.0F);
    HeightField* field = nullptr;
    CCDSkeleton* skeleton = nullptr;
    // Called before the steps and queries, so that they meet the height field and the skeleton's
    // body as well.
    HeightFieldAndSkeleton(kit, scene, in, field, skeleton);
    scene.SetGravity(in.Vector());
    // The step length is any float the bytes spell: negative, huge, infinite or not a number.
    for (int i = 0; i < 3; ++i)
        scene.Simulate(in.Float());
    RaycastHit hit;
    scene.RaycastClosestShape(in.Vector(), in.Vector(), kAllShapes, hit, ~0U, in.Float());
    SweepHit sweep[4];
    // The last argument matches the array's length and must change with it; the same goes for the
    // 8 in the overlap queries.
    scene.LinearCapsuleSweep(in.Vector(), in.Vector(), in.Float(), in.Vector(), kAllShapes, ~0U, sweep, 4);
    Shape* found[8];
    scene.OverlapSphereShapes(in.Vector(), in.Float(), kAllShapes, ~0U, found, 8);
    scene.OverlapAABBShapes(in.Vector(), in.Vector(), kAllShapes, ~0U, found, 8);
    // The scene goes first, since its shapes still point at the height field and the skeleton.
    kit.ReleaseScene(scene);
    if (field != nullptr)
        kit.ReleaseHeightField(*field);
    if (skeleton != nullptr)
        kit.ReleaseCCDSkeleton(*skeleton);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Comes before the size check, so even an empty input builds the kit.
    Kit& kit = TheKit();
    if (size == 0)
        return 0;
    const uint8_t* rest = data + 1;
    size_t restSize = size - 1;
    // Only the remainder counts: a first byte of 4 picks the convex target, and 7 picks the
    // descriptors.
    switch (data[0] % 4)
    {
    case 0:
        if (ConvexMesh* mesh = kit.CreateConvexMesh(rest, restSize))
        {
            ShapeDesc shape;
            shape.type = kShapeConvex;
            shape.convexMesh = mesh;
            UseShape(kit, shape, true);
            kit.ReleaseConvexMesh(*mesh);
        }
        break;
    case 1:
        if (TriangleMesh* mesh = kit.CreateTriangleMesh(rest, restSize))
        {
            ShapeDesc shape;
            shape.type = kShapeTriangleMesh;
            shape.triangleMesh = mesh;
            // Passes no body, unlike the convex case, so the triangle mesh is tested as a fixed
            // actor.
            UseShape(kit, shape, false);
            kit.ReleaseTriangleMesh(*mesh);
        }
        break;
    case 2:
        if (ClothMesh* mesh = kit.CreateClothMesh(rest, restSize))
        {
            SceneDesc sceneDesc;
            sceneDesc.gravity = Vector3f(0, -9.81F, 0);
            // Cloth needs its own scene description with this switched on, which is why the case
            // does not go through MakeScene or UseShape.
            sceneDesc.cloth = true;
            Scene& scene = *kit.CreateScene(sceneDesc);
            ClothDesc clothDesc;
            clothDesc.mesh = mesh;
            if (Cloth* cloth = scene.CreateCloth(clothDesc))
            {
                // Pins vertex 0 at the origin before stepping, so gravity pulls the rest of the
                // cloth against a fixed point.
                cloth->AttachVertexToGlobalPosition(0, Vector3f(0, 0, 0));
                for (int i = 0; i < 3; ++i)
                    scene.Simulate(0.02F);
            }
            // Releases the scene before the mesh its cloth was made from, also when the cloth was
            // refused.
            kit.ReleaseScene(scene);
            kit.ReleaseClothMesh(*mesh);
        }
        break;
    default:
    {
        Reader reader(rest, restSize);
        Descriptors(kit, reader);
        break;
    }
    }
    return 0;
}
