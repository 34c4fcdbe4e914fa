/*
 * Checks the 2-D physics settings by changing them and looking at what comes back, both from the
 * settings object and from the live Box2D world that takes its gravity from them. The tests start
 * from the fixture's reset settings in a fresh world. They go through the setters, through stepped
 * collisions whose messages are recorded, and through a hand-built byte stream that is read,
 * checked and awakened as a stored object.
 */
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class Physics2DSettingsTest : public Physics2DTest
{
};

TEST_F(Physics2DSettingsTest, AFreshProjectHasTheDefaults)
{
    EXPECT_EQ(m_Settings->GetGravity(), Vector2f(0.0F, -9.81F));
    // The world holds its own copy of the gravity, so it is compared as well as the settings'
    // value.
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity(), b2Vec2(0.0F, -9.81F));
    EXPECT_EQ(m_Settings->GetVelocityIterations(), 8);
    EXPECT_EQ(m_Settings->GetPositionIterations(), 3);
    EXPECT_TRUE(m_Settings->GetRaycastsHitTriggers());
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_FALSE(m_Settings->GetIgnoreLayerCollision(a, b)) << a << " " << b;
}

TEST_F(Physics2DSettingsTest, IterationCountsBelowOneBecomeOne)
{
    struct Case
    {
        int value;
        int stored;
    };
    // Both counts take the same value: 0 and -7 are raised to 1, while 1 and 12 pass unchanged.
    for (const Case& c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{12, 12}})
    {
        m_Settings->SetVelocityIterations(c.value);
        m_Settings->SetPositionIterations(c.value);
        EXPECT_EQ(m_Settings->GetVelocityIterations(), c.stored) << c.value;
        EXPECT_EQ(m_Settings->GetPositionIterations(), c.stored) << c.value;
    }
}

TEST_F(Physics2DSettingsTest, IgnoringALayerPairIsSymmetricAndOnlyForThatPair)
{
    m_Settings->IgnoreLayerCollision(3, 5, true);
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
        {
            // Both orders of the pair count, and reading all 32 x 32 combinations shows a bit
            // changed in any other row or column.
            const bool pair = (a == 3 && b == 5) || (a == 5 && b == 3);
            ASSERT_EQ(m_Settings->GetIgnoreLayerCollision(a, b), pair) << a << " " << b;
        }
    // Cleared with the layers swapped, so this one call must also undo the bit that is read as (3,
    // 5).
    m_Settings->IgnoreLayerCollision(5, 3, false);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 5));
}

TEST_F(Physics2DSettingsTest, LayersOutsideTheRangeAreRefusedWithTheMessage)
{
    struct Case
    {
        int a;
        int b;
    };
    for (const Case& c : {Case{32, 0}, Case{0, 32}, Case{-1, 4}, Case{4, -1}})
    {
        LogCapture log;
        m_Settings->IgnoreLayerCollision(c.a, c.b, true);
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(c.a, c.b));
        // The setter and the getter are each given the bad pair, which makes two messages. Layer
        // 32 is refused as well, so 31 is the highest valid number.
        EXPECT_EQ(log.Count("layer numbers must be between 0 and 32"), 2) << c.a << " " << c.b;
    }
    for (uint32_t word : m_Settings->GetLayerCollisionMatrix())
        EXPECT_EQ(word, 0xFFFFFFFFu);
}

TEST_F(Physics2DSettingsTest, GravityWakesOnlySleepersItActsOn)
{
    Vorta::GameObject* plain = MakeObject("Plain", Vector3f(0, 0, 0), true);
    Vorta::GameObject* floating = MakeObject("Floating", Vector3f(5, 0, 0), true);
    BodyOf(*floating)->SetGravityScale(0.0F);
    for (Vorta::GameObject* gameObject : {plain, floating})
        BodyOf(*gameObject)->SetSleeping(true);

    // The zero gravity comes first, while both bodies still sleep; after the second call the plain
    // one is awake and could no longer show this.
    m_Settings->SetGravity(Vector2f(0.0F, 0.0F));
    EXPECT_TRUE(BodyOf(*plain)->IsSleeping()) << "a zero gravity wakes nobody";
    m_Settings->SetGravity(Vector2f(1.0F, -3.0F));
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity(), b2Vec2(1.0F, -3.0F));
    EXPECT_FALSE(BodyOf(*plain)->IsSleeping());
    EXPECT_TRUE(BodyOf(*floating)->IsSleeping()) << "gravity scale 0";
}

