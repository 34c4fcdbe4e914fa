/*
 * Checks how renderers join and leave the culling scene, and how their bounds, visibility
 * messages, meshes, materials, sorting and lightmap values follow changes made elsewhere. Enabling
 * or activating a renderer only queues it; a queue flush gives it a scene node, while disabling it
 * takes the node away at once. The fixture builds a small object with a filter, a renderer and a
 * recording script, and Frame() drives it through flush, invisible notification and cull in that
 * order. The culling scene, the update queue and the TestEvents() list are shared by the tests, so
 * the fixture drains them before and after each one.
 */
#include "Runtime/Scene/Renderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr int kScriptClassID = 114;

class RendererTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // Events and queued renderers left from earlier work would otherwise be counted here or
        // join the scene at this test's first flush.
        TestEvents().clear();
        UpdateQueuedRenderers();
    }

    void TearDown() override
    {
        // Objects are torn down first, so the flush and the invisible notification run on what
        // remains afterwards. The event list is cleared last to drop whatever these steps
        // recorded.
        ObjectTest::TearDown();
        UpdateQueuedRenderers();
        GetCullingScene().NotifyBecameInvisible();
        TestEvents().clear();
    }

    // A unit cube mesh, centred on the origin, with two sub-meshes: the +x half and the -x half.
    static Mesh* MakeCube()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        // Two triangles are enough, because the tests look at bounds and not at the surface.
        // Vertices 0 to 2 span x from 0 to 0.5 and vertices 3 to 5 span -0.5 to 0, and both
        // triples span the full -0.5 to 0.5 in y and z.
        const Vector3f positions[] = {{0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}, {0.0F, 0.5F, -0.5F},
                                      {-0.5F, -0.5F, -0.5F}, {-0.5F, 0.5F, 0.5F}, {0.0F, -0.5F, 0.5F}};
        mesh->SetVertices(positions, 6);
        mesh->SetSubMeshCount(2);
        const int32_t right[] = {0, 1, 2};
        const int32_t left[] = {3, 4, 5};
        // EXPECT is used because a gtest ASSERT returns without a value and would not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(mesh->SetIndicesFromScript(right, 3, 0, kPrimitiveTriangles));
        EXPECT_TRUE(mesh->SetIndicesFromScript(left, 3, 1, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    // A game object with a mesh filter, a mesh renderer showing the cube, and a script-like
    // behaviour that records the messages scripts receive.
    MeshRenderer* MakeRenderer(const Vector3f& position, bool active = true)
    {
        GameObject* gameObject = MakeGameObject("Shown", active);
        gameObject->GetTransform()->SetPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
        // The script is created straight from its class ID, so it has to be given an instance ID
        // by hand before it is attached.
        auto* script = static_cast<Vorta::Component*>(
            Object::CreateByClassID(kScriptClassID, 0, kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewRuntimeInstanceID(script);
        gameObject->AttachComponent(*script);
        // The mesh is set last, when the renderer already exists, so it reaches the renderer by
        // the filter pushing it.
        filter->SetMesh(MakeCube());
        return renderer;
    }

    // The handle is -1 while the renderer has no node; otherwise it indexes the scene's node and
    // bounds arrays.
    static bool InScene(const Renderer& renderer) { return const_cast<Renderer&>(renderer).GetSceneHandle() != -1; }

    // One camera seeing |x|, |y| <= 10: culled, then the deferred removals.
    static std::vector<SceneNodeRenderer*> Cull()
    {
        CullingScene& scene = GetCullingScene();
        Matrix4x4f worldToClip;
        // The planes are extracted from this same matrix. The depth range of -100 to 100 is far
        // wider than the z positions used, so only x and y decide what is seen.
        worldToClip.SetOrtho(-10, 10, -10, 10, -100, 100);
        CullResults results;
        results.parameters.worldToClip = worldToClip;
        ExtractFrustumPlanes(worldToClip, results.parameters.planes);
        results.parameters.planeCount = 6;
        scene.BeginCamera();
        // Moved renderers get their new bounds here, before CullScene reads them; culling first
        // would test the old positions.
        scene.UpdateDirtyBounds();
        SetSceneCullingCategories(results, scene);
        CullScene(scene, results);
        scene.EndCamera();
        std::vector<SceneNodeRenderer*> seen;
        // The pointers are copied out because the results live only as long as this call. They do
        // not own the renderers.
        for (const VisibleNode& node : results.visibleNodes)
            seen.push_back(node.renderer);
        return seen;
    }

    // A frame: flush the queue, tell the renderers no longer seen, then one camera.
    static std::vector<SceneNodeRenderer*> Frame()
    {
        // The notification runs before the cull, so a renderer that this frame's cull misses is
        // reported by the next Frame(), not by this one.
        FlushRendererUpdates();
        GetCullingScene().NotifyBecameInvisible();
        return Cull();
    }

    static int Count(const std::string& event)
    {
        return static_cast<int>(std::count(TestEvents().begin(), TestEvents().end(), event));
    }
};

TEST_F(RendererTest, EntersTheSceneThroughTheQueueAndLeavesAtOnce)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    // Adding the component leaves the renderer queued but without a node; the flush below creates
    // the node and its bounds.
    EXPECT_FALSE(InScene(*renderer));
    EXPECT_TRUE(renderer->IsQueuedForUpdate());
    UpdateQueuedRenderers();
    ASSERT_TRUE(InScene(*renderer));
    const AABB bounds = GetCullingScene().GetBounds()[renderer->GetSceneHandle()];
    EXPECT_NEAR(bounds.m_Extent.x, 0.5F, 1e-6F);

    // Removal does not wait for the queue, and the renderer does not stay queued either, so a
    // later flush cannot bring a disabled renderer back. Enabling it again only queues it.
    renderer->SetEnabled(false);
    EXPECT_FALSE(InScene(*renderer));
    EXPECT_FALSE(renderer->IsQueuedForUpdate());
    renderer->SetEnabled(true);
    EXPECT_FALSE(InScene(*renderer));
    UpdateQueuedRenderers();
    EXPECT_TRUE(InScene(*renderer));

    renderer->GetGameObject()->SetActive(false);
    EXPECT_FALSE(InScene(*renderer));
    renderer->GetGameObject()->SetActive(true);
    UpdateQueuedRenderers();
    EXPECT_TRUE(InScene(*renderer));
}

// Renderer classes whose own module this program lacks: the renderer's handlers act on them
// (their scene bounds follow their transform), and they draw nothing.
TEST_F(RendererTest, RendererClassesWithoutTheirModuleAreRenderersThatFollowTheirTransform)
{
    for (const char* name : {"ParticleRenderer"})
    {
        SCOPED_TRACE(name);
        GameObject* gameObject = MakeGameObject(name);
        Vorta::Component* component = AddComponentByClassName(*gameObject, name, nullptr);
        ASSERT_NE(component, nullptr);
        // The engine's class table and the C++ type are separate sources of truth, so the
        // inheritance is checked in both: here by class ID, below by dynamic_cast.
        EXPECT_TRUE(component->IsDerivedFromClass(Renderer::kClassID));
        auto* renderer = dynamic_cast<Renderer*>(component);
        ASSERT_NE(renderer, nullptr) << "a renderer in C++ too";
        // The loop accepts a renderer with no slots at all; what matters is that no slot names a
        // material.
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            EXPECT_EQ(renderer->GetMaterialInstanceID(slot), 0) << "no material to draw with";
        UpdateQueuedRenderers();
        ASSERT_TRUE(InScene(*renderer));
        gameObject->GetTransform()->SetPosition(Vector3f(4, -3, 2));
        EXPECT_EQ(Frame().size(), 1U);
        EXPECT_NEAR(GetCullingScene().GetBounds()[renderer->GetSceneHandle()].m_Center.x, 4.0F, 1e-5F);
        // At x = 50 the renderer is outside the camera's 10 units, so the frame sees nothing, yet
        // its world bounds still follow the transform.
        gameObject->GetTransform()->SetPosition(Vector3f(50, 0, 0));
        EXPECT_TRUE(Frame().empty());
        EXPECT_NEAR(renderer->GetWorldBounds().m_Center.x, 50.0F, 1e-5F);
    }
}

TEST_F(RendererTest, ARendererOnAnInactiveGameObjectJoinsOnlyOnceActivated)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero, false);
    UpdateQueuedRenderers();
    EXPECT_FALSE(InScene(*renderer));
    renderer->GetGameObject()->SetActive(true);
    // Activation only queues the renderer, just as enabling does, so it is still outside the scene
    // until the next flush.
    EXPECT_FALSE(InScene(*renderer));
    UpdateQueuedRenderers();
    EXPECT_TRUE(InScene(*renderer));
}

