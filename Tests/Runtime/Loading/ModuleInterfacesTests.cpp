#include "Runtime/Loading/ModuleInterfaces.h"

#include <gtest/gtest.h>

namespace
{
struct TestPhysics : IPhysics {};
struct TestRaycast : IRaycast {};
struct TestTerrain : ITerrainManager {};
struct TestAudio : IAudio {};
struct TestPhysics2D : IPhysics2D {};
struct TestAnimation : IAnimation {};
struct TestProvider : IAnimationStateNetworkProvider {};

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

    TestPhysics physics;
    TestRaycast raycast;
    TestTerrain terrain;
    TestAudio audio;
    TestPhysics2D physics2D;
    TestAnimation animation;
    TestProvider provider;

    SetIAudio(&audio);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(gIPhysics2D, nullptr);

    SetIPhysics(&physics);
    SetIRaycast(&raycast);
    SetITerrainManager(&terrain);
    SetIPhysics2D(&physics2D);
    SetIAnimation(&animation);
    SetIAnimationStateNetworkProvider(&provider);
    EXPECT_EQ(GetIPhysics(), &physics);
    EXPECT_EQ(GetIRaycast(), &raycast);
    EXPECT_EQ(GetITerrainManager(), &terrain);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(gIPhysics2D, &physics2D);
    EXPECT_EQ(GetIAnimation(), &animation);
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), &provider);

    // The modules' cleanups.
    SetIPhysics(nullptr);
    SetIRaycast(nullptr);
    SetITerrainManager(nullptr);
    SetIAudio(nullptr);
    SetIPhysics2D(nullptr);
    SetIAnimation(nullptr);
    SetIAnimationStateNetworkProvider(nullptr);
    EXPECT_TRUE(AllHoldersEmpty());
}
} // namespace
