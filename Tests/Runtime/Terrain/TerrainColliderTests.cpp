// The terrain collider on the player's physics kit: rays against the height-field shape, bodies on
// it, height changes, tree capsules and the terrain data's destruction.
#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using Vorta::GameObject;

namespace
{
// 65 samples a side enclose 64 cells, so over 64 world units a cell is one unit wide and sample
// numbers equal local coordinates.
constexpr int kSide = 65;

// Tests fill terrain data first, trees included, then hand it to MakeTerrain, which gives a
// collider its shapes. Objects go into the physics scene of the base fixture, where Step moves the
// balls.
class TerrainColliderTest : public PhysicsTest
{
protected:
    // Terrain data of 65 x 65 samples over the size, its normalised height at sample (x, y) f(x, y).
    TerrainData* MakeData(const Vector3f& size, const std::function<float(int, int)>& f)
    {
        auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        Heightmap& map = data->GetHeightmap();
        // The checks are EXPECT here because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(map.SetResolution(kSide));
        map.SetSize(size);
        std::vector<float> values(kSide * kSide);
        // Samples are stored row by row along x, so sample (x, y) is at y * 65 + x, and y runs
        // along the world's z.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                values[y * kSide + x] = f(x, y);
        EXPECT_TRUE(map.SetHeights(0, 0, kSide, kSide, values.data(), 0));
        data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        return data;
    }

    TerrainCollider* MakeTerrain(TerrainData* data, const Vector3f& position,
                                 const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* gameObject = MakeGameObject("Terrain");
        // The transform is placed before the collider is added and given its data, so the first
        // shape is already made at the final position.
        gameObject->GetTransform()->SetPosition(position);
        gameObject->GetTransform()->SetRotation(rotation);
        auto* collider = Add<TerrainCollider>(*gameObject, "TerrainCollider");
        collider->SetTerrainData(PPtr<TerrainData>(data));
        // The call goes through the data itself, so it is skipped for a collider made without any.
        if (data != nullptr)
            data->AddUser(gameObject);
        return collider;
    }

    // A dynamic ball with gravity, dropped from the position.
    Rigidbody* DropBall(const Vector3f& position, float radius)
    {
        GameObject* ball = MakeObject("Ball", position, kDynamic);
        Add<SphereCollider>(*ball, "SphereCollider")->SetRadius(radius);
        Rigidbody* body = BodyOf(*ball);
        body->SetUseGravity(true);
        return body;
    }

    // An inactive prefab whose capsule (or box) the trees copy.
    GameObject* MakeTreePrefab(const char* colliderClass, float radius, float height, const Vector3f& center)
    {
        GameObject* prefab = MakeGameObject("Pine");
        prefab->SetLayer(5);
        // Compared as a std::string, since two const char pointers would compare addresses. Any
        // other class takes the box path, where the radius, height and centre are ignored.
        if (std::string(colliderClass) != "CapsuleCollider")
        {
            Add<BoxCollider>(*prefab, colliderClass);
            prefab->Deactivate(kDeactivateNormal);
            return prefab;
        }
        auto* capsule = Add<CapsuleCollider>(*prefab, colliderClass);
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter(center);
        prefab->Deactivate(kDeactivateNormal);
        return prefab;
    }
};

// Hills with a different slope in every cell, so either split of a cell would show.
float Bumps(int x, int y)
{
    // Unsigned arithmetic wraps, so the heights are the same on every run. They run from 0.3, as
    // at sample (0, 0), to just under 0.7, which over a height of 20 is 6 to 14 units.
    const uint32_t hash = static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U;
    return 0.3F + 0.4F * static_cast<float>(hash % 1000) / 1000.0F;
}

TEST_F(TerrainColliderTest, DownwardRaysMeetTheSurfaceUnderEachCellsSplitWhateverTheRotation)
{
    // The three sides differ, and with 64 cells over 48 units a cell is 1 x 0.75, so swapped axes
    // would give wrong heights.
    TerrainData* data = MakeData(Vector3f(64, 20, 48), Bumps);
    const Vector3f position(10, 2, -5);
    TerrainCollider* collider =
        MakeTerrain(data, position, EulerToQuaternion(Vector3f(0.3F, 0.7F, 0)));
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetInverseTerrainSize(), Vector3f(1.0F / 64, 1.0F / 20, 1.0F / 48));
    const PhysicsKit::Pose pose = collider->GetShape()->GetGlobalPose();
    EXPECT_EQ(pose.position, position);
    EXPECT_EQ(pose.rotation, Quaternionf::identity()) << "the transform's rotation is not the height field's";

