/*
 * Sets values on physic materials and reads them back from the scene's material table, which is
 * what the simulation works with. Setters translate or correct a value and pass it on to the table
 * entry at the material's index without a step in between. Index 0 is the default material, which
 * shapes without a material of their own use. One test goes further and bounces a ball to see
 * which combine mode wins.
 */
#include "Runtime/Physics/PhysicMaterial.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PhysicMaterialTest : public PhysicsTest
{
protected:
    // Reset supplies the default values, and the name is set because the correction messages quote
    // it. The awake call comes last, once both are in place.
    PhysicMaterial* MakeMaterial(const char* name)
    {
        auto* material = CreateObjectFromCode<PhysicMaterial>();
        material->Reset();
        material->SetName(name);
        material->AwakeAfterLoad(kAwakeDefault);
        return material;
    }
    // Looks in the scene and not in the component, so a setter that merely stored its value would
    // be caught. An index without a material fails the expectation, but the test carries on with
    // an unfilled description.
    static PhysicsKit::MaterialDesc KitMaterial(int index)
    {
        PhysicsKit::MaterialDesc desc;
        EXPECT_TRUE(GetDynamicsScene()->GetMaterial(index, desc));
        return desc;
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, while the manager can still be used, so no
        // test leaves its own material behind as the default.
        m_Manager->SetDefaultMaterial(PPtr<Object>());
        PhysicsTest::TearDown();
    }
};

TEST_F(PhysicMaterialTest, CombineModesMapBetweenTheScriptAndTheKitNumbering)
{
    PhysicMaterial* material = MakeMaterial("Ice");
    const struct
    {
        // Modes 1 and 2 swap places between the two numberings: script 1 is stored as kit 2 and
        // reads back as 1. Values outside 0 to 3, here 7 and -1, become 0 on both sides.
        int script, kit, readBack;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        material->SetFrictionCombine(c.script);
        material->SetBounceCombine(c.script);
        EXPECT_EQ(material->GetKitFrictionCombine(), c.kit) << c.script;
        EXPECT_EQ(material->GetFrictionCombine(), c.readBack) << c.script;
        EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).frictionCombineMode, c.kit) << c.script;
        EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).restitutionCombineMode, c.kit) << c.script;
    }
}

TEST_F(PhysicMaterialTest, OutOfRangeValuesAreCorrectedWithTheirMessages)
{
    PhysicMaterial* material = MakeMaterial("Rubber");
    const struct
    {
        // Pointers to the setter and getter let one loop cover properties that differ in name
        // alone.
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        float value, stored;
        const char* message;
    } cases[] = {
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 1.5F, 1.0F,
         "Physics material Rubber cannot have bounciness = 1.500000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, -1.0F, 0.0F,
         "Physics material Rubber cannot have bounciness = -1.000000"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, -0.5F, 0.0F,
         "Physics material Rubber cannot have dynamicFriction = -0.500000"},
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, -2.0F, 0.0F,
         "Physics material Rubber cannot have staticFriction = -2.000000"},
        {&PhysicMaterial::SetDynamicFriction2, &PhysicMaterial::GetDynamicFriction2, -1.0F, 0.0F,
         "Physics material Rubber cannot have dynamicFriction2 = -1.000000"},
        {&PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2, -1.0F, 0.0F,
         "Physics material Rubber cannot have staticFriction2 = -1.000000"},
    };
    for (const auto& c : cases)
    {
        // A new log for each case, so a message from an earlier one cannot satisfy this check.
        ObjectLog log;
        (material->*c.set)(c.value);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        // The value is clamped, not dropped: bounciness 1.5 is stored as 1 and -1 as 0, and
        // negative friction becomes 0.
        EXPECT_EQ((material->*c.get)(), c.stored) << c.message;
    }
    ObjectLog quiet;
    // A value within range passes without a message and arrives in the kit unaltered.
    material->SetBounciness(0.75F);
    EXPECT_FALSE(quiet.Contains("cannot have"));
    EXPECT_FLOAT_EQ(KitMaterial(material->GetMaterialIndex()).restitution, 0.75F);
}

// A ball of bounciness 0.9 meets a floor of 0.4 at 10 units a second, each material with its own
// bounce combine mode: the rebound speed is the restitution of the mode the kit numbers higher
// (average 0, minimum 1, multiply 2, maximum 3), whichever side names it. The script numbering
// (average 0, multiply 1, minimum 2, maximum 3) would pick differently for minimum against multiply.
TEST_F(PhysicMaterialTest, OfTwoBounceCombineModesTheOneTheKitNumbersHigherDecides)
{
    constexpr int kAverage = 0, kMultiply = 1, kMinimum = 2, kMaximum = 3;
    // For 0.9 against 0.4 the average is 0.65, the minimum 0.4, the product 0.36 and the maximum
    // 0.9. Minimum against multiply is listed both ways round: the kit's order gives 0.36, where
    // the script's order would give 0.4.
    const struct
    {
        int ballMode, floorMode;
        float restitution;
    } cases[] = {
        {kAverage, kAverage, 0.65F},  {kAverage, kMinimum, 0.4F},  {kMinimum, kAverage, 0.4F},
        {kMinimum, kMultiply, 0.36F}, {kMultiply, kMinimum, 0.36F}, {kMultiply, kMaximum, 0.9F},
        {kMaximum, kAverage, 0.9F},
    };
    PhysicMaterial* ballMaterial = MakeMaterial("Rubber");
    ballMaterial->SetBounciness(0.9F);
    PhysicMaterial* floorMaterial = MakeMaterial("Stone");
    floorMaterial->SetBounciness(0.4F);
    Vorta::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5F, 0), kStatic);
    auto* floorBox = Add<BoxCollider>(*floor, "BoxCollider");
    floorBox->SetSize(Vector3f(20, 1, 20));
    floorBox->SetMaterial(PPtr<Object>(floorMaterial->GetInstanceID()));
    for (const auto& c : cases)
    {
        ballMaterial->SetBounceCombine(c.ballMode);
        floorMaterial->SetBounceCombine(c.floorMode);
        Vorta::GameObject* ball = MakeObject("Ball", Vector3f(0, 0.75F, 0), kDynamic);
        Add<SphereCollider>(*ball, "SphereCollider")->SetMaterial(PPtr<Object>(ballMaterial->GetInstanceID()));
        Rigidbody* body = BodyOf(*ball);
        body->SetVelocity(Vector3f(0, -10, 0));
        // Stops at the first step that leaves the ball no longer falling, so the speed is read
        // right after the bounce. If it never bounces, the loop ends after ten steps and the
        // negative velocity fails the check.
        for (int step = 0; step < 10 && body->GetVelocity().y < 0; ++step)
            Step();
        // Average against average should give 10 * 0.65 = 6.5. The tolerance of 0.1 is narrow
        // enough to tell 3.6 from 4.0, the closest two outcomes.
        EXPECT_NEAR(body->GetVelocity().y, 10.0F * c.restitution, 0.1F)
            << "ball mode " << c.ballMode << ", floor mode " << c.floorMode;
        // The floor and both materials are reused, so the old ball has to go before the next one
        // starts in the same place.
        DestroyGameObjectHierarchy(*ball);
    }
}

