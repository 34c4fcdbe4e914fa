// The controller asset: its stored form, the checks a loaded constant passes, its names, its
// bindings and what its users hear when it or its clips change.
#include "Runtime/Animator/AnimatorController.h"

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace controller_asset_fixture;
namespace controller = kinetra::controller;
namespace statemachine = kinetra::statemachine;

// Objects are remembered by instance ID, not by pointer, so that a test may destroy one itself:
// the ID then resolves to nothing in TearDown and is skipped.
class AnimatorControllerTest : public AnimationClipTest
{
protected:
    // Names are looked up by the CRC32 of their text, so the table has to be filled before a test
    // adds or resolves one.
    void SetUp() override { InitializeCRC32Table(); }
    void TearDown() override
    {
        for (int instanceID : m_Objects)
            if (Object* object = Object::FindLoaded(instanceID))
                DestroyObjectNow(object);
        // The fixture's own controllers and components are gone before the base class runs its
        // teardown.
        m_Objects.clear();
        AnimationClipTest::TearDown();
    }
    // The default name is the one that the damaged-constant message is expected to quote. The
    // loading test passes an empty name instead, so that "Hero" can only have come from the
    // stream.
    AnimatorController* NewController(const char* name = "Hero")
    {
        auto* created = CreateObjectFromCode<AnimatorController>(kMemAnimation);
        created->SetName(name);
        m_Objects.push_back(created->GetInstanceID());
        return created;
    }
    // A controller holding the rig's constant, the names and two clips, written to bytes.
    std::vector<uint8_t> StoredBytes(const controller_rig::ControllerRig& rig, std::vector<PPtr<AnimationClip>> clips)
    {
        // The source is left alive until TearDown, so it goes on counting as a user of its clips
        // while a test loads the bytes into a second controller.
        AnimatorController* source = NewController();
        NameTable names;
        AddToTOS(names, "Base Layer");
        AddToTOS(names, "Walk");
        // EXPECT rather than ASSERT, because a fatal assertion can't return from a function that
        // yields a value.
        EXPECT_TRUE(source->AdoptConstant(*rig.constant, names, clips));
        return WriteObject(*source);
    }
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(AnimatorControllerTest, IsRegisteredAsAConcreteControllerBelowTheBase)
{
    EXPECT_STREQ(Object::ClassNameOf(AnimatorController::kClassID), "AnimatorController");
    EXPECT_EQ(Object::BaseClassIDOf(AnimatorController::kClassID), RuntimeAnimatorController::kClassID);
    EXPECT_FALSE(Object::IsClassAbstract(AnimatorController::kClassID));
    // Without a constant there is nothing to bind, so a fresh controller answers null and size 0
    // and needs no special handling by its callers.
    const AnimatorController* fresh = NewController();
    EXPECT_EQ(fresh->GetControllerConstant(), nullptr);
    EXPECT_EQ(fresh->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(fresh->GetControllerSize(), 0u);
}

TEST_F(AnimatorControllerTest, AStoredControllerLoadsIntoOneBlockWithItsNamesClipsAndBindings)
{
    AnimationClip* walk = NewClip("Walk");
    MakeGenericClip(*walk, {TransformCurve(7, 1)}, {});
    AnimationClip* run = NewClip("Run");
    // Run shares curve (7, 1) with Walk and adds (8, 2), so the three curves of the two clips
    // merge into the two transform bindings expected below.
    MakeGenericClip(*run, {TransformCurve(7, 1), TransformCurve(8, 2)}, {});
    auto rig = MakeRig(2);
    const std::vector<uint8_t> bytes = StoredBytes(*rig, {PPtr<AnimationClip>(walk), PPtr<AnimationClip>(run)});

    AnimatorController* loaded = NewController("");
    ASSERT_TRUE(ReadObject(*loaded, bytes));
    EXPECT_STREQ(loaded->GetName(), "Hero");
    ASSERT_NE(loaded->GetControllerConstant(), nullptr);
    EXPECT_EQ(loaded->GetControllerConstant()->m_LayerCount, 1u);
    EXPECT_NE(loaded->GetControllerSize(), 0u);
    EXPECT_EQ(loaded->GetConstantAllocator().GetFirstChunk()->next, nullptr)
        << "a stored size equal to the block keeps the constant in one chunk";
    EXPECT_EQ(loaded->StringFromID(ComputeCRC32("Walk")), "Walk");
    EXPECT_EQ(loaded->StringFromID(12345), "");
    EXPECT_EQ(loaded->GetAnimationClips(), (std::vector<PPtr<AnimationClip>>{walk, run}));
    // Writing the loaded controller again has to give the same bytes, which covers the stored
    // size, the names and the clip list in one comparison.
    EXPECT_EQ(WriteObject(*loaded), bytes);

    loaded->AwakeAfterLoad(0);
    const AnimationSetBindings* bindings = loaded->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->m_TransformBindingCount, 2u);
    // The first index is the layer's, the second the clip entry's: entry 1 is the second clip of
    // the list and has to point at Run's own muscle data, not at a copy.
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipConstants[0][1].m_Clip, run->GetRuntimeAsset());
    EXPECT_EQ(walk->GetUserCount(), 2u) << "the source controller and the loaded one";
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(loaded->GetAnimationSetBindings(), bindings) << "a second wake-up builds nothing";
}