    const Heightmap& map = data->GetHeightmap();
    // A fixed seed makes the same thousand points on every run, so a failure can be repeated.
    uint32_t seed = 112;
    auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        // The upper 24 bits over 2 to the power 24 fit a float exactly and lie in [0, 1). A ray
        // can start on the near edge of the terrain but never on the far one.
        return static_cast<float>(seed >> 8) / 16777216.0F;
    };
    for (int i = 0; i < 1000; ++i)
    {
        // Drawn in two statements so that u always comes before v; as arguments of one call their
        // order would be unspecified.
        const float u = next();
        const float v = next();
        // The surface lies between y = 8 and 16, so a ray from 40 with length 100 starts above it
        // and passes right through. The origin ignores the transform's rotation, as the field
        // does.
        const Vector3f origin(position.x + u * 64, 40, position.z + v * 48);
        PhysicsKit::RaycastHit hit;
        ASSERT_TRUE(collider->GetShape()->Raycast(origin, Vector3f(0, -1, 0), 100, hit)) << u << ", " << v;
        // The heightmap's height is relative to the terrain, so the position's y is added to
        // compare it with the world-space hit.
        ASSERT_NEAR(hit.point.y, position.y + map.GetInterpolatedHeight(u, v), 1e-4F) << u << ", " << v;
    }
    // A hit's texture coordinate is where it lies over the terrain.
    struct TexCoordCase
    {
        Vector3f point;
        Vector2f texCoord;
    };
    // The coordinate is the point's offset from the terrain's position over its size: 16 / 64 =
    // 0.25 and 36 / 48 = 0.75. The point's height differs between the cases and has no effect, nor
    // do the (0.3, 0.3) passed in.
    for (const TexCoordCase& c : {TexCoordCase{position, Vector2f(0, 0)},
                                  TexCoordCase{Vector3f(position.x + 64, 7, position.z + 48), Vector2f(1, 1)},
                                  TexCoordCase{Vector3f(position.x + 16, 0, position.z + 36), Vector2f(0.25F, 0.75F)}})
        EXPECT_EQ(CalculateRaycastTexCoord(collider, Vector2f(0.3F, 0.3F), c.point, 5, 0), c.texCoord) << c.point.x;

    // A rotation of the transform later moves nothing either.
    collider->GetGameObject()->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.2F, 0)));
    EXPECT_EQ(collider->GetShape()->GetGlobalPose().rotation, Quaternionf::identity());
}

TEST_F(TerrainColliderTest, ABallRestsOnFlatGroundRollsDownASlopeAndFollowsTheHeightsSet)
{
    // Flat at 0.25 for x below 32, falling along x beyond.
    TerrainData* data = MakeData(Vector3f(64, 20, 64), [](int x, int) {
        // The flat part is 0.25 * 20 = 5 units high. Beyond x = 32 the ground drops 4 units over
        // 32, reaching 0.05 * 20 = 1 at the far edge.
        return x < 32 ? 0.25F : 0.25F - 0.2F * static_cast<float>(x - 32) / 32.0F;
    });
    TerrainCollider* collider = MakeTerrain(data, Vector3f(0, 0, 0));
    ASSERT_NE(collider->GetShape(), nullptr);
    Rigidbody* resting = DropBall(Vector3f(10, 8, 20), 0.5F);
    Rigidbody* rolling = DropBall(Vector3f(40, 8, 40), 0.5F);
    Step(200);
    // A resting ball's centre is one radius above the ground: 5 + 0.5.
    EXPECT_NEAR(resting->GetPosition().y, 5.0F + 0.5F, 0.05F);
    EXPECT_NEAR(resting->GetPosition().x, 10.0F, 0.05F);
    EXPECT_GT(rolling->GetPosition().x, 41.0F) << "downhill is +x";
    EXPECT_LT(rolling->GetPosition().y, 8.0F - 2.0F);

    // Lowering the ground under the resting ball: the kit field is written in place, the shape
    // rebuilt on it, and the ball falls onto the new surface.
    PhysicsKit::HeightField* field = data->GetHeightmap().GetNxHeightField();
    // The patch starts at sample (5, 15) and spans 11 samples each way, x 5 to 15 and z 15 to 25,
    // so the ball at (10, 20) is in its middle. Its new height is 0.1 * 20 = 2.
    const std::vector<float> lower(11 * 11, 0.1F);
    ASSERT_TRUE(data->GetHeightmap().SetHeights(5, 15, 11, 11, lower.data(), 0));
    EXPECT_EQ(data->GetHeightmap().GetNxHeightField(), field);
    ASSERT_NE(collider->GetShape(), nullptr);
    // A body at rest may have gone to sleep, and a sleeping body is not simulated, so it would
    // hang where the ground used to be.
    resting->WakeUp();
    Step(150);
    EXPECT_NEAR(resting->GetPosition().y, 2.0F + 0.5F, 0.05F);
}

