// The tree list of a terrain asset: trees stood on the terrain, kept inside it and on existing
// prototypes, removed by place and kind, each change told to the asset's users.
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Holds a small terrain asset with one user object attached and checks its tree list through two
// fixtures. The first fixture gives the terrain a slope and a recorder that collects what the user
// is told; a test changes the trees, then calls Told(), which also empties the recorder, so each
// comparison covers only the messages since the last call. The second adds shaders, materials and
// prefabs, from which the database builds one record per tree kind. Tests often write straight
// into the lists the database hands out by reference and then call the method under test, so the
// message they see is that method's.
class TreeDatabaseTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        Heightmap& map = data->GetHeightmap();
        ASSERT_TRUE(map.SetResolution(33));
        map.SetSize(Vector3f(64, 20, 64));
        std::vector<float> ramp(33 * 33);
        // Heights rise along x only: column 0 gets 0, column 16 gets 0.25 and column 32 gets 0.5.
        // On flat ground a tree placed at the wrong x would still have the right height.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                ramp[y * 33 + x] = static_cast<float>(x) / 32.0F * 0.5F;
        ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, ramp.data(), 0));
        GameObject* user = MakeObject("User", Vector3f(0, 0, 0), kStatic);
        // The user joins after the heights are written, so the recorder starts without any message
        // from the setup.
        data->AddUser(user);
        recorder = RecorderOf(*user);
    }
    void TearDown() override
    {
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }

    // The x and z are fractions of the terrain's side, 0 to 1, not world units. Fields not set
    // here keep the defaults of TreeInstance.
    static TreeInstance Tree(float x, float y, float z, int index)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, y, z);
        tree.index = index;
        return tree;
    }
    // Resizes the list in place and does nothing else: no records are built, no trees validated
    // and nobody told. The kinds added this way are default ones, enough for tests that only need
    // a number of kinds.
    void SetPrototypes(int count) { data->GetTreeDatabase().GetTreePrototypes().resize(static_cast<size_t>(count)); }
    // Takes the messages and clears the recorder in one go. Calling it twice in a row gives an
    // empty list the second time, so keep the result if it is needed more than once.
    std::vector<std::string> Told()
    {
        std::vector<std::string> told = recorder->received;
        recorder->received.clear();
        return told;
    }

    TerrainData* data = nullptr;
    PhysicsMessageRecorder* recorder = nullptr;
};

TEST_F(TreeDatabaseTest, AnAddedTreeStandsOnTheTerrainWhateverItsGivenHeight)
{
    SetPrototypes(1);
    TreeDatabase& trees = data->GetTreeDatabase();
    // The 0.9 is a height the slope does not have there; the tree must lose it.
    trees.AddTree(Tree(0.5F, 0.9F, 0.5F, 0));
    const Heightmap& map = data->GetHeightmap();
    ASSERT_EQ(trees.GetInstances().size(), 1U);
    // The stored y is a fraction of the terrain's height, while the heightmap answers in world
    // units, hence the division by the 20 given in SetUp.
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].position.y, map.GetInterpolatedHeight(0.5F, 0.5F) / 20.0F);
    EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 2"});

    // One not on the terrain stands on its edge.
    trees.AddTree(Tree(1.5F, 0.0F, std::numeric_limits<float>::quiet_NaN(), 0));
    // The x of 1.5 is clamped to 1 and the NaN z becomes 0. The height is then sampled at the
    // corrected place, (1, 0), so the clamping has to come before the sampling.
    EXPECT_EQ(trees.GetInstances()[1].position.x, 1.0F);
    EXPECT_EQ(trees.GetInstances()[1].position.z, 0.0F);
    EXPECT_FLOAT_EQ(trees.GetInstances()[1].position.y, map.GetInterpolatedHeight(1.0F, 0.0F) / 20.0F);
}

TEST_F(TreeDatabaseTest, ValidationKeepsTreesInsideTheTerrainAndOnExistingPrototypes)
{
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through. Two coordinates of one case carry it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        TreeInstance given;
        int prototypes;
        Vector3f position;
        int index;
    };
    // Positions are clamped to 0..1 and indices to the existing kinds: 7 with three kinds becomes
    // 2, -4 becomes 0, and with no kinds at all the index is -1. The first case keeps its y of
    // 0.3, so validation, unlike AddTree, does not set a tree down on the ground.
    const Case cases[] = {
        {Tree(1.5F, 0.3F, -0.2F, 0), 1, Vector3f(1, 0.3F, 0), 0},
        {Tree(nan, nan, 0.5F, 0), 1, Vector3f(0, 0, 0.5F), 0},
        {Tree(0.5F, 0.5F, 0.5F, 7), 3, Vector3f(0.5F, 0.5F, 0.5F), 2},
        {Tree(0.5F, 0.5F, 0.5F, -4), 3, Vector3f(0.5F, 0.5F, 0.5F), 0},
        {Tree(0.5F, 0.5F, 0.5F, 5), 0, Vector3f(0.5F, 0.5F, 0.5F), -1},
    };
    for (const Case& c : cases)
    {
        SetPrototypes(c.prototypes);
        TreeDatabase& trees = data->GetTreeDatabase();
        // Written directly into the list, which tells nobody. The single message expected below is
        // therefore the one from UpdateTreeInstances.
        trees.GetInstances() = {c.given};
        trees.UpdateTreeInstances();
        const TreeInstance& tree = trees.GetInstances()[0];
        EXPECT_EQ(tree.position, c.position) << c.given.position.x << " " << c.given.index;
        EXPECT_EQ(tree.index, c.index) << c.given.index << " with " << c.prototypes << " prototypes";
        EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 2"});
    }
}