TEST_F(AnimatorControllerTest, TheTypeTreeListsTheStoredFieldsInOrder)
{
    TypeTree tree;
    GenerateTypeTreeOf(*NewController(), tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimatorController");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type);
    // The order counts as much as the names. The tests below rely on the name and the size coming
    // before the constant, and on the names and clips coming after it.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_ControllerSize:unsigned int",
                                                "m_Controller:ControllerConstant", "m_TOS:map",
                                                "m_AnimationClips:vector"}));
    // The first "data" is the element of the layer array, the second leads from that element to
    // the layer record itself.
    const TypeTree* layer = tree.FindByPath("m_Controller.m_LayerArray.Array.data.data");
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> layerFields;
    for (const auto& child : layer->m_Children)
        layerFields.push_back(child->m_Name);
    // The entry with the cast in it is the field's stored name and has to match character for
    // character.
    EXPECT_EQ(layerFields, (std::vector<std::string>{"m_StateMachineIndex", "m_StateMachineMotionSetIndex", "m_BodyMask",
                                                     "m_SkeletonMask", "m_Binding", "(int&)m_LayerBlendingMode",
                                                     "m_DefaultWeight", "m_IKPass", "m_SyncedLayerAffectsTiming"}));
}

TEST_F(AnimatorControllerTest, ADamagedConstantIsDroppedWithOneErrorAndBindsNothing)
{
    // Each case breaks one rule of an otherwise sound rig in place and names the part of the error
    // text that has to point to it.
    const struct
    {
        const char* what;
        std::function<void(controller_rig::ControllerRig&)> damage;
        const char* message;
    } cases[] = {
        {"a transition to state 99",
         [](controller_rig::ControllerRig& rig) {
             statemachine::StateConstant& state = *rig.machines[0]->m_StateConstantArray[0].Get();
             // The new list is allocated from the rig, like the records around it, and takes the
             // place of the first state's transitions with a single one.
             auto* list = rig.Array<kinetra::OffsetPtr<statemachine::TransitionConstant>>(1);
             list[0].Set(rig.Transition({99, 0.1f, 0.0f, false, {}}));
             state.m_TransitionConstantArray.m_Size = 1;
             state.m_TransitionConstantArray.m_Data.Set(list);
         },
         "a transition leads to state 99"},
        {"a blend-tree child before its parent",
         [](controller_rig::ControllerRig& rig) {
             statemachine::StateConstant& state = *rig.machines[0]->m_StateConstantArray[1].Get();
             kinetra::animation::BlendTreeNodeConstant& root =
                 *state.m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get();
             auto* children = rig.Array<std::uint32_t>(1);
             // Node 0 names itself as its child. Children have to come after their parent, since
             // only rising indices guarantee that a descent through the tree ends.
             children[0] = 0;
             root.m_ChildIndices.m_Size = 1;
             root.m_ChildIndices.m_Data.Set(children);
         },
         "which does not come after it"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip* walk = NewClip("Walk");
        MakeGenericClip(*walk, {TransformCurve(7, 1)}, {});
        auto rig = MakeRig(2);
        c.damage(*rig);
        // The stream is written from a sound controller whose constant is then damaged in place.
        AnimatorController* source = NewController();
        // A second, undamaged rig is needed because AdoptConstant refuses a damaged one, and the
        // source must hold a constant to be written at all.
        auto sound = MakeRig(2);
        ASSERT_TRUE(source->AdoptConstant(*sound->constant, {}, {walk, walk}));
        std::vector<uint8_t> bytes;
        {
            // Write the damaged constant in the controller's stored form: the fields before it,
            // then the constant itself, then the rest, as the source writes them.
            const std::vector<uint8_t> soundBytes = WriteObject(*source);
            const std::vector<uint8_t> soundConstant = WriteWith([&](BinaryWriteTransfer& t) {
                // Transfer takes a mutable reference even when writing, hence the cast on the
                // constant that the getter hands out as const.
                t.Transfer(const_cast<controller::ControllerConstant&>(*source->GetControllerConstant()),
                           "m_Controller");
            });
            const std::vector<uint8_t> damagedConstant =
                WriteWith([&](BinaryWriteTransfer& t) { t.Transfer(*rig->constant, "m_Controller"); });
            // Finding the constant by its bytes works only while it is written alone exactly as it
            // is inside the object. The assertion below stops the case if the two ever differ.
            const auto at = std::search(soundBytes.begin(), soundBytes.end(), soundConstant.begin(), soundConstant.end());
            ASSERT_NE(at, soundBytes.end());
            // The front piece keeps the name and the size of the sound constant. The damaged
            // constant may have another length, so the tail is taken from behind the sound one's
            // bytes, not from an offset in the new stream.
            bytes.assign(soundBytes.begin(), at);
            bytes.insert(bytes.end(), damagedConstant.begin(), damagedConstant.end());
            bytes.insert(bytes.end(), at + soundConstant.size(), soundBytes.end());
        }

        ObjectLog log;
        AnimatorController* loaded = NewController();
        TestEvents().clear();
        // Reading succeeds here although the constant is dropped: damage in the content is
        // reported through the log, while only a stream that ends early makes the read fail.
        EXPECT_TRUE(ReadObject(*loaded, bytes)) << "the stream itself is sound";
        EXPECT_EQ(loaded->GetControllerConstant(), nullptr);
        EXPECT_EQ(loaded->GetControllerSize(), 0u) << "the stored size goes with the dropped constant";
        loaded->AwakeAfterLoad(0);
        EXPECT_EQ(loaded->GetAnimationSetBindings(), nullptr);
        EXPECT_TRUE(log.Contains("The animator controller \"Hero\" has a damaged constant")) << log.Text();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // Counted after the wake-up and the request for bindings, so neither of them may report
        // the dropped constant a second time.
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();

        // A builder handing over the same constant is refused the same way.
        ObjectLog adoptLog;
        EXPECT_FALSE(NewController()->AdoptConstant(*rig->constant, {}, {walk, walk}));
        EXPECT_EQ(adoptLog.Entries().size(), 1u) << adoptLog.Text();
    }
}

TEST_F(AnimatorControllerTest, AChangedOrDestroyedClipDropsTheBindingsAndTheUsersHear)
{
    AnimationClip* walk = NewClip("Walk");
    MakeGenericClip(*walk, {TransformCurve(7, 1)}, {});
    AnimationClip* run = NewClip("Run");
    MakeGenericClip(*run, {TransformCurve(8, 2)}, {});
    auto rig = MakeRig(2);
    AnimatorController* hero = NewController();
    ASSERT_TRUE(hero->AdoptConstant(*rig->constant, {}, {walk, run}));
    // The component stands in for a user of the controller. Linked through the usage node, it
    // records each message it gets together with its instance ID.
    HandlerComponent* user = CreateObjectFromCode<HandlerComponent>();
    m_Objects.push_back(user->GetInstanceID());
    UsageNode node(user);
    hero->GetUsers().AddNode(node);
    const std::string heard = "message OnDidModifyAnimatorController " + std::to_string(user->GetInstanceID());

    const struct
    {
        const char* what;
        std::function<void()> change;
        std::uint32_t entry; // the entry whose clip changed
    } cases[] = {
        {"a clip's muscle data is dropped", [&] { walk->ClipWasModified(true); }, 0},
        {"a clip is destroyed", [&] { DestroyObjectNow(run); }, 1},
    };
    // The cases build on each other: the second starts from the bindings rebuilt after the first,
    // with Walk's muscle data already gone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Asking for the bindings first makes sure that there are some for the change to drop.
        ASSERT_NE(hero->GetAnimationSetBindings(), nullptr);
        TestEvents().clear();
        c.change();
        // The whole list is compared, so one change has to reach the user as exactly one message.
        EXPECT_EQ(TestEvents(), std::vector<std::string>{heard});
        const AnimationSetBindings* rebuilt = hero->GetAnimationSetBindings();
        ASSERT_NE(rebuilt, nullptr) << "the next request builds them again";
        EXPECT_EQ(rebuilt->m_AnimationSet->m_ClipConstants[0][c.entry].m_Clip, nullptr)
            << "no entry keeps the clip's old muscle data";
    }
    // At first there were two bindings, (7, 1) from Walk and (8, 2) from Run. With Walk's data
    // dropped and Run destroyed, no curve is left to bind, yet the bindings object itself still
    // exists.
    EXPECT_EQ(hero->GetAnimationSetBindings()->m_TransformBindingCount, 0u);
}

