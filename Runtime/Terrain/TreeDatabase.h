#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/PPtr.h"

#include <vector>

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
    // The owner is not owned.
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }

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
    // Positions into 0 ... 1 on each axis (a position that is not a number becomes 0), indices
    // into the prototypes (with none, every index from 0 up becomes -1). Sends nothing.
    void ValidateTrees();

private:
    // The normalised height of the terrain at the tree's x and z.
    float StandingHeight(const TreeInstance& tree) const;

    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
    TerrainData* m_TerrainData;
};
