// LOD groups without a device: the per-entry selection against its closed form, registration with
// the manager and the renderers' scene nodes, bounds, forcing, transform changes and the quality
// level's bias and first level.
#include "Runtime/Scene/LODGroup.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/ILODGroupModule.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Checks level-of-detail selection at three depths: the two selection functions on hand-made
// entries, the pass that fills a mask and a fade for each manager entry, and the group component
// that makes, moves and removes those entries. A group turns its size and level heights into an
// entry and writes its entry index and a level mask into the scene nodes of its renderers; the
// tests change the group, then read the entry and the nodes back. The manager and the culling
// scene are shared between tests, so bias and first level are put back after each one.
constexpr float kLODPi = 3.14159265358979F;

// The closed form of the selection: level i is drawn while the group's height on screen,
// size / (factor x distance), is at least the level's height; inside the band of width `fade`
// below a switch distance the level cross-fades into the next with weight (switch - d) / fade.
struct ClosedFormLOD
{
    // Bit i stands for level i. Two neighbouring bits are set during a cross-fade, and 0 means
    // that nothing is drawn.
    uint8_t mask;
    // Weight of the lower level in the mask: 1 when a level is drawn alone, sinking towards 0 at
    // its switch distance, and 0 when nothing is selected.
    float fade;
};

// Heights must fall from level to level, because the first one that passes wins. With size 1,
// heights 0.6, 0.3 and 0.1 and view distance 8, the ratio 0.125 fails the first two and passes the
// third, which gives mask 4. A firstLOD equal to the number of heights skips the loop and selects
// nothing.
ClosedFormLOD ExpectedSelection(float size, const std::vector<float>& heights, float viewDistance, float fade,
                                int firstLOD)
{
    for (size_t i = static_cast<size_t>(firstLOD); i < heights.size(); ++i)
    {
        // Equality counts as too far: a group exactly at a switch distance already belongs to the
        // next level.
        if (size / viewDistance <= heights[i])
            continue;
        const float switchDistance = size / heights[i];
        const float left = switchDistance - viewDistance;
        // At view distance 1.5 level 0 switches at 1 / 0.6 = 1.667, so 0.167 of a band of 0.4 is
        // left: mask 3, weight 0.417. The shift does not stop at the last level: at distance 9.9
        // level 2 has 0.1 left, which gives mask 12 and weight 0.25, a fade into a level that does
        // not exist.
        if (fade > 0.0F && left < fade)
            return {static_cast<uint8_t>(3U << i), left / fade};
        return {static_cast<uint8_t>(1U << i), 1.0F};
    }
    return {0, 0.0F};
}

