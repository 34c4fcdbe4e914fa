/*
 * Builds mesh colliders from small box, line and empty meshes and measures the resulting shapes
 * with downward rays. A collider either shares the kit mesh cached on its mesh or cooks its own,
 * and the tests follow what moves it from one to the other: scale, changed vertices, a new mesh,
 * disabling and destruction. Expected distances come from the box heights, so a wrong cook shows
 * up as a wrong number. The rest covers which bodies may carry which shape, what Reset picks up,
 * and when cooked data appears during loading.
 */
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MeshColliderTest : public PhysicsTest
{
protected:
    // The convex flag is set while the collider still has no mesh, so the shape is built with its
    // final kind as soon as the mesh arrives.
    MeshCollider* AddMeshCollider(Vorta::GameObject& gameObject, Mesh* mesh, bool convex = false)
    {
        auto* collider = Add<MeshCollider>(gameObject, "MeshCollider");
        collider->SetConvex(convex);
        collider->SetSharedMesh(mesh);
        return collider;
    }
};

// The distance a ray straight down from 10 units above the point travels to the shape.
float DropDistance(Collider& collider, const Vector3f& point)
{
    // A missing shape and a missed ray both give -1, which no expected distance comes near, so
    // either one fails the caller's check. With a box 2 units tall centred on the point, the top
    // is at 1 and the result is 10 - 1 = 9.
    PhysicsKit::RaycastHit hit;
    if (collider.GetShape() == nullptr ||
        !collider.GetShape()->Raycast(point + Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, hit))
        return -1.0F;
    return hit.distance;
}

// Runs the same steps for triangle and convex cooking, since the mesh caches a separate kit mesh
// for each.
TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshAndAScaledOneCooksItsOwn)
{
    Mesh* box = MakeTestBoxMesh(Vector3f(2, 2, 2));
    for (bool convex : {false, true})
    {
        MeshCollider* a = AddMeshCollider(*MakeObject("A", Vector3f(0, 0, 0), kStatic), box, convex);
        MeshCollider* b = AddMeshCollider(*MakeObject("B", Vector3f(10, 0, 0), kStatic), box, convex);
        Vorta::GameObject* scaledObject = MakeObject("C", Vector3f(20, 0, 0), kStatic);
        // The scale is in place before the collider is added, so its first cook already has to
        // include it.
        scaledObject->GetTransform()->SetLocalScale(Vector3f(1, 3, 1));
        MeshCollider* c = AddMeshCollider(*scaledObject, box, convex);
        for (MeshCollider* collider : {a, b, c})
        {
            ASSERT_NE(collider->GetShape(), nullptr) << convex;
            EXPECT_EQ(collider->GetShape()->GetType(),
                      convex ? PhysicsKit::kShapeConvex : PhysicsKit::kShapeTriangleMesh);
        }
        EXPECT_TRUE(a->UsesSharedKitMesh());
        EXPECT_TRUE(b->UsesSharedKitMesh());
        EXPECT_EQ(a->GetKitMesh(), b->GetKitMesh());
        // Sharing means the very pointer held by the mesh's own cache, of the kind the convex flag
        // selects, and not an equal copy.
        EXPECT_EQ(a->GetKitMesh(), convex ? box->GetConvexCollisionMesh() : box->GetTriangleCollisionMesh());
        EXPECT_FALSE(c->UsesSharedKitMesh());
        EXPECT_NE(c->GetKitMesh(), a->GetKitMesh());
        // The top face: 1 unit up, 3 units up on the scaled one.
        EXPECT_NEAR(DropDistance(*a, Vector3f(0, 0, 0)), 9.0F, 0.05F);
        // Half the height of 2 times the scale of 3 puts the top at 3, so the ray travels 10 - 3 =
        // 7.
        EXPECT_NEAR(DropDistance(*c, Vector3f(20, 0, 0)), 7.0F, 0.05F);

        // A new scale cooks again with it.
        scaledObject->GetTransform()->SetLocalScale(Vector3f(1, 2, 1));
        // No simulation step runs after the scale change: the new shape has to be there at the
        // next query. The top is now at 2, hence 8.
        EXPECT_FALSE(c->UsesSharedKitMesh());
        EXPECT_NEAR(DropDistance(*c, Vector3f(20, 0, 0)), 8.0F, 0.05F);
        // Back to no scale: the shared mesh again.
        scaledObject->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
        EXPECT_TRUE(c->UsesSharedKitMesh());
        EXPECT_EQ(c->GetKitMesh(), a->GetKitMesh());
        for (MeshCollider* collider : {a, b, c})
            DestroyGameObjectHierarchy(*collider->GetGameObject());
    }
}