TEST_F(RendererTest, MovingUpdatesTheSceneBoundsBeforeCulling)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    EXPECT_EQ(Frame().size(), 1U);
    renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(50, 0, 0));
    EXPECT_TRUE(Frame().empty());
    // Being out of view is not being out of the scene: the handle stays valid and the stored
    // bounds have moved to 50.
    EXPECT_NEAR(GetCullingScene().GetBounds()[renderer->GetSceneHandle()].m_Center.x, 50.0F, 1e-5F);
    // The cube now spans x from 8.5 to 9.5, inside the limit of 10, so it is seen again without
    // being queued or added anew.
    renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(9, 0, 0));
    EXPECT_EQ(Frame().size(), 1U);
}

TEST_F(RendererTest, ScriptsHearBecameVisibleAndInvisibleOncePerChange)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    // Two frames in view must give one message, since only the change from unseen to seen is
    // reported.
    Frame();
    Frame();
    EXPECT_EQ(Count("script OnBecameVisible"), 1);
    EXPECT_TRUE(renderer->IsVisibleInScene());

    renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(50, 0, 0));
    // The first frame's cull misses the renderer, the second frame's notification reports it, and
    // the third shows that the message is not repeated.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Count("script OnBecameInvisible"), 1);
    EXPECT_FALSE(renderer->IsVisibleInScene());

    renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f::zero);
    Frame();
    EXPECT_EQ(Count("script OnBecameVisible"), 2);
    // Disabling a renderer that was seen tells the scripts at once, and only once.
    renderer->SetEnabled(false);
    EXPECT_EQ(Count("script OnBecameInvisible"), 2);
    Frame();
    EXPECT_EQ(Count("script OnBecameInvisible"), 2);
}

