/*
 * Checks which renderers a camera's culling keeps, and that the scene's nodes, handles and
 * callbacks stay consistent while renderers come, move and go. Test renderers stand in for real
 * ones: they count the scene's calls and report a failure when certain calls arrive after their
 * removal. Most tests go through one fixture, whose Cull extracts the frustum planes, updates
 * queued bounds, culls and then ends the camera, which carries out removals deferred in between.
 * Culling settings stay in the fixture from one call to the next. The last test compares culling
 * with an exact separating-axis test on random boxes and frusta.
 */
#include "Runtime/Scene/CullingScene.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Counts what the scene tells it; after its removal (`destroyed`) any call is a failure,
// which is how a node left pointing at a destroyed renderer shows.
class TestRenderer : public SceneNodeRenderer
{
public:
    // By default a box with its centre at the origin and an extent of 1, on layer 0, which
    // OrthoCamera sees.
    explicit TestRenderer(const AABB& worldBounds = AABB(Vector3f::zero, Vector3f(1, 1, 1)), int rendererLayer = 0)
        : bounds(worldBounds), layer(rendererLayer)
    {
    }
    // The counter is for renderers the scene owns and deletes. Those owned by a test leave it
    // null.
    ~TestRenderer() override
    {
        if (deletions != nullptr)
            ++*deletions;
    }

    AABB GetWorldBounds() override
    {
        Check();
        return bounds;
    }
    int GetLayer() const override { return layer; }
    bool NeedsWillRenderObject() const override { return willRender; }
    // A changed lodGroup, lodMask or willRender is followed by RefreshNode in the tests, so that
    // the node takes up the new values.
    void GetLODData(int& groupIndex, uint32_t& mask) const override
    {
        groupIndex = lodGroup;
        mask = lodMask;
    }
    const TransformInfo& GetTransformInfo() override
    {
        Check();
        // Copied on each call, so a box changed by a test shows up here as well.
        info.worldAABB = bounds;
        return info;
    }
    void RendererBecameVisible() override
    {
        Check();
        // Counted before the callback runs, so the count is right even when the callback destroys
        // this renderer.
        ++becameVisible;
        if (onVisible)
            onVisible();
    }
    void RendererBecameInvisible() override
    {
        Check();
        ++becameInvisible;
        if (onInvisible)
            onInvisible();
    }
    void SendWillRenderObject() override
    {
        Check();
        ++willRenderCalls;
        if (onWillRender)
            onWillRender();
    }

    AABB bounds;
    int layer;
    bool willRender = false;
    int lodGroup = 0;
    uint32_t lodMask = 0;
    int becameVisible = 0, becameInvisible = 0, willRenderCalls = 0;
    // Set by the fixture's Destroy. The object itself stays allocated until the test ends, so a
    // late call reads valid memory and is reported instead of crashing.
    bool destroyed = false;
    int* deletions = nullptr;
    std::function<void()> onVisible, onInvisible, onWillRender;
    TransformInfo info;

private:
    // ADD_FAILURE does not return, so it also works in functions that have a result, and the test
    // goes on after it.
    void Check() const
    {
        if (destroyed)
            ADD_FAILURE() << "the scene called a renderer after its removal";
    }
};

// The projection is used without a view matrix, so the camera's space is the world's and a test
// can tell from a box's coordinates whether it is in view.
Matrix4x4f OrthoCamera()
{
    // Sees |x| <= 10, |y| <= 10, |z| <= 100.
    Matrix4x4f m;
    m.SetOrtho(-10, 10, -10, 10, -100, 100);
    return m;
}

// The extent is half the box's size: BoxAt(5, 0, 0) reaches from 4 to 6 along x.
AABB BoxAt(float x, float y, float z, float extent = 1)
{
    return AABB(Vector3f(x, y, z), Vector3f(extent, extent, extent));
}

class CullingSceneTest : public ::testing::Test
{
protected:
    // The renderers are held by unique_ptr, so the references handed out stay valid when the
    // vector grows. The scene gives a negative handle while removals are deferred, and then there
    // is no node to refresh.
    TestRenderer& Add(const AABB& bounds, int layer = 0)
    {
        renderers.push_back(std::make_unique<TestRenderer>(bounds, layer));
        TestRenderer& r = *renderers.back();
        int handle = scene.AddRenderer(&r);
        if (handle >= 0)
            scene.RefreshNode(handle);
        return r;
    }

    // What a renderer does when it is destroyed.
    void Destroy(TestRenderer& r)
    {
        // A renderer without a node has nothing to remove. The flag is set after RemoveNode, so
        // calls made during the removal itself are not counted as late.
        if (r.GetSceneHandle() >= 0)
            scene.RemoveNode(r.GetSceneHandle());
        r.destroyed = true;
    }

    // Only queues the change: the scene's bounds follow at the next UpdateDirtyBounds, which Cull
    // runs. The renderer needs a node.
    void Move(TestRenderer& r, const AABB& bounds)
    {
        r.bounds = bounds;
        scene.QueueDirtyBounds(r.GetSceneHandle());
    }

