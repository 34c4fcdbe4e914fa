#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/PPtr.h"

#include <vector>

class Material;
class Mesh;
class TerrainData;

// A placed tree. Laid out like the script API's tree instance (36 bytes), so that arrays are
// copied between the two byte for byte.
struct TreeInstance
{
    static const char* GetTypeString() { return "TreeInstance"; }

    // Normalised to the terrain: x and z 0 ... 1 across its width and length, y of its height.
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    float widthScale = 0.0F;
    float heightScale = 0.0F;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 lightmapColor = ColorRGBA32(0, 0, 0, 0);
    int index = 0;
    // Not stored: the squared horizontal distance from the camera last rendered.
    float distance = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(TreeInstance) == 36, "the script API copies tree instances as 36-byte records");

// A kind of tree: a prefab and how much the wind bends it.
struct TreePrototype
{
    static const char* GetTypeString() { return "TreePrototype"; }

    PPtr<Vorta::GameObject> prefab;
    float bendFactor = 1.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// The trees of a terrain asset and their kinds. Part of its TerrainData; the detail database
// stores the two lists in the asset's layout.
class TreeDatabase
{
public:
    // What a prototype's prefab gives the renderers, rebuilt from the serialized prototype at every
    // refresh. The material copies are owned by the database and destroyed before the record goes.
    struct Prototype
    {
        PPtr<Vorta::GameObject> prefab;
        PPtr<Mesh> mesh;
        // Per material: 0.5 divided by its "_Cutoff", 1 without one.
        std::vector<float> inverseAlphaCutoff;
        // Private copies of the prefab renderer's materials, drawn for mesh trees.
        std::vector<Material*> materials;
        // Per material: its "_Color", white without one.
        std::vector<ColorRGBAf> materialColors;
        // Second copies drawn with the shader's "BillboardShader" dependency, only into the imposter.
        std::vector<Material*> imposterMaterials;
        // In mesh units: twice the bounds' y extent, the bounds' top, 1.9 times the widest x or z.
        float treeHeight = 1.0F;
        float treeVisibleHeight = 1.0F;
        float treeWidth = 1.0F;
        float treeAspectRatio = 1.0F;
        AABB bounds = AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));
        float bendFactor = 0.0F;
    };

    // The owner is not owned.
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    // Destroys the run-time records' material copies.
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    // One record per serialized prototype, in the same order.
    std::vector<Prototype>& GetPrototypes() { return m_Prototypes; }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }

    // Appends the tree standing on the terrain (its y the height under its x and z), then
    // validates and tells the users (flag 2).
    void AddTree(const TreeInstance& tree);
    // Removes the trees of the prototype (-1: of any) within the radius of the normalised
    // (x, z) point, the circle included; the number removed. Nothing removed sends nothing.
    int RemoveTrees(const Vector2f& position, float radius, int prototype);
    // Every tree stood on the terrain again, then validated; the users are told (flag 2).
    void RecalculateTreePositions();
    // After the instance list was replaced: validated, the users told (flag 2).
    void UpdateTreeInstances();
    // Destroys every run-time record with its material copies and builds one again from each
    // serialized prototype's prefab; a prefab, mesh, renderer or material that is missing leaves
    // that record without materials (and maybe without a mesh), with a message. Then the users
    // are told (flag 8).
    void RefreshPrototypes();
    // Replaces the serialized prototypes, validates the trees, then RefreshPrototypes.
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    // Logs "only implemented in editor"; nothing changes.
    void RemoveTreePrototype(int index);
    // Positions into 0 ... 1 on each axis (a position that is not a number becomes 0), indices
    // into the prototypes (with none, every index from 0 up becomes -1). Sends nothing.
    void ValidateTrees();

private:
    // The normalised height of the terrain at the tree's x and z.
    float StandingHeight(const TreeInstance& tree) const;
    Prototype BuildPrototype(const TreePrototype& source) const;
    void DestroyPrototypes();
    int OwnerInstanceID() const;

    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<Prototype> m_Prototypes;
    TerrainData* m_TerrainData;
};