// Fixture with the builders for groups, box meshes and renderers. UpdateQueuedRenderers runs
// before and after each test, so that renderer updates queued by one test are not first handled in
// the middle of the next.
class LODGroupTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetLODGroupManagerPtr(), nullptr) << "the LOD group class makes its manager when it starts";
        UpdateQueuedRenderers();
    }
    void TearDown() override
    {
        ObjectTest::TearDown();
        UpdateQueuedRenderers();
        LODGroupManager& manager = *GetLODGroupManagerPtr();
        // Both values live in the manager, which outlasts the test's objects. A bias of 4 or a
        // first level of 1 left behind would change which levels later tests select.
        manager.SetLODBias(1.0F);
        manager.SetMaximumLODLevel(0);
    }

    static LODGroupManager& Manager() { return *GetLODGroupManagerPtr(); }

    LODGroup* MakeGroup(const char* name, const Vector3f& position = Vector3f(0, 0, 0), bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, active);
        // The position is set before the component is added, since an active group owns an entry
        // as soon as it is added and takes its reference point from the transform.
        gameObject->GetTransform()->SetPosition(position);
        return static_cast<LODGroup*>(AddComponentByClassName(*gameObject, "LODGroup", nullptr));
    }

    // A box mesh of the given half extents around the origin.
    static Mesh* MakeBox(const Vector3f& half)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        // Two opposite corners are enough to give the recalculated bounds the full box; the third
        // vertex only completes a triangle. The mesh is meant for its bounds and not for its
        // shape.
        const Vector3f positions[] = {{-half.x, -half.y, -half.z}, {half.x, half.y, half.z}, {half.x, -half.y, half.z}};
        mesh->SetVertices(positions, 3);
        const int32_t triangle[] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    // A mesh renderer in the culling scene.
    MeshRenderer* MakeRenderer(const char* name, const Vector3f& position = Vector3f(0, 0, 0),
                               const Vector3f& half = Vector3f(0.5F, 0.5F, 0.5F))
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->GetTransform()->SetPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
        filter->SetMesh(MakeBox(half));
        // A renderer gets its scene handle when the queue is processed, not when the component is
        // added. Without this flush the handle would still be -1 and NodeOf would index the node
        // array with it.
        UpdateQueuedRenderers();
        EXPECT_NE(renderer->GetSceneHandle(), -1) << name << " is in the scene";
        return renderer;
    }

    // Builds the levels from pairs of height and renderer list. A null renderer is kept as an
    // empty reference, so a test can pass a list with a hole in it.
    static std::vector<LODLevel> Levels(const std::vector<std::pair<float, std::vector<Renderer*>>>& levels)
    {
        std::vector<LODLevel> out(levels.size());
        for (size_t i = 0; i < levels.size(); ++i)
        {
            out[i].screenRelativeHeight = levels[i].first;
            for (Renderer* renderer : levels[i].second)
                out[i].renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        return out;
    }

    // Needs a renderer that is in the scene, as the handle is used as an index unchecked. Tests
    // call it again after each change instead of holding on to the reference, because handles and
    // nodes belong to the scene.
    static const SceneNode& NodeOf(const Renderer& renderer)
    {
        return GetCullingScene().GetNodes()[renderer.GetSceneHandle()];
    }
};

// Both selection functions have to agree with ExpectedSelection, which works from heights while
// the entries hold distances. Mask and weight are compared for each case, once through a camera
// position and once through a plain view distance.
TEST_F(LODGroupTest, PerspectiveAndOrthographicSelectionFollowTheClosedForm)
{
    const std::vector<float> heights = {0.6F, 0.3F, 0.1F};
    struct Case
    {
        const char* what;
        float size;
        float viewDistance; // factor x distance
        float fade;
        int firstLOD;
    };
    const Case cases[] = {
        {"near: level 0", 1.0F, 1.0F, 0.0F, 0},
        {"just past level 0", 1.0F, 1.0F / 0.6F + 0.01F, 0.0F, 0},
        {"level 2", 1.0F, 8.0F, 0.0F, 0},
        {"beyond every level", 1.0F, 10.5F, 0.0F, 0},
        {"twice the size reaches twice as far", 2.0F, 8.0F, 0.0F, 0},
        {"first level 1 skips level 0", 1.0F, 1.0F, 0.0F, 1},
        {"first level 3 selects nothing", 1.0F, 1.0F, 0.0F, 3},
        {"inside the fade band of level 0", 1.0F, 1.5F, 0.4F, 0},
        {"outside the fade band", 1.0F, 1.0F, 0.4F, 0},
        {"fade band of the last level", 1.0F, 9.9F, 0.4F, 0},
    };
    for (const Case& c : cases)
    {
        LODGroupEntry entry;
        entry.lodCount = static_cast<int>(heights.size());
        // Switch distances are size / height: for size 1 they are 1.667, 3.333 and 10, and for
        // size 2 twice that. The squared limit has to match the last distance, or the perspective
        // selection would cut off too early or too late.
        for (int i = 0; i < entry.lodCount; ++i)
            entry.distances[i] = c.size / heights[static_cast<size_t>(i)];
        entry.maxDistanceSqr = entry.distances[2] * entry.distances[2];
        entry.fadeDistance = c.fade;
        const ClosedFormLOD want = ExpectedSelection(c.size, heights, c.viewDistance, c.fade, c.firstLOD);

        // Perspective: a view factor of 2 at half the distance along a diagonal.
        entry.worldReferencePoint = Vector3f(1, 2, 3);
        // The direction (0.6, 0, 0.8) has length 1, so for a view distance of 8 the camera stands
        // 4 units away and the factor of 2 brings that back to 8.
        const Vector3f away = Vector3f(1, 2, 3) + Vector3f(0.6F, 0.0F, 0.8F) * (c.viewDistance / 2.0F);
        const LODSelection perspective = SelectLODPerspective(entry, away, 2.0F, c.firstLOD);
        EXPECT_EQ(perspective.mask, want.mask) << c.what;
        EXPECT_NEAR(perspective.fade, want.fade, 1e-4F) << c.what;

        const LODSelection orthographic = SelectLODOrthographic(entry, c.viewDistance, c.firstLOD);
        EXPECT_EQ(orthographic.mask, want.mask) << c.what << " (orthographic)";
        EXPECT_NEAR(orthographic.fade, want.fade, 1e-4F) << c.what << " (orthographic)";
    }

    // Forcing wins at any distance; only the perspective selection has a distance limit.
    LODGroupEntry entry;
    entry.lodCount = 1;
    entry.distances[0] = 2.0F;
    entry.maxDistanceSqr = 4.0F;
    // Mask 2 is the bit of level 1 although the entry has a single level: the forced mask is
    // returned as it is, without a look at the level count. The distances of 100 and 50 are far
    // beyond the switch distance of 2.
    entry.forcedLODMask = 2;
    EXPECT_EQ(SelectLODPerspective(entry, Vector3f(100, 0, 0), 1.0F, 0).mask, 2);
    EXPECT_EQ(SelectLODPerspective(entry, Vector3f(100, 0, 0), 1.0F, 0).fade, 1.0F);
    EXPECT_EQ(SelectLODOrthographic(entry, 50.0F, 0).mask, 2);
}