TEST_F(TreeDatabaseTest, TreesGoByPlaceAndKindAndARemovalOfNothingTellsNobody)
{
    SetPrototypes(3);
    TreeDatabase& trees = data->GetTreeDatabase();
    // Kinds 0, 2, 2 and 1; the second exactly on the circle of radius 0.25 around (0.5, 0.5).
    const std::vector<TreeInstance> planted = {Tree(0.5F, 0, 0.5F, 0), Tree(0.75F, 0, 0.5F, 2), Tree(0.6F, 0, 0.4F, 2),
                                               Tree(0.1F, 0, 0.1F, 1)};
    struct Case
    {
        int prototype;
        int removed;
        std::vector<int> kept;
    };
    // Kind -1 stands for every kind: the trees at distances 0, 0.25 and about 0.14 go, and the one
    // about 0.57 away stays. Kind 2 takes only its two trees. The one tree of kind 1 lies outside
    // the circle, so nothing is removed. The kept trees stay in their planted order.
    const Case cases[] = {{-1, 3, {1}}, {2, 2, {0, 1}}, {1, 0, {0, 2, 2, 1}}};
    for (const Case& c : cases)
    {
        // Planted anew for each case, as the previous removal shortened the list.
        trees.GetInstances() = planted;
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.5F, 0.5F), 0.25F, c.prototype), c.removed) << c.prototype;
        std::vector<int> kept;
        for (const TreeInstance& tree : trees.GetInstances())
            kept.push_back(tree.index);
        EXPECT_EQ(kept, c.kept) << c.prototype;
        // One message for the whole removal, however many trees went, and none when the count is
        // 0.
        EXPECT_EQ(Told().size(), c.removed != 0 ? 1U : 0U) << c.prototype;
    }
}

// Tree kinds built from their prefabs: sizes from the mesh bounds, private material copies with
// their colour and cut-off, and the message for each kind of broken prefab.
class TreePrototypeTest : public TreeDatabaseTest
{
protected:
    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        // Shader dependencies are found by name through the script mapper.
        mapper = CreateObjectFromCode<ScriptMapper>();
        // The slot is shared by the whole process, so its former manager is kept and put back in
        // TearDown.
        previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
    }
    // Goes past TreeDatabaseTest::TearDown, since the asset is already destroyed here. The order
    // matters: first the asset with the material copies its records own, then the materials,
    // meshes and shaders of the test. The slot gets its former manager back before the mapper
    // dies, so it does not point at a destroyed object.
    void TearDown() override
    {
        DestroyObjectNow(data);
        data = nullptr;
        for (Object* object : made)
            DestroyObjectNow(object);
        ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
        DestroyObjectNow(mapper);
        PhysicsTest::TearDown();
    }
    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(LabeledString(text.c_str()))) << text;
        // The name is read from the parsed text, so the script must be set before the shader is
        // registered. Without this entry a Dependency line naming the shader could not be
        // resolved.
        mapper->AddShader(shader, shader->GetShaderName());
        made.push_back(shader);
        return shader;
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        made.push_back(material);
        return material;
    }
    // A prefab with a mesh from (-2, 0, -3) to (2, 10, 3) drawn with the materials (0: a missing one).
    GameObject* MakePrefab(const char* name, const std::vector<Material*>& materials, bool withMesh = true)
    {
        GameObject* prefab = MakeGameObject(name);
        // Without a mesh the prefab gets no MeshFilter but still has its renderer and materials.
        if (withMesh)
        {
            Mesh* mesh = MakeTestMesh({Vector3f(-2, 0, -3), Vector3f(2, 10, 3), Vector3f(2, 0, -3)}, {0, 1, 2});
            made.push_back(mesh);
            Add<MeshFilter>(*prefab, "MeshFilter")->SetMesh(mesh);
        }
        auto* renderer = Add<MeshRenderer>(*prefab, "MeshRenderer");
        // The count comes first, so that the slots written below exist.
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(materials[i] != nullptr ? materials[i]->GetInstanceID() : 0, static_cast<int>(i));
        return prefab;
    }
    static TreePrototype Kind(GameObject* prefab, float bendFactor)
    {
        TreePrototype kind;
        kind.prefab = PPtr<GameObject>(prefab);
        kind.bendFactor = bendFactor;
        return kind;
    }
    // Meshes, materials and shaders the test made itself. The copies inside the records are not
    // listed, as the asset destroys those.
    std::vector<Object*> made;
    ScriptMapper* mapper = nullptr;
    Object* previousMapper = nullptr;
};

