/*
 * Checks the global holders through which modules publish their interfaces, the segment batch
 * helpers and the active color space query. The holders, the graphics queries and the manager
 * table are state of the whole process, so each test that fills them empties them again before it
 * ends. The segment tests are pure calculations on small hand-checked inputs.
 */
#include "Runtime/Loading/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct TestRaycast : IRaycast
{
    size_t BatchIntersect(const BatchedSegment*, size_t, SegmentHitRecord*, uint32_t, bool) override { return 0; }
    bool Raycast(const Ray&, float, uint32_t, RayHitRecord&) override { return false; }
};
struct TestAudio : IAudio {};
struct TestPhysics2D : IPhysics2D {};
struct TestAnimation : IAnimation {};
struct TestProvider : IAnimationStateNetworkProvider
{
    int GetStateCount(Vorta::Component&) override { return 0; }
    void GetStates(Vorta::Component&, AnimationStateNetworkRecord*, int) override {}
    bool SetStates(Vorta::Component&, const AnimationStateNetworkRecord*, int) override { return false; }
};

// The 2D physics holder is read as a plain variable, the others through their getters.
bool AllHoldersEmpty()
{
    return GetIPhysics() == nullptr && GetIRaycast() == nullptr && GetITerrainManager() == nullptr &&
           GetIAudio() == nullptr && gIPhysics2D == nullptr && GetIAnimation() == nullptr &&
           GetIAnimationStateNetworkProvider() == nullptr;
}

TEST(ModuleInterfacesTest, HoldersStartEmptyAndEachKeepsOnlyItsOwnModule)
{
    // No module of this test program has started.
    ASSERT_TRUE(AllHoldersEmpty());

    // The holders never call through: the physics and terrain holders get stand-in addresses, as
    // their interfaces have operations only their modules implement.
    alignas(IPhysics) char physicsStandIn[sizeof(void*)] = {};
    IPhysics* physicsAddress = reinterpret_cast<IPhysics*>(physicsStandIn);
    alignas(ITerrainManager) char terrainStandIn[sizeof(void*)] = {};
    ITerrainManager* terrainAddress = reinterpret_cast<ITerrainManager*>(terrainStandIn);
    TestRaycast raycast;
    TestAudio audio;
    TestPhysics2D physics2D;
    TestAnimation animation;
    TestProvider provider;

    // One holder is filled alone first, so that a setter writing to a neighbour's holder would
    // show in the checks that follow.
    SetIAudio(&audio);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(gIPhysics2D, nullptr);

    SetIPhysics(physicsAddress);
    SetIRaycast(&raycast);
    SetITerrainManager(terrainAddress);
    SetIPhysics2D(&physics2D);
    SetIAnimation(&animation);
    SetIAnimationStateNetworkProvider(&provider);
    EXPECT_EQ(GetIPhysics(), physicsAddress);
    EXPECT_EQ(GetIRaycast(), &raycast);
    EXPECT_EQ(GetITerrainManager(), terrainAddress);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(gIPhysics2D, &physics2D);
    EXPECT_EQ(GetIAnimation(), &animation);
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), &provider);

    // The modules' cleanups.
    SetIPhysics(nullptr);
    // The objects set above live on this test's stack, so a holder left filled would point at dead
    // memory once the test returns, and a repeated run would fail its first assertion.
    SetIRaycast(nullptr);
    SetITerrainManager(nullptr);
    SetIAudio(nullptr);
    SetIPhysics2D(nullptr);
    SetIAnimation(nullptr);
    SetIAnimationStateNetworkProvider(nullptr);
    EXPECT_TRUE(AllHoldersEmpty());
}
} // namespace