TEST_F(TerrainColliderTest, TreesWithCapsulePrefabsGetCapsuleActorsOfTheirScale)
{
    struct Case
    {
        const char* what;
        const char* prefabCollider;
        float prefabHeight;
        float widthScale;
        float heightScale;
        int prototype;
        // Expected capsule; none when radius is 0.
        float radius;
        float height;
        Vector3f offset;
        // Text the log must contain. Null leaves the log unchecked for that case.
        const char* message;
    };
    const Vector3f center(0.2F, 1.0F, -0.4F);
    // Radius is 0.5 times the width scale's size. Height is the part between the caps, scaled
    // height less two radii: 2 * 3 - 2 * 1 = 4. With unit scales 0.5 - 1 would be negative, so it
    // stops at 1e-5. The offset is the centre times the signed scales, width for x and z and
    // height for y.
    const Case cases[] = {
        {"unit scales", "CapsuleCollider", 0.5F, 1, 1, 0, 0.5F, 1e-5F, Vector3f(0.2F, 1.0F, -0.4F), nullptr},
        {"scaled", "CapsuleCollider", 2, 2, 3, 0, 1.0F, 4.0F, Vector3f(0.4F, 3.0F, -0.8F), nullptr},
        {"negative scales keep the offset's sign", "CapsuleCollider", 2, -2, -3, 0, 1.0F, 4.0F,
         Vector3f(-0.4F, -3.0F, 0.8F), nullptr},
        {"a box prefab", "BoxCollider", 2, 1, 1, 0, 0, 0, Vector3f(), nullptr},
        {"a prototype that does not exist", "CapsuleCollider", 2, 1, 1, 3, 0, 0, Vector3f(),
         "Prototype for tree missing."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainData* data = MakeData(Vector3f(64, 20, 64), [](int, int) { return 0.5F; });
        GameObject* prefab = MakeTreePrefab(c.prefabCollider, 0.5F, c.prefabHeight, center);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().emplace_back().prefab = PPtr<GameObject>(prefab);
        TreeInstance tree;
        // Given as fractions of the terrain's size: here 16, 10 and 48 units from its corner.
        tree.position = Vector3f(0.25F, 0.5F, 0.75F);
        tree.widthScale = c.widthScale;
        tree.heightScale = c.heightScale;
        tree.index = c.prototype;
        trees.GetInstances().push_back(tree);
        // Opened before the collider is made, because a missing prototype is reported while the
        // tree shapes are built.
        LogCapture log;
        TerrainCollider* collider = MakeTerrain(data, Vector3f(100, 1, 200));
        // A tree that yields no capsule must not cost the terrain its own shape.
        ASSERT_NE(collider->GetShape(), nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
        }
        // The continue skips the end of the loop, so this branch repeats the cleanup: the
        // collider's object first, then the data it uses.
        if (c.radius == 0.0F)
        {
            EXPECT_TRUE(collider->GetTreeShapes().empty());
            DestroyObjectImmediateChecked(collider->GetGameObject(), true);
            DestroyObjectNow(data);
            continue;
        }
        ASSERT_EQ(collider->GetTreeShapes().size(), 1U);
        PhysicsKit::Shape& shape = *collider->GetTreeShapes()[0];
        EXPECT_EQ(shape.GetType(), PhysicsKit::kShapeCapsule);
        EXPECT_NEAR(shape.GetRadius(), c.radius, 1e-6F);
        EXPECT_NEAR(shape.GetHeight(), c.height, 1e-6F);
        EXPECT_EQ(shape.GetGroup(), 5) << "the prefab's layer";
        // The trunk's base in world space: (116, 11, 248). The capsule's position is this plus the
        // scaled offset.
        const Vector3f base(100 + 0.25F * 64, 1 + 0.5F * 20, 200 + 0.75F * 64);
        const Vector3f at = shape.GetGlobalPose().position;
        EXPECT_NEAR(at.x, base.x + c.offset.x, 1e-4F);
        EXPECT_NEAR(at.y, base.y + c.offset.y, 1e-4F);
        EXPECT_NEAR(at.z, base.z + c.offset.z, 1e-4F);
        // A tree's shape leads back to the terrain collider, so a hit on a tree counts as a hit on
        // the terrain.
        EXPECT_EQ(shape.GetUserData(), collider);
        DestroyObjectImmediateChecked(collider->GetGameObject(), true);
        DestroyObjectNow(data);
    }
}

// The kit refuses the third tree's actor (its position is not finite): the error is logged and
// none of the trees' actors remains, while the height-field shape stays.
TEST_F(TerrainColliderTest, ATreeActorTheKitRefusesLeavesNoTreeActor)
{
    TerrainData* data = MakeData(Vector3f(64, 20, 64), Bumps);
    GameObject* prefab = MakeTreePrefab("CapsuleCollider", 0.5F, 4, Vector3f(0, 2, 0));
    data->GetTreeDatabase().GetTreePrototypes().emplace_back().prefab = PPtr<GameObject>(prefab);
    // Good trees stand on both sides of the bad one. The two before it show that actors already
    // made are released again, and the one after it that the work does not leave a lone later tree
    // behind.
    for (float x : {0.25F, 0.5F, std::numeric_limits<float>::quiet_NaN(), 0.75F})
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.5F, 0.5F);
        tree.widthScale = tree.heightScale = 1;
        data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    // Counted before the terrain exists, so the check at the end measures only what this collider
    // added.
    const int staticShapes = GetDynamicsScene()->GetStaticShapeCount();
    LogCapture log;
    TerrainCollider* collider = MakeTerrain(data, Vector3f(0, 0, 0));
    EXPECT_TRUE(log.AnyMessageContains("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"))
        << log.Text();
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), staticShapes + 1) << "the height field's shape alone";
}

