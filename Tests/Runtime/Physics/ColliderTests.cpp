/*
 * Checks how box, sphere and capsule colliders turn their settings and their object's transform
 * into a PhysicsKit shape, and when that shape is created, moved to another body or released. The
 * tests build objects through the PhysicsTest fixture, change a property, and read the outcome
 * from GetShape or from the counts the dynamics scene keeps. A collider may replace or drop its
 * shape when something changes, so the tests call GetShape again after a change; where a pointer
 * is saved, it is to prove that the same shape was kept.
 */
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ColliderTest = PhysicsTest;

// Half extents and radii must never turn negative, whatever the sign of the scale. A box may go
// flat, while a sphere's radius and a capsule's height stop at 1e-5 instead of reaching zero.
TEST_F(ColliderTest, ShapesTakeTheWorldScaleWithTheirLowerBounds)
{
    struct BoxCase
    {
        // Each half extent is |size * scale| / 2. For size (1, 2, 3) and scale (2, -1, 0.5) that
        // is (1, 1, 0.75), so a mirrored axis still gives a positive extent. The second case shows
        // that a zero scale gives an extent of exactly 0.
        Vector3f size, scale, halfExtents;
    } boxes[] = {
        {Vector3f(1, 2, 3), Vector3f(2, -1, 0.5F), Vector3f(1, 1, 0.75F)},
        {Vector3f(1, 1, 1), Vector3f(0, 1, 1), Vector3f(0, 0.5F, 0.5F)},
    };
    for (const BoxCase& c : boxes)
    {
        Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), kStatic);
        gameObject->GetTransform()->SetLocalScale(c.scale);
        auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
        box->SetSize(c.size);
        ASSERT_NE(box->GetShape(), nullptr);
        EXPECT_EQ(box->GetShape()->GetDimensions(), c.halfExtents);
        // Each case removes its object, so no collider of an earlier case is left in the scene for
        // the next one.
        DestroyGameObjectHierarchy(*gameObject);
    }

    struct SphereCase
    {
        // The default radius 0.5 is multiplied by the largest of the three scales: 0.5 * 3 = 1.5.
        // A scale of zero would give 0, and the lower bound turns that into 1e-5.
        Vector3f scale;
        float radius;
    } spheres[] = {{Vector3f(1, 3, 2), 1.5F}, {Vector3f(0, 0, 0), 1e-5F}};
    for (const SphereCase& c : spheres)
    {
        Vorta::GameObject* gameObject = MakeObject("Sphere", Vector3f(0, 0, 0), kStatic);
        gameObject->GetTransform()->SetLocalScale(c.scale);
        auto* sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        ASSERT_NE(sphere->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(sphere->GetShape()->GetRadius(), c.radius);
        DestroyGameObjectHierarchy(*gameObject);
    }

    struct CapsuleCase
    {
        // The component's height spans the whole capsule, caps included, while the kit's height is
        // the part between the cap centres: height * scale - 2 * radius. Height 3 gives 3 - 1 = 2.
        // Height 1 leaves 0, which is raised to 1e-5. In the scaled case the radius is 0.5 * 4 = 2
        // and the height 10 - 4 = 6. The direction 5 names no axis and must still give a usable
        // shape.
        float height;
        int direction;
        Vector3f scale;
        float radius, kitHeight;
    } capsules[] = {
        {1.0F, 1, Vector3f(1, 1, 1), 0.5F, 1e-5F},
        {3.0F, 1, Vector3f(1, 1, 1), 0.5F, 2.0F},
        // Along x, yet the radius takes the larger of the x and z scales and the height the y scale.
        {10.0F, 0, Vector3f(4, 1, 1), 2.0F, 6.0F},
        {3.0F, 5, Vector3f(1, 1, 1), 0.5F, 2.0F},
    };
    for (const CapsuleCase& c : capsules)
    {
        Vorta::GameObject* gameObject = MakeObject("Capsule", Vector3f(0, 0, 0), kStatic);
        gameObject->GetTransform()->SetLocalScale(c.scale);
        auto* capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
        capsule->SetHeight(c.height);
        capsule->SetDirection(c.direction);
        ASSERT_NE(capsule->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(capsule->GetShape()->GetRadius(), c.radius) << c.height;
        // Compared with an absolute tolerance, since one expected height is as small as 1e-5.
        EXPECT_NEAR(capsule->GetShape()->GetHeight(), c.kitHeight, 1e-6F) << c.height;
        DestroyGameObjectHierarchy(*gameObject);
    }
}

// The kit height depends on the radius, so a new radius has to update both. With height 4 and
// radius 1 it is 4 - 2 = 2; a height left over from the default radius 0.5 would still read 3.
TEST_F(ColliderTest, ACapsulesRadiusChangeKeepsItsHeight)
{
    Vorta::GameObject* gameObject = MakeObject("Capsule", Vector3f(0, 0, 0), kStatic);
    auto* capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
    capsule->SetHeight(4.0F);
    capsule->SetRadius(1.0F);
    EXPECT_FLOAT_EQ(capsule->GetShape()->GetRadius(), 1.0F);
    EXPECT_FLOAT_EQ(capsule->GetShape()->GetHeight(), 2.0F);
}

TEST_F(ColliderTest, ACapsuleAlongXLiesAlongXInTheWorld)
{
    Vorta::GameObject* gameObject = MakeObject("Capsule", Vector3f(1, 2, 3), kStatic);
    auto* capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
    capsule->SetHeight(3.0F);
    capsule->SetDirection(0);
    const AABB bounds = capsule->GetBounds();
    EXPECT_NEAR(bounds.m_Center.x, 1.0F, 1e-5F);
    EXPECT_NEAR(bounds.m_Extent.x, 1.5F, 1e-5F);
    EXPECT_NEAR(bounds.m_Extent.y, 0.5F, 1e-5F);
    Vector3f minimum, maximum;
    // The kit reports corners, so the full lengths 3 and 1 are compared here, with a wider
    // tolerance than for the component's bounds.
    capsule->GetShape()->GetWorldBounds(minimum, maximum);
    EXPECT_NEAR(maximum.x - minimum.x, 3.0F, 0.05F);
    EXPECT_NEAR(maximum.y - minimum.y, 1.0F, 0.05F);
}

// A collider belongs to the nearest body it finds on its object or above, and falls back to a
// static shape when there is none. The world position must survive both changes of owner.
TEST_F(ColliderTest, AChildColliderJoinsItsParentsBodyAndTurnsStaticWhenTheBodyGoes)
{
    Vorta::GameObject* parent = MakeObject("Parent", Vector3f(0, 0, 0), kDynamic);
    Vorta::GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    auto* box = Add<BoxCollider>(*child, "BoxCollider");
    Rigidbody* body = BodyOf(*parent);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), body);
    EXPECT_EQ(box->GetShape()->GetLocalPose().position, Vector3f(0, 2, 0));
    // The child adds its shape to the parent's actor and brings no actor of its own.
    EXPECT_EQ(GetDynamicsScene()->GetActorCount(), 1);

    // From here on the body pointer must not be used. The collider has to let go of the body and
    // build a static shape in the same call, as the next checks run without a simulation step
    // between.
    DestroyObjectImmediateChecked(body, false);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), 1);
    // The parent sits at the origin, so the former place on the body and the place in the world
    // are both (0, 2, 0).
    EXPECT_EQ(box->GetShape()->GetGlobalPose().position, Vector3f(0, 2, 0));

    // A body added above takes the collider again.
    Rigidbody* added = Add<Rigidbody>(*parent, "Rigidbody");
    EXPECT_EQ(box->GetRigidbody(), added);
    // The static shape must be gone once the body owns the collider, or the box would collide
    // twice.
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), 0);
}