TEST_F(RendererTest, ScriptsHearWillRenderObjectOncePerCameraThatSeesThem)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    FlushRendererUpdates();
    // A renderer that has not been told of a script with this method sends nothing, even when a
    // camera sees it.
    Cull();
    EXPECT_EQ(Count("script OnWillRenderObject"), 0);
    // What the game object tells its components once a script with the method is added.
    renderer->OnSupportedMessagesChanged(16);
    // Two culls stand for two cameras and give two messages, unlike OnBecameVisible, which is sent
    // once per change.
    Cull();
    Cull();
    EXPECT_EQ(Count("script OnWillRenderObject"), 2);
}

TEST_F(RendererTest, ARendererDestroyedWhileRemovalsAreDeferredIsForgottenByItsNode)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    MeshRenderer* other = MakeRenderer(Vector3f(1, 0, 0));
    Frame();
    // The handle is saved now because the renderer can no longer be asked for it once it is
    // destroyed.
    const int handle = renderer->GetSceneHandle();
    ASSERT_NE(handle, -1);
    CullingScene& scene = GetCullingScene();
    const size_t nodes = scene.GetNodeCount();

    // While removals are deferred a node keeps its place, so the saved handle can still index it
    // after the renderer dies. The node must drop its pointer at once, or a walk over the nodes
    // would reach a deleted object.
    scene.BeginDeferRemovals();
    // Straight to the object system, as an unload does: no deactivation first.
    GameObject* owner = renderer->GetGameObject();
    // The component is detached from its owner first, so the game object is not left holding a
    // pointer to the destroyed renderer.
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
        if (owner->GetComponentAt(i) == renderer)
            owner->RemoveComponentAt(i);
    DestroyObjectNow(renderer);
    EXPECT_EQ(scene.GetNodes()[handle].renderer, nullptr);
    scene.EndDeferRemovals();
    // The emptied node is expected to be gone once deferral has ended and the camera is closed,
    // which leaves one node fewer.
    scene.EndCamera();
    EXPECT_EQ(scene.GetNodeCount(), nodes - 1);
    // Every renderer the scene still names is alive, and the next frames run without it.
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_EQ(scene.GetNodes()[i].renderer, static_cast<SceneNodeRenderer*>(other));
    EXPECT_EQ(Frame(), std::vector<SceneNodeRenderer*>{other});
    GetCullingScene().NotifyBecameInvisible();
}