TEST_F(MeshColliderTest, SettingTheMeshRebuildsOnlyAnEnabledColliderWithAnotherMesh)
{
    Mesh* small = MakeTestBoxMesh(Vector3f(2, 2, 2));
    Mesh* tall = MakeTestBoxMesh(Vector3f(2, 6, 2));
    MeshCollider* collider = AddMeshCollider(*MakeObject("A", Vector3f(0, 0, 0), kStatic), small);
    // Kept to compare by address: assigning the mesh already in use must leave this same shape in
    // place.
    const PhysicsKit::Shape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    collider->SetSharedMesh(small);
    EXPECT_EQ(collider->GetShape(), shape);

    collider->SetEnabled(false);
    EXPECT_EQ(collider->GetShape(), nullptr);
    // While disabled the collider records the mesh but builds nothing.
    collider->SetSharedMesh(tall);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetSharedMesh().GetInstanceID(), tall->GetInstanceID());
    // Setting back the mesh it was last built from while disabled: the tall one is forgotten.
    collider->SetSharedMesh(small);
    // Enabling builds from the mesh stored at that moment. The small box has its top at 1 and
    // gives 9; the tall one, 6 units high, has it at 3 and gives 7.
    collider->SetEnabled(true);
    EXPECT_NEAR(DropDistance(*collider, Vector3f(0, 0, 0)), 9.0F, 0.05F);
    collider->SetSharedMesh(tall);
    EXPECT_NEAR(DropDistance(*collider, Vector3f(0, 0, 0)), 7.0F, 0.05F);
    collider->SetSharedMesh(nullptr);
    EXPECT_EQ(collider->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, MeshesWithoutTrianglesGiveNoShape)
{
    // Two line segments over three points: there are indices, but no triangles to collide with.
    Mesh* lines = MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {0, 1, 1, 2},
                               kPrimitiveLines);
    Mesh* noIndices = MakeTestMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {});
    Mesh* empty = CreateObjectFromCode<Mesh>();
    for (Mesh* mesh : {lines, noIndices, empty})
    {
        ObjectLog log;
        MeshCollider* collider = AddMeshCollider(*MakeObject("A", Vector3f(0, 0, 0), kStatic), mesh);
        EXPECT_EQ(collider->GetShape(), nullptr);
        EXPECT_EQ(collider->GetKitMesh(), nullptr);
        // The comparison works both ways: the line mesh must log this message, while the meshes
        // without indices or vertices must yield no shape without it.
        EXPECT_EQ(log.Contains("Failed to extract collision data: non-triangle mesh."), mesh == lines);
        DestroyGameObjectHierarchy(*collider->GetGameObject());
    }
}

TEST_F(MeshColliderTest, AMeshChangedOrDestroyedLetsGoOfItsColliders)
{
    Mesh* box = MakeTestBoxMesh(Vector3f(2, 2, 2));
    MeshCollider* before = AddMeshCollider(*MakeObject("A", Vector3f(0, 0, 0), kStatic), box);
    ASSERT_TRUE(before->UsesSharedKitMesh());
    EXPECT_FALSE(box->GetCollisionCache().IsChanged());

    // Moved points: the cached kit meshes are stale, later colliders cook the new points.
    std::vector<Vector3f> points(box->GetVertexCount());
    // The buffer must hold GetVertexCount() points before this call fills it.
    box->GetVertices(points.data());
    for (Vector3f& point : points)
        point.y *= 2.0F;
    box->SetVertices(points.data(), points.size());
    EXPECT_TRUE(box->GetCollisionCache().IsChanged());
    MeshCollider* after = AddMeshCollider(*MakeObject("B", Vector3f(10, 0, 0), kStatic), box);
    EXPECT_FALSE(after->UsesSharedKitMesh());
    // Doubling y moves the top from 1 to 2, so the later collider reads 8. The earlier one keeps
    // the shape it was built with and still reads 9.
    EXPECT_NEAR(DropDistance(*after, Vector3f(10, 0, 0)), 8.0F, 0.05F);
    EXPECT_NEAR(DropDistance(*before, Vector3f(0, 0, 0)), 9.0F, 0.05F);

    // Both colliders must drop their shapes, the one on the shared kit mesh as well as the one
    // that cooked its own.
    DestroyObjectImmediateChecked(box, true);
    EXPECT_EQ(before->GetShape(), nullptr);
    EXPECT_EQ(after->GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), 0);
}

