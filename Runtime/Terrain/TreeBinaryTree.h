#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <vector>

class Mesh;

// A node of the spatial split tree over a terrain's trees: leaves hold tree indices, inner nodes
// split their trees by a vertical plane along x or z. The tree renderer culls and billboards whole
// leaves at once. A node owns its children and its leaf billboard mesh.
class TreeBinaryTree
{
public:
    // Whether a leaf's billboard mesh is kept: the renderer moves kUsedThisFrame to
    // kUsedLastFrame at the start of a frame, and drops the meshes still so marked after culling.
    enum UseMark
    {
        kNotInUse = 0,
        kUsedThisFrame = 1,
        kUsedLastFrame = -1,
    };
    // Camera over the leaf's footprint: its trees are drawn in list order.
    static constexpr int kSectorAbove = 4;

    explicit TreeBinaryTree(TreeDatabase* database) : database(database) {}
    // Destroys the leaf mesh and both subtrees.
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    // A root over every tree of the database, split down to leaves of at most treesPerLeaf trees
    // (where the trees can be split at all). Owned by the caller.
    static TreeBinaryTree* Build(TreeDatabase& database, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                 int treesPerLeaf);
    // Places the database's last tree in the leaf its position reaches. False when that leaf
    // already holds 2 x treesPerLeaf trees: the caller must rebuild.
    static bool InsertLastTree(TreeBinaryTree& node, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                               int treesPerLeaf);

    // The sector of the camera position around the leaf's bounds: 0 ... 8 with x in the ones
    // (0 at or below the box, 1 over it, 2 beyond) and z in threes (0 beyond the box, 3 over it,
    // 6 at or below).
    static int ComputeSector(const Vector3f& camera, const AABB& bounds);
    // The leaf's 16-bit triangle list for the sector: six indices per tree, farthest tree first.
    void BuildSectorIndices(int sectorIndex, std::vector<uint16_t>& indices) const;

    bool IsLeaf() const { return positive == nullptr; }
    void DestroyLeafMesh();

    TreeDatabase* database;
    // Indices into the database's instances; empty in inner nodes.
    std::vector<int> trees;
    AABB bounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
    Mesh* leafMesh = nullptr;
    // The sector whose order the leaf mesh's indices hold; -1 for none.
    int lastSector = -1;
    int sector = -1;
    int useMark = kNotInUse;
    Vector3f splitNormal = Vector3f(1.0F, 0.0F, 0.0F);
    float splitDistance = 0.0F;
    // The distinct prototype indices of the node's trees, ascending; empty once split.
    std::vector<int> prototypes;
    // Trees in front of the split plane, and the others.
    TreeBinaryTree* positive = nullptr;
    TreeBinaryTree* negative = nullptr;

private:
    void Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int treesPerLeaf);
    void RecomputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize);
    void RecomputePrototypes();
};

// The world base position of a tree of a terrain at the position with the size.
inline Vector3f TreeWorldPosition(const TreeInstance& tree, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    return terrainPosition + Scale(terrainSize, tree.position);
}