// Runs the whole pass on a registered group 10 units from the camera. The expected values use size
// 1, the size of a new group, and the second level has no renderers, which does not keep it from
// being selected.
TEST_F(LODGroupTest, ComputeLODMasksUsesTheCamerasFactorTheBiasAndTheFirstLevel)
{
    MeshRenderer* near = MakeRenderer("Near");
    LODGroup* group = MakeGroup("Group", Vector3f(0, 0, 10));
    group->SetLODs(Levels({{0.5F, {near}}, {0.2F, {}}}));
    // Index 0 is the dummy entry and -1 means unregistered, so this also protects the cast to an
    // unsigned index below.
    ASSERT_GE(group->GetLODGroupIndex(), 1);
    const size_t index = static_cast<size_t>(group->GetLODGroupIndex());

    struct Case
    {
        const char* what;
        bool orthographic;
        float fieldOfView, orthographicSize, bias;
        int first;
    };
    const Case cases[] = {
        {"perspective 60", false, 60.0F, 5.0F, 1.0F, 0},
        {"perspective 10", false, 10.0F, 5.0F, 1.0F, 0},
        {"bias 4", false, 60.0F, 5.0F, 4.0F, 0},
        {"first level 1", false, 10.0F, 5.0F, 1.0F, 1},
        {"orthographic 0.4", true, 60.0F, 0.4F, 1.0F, 0},
        {"orthographic 2", true, 60.0F, 2.0F, 1.0F, 0},
        {"orthographic 3", true, 60.0F, 3.0F, 1.0F, 0},
    };
    for (const Case& c : cases)
    {
        Manager().SetLODBias(c.bias);
        Manager().SetMaximumLODLevel(c.first);
        CullResults results;
        results.parameters.orthographic = c.orthographic;
        results.parameters.fieldOfView = c.fieldOfView;
        results.parameters.orthographicSize = c.orthographicSize;
        results.parameters.lodPosition = Vector3f(0, 0, 0);
        ComputeLODMasks(results);
        ASSERT_EQ(results.lodMaskCount, Manager().GetEntryCount()) << c.what;
        EXPECT_EQ(results.lodMasks[0], 0) << c.what << ": the dummy entry";
        // The height of the view at distance 1, divided by the bias. The angle is halved and
        // turned into radians in one step. A field of view of 60 gives 1.155, so the view distance
        // is 11.55 and neither level is reached; a bias of 4 shrinks it to 2.89, and 1 / 2.89 =
        // 0.346 selects level 1.
        const float factor = (c.orthographic ? 2.0F * c.orthographicSize
                                             : 2.0F * std::tan(c.fieldOfView * kLODPi / 360.0F)) / c.bias;
        // An orthographic view does not shrink with distance, so the 10 units drop out. A size of
        // 2 gives a factor of 4 and a height of 0.25, which is level 1; a size of 3 gives 0.167,
        // which is below both levels.
        const float viewDistance = c.orthographic ? factor : factor * 10.0F;
        const ClosedFormLOD want = ExpectedSelection(1.0F, {0.5F, 0.2F}, viewDistance, 0.0F, c.first);
        EXPECT_EQ(results.lodMasks[index], want.mask) << c.what;
        EXPECT_FLOAT_EQ(results.lodFades[index], want.fade) << c.what;
    }
}

