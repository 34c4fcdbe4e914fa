/*
 * Keeps a terrain's tree instances and the render records built from its tree prototypes. Changing
 * the prototypes validates the instances, rebuilds the records and asks for all renderers to be
 * rebuilt; changing trees validates them and sends the lighter trees-changed notice. Instance
 * positions are fractions of the terrain size, and an instance refers to its prototype by index,
 * so the record list must stay parallel to the prototype list. The records hold raw pointers to
 * material copies that this class creates and destroys.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Clamps that let no NaN through: one fails every comparison, so it becomes 0.
float ToUnitRange(float value)
{
    // The negated test has to come first, as it is what catches NaN. So -0.2 gives 0 and 1.5 gives
    // 1.
    return !(value >= 0.0F) ? 0.0F : value > 1.0F ? 1.0F : value;
}

constexpr int kHideAndDontSave = 13;

// Fills material slot i from the prefab's material; false when its shader has no billboard
// dependency (the imposter copy then keeps the material's own shader).
bool SetUpMaterialSlot(TreeDatabase::Prototype& record, size_t i, Material& material)
{
    static const FastPropertyName s_Color("_Color");
    static const FastPropertyName s_Cutoff("_Cutoff");
    record.materialColors[i] = material.HasProperty(s_Color) ? material.GetColor(s_Color) : ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    // A cutoff of 0.25 gives 2. A material without the property gets 1, the same as a cutoff of
    // 0.5.
    record.inverseAlphaCutoff[i] = material.HasProperty(s_Cutoff) ? 0.5F / material.GetFloat(s_Cutoff) : 1.0F;
    // The slot owns its copy, so the old one is destroyed before its pointer is overwritten.
    DestroyObjectNow(record.materials[i]);
    record.materials[i] = Material::CreateMaterialCopy(&material, kHideAndDontSave);
    DestroyObjectNow(record.imposterMaterials[i]);
    // A second copy is needed because its shader is replaced below, which must not affect the
    // prefab's material or the copy used for the mesh.
    Material* imposter = Material::CreateMaterialCopy(&material, kHideAndDontSave);
    record.imposterMaterials[i] = imposter;
    Shader* shader = imposter != nullptr ? imposter->GetShader() : nullptr;
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    return true;
}
} // namespace

TreeDatabase::~TreeDatabase()
{
    DestroyPrototypes();
}

int TreeDatabase::OwnerInstanceID() const
{
    // Messages logged without terrain data carry the ID 0.
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

void TreeDatabase::DestroyPrototypes()
{
    for (Prototype& record : m_Prototypes)
    {
        // The records have only raw pointers to these copies, so they are destroyed before the
        // list is cleared; otherwise nothing would refer to them any more.
        for (Material* material : record.materials)
            DestroyObjectNow(material);
        for (Material* material : record.imposterMaterials)
            DestroyObjectNow(material);
    }
    m_Prototypes.clear();
}

// Returns a record even on failure, filled as far as the checks got: the prefab alone, or prefab
// and mesh when a material is missing. A failed record has no material slots.
TreeDatabase::Prototype TreeDatabase::BuildPrototype(const TreePrototype& source) const
{
    Prototype record;
    record.prefab = source.prefab;
    Vorta::GameObject* prefab = source.prefab.Deref();
    if (prefab == nullptr)
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(),
                           "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s "
                           "asset in a scene and make it reference only tree prefabs that exist.",
                           m_TerrainData != nullptr ? m_TerrainData->GetName() : "");
        return record;
    }
    const std::string name = prefab->GetName();
    auto* filter = static_cast<MeshFilter*>(prefab->FindComponentDerived(MeshFilter::kClassID));
    auto* renderer = static_cast<Renderer*>(prefab->FindComponentDerived(Renderer::kClassID));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (mesh == nullptr || renderer == nullptr)
    {
        LogFormatted(kLogModeWarning, __LINE__, prefab->GetInstanceID(), "%s",
                     ("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer").c_str());
        return record;
    }
    record.mesh = PPtr<Mesh>(mesh);
    const std::vector<MaterialPPtr>& materials = renderer->GetMaterials();
    // All materials are checked before the first copy is made, so this early return leaves no
    // copies behind.
    for (const MaterialPPtr& material : materials)
        if (material.Deref() == nullptr)
        {
            LogFormatted(kLogModeWarning, __LINE__, prefab->GetInstanceID(), "%s",
                         ("The tree " + name + " couldn't be instanced because one of the materials is missing").c_str());
            return record;
        }
    const size_t count = materials.size();
    record.inverseAlphaCutoff.assign(count, 1.0F);
    record.materials.assign(count, nullptr);
    record.materialColors.assign(count, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    record.imposterMaterials.assign(count, nullptr);
    // A missing billboard shader is only a warning. The slot is already filled, and the loop goes
    // on with the remaining materials.
    for (size_t i = 0; i < count; ++i)
        if (!SetUpMaterialSlot(record, i, *materials[i].Deref()))
            LogFormatted(kLogModeWarning, __LINE__, prefab->GetInstanceID(), "%s",
                         ("The tree " + name +
                          " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.")
                             .c_str());

    const AABB& bounds = mesh->GetBounds();
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    record.bounds = bounds;
    // With a centre at y 4 and half height 5, the height is 10 and the visible height 9; the
    // remaining 1 lies below the base.
    record.treeHeight = 2.0F * e.y;
    record.treeVisibleHeight = c.y + e.y;
    // Takes the farthest reach from the vertical axis through the base, not the box width, and a
    // little less than doubles it. With x from -1 to 3 and z from -2 to 2 the reach is 3 and the
    // width 5.7.
    record.treeWidth = 1.9F * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
    record.treeAspectRatio = record.treeWidth / record.treeHeight;
    record.bendFactor = source.bendFactor;
    return record;
}

void TreeDatabase::RefreshPrototypes()
{
    DestroyPrototypes();
    m_Prototypes.reserve(m_TreePrototypes.size());
    // Failed prototypes are added too. Skipping one would shift the later records, and tree
    // indices would then point to the wrong prototype.
    for (const TreePrototype& source : m_TreePrototypes)
        m_Prototypes.push_back(BuildPrototype(source));
    m_TerrainData->NotifyUsers(kTerrainRebuildAllRenderers);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Indices are fitted to the new list before the refresh sends its notice, so listeners find
    // them already in range.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int)
{
    // Reports an error and leaves the prototypes and trees as they are.
    VORTA_ERROR_OBJECT(OwnerInstanceID(), "only implemented in editor");
}

float TreeDatabase::StandingHeight(const TreeInstance& tree) const
{
    const Heightmap& map = m_TerrainData->GetHeightmap();
    // Dividing by the vertical scale turns the sampled height into the fraction stored in
    // position.y. A height of 30 at a scale of 600 gives 0.05.
    return map.GetInterpolatedHeight(tree.position.x, tree.position.z) / map.GetScale().y;
}

void TreeDatabase::AddTree(const TreeInstance& tree)
{
    // Appended at the end, which is where TreeBinaryTree::InsertLastTree looks for a new tree.
    m_Instances.push_back(tree);
    TreeInstance& added = m_Instances.back();
    // The height is read at the validated place: a tree outside the terrain stands on its edge.
    added.position.x = ToUnitRange(added.position.x);
    added.position.z = ToUnitRange(added.position.z);
    // The height passed in by the caller is replaced by the terrain's height at that place.
    added.position.y = StandingHeight(added);
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    // Squared once so that the test needs no root. Position and radius are in terrain fractions,
    // and position.y is matched against z. With radius 0.1, a tree 0.03 and 0.04 away gives
    // 0.0025, within 0.01, and is removed.
    const float reach = radius * radius;
    const auto removed = [&](const TreeInstance& tree) {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        // Prototype -1 matches trees of any prototype, and a tree exactly on the circle counts as
        // inside.
        return (prototype == -1 || tree.index == prototype) && dx * dx + dz * dz <= reach;
    };
    const size_t before = m_Instances.size();
    m_Instances.erase(std::remove_if(m_Instances.begin(), m_Instances.end(), removed), m_Instances.end());
    const int count = static_cast<int>(before - m_Instances.size());
    // With nothing removed, indices held elsewhere are still right, so no notice is sent.
    if (count == 0)
        return 0;
    ValidateTrees();
    // The trees left keep their order but move down in the list, so users holding instance indices
    // have to renew them.
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return count;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = ToUnitRange(tree.position.x);
        tree.position.z = ToUnitRange(tree.position.z);
        // Sampled after x and z are clamped, so the lookup stays within the terrain.
        tree.position.y = StandingHeight(tree);
    }
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

void TreeDatabase::UpdateTreeInstances()
{
    // Unlike RecalculateTreePositions, this keeps the stored heights, apart from limiting them to
    // 0 to 1.
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

void TreeDatabase::ValidateTrees()
{
    const int prototypes = static_cast<int>(m_TreePrototypes.size());
    for (TreeInstance& tree : m_Instances)
    {
        tree.position = Vector3f(ToUnitRange(tree.position.x), ToUnitRange(tree.position.y), ToUnitRange(tree.position.z));
        // Without prototypes an index of 0 or more becomes -1 and a negative one is kept. With
        // three prototypes 7 becomes 2 and -1 becomes 0, so the tree takes the nearest prototype
        // instead of being dropped.
        if (prototypes == 0)
            tree.index = tree.index >= 0 ? -1 : tree.index;
        else
            tree.index = std::clamp(tree.index, 0, prototypes - 1);
    }
}
