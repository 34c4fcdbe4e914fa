// The override controller: its base and replaced clips, the bindings built from them, what its
// users hear, and bases whose chain leads back to it.
#include "Runtime/Animator/AnimatorOverrideController.h"

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace controller_asset_fixture;

using Clips = std::vector<PPtr<AnimationClip>>;

// Fixture with a base controller of four clips and one component that logs the messages it hears.
// Tests put override controllers on top of that base, change their clips or base, and compare the
// answers, the rebuilt bindings and the logged events. Objects made through Track are destroyed in
// TearDown, newest first.
class AnimatorOverrideControllerTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        InitializeCRC32Table();
        // Both clips named Walk hash to the same path, so they animate one and the same transform.
        // The order matters: the tests use index 0 for the first Walk, 1 for Run, 2 for the second
        // Walk and 3 for Jump.
        for (const char* name : {"Walk", "Run", "Walk", "Jump"})
        {
            AnimationClip* clip = NewClip(name);
            MakeGenericClip(*clip, {TransformCurve(ComputeCRC32(name), 1)}, {});
            m_BaseClips.emplace_back(clip);
        }
        m_Rig = MakeRig(4);
        m_Base = Track(CreateObjectFromCode<AnimatorController>(kMemAnimation));
        m_Base->SetName("Base");
        NameTable names;
        AddToTOS(names, "Base Layer");
        ASSERT_TRUE(m_Base->AdoptConstant(*m_Rig->constant, names, m_BaseClips));
        m_User = Track(CreateObjectFromCode<HandlerComponent>());
    }
    void TearDown() override
    {
        // Newest first, so an override goes before the base created in SetUp. Looking up by
        // instance ID skips an object that is already gone, where a kept pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindLoaded(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        AnimationClipTest::TearDown();
    }
    template <typename T>
    T* Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    AnimatorOverrideController* NewOverride(const char* name)
    {
        auto* created = Track(CreateObjectFromCode<AnimatorOverrideController>(kMemAnimation));
        created->SetName(name);
        return created;
    }
    AnimationClip* Replacement(const char* name)
    {
        AnimationClip* clip = NewClip(name);
        MakeGenericClip(*clip, {TransformCurve(ComputeCRC32(name), 2)}, {});
        return clip;
    }
    // The full event list for exactly one notification of m_User. Comparing TestEvents() with it
    // fails on a missing message and also on a second one.
    std::vector<std::string> Heard() const
    {
        return {"message OnDidModifyAnimatorController " + std::to_string(m_User->GetInstanceID())};
    }

    Clips m_BaseClips; // Walk, Run, a second Walk, Jump
    std::unique_ptr<controller_rig::ControllerRig> m_Rig;
    AnimatorController* m_Base = nullptr;
    HandlerComponent* m_User = nullptr;
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(AnimatorOverrideControllerTest, WithoutABaseItHasNothingToPlayAndIgnoresClipNames)
{
    EXPECT_STREQ(Object::ClassNameOf(AnimatorOverrideController::kClassID), "AnimatorOverrideController");
    EXPECT_EQ(Object::BaseClassIDOf(AnimatorOverrideController::kClassID), RuntimeAnimatorController::kClassID);
    AnimatorOverrideController* empty = NewOverride("Empty");
    // Without a base no name can match, so the call stores no entry; GetClips() below stays empty.
    empty->SetClipByName("Walk", Replacement("Sneak"));
    EXPECT_EQ(empty->GetControllerConstant(), nullptr);
    EXPECT_EQ(empty->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(empty->StringFromID(ComputeCRC32("Base Layer")), "");
    EXPECT_TRUE(empty->GetAnimationClips().empty());
    EXPECT_TRUE(empty->GetClips().empty());
}

TEST_F(AnimatorOverrideControllerTest, ReplacedClipsActOnTheFirstBaseClipOfTheirName)
{
    AnimatorOverrideController* hero = NewOverride("Hero");
    ASSERT_TRUE(hero->SetBase(m_Base));
    // The override has no constant or names of its own: both answers come straight from the base.
    EXPECT_EQ(hero->GetControllerConstant(), m_Base->GetControllerConstant());
    EXPECT_EQ(hero->StringFromID(ComputeCRC32("Base Layer")), "Base Layer");
    AnimationClip* sneak = Replacement("Sneak");
    hero->SetClipByName("Walk", sneak);
    hero->SetClipByName("Jump", PPtr<AnimationClip>()); // an entry without a replacement
    hero->SetClipByName("Swim", sneak);                  // no such base clip: nothing

    const struct
    {
        const char* name;
        // The effective clip is the answer with true, falling back to the base clip when the entry
        // is empty; the stored one is the answer with false, the entry's replacement as it is.
        // Jump shows the difference: base clip 3 against null.
        PPtr<AnimationClip> effective, stored;
    } cases[] = {
        {"Walk", sneak, sneak},
        {"Run", {}, {}}, // no entry: null in both modes
        {"Jump", m_BaseClips[3], {}},
        {"Swim", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hero->GetClipByName(c.name, true), c.effective);
        EXPECT_EQ(hero->GetClipByName(c.name, false), c.stored);
    }
    EXPECT_EQ(hero->GetOriginalClips(), m_BaseClips);
    EXPECT_EQ(hero->GetAnimationClips(), (Clips{sneak, m_BaseClips[1], m_BaseClips[2], m_BaseClips[3]}))
        << "the second clip named Walk keeps its place";
    // Differs from GetAnimationClips() only at Jump: an entry without a replacement leaves null
    // here, while clips that have no entry, Run and the second Walk, are listed themselves.
    EXPECT_EQ(hero->GetClipsToRegister(), (Clips{sneak, m_BaseClips[1], m_BaseClips[2], {}}));
    // Walk and Jump have entries, the empty one included; Swim never got one.
    EXPECT_EQ(hero->GetClips().size(), 2u);

    // Stored and read back, the entries and the base stay.
    AnimatorOverrideController* copy = NewOverride("");
    ASSERT_TRUE(ReadObject(*copy, WriteObject(*hero)));
    EXPECT_EQ(copy->GetBase(), PPtr<RuntimeAnimatorController>(m_Base));
    EXPECT_EQ(copy->GetAnimationClips(), hero->GetAnimationClips());
    TypeTree tree;
    // These paths and type names are part of the stored form, so renaming a field or its type in
    // the class fails here.
    GenerateTypeTreeOf(*hero, tree, 0);
    const struct
    {
        const char* path;
        const char* type;
    } nodes[] = {
        {"m_Controller", "PPtr<RuntimeAnimatorController>"},
        {"m_Clips.Array.data", "AnimationClipOverride"},
        {"m_Clips.Array.data.m_OverrideClip", "PPtr<AnimationClip>"},
    };
    for (const auto& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = tree.FindByPath(node.path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_Type, node.type);
    }
}

TEST_F(AnimatorOverrideControllerTest, TheNextBindingsSampleTheReplacedClipAndTheUsersHearEachChange)
{
    AnimatorOverrideController* hero = NewOverride("Hero");
    UsageNode node(m_User);
    hero->GetUsers().AddNode(node);
    // Cleared after the user is registered, so that the comparison below sees only what SetBase
    // sends.
    TestEvents().clear();
    ASSERT_TRUE(hero->SetBase(m_Base));
    EXPECT_EQ(TestEvents(), Heard());
    TestEvents().clear();
    ASSERT_TRUE(hero->SetBase(m_Base));
    EXPECT_TRUE(TestEvents().empty()) << "the same base again sends nothing";

    const AnimationSetBindings* before = hero->GetAnimationSetBindings();
    ASSERT_NE(before, nullptr);
    // Entry 0 belongs to the first Walk and points at the clip's own runtime asset, not at a copy.
    EXPECT_EQ(before->m_AnimationSet->m_ClipConstants[0][0].m_Clip, m_BaseClips[0].Deref()->GetRuntimeAsset());
    AnimationClip* sneak = Replacement("Sneak");
    hero->SetClipByName("Walk", sneak);
    // The list was empty before the bindings were built, so this also shows that building them
    // notifies nobody.
    EXPECT_EQ(TestEvents(), Heard());
    // Fetched again because the change dropped the earlier set; the pointer in before must not be
    // read from here on.
    const AnimationSetBindings* after = hero->GetAnimationSetBindings();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_AnimationSet->m_ClipConstants[0][0].m_Clip, sneak->GetRuntimeAsset());
    // The four are Sneak's rotation and the positions of Run, Jump and Walk. Walk's position
    // remains because the second Walk still animates it.
    EXPECT_EQ(after->m_TransformBindingCount, 4u) << "Sneak's rotation joins the three other clips' positions";

    // A change the base or a replacement reports drops the bindings, and the users, whose
    // runtimes use them, hear it.
    const struct
    {
        const char* what;
        std::function<void()> change;
        // 0 is the first Walk's place, now held by Sneak; 1 is Run.
        std::uint32_t entry; // the entry whose clip changed
    } cases[] = {
        {"the replacement drops its muscle data", [&] { sneak->ClipWasModified(true); }, 0},
        {"a base clip drops its muscle data", [&] { m_BaseClips[1].Deref()->ClipWasModified(true); }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Builds the bindings first, so that each change has a set to drop.
        ASSERT_NE(hero->GetAnimationSetBindings(), nullptr);
        TestEvents().clear();
        c.change();
        // A base clip reaches the override both directly and through the base: told once or twice.
        ASSERT_FALSE(TestEvents().empty());
        for (const std::string& event : TestEvents())
            EXPECT_EQ(event, Heard()[0]);
        ASSERT_NE(hero->GetAnimationSetBindings(), nullptr);
        EXPECT_EQ(hero->GetAnimationSetBindings()->m_AnimationSet->m_ClipConstants[0][c.entry].m_Clip, nullptr)
            << "no entry keeps the clip's old muscle data";
    }
}

TEST_F(AnimatorOverrideControllerTest, ABaseChainLeadingBackIsRefusedWithAnErrorSetOrLoaded)
{
    AnimatorOverrideController* a = NewOverride("A");
    AnimatorOverrideController* b = NewOverride("B");
    ASSERT_TRUE(b->SetBase(m_Base));
    // The chain is now A -> B -> Base, which makes A a forbidden base for B.
    ASSERT_TRUE(a->SetBase(b));
    {
        ObjectLog log;
        EXPECT_FALSE(b->SetBase(a)) << "A -> B -> A";
        EXPECT_FALSE(a->SetBase(a)) << "A -> A";
        EXPECT_EQ(log.Entries().size(), 2u) << log.Text();
        EXPECT_TRUE(log.Contains("\"B\" cannot take \"A\" as its base")) << log.Text();
        EXPECT_EQ(b->GetBase(), PPtr<RuntimeAnimatorController>(m_Base)) << "the old base stays";
        // A still reaches the base's constant through B, so the refused calls left the whole chain
        // intact.
        EXPECT_EQ(a->GetControllerConstant(), m_Base->GetControllerConstant());
    }

    // Loaded: B's stream names A as its base. Until B wakes up every answer ends, and then the base
    // goes with one error.
    AnimatorOverrideController* pointsAtA = NewOverride("B");
    // Allowed, since this is a third object that merely shares B's name: its chain is A -> B ->
    // Base. Reading its stream into B then closes the loop without passing through SetBase.
    ASSERT_TRUE(pointsAtA->SetBase(a));
    ASSERT_TRUE(ReadObject(*b, WriteObject(*pointsAtA)));
    EXPECT_EQ(b->GetBase(), PPtr<RuntimeAnimatorController>(a));
    // With B -> A -> B in place, the lookups must give null or empty results instead of following
    // the loop forever.
    EXPECT_EQ(a->GetControllerConstant(), nullptr);
    EXPECT_EQ(b->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(a->GetAnimationClips().empty());
    EXPECT_EQ(b->StringFromID(ComputeCRC32("Base Layer")), "");
    ObjectLog log;
    b->AwakeAfterLoad(0);
    EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("\"B\" has a base whose chain of bases leads back to it")) << log.Text();
    EXPECT_EQ(b->GetBase(), PPtr<RuntimeAnimatorController>());
    // B has lost its base, so A -> B is a plain chain and waking A adds no second error.
    a->AwakeAfterLoad(0);
    EXPECT_EQ(log.Entries().size(), 1u) << "A's chain now ends at B";
}