TEST_F(Physics2DSettingsTest, ANonFiniteGravityIsRefused)
{
    LogCapture log;
    // One bad component refuses the whole vector: the finite y of 1 is not stored either.
    m_Settings->SetGravity(Vector2f(std::numeric_limits<float>::quiet_NaN(), 1.0F));
    EXPECT_EQ(m_Settings->GetGravity(), Vector2f(0.0F, -9.81F));
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity(), b2Vec2(0.0F, -9.81F));
    EXPECT_TRUE(log.AnyMessageContains("2D gravity must be a finite vector"));
}

TEST_F(Physics2DSettingsTest, LayersWhoseBitIsClearNeverMakeContacts)
{
    m_Settings->IgnoreLayerCollision(3, 5, true);
    Vorta::GameObject* a = MakeObject("A", Vector3f(0, 0, 0), true);
    Vorta::GameObject* b = MakeObject("B", Vector3f(0.5F, 0, 0), false);
    Vorta::GameObject* c = MakeObject("C", Vector3f(-0.5F, 0, 0), false);
    a->SetLayer(3);
    b->SetLayer(5);
    c->SetLayer(4);
    for (Vorta::GameObject* gameObject : {a, b, c})
        Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    // Without gravity A stays between B and C for all three steps. B and C have no body of their
    // own and sit on the ground body, so they cannot touch each other and the single contact
    // counted below is A with C.
    BodyOf(*a)->SetGravityScale(0.0F);
    Step(3);
    EXPECT_EQ(Take(*a), (std::vector<std::string>{"OnCollisionEnter2D C", "OnCollisionStay2D C", "OnCollisionStay2D C"}));
    EXPECT_TRUE(Take(*b).empty());
    EXPECT_EQ(GetPhysics2DWorld()->GetContactCount(), 1);
}

TEST_F(Physics2DSettingsTest, StoredSettingsAreReadWithIterationsRaisedAndThirtyTwoMatrixWords)
{
    LayoutBytes bytes;
    bytes.F32(0).F32(-20.0F);      // gravity
    bytes.U32(0).U32(0);           // default material (file ID, path ID)
    bytes.U32(0).U32(0xFFFFFFFBu); // velocity and position iterations: 0 and -5
    bytes.U8(0).U8(0).U8(0).U8(0); // raycasts hit triggers, aligned
    // A clear bit means the pair is ignored: 0xFFFFFFFD clears bit 1 in layer 0's word, and
    // 0xFFFFFFFE clears bit 0 in layer 1's word.
    bytes.U32(2).U32(0xFFFFFFFDu).U32(0xFFFFFFFEu); // two words only: layers 0 and 1 ignore each other
    Physics2DSettings* read = CreateObjectFromCode<Physics2DSettings>();
    EXPECT_TRUE(ReadWith(bytes.Get(), [&](BinaryReadTransfer& transfer) { read->Transfer(transfer); }));
    read->CheckConsistency();
    read->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(read->GetVelocityIterations(), 1);
    EXPECT_EQ(read->GetPositionIterations(), 1);
    EXPECT_FALSE(read->GetRaycastsHitTriggers());
    // Awakening is enough to hand the gravity to the world; this object was not put in the
    // settings slot here.
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity(), b2Vec2(0.0F, -20.0F));
    ASSERT_EQ(read->GetLayerCollisionMatrix().size(), 32U);
    EXPECT_TRUE(read->GetIgnoreLayerCollision(0, 1));
    EXPECT_TRUE(read->GetIgnoreLayerCollision(1, 0));
    // Layer 2 has no stored word, so the words added to reach 32 must let layers collide.
    EXPECT_FALSE(read->GetIgnoreLayerCollision(2, 31));
    DestroyObjectNow(read);
}
} // namespace
