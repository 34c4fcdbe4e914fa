#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>

namespace
{
// Clamps that let no NaN through: one fails every comparison, so it becomes 0.
float ToUnitRange(float value)
{
    return !(value >= 0.0F) ? 0.0F : value > 1.0F ? 1.0F : value;
}
} // namespace

float TreeDatabase::StandingHeight(const TreeInstance& tree) const
{
    const Heightmap& map = m_TerrainData->GetHeightmap();
    return map.GetInterpolatedHeight(tree.position.x, tree.position.z) / map.GetScale().y;
}

void TreeDatabase::AddTree(const TreeInstance& tree)
{
    m_Instances.push_back(tree);
    TreeInstance& added = m_Instances.back();
    // The height is read at the validated place: a tree outside the terrain stands on its edge.
    added.position.x = ToUnitRange(added.position.x);
    added.position.z = ToUnitRange(added.position.z);
    added.position.y = StandingHeight(added);
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    const float reach = radius * radius;
    const auto removed = [&](const TreeInstance& tree) {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        return (prototype == -1 || tree.index == prototype) && dx * dx + dz * dz <= reach;
    };
    const size_t before = m_Instances.size();
    m_Instances.erase(std::remove_if(m_Instances.begin(), m_Instances.end(), removed), m_Instances.end());
    const int count = static_cast<int>(before - m_Instances.size());
    if (count == 0)
        return 0;
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return count;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = ToUnitRange(tree.position.x);
        tree.position.z = ToUnitRange(tree.position.z);
        tree.position.y = StandingHeight(tree);
    }
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

void TreeDatabase::ValidateTrees()
{
    const int prototypes = static_cast<int>(m_TreePrototypes.size());
    for (TreeInstance& tree : m_Instances)
    {
        tree.position = Vector3f(ToUnitRange(tree.position.x), ToUnitRange(tree.position.y), ToUnitRange(tree.position.z));
        if (prototypes == 0)
            tree.index = tree.index >= 0 ? -1 : tree.index;
        else
            tree.index = std::clamp(tree.index, 0, prototypes - 1);
    }
}