// The asset's destruction reaches its colliders while the kit height field still exists: every
// shape, the trees' too, is released; a collider without terrain data has no shape and says nothing.
TEST_F(TerrainColliderTest, DestroyingTheTerrainDataReleasesTheShapesOfEveryCollider)
{
    TerrainData* data = MakeData(Vector3f(64, 20, 64), Bumps);
    GameObject* prefab = MakeTreePrefab("CapsuleCollider", 0.5F, 4, Vector3f(0, 2, 0));
    data->GetTreeDatabase().GetTreePrototypes().emplace_back().prefab = PPtr<GameObject>(prefab);
    TreeInstance tree;
    tree.position = Vector3f(0.5F, 0.5F, 0.5F);
    tree.widthScale = tree.heightScale = 1;
    data->GetTreeDatabase().GetInstances().push_back(tree);
    TerrainCollider* first = MakeTerrain(data, Vector3f(0, 0, 0));
    // Both colliders share one terrain data with one tree, so each holds a height-field shape and
    // a capsule, four static shapes together.
    TerrainCollider* second = MakeTerrain(data, Vector3f(64, 0, 0));
    ASSERT_NE(first->GetShape(), nullptr);
    ASSERT_EQ(second->GetTreeShapes().size(), 1U);
    // A change of heights rebuilds both, each once, though each relinks itself while it rebuilds.
    PhysicsKit::Shape* before = first->GetShape();
    const std::vector<float> raised(4, 0.9F);
    ASSERT_TRUE(data->GetHeightmap().SetHeights(30, 30, 2, 2, raised.data(), 0));
    EXPECT_NE(first->GetShape(), nullptr);
    // The old pointer is only compared, never followed, since its shape may be gone by now.
    EXPECT_NE(first->GetShape(), before);
    // Still one: the rebuild replaces the tree's capsule and does not add a second beside it.
    EXPECT_EQ(second->GetTreeShapes().size(), 1U);
    // Taken after the rebuild, so the drop of 4 below is exactly two height-field shapes and two
    // capsules.
    const int staticShapes = GetDynamicsScene()->GetStaticShapeCount();
    DestroyObjectNow(data);
    EXPECT_EQ(first->GetShape(), nullptr);
    EXPECT_EQ(second->GetShape(), nullptr);
    EXPECT_TRUE(second->GetTreeShapes().empty());
    EXPECT_EQ(GetDynamicsScene()->GetStaticShapeCount(), staticShapes - 4);

    // Opened only now, so that messages from the earlier steps cannot count against the collider
    // without data.
    LogCapture log;
    TerrainCollider* none = MakeTerrain(nullptr, Vector3f(0, 0, 0));
    EXPECT_EQ(none->GetShape(), nullptr);
    EXPECT_EQ(none->GetTerrainData(), nullptr);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}
} // namespace
