// The split tree over a terrain's trees and the billboard quads drawn from it: splits, leaves,
// insertions, camera sectors and their draw order, and the 32-byte billboard vertices with their
// bounds, against the Python transcription where the numbers matter.
#include "Runtime/Terrain/TreeBinaryTree.h"

#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"
#include "Runtime/Terrain/TreeBillboardMesh.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Terrain/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace TreeTesting;

namespace
{
// The origin is away from zero and the sides are unequal, so a dropped offset or exchanged axes
// would change the compared numbers.
const Vector3f kTerrainPosition(10, 2, -30);
const Vector3f kTerrainSize(400, 50, 300);

class TreeBinaryTreeTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the terrain data is made, and TearDown runs the reverse
        // order. The trees built in the tests are locals, so they are gone before the data is
        // destroyed.
        PhysicsTest::SetUp();
        data = MakeFlatTerrainData(kTerrainSize);
        // The two prototypes of the billboard cases: 10 high and 5.7 wide, and 4 high and 8 wide.
        Prototypes().push_back(PrototypeOfBounds(Vector3f(0, 5, 0), Vector3f(2, 5, 3)));
        TreeDatabase::Prototype wide = PrototypeOfBounds(Vector3f(0, 2, 0), Vector3f(4, 2, 1));
        // The width and ratio are set by hand here: the bounds are 8 across in x and 4 high, hence
        // 8 / 4 = 2.
        wide.treeWidth = 8.0F;
        wide.treeAspectRatio = 2.0F;
        Prototypes().push_back(wide);
    }
    void TearDown() override
    {
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }

    TreeDatabase& Trees() { return data->GetTreeDatabase(); }
    std::vector<TreeDatabase::Prototype>& Prototypes() { return Trees().GetPrototypes(); }
    std::unique_ptr<TreeBinaryTree> Build(int treesPerLeaf = 500)
    {
        // Build hands back a raw root, and the unique_ptr makes the test its owner. Instances must
        // be in the database before this call, since the split is made from them.
        return std::unique_ptr<TreeBinaryTree>(
            TreeBinaryTree::Build(Trees(), kTerrainPosition, kTerrainSize, treesPerLeaf));
    }
    ReferenceScene Scene(int treesPerLeaf = 500)
    {
        ReferenceScene scene(Trees(), kTerrainPosition, kTerrainSize, slots);
        // The leaf size sent to the transcription must equal the one given to Build, or the two
        // trees split differently. Both helpers therefore default to 500.
        scene.Append() << "leafsize " << treesPerLeaf << '\n';
        return scene;
    }

    TerrainData* data = nullptr;
    // One atlas rectangle per prototype, in prototype order, as x, y, width and height. The second
    // one's right edge is thus 0.3125 + 0.5 = 0.8125.
    std::vector<Rectf> slots = {Rectf{0.0F, 0.0F, 0.25F, 1.0F}, Rectf{0.3125F, 0.0F, 0.5F, 1.0F}};
};

// The nodes in the transcription's order (positive child first), as it prints them.
std::string Describe(const TreeBinaryTree& node, int depth = 0)
{
    std::ostringstream line;
    // Floats are written through Bits rather than as rounded decimals, so the text compares exact
    // values. A tree that is a single leaf gives one line starting "node 0 1".
    line << "node " << depth << ' ' << int(node.IsLeaf()) << ' ' << (node.splitNormal.x == 1.0F ? 'x' : 'z') << ' '
         << Bits(node.splitDistance);
    const Vector3f& c = node.bounds.m_Center;
    const Vector3f& e = node.bounds.m_Extent;
    for (float v : {c.x, c.y, c.z, e.x, e.y, e.z})
        line << ' ' << Bits(v);
    line << " |";
    for (int p : node.prototypes)
        line << ' ' << p;
    line << " |";
    for (int t : node.trees)
        line << ' ' << t;
    line << '\n';
    std::string text = line.str();
    // Only inner nodes have their children dereferenced. The concatenation fixes the order of the
    // text, and the recursive calls share no state, so it does not matter which of them is
    // evaluated first.
    if (!node.IsLeaf())
        text += Describe(*node.positive, depth + 1) + Describe(*node.negative, depth + 1);
    return text;
}

// Visits leaves depth first, positive side before negative, and never calls visit on an inner
// node.
void ForEachLeaf(const TreeBinaryTree& node, const std::function<void(const TreeBinaryTree&)>& visit)
{
    if (node.IsLeaf())
        visit(node);
    else
    {
        ForEachLeaf(*node.positive, visit);
        ForEachLeaf(*node.negative, visit);
    }
}