TEST_F(RendererTest, DestroyingTheGameObjectTakesTheRendererOutOfTheScene)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    Frame();
    // No deferral is open here, so the node count must drop during the destroy itself, with no
    // flush or camera in between.
    const size_t nodes = GetCullingScene().GetNodeCount();
    DestroyGameObjectHierarchy(*renderer->GetGameObject());
    EXPECT_EQ(GetCullingScene().GetNodeCount(), nodes - 1);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(RendererTest, MeshRendererBoundsFollowTheMeshTheScaleAndTheSubsets)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    UpdateQueuedRenderers();
    Transform* transform = renderer->GetGameObject()->GetTransform();

    // Scale (1, 2, 1): a private copy with the scale baked in; the local bounds take the scale,
    // the world bounds are those bounds through the scale-free matrix.
    transform->SetLocalScale(Vector3f(1, 2, 1));
    // Fetching the render mesh is what bakes the copy. Vertex 1 has y = 0.5, so a scale of 2 puts
    // it at 1.0, and the half-height grows from 0.5 to 1.0 in the same way.
    Mesh* drawn = renderer->GetRenderMesh();
    EXPECT_NE(drawn, renderer->GetCachedMesh());
    EXPECT_TRUE(renderer->HasScaledCopy());
    AABB world = renderer->GetWorldBounds();
    EXPECT_NEAR(renderer->GetTransformInfo().localAABB.m_Extent.y, 1.0F, 1e-5F);
    EXPECT_NEAR(world.m_Extent.y, 1.0F, 1e-5F);
    std::vector<Vector3f> vertices(drawn->GetVertexCount());
    drawn->GetVertices(vertices.data());
    EXPECT_NEAR(vertices[1].y, 1.0F, 1e-5F);

    // A change below 1e-5 keeps the copy; back to a uniform scale drops it at the next draw.
    transform->SetLocalScale(Vector3f(1, 2.000001F, 1));
    // The change is 1e-6, under the threshold, so the same mesh pointer must come back and nothing
    // is baked again.
    EXPECT_EQ(renderer->GetRenderMesh(), drawn);
    // Culling brings the bounds up to date before the draw, and the draw bakes the scale split off
    // there; a scale set after that is the one the next draw bakes.
    auto bakedY = [&] {
        Mesh* mesh = renderer->GetRenderMesh();
        std::vector<Vector3f> baked(mesh->GetVertexCount());
        mesh->GetVertices(baked.data());
        return baked[1].y;
    };
    transform->SetLocalScale(Vector3f(1, 3, 1));
    // Reading the bounds splits the scale off before the draw. The steps at 3 and 5 have such a
    // read before and after the new scale respectively, and the step at 4 has none, so a stale
    // scale would show as a wrong y: the expected values are 1.5, 2.0 and 2.5.
    renderer->GetWorldBounds();
    EXPECT_NEAR(bakedY(), 1.5F, 1e-5F);
    transform->SetLocalScale(Vector3f(1, 4, 1));
    EXPECT_NEAR(bakedY(), 2.0F, 1e-5F);
    renderer->GetWorldBounds();
    transform->SetLocalScale(Vector3f(1, 5, 1));
    EXPECT_NEAR(bakedY(), 2.5F, 1e-5F);
    transform->SetLocalScale(Vector3f(2, 2, 2));
    // A uniform scale needs no baked copy, so the shared mesh is drawn and the matrix carries the
    // scale: 0.5 * 2 gives an extent of 1.0.
    EXPECT_EQ(renderer->GetRenderMesh(), renderer->GetCachedMesh());
    EXPECT_FALSE(renderer->HasScaledCopy());
    EXPECT_NEAR(renderer->GetWorldBounds().m_Extent.x, 1.0F, 1e-5F);

    transform->SetLocalScale(Vector3f(1, 1, 1));
    // Subset indices (1) with one material: the bounds of sub-mesh 1, the -x half.
    renderer->SetSubsetIndex(0, 1);
    world = renderer->GetWorldBounds();
    EXPECT_NEAR(world.m_Center.x, -0.25F, 1e-5F);
    EXPECT_NEAR(world.m_Extent.x, 0.25F, 1e-5F);
    // Subsets (1, 0) with two materials: the union.
    renderer->SetMaterialCount(2);
    // Sub-mesh 1 covers x from -0.5 to 0 and sub-mesh 0 covers 0 to 0.5, so the union is centred
    // on 0 with an extent of 0.5.
    renderer->SetSubsetIndex(1, 0);
    world = renderer->GetWorldBounds();
    EXPECT_NEAR(world.m_Center.x, 0.0F, 1e-5F);
    EXPECT_NEAR(world.m_Extent.x, 0.5F, 1e-5F);
    // With subset indices present the batch key is the mesh's instance ID; it returns to 0 once
    // the indices are cleared.
    EXPECT_EQ(renderer->GetStaticBatchKey(), renderer->GetCachedMesh()->GetInstanceID());

    // Another mesh takes the renderer out of its static batch.
    static_cast<MeshFilter*>(renderer->GetGameObject()->FindComponentExact(MeshFilter::kClassID))->SetMesh(MakeCube());
    EXPECT_TRUE(renderer->GetSubsetIndices().empty());
    EXPECT_EQ(renderer->GetStaticBatchKey(), 0);
}