TEST_F(MeshColliderTest, AConvexMeshFallsOnABodyAndATriangleMeshStaysOffOne)
{
    // Centred at -0.5 with a height of 1, the ground has its top at y = 0, so a unit box comes to
    // rest with its centre at 0.5.
    Vorta::GameObject* ground = MakeObject("Ground", Vector3f(0, -0.5F, 0), kStatic);
    Add<BoxCollider>(*ground, "BoxCollider")->SetSize(Vector3f(20, 1, 20));
    Mesh* box = MakeTestBoxMesh(Vector3f(1, 1, 1));
    Vorta::GameObject* falling = MakeObject("Falling", Vector3f(0, 3, 0), kDynamic);
    BodyOf(*falling)->SetUseGravity(true);
    MeshCollider* convex = AddMeshCollider(*falling, box, true);
    ASSERT_NE(convex->GetShape(), nullptr);
    Step(150);
    EXPECT_NEAR(falling->GetTransform()->GetPosition().y, 0.5F, 0.05F);

    // The kit keeps triangle meshes off dynamic bodies: the collider says its shape is illegal.
    ObjectLog log;
    MeshCollider* triangles = AddMeshCollider(*MakeObject("Dynamic", Vector3f(5, 3, 0), kDynamic), box, false);
    EXPECT_EQ(triangles->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("This collider has some illegal parameters."));
    // A kinematic body carries one.
    MeshCollider* kinematic = AddMeshCollider(*MakeObject("Kinematic", Vector3f(-5, 3, 0), kKinematic), box, false);
    EXPECT_NE(kinematic->GetShape(), nullptr);
}

TEST_F(MeshColliderTest, ResetTakesTheMeshFiltersMesh)
{
    Mesh* box = MakeTestBoxMesh(Vector3f(2, 2, 2));
    Vorta::GameObject* gameObject = MakeObject("A", Vector3f(0, 0, 0), kStatic);
    // The filter has to be on the object before Reset runs, because that is where Reset takes the
    // mesh from.
    Add<MeshFilter>(*gameObject, "MeshFilter")->SetMesh(box);
    auto* collider = Add<MeshCollider>(*gameObject, "MeshCollider");
    // Set to true first, so that the false expected below can come from nothing but Reset.
    collider->SetConvex(true);
    collider->Reset();
    EXPECT_EQ(collider->GetSharedMesh().GetInstanceID(), box->GetInstanceID());
    EXPECT_FALSE(collider->GetConvex());
    EXPECT_EQ(GetIPhysics()->GetMeshColliderMesh(*collider), box->GetInstanceID());
}

TEST_F(MeshColliderTest, UsageFlagsCookWhileLoadingAndEditsMarkTheCacheStale)
{
    struct Case
    {
        int flags;
        bool triangles;
        bool convex;
    } cases[] = {{0, false, false}, {kMeshUsageCookTriangles, true, false}, {kMeshUsageCookConvex, false, true},
                 {kMeshUsageCookTriangles | kMeshUsageCookConvex, true, true}};
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeTestBoxMesh(Vector3f(1, 1, 1));
        // The flags go in before the threaded awake, which reads them to decide what to cook.
        mesh->SetMeshUsageFlags(c.flags);
        mesh->AwakeAfterLoadThreaded();
        // Cooked on the loading thread, made into kit meshes once the main thread integrates.
        EXPECT_FALSE(mesh->GetCollisionCache().HasTriangleMesh());
        mesh->AwakeAfterLoad(kAwakeReadThreadedIntegrated);
        EXPECT_EQ(mesh->GetCollisionCache().HasTriangleMesh(), c.triangles) << c.flags;
        EXPECT_EQ(mesh->GetCollisionCache().HasConvexMesh(), c.convex) << c.flags;
        EXPECT_FALSE(mesh->GetCollisionCache().IsChanged());
        // Awoken again not from a file: what was cooked is stale.
        mesh->AwakeAfterLoad(kAwakeDefault);
        // With no flags nothing was cooked, so there is nothing to become stale and the cache
        // stays unchanged.
        EXPECT_EQ(mesh->GetCollisionCache().IsChanged(), c.flags != 0) << c.flags;
        DestroyObjectImmediateChecked(mesh, true);
    }
}
} // namespace