TEST_F(TreeBinaryTreeTest, SplitsFollowTheLargerHorizontalExtentDownToLeavesOfTheLimit)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<TreeInstance>()> trees;
        // The expected leaf count, which also selects the checks: 0 leaves the count unasserted, 1
        // marks the case that cannot be split, and 4 also checks the root's split axis.
        size_t leaves;
    };
    const Case cases[] = {
        {"1200 along x",
         [] {
             std::vector<TreeInstance> trees;
             // Here x runs over the full 0 to 1 while z varies only from 0.5 to 0.54, so x stays
             // the larger extent. Halving gives 600 and 600, both above 500, and then four leaves
             // of 300.
             for (int i = 0; i < 1200; ++i)
                 trees.push_back(Tree(static_cast<float>(i) / 1199.0F, 0.1F, 0.5F + 0.01F * ((i * 7) % 5), i % 2));
             return trees;
         },
         4},
        {"600 at one place", [] { return std::vector<TreeInstance>(600, Tree(0.25F, 0.0F, 0.75F, 1)); }, 1},
        {"2000 seeded", [] { return SeededTrees(17, 2000, 2); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Trees().GetInstances() = c.trees();
        const std::unique_ptr<TreeBinaryTree> root = Build();
        if (c.leaves == 4)
            EXPECT_EQ(root->splitNormal, Vector3f(1, 0, 0));
        size_t leaves = 0;
        size_t placed = 0;
        ForEachLeaf(*root, [&](const TreeBinaryTree& leaf) {
            ++leaves;
            placed += leaf.trees.size();
            // The limit holds only where trees can be separated. The 600 trees at one place stay
            // in one leaf, above the limit of 500.
            if (c.leaves != 1)
                EXPECT_LE(leaf.trees.size(), 500U);
        });
        // The sum over the leaves matches the instance count, which catches trees lost in a split
        // or put on both sides.
        EXPECT_EQ(placed, Trees().GetInstances().size());
        if (c.leaves != 0)
            EXPECT_EQ(leaves, c.leaves);
        EXPECT_EQ(Describe(*root), Scene().Run("split"));
    }
}

TEST_F(TreeBinaryTreeTest, InsertionsReachTheirLeafUntilItHoldsTwiceTheLimit)
{
    // A full leaf: 999 trees at one place cannot be split.
    Trees().GetInstances().assign(999, Tree(0.5F, 0.0F, 0.5F, 0));
    std::unique_ptr<TreeBinaryTree> root = Build();
    ASSERT_TRUE(root->IsLeaf());
    // InsertLastTree takes no tree argument: it files the newest instance, so the push must come
    // first. With a limit of 500 the leaf accepts its 1000th tree and refuses the 1001st.
    Trees().GetInstances().push_back(Tree(0.5F, 0.0F, 0.5F, 1));
    EXPECT_TRUE(TreeBinaryTree::InsertLastTree(*root, kTerrainPosition, kTerrainSize, 500));
    EXPECT_EQ(root->trees.size(), 1000U);
    EXPECT_EQ(root->prototypes, (std::vector<int>{0, 1}));
    Trees().GetInstances().push_back(Tree(0.9F, 0.0F, 0.5F, 0));
    const float before = root->bounds.GetMax().x;
    EXPECT_FALSE(TreeBinaryTree::InsertLastTree(*root, kTerrainPosition, kTerrainSize, 500));
    EXPECT_EQ(root->trees.size(), 1000U);
    EXPECT_GT(root->bounds.GetMax().x, before) << "a refused tree still grows the bounds";

    // In a split tree the new tree goes to the side of the plane it stands on, and the leaf's
    // cached billboards are dropped.
    Trees().GetInstances().clear();
    for (int i = 0; i < 1200; ++i)
        Trees().GetInstances().push_back(Tree(static_cast<float>(i) / 1199.0F, 0.1F, 0.5F, 0));
    root = Build();
    const TreeBinaryTree* farthest = root.get();
    while (!farthest->IsLeaf())
        farthest = farthest->positive;
    // The walk down uses a pointer to const, but the root is held as non-const, so the cast only
    // regains write access to the leaf.
    auto* leaf = const_cast<TreeBinaryTree*>(farthest);
    // The mark, mesh and sector are all given values other than the reset ones, so the checks
    // below fail if the insertion leaves any of them alone.
    leaf->useMark = TreeBinaryTree::kUsedThisFrame;
    leaf->leafMesh = CreateMeshFromCode(4, kMemTerrain);
    leaf->lastSector = 3;
    Trees().GetInstances().push_back(Tree(0.999F, 0.1F, 0.5F, 1));
    EXPECT_TRUE(TreeBinaryTree::InsertLastTree(*root, kTerrainPosition, kTerrainSize, 500));
    // The leaf stores indices into the instance list, not trees. The 1200 original trees take 0 to
    // 1199, so the new one is 1200.
    EXPECT_EQ(leaf->trees.back(), 1200);
    EXPECT_EQ(leaf->leafMesh, nullptr);
    EXPECT_EQ(leaf->useMark, TreeBinaryTree::kNotInUse);
    EXPECT_EQ(leaf->lastSector, -1);
    EXPECT_EQ(leaf->prototypes, (std::vector<int>{0, 1}));
}

TEST_F(TreeBinaryTreeTest, TheCamerasSectorOrdersTheLeafFarthestTreeFirst)
{
    Trees().GetInstances() = SeededTrees(5, 40, 2);
    const std::unique_ptr<TreeBinaryTree> root = Build();
    // Forty trees are below the limit of 500, so the root is itself the leaf, and its list covers
    // every instance.
    ASSERT_TRUE(root->IsLeaf());
    const Vector3f min = root->bounds.GetMin(), max = root->bounds.GetMax(), mid = root->bounds.m_Center;
    ReferenceScene scene = Scene();
    std::ostringstream answers;
    // The nine regions, x fastest, z from beyond the box to below it; the expected sector is
    // their order.
    int expected = 0;
    // The sector is the x region plus three times the z region: beyond in z and below in x is 0,
    // the middle is 4, and below in z and above in x is 8.
    for (float z : {max.z + 5.0F, mid.z, min.z - 5.0F})
        for (float x : {min.x - 5.0F, mid.x, max.x + 5.0F})
        {
            const Vector3f camera(x, 40.0F, z);
            scene.AddCamera(camera);
            const int sector = TreeBinaryTree::ComputeSector(camera, root->bounds);
            EXPECT_EQ(sector, expected++);
            // Sixteen bits suffice at four vertices a tree: even a leaf filled to 1000 trees by
            // insertions needs only 4000 vertices.
            std::vector<uint16_t> indices;
            root->BuildSectorIndices(sector, indices);
            answers << "sector " << sector;
            for (uint16_t index : indices)
                answers << ' ' << index;
            answers << '\n';
            if (sector == TreeBinaryTree::kSectorAbove)
                for (size_t k = 0; k < root->trees.size(); ++k)
                    EXPECT_EQ(indices[6 * k], 4 * k) << "over the leaf the list order stays";
            if (sector == 0)
            {
                // Camera below in x, beyond in z: the key -x + z ascends.
                const std::vector<TreeInstance>& trees = Trees().GetInstances();
                // Each tree has six indices, the first being four times its place in the leaf's
                // list. Dividing by 4 gives that place, and root->trees turns it into an instance.
                // A large x and small z lie farthest from this camera, so the smallest key is
                // drawn first. The key uses the stored positions, not world distances.
                for (size_t k = 1; k < root->trees.size(); ++k)
                {
                    const TreeInstance& a = trees[root->trees[indices[6 * (k - 1)] / 4]];
                    const TreeInstance& b = trees[root->trees[indices[6 * k] / 4]];
                    EXPECT_LE(-a.position.x + a.position.z, -b.position.x + b.position.z);
                }
            }
        }
    // A camera exactly on the box's edges counts as outside below and inside above.
    EXPECT_EQ(TreeBinaryTree::ComputeSector(Vector3f(min.x, 0, max.z), root->bounds), 3);
    EXPECT_EQ(answers.str(), scene.Run("sectors"));
}

TEST_F(TreeBinaryTreeTest, BillboardVerticesCarryTheQuadOfTheirPrototypeAndTheBlendedTint)
{
    std::vector<TreeInstance>& trees = Trees().GetInstances();
    trees = {Tree(0.1F, 0.2F, 0.3F, 0, 1.0F, 1.0F), Tree(0.6F, 0.1F, 0.9F, 1, 1.5F, 0.5F),
             Tree(0.4F, 0.0F, 0.4F, 0, 0.75F, 2.0F)};
    trees[0].color = ColorRGBA32(255, 128, 0, 255);
    trees[0].lightmapColor = ColorRGBA32(128, 255, 255, 255);
    trees[1].color = ColorRGBA32(10, 200, 255, 0);
    trees[1].lightmapColor = ColorRGBA32(0, 100, 255, 255);
    const int list[] = {0, 1, 2};
    // The source holds pointers to the database and the slots, so both must outlive its use.
    TreeBillboardSource source{&Trees(), kTerrainPosition, kTerrainSize, &slots};
    std::vector<TreeBillboardVertex> vertices(12);
    WriteTreeBillboardVertices(source, list, 3, vertices.data());

    // The listed figures: 10 high, 10 top, 5.7 wide; and 4 high, 4 top, 8 wide.
    EXPECT_FLOAT_EQ(vertices[1].uv1.x, 2.85F);
    EXPECT_FLOAT_EQ(vertices[2].uv0.y, 5.0F);
    EXPECT_FLOAT_EQ(vertices[0].uv1.y, 0.0F);
    EXPECT_FLOAT_EQ(vertices[2].uv1.y, 10.0F);
    // This prototype is wider than high, so its quad is 8 tall around the centre height of 2,
    // running from -2 to 6. The tree's height scale of 0.5 then gives -1 and 3.
    EXPECT_FLOAT_EQ(vertices[4].uv1.y, -2.0F * 0.5F);
    EXPECT_FLOAT_EQ(vertices[6].uv1.y, 6.0F * 0.5F);
    EXPECT_FLOAT_EQ(vertices[6].uv0.y, 0.5F * 8.0F * 1.5F);
    EXPECT_EQ(vertices[0].color, ColorRGBA32(128, 128, 0, 255));
    EXPECT_EQ(vertices[5].uv0.x, 0.3125F + 0.5F);

    ReferenceScene scene = Scene();
    // The three lists are answered in order, each as its vertices followed by its bounds. The
    // bytes appended below must keep that order, and the empty list adds bounds alone.
    scene.Append() << "list 0 1 2\nlist 2\nlist\n";
    const std::string expected = scene.Run("billboard");
    // The length is passed explicitly because the vertex bytes contain zeros, which would
    // otherwise end the string early.
    std::string actual(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(TreeBillboardVertex));
    const auto appendBounds = [&](const int* listed, size_t count) {
        const AABB bounds = ComputeTreeBillboardBounds(source, listed, count);
        actual.append(reinterpret_cast<const char*>(&bounds), sizeof(bounds));
    };
    appendBounds(list, 3);
    std::vector<TreeBillboardVertex> last(4);
    WriteTreeBillboardVertices(source, list + 2, 1, last.data());
    actual.append(reinterpret_cast<const char*>(last.data()), last.size() * sizeof(TreeBillboardVertex));
    appendBounds(list + 2, 1);
    appendBounds(list, 0);
    EXPECT_EQ(actual, expected);

    // The mesh holds exactly those bytes in its one 32-byte stream, the bounds, and with indices
    // two triangles a tree.
    Mesh* mesh = CreateMeshFromCode(4, kMemTerrain);
    BuildTreeBillboardMesh(*mesh, source, list, 3, true);
    const VertexData& vertexData = mesh->GetVertexData();
    ASSERT_EQ(vertexData.GetVertexCount(), 12U);
    EXPECT_EQ(vertexData.GetStream(0).stride, 32U);
    // The first list's 12 vertices fill 12 * 32 = 384 bytes of the expected answer, so its bounds
    // begin at offset 384.
    EXPECT_EQ(std::memcmp(vertexData.GetBuffer(), expected.data(), 12 * 32), 0);
    EXPECT_EQ(std::memcmp(&mesh->GetBounds(), expected.data() + 12 * 32, sizeof(AABB)), 0);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles, 0);
    // Tree k starts at vertex 4k, with two lower corners followed by two upper ones. Its triangles
    // share the diagonal between the second and third corners.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    DestroyObjectNow(mesh);
}

TEST_F(TreeBinaryTreeTest, BillboardColoursMultiplyTintAndLightmapTint)
{
    struct Case
    {
        ColorRGBA32 color, lightmap, expected;
    };
    // Each channel, alpha included, is the product divided by 255 and rounded to nearest: 3 * 128
    // / 255 = 1.51 gives 2, and 200 * 100 / 255 = 78.4 gives 78. Truncation would fail the third
    // and fourth cases.
    const Case cases[] = {
        {ColorRGBA32(255, 128, 0, 255), ColorRGBA32(128, 255, 255, 255), ColorRGBA32(128, 128, 0, 255)},
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)},
        {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(0, 255, 128, 64), ColorRGBA32(0, 2, 2, 1)},
        {ColorRGBA32(200, 100, 50, 25), ColorRGBA32(100, 100, 100, 100), ColorRGBA32(78, 39, 20, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeBillboardColor(c.color, c.lightmap), c.expected)
            << int(c.color.r) << ' ' << int(c.lightmap.r);
}
} // namespace