// Walks a group through its three states, told apart by its index: at least 1 with an entry, 0
// when registered but disabled, -1 when its object is inactive. The renderer's node has to follow
// each step.
TEST_F(LODGroupTest, RegistrationFollowsTheGameObjectAndTheEnabledFlag)
{
    MeshRenderer* shown = MakeRenderer("Shown");
    LODGroup* group = MakeGroup("Group");
    EXPECT_GE(group->GetLODGroupIndex(), 1) << "an enabled group on an active object owns an entry";
    group->SetLODs(Levels({{0.5F, {shown}}}));
    EXPECT_EQ(NodeOf(*shown).lodGroupIndex, group->GetLODGroupIndex());
    EXPECT_EQ(NodeOf(*shown).lodMask, 1U);

    const size_t entries = Manager().GetEntryCount();
    group->SetEnabled(false);
    EXPECT_EQ(group->GetLODGroupIndex(), 0) << "disabled: registered without an entry";
    EXPECT_EQ(Manager().GetEntryCount(), entries - 1);
    // The node keeps its level mask and only the index changes. The mask of entry 0 is always 0,
    // so no level bit can match and a disabled group hides its renderers, whereas an inactive
    // group releases them.
    EXPECT_EQ(NodeOf(*shown).lodGroupIndex, 0) << "the node points at the dummy entry, which draws nothing";
    EXPECT_EQ(NodeOf(*shown).lodMask, 1U);

    group->GetGameObject()->SetActive(false);
    EXPECT_EQ(group->GetLODGroupIndex(), -1) << "inactive: unregistered";
    EXPECT_EQ(NodeOf(*shown).lodMask, 0U) << "the renderer is drawn as if there were no group";
    EXPECT_EQ(shown->GetLODGroup(), nullptr);

    // The flag is changed while the object is inactive, so registration has to wait for the
    // activation. The levels survive in the group: the renderer is attached again without another
    // SetLODs.
    group->SetEnabled(true);
    EXPECT_EQ(group->GetLODGroupIndex(), -1) << "enabling an inactive group registers nothing";
    group->GetGameObject()->SetActive(true);
    EXPECT_GE(group->GetLODGroupIndex(), 1);
    EXPECT_EQ(shown->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*shown).lodGroupIndex, group->GetLODGroupIndex());
}

// Entries are kept without gaps. If the three groups hold entries 1, 2 and 3, destroying the first
// moves the third from 3 to 1 and leaves the second at 2. The moved group and the nodes of its
// renderers must learn the new index, or they would refer to a slot past the end.
TEST_F(LODGroupTest, RemovingAnEntryMovesTheLastIntoItsSlotAndRenumbersItsRenderers)
{
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    MeshRenderer* c = MakeRenderer("C");
    LODGroup* first = MakeGroup("First");
    LODGroup* second = MakeGroup("Second");
    LODGroup* third = MakeGroup("Third", Vector3f(7, 8, 9));
    first->SetLODs(Levels({{0.5F, {a}}}));
    second->SetLODs(Levels({{0.5F, {b}}}));
    third->SetLODs(Levels({{0.5F, {c}}}));
    const int firstIndex = first->GetLODGroupIndex();
    // The test means something only if the third group holds the last entry, because that is the
    // one that gets moved. Its position of (7, 8, 9) makes its data recognisable in the new slot.
    ASSERT_EQ(third->GetLODGroupIndex(), static_cast<int>(Manager().GetEntryCount()) - 1);

    DestroyGameObjectHierarchy(*first->GetGameObject());
    EXPECT_EQ(third->GetLODGroupIndex(), firstIndex) << "the last entry took the freed slot";
    EXPECT_EQ(Manager().GetEntry(static_cast<size_t>(firstIndex)).group, third);
    EXPECT_EQ(Manager().GetEntry(static_cast<size_t>(firstIndex)).worldReferencePoint, Vector3f(7, 8, 9));
    EXPECT_EQ(NodeOf(*c).lodGroupIndex, firstIndex) << "its renderer's node follows";
    EXPECT_EQ(NodeOf(*c).lodMask, 1U);
    EXPECT_EQ(NodeOf(*a).lodMask, 0U) << "the destroyed group's renderer is free";
    EXPECT_EQ(a->GetLODGroup(), nullptr);
    EXPECT_EQ(NodeOf(*b).lodGroupIndex, second->GetLODGroupIndex());
}