// A reparent that ends under the same body must not rebuild the shape; one that ends under another
// body must change the owner.
TEST_F(ColliderTest, ReparentingUnderAnotherBodyMovesTheShapeAndWithinTheSameBodyKeepsIt)
{
    Vorta::GameObject* first = MakeObject("First", Vector3f(0, 0, 0), kDynamic);
    Vorta::GameObject* second = MakeObject("Second", Vector3f(5, 0, 0), kDynamic);
    Vorta::GameObject* middle = MakeGameObject("Middle");
    middle->GetTransform()->SetParent(first->GetTransform());
    Vorta::GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(first->GetTransform());
    auto* box = Add<BoxCollider>(*child, "BoxCollider");
    // Saved to compare addresses: equality after the first reparent proves that the shape was not
    // created anew.
    PhysicsKit::Shape* shape = box->GetShape();
    // The path is now child, middle, first, so the search upwards passes an object without a body
    // and still ends at the first body.
    child->GetTransform()->SetParent(middle->GetTransform());
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_EQ(box->GetRigidbody(), BodyOf(*first));
    child->GetTransform()->SetParent(second->GetTransform());
    EXPECT_EQ(box->GetRigidbody(), BodyOf(*second));
}

// A shape on a body keeps its place on the body while the body's object moves (the shape's pose
// on the body is set again only when it changes), and takes a new one when the collider's centre
// or a child collider's own place changes.
TEST_F(ColliderTest, AShapeKeepsItsPlaceOnAMovingBodyAndTakesANewOneWhenItsOwnPlaceChanges)
{
    Vorta::GameObject* holder = MakeObject("Holder", Vector3f(0, 0, 0), kDynamic);
    auto* own = Add<BoxCollider>(*holder, "BoxCollider");
    Vorta::GameObject* child = MakeGameObject("Child");
    child->GetTransform()->SetParent(holder->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(2, 0, 0));
    auto* part = Add<BoxCollider>(*child, "BoxCollider");
    ASSERT_NE(own->GetShape(), nullptr);
    ASSERT_NE(part->GetShape(), nullptr);
    ASSERT_EQ(part->GetRigidbody(), BodyOf(*holder));
    EXPECT_EQ(part->GetShape()->GetLocalPose().position, Vector3f(2, 0, 0));

    // Only the body's object moves, so both local poses stay as they were, while the part's world
    // pose follows: (10, 5, 0) + (2, 0, 0) = (12, 5, 0).
    holder->GetTransform()->SetPosition(Vector3f(10, 5, 0));
    EXPECT_EQ(own->GetShape()->GetLocalPose().position, Vector3f(0, 0, 0));
    EXPECT_EQ(part->GetShape()->GetLocalPose().position, Vector3f(2, 0, 0));
    EXPECT_EQ(part->GetShape()->GetGlobalPose().position, Vector3f(12, 5, 0));

    own->SetCenter(Vector3f(0, 1, 0));
    EXPECT_EQ(own->GetShape()->GetLocalPose().position, Vector3f(0, 1, 0));
    child->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(part->GetShape()->GetLocalPose().position, Vector3f(3, 0, 0));
    // Moving the body again checks that the new places, not the old ones, are kept. The part ends
    // at x = -4 + 3 = -1.
    holder->GetTransform()->SetPosition(Vector3f(-4, 0, 0));
    EXPECT_EQ(own->GetShape()->GetLocalPose().position, Vector3f(0, 1, 0));
    const Vector3f moved = part->GetShape()->GetGlobalPose().position;
    EXPECT_NEAR(moved.x, -1.0F, 1e-5F);
    EXPECT_NEAR(moved.y, 0.0F, 1e-5F);

    // Turning the body's object keeps a shape's place on the body, unless a parent stretched along
    // one axis makes the turned centre land elsewhere on the body: at 45 degrees under a parent
    // twice as long along x, the centre (1, 0, 0) goes to (1.5, -0.5, 0) on the body.
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.78539816F);
    holder->GetTransform()->SetRotation(turn);
    EXPECT_NEAR(own->GetShape()->GetLocalPose().position.y, 1.0F, 1e-6F);
    EXPECT_NEAR(own->GetShape()->GetLocalPose().position.x, 0.0F, 1e-6F);
    // The centre (0, 1, 0) turned by 45 degrees about z is (-0.7071, 0.7071, 0), added to the
    // holder's position (-4, 0, 0).
    const Vector3f turnedOwn = own->GetShape()->GetGlobalPose().position;
    EXPECT_NEAR(turnedOwn.x, -4.0F - 0.70710678F, 1e-5F);
    EXPECT_NEAR(turnedOwn.y, 0.70710678F, 1e-5F);
    Vorta::GameObject* stretched = MakeGameObject("Stretched");
    stretched->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    Vorta::GameObject* inside = MakeObject("Inside", Vector3f(0, 0, 0), kDynamic);
    inside->GetTransform()->SetParent(stretched->GetTransform());
    // Set after the parent, so that the local scale is one whatever the reparenting did to it, and
    // the only stretch comes from the parent.
    inside->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    auto* offCentre = Add<BoxCollider>(*inside, "BoxCollider");
    offCentre->SetCenter(Vector3f(1, 0, 0));
    ASSERT_NE(offCentre->GetShape(), nullptr);
    EXPECT_EQ(offCentre->GetShape()->GetLocalPose().position, Vector3f(2, 0, 0));
    // The turned centre (0.7071, 0.7071) is stretched to (1.4142, 0.7071) in the world, and
    // turning it back by 45 degrees into the body's frame gives (1.5, -0.5).
    inside->GetTransform()->SetLocalRotation(turn);
    const Vector3f onBody = offCentre->GetShape()->GetLocalPose().position;
    EXPECT_NEAR(onBody.x, 1.5F, 1e-5F);
    EXPECT_NEAR(onBody.y, -0.5F, 1e-5F);
    const Vector3f inWorld = offCentre->GetShape()->GetGlobalPose().position;
    // The Transform is the reference: the shape has to lie where the object's own matrix puts the
    // centre.
    const Vector3f expected = inside->GetTransform()->TransformPoint(Vector3f(1, 0, 0));
    EXPECT_NEAR(inWorld.x, expected.x, 1e-5F);
    EXPECT_NEAR(inWorld.y, expected.y, 1e-5F);
}