// The events step finds a frame's clips by entry: outside the list, and for a destroyed clip, there
// is none.
TEST_F(AnimatorControllerTest, AClipEntryResolvesByIndexAndOutsideTheListOrDestroyedIsNone)
{
    AnimationClip* walk = NewClip("Walk");
    AnimationClip* run = NewClip("Run");
    auto rig = MakeRig(2);
    AnimatorController* hero = NewController();
    ASSERT_TRUE(hero->AdoptConstant(*rig->constant, {}, {walk, run}));
    // Called through the base class, the interface that does not depend on the kind of controller.
    const RuntimeAnimatorController& base = *hero;
    // The list has two entries, so 0 and 1 resolve, while -1 and 2 are the nearest indices outside
    // it on either side.
    for (const auto& [index, expected] : {std::pair<std::int32_t, AnimationClip*>{0, walk}, {1, run}, {-1, nullptr},
                                          {2, nullptr}})
        EXPECT_EQ(base.GetAnimationClip(index), expected) << index;
    // A destroyed clip leaves its slot empty and does not shift the others, so the indices stored
    // in the clip entries keep their meaning.
    DestroyObjectNow(run);
    EXPECT_EQ(base.GetAnimationClip(1), nullptr);
    EXPECT_EQ(base.GetAnimationClip(0), walk);
}