    // One camera: cull, render, then the removals deferred meanwhile.
    std::vector<SceneNodeRenderer*> Cull(const Matrix4x4f& worldToClip, bool endCamera = true)
    {
        CullResults results;
        // Only the matrix, the planes and their count are replaced. A culling mask or layer
        // distance set by a test stays in force for later culls.
        parameters.worldToClip = worldToClip;
        ExtractFrustumPlanes(worldToClip, parameters.planes);
        parameters.planeCount = 6;
        results.parameters = parameters;
        // Points into the fixture's table, which outlives these results. With an empty table the
        // count is 0.
        results.lodMasks = lodMasks.data();
        results.lodMaskCount = lodMasks.size();
        scene.BeginCamera();
        // Has to come before CullScene, or a box moved since the last cull would be tested where
        // it was.
        scene.UpdateDirtyBounds();
        SetSceneCullingCategories(results, scene);
        CullScene(scene, results);
        if (endCamera)
            scene.EndCamera();
        // Keeps the order of the visible nodes, which some tests compare exactly. After a call
        // with endCamera false, the caller ends the camera itself to get the deferred removals
        // done.
        std::vector<SceneNodeRenderer*> seen;
        for (const VisibleNode& node : results.visibleNodes)
            seen.push_back(node.renderer);
        return seen;
    }

    bool Sees(const std::vector<SceneNodeRenderer*>& seen, const TestRenderer& r)
    {
        return std::find(seen.begin(), seen.end(), &r) != seen.end();
    }

    // Every node's renderer knows its handle.
    void ExpectHandlesConsistent()
    {
        for (size_t i = 0; i < scene.GetNodeCount(); ++i)
        {
            const SceneNode& node = scene.GetNodes()[i];
            // Fatal, since the next line uses the pointer. An emptied static slot would fail here,
            // so this is for scenes without such slots.
            ASSERT_NE(nullptr, node.renderer) << "node " << i;
            EXPECT_EQ(static_cast<int>(i), node.renderer->GetSceneHandle()) << "node " << i;
        }
    }

    CullingScene scene;
    // Kept between culls, so a test sets a mask or distance once for as many cameras as it needs.
    CullingParameters parameters;
    std::vector<uint8_t> lodMasks;
    std::vector<std::unique_ptr<TestRenderer>> renderers;
};

// Removal keeps the node array dense: the last node fills the gap and its renderer learns the new
// handle. Handles are therefore indices that can change whenever another renderer goes.
TEST_F(CullingSceneTest, RemovalMovesTheLastNodeIntoTheSlotAndRejectsBadHandles)
{
    TestRenderer& a = Add(BoxAt(0, 0, 0));
    TestRenderer& b = Add(BoxAt(1, 0, 0));
    TestRenderer& c = Add(BoxAt(2, 0, 0));
    EXPECT_EQ(2, c.GetSceneHandle());

    EXPECT_EQ(&a, scene.RemoveNode(a.GetSceneHandle()));
    EXPECT_EQ(-1, a.GetSceneHandle());
    // c moved from slot 2 to slot 0, and its bounds must move along: the centre's x of 2 in slot 0
    // is c's.
    EXPECT_EQ(0, c.GetSceneHandle());
    EXPECT_FLOAT_EQ(2.0F, scene.GetBounds()[0].m_Center.x);
    ExpectHandlesConsistent();

    // The last node goes without a move.
    EXPECT_EQ(&b, scene.RemoveNode(1));
    EXPECT_EQ(1u, scene.GetNodeCount());
    EXPECT_EQ(0, c.GetSceneHandle());

    // One node is left, so 0 is the only valid handle. The three values lie below the range, just
    // past its end and far beyond it. Each must be refused without touching the node.
    for (int bad : {-1, 1, 100})
    {
        LogCapture log;
        EXPECT_EQ(nullptr, scene.RemoveNode(bad));
        EXPECT_TRUE(log.Contains("Invalid SceneHandle")) << bad;
        EXPECT_EQ(1u, scene.GetNodeCount());
    }
}

// The bounds update is queued under handle 1, and the removal of a then moves b to 0. If the queue
// kept the old handle, b would stay at x = 50, outside the view.
TEST_F(CullingSceneTest, QueuedBoundsFollowANodeThatIsMoved)
{
    TestRenderer& a = Add(BoxAt(0, 0, 0));
    TestRenderer& b = Add(BoxAt(50, 0, 0));
    EXPECT_FALSE(Sees(Cull(OrthoCamera()), b));

    Move(b, BoxAt(5, 0, 0));
    Destroy(a);
    ASSERT_EQ(0, b.GetSceneHandle());
    EXPECT_TRUE(Sees(Cull(OrthoCamera()), b));
    EXPECT_FLOAT_EQ(5.0F, scene.GetBounds()[0].m_Center.x);
}

// A renderer shows only if the bit of its layer is set in the mask. Layers 32 and -1 have no bit
// in 32, so even a full mask must not show them.
TEST_F(CullingSceneTest, LayersOutsideTheMaskOrTheRangeAreNeverVisible)
{
    struct Case
    {
        int layer;
        uint32_t mask;
        bool visible;
    } cases[] = {
        {31, ~0U, true}, {31, ~(1U << 31), false}, {0, 1U, true}, {3, 1U, false}, {32, ~0U, false}, {-1, ~0U, false},
    };
    for (const Case& c : cases)
    {
        TestRenderer& r = Add(BoxAt(0, 0, 0), c.layer);
        parameters.cullingMask = c.mask;
        EXPECT_EQ(c.visible, Sees(Cull(OrthoCamera()), r)) << "layer " << c.layer << " mask " << c.mask;
        // Leaves the scene empty, so each case tests a single node.
        Destroy(r);
    }
}