// A renderer listed in several levels gets one bit per level, but it can belong to one group only:
// the first to claim it keeps it, and a later group logs a warning.
TEST_F(LODGroupTest, RenderersCarryTheLevelsThatListThemAndBelongToOneGroup)
{
    MeshRenderer* both = MakeRenderer("Both");
    MeshRenderer* middle = MakeRenderer("Middle");
    LODGroup* group = MakeGroup("Group");
    group->SetLODs(Levels({{0.6F, {both}}, {0.3F, {middle, nullptr}}, {0.1F, {both}}}));
    // Listed in levels 0 and 2, hence bits 0 and 2. The cache below holds each renderer once and
    // leaves out the null reference, so four listed references come down to two.
    EXPECT_EQ(NodeOf(*both).lodMask, 0b101U);
    EXPECT_EQ(NodeOf(*middle).lodMask, 0b010U);
    EXPECT_EQ(group->GetCachedRenderers().size(), 2U);

    // The node's refresh asks the group again, with the same answer.
    int index = -5;
    uint32_t mask = 0;
    // The index starts at -5, which is none of the group states, so a call that wrote nothing
    // would be noticed.
    both->GetLODData(index, mask);
    EXPECT_EQ(index, group->GetLODGroupIndex());
    EXPECT_EQ(mask, 0b101U);

    LODGroup* other = MakeGroup("Other");
    LogCapture log;
    other->SetLODs(Levels({{0.5F, {middle}}}));
    EXPECT_TRUE(log.Contains("Renderer 'Middle' is registered with more than one LODGroup ('Other' and 'Group')."))
        << log.Text();
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back().instanceID, middle->GetInstanceID()) << "the renderer is the message's context";
    EXPECT_EQ(middle->GetLODGroup(), group) << "the renderer stays with its first group";
    EXPECT_EQ(NodeOf(*middle).lodGroupIndex, group->GetLODGroupIndex());

    // A destroyed renderer leaves the group's cache.
    DestroyGameObjectHierarchy(*middle->GetGameObject());
    EXPECT_EQ(group->GetCachedRenderers().size(), 1U);
    EXPECT_EQ(group->GetCachedRenderers()[0], both);
}

// Follows the numbers from the group into its entry. Size 2 with heights 0.5 and 0.25 gives
// distances 4 and 8 and a squared limit of 64.
TEST_F(LODGroupTest, EntriesTakeSwitchDistancesAndTheFadeBandFromTheLevels)
{
    LODGroup* group = MakeGroup("Group", Vector3f(1, 2, 3));
    group->SetSize(2.0F);
    group->SetScreenRelativeTransitionHeight(0.1F);
    group->SetLODs(Levels({{0.5F, {}}, {0.25F, {}}}));
    const LODGroupEntry& entry = Manager().GetEntry(static_cast<size_t>(group->GetLODGroupIndex()));
    EXPECT_EQ(entry.lodCount, 2);
    EXPECT_FLOAT_EQ(entry.distances[0], 4.0F);
    EXPECT_FLOAT_EQ(entry.distances[1], 8.0F);
    EXPECT_FLOAT_EQ(entry.maxDistanceSqr, 64.0F);
    // The band is measured at the first level: a transition height of 0.1 lowers 0.5 to 0.4, and
    // the distances for these heights, 5 and 4, lie 1 apart.
    EXPECT_FLOAT_EQ(entry.fadeDistance, 2.0F / 0.4F - 2.0F / 0.5F);

    // A scale change rescales the distances; a move only moves the reference point.
    group->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(1, -2, 1));
    // A negative scale counts by its absolute value, and the largest axis decides: (1, -2, 1)
    // doubles the distances to 8 and 16. The entry is looked up afresh after each change, since a
    // change may register the group again and leave an older reference behind.
    const LODGroupEntry& scaled = Manager().GetEntry(static_cast<size_t>(group->GetLODGroupIndex()));
    EXPECT_FLOAT_EQ(scaled.distances[0], 8.0F);
    EXPECT_FLOAT_EQ(scaled.distances[1], 16.0F);
    group->GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 5, 5));
    const LODGroupEntry& moved = Manager().GetEntry(static_cast<size_t>(group->GetLODGroupIndex()));
    EXPECT_EQ(moved.worldReferencePoint, Vector3f(5, 5, 5));
    EXPECT_FLOAT_EQ(moved.distances[0], 8.0F);

    // No levels: nothing is in reach.
    group->SetLODs({});
    const LODGroupEntry& empty = Manager().GetEntry(static_cast<size_t>(group->GetLODGroupIndex()));
    EXPECT_EQ(empty.maxDistanceSqr, 0.0F);
    EXPECT_EQ(empty.fadeDistance, 0.0F);
}

