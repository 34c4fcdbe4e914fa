/*
 * Exercises the physics module through its IPhysics interface: body state, collider fields, mesh
 * cooking and height fields. A mesh is cooked either straight into a kit mesh or first into a
 * memory stream from which the kit mesh is then made. The convex flag passed in decides which kit
 * type comes back, so the caller casts to that type and releases it with the matching call. What
 * the interface hands out here is given back by the test, with users of a mesh released before the
 * mesh.
 */
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using PhysicsModuleTest = PhysicsTest;

// Two triangles of a unit square in the xz plane, each with its own three points.
Mesh* MakeSplitSquare()
{
    // Points 0 and 3 coincide, and so do 2 and 4, so the six points weld into four.
    return MakeTestMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(0, 0, 0),
                            Vector3f(1, 0, 1), Vector3f(1, 0, 0)},
                           {0, 1, 2, 3, 4, 5});
}

TEST_F(PhysicsModuleTest, TheModuleServesGravityBodyStateAndComponentFields)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // The value is set on the manager and read through the module, which shows that both speak of
    // the same gravity.
    m_Manager->SetGravity(Vector3f(0, -3, 1));
    EXPECT_EQ(physics->GetGravity(), Vector3f(0, -3, 1));

    Vorta::GameObject* gameObject = MakeObject("Body", Vector3f(0, 0, 0), kDynamic);
    Rigidbody* body = gameObject->GetComponent<Rigidbody>();
    RigidbodyState state;
    state.position = Vector3f(1, 2, 3);
    // A quarter turn about y, written as a unit quaternion.
    state.rotation = Quaternionf(0, 0.70710677F, 0, 0.70710677F);
    state.velocity = Vector3f(4, 0, 0);
    state.angularVelocity = Vector3f(0, 0, 2);
    physics->SetRigidbodyState(*body, state);
    // The state is read back without a step in between, so the simulation cannot have changed it.
    const RigidbodyState back = physics->GetRigidbodyState(*body);
    EXPECT_EQ(back.position, state.position);
    // A dot product of 1 between unit quaternions means the same rotation, and the tolerance
    // leaves room for rounding.
    EXPECT_NEAR(Dot(back.rotation, state.rotation), 1.0F, 1e-6F);
    EXPECT_EQ(back.velocity, state.velocity);
    EXPECT_EQ(back.angularVelocity, state.angularVelocity);
    EXPECT_EQ(physics->GetRigidbodyVelocity(*body), Vector3f(4, 0, 0));

    // Primitive creation gives capsules their height through the module.
    auto* capsule = Add<CapsuleCollider>(*MakeObject("Capsule", Vector3f(5, 0, 0), kStatic), "CapsuleCollider");
    capsule->SetRadius(0.5F);
    physics->SetCapsuleHeight(*capsule, 2.0F);
    EXPECT_EQ(capsule->GetHeight(), 2.0F);
    ASSERT_NE(capsule->GetShape(), nullptr);
    // The kit's shape counts only the straight part between the end centres: 2.0 less two radii of
    // 0.5 gives 1.0.
    EXPECT_FLOAT_EQ(capsule->GetShape()->GetHeight(), 1.0F);

    auto* material = CreateObjectFromCode<PhysicMaterial>();
    // A collider without a material of its own reports the ID 0.
    EXPECT_EQ(physics->GetColliderMaterial(*capsule), 0);
    capsule->SetMaterial(PPtr<Object>(material));
    EXPECT_EQ(physics->GetColliderMaterial(*capsule), material->GetInstanceID());
}

TEST_F(PhysicsModuleTest, CookingWeldsAndDoublesALoneTriangle)
{
    IPhysics* physics = GetIPhysics();
    struct Case
    {
        const char* name;
        Mesh* mesh;
        // These are the counts after cooking, not those of the source. The split square goes in
        // with 6 points and comes out with 4; the lone triangle keeps its 3 points but is stored
        // as 2 triangles; a strip of 4 indices also makes 2.
        uint32_t points;
        uint32_t triangles;
    } cases[] = {
        {"split square", MakeSplitSquare(), 4, 2},
        {"one triangle", MakeTestMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)}, {0, 1, 2}), 3, 2},
        {"strip", MakeTestMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(1, 0, 1)},
                                  {0, 1, 2, 3}, kPrimitiveTriangleStripDeprecated),
         4, 2},
    };
    for (const Case& c : cases)
    {
        // The cast is right because false was passed for convex. With true the same call gives a
        // convex mesh.
        auto* triangles = static_cast<PhysicsKit::TriangleMesh*>(
            physics->CookAndCreateKitMesh(*c.mesh, false, Matrix4x4f(), 0));
        ASSERT_NE(triangles, nullptr) << c.name;
        EXPECT_EQ(triangles->GetPointCount(), c.points) << c.name;
        EXPECT_EQ(triangles->GetTriangleCount(), c.triangles) << c.name;
        physics->ReleaseTriangleMesh(triangles);
    }

    // A hull around the welded points of a split cube corner: a tetrahedron.
    Mesh* corner = MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0),
                                    Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 1),
                                    Vector3f(1, 0, 0)},
                                   {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The nine points hold only four distinct positions: the origin and one unit along each axis.
    auto* convex = static_cast<PhysicsKit::ConvexMesh*>(physics->CookAndCreateKitMesh(*corner, true, Matrix4x4f(), 0));
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(convex->GetPointCount(), 4u);
    physics->ReleaseConvexMesh(convex);
}