// The shape exists only while the collider is enabled and its object is active. Settings changed
// in between must show up in the next shape.
TEST_F(ColliderTest, EnablingLayersAndActivationCreateAndReleaseTheShape)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), kStatic);
    auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
    PhysicsKit::Shape* shape = box->GetShape();
    ASSERT_NE(shape, nullptr);
    // Enabling a collider that is already enabled must change nothing, so the address stays the
    // same.
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape(), shape);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), 0);
    // Without a shape the bounds are a point at the Transform.
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(box->GetBounds().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(box->GetBounds().m_Extent, Vector3f(0, 0, 0));
    box->SetEnabled(true);
    ASSERT_NE(box->GetShape(), nullptr);
    // The object moved while there was no shape, so the new one has to start from the current
    // Transform.
    EXPECT_EQ(box->GetShape()->GetGlobalPose().position, Vector3f(1, 2, 3));

    // The layer becomes the shape's group, at once on a live shape and again on the one created
    // after reactivation.
    gameObject->SetLayer(7);
    EXPECT_EQ(box->GetShape()->GetGroup(), 7);
    gameObject->Deactivate(kDeactivateNormal);
    EXPECT_EQ(box->GetShape(), nullptr);
    gameObject->Activate();
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetShape()->GetGroup(), 7);
}