// The bounds come from the renderers listed in the levels, seen in the group's own space. For
// scale 2 the box of 2 x 4 x 1 at x = 3 becomes 1 x 2 x 0.5 at x = 1.5; its largest side, 2,
// divided by the scale gives size 1.
TEST_F(LODGroupTest, RecalculatedBoundsFitTheRenderersInTheGroupsSpace)
{
    struct Case
    {
        const char* what;
        Vector3f groupScale;
        bool withRenderer;
        Vector3f wantPoint;
        float wantSize;
    };
    const Case cases[] = {
        {"no renderer", Vector3f(1, 1, 1), false, Vector3f(0, 0, 0), 1.0F},
        {"a 2 x 4 x 1 box", Vector3f(1, 1, 1), true, Vector3f(3, 0, 0), 4.0F},
        // In the group's space the box is half as large; the size is then divided by the scale.
        {"a group of scale 2", Vector3f(2, 2, 2), true, Vector3f(1.5F, 0, 0), 1.0F},
    };
    for (const Case& c : cases)
    {
        LODGroup* group = MakeGroup("Group", Vector3f(0, 0, 0));
        group->GetGameObject()->GetTransform()->SetLocalScale(c.groupScale);
        std::vector<Renderer*> renderers;
        if (c.withRenderer)
            renderers.push_back(MakeRenderer("Box", Vector3f(3, 0, 0), Vector3f(1, 2, 0.5F)));
        // This renderer is listed and then destroyed, so the level holds a dead reference that has
        // to be skipped. If its unit box at the origin still counted beside the other one, x would
        // run from -0.5 to 4 and give a centre of 1.75 and a size of 4.5.
        MeshRenderer* gone = MakeRenderer("Gone");
        renderers.push_back(gone);
        group->SetLODs(Levels({{0.5F, renderers}}));
        DestroyGameObjectHierarchy(*gone->GetGameObject());
        group->RecalculateBounds();
        EXPECT_NEAR(group->GetLocalReferencePoint().x, c.wantPoint.x, 1e-5F) << c.what;
        EXPECT_NEAR(group->GetLocalReferencePoint().y, c.wantPoint.y, 1e-5F) << c.what;
        EXPECT_NEAR(group->GetLocalReferencePoint().z, c.wantPoint.z, 1e-5F) << c.what;
        EXPECT_NEAR(group->GetSize(), c.wantSize, 1e-5F) << c.what;
        DestroyGameObjectHierarchy(*group->GetGameObject());
    }
}