TEST_F(PhysicMaterialTest, AShortSecondFrictionDirectionTurnsAnisotropyOff)
{
    PhysicMaterial* material = MakeMaterial("Grain");
    // A length of 0.05 counts as no direction: the kit gets a zero vector and the lowest flag bit
    // stays clear. A length of 2 is accepted below, normalised to (0, 1, 0), and sets that bit.
    material->SetFrictionDirection2(Vector3f(0.05F, 0, 0));
    EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).anisotropyDirection, Vector3f(0, 0, 0));
    EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).flags & 1u, 0u);
    material->SetFrictionDirection2(Vector3f(0, 2, 0));
    EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).anisotropyDirection, Vector3f(0, 1, 0));
    EXPECT_EQ(KitMaterial(material->GetMaterialIndex()).flags & 1u, 1u);
}

TEST_F(PhysicMaterialTest, EveryFieldOfTheDefaultMaterialReachesMaterialZeroAtOnce)
{
    PhysicMaterial* material = MakeMaterial("Default");
    // From here on each setter must also update material 0, so every check directly follows the
    // setter it belongs to.
    m_Manager->SetDefaultMaterial(PPtr<Object>(material->GetInstanceID()));
    material->SetDynamicFriction(0.9F);
    EXPECT_FLOAT_EQ(KitMaterial(0).dynamicFriction, 0.9F);
    material->SetStaticFriction(0.8F);
    EXPECT_FLOAT_EQ(KitMaterial(0).staticFriction, 0.8F);
    material->SetBounciness(0.3F);
    EXPECT_FLOAT_EQ(KitMaterial(0).restitution, 0.3F);
    material->SetFrictionCombine(3);
    EXPECT_EQ(KitMaterial(0).frictionCombineMode, PhysicsKit::kCombineMax);

    // Without a default material, material 0 is the built-in one.
    m_Manager->SetDefaultMaterial(PPtr<Object>());
    EXPECT_FLOAT_EQ(KitMaterial(0).dynamicFriction, 0.6F);
    EXPECT_FLOAT_EQ(KitMaterial(0).restitution, 0.0F);
}

TEST_F(PhysicMaterialTest, ColliderShapesTakeTheirMaterialsIndexAndKeepTheStoredOneWithoutAShape)
{
    PhysicMaterial* material = MakeMaterial("Metal");
    Vorta::GameObject* gameObject = MakeObject("Box", Vector3f(0, 0, 0), kStatic);
    auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
    EXPECT_EQ(box->GetShape()->GetMaterial(), 0);
    box->SetMaterial(PPtr<Object>(material->GetInstanceID()));
    EXPECT_EQ(box->GetShape()->GetMaterial(), material->GetMaterialIndex());
    // The material's own index lies beyond the first three entries, so it cannot be confused with
    // the default at 0.
    EXPECT_GT(material->GetMaterialIndex(), 2);

    // Setters without a shape store their value for the next one.
    box->SetEnabled(false);
    // Metal is removed while there is no shape to update. The shape built on enabling must
    // therefore carry index 0 and the trigger flag, not what the old shape had.
    box->SetMaterial(PPtr<Object>());
    box->SetIsTrigger(true);
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape()->GetMaterial(), 0);
    EXPECT_EQ(box->GetShape()->GetFlags() & PhysicsKit::kShapeTrigger, static_cast<uint32_t>(PhysicsKit::kShapeTrigger));
}

TEST_F(PhysicMaterialTest, MaterialsLiveOnInARecreatedScene)
{
    PhysicMaterial* material = MakeMaterial("Wood");
    material->SetDynamicFriction(0.25F);
    // No objects were made, so the scene is empty and can be replaced.
    m_Manager->RecreateSceneIfEmpty();
    // The index is asked for again and not remembered from before, since it has to be valid in the
    // new scene. Friction 0.25 found there shows that the material was entered again with its
    // current values.
    ASSERT_GE(material->GetMaterialIndex(), 0);
    EXPECT_FLOAT_EQ(KitMaterial(material->GetMaterialIndex()).dynamicFriction, 0.25F);
}
} // namespace