TEST_F(PhysicsModuleTest, MeshesThatCannotCookGiveNoKitMesh)
{
    IPhysics* physics = GetIPhysics();
    // This mesh is sound in every other way, so its refusal comes from the readable flag alone.
    Mesh* unreadable = MakeSplitSquare();
    unreadable->SetIsReadable(false);
    struct Case
    {
        const char* name;
        Mesh* mesh;
        // A null message means that the text of the log is not checked for that case.
        const char* message;
    } cases[] = {
        {"lines", MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {0, 1}, kPrimitiveLines),
         "Failed to extract collision data: non-triangle mesh."},
        {"points", MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {0, 1}, kPrimitivePoints),
         "Failed to extract collision data: non-triangle mesh."},
        {"not readable", unreadable,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {"no vertices", CreateObjectFromCode<Mesh>(), nullptr},
    };
    for (const Case& c : cases)
    {
        // Refusal must not depend on the kind of mesh asked for, so both are tried.
        for (bool convex : {false, true})
        {
            ObjectLog log;
            EXPECT_EQ(physics->CookAndCreateKitMesh(*c.mesh, convex, Matrix4x4f(), 0), nullptr) << c.name;
            // The new stream comes back anyway, empty; a mesh made from it is refused.
            MemoryStream* stream = physics->CookMeshIntoNewStream(*c.mesh, convex);
            ASSERT_NE(stream, nullptr) << c.name;
            // A write position of 0 is how a caller can tell that nothing was cooked, as the
            // stream pointer itself is not null.
            EXPECT_EQ(stream->GetWritePosition(), 0u) << c.name;
            EXPECT_EQ(physics->CreateKitMeshFromStream(convex, *stream), nullptr) << c.name;
            // The stream belongs to the caller even when cooking failed, so it has to be handed
            // back.
            physics->DeleteMemoryStream(stream);
            if (c.message != nullptr)
                EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Console();
        }
    }
    // Deleting a null stream is allowed and does nothing the test has to undo.
    physics->DeleteMemoryStream(nullptr);
}

TEST_F(PhysicsModuleTest, AStreamMakesTheMeshItWasCookedFromWithTheTransformApplied)
{
    IPhysics* physics = GetIPhysics();
    Mesh* square = MakeSplitSquare();
    Matrix4x4f doubled;
    // The unit square now covers 0 to 2 in x and z.
    doubled.SetScale(Vector3f(2, 2, 2));
    // The stream starts without a buffer, so cooking has to make the room it writes to.
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(physics->CookMeshIntoStream(*square, false, doubled, 1, stream));
    EXPECT_GT(stream.GetWritePosition(), 0u);
    // The stream is read from its start without a rewind after the writing.
    auto* mesh = static_cast<PhysicsKit::TriangleMesh*>(physics->CreateKitMeshFromStream(false, stream));
    ASSERT_NE(mesh, nullptr);

    PhysicsKit::ActorDesc actor;
    PhysicsKit::ShapeDesc shape;
    shape.type = PhysicsKit::kShapeTriangleMesh;
    shape.triangleMesh = mesh;
    actor.shapes.push_back(shape);
    // The actor is made directly in the scene, without a game object, so no component will clean
    // it up.
    PhysicsKit::Actor* ground = GetDynamicsScene()->CreateActor(actor);
    ASSERT_NE(ground, nullptr);
    PhysicsKit::RaycastHit hit;
    // Inside the doubled square only.
    EXPECT_TRUE(ground->GetShape(0)->Raycast(Vector3f(1.8F, 5, 1.8F), Vector3f(0, -1, 0), 10, hit));
    // From y = 5 down to the plane y = 0 is 5 units. The ray at x = z = 1.8 runs onto the diagonal
    // shared by both triangles and must not slip between them.
    EXPECT_NEAR(hit.distance, 5.0F, 1e-4F);
    EXPECT_FALSE(ground->GetShape(0)->Raycast(Vector3f(2.2F, 5, 1.0F), Vector3f(0, -1, 0), 10, hit));
    // The actor goes first because its shape still refers to the mesh.
    GetDynamicsScene()->ReleaseActor(*ground);
    physics->ReleaseTriangleMesh(mesh);
}

TEST_F(PhysicsModuleTest, HeightFieldsAreMadeAndReleasedThroughTheModule)
{
    IPhysics* physics = GetIPhysics();
    // One height for each of the 2 * 2 samples. The descriptor only points at this array, so it
    // has to exist while the field is created.
    const int16_t heights[4] = {0, 1, 2, 3};
    PhysicsKit::HeightFieldDesc desc;
    desc.rows = 2;
    desc.columns = 2;
    desc.heights = heights;
    PhysicsKit::HeightField* field = physics->CreateHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetRows(), 2u);
    physics->ReleaseHeightField(field);
    // Releasing a null height field is accepted.
    physics->ReleaseHeightField(nullptr);
}
} // namespace