TEST_F(CullingSceneTest, LayerCullDistances)
{
    // Looking down -z from the origin, far plane at 100.
    Matrix4x4f perspective;
    // Wide and deep enough for both boxes, so it is the layer distance alone that hides the far
    // one.
    perspective.SetPerspective(60, 1, 0.5F, 100);
    TestRenderer& nearBox = Add(BoxAt(0, 0, -5, 0.5F), 2);
    TestRenderer& farBox = Add(BoxAt(0, 0, -50, 0.5F), 2);

    struct Case
    {
        int mode;
        float distance;
        bool nearVisible, farVisible;
    } cases[] = {
        {kLayerCullSpherical, 0, true, true},   // 0: unlimited
        {kLayerCullSpherical, 10, true, false}, // radius around the camera position
        {kLayerCullPlanar, 0, true, true},      // 0: the far plane itself
        {kLayerCullPlanar, 20, true, false},    // the far plane moved to 20
        {kLayerCullNone, 1, true, true},
    };
    for (const Case& c : cases)
    {
        parameters.layerCullMode = c.mode;
        // Index 2 is the layer of both boxes. The distances of the other layers stay as they are.
        parameters.layerFarCullDistances[2] = c.distance;
        std::vector<SceneNodeRenderer*> seen = Cull(perspective);
        EXPECT_EQ(c.nearVisible, Sees(seen, nearBox)) << "mode " << c.mode << " distance " << c.distance;
        EXPECT_EQ(c.farVisible, Sees(seen, farBox)) << "mode " << c.mode << " distance " << c.distance;
    }
}

// A renderer's mask is compared with its group's entry in the table. Mask 1 against entry 0x01
// shares a bit and shows, mask 2 shares none, and group 5 lies beyond the two entries. A mask of 0
// means that no group controls the renderer.
TEST_F(CullingSceneTest, LodControlledRenderersNeedTheirLodShown)
{
    // Entry 0 stands for no group and shows nothing.
    lodMasks = {0x00, 0x01};
    struct Case
    {
        int group;
        uint32_t mask;
        bool visible;
    } cases[] = {
        {0, 0, true},      // not LOD-controlled
        {0, 1, false},     // its group is disabled: entry 0 shows nothing
        {1, 1, true},
        {1, 2, false},
        {5, 1, false},     // beyond the table
    };
    for (const Case& c : cases)
    {
        TestRenderer& r = Add(BoxAt(0, 0, 0));
        r.lodGroup = c.group;
        r.lodMask = c.mask;
        // Add refreshed the node while both values were still 0, so it has to be refreshed again
        // after they are set.
        scene.RefreshNode(r.GetSceneHandle());
        EXPECT_EQ(c.visible, Sees(Cull(OrthoCamera()), r)) << "group " << c.group << " mask " << c.mask;
        Destroy(r);
    }
}

// Being seen is reported during the cull, being unseen only at the start of a later frame, when it
// is known that no camera saw the renderer. Two cameras a frame show that a second sighting sends
// no second message.
TEST_F(CullingSceneTest, VisibilityMessagesOncePerChange)
{
    TestRenderer& r = Add(BoxAt(0, 0, 0));
    // The notification has to come first: it looks back at the frame just finished, before the new
    // culls change the visibility marks.
    auto frame = [&] {
        scene.NotifyBecameInvisible();
        Cull(OrthoCamera());
        Cull(OrthoCamera());
    };

    frame(); // seen by two cameras
    EXPECT_EQ(1, r.becameVisible);
    frame(); // still seen
    EXPECT_EQ(1, r.becameVisible);
    EXPECT_EQ(0, r.becameInvisible);

    // The new bounds are taken up in the next frame's cull, after that frame's notification. That
    // is why the message needs one frame more.
    Move(r, BoxAt(500, 0, 0));
    frame(); // seen by no camera: told at the start of the next frame
    EXPECT_EQ(0, r.becameInvisible);
    frame();
    EXPECT_EQ(1, r.becameInvisible);
    frame();
    EXPECT_EQ(1, r.becameInvisible);

    Move(r, BoxAt(0, 0, 0));
    frame();
    EXPECT_EQ(2, r.becameVisible);
}

// A callback destroys two renderers while the camera is culling. Their nodes must stay until the
// camera ends, because the cull is still working with their indices, but neither may be called or
// returned again.
TEST_F(CullingSceneTest, RendererDestroyedFromWillRenderIsDroppedAndRemovedAfterTheCamera)
{
    TestRenderer& keeper = Add(BoxAt(0, 0, 0));
    TestRenderer& self = Add(BoxAt(1, 0, 0));
    TestRenderer& other = Add(BoxAt(2, 0, 0));
    TestRenderer& last = Add(BoxAt(3, 0, 0));
    // "self" destroys itself and "other", which is also waiting for its will-render call.
    self.willRender = other.willRender = true;
    // Refreshed because willRender was set after Add had already registered the nodes.
    scene.RefreshNode(self.GetSceneHandle());
    scene.RefreshNode(other.GetSceneHandle());
    self.onWillRender = [&] {
        Destroy(self);
        Destroy(other);
        // Still in the scene meanwhile: the removal waits for the camera's end.
        EXPECT_EQ(4u, scene.GetNodeCount());
    };

    // The camera stays open, so the state before the deferred removals can be checked.
    std::vector<SceneNodeRenderer*> seen = Cull(OrthoCamera(), false);
    EXPECT_EQ(1, self.willRenderCalls);
    // It was waiting for its call when self destroyed it, so the wait list must be checked again
    // before each call.
    EXPECT_EQ(0, other.willRenderCalls);
    EXPECT_EQ((std::vector<SceneNodeRenderer*>{&keeper, &last}), seen);

    // Later culls of the same camera skip them.
    EXPECT_EQ((std::vector<SceneNodeRenderer*>{&keeper, &last}), Cull(OrthoCamera(), false));
    // Carries out both removals: four nodes become two and none is left pending.
    scene.EndCamera();
    EXPECT_EQ(2u, scene.GetNodeCount());
    EXPECT_EQ(0u, scene.GetPendingRemovalCount());
    ExpectHandlesConsistent();

    // The frame goes on without touching them.
    scene.NotifyBecameInvisible();
    // A node that still pointed at a destroyed renderer would show here as a failure from the
    // renderer's own check.
    Cull(OrthoCamera());
}