TEST_F(RendererTest, AStaticallyBatchedRendererWithoutARootDrawsWithTheIdentity)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f(5, 0, 0));
    EXPECT_NEAR(renderer->GetWorldBounds().m_Center.x, 5.0F, 1e-5F);
    // Writing any subset index, even 0, makes the renderer count as statically batched, and its
    // own transform stops being used.
    renderer->SetSubsetIndex(0, 0);
    EXPECT_NE(renderer->GetTransform(), renderer->GetGameObject()->GetTransform());
    EXPECT_EQ(renderer->GetTransform(), GetStaticBatchIdentityTransform());
    // The transform in use was swapped without any transform moving, so the change is announced by
    // hand before the bounds are read. The x of 5 is gone, and 0.25 is the centre of sub-mesh 0
    // alone.
    renderer->TransformChanged(0);
    EXPECT_NEAR(renderer->GetWorldBounds().m_Center.x, 0.25F, 1e-5F);

    // With a root it draws with the root's transform.
    GameObject* root = MakeGameObject("Batch root");
    root->GetTransform()->SetPosition(Vector3f(0, 7, 0));
    renderer->SetStaticBatchRoot(root->GetTransform()->GetInstanceID());
    renderer->TransformChanged(0);
    // Sub-mesh 0 is centred on y = 0, so the root's y of 7 is the whole result.
    EXPECT_NEAR(renderer->GetWorldBounds().m_Center.y, 7.0F, 1e-5F);
}

TEST_F(RendererTest, MeshChangesAndDeletionReachTheRenderer)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    UpdateQueuedRenderers();
    Mesh* mesh = renderer->GetCachedMesh();
    ASSERT_NE(mesh, nullptr);
    const Vector3f bigger[] = {{-3, -3, -3}, {3, 3, 3}, {0, 3, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}};
    // The mesh is edited directly and the renderer is not told by the test. Its bounds must still
    // pick up the new range of -3 to 3.
    mesh->SetVertices(bigger, 6);
    mesh->RecalculateBounds();
    EXPECT_NEAR(renderer->GetWorldBounds().m_Extent.x, 3.0F, 1e-5F);
    DestroyObjectNow(mesh);
    // Destroying the mesh must clear the renderer's cached pointer, since keeping it would leave
    // it dangling. With no mesh the bounds have no size.
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer->GetRenderMesh(), nullptr);
    EXPECT_NEAR(renderer->GetWorldBounds().m_Extent.x, 0.0F, 1e-5F);
}