TEST_F(TreePrototypeTest, ARecordTakesItsSizesFromTheMeshAndPrivateCopiesOfTheMaterials)
{
    // Made before the bark shader, which names it as its billboard dependency.
    Shader* billboard = MakeShader("Shader \"Test/TreeBillboard\" { SubShader { Pass { } } }");
    Shader* bark = MakeShader("Shader \"Test/TreeBark\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
                              "_Cutoff (\"Cutoff\", Float) = 0.5 } SubShader { Pass { } } "
                              "Dependency \"BillboardShader\" = \"Test/TreeBillboard\" }");
    Shader* plain = MakeShader("Shader \"Test/TreePlain\" { SubShader { Pass { } } }");
    Material* cutOut = MakeMaterial(bark);
    // Both values differ from the shader's defaults, so a record that read the defaults instead of
    // the material would show.
    cutOut->SetFloat(FastPropertyName("_Cutoff"), 0.25F);
    cutOut->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5F, 0.25F, 1, 1));
    Material* opaque = MakeMaterial(plain);
    GameObject* pine = MakePrefab("Pine", {cutOut, opaque});

    SetPrototypes(0);
    // Index 4 points at no kind yet. SetTreePrototypes has to bring it to 0, the only kind there
    // will be.
    data->GetTreeDatabase().GetInstances() = {Tree(0.5F, 0, 0.5F, 4)};
    ObjectLog log;
    data->GetTreeDatabase().SetTreePrototypes({Kind(pine, 0.75F)});
    // A single message, although the trees were validated as well.
    EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 8"});
    EXPECT_EQ(data->GetTreeDatabase().GetInstances()[0].index, 0) << "the trees are validated against the new kinds";
    EXPECT_EQ(log.Texts(kLogTypeWarning),
              std::vector<std::string>{"The tree Pine must use the Nature/Soft Occlusion shader. Otherwise "
                                       "billboarding/lighting will not work correctly."})
        << "only the material whose shader has no billboard dependency";

    ASSERT_EQ(data->GetTreeDatabase().GetPrototypes().size(), 1U);
    const TreeDatabase::Prototype& record = data->GetTreeDatabase().GetPrototypes()[0];
    EXPECT_EQ(record.prefab.GetInstanceID(), pine->GetInstanceID());
    EXPECT_NE(record.mesh.Deref(), nullptr);
    // The mesh has its centre at (0, 5, 0) and half sizes (2, 5, 3). The height is 2 x 5 = 10, the
    // visible height 5 + 5 = 10, the width 1.9 x 3 = 5.7 from the larger of the x and z reaches,
    // and the ratio 5.7 / 10 = 0.57.
    EXPECT_FLOAT_EQ(record.treeHeight, 10);
    EXPECT_FLOAT_EQ(record.treeVisibleHeight, 10);
    EXPECT_FLOAT_EQ(record.treeWidth, 5.7F);
    EXPECT_FLOAT_EQ(record.treeAspectRatio, 0.57F);
    EXPECT_EQ(record.bendFactor, 0.75F);
    // The cut-off of 0.25 gives 2, which is 0.5 / 0.25 and not 1 / 0.25. The plain shader has
    // neither property, so its material counts as 1 here and as white below.
    EXPECT_EQ(record.inverseAlphaCutoff, (std::vector<float>{2, 1}));
    EXPECT_EQ(record.materialColors, (std::vector<ColorRGBAf>{ColorRGBAf(0.5F, 0.25F, 1, 1), ColorRGBAf(1, 1, 1, 1)}));
    ASSERT_EQ(record.materials.size(), 2U);
    ASSERT_EQ(record.imposterMaterials.size(), 2U);
    // Instance IDs rather than pointers, because they are looked up after the copies are
    // destroyed.
    std::vector<int> copies;
    for (size_t i = 0; i < 2; ++i)
    {
        for (Material* copy : {record.materials[i], record.imposterMaterials[i]})
        {
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy, i == 0 ? cutOut : opaque) << "a copy, not the prefab's own";
            EXPECT_EQ(copy->GetHideFlags(), 13);
            copies.push_back(copy->GetInstanceID());
        }
        EXPECT_EQ(record.materials[i]->GetShader(), i == 0 ? bark : plain);
    }
    EXPECT_EQ(record.imposterMaterials[0]->GetShader(), billboard);
    EXPECT_EQ(record.imposterMaterials[1]->GetShader(), plain) << "no dependency: the material's own shader";

    // A refresh makes new copies and destroys the old ones; so does the asset's destruction.
    data->GetTreeDatabase().RefreshPrototypes();
    for (int id : copies)
        EXPECT_EQ(Object::FindLoaded(id), nullptr);
    const std::vector<Material*> current = data->GetTreeDatabase().GetPrototypes()[0].materials;
    // Read while the material still exists; after the next line the pointer must not be followed.
    const int kept = current[0]->GetInstanceID();
    DestroyObjectNow(data);
    // Cleared so that TearDown does not destroy the asset a second time.
    data = nullptr;
    EXPECT_EQ(Object::FindLoaded(kept), nullptr);
}

