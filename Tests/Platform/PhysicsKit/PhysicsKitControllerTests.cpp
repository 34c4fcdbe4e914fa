/*
 * Moves capsule controllers against steps, a wall and ramps, and checks where they end up and what
 * they report. MakeController places a capsule by its feet, Walk adds a drop to each move, and
 * FeetOf turns the position back into a feet height, so the tests can compare with heights above
 * the ground. One hit list serves all controllers of a test, so cases that search it have to clear
 * it in between.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>

namespace
{
using namespace PhysicsKit;

// Keeps a shape again each time it is reported, so the list can hold duplicates and grows until a
// test clears it. It does not own the shapes.
class HitList : public ControllerHitReport
{
public:
    void OnShapeHit(const ControllerHit& hit) override { shapes.push_back(hit.shape); }
    std::vector<Shape*> shapes;
};

class PhysicsKitControllerTest : public PhysicsKitTestScene
{
protected:
    static constexpr float kRadius = 0.3F;
    static constexpr float kHeight = 1.0F;
    static constexpr float kSkin = 0.05F;

    void SetUp() override
    {
        PhysicsKitTestScene::SetUp();
        m_Ground = MakeGround();
    }
    // The step meshes go once the steps made of them have.
    void TearDown() override
    {
        for (TriangleMesh* mesh : m_StepMeshes)
            m_Kit->ReleaseTriangleMesh(*mesh);
        PhysicsKitTestScene::TearDown();
    }

    Controller* MakeController(const Vector3f& feet, float stepOffset = 0.3F, float slopeDegrees = 45.0F)
    {
        CapsuleControllerDesc desc;
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = stepOffset;
        // The limit is the cosine of the angle, so a steeper limit is a smaller number: 45 degrees
        // gives about 0.707, 60 degrees 0.5.
        desc.slopeLimit = std::cos(slopeDegrees * 3.14159265F / 180.0F);
        // The centre lies half the height, a radius and the skin above the feet: 0.5 + 0.3 + 0.05
        // = 0.85. FeetOf subtracts the same sum, so the two must change together.
        desc.position = feet + Vector3f(0, kHeight * 0.5F + kRadius + kSkin, 0);
        desc.hitReport = &m_Hits;
        return m_Scene->CreateCapsuleController(desc);
    }

    // A step from x = 1 to 5 and z = -2 to 2, of the height given: a box, or the same block as a
    // triangle mesh.
    Actor* MakeStep(float height, bool mesh)
    {
        if (!mesh)
            return MakeStatic(Box(Vector3f(2, height * 0.5F, 2)), Vector3f(3, height * 0.5F, 0));
        std::vector<Vector3f> corners;
        // The bits of i choose the corner: bit 0 the x side, bit 1 the top, bit 2 the z side.
        // Corner 3 is (5, height, -2).
        for (int i = 0; i < 8; ++i)
            corners.emplace_back((i & 1) ? 5.0F : 1.0F, (i & 2) ? height : 0.0F, (i & 4) ? 2.0F : -2.0F);
        // Two triangles for each face, in the order z = -2, z = 2, bottom, top, x = 1, x = 5, all
        // wound to face outward.
        const std::vector<uint32_t> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        MeshDesc desc;
        desc.points = corners.data();
        desc.pointCount = static_cast<uint32_t>(corners.size());
        desc.indices = triangles.data();
        desc.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
        std::vector<uint8_t> stream;
        EXPECT_TRUE(m_Kit->CookTriangleMesh(desc, stream));
        ShapeDesc shape;
        shape.type = kShapeTriangleMesh;
        shape.triangleMesh = m_Kit->CreateTriangleMesh(stream.data(), stream.size());
        // A null mesh is not listed, because TearDown dereferences each entry.
        if (shape.triangleMesh != nullptr)
            m_StepMeshes.push_back(shape.triangleMesh);
        // The corners are already in world coordinates, so the actor stays at the origin.
        return MakeStatic(shape, Vector3f(0, 0, 0));
    }

    // Walks with a fall each move, as gravity would; returns the flags of the last move.
    static uint32_t Walk(Controller& controller, const Vector3f& step, int moves)
    {
        // Overwritten by each move, so a side touched earlier but not in the last move does not
        // show in the result.
        uint32_t flags = 0;
        for (int i = 0; i < moves; ++i)
            flags = controller.Move(step + Vector3f(0, -0.2F, 0), 0xFFFFFFFFU, 0.0F, 1.0F);
        return flags;
    }

    static float FeetOf(const Controller& controller)
    {
        return controller.GetPosition().y - kHeight * 0.5F - kRadius - kSkin;
    }

    Actor* m_Ground = nullptr;
    HitList m_Hits;
    std::vector<TriangleMesh*> m_StepMeshes;
};

TEST_F(PhysicsKitControllerTest, AControllerClimbsAStepUnderItsOffsetAndStopsAtOneAboveAtAnyStride)
{
    struct Case
    {
        float stepHeight;
        bool climbs;
    };
    // Strides from 0.025 (a walk of 1.5 m/s at 60 frames a second) to 0.2; 0.25 and 0.35 sit just
    // either side of the offset of 0.3. At short strides the capsule's round end comes down on the
    // step's edge, not its top.
    for (bool mesh : {false, true})
        for (float stride : {0.025F, 0.05F, 0.1F, 0.2F})
            for (const Case& c : {Case{0.2F, true}, Case{0.45F, false}, Case{0.25F, true}, Case{0.35F, false}})
            {
                SCOPED_TRACE(testing::Message() << (mesh ? "mesh" : "box") << " step " << c.stepHeight
                                                << ", stride " << stride);
                Actor* step = MakeStep(c.stepHeight, mesh);
                Controller* controller = MakeController(Vector3f(0, 0, 0), 0.3F);
                ASSERT_NE(controller, nullptr);
                // The number of moves shrinks as the stride grows, so each case asks for 4 units:
                // 160 moves at 0.025, 20 at 0.2. With nothing in the way the controller ends near
                // x = 4, still on top of the step.
                uint32_t flags = Walk(*controller, Vector3f(stride, 0, 0), static_cast<int>(4.0F / stride));
                EXPECT_TRUE(flags & kControllerCollisionDown);
                if (c.climbs)
                {
                    EXPECT_NEAR(FeetOf(*controller), c.stepHeight, 0.02F);
                    EXPECT_GT(controller->GetPosition().x, 3.0F);
                }
                else
                {
                    EXPECT_NEAR(FeetOf(*controller), 0.0F, 0.02F);
                    // Stopped at the step's face (x = 1), a radius and a skin width before it.
                    EXPECT_NEAR(controller->GetPosition().x, 1.0F - kRadius - kSkin, 0.02F);
                    EXPECT_TRUE(flags & kControllerCollisionSides);
                    EXPECT_NE(std::find(m_Hits.shapes.begin(), m_Hits.shapes.end(), step->GetShape(0)),
                              m_Hits.shapes.end());
                }
                m_Scene->ReleaseController(*controller);
                m_Scene->ReleaseActor(*step);
                // Without this, shapes reported in an earlier case would still be in the list that
                // the next one searches.
                m_Hits.shapes.clear();
            }
}

TEST_F(PhysicsKitControllerTest, AControllerSlidesAlongAWall)
{
    // The wall's near face is at x = 1.5 - 0.5 = 1.
    MakeStatic(Box(Vector3f(0.5F, 2, 20)), Vector3f(1.5F, 2, 0));
    Controller* controller = MakeController(Vector3f(0, 0, 0));
    // The moves ask for 3 units in both x and z. The wall must stop x at 1 - 0.3 - 0.05 = 0.65 and
    // leave z its full 3.
    uint32_t flags = Walk(*controller, Vector3f(0.1F, 0, 0.1F), 30);
    EXPECT_TRUE(flags & kControllerCollisionSides);
    EXPECT_NEAR(controller->GetPosition().x, 1.0F - kRadius - kSkin, 0.02F);
    EXPECT_NEAR(controller->GetPosition().z, 3.0F, 0.05F) << "the part along the wall is kept";
}

TEST_F(PhysicsKitControllerTest, AControllerWalksUpSlopesUnderItsLimitAndRefusesSteeperOnes)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{30.0F, true}, Case{60.0F, false}})
    {
        float angle = c.degrees * 3.14159265F / 180.0F;
        // A ramp rising along +x from x = 1, its top face through (1, 0, 0).
        Quaternionf tilt = AxisAngleToQuaternion(Vector3f(0, 0, 1), angle);
        // From the foot of the ramp, goes half its length up the slope and half its thickness down
        // at right angles to it. At 30 degrees this gives x = 1 + 4.33 + 0.25 = 5.58 and y = 2.5 -
        // 0.43 = 2.07.
        Vector3f centre = Vector3f(1, 0, 0) + Vector3f(5 * std::cos(angle), 5 * std::sin(angle), 0) +
                          Vector3f(std::sin(angle), -std::cos(angle), 0) * 0.5F;
        Actor* ramp = MakeStatic(Box(Vector3f(5, 0.5F, 3)), centre, tilt);
        Controller* controller = MakeController(Vector3f(0, 0, 0), 0.3F, 45.0F);
        // The moves ask for x = 3, where the 30 degree face is 2 * tan(30) = 1.15 high. The bound
        // of 0.8 leaves room for distance lost on the slope.
        Walk(*controller, Vector3f(0.05F, 0, 0), 60);
        if (c.climbs)
            EXPECT_GT(FeetOf(*controller), 0.8F) << c.degrees << " degrees";
        else
            EXPECT_LT(FeetOf(*controller), 0.35F) << c.degrees << " degrees";
        m_Scene->ReleaseController(*controller);
        m_Scene->ReleaseActor(*ramp);
    }
}

TEST_F(PhysicsKitControllerTest, ControllerDescriptionsOutOfRangeAreRefused)
{
    CapsuleControllerDesc negativeStep;
    negativeStep.stepOffset = -0.1F;
    CapsuleControllerDesc noRadius;
    noRadius.radius = 0.0F;
    CapsuleControllerDesc notFinite;
    notFinite.position.x = std::nanf("");
    for (const CapsuleControllerDesc* desc : {&negativeStep, &noRadius, &notFinite})
    {
        // Made anew for each description, so a message from an earlier refusal cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(m_Scene->CreateCapsuleController(*desc), nullptr);
        EXPECT_FALSE(log.Messages().empty());
    }
    EXPECT_EQ(m_Scene->GetActorCount(), 1) << "only the ground";
}

TEST_F(PhysicsKitControllerTest, OthersMeetTheControllersCapsuleAndItsActorStaysWithIt)
{
    Controller* controller = MakeController(Vector3f(0, 0, 0));
    RaycastHit hit;
    ASSERT_NE(m_Scene->RaycastClosestShape(Vector3f(-5, 0.8F, 0), Vector3f(1, 0, 0), kAllShapes, hit, 0xFFFFFFFFU, 10),
              nullptr);
    EXPECT_EQ(hit.shape, controller->GetActor().GetShape(0));
    // The ray at y = 0.8 meets the straight part of the capsule, which spans 0.35 to 1.35. The
    // distance of 4.7 shows that queries see the radius without the skin.
    EXPECT_NEAR(hit.distance, 5.0F - kRadius, 1e-3F);
    LogCapture log;
    // The actor belongs to its controller, so releasing it directly is refused with a message. The
    // count stays at 2, the ground and this actor, until the controller itself is released.
    m_Scene->ReleaseActor(controller->GetActor());
    EXPECT_FALSE(log.Messages().empty());
    EXPECT_EQ(m_Scene->GetActorCount(), 2);
    m_Scene->ReleaseController(*controller);
    EXPECT_EQ(m_Scene->GetActorCount(), 1);
}
} // namespace
