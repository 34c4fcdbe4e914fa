// A game object's box from whatever draws it: a visible renderer on an active object, else its
// mesh filter's mesh, else (world form only) its sprite renderer's sprite.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/GameObjectBounds.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Vorta::GameObject;

// Each test builds its object with Make, attaches a box source, then checks the box in local space
// (CalculateLocalAABB) and in world space (GetGameObjectWorldBounds). Position and scale are
// chosen so that the two answers differ, which shows up a form that returns the other's space.
class GameObjectBoundsTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        // The listed assets are destroyed first, while the base fixture's set-up still stands; its
        // own TearDown has to come last.
        for (Object* object : m_Assets)
            DestroyObjectNow(object);
        ObjectTest::TearDown();
    }
    GameObject* Make(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->GetTransform()->SetPosition(position);
        return gameObject;
    }
    // A mesh whose bounds are the unit cube about its origin.
    Mesh* UnitCube()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        // Two opposite corners are enough, since bounds depend only on the smallest and largest
        // coordinates: centre 0 and extent 0.5 on each axis. No triangles are set, so this mesh
        // serves for bounds, not for drawing.
        const Vector3f corners[] = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        mesh->SetVertices(corners, 2);
        mesh->RecalculateBounds();
        m_Assets.push_back(mesh);
        return mesh;
    }
    void AddFilter(GameObject& gameObject, Mesh& mesh)
    {
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(gameObject, "MeshFilter", nullptr));
        // ASSERT_NE needs a function returning void, and a failure leaves only this helper: the
        // calling test carries on.
        ASSERT_NE(filter, nullptr);
        filter->SetSharedMesh(mesh.GetInstanceID());
    }
    static void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent)
    {
        // Extents are half sizes, so a cube of side 1 is expected as 0.5. EXPECT rather than
        // ASSERT lets one run report every axis that is off.
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(box.m_Center[k], centre[k], 1e-5f) << "centre " << k;
            EXPECT_NEAR(box.m_Extent[k], extent[k], 1e-5f) << "extent " << k;
        }
    }
    // Meshes, textures and sprites made by the tests. Anything created as an asset must be added
    // here, or TearDown will not destroy it.
    std::vector<Object*> m_Assets;
};

TEST_F(GameObjectBoundsTest, AnEmptyGameObjectHasNoBox)
{
    GameObject* empty = Make("Empty", Vector3f(1, 2, 3));
    // The nines are a marker: a call that returned false without writing the box would leave them
    // behind. They are put back before each call, so that zeros from the previous one cannot pass
    // for a result.
    AABB box(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateLocalAABB(*empty, box));
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
    box = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetGameObjectWorldBounds(*empty, box));
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
    box = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    GetGameObjectWorldBoundsOrZero(box, *empty);
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
}

TEST_F(GameObjectBoundsTest, AHiddenRendererGivesWayToTheMeshFilter)
{
    // A particle renderer without particles has its visibility switch off.
    GameObject* gameObject = Make("Sparks", Vector3f(3, 0, 0));
    // The cast gives null both when no component was made and when it is not a Renderer, so the
    // check below covers both.
    auto* renderer = dynamic_cast<Renderer*>(AddComponentByClassName(*gameObject, "ParticleRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->SetVisible(false);
    // Scale 2 separates the two forms: the local extent stays 0.5, while in the world it becomes
    // 0.5 * 2 = 1 around x = 3.
    gameObject->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    AddFilter(*gameObject, *UnitCube());
    AABB box;
    ASSERT_TRUE(CalculateLocalAABB(*gameObject, box));
    ExpectBox(box, Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(GetGameObjectWorldBounds(*gameObject, box));
    ExpectBox(box, Vector3f(3, 0, 0), Vector3f(1, 1, 1));
}

TEST_F(GameObjectBoundsTest, AHiddenSpriteRendererHasAWorldBoxButNoLocalOne)
{
    GameObject* gameObject = Make("Sprite", Vector3f(0, 5, 0));
    auto* sprites = static_cast<SpriteRenderer*>(AddComponentByClassName(*gameObject, "SpriteRenderer", nullptr));
    ASSERT_NE(sprites, nullptr);
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(32, 16, kTexFormatRGBA32));
    m_Assets.push_back(texture);
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    // 32 x 16 pixels at 16 pixels a unit: 2 x 1 units about its centre.
    sprite->Initialize(texture, Rectf{0, 0, 32, 16}, Vector2f(0.5f, 0.5f), 16.0f, 0, kSpriteMeshTypeFullRect);
    m_Assets.push_back(sprite);
    sprites->SetSprite(PPtr<Sprite>(sprite));
    sprites->SetVisible(false);
    AABB box;
    ASSERT_TRUE(GetGameObjectWorldBounds(*gameObject, box));
    // Half of 2 x 1 units gives 1 and 0.5, and the middle pivot puts the centre on the object's
    // position. The depth is taken from the sprite itself, so the test does not fix its value.
    ExpectBox(box, Vector3f(0, 5, 0), Vector3f(1, 0.5f, sprite->CalculateBounds(0, 0).m_Extent.z));
    box = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateLocalAABB(*gameObject, box)) << "no sprite source in the local form";
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
}

TEST_F(GameObjectBoundsTest, RenderersOfInactiveObjectsAreSkippedAndMovedOnesRefreshed)
{
    GameObject* gameObject = Make("Drawn", Vector3f(4, 0, 0));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    Mesh* cube = UnitCube();
    AddFilter(*gameObject, *cube);
    gameObject->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    AABB box;
    ASSERT_TRUE(GetGameObjectWorldBounds(*gameObject, box));
    ExpectBox(box, Vector3f(4, 0, 0), Vector3f(1, 1, 1));
    // Moved after the last refresh: the renderer's bounds are brought up to date first.
    gameObject->GetTransform()->SetPosition(Vector3f(-4, 0, 0));
    // Nothing but the position changed since the last query, so a stale box would still be centred
    // on x = 4.
    ASSERT_TRUE(GetGameObjectWorldBounds(*gameObject, box));
    ExpectBox(box, Vector3f(-4, 0, 0), Vector3f(1, 1, 1));
    // The local form carries the renderer's box back into the object's own space.
    ASSERT_TRUE(CalculateLocalAABB(*gameObject, box));
    // Undoing the transform takes centre -4 to 0 and extent 1 to 1 / 2 = 0.5.
    ExpectBox(box, Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));

    // Inactive: the renderer is skipped; without a filter nothing is left.
    GameObject* lone = Make("Lone", Vector3f(1, 0, 0));
    auto* standIn = dynamic_cast<Renderer*>(AddComponentByClassName(*lone, "ParticleRenderer", nullptr));
    ASSERT_NE(standIn, nullptr);
    ASSERT_TRUE(standIn->GetEnabled());
    // This must succeed first: it ties the failure further down to the deactivation and not to a
    // renderer that never had a box.
    ASSERT_TRUE(GetGameObjectWorldBounds(*lone, box)) << "active, the renderer answers";
    lone->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(GetGameObjectWorldBounds(*lone, box));
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
    EXPECT_FALSE(CalculateLocalAABB(*lone, box));
}
} // namespace