// Three nodes in slots 0 to 2, with the removal of slot 2 waiting. EndDeferRemovals stops further
// deferring but leaves the waiting removal to EndCamera, so the next removal happens while one is
// still pending.
TEST_F(CullingSceneTest, PendingRemovalFollowsItsNodeWhenAnotherRemovalMovesIt)
{
    TestRenderer& first = Add(BoxAt(0, 0, 0));
    TestRenderer& middle = Add(BoxAt(1, 0, 0));
    TestRenderer& doomed = Add(BoxAt(2, 0, 0));

    scene.BeginDeferRemovals();
    Destroy(doomed);
    scene.EndDeferRemovals();
    // Removed at once, moving the node whose removal waits into slot 0.
    Destroy(first);

    LogCapture log;
    // The pending removal must now mean slot 0. Under its old handle 2 it would be out of range
    // for the two nodes left, and the invalid-handle message would be logged.
    scene.EndCamera();
    EXPECT_FALSE(log.Contains("Invalid SceneHandle"));
    ASSERT_EQ(1u, scene.GetNodeCount());
    // Slot 0 was emptied a second time, and middle moved down from slot 1.
    EXPECT_EQ(&middle, scene.GetNodes()[0].renderer);
    ExpectHandlesConsistent();
}

// The first of three renderers destroys them all from its callback, once on becoming visible and
// once on becoming invisible. The other two must not be called afterwards, although the scene may
// have noted them already.
TEST_F(CullingSceneTest, RenderersDestroyedFromVisibilityCallbacksAreNotCalledAgain)
{
    for (bool fromBecameVisible : {true, false})
    {
        TestRenderer& a = Add(BoxAt(0, 0, 0));
        TestRenderer& b = Add(BoxAt(1, 0, 0));
        TestRenderer& c = Add(BoxAt(2, 0, 0));
        // Captures references to this round's renderers. The fixture owns them, so they are still
        // valid if the callback is ever called late.
        std::function<void()> destroyAll = [&] {
            Destroy(a);
            Destroy(b);
            Destroy(c);
        };
        (fromBecameVisible ? a.onVisible : a.onInvisible) = destroyAll;

        scene.NotifyBecameInvisible();
        std::vector<SceneNodeRenderer*> seen = Cull(OrthoCamera());
        if (fromBecameVisible)
        {
            // All three were in view, but none survived the callback, so none may be returned.
            EXPECT_TRUE(seen.empty());
        }
        else
        {
            // Seen in one frame, by no camera in the next: told at the start of the one after.
            EXPECT_EQ(3u, seen.size());
            // All three leave the view together, so the others are due the same message when the
            // callback of a removes them.
            for (TestRenderer* r : {&a, &b, &c})
                Move(*r, BoxAt(500, 0, 0));
            scene.NotifyBecameInvisible();
            Cull(OrthoCamera());
            scene.NotifyBecameInvisible();
            EXPECT_EQ(1, a.becameInvisible);
        }
        EXPECT_EQ(1, a.becameVisible) << fromBecameVisible;
        // In the second round no camera runs between the notification and this check, so
        // NotifyBecameInvisible must finish the removals it deferred itself.
        EXPECT_EQ(0u, scene.GetNodeCount()) << fromBecameVisible;
        scene.NotifyBecameInvisible();
        Cull(OrthoCamera());
    }
}

// A new node would be appended while indices are in use, so the scene refuses it with -1. The
// renderer is not remembered: it has to be added again once the deferring is over.
TEST_F(CullingSceneTest, AddingWhileRemovalsAreDeferredGivesNoHandle)
{
    scene.BeginDeferRemovals();
    TestRenderer& r = Add(BoxAt(0, 0, 0));
    EXPECT_EQ(-1, r.GetSceneHandle());
    EXPECT_EQ(0u, scene.GetNodeCount());
    scene.EndDeferRemovals();
    EXPECT_EQ(0, scene.AddRenderer(&r));
    EXPECT_TRUE(Sees(Cull(OrthoCamera()), r));
}

// Occlusion objects name renderers by index into the registered ones; kNone is an entry that
// resolves to nothing, kUnregistered a renderer that has no node.
constexpr int kNone = -1, kUnregistered = -2;