namespace
{
TEST(SegmentBatchTest, BoundsCoverEveryStartAndEndPoint)
{
    const BatchedSegment segments[] = {
        {1, Vector3f(1, -2, 3), Vector3f(-4, 5, 0)},
        {2, Vector3f(2, 2, 2), Vector3f(0, -7, 9)},
    };
    // Both ends of both segments count: the smallest x is -4, from the end of the first, and the
    // largest x is 2, from the start of the second.
    SegmentBatchBounds bounds = ComputeSegmentBatchBounds(segments, 2);
    EXPECT_EQ(bounds.minimum.x, -4.0F);
    EXPECT_EQ(bounds.minimum.y, -7.0F);
    EXPECT_EQ(bounds.minimum.z, 0.0F);
    EXPECT_EQ(bounds.maximum.x, 2.0F);
    EXPECT_EQ(bounds.maximum.y, 5.0F);
    EXPECT_EQ(bounds.maximum.z, 9.0F);

    // An empty batch gives inverted bounds, minimum at plus infinity and maximum at minus
    // infinity, so the first point merged into them would replace both.
    SegmentBatchBounds empty = ComputeSegmentBatchBounds(nullptr, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isinf(empty.minimum[i]) && empty.minimum[i] > 0.0F);
        EXPECT_TRUE(std::isinf(empty.maximum[i]) && empty.maximum[i] < 0.0F);
    }
}

TEST(SegmentBatchTest, SegmentBoxOverlapCountsTouchingAndScansEveryBox)
{
    // The second vector is the half size: the first box spans 9 to 11 in x and the second -1 to 1,
    // which is why a segment ending at x = 9 touches the first.
    const AABB boxes[] = {
        AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
    };
    struct Case
    {
        Vector3f start;
        Vector3f end;
        int count;
        bool overlaps;
    };
    // The bounds of the segment are what is compared, with touching counted as overlap. The
    // segment from (-3, 1) to (-1, 3) does not itself pass through (-1, 1), but its bounds have
    // that corner in common with the second box.
    const Case cases[] = {
        {Vector3f(0.5F, 0.5F, 0.5F), Vector3f(0.5F, 0.5F, 0.5F), 2, true}, // a point inside the second box
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 2, true},                   // a point on a corner
        {Vector3f(2, 2, 2), Vector3f(3, 3, 3), 2, false},
        {Vector3f(-3, 1, 0), Vector3f(-1, 3, 0), 2, true},                 // the boxes touch at (-1, 1)
        {Vector3f(5, 0, 0), Vector3f(9, 0, 0), 2, true},                   // reaches the first box's face
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, false},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1, false},                  // only the first box is asked
    };
    for (const Case& c : cases)
    {
        // The expected result depends on the count as well as the geometry: the origin lies in the
        // second box, so a count of 1 or 0 must answer false.
        BatchedSegment segment{7, c.start, c.end};
        EXPECT_EQ(SegmentOverlapsAnyBox(segment, boxes, c.count), c.overlaps)
            << c.start.x << "," << c.start.y << "," << c.start.z << " count " << c.count;
    }
}
} // namespace

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

namespace
{
bool HasColorSpaceCapability()
{
    return true;
}

TEST(ActiveColorSpaceTest, MinusOneWithoutPlayerSettingsElseTheirActiveColorSpace)
{
    // The test needs the slot empty at the start, since the first answer checked is the one given
    // without player settings.
    ASSERT_EQ(ManagerTable::GetManager(kPlayerSettingsSlot), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);

    ScopedManager<PlayerSettings> settings;
    settings->m_ActiveColorSpace = 1;
    ManagerTable::SetManager(kPlayerSettingsSlot, settings.get());
    // The stored value is 1, but it is reported as 0 until a query confirms the capability.
    EXPECT_EQ(GetActiveColorSpace(), 0) << "without the device capability";
    PlayerSettingsGraphicsQueries queries;
    queries.hasColorSpaceCapability = HasColorSpaceCapability;
    SetPlayerSettingsGraphicsQueries(queries);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // Default queries are put back and the slot is cleared while the settings still exist. The
    // holder destroys them at the end of the scope, and the table would otherwise keep a pointer
    // to a destroyed object.
    SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
    ManagerTable::SetManager(kPlayerSettingsSlot, nullptr);
}
} // namespace
