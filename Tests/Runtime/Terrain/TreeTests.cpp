// The tree component: before its mesh renderer draws, the renderer's property block holds the
// wind at its bounds as "_Wind", and nothing else.
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Vorta::GameObject;

namespace
{
using TreeTest = PhysicsTest;

// The block's "_Wind" vector; all zero and a failure when the block holds anything else.
std::vector<float> WindOf(const MeshRenderer& renderer)
{
    const MaterialPropertyBlockData* block = renderer.GetPropertyBlock();
    if (block == nullptr || block->entries.size() != 1 ||
        block->entries[0].nameID != static_cast<uint32_t>(FastPropertyName("_Wind").index) ||
        block->entries[0].columns != 4 || block->values.size() != 4)
    {
        ADD_FAILURE() << "the block holds something besides _Wind";
        return {};
    }
    return block->values;
}

TEST_F(TreeTest, TheWindAtTheRenderersBoundsIsTheBlocksOnlyProperty)
{
    GameObject* tree = MakeGameObject("Pine");
    tree->GetTransform()->SetPosition(Vector3f(3, 0, 4));
    auto* renderer = Add<MeshRenderer>(*tree, "MeshRenderer");
    Tree* component = Add<Tree>(*tree, "Tree");
    EXPECT_EQ(component->GetSupportedMessagesMask(), 16U);
    // A property a script set is gone once the tree is drawn.
    MaterialPropertyBlockData& block = renderer->GetOrCreatePropertyBlock();
    block.entries.push_back({static_cast<uint32_t>(FastPropertyName("_Other").index), 1, 1, 0, 0});
    block.values.push_back(7.0F);

    component->OnWillRenderObject();
    EXPECT_EQ(WindOf(*renderer), (std::vector<float>{0, 0, 0, 0})) << "no wind zone: no wind";

    GameObject* windObject = MakeGameObject("Wind");
    auto* zone = Add<WindZone>(*windObject, "WindZone");
    zone->SetMode(0);
    zone->SetWindMain(2.5F);
    zone->SetWindTurbulence(0.5F);
    ASSERT_FALSE(GetWindZoneList().IsEmpty());
    MessageData none;
    tree->SendMessageToComponents(kOnWillRenderObject, none);
    const Vector4f want = ComputeTotalWind(GetWindZoneList(), renderer->GetWorldBounds());
    EXPECT_EQ(WindOf(*renderer), (std::vector<float>{want.x, want.y, want.z, want.w}));
    EXPECT_NE(want.x * want.x + want.y * want.y + want.z * want.z, 0.0F);
    const uint32_t hash = renderer->GetPropertyBlockHash();
    EXPECT_NE(hash, 0U) << "the block is hashed again";

    // A tree without a mesh renderer gets no wind (and no block).
    GameObject* bare = MakeGameObject("Bare");
    Add<Tree>(*bare, "Tree")->OnWillRenderObject();
    EXPECT_EQ(bare->FindComponentExact(MeshRenderer::kClassID), nullptr);
    // The manager exists without any terrain.
    ASSERT_NE(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetITerrainManager()->GetActiveTerrain(), nullptr);
}

TEST_F(TreeTest, AWindZoneOfAModeAboveOneBlowsAsASphericalOne)
{
    GameObject* windObject = MakeGameObject("Wind");
    auto* zone = Add<WindZone>(*windObject, "WindZone");
    zone->SetRadius(5);
    zone->SetWindMain(2);
    // Inside the radius and outside it, at a fixed time.
    const AABB near(Vector3f(1, 0, 0), Vector3f(0.5F, 0.5F, 0.5F));
    const AABB far(Vector3f(30, 0, 0), Vector3f(0.5F, 0.5F, 0.5F));
    std::vector<Vector4f> winds;
    for (int mode : {int(WindZone::kDirectional), int(WindZone::kSpherical), 2})
    {
        zone->SetMode(mode);
        winds.push_back(ComputeTotalWind(GetWindZoneList(), near, 1.5F));
        winds.push_back(ComputeTotalWind(GetWindZoneList(), far, 1.5F));
    }
    EXPECT_EQ(winds[4], winds[2]) << "mode 2 inside the radius";
    EXPECT_EQ(winds[5], winds[3]) << "mode 2 outside the radius";
    EXPECT_NE(winds[3], winds[1]) << "a spherical zone does not reach as far as a directional one";
}
} // namespace