TEST_F(TreePrototypeTest, ABrokenPrefabLeavesOnlyItsOwnRecordWithoutMaterials)
{
    // The message for a missing prefab has no tree name to give, so it names the asset.
    data->SetName("Hills");
    Material* material = MakeMaterial(MakeShader("Shader \"Test/TreeLeaves\" { SubShader { Pass { } } }"));
    GameObject* good = MakePrefab("Good", {material});
    GameObject* bare = MakePrefab("Bare", {material}, false);
    GameObject* holed = MakePrefab("Holed", {material, nullptr});
    struct Case
    {
        TreePrototype kind;
        int logType;
        std::string message;
        bool mesh;
    };
    const Case cases[] = {
        {Kind(nullptr, 0.5F), kLogTypeError,
         "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Hills asset in a "
         "scene and make it reference only tree prefabs that exist.",
         false},
        {Kind(bare, 0.5F), kLogTypeWarning,
         "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer", false},
        {Kind(holed, 0.5F), kLogTypeWarning, "The tree Holed couldn't be instanced because one of the materials is missing",
         true},
    };
    for (const Case& c : cases)
    {
        ObjectLog log;
        // The good kind comes first, so its shader warning is logged before the broken kind's
        // message and back() finds the latter.
        data->GetTreeDatabase().SetTreePrototypes({Kind(good, 1), c.kind});
        EXPECT_EQ(log.Texts(c.logType).back(), c.message);
        EXPECT_EQ(log.Messages().size(), 2U) << "besides, only the good kind's shader warning: " << log.AllMessages();
        const std::vector<TreeDatabase::Prototype>& records = data->GetTreeDatabase().GetPrototypes();
        ASSERT_EQ(records.size(), 2U);
        EXPECT_EQ(records[0].materials.size(), 1U) << "the other kind is built: " << c.message;
        const TreeDatabase::Prototype& broken = records[1];
        EXPECT_TRUE(broken.materials.empty()) << c.message;
        EXPECT_TRUE(broken.imposterMaterials.empty()) << c.message;
        // The kind with a missing material keeps its mesh while its sizes stay at the defaults. A
        // mesh in a record thus does not mean the tree can be drawn; the material lists tell that.
        EXPECT_EQ(broken.mesh.Deref() != nullptr, c.mesh) << c.message;
        EXPECT_EQ(broken.treeHeight, 1) << "default sizes: " << c.message;
        EXPECT_EQ(broken.treeWidth, 1) << c.message;
        EXPECT_EQ(broken.treeAspectRatio, 1) << c.message;
        // The kind asked for 0.5, but a broken record does not take it over.
        EXPECT_EQ(broken.bendFactor, 0) << c.message;
    }

    // The asset's awake step builds the records of the kinds it holds, telling the users of it.
    data->GetTreeDatabase().GetTreePrototypes() = {Kind(good, 1)};
    // Drops the messages of the cases above, so that the count below starts from zero.
    Told();
    data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    ASSERT_EQ(data->GetTreeDatabase().GetPrototypes().size(), 1U);
    EXPECT_EQ(data->GetTreeDatabase().GetPrototypes()[0].materials.size(), 1U);
    const std::vector<std::string> told = Told();
    // Counted rather than compared as a whole list, so other messages of the awake step do not
    // matter.
    EXPECT_EQ(std::count(told.begin(), told.end(), "OnTerrainChanged 8"), 2) << "the refresh's and the asset's own";

    ObjectLog log;
    data->GetTreeDatabase().RemoveTreePrototype(0);
    // Outside the editor the call logs an error and changes nothing: the kind stays in the list
    // and the users hear nothing.
    EXPECT_EQ(log.Texts(kLogTypeError), std::vector<std::string>{"only implemented in editor"});
    EXPECT_EQ(data->GetTreeDatabase().GetTreePrototypes().size(), 1U);
    EXPECT_TRUE(Told().empty());
}
} // namespace