TEST_F(AnimatorControllerTest, AStreamCutShortLeavesNoConstantAndNothingToBind)
{
    AnimationClip* walk = NewClip("Walk");
    MakeGenericClip(*walk, {TransformCurve(7, 1)}, {});
    auto rig = MakeRig(2, true);
    // This rig needs four clip references. One clip may fill them all, as repeated entries are
    // allowed.
    const std::vector<uint8_t> bytes = StoredBytes(*rig, {walk, walk, walk, walk});
    // From the constant on (past the name and the stored size), to the last clip reference.
    for (size_t size = 12; size < bytes.size(); size += 4)
    {
        SCOPED_TRACE(size);
        ObjectLog log;
        AnimatorController* cut = NewController();
        EXPECT_FALSE(ReadObject(*cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size))));
        cut->AwakeAfterLoad(0);
        // The late cuts fall in the names or the clip list, after the whole constant has been
        // read. Even then it must not be kept, or a half-read controller could be bound.
        EXPECT_EQ(cut->GetControllerConstant(), nullptr);
        EXPECT_EQ(cut->GetControllerSize(), 0u);
        EXPECT_EQ(cut->GetAnimationSetBindings(), nullptr);
        // Destroyed in each round so that the controllers don't pile up. TearDown finds nothing
        // under the remembered ID and passes over it.
        DestroyObjectNow(cut);
    }
}