TEST_F(RendererTest, AFilterAddedAfterTheRendererPushesItsMesh)
{
    GameObject* gameObject = MakeGameObject("Late filter");
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
    Mesh* mesh = MakeCube();
    // The renderer existed before the filter, so the mesh can only arrive by a push from SetMesh,
    // and setting null must clear it the same way.
    filter->SetMesh(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    filter->SetMesh(nullptr);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);

    GameObject* second = MakeGameObject("Filter first");
    auto* firstFilter = static_cast<MeshFilter*>(AddComponentByClassName(*second, "MeshFilter", nullptr));
    firstFilter->SetMesh(mesh);
    // The opposite order: the filter already has its mesh, so the new renderer must pick it up
    // while being added.
    auto* lateRenderer = static_cast<MeshRenderer*>(AddComponentByClassName(*second, "MeshRenderer", nullptr));
    EXPECT_EQ(lateRenderer->GetCachedMesh(), mesh);

    // The filter's own mesh is made once, named after the shared one.
    mesh->SetName("Cube");
    Mesh* own = firstFilter->GetInstantiatedMesh();
    ASSERT_NE(own, mesh);
    EXPECT_STREQ(own->GetName(), "Cube Instance");
    EXPECT_EQ(firstFilter->GetInstantiatedMesh(), own);
    // Making the private mesh also replaces the shared one in the renderer; otherwise edits to the
    // private mesh would not be drawn.
    EXPECT_EQ(lateRenderer->GetCachedMesh(), own);
}

TEST_F(RendererTest, MaterialSubsetSortingAndLightmapRules)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    // Growing to three materials, then sub-mesh 0 for material 2: identity first, then the write.
    renderer->SetMaterialCount(3);
    // The index list is empty until this first write. It is filled with {0, 1, 2} and then slot 2
    // becomes 0, giving {0, 1, 0}.
    renderer->SetSubsetIndex(2, 0);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1, 0}));
    renderer->SetMaterialCount(4);
    // Growing the material count extends an existing list with the slot's own index, so the new
    // slot 3 gets 3.
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1, 0, 3}));
    // 4 is the first index past the end and -1 is below the start. Each pass has its own log, so
    // each index must produce its own message.
    for (int outside : {4, 1000, -1})
    {
        LogCapture log;
        renderer->SetSubsetIndex(outside, 1);
        EXPECT_TRUE(log.Contains("Material index " + std::to_string(outside) + " is out of range: the renderer has 4 materials"))
            << log.Text();
        EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1, 0, 3})) << "nothing written";
    }

    renderer->SetSortingOrder(static_cast<int16_t>(70000));
    // The order is kept in 16 bits: 70000 - 65536 = 4464. It also fills the upper half of the
    // sorting key.
    EXPECT_EQ(renderer->GetSortingOrder(), 4464);
    EXPECT_EQ(renderer->GetSortingKey() >> 16, 4464U);
    EXPECT_EQ(renderer->GetSortingLayerName(), "");
    EXPECT_EQ(renderer->GetSortingLayerID(), 0);

    struct Case
    {
        int index;
        int readBack;
        bool logs;
    };
    // -1 and 255 both mean no lightmap and are accepted silently. Larger values and -2 are logged
    // and read back as -1 instead of wrapping: cut to a byte, 300 would have become 44.
    const Case cases[] = {{-1, -1, false}, {0, 0, false}, {255, -1, false}, {256, -1, true}, {300, -1, true}, {-2, -1, true}};
    for (const Case& c : cases)
    {
        ObjectLog log;
        renderer->SetLightmapIndex(c.index);
        EXPECT_EQ(renderer->GetLightmapIndexInt(), c.readBack) << c.index;
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.logs) << c.index;
    }
}
TEST_F(RendererTest, TheRendererMaterialIsItsOwnCopyMadeOnce)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    Material* shared = Material::CreateMaterial(nullptr, 0);
    shared->SetName("Fish");
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(shared->GetInstanceID(), 0);

    // The first request copies the shared material, writes the copy's ID into the slot and returns
    // it, so a second request finds the renderer's own material there.
    Material* own = renderer->GetInstantiatedMaterial(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_STREQ(own->GetName(), "Fish (Instance)");
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), own->GetInstanceID());
    // Already its own: the same material again, no second copy.
    EXPECT_EQ(renderer->GetInstantiatedMaterial(0), own);
    EXPECT_STREQ(shared->GetName(), "Fish");

    // Past the end: the slot is made, holding a copy of the default material (none without one).
    Material* beyond = renderer->GetInstantiatedMaterial(2);
    // Asking for slot 2 grows the list to three slots, 0 to 2. When there is no default material
    // to copy, the count stays at 1.
    EXPECT_EQ(renderer->GetMaterialCount(), beyond != nullptr ? 3 : 1);
    if (beyond != nullptr)
    {
        EXPECT_EQ(renderer->GetMaterialInstanceID(2), beyond->GetInstanceID());
    }
    EXPECT_EQ(renderer->GetInstantiatedMaterial(-1), nullptr);
}