// Each case fills a scene, culls once to set the visibility bytes, and then reorders the nodes.
// Afterwards every node must still have its own renderer, bounds and visibility. The case with
// five entries for three renderers gives five static slots, with renderer 2 in slot 1 and renderer
// 0 in slot 4, and leaves renderer 1 dynamic.
TEST_F(CullingSceneTest, OcclusionObjectsComeFirstAtTheirIndexAndTheRestStayDynamic)
{
    struct Case
    {
        const char* what;
        int registered;
        std::vector<int> objects;
    };
    const Case cases[] = {
        {"in registration order", 3, {0, 1, 2}},
        {"reversed, two left dynamic", 5, {4, 2, 0}},
        {"one cycle through all", 4, {1, 2, 3, 0}},
        {"the last registered first", 6, {5}},
        {"unresolved, unregistered and repeated entries are placeholders", 3, {kNone, 2, kUnregistered, 2, 0}},
        {"no objects", 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CullingScene fresh;
        std::vector<std::unique_ptr<TestRenderer>> made;
        // Renderers at x = 0, 1.5, 3, ...; every third out of view, so visibility bytes differ.
        for (int i = 0; i < c.registered; ++i)
        {
            // A renderer put out of view gets the visibility byte 0, so bytes that failed to move
            // with their nodes show up as a mismatch.
            const float y = i % 3 == 2 ? 500.0F : 0.0F;
            made.push_back(std::make_unique<TestRenderer>(BoxAt(1.5F * static_cast<float>(i), y, 0)));
            fresh.RefreshNode(fresh.AddRenderer(made.back().get()));
        }
        TestRenderer unregistered;
        CullResults results;
        // The cull has to come before ArrangeStaticNodes, otherwise all the bytes would still be
        // alike and their move could not be checked.
        ExtractFrustumPlanes(OrthoCamera(), results.parameters.planes);
        results.parameters.planeCount = 6;
        results.parameters.cullingMask = ~0U;
        SetSceneCullingCategories(results, fresh);
        CullScene(fresh, results);

        std::vector<SceneNodeRenderer*> objects;
        // Turns the indices into the pointers the scene expects: kNone becomes null, kUnregistered
        // a renderer that was never added.
        for (int index : c.objects)
            objects.push_back(index == kNone ? nullptr : index == kUnregistered ? &unregistered : made[index].get());
        fresh.ArrangeStaticNodes(objects);

        ASSERT_EQ(fresh.GetStaticNodeCount(), c.objects.size());
        std::vector<bool> isStatic(made.size(), false);
        for (size_t i = 0; i < c.objects.size(); ++i)
        {
            const int index = c.objects[i];
            // True for the first mention of a renderer. The search covers only the entries before
            // i, and a result at its end means that none of them matched.
            const bool first = index >= 0 && std::find(c.objects.begin(), c.objects.begin() + i, index) ==
                                                  c.objects.begin() + i;
            const SceneNode& node = fresh.GetNodes()[i];
            // Placeholders carry their index too, so a static node's slot and its index in the
            // occlusion data agree with or without a renderer.
            EXPECT_EQ(node.staticIndex, static_cast<int>(i));
            if (!first)
            {
                EXPECT_EQ(node.renderer, nullptr) << "placeholder at " << i;
                EXPECT_EQ(fresh.GetVisibility()[i], 0) << i;
                continue;
            }
            isStatic[index] = true;
            EXPECT_EQ(node.renderer, made[index].get()) << "object " << i;
        }
        EXPECT_EQ(unregistered.GetSceneHandle(), -1);
        // The others follow, each once; bounds and visibility bytes went with their nodes.
        std::vector<SceneNodeRenderer*> dynamic;
        // The dynamic nodes begin right after the static block.
        for (size_t i = fresh.GetStaticNodeCount(); i < fresh.GetNodeCount(); ++i)
        {
            dynamic.push_back(fresh.GetNodes()[i].renderer);
            EXPECT_EQ(fresh.GetNodes()[i].staticIndex, -1);
        }
        for (size_t r = 0; r < made.size(); ++r)
        {
            const int handle = made[r]->GetSceneHandle();
            // Fatal, because the handle is used as an index in the following lines.
            ASSERT_GE(handle, 0);
            EXPECT_EQ(fresh.GetNodes()[handle].renderer, made[r].get()) << "renderer " << r;
            EXPECT_EQ(fresh.GetBounds()[handle].m_Center, made[r]->bounds.m_Center) << "renderer " << r;
            EXPECT_EQ(fresh.GetVisibility()[handle], r % 3 == 2 ? 0 : kVisibleThisFrame | kBecameVisibleSent)
                << "renderer " << r;
            EXPECT_EQ(std::count(dynamic.begin(), dynamic.end(), made[r].get()), isStatic[r] ? 0 : 1)
                << "renderer " << r;
        }
        EXPECT_EQ(fresh.GetNodeCount() - fresh.GetStaticNodeCount(), dynamic.size());
    }
}

// A static slot has a fixed index that the occlusion data refers to, so it may lose its renderer
// but not its place. Dynamic nodes still close their gaps.
TEST_F(CullingSceneTest, StaticSlotsOutliveTheirRenderersUntilTheOcclusionDataIsDropped)
{
    TestRenderer& a = Add(BoxAt(0, 0, 0));
    TestRenderer& b = Add(BoxAt(2, 0, 0));
    TestRenderer& c = Add(BoxAt(4, 0, 0));
    TestRenderer& d = Add(BoxAt(6, 0, 0));
    // Gives slots 0 to 2 to c, an empty entry and a, followed by the two dynamic nodes, five in
    // all.
    scene.ArrangeStaticNodes({&c, nullptr, &a});
    ASSERT_EQ(scene.GetStaticNodeCount(), 3u);
    ASSERT_EQ(scene.GetNodeCount(), 5u);
    std::vector<SceneNodeRenderer*> seen = Cull(OrthoCamera());
    for (TestRenderer* r : {&a, &b, &c, &d})
    {
        EXPECT_TRUE(Sees(seen, *r));
        EXPECT_EQ(r->becameVisible, 1) << "static and dynamic nodes are marked by their own lists";
    }

    // A static renderer's slot stays without it; nothing moves.
    const int bHandle = b.GetSceneHandle(), dHandle = d.GetSceneHandle();
    Destroy(c);
    EXPECT_EQ(scene.GetNodeCount(), 5u);
    EXPECT_EQ(scene.GetNodes()[0].renderer, nullptr);
    EXPECT_EQ(b.GetSceneHandle(), bHandle);
    EXPECT_EQ(d.GetSceneHandle(), dHandle);
    // A dynamic one goes as before, the last node taking its slot.
    Destroy(b);
    EXPECT_EQ(scene.GetNodeCount(), 4u);
    TestRenderer& e = Add(BoxAt(8, 0, 0));
    // The four nodes left fill slots 0 to 3, two of them empty static ones, so the new node goes
    // to the end.
    EXPECT_EQ(e.GetSceneHandle(), 4) << "a renderer added later is dynamic";
    seen = Cull(OrthoCamera());
    EXPECT_TRUE(Sees(seen, a) && Sees(seen, d) && Sees(seen, e));
    EXPECT_EQ(seen.size(), 3u);

    // Dropping the data removes the empty slots; every node is dynamic again.
    scene.ClearOcclusionData();
    // Of the five nodes two are empty, the slot c left and the one that never had a renderer. That
    // leaves three.
    EXPECT_EQ(scene.GetStaticNodeCount(), 0u);
    EXPECT_EQ(scene.GetNodeCount(), 3u);
    ExpectHandlesConsistent();
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_EQ(scene.GetNodes()[i].staticIndex, -1);
    EXPECT_EQ(Cull(OrthoCamera()).size(), 3u);
}

// The scene owns these renderers and deletes them itself, which the shared counter shows. The one
// out of view has to be freed as well.
TEST_F(CullingSceneTest, IntermediateRenderersAreCulledAndFreedAtTheEndOfTheFrame)
{
    int deletions = 0;
    auto* inside = new TestRenderer(BoxAt(0, 0, 0));
    auto* outside = new TestRenderer(BoxAt(0, 500, 0));
    inside->deletions = outside->deletions = &deletions;
    ASSERT_TRUE(scene.GetIntermediateRenderers().Add(inside, inside->bounds, 0));
    ASSERT_TRUE(scene.GetIntermediateRenderers().Add(outside, outside->bounds, 0));

    EXPECT_EQ((std::vector<SceneNodeRenderer*>{inside}), Cull(OrthoCamera()));
    // Both pointers are invalid after this, so the checks below use only the counter and the
    // scene.
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(2, deletions);
    EXPECT_TRUE(Cull(OrthoCamera()).empty());
}

// Drawing from a will-render callback adds to the list the running cull is reading. The current
// camera must finish with the entries it started with, and the next one sees the new ones.
TEST_F(CullingSceneTest, RenderersDrawnFromWillRenderComeToTheNextCamera)
{
    auto* drawnBefore = new TestRenderer(BoxAt(0, 0, 0));
    ASSERT_TRUE(scene.GetIntermediateRenderers().Add(drawnBefore, drawnBefore->bounds, 0));
    TestRenderer& drawer = Add(BoxAt(1, 0, 0));
    drawer.willRender = true;
    scene.RefreshNode(drawer.GetSceneHandle());
    // Enough draws to move the per-frame list's arrays while the camera still culls from them.
    std::vector<SceneNodeRenderer*> drawnLater;
    drawer.onWillRender = [&] {
        for (int i = 0; i < 64; ++i)
        {
            drawnLater.push_back(new TestRenderer(BoxAt(0, 0, 0)));
            scene.GetIntermediateRenderers().Add(drawnLater.back(), BoxAt(0, 0, 0), 0);
        }
    };

    EXPECT_EQ((std::vector<SceneNodeRenderer*>{&drawer, drawnBefore}), Cull(OrthoCamera()));
    // Without this the second cull would draw 64 more. It should see the drawer, the one drawn
    // before and the 64, 66 in all.
    drawer.onWillRender = nullptr;
    std::vector<SceneNodeRenderer*> next = Cull(OrthoCamera());
    EXPECT_EQ(66u, next.size());
    for (SceneNodeRenderer* drawn : drawnLater)
        EXPECT_NE(next.end(), std::find(next.begin(), next.end(), drawn));
    scene.ClearIntermediateRenderers();
}

// An exact box-against-frustum test: both are convex, so they are apart exactly when some
// axis among the face normals of both and the cross products of their edges separates their
// projections. Kept in doubles; `depth` is how far they overlap on the least overlapping axis
// (negative when apart), `facePlaneApart` whether the box lies wholly behind one of the frustum's faces.
struct ExactResult
{
    double depth;
    bool facePlaneApart;
};

using Point = std::array<double, 3>;

double DotD(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point CrossD(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point SubD(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Takes the corners in a fixed order: 0 to 3 round the near face and 4 to 7 round the far one,
// with i + 4 behind i. It tests 6 face normals, 3 box axes and 3 * 12 cross products, 45 axes in
// all.
ExactResult ExactBoxFrustum(const AABB& box, const Point corners[8], double margin)
{
    Point boxCorners[8];
    // Each bit of i picks a side on one axis: i = 5 has bits 0 and 2 set and gives the corner at
    // +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        boxCorners[i] = {box.m_Center.x + ((i & 1) ? 1.0 : -1.0) * box.m_Extent.x,
                         box.m_Center.y + ((i & 2) ? 1.0 : -1.0) * box.m_Extent.y,
                         box.m_Center.z + ((i & 4) ? 1.0 : -1.0) * box.m_Extent.z};
    // Near face 0-3, far face 4-7: edges round both faces and the four joining them.
    std::vector<Point> edges;
    for (int i = 0; i < 4; ++i)
    {
        edges.push_back(SubD(corners[(i + 1) % 4], corners[i]));
        edges.push_back(SubD(corners[4 + (i + 1) % 4], corners[4 + i]));
        edges.push_back(SubD(corners[i + 4], corners[i]));
    }
    // Three corners fix the plane of each face. Their winding does not matter, because the normals
    // are turned inwards afterwards.
    const int faces[6][3] = {{0, 3, 4}, {1, 5, 2}, {0, 4, 1}, {3, 2, 7}, {0, 1, 3}, {4, 7, 5}};
    // The mean of the corners lies inside the frustum, so it shows which way a normal has to
    // point.
    Point centroid = {0, 0, 0};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 3; ++j)
            centroid[j] += corners[i][j] / 8;
    // Face normals turned to point inside.
    std::vector<Point> faceAxes;
    for (const auto& f : faces)
    {
        Point n = CrossD(SubD(corners[f[1]], corners[f[0]]), SubD(corners[f[2]], corners[f[0]]));
        if (DotD(n, SubD(centroid, corners[f[0]])) < 0)
            n = {-n[0], -n[1], -n[2]};
        faceAxes.push_back(n);
    }

    // The face normals must stay at the front: the loop below recognises them by their index.
    std::vector<Point> axes = faceAxes;
    const Point boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Point& b : boxAxes)
    {
        axes.push_back(b);
        for (const Point& e : edges)
            axes.push_back(CrossD(b, e));
    }

    ExactResult result{1e300, false};
    for (size_t k = 0; k < axes.size(); ++k)
    {
        double length = std::sqrt(DotD(axes[k], axes[k]));
        // The cross product of parallel edges is almost zero. It gives no direction to test, and
        // dividing by its length would spoil the result.
        if (length < 1e-9)
            continue;
        // With axes of length 1 the overlap is in world units, so it can be compared with the
        // margin.
        Point axis = {axes[k][0] / length, axes[k][1] / length, axes[k][2] / length};
        double boxMin = 1e300, boxMax = -1e300, frustumMin = 1e300, frustumMax = -1e300;
        for (int i = 0; i < 8; ++i)
        {
            double b = DotD(axis, boxCorners[i]);
            double f = DotD(axis, corners[i]);
            boxMin = std::min(boxMin, b);
            boxMax = std::max(boxMax, b);
            frustumMin = std::min(frustumMin, f);
            frustumMax = std::max(frustumMax, f);
        }
        // The ranges 1 to 3 and 2 to 5 give 3 - 2 = 1, an overlap. The ranges 6 to 7 and 2 to 5
        // give 5 - 6 = -1, a gap of 1.
        double overlap = std::min(boxMax, frustumMax) - std::max(boxMin, frustumMin);
        result.depth = std::min(result.depth, overlap);
        // Wholly behind a face's plane (the frustum lies on the far side of its own faces).
        if (k < faceAxes.size() && boxMax < frustumMin - margin)
            result.facePlaneApart = true;
    }
    return result;
}

// The camera walk culls every camera of every frame into one record.
TEST(CullResultsTest, AResetRecordIsANewOneThatKeepsItsArraysStorage)
{
    // Every array checked gets an entry, so that it has storage to keep, and the other fields are
    // set so that the reset has something to undo.
    CullResults results;
    results.visibleIndices[kCullDynamicSceneNodes].push_back(3);
    results.visibleNodes.push_back()->lodFade = 0.5F;
    results.activeLights.lights.push_back();
    results.activeLights.hasMainLight = true;
    results.activeLights.counts[ActiveLights::kDirectional] = 1;
    results.lightIndices.push_back(0);
    results.lightOffsets.push_back(0);
    results.parameters.cullingMask = 1;
    results.parameters.planeCount = 4;
    results.cullLights = true;
    // The record keeps only a pointer to this local array, so the reset has to clear the pointer.
    const uint8_t gates[1] = {1};
    results.gateState = gates;
    results.lodMaskCount = 2;
    results.replacementShader = 7;
    results.useReplacementTag = true;
    auto storageOf = [](const CullResults& r) {
        return std::vector<const void*>{r.visibleIndices[kCullDynamicSceneNodes].data(), r.visibleNodes.data(),
                                        r.activeLights.lights.data(), r.lightIndices.data(), r.lightOffsets.data()};
    };
    const std::vector<const void*> storage = storageOf(results);

    results.Reset();
    // A newly made record supplies the expected mask and plane count, so the test does not repeat
    // their default values.
    const CullResults fresh;
    EXPECT_TRUE(results.visibleIndices[kCullDynamicSceneNodes].empty());
    EXPECT_TRUE(results.visibleNodes.empty());
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_TRUE(results.lightIndices.empty());
    EXPECT_TRUE(results.lightOffsets.empty());
    // Equal addresses before and after the reset show that the arrays were emptied without giving
    // up their memory.
    EXPECT_EQ(storageOf(results), storage) << "every array keeps its storage";
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_EQ(results.activeLights.counts[ActiveLights::kDirectional], 0);
    EXPECT_EQ(results.parameters.cullingMask, fresh.parameters.cullingMask);
    EXPECT_EQ(results.parameters.planeCount, fresh.parameters.planeCount);
    EXPECT_FALSE(results.cullLights);
    EXPECT_EQ(results.gateState, nullptr);
    EXPECT_EQ(results.lodMaskCount, 0u);
    EXPECT_EQ(results.replacementShader, 0);
    EXPECT_FALSE(results.useReplacementTag);
}

// Culling may keep too much but must not lose a visible box. Each of the 240,000 pairs of box and
// frustum is judged by ExactBoxFrustum and compared with what the scene kept.
TEST(SceneCullingAgreementTest, TenThousandRandomBoxesAgainstRandomFrustaKeepEveryVisibleBox)
{
    constexpr int kBoxes = 10000;
    constexpr int kFrusta = 24;
    // Boxes closer to touching than this (in world units, the scene spans about 120) are
    // judged by float rounding on either side and count as neither case.
    constexpr double kMargin = 1e-3;

    // The fixed seed repeats the same scene on each run of one build. The results of
    // std::uniform_real_distribution can differ between standard libraries, so the checks depend
    // on no particular box.
    std::mt19937 random(24);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

    CullingScene scene;
    std::vector<std::unique_ptr<TestRenderer>> renderers;
    for (int i = 0; i < kBoxes; ++i)
    {
        AABB box(Vector3f(uniform(-60, 60), uniform(-60, 60), uniform(-60, 60)),
                 Vector3f(uniform(0.1F, 8), uniform(0.1F, 8), uniform(0.1F, 8)));
        renderers.push_back(std::make_unique<TestRenderer>(box));
        // The handle has to equal i, because the loops below use visible indices and positions in
        // renderers as the same number.
        ASSERT_EQ(i, scene.AddRenderer(renderers.back().get()));
    }

    long visible = 0, extras = 0, touching = 0, dropped = 0, planeApartKept = 0;
    for (int f = 0; f < kFrusta; ++f)
    {
        Matrix4x4f projection;
        // Every third frustum is orthographic, 8 of the 24, and the others are perspective.
        if (f % 3 == 2)
        {
            float size = uniform(2, 20);
            float aspect = uniform(0.5F, 2);
            projection.SetOrtho(-size * aspect, size * aspect, -size, size, uniform(-10, 1), uniform(20, 80));
        }
        else
        {
            projection.SetPerspective(uniform(20, 120), uniform(0.5F, 2), uniform(0.1F, 2), uniform(20, 80));
        }
        // A random vector may be almost zero and have no direction. The y axis takes its place
        // then.
        Vector3f axis = NormalizeSafe(Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)), Vector3f::yAxis);
        Matrix4x4f cameraToWorld, worldToCamera;
        Vector3f position(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20));
        Quaternionf rotation = AxisAngleToQuaternion(axis, uniform(-3.14F, 3.14F));
        cameraToWorld.SetTR(position, rotation);
        worldToCamera.SetInverseOfTR(position, rotation);
        // The view is applied first and then the projection, so both the planes and the corners
        // below come from one matrix.
        Matrix4x4f worldToClip = projection * worldToCamera;

        // The frustum's corners from the camera's own description, in doubles.
        Point corners[8];
        {
            Matrix4x4f clipToWorld;
            ASSERT_TRUE(InvertMatrixByElimination(worldToClip, clipToWorld));
            // The order runs round the face, so neighbouring indices share an edge, as
            // ExactBoxFrustum needs. For i = 6, i & 3 is 2, which gives (1, 1) on the far face.
            const double xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i = 0; i < 8; ++i)
            {
                double p[4] = {xy[i & 3][0], xy[i & 3][1], i < 4 ? -1.0 : 1.0, 1.0};
                double out[4] = {0, 0, 0, 0};
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        out[r] += clipToWorld.Get(r, c) * p[c];
                // The division by w turns the unprojected point into a world position. Without it
                // the corners of a perspective frustum would be wrong.
                corners[i] = {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
            }
        }

        CullResults results;
        results.parameters.worldToClip = worldToClip;
        ExtractFrustumPlanes(worldToClip, results.parameters.planes);
        SetSceneCullingCategories(results, scene);
        CullScene(scene, results);
        scene.EndCamera();
        std::vector<bool> kept(kBoxes, false);
        for (int index : results.visibleIndices[kCullDynamicSceneNodes])
            kept[index] = true;
        // Indices and visible nodes are two views of one result, so the same number of renderers
        // must be in both.
        ASSERT_EQ(results.visibleIndices[kCullDynamicSceneNodes].size(), results.visibleNodes.size());

        for (int i = 0; i < kBoxes; ++i)
        {
            ExactResult exact = ExactBoxFrustum(renderers[i]->bounds, corners, kMargin);
            // Checked first, so a box that just touches the frustum counts neither as lost nor as
            // an extra.
            if (std::fabs(exact.depth) <= kMargin)
            {
                ++touching;
                continue;
            }
            if (exact.depth > 0)
            {
                ++visible;
                // A box that truly overlaps the frustum but was culled, the error the test exists
                // to catch.
                if (!kept[i])
                    ++dropped;
            }
            else if (kept[i])
            {
                ++extras;
                // A box wholly behind a single face could have been rejected by that face's plane,
                // so keeping it is an error and not a matter of caution.
                if (exact.facePlaneApart)
                    ++planeApartKept;
            }
        }
    }

    // Never a visible box dropped; a box behind one of the frustum's planes is never kept
    // (only those the planes cannot separate, near edges and corners, are extras).
    EXPECT_EQ(0, dropped);
    EXPECT_EQ(0, planeApartKept);
    // Without this, a run in which no box was in view would pass although no visible box had been
    // tested.
    EXPECT_GT(visible, 0);
    printf("frustum culling of %d boxes against %d frusta: %ld visible, %ld conservative extras (%.2f%% of the "
           "visible), %ld within %.0e of touching\n",
           kBoxes, kFrusta, visible, extras, 100.0 * extras / visible, touching, kMargin);
    ::testing::Test::RecordProperty("visible", static_cast<int>(visible));
    ::testing::Test::RecordProperty("conservativeExtras", static_cast<int>(extras));
}
} // namespace