// A size that is not a number must be reported and refused when the shape is created, both for a
// collider on its own and for one on a body.
TEST_F(ColliderTest, ANotANumberSizeLeavesTheColliderWithoutAShape)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (BodyKind kind : {kStatic, kDynamic})
    {
        Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), kind);
        auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
        // Disabled before the bad size is set, so that the only attempt to build a shape with it
        // happens while the log below is listening.
        box->SetEnabled(false);
        box->SetSize(Vector3f(nan, 1, 1));
        ObjectLog log;
        box->SetEnabled(true);
        EXPECT_TRUE(log.Contains("This collider has some illegal parameters. Choose 'Reset' in the component popup "
                                 "menu to fix it."))
            << kind;
        EXPECT_EQ(box->GetShape(), nullptr);
        DestroyGameObjectHierarchy(*gameObject);
    }
}

// The inertia follows the shape, while the mass set by hand stays. For the unit box it is 6 * (1 +
// 1) / 12 = 1, and for size (1, 2, 3) it is 6 * (4 + 9) / 12 = 6.5.
TEST_F(ColliderTest, ASizeChangeOnABodyRecomputesItsMass)
{
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), kDynamic);
    auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
    Rigidbody* body = BodyOf(*gameObject);
    body->SetMass(6.0F);
    // A solid box's inertia about each axis: m (b^2 + c^2) / 12.
    EXPECT_NEAR(body->GetInertiaTensor().x, 6.0F * 2.0F / 12.0F, 1e-4F);
    box->SetSize(Vector3f(1, 2, 3));
    EXPECT_NEAR(body->GetInertiaTensor().x, 6.0F * (4.0F + 9.0F) / 12.0F, 1e-3F);
    EXPECT_FLOAT_EQ(body->GetMass(), 6.0F);
}
// The box takes twice the extents, the sphere the largest extent as its radius, and the capsule
// the larger of the x and z extents as its radius and the full y size as its height. Without a
// mesh the defaults apply.
TEST_F(ColliderTest, ANewPrimitiveColliderFitsTheBoundsOfItsGameObjectsMesh)
{
    // A mesh spanning (0.5, 1, 1) to (1.5, 3, 5): centre (1, 2, 3), extents (0.5, 1, 2).
    Mesh* span = MakeTestMesh({Vector3f(0.5F, 1, 1), Vector3f(1.5F, 3, 5)}, {});
    for (bool withMesh : {true, false})
    {
        Vorta::GameObject* gameObject = MakeObject("Fitted", Vector3f(0, 0, 0), kStatic);
        // The mesh has to be in place before the colliders are added, because they are fitted at
        // that moment.
        if (withMesh)
            Add<MeshFilter>(*gameObject, "MeshFilter")->SetMesh(span);
        auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
        auto* sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        auto* capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
        const Vector3f centre = withMesh ? Vector3f(1, 2, 3) : Vector3f(0, 0, 0);
        EXPECT_EQ(box->GetSize(), withMesh ? Vector3f(1, 2, 4) : Vector3f(1, 1, 1));
        EXPECT_EQ(box->GetCenter(), centre);
        EXPECT_FLOAT_EQ(sphere->GetRadius(), withMesh ? 2.0F : 0.5F);
        EXPECT_EQ(sphere->GetCenter(), centre);
        EXPECT_FLOAT_EQ(capsule->GetRadius(), withMesh ? 2.0F : 0.5F);
        EXPECT_FLOAT_EQ(capsule->GetHeight(), withMesh ? 2.0F : 1.0F);
        EXPECT_EQ(capsule->GetCenter(), centre);
        // The live shape has the fitted size: a ray down through the box's top at its centre.
        RaycastHit hit;
        Ray ray(Vector3f(centre.x, 20, centre.z), Vector3f(0, -1, 0));
        // Cast against the box alone: with the mesh the sphere reaches up to y = 4 and would be
        // hit first in a scene query. The box's top is at 2 + 1 = 3, or at 0.5 without a mesh.
        ASSERT_TRUE(box->Raycast(ray, 100.0F, hit));
        EXPECT_NEAR(hit.point.y, withMesh ? 3.0F : 0.5F, 1e-4F);
        DestroyGameObjectHierarchy(*gameObject);
    }
}

} // namespace