TEST_F(RendererTest, TheRenderListsSeeTheFirstMaterialThroughEveryChangeOfTheList)
{
    // The lists take slot 0's material from a copy the renderer keeps beside its list: after each
    // change the keys must name what the list holds.
    struct Ids
    {
        int first = 0;
        int second = 0;
        int copied = 0;
        int none = 0;
    };
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    MeshRenderer* source = MakeRenderer(Vector3f::zero);
    Material* materials[3] = {};
    for (Material*& material : materials)
    {
        material = Material::CreateMaterial(nullptr, 0);
        ASSERT_NE(material, nullptr);
    }
    const Ids ids{materials[0]->GetInstanceID(), materials[1]->GetInstanceID(), materials[2]->GetInstanceID(), 0};
    // The source's slot 0 holds a material that the target has not used, so a key left over from
    // before the copy cannot match by chance.
    source->SetMaterialCount(2);
    source->SetMaterial(ids.copied, 0);
    source->SetMaterial(ids.first, 1);

    struct Step
    {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the renderers and IDs
        // are passed as arguments.
        void (*apply)(MeshRenderer& renderer, const Ids& ids, MeshRenderer& source);
        int count;
        // What slot 0 holds afterwards; null for the renderer's own copy of the first material.
        int Ids::*slot0;
    };
    // The steps run in order on one renderer, each starting from the state the last one left.
    // Shrinking to none and growing again, for instance, must not bring the old first material
    // back into the keys.
    const Step steps[] = {
        {"slot 0 set", [](MeshRenderer& r, const Ids& m, MeshRenderer&) { r.SetMaterial(m.first, 0); }, 1, &Ids::first},
        {"shrunk to none", [](MeshRenderer& r, const Ids&, MeshRenderer&) { r.SetMaterialCount(0); }, 0, &Ids::none},
        {"grown to two", [](MeshRenderer& r, const Ids&, MeshRenderer&) { r.SetMaterialCount(2); }, 2, &Ids::none},
        {"slot 1 set", [](MeshRenderer& r, const Ids& m, MeshRenderer&) { r.SetMaterial(m.second, 1); }, 2, &Ids::none},
        {"slot 0 set again", [](MeshRenderer& r, const Ids& m, MeshRenderer&) { r.SetMaterial(m.first, 0); }, 2, &Ids::first},
        {"shrunk to one", [](MeshRenderer& r, const Ids&, MeshRenderer&) { r.SetMaterialCount(1); }, 1, &Ids::first},
        {"own copy", [](MeshRenderer& r, const Ids&, MeshRenderer&) { r.GetInstantiatedMaterial(0); }, 1, nullptr},
        {"read from another renderer",
         [](MeshRenderer& r, const Ids&, MeshRenderer& from) { EXPECT_TRUE(CopySerializedObject(from, r)); }, 2,
         &Ids::copied},
        {"slot 0 emptied", [](MeshRenderer& r, const Ids&, MeshRenderer&) { r.SetMaterial(0, 0); }, 2, &Ids::none},
    };
    for (const Step& step : steps)
    {
        step.apply(*renderer, ids, *source);
        // Fatal, because the later steps build on this count.
        ASSERT_EQ(renderer->GetMaterialCount(), step.count) << step.what;
        RendererListKeys keys;
        renderer->GetListKeys(keys);
        EXPECT_EQ(keys.materialCount, step.count) << step.what;
        if (step.count == 0)
            continue;
        const int held = renderer->GetMaterialInstanceID(0);
        if (step.slot0 != nullptr)
        {
            EXPECT_EQ(held, ids.*step.slot0) << step.what;
        }
        else
        {
            // The copy's ID is not known in advance, so it is only required to differ from the
            // shared material and from the empty slot.
            EXPECT_NE(held, ids.first) << step.what;
            EXPECT_NE(held, 0) << step.what;
        }
        EXPECT_EQ(keys.firstMaterialID, held) << step.what;
    }
}