TEST_F(LODGroupTest, ForcingALevelSetsTheEntrysMaskAndBadIndicesWarn)
{
    LODGroup* group = MakeGroup("Group");
    group->SetLODs(Levels({{0.5F, {}}, {0.2F, {}}}));
    // Looks the entry up on each call, because its slot can change. It is of use only while the
    // group is enabled; a disabled group has index 0 and would show the dummy entry.
    auto forced = [&] { return Manager().GetEntry(static_cast<size_t>(group->GetLODGroupIndex())).forcedLODMask; };
    const std::string warning = "SetLODs: Attempting to force a LOD outside the number available LODs";

    group->ForceLOD(1);
    EXPECT_EQ(forced(), 2U);
    group->ForceLOD(-1);
    EXPECT_EQ(forced(), 0U) << "a negative index removes the forcing";
    // Forces level 0 first, so that the rejected call has a mask to preserve. Index 2 is one past
    // the two levels: it logs one warning and the mask stays 1.
    group->ForceLOD(0);
    {
        LogCapture log;
        group->ForceLOD(2);
        ASSERT_EQ(log.Messages().size(), 1U);
        EXPECT_EQ(log.Messages()[0].text, warning);
        EXPECT_EQ(log.Messages()[0].line, 66);
        EXPECT_EQ(forced(), 1U) << "the level count changes nothing";
    }
    // A re-registration keeps nothing of the forcing (the entry is made anew).
    group->SetSize(3.0F);
    EXPECT_EQ(forced(), 0U);

    group->SetEnabled(false);
    LogCapture log;
    group->ForceLOD(0);
    ASSERT_EQ(log.Messages().size(), 1U);
    EXPECT_EQ(log.Messages()[0].text, warning);
    // Both refusals log the same text, so the reported source position is what tells the level
    // check from the check for an entry.
    EXPECT_EQ(log.Messages()[0].line, 80) << "a group without an entry";
}

// The quality settings reach the manager through a function pointer, which must have been filled
// in before. The values differ from the defaults of 1 and 0, so a call without effect would show;
// TearDown restores them.
TEST_F(LODGroupTest, TheQualityLevelSetsTheBiasAndTheFirstLevel)
{
    const QualitySettingsServices& services = GetQualitySettingsServices();
    ASSERT_NE(services.setLODBiasAndMaximumLevel, nullptr);
    EXPECT_TRUE(services.setLODBiasAndMaximumLevel(2.5F, 3));
    EXPECT_EQ(Manager().GetLODBias(), 2.5F);
    EXPECT_EQ(Manager().GetMaximumLODLevel(), 3);
}

TEST_F(LODGroupTest, TheModuleIsPublishedToTheBindingsAndConvertsLevels)
{
    ILODGroupModule* module = GetILODGroupModule();
    ASSERT_NE(module, nullptr);
    MeshRenderer* shown = MakeRenderer("Shown");
    LODGroup* group = MakeGroup("Group");
    LOD level;
    level.screenRelativeHeight = 0.4F;
    // The module's levels name renderers by instance ID. ID 0 stands for no renderer, yet it keeps
    // its place in the list, so the converted level still has two references.
    level.renderers = {shown->GetInstanceID(), 0};
    module->SetLODs(*group, {level});
    EXPECT_EQ(module->GetLODCount(*group), 1);
    EXPECT_EQ(group->GetLOD(0).screenRelativeHeight, 0.4F);
    ASSERT_EQ(group->GetLOD(0).renderers.size(), 2U);
    EXPECT_EQ(shown->GetLODGroup(), group);
    EXPECT_EQ(NodeOf(*shown).lodMask, 1U);
}

TEST_F(LODGroupTest, ReadLevelsBeyondEightAreDroppedAndResetClearsTheGroup)
{
    LODGroup* group = MakeGroup("Group");
    std::vector<LODLevel> ten(10);
    for (size_t i = 0; i < ten.size(); ++i)
        ten[i].screenRelativeHeight = 0.9F - 0.08F * static_cast<float>(i);
    group->SetLODs(ten);
    EXPECT_EQ(group->GetLODCount(), 8);
    // SmartReset fills in default levels only when the group has none: the eight stay here, while
    // after Reset the same call makes three.
    group->SmartReset();
    group->CheckConsistency();
    EXPECT_EQ(group->GetLODCount(), 8);
    group->Reset();
    EXPECT_EQ(group->GetLODCount(), 0);
    group->SmartReset();
    ASSERT_EQ(group->GetLODCount(), 3);
    EXPECT_EQ(group->GetLOD(2).screenRelativeHeight, 0.1F);
    EXPECT_EQ(group->GetSize(), 1.0F);
}
} // namespace
