/*
 * Groups a terrain's trees into a binary tree of regions so that they can be culled and
 * billboarded a leaf at a time. Build lists all instances in the root and Split passes them down
 * by vertical planes until the leaves are small enough or cannot be divided. InsertLastTree walks
 * the same planes to add one appended tree without a rebuild. ComputeSector and BuildSectorIndices
 * choose a back-to-front drawing order for a leaf. Nodes store indices into the database's
 * instance list, so removing instances makes them stale.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <utility>

namespace
{
// Below this size on both horizontal axes the trees stand at one place and cannot be split.
constexpr float kSmallestSplitExtent = 0.000001F;

// The direction from the camera's sector towards the leaf, horizontal (none over the leaf).
const Vector3f kSectorDirections[9] = {
    Vector3f(-1.0F, 0.0F, 1.0F), Vector3f(0.0F, 0.0F, 1.0F),  Vector3f(1.0F, 0.0F, 1.0F),
    Vector3f(-1.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F),  Vector3f(1.0F, 0.0F, 0.0F),
    Vector3f(-1.0F, 0.0F, -1.0F), Vector3f(0.0F, 0.0F, -1.0F), Vector3f(1.0F, 0.0F, -1.0F),
};

const TreeDatabase::Prototype& SplitPrototypeOf(const TreeDatabase& database, const TreeInstance& tree)
{
    // Static because a reference is returned; it stands in for trees whose index matches no
    // prototype.
    static const TreeDatabase::Prototype s_None;
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    return tree.index >= 0 && static_cast<size_t>(tree.index) < prototypes.size() ? prototypes[tree.index] : s_None;
}

// The two opposite corners of the tree's scaled prototype box at its world position.
void EncapsulateTreeBox(MinMaxAABB& box, const TreeDatabase& database, const TreeInstance& tree, const Vector3f& world)
{
    // Width scale stretches x and z, height scale stretches y, both about the tree's base. A box
    // with centre y 4 and half height 5 at height scale 2 reaches from -2 to 18 around the base.
    const AABB& bounds = SplitPrototypeOf(database, tree).bounds;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    const float ws = tree.widthScale;
    const float hs = tree.heightScale;
    box.Encapsulate(world + Vector3f(ws * (c.x - e.x), hs * (c.y - e.y), ws * (c.z - e.z)));
    box.Encapsulate(world + Vector3f(ws * (c.x + e.x), hs * (c.y + e.y), ws * (c.z + e.z)));
}
} // namespace

TreeBinaryTree::~TreeBinaryTree()
{
    // The mesh is an engine object and goes through the object system, while the children are
    // plain allocations whose destructors repeat this for their subtrees.
    DestroyLeafMesh();
    delete positive;
    delete negative;
}

void TreeBinaryTree::DestroyLeafMesh()
{
    if (leafMesh != nullptr)
        DestroyObjectNow(leafMesh);
    // Clearing the pointer lets the destructor or a later insert call this again without
    // destroying the mesh twice.
    leafMesh = nullptr;
}

TreeBinaryTree* TreeBinaryTree::Build(TreeDatabase& database, const Vector3f& terrainPosition,
                                      const Vector3f& terrainSize, int treesPerLeaf)
{
    TreeBinaryTree* root = new TreeBinaryTree(&database);
    const size_t count = database.GetInstances().size();
    root->trees.resize(count);
    for (size_t i = 0; i < count; ++i)
        root->trees[i] = static_cast<int>(i);
    root->Split(terrainPosition, terrainSize, treesPerLeaf);
    return root;
}

void TreeBinaryTree::RecomputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    const std::vector<TreeInstance>& instances = database->GetInstances();
    if (trees.empty())
    {
        // An empty node gets a zero box at the world origin, which InsertLastTree has to replace
        // when the first tree arrives.
        bounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
        return;
    }
    MinMaxAABB box;
    // One base position is included besides the boxes, so the bounds can reach down to it even
    // where a prototype's box starts higher.
    box.Encapsulate(TreeWorldPosition(instances[trees[0]], terrainPosition, terrainSize));
    for (int index : trees)
        EncapsulateTreeBox(box, *database, instances[index], TreeWorldPosition(instances[index], terrainPosition, terrainSize));
    bounds = box.ToAABB();
}

void TreeBinaryTree::RecomputePrototypes()
{
    const std::vector<TreeInstance>& instances = database->GetInstances();
    prototypes.clear();
    for (int index : trees)
        prototypes.push_back(instances[index].index);
    // Sorting comes first because unique drops only neighbouring duplicates: 2, 0, 2 becomes 0, 2,
    // 2 and then 0, 2.
    std::sort(prototypes.begin(), prototypes.end());
    prototypes.erase(std::unique(prototypes.begin(), prototypes.end()), prototypes.end());
}

void TreeBinaryTree::Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int treesPerLeaf)
{
    // Bounds are set before any early return, so inner nodes and leaves alike have a box to cull
    // with.
    RecomputeBounds(terrainPosition, terrainSize);
    RecomputePrototypes();
    // A negative limit counts as 0. An empty list always stops here, so the code below has at
    // least one tree.
    if (trees.size() <= static_cast<size_t>(std::max(treesPerLeaf, 0)))
        return;

    const std::vector<TreeInstance>& instances = database->GetInstances();
    // The plane is placed by base positions alone; the tree boxes could overlap it on both sides.
    MinMaxAABB positions;
    for (int index : trees)
        positions.Encapsulate(TreeWorldPosition(instances[index], terrainPosition, terrainSize));
    const AABB positionBox = positions.ToAABB();
    const float sizeX = positionBox.m_Extent.x * 2.0F;
    const float sizeZ = positionBox.m_Extent.z * 2.0F;
    if (sizeX < kSmallestSplitExtent && sizeZ < kSmallestSplitExtent)
        return;
    // The longer horizontal axis is cut, z on a tie, through the middle of the positions. For x
    // from 10 to 30 the distance is -20, so a tree at 25 gives 5 and goes to the front, while one
    // at exactly 20 gives 0 and goes to the back.
    const Vector3f normal = sizeX > sizeZ ? Vector3f(1.0F, 0.0F, 0.0F) : Vector3f(0.0F, 0.0F, 1.0F);
    const float distance = -Dot(normal, positionBox.m_Center);

    std::vector<int> front;
    std::vector<int> back;
    for (int index : trees)
    {
        const Vector3f world = TreeWorldPosition(instances[index], terrainPosition, terrainSize);
        (Dot(normal, world) + distance > 0.0F ? front : back).push_back(index);
    }
    // Rounding can leave all trees on one side when they stand very close. The node then stays a
    // leaf; going on would repeat the same split without end.
    if (front.empty() || back.empty())
        return;

    splitNormal = normal;
    splitDistance = distance;
    // The children take over the indices, so the inner node gives up its own list and its memory.
    trees.clear();
    trees.shrink_to_fit();
    prototypes.clear();
    // Both children are made together, which is why IsLeaf needs to test just one of them.
    positive = new TreeBinaryTree(database);
    positive->trees = std::move(front);
    negative = new TreeBinaryTree(database);
    negative->trees = std::move(back);
    positive->Split(terrainPosition, terrainSize, treesPerLeaf);
    negative->Split(terrainPosition, terrainSize, treesPerLeaf);
}

bool TreeBinaryTree::InsertLastTree(TreeBinaryTree& root, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                    int treesPerLeaf)
{
    const std::vector<TreeInstance>& instances = root.database->GetInstances();
    if (instances.empty())
        return false;
    // The new tree must already be appended to the database, as its index is taken from the end of
    // the list.
    const int last = static_cast<int>(instances.size()) - 1;
    const TreeInstance& tree = instances[last];
    const Vector3f world = TreeWorldPosition(tree, terrainPosition, terrainSize);

    TreeBinaryTree* node = &root;
    for (;;)
    {
        // Boxes grow on the way down, so the node and its ancestors cover the new tree. They stay
        // grown even if the leaf turns out to be full.
        MinMaxAABB grown(node->bounds);
        EncapsulateTreeBox(grown, *node->database, tree, world);
        node->bounds = grown.ToAABB();
        if (node->IsLeaf())
            break;
        // The same strict comparison as in Split, so a tree on the plane goes to the back here
        // too.
        node = Dot(node->splitNormal, world) + node->splitDistance > 0.0F ? node->positive : node->negative;
    }

    // The leaf's cached billboards no longer show its trees.
    node->lastSector = -1;
    if (node->useMark != kNotInUse)
    {
        node->DestroyLeafMesh();
        node->useMark = kNotInUse;
    }
    // An empty leaf still had the zero box, and growing that stretched it from the world origin to
    // the tree. Computing it afresh leaves just the tree's own extent.
    if (node->trees.empty())
    {
        node->trees.push_back(last);
        node->RecomputeBounds(terrainPosition, terrainSize);
        node->RecomputePrototypes();
        return true;
    }
    // Inserting never splits a leaf; it may fill to twice the build limit instead. With a limit of
    // 10, a leaf of 19 takes one more and a leaf of 20 refuses.
    if (node->trees.size() >= 2 * static_cast<size_t>(std::max(treesPerLeaf, 0)))
        return false;
    node->trees.push_back(last);
    node->RecomputePrototypes();
    return true;
}

int TreeBinaryTree::ComputeSector(const Vector3f& camera, const AABB& box)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    // A camera within the x range and beyond the largest z gives 1 + 0 = 1; within both ranges it
    // gives 1 + 3 = 4, which is kSectorAbove.
    const int x = camera.x > max.x ? 2 : camera.x > min.x ? 1 : 0;
    const int z = camera.z > max.z ? 0 : camera.z > min.z ? 3 : 6;
    return x + z;
}

void TreeBinaryTree::BuildSectorIndices(int sectorIndex, std::vector<uint16_t>& indices) const
{
    const std::vector<TreeInstance>& instances = database->GetInstances();
    // The second value is the tree's place in this leaf, which matches its quad in the leaf mesh,
    // not its database index.
    std::vector<std::pair<float, int>> order(trees.size());
    for (size_t k = 0; k < trees.size(); ++k)
        order[k] = {0.0F, static_cast<int>(k)};
    // Over the leaf, or for a sector out of range, the keys stay 0 and the list order is kept.
    if (sectorIndex != kSectorAbove && sectorIndex >= 0 && sectorIndex < 9)
    {
        // The vector points to the camera's side, so a smaller product means farther away. In
        // sector 5 it is (1, 0, 0), and a tree at x 0.2 comes before one at 0.8.
        const Vector3f& direction = kSectorDirections[sectorIndex];
        for (size_t k = 0; k < trees.size(); ++k)
            order[k].first = Dot(direction, instances[trees[k]].position);
        // A stable sort keeps trees with equal keys in list order, so the same sector gives the
        // same result again.
        std::stable_sort(order.begin(), order.end(),
                         [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
    }
    indices.resize(order.size() * 6);
    uint16_t* out = indices.data();
    for (const std::pair<float, int>& entry : order)
    {
        // A leaf holds at most 2 x 500 trees, so 4k + 3 stays within 16 bits.
        const uint16_t first = static_cast<uint16_t>(entry.second * 4);
        // Same corner order as WriteTreeBillboardIndices. Only the order of the quads changes, so
        // the vertices can stay in place; the tree at place 3 gives 12, 13, 14, 14, 13, 15.
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 1),
                                  static_cast<uint16_t>(first + 3)};
        out = std::copy(std::begin(quad), std::end(quad), out);
    }
}