TEST_F(RendererTest, ShiftingLightmapIndicesMovesOnlyLightmappedRenderers)
{
    struct Case
    {
        int index;
        int offset;
        int expected;
    };
    // 254 is reserved and 255 (-1) is none: neither counts as lightmapped.
    const Case cases[] = {{0, 3, 3}, {2, 5, 7}, {-1, 3, -1}, {254, 3, 254}, {250, 10, -1}};
    for (const Case& c : cases)
    {
        MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
        // Set before the log is opened, so only a message caused by the shift itself is captured.
        renderer->SetLightmapIndex(c.index);
        MessageData data = MessageData::Int(c.offset);
        ObjectLog log;
        renderer->GetGameObject()->SendMessageToComponents(kShiftLightmapIndex, data);
        // 2 + 5 gives 7, while 250 + 10 is 260, past the limit, and ends as -1 with a message. 254
        // + 3 is also past it, but the reserved index is left alone and nothing is logged.
        EXPECT_EQ(renderer->GetLightmapIndexInt(), c.expected) << c.index << " + " << c.offset;
        // Past 255 the index is none, with the lightmap message.
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.index + c.offset > 255 && c.index < 254)
            << c.index;
    }
}

TEST_F(RendererTest, OlderMeshFilterDataNamesItsMeshAfterTheLevelOfDetailMesh)
{
    // The rename table is global, so the test creates it only when there is none and later
    // destroys only what it created. The checks in between are not fatal, so the destroy is
    // reached even when one fails.
    const bool ownTables = SerializationRenames::Get() == nullptr;
    if (ownTables)
        SerializationRenames::Create();
    // Registers the filter's renames, so it has to run after the table exists and before the
    // lookups.
    MeshFilter::InitializeClass();
    EXPECT_EQ(FindFieldNameConversions("MeshFilter", "m_Mesh"), (std::set<std::string>{"m_LodMesh"}));
    const std::vector<std::string> types = FindTypeNameConversions("PPtr<LodMesh>");
    // The two lookups run in opposite directions: the field lookup goes from the current name to
    // its older ones, the type lookup from the older type to those it may be read as.
    EXPECT_NE(std::find(types.begin(), types.end(), "PPtr<Mesh>"), types.end());
    if (ownTables)
        SerializationRenames::Destroy();
}

TEST_F(RendererTest, RenderingFromAScriptWithoutAnAppliedPassIsRefused)
{
    MeshRenderer* renderer = MakeRenderer(Vector3f::zero);
    // The active pass is global state that earlier drawing may have left set, and with a pass
    // applied the refusal would not be reached.
    Material::ClearActivePass();
    ObjectLog log;
    renderer->RenderFromScript(0);
    EXPECT_TRUE(log.Contains("Render requires material.SetPass before!"));
}
} // namespace
