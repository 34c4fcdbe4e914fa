// The avatar asset: its answers, its stored form against the independent writer
// (avatar_format_model.py), the repair and check after loading, adoption and its users.
#include "Runtime/Animator/Avatar.h"

#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Animator/AvatarFormatModel.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace avatar = kinetra::avatar;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;

namespace
{
// Message handler for the users of an avatar. It turns the message number into its name and leaves
// a line in the shared event log, which the tests compare as text, then runs the receiver's own
// callback if one is set.
void OnAvatarUserMessage(Object* receiver, int messageID, MessageData&)
{
    // The unchecked cast holds because this handler is registered under
    // HandlerComponent::kClassID, so the receiver is of that class.
    auto* handler = static_cast<HandlerComponent*>(receiver);
    const char* name = GetMessageDispatchTable().GetMessageName(messageID);
    // The entry has the form "message OnDidModifyAvatar 12" for a receiver with instance ID 12. It
    // is written before the callback runs, so the log keeps the order of delivery even if the
    // callback logs something too.
    TestEvents().push_back(std::string("message ") + name + " " + std::to_string(receiver->GetInstanceID()));
    if (handler->onMessage)
        handler->onMessage(name);
}
} // namespace

// Enrols Avatar as a class and, in its initialisation callback, connects HandlerComponent to the
// avatar's change message. Unlike the helpers around it, it has external linkage.
void EnrolAvatarTestClasses()
{
    Object::RegisterClassCallbacks(
        Avatar::kClassID, Avatar::RegisterClass,
        [] {
            // The real class initialisation runs first; the test handler is then added for
            // kOnDidModifyAvatar, without which the tests that count messages would see an empty
            // log.
            Avatar::InitializeClass();
            GetMessageDispatchTable().RegisterClassHandler(HandlerComponent::kClassID, kOnDidModifyAvatar,
                                                           OnAvatarUserMessage, 0);
        },
        nullptr, nullptr);
}

namespace
{
// Fixture that remembers what a test creates by instance ID and destroys it afterwards. IDs are
// kept instead of pointers because a test may destroy an object itself, which would leave a stored
// pointer dangling.
class AvatarTest : public ObjectTest
{
protected:
    // The tests compare stored identifiers with ComputeCRC32 of a path, so the table has to exist
    // before a test body runs.
    void SetUp() override { InitializeCRC32Table(); }
    void TearDown() override
    {
        // An ID whose object is already gone finds nothing and is passed over, as happens to the
        // avatar that the destruction test deletes itself.
        for (int instanceID : m_Objects)
            if (Object* object = Object::FindLoaded(instanceID))
                DestroyObjectNow(object);
        // The list is emptied once its objects are destroyed, and the base class is torn down
        // last, after the objects made here are gone.
        m_Objects.clear();
        ObjectTest::TearDown();
    }
    // Creates an avatar and enrols it for destruction in TearDown. The caller gets a borrowed
    // pointer and must not free it by other means than DestroyObjectNow.
    Avatar* NewAvatar()
    {
        Avatar* created = CreateObjectFromCode<Avatar>();
        m_Objects.push_back(created->GetInstanceID());
        return created;
    }
    // An avatar read from the independent writer's bytes of `kind`; null when the read failed.
    Avatar* LoadFixture(const std::string& kind)
    {
        // The avatar is enrolled before the read, so it is still destroyed in TearDown when the
        // read fails and the caller receives null.
        Avatar* loaded = NewAvatar();
        return ReadObject(*loaded, AvatarFormatModelBytes(kind)) ? loaded : nullptr;
    }

    std::vector<int> m_Objects;
};

// Without a constant the queries fall back to neutral values: scale 1 instead of 0, heights and
// size 0, and -1 for a bone without a node.
TEST_F(AvatarTest, ANewAvatarAnswersTheDefaults)
{
    const Avatar* fresh = NewAvatar();
    EXPECT_FALSE(fresh->IsValid());
    EXPECT_FALSE(fresh->IsHuman());
    EXPECT_FALSE(fresh->HasRootMotion());
    EXPECT_EQ(fresh->GetHumanScale(), 1.0f);
    EXPECT_EQ(fresh->GetLeftFeetBottomHeight(), 0.0f);
    EXPECT_EQ(fresh->GetRightFeetBottomHeight(), 0.0f);
    EXPECT_EQ(fresh->GetAvatarSize(), 0u);
    // The loop runs one step past both ends, from -1 to the count itself, so out-of-range bone
    // numbers are shown to answer -1 like the unmapped ones.
    for (int bone = -1; bone <= Avatar::kHumanBoneNumberCount; ++bone)
        EXPECT_EQ(fresh->GetHumanBoneNodeIndex(bone), -1) << bone;
    EXPECT_EQ(Object::FindClassInfo(Avatar::kClassID)->name, std::string("Avatar"));
}

// Reads bytes made by a separate writer, checks samples from different parts of the constant, then
// writes the object and compares the whole stream. A mistake shared by the reader and the writer
// under test would survive a plain round trip but not this one.
TEST_F(AvatarTest, TheIndependentWritersAvatarLoadsWholeAndWritesBackTheSameBytes)
{
    const std::vector<uint8_t> bytes = AvatarFormatModelBytes("avatar");
    Avatar* rig = NewAvatar();
    ASSERT_TRUE(ReadObject(*rig, bytes));
    EXPECT_STREQ(rig->GetName(), "Rig");
    // An assertion, not an expectation, since the lines below dereference the constant and its
    // records.
    ASSERT_TRUE(rig->IsHuman());
    EXPECT_FALSE(rig->HasRootMotion());
    EXPECT_EQ(rig->GetHumanScale(), 1.75f);
    EXPECT_EQ(rig->GetLeftFeetBottomHeight(), 0.0f) << "the fixture maps no feet";
    EXPECT_EQ(rig->GetRightFeetBottomHeight(), 0.0f);
    EXPECT_EQ(rig->GetAvatarSize(), 4096u);
    // Had the records outgrown the 4096 bytes reserved from the stored size, the allocator would
    // have chained a second chunk and next would not be null.
    EXPECT_EQ(rig->GetConstantAllocator().GetFirstChunk()->next, nullptr) << "the stored size reserves one chunk";
    const avatar::AvatarConstant& constant = *rig->GetConstant();
    EXPECT_EQ(constant.m_AvatarSkeleton.Get()->m_NodeCount, 5u);
    EXPECT_EQ(constant.m_AvatarSkeleton.Get()->m_Node.Get()[4].m_ParentId, 3);
    EXPECT_EQ(constant.m_DefaultPose.Get()->m_X.Get()[1].t.x, 11.5f);
    EXPECT_EQ(constant.m_SkeletonNameIDArray.Get()[4], ComputeCRC32("Hips/Spine/Head"));
    // The avatar skeleton has five nodes but node 4 has no human counterpart, so the map from
    // avatar nodes back to human nodes holds -1 there.
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray.Get()[4], -1);
    EXPECT_EQ(constant.m_RootMotionBoneX.q.w, 1.0f);
    // Neighbouring entries are checked as a pair: bone 3 has a node and bone 4 has none, so a
    // table read one entry out of step would show.
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(3), 3);
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(4), -1);
    // Finger bones share the number range of the body bones. Number kLeftHandFirstBone + 3 asks
    // entry 3 of the left hand's own table, not the body table.
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(Avatar::kLeftHandFirstBone + 3), 3);
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(Avatar::kLeftHandFirstBone + 4), -1);
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(Avatar::kRightHandFirstBone), -1);
    EXPECT_EQ(rig->StringFromID(ComputeCRC32("Hips/Spine/Head")), "Hips/Spine/Head");
    // An identifier that is not in the name table answers with the empty string and raises no
    // error.
    EXPECT_EQ(rig->StringFromID(12345), "");
    EXPECT_EQ(WriteObject(*rig), bytes);
}

// Covers two kinds of damage. A stream that reads to its end but holds a bad index still counts as
// read, and the constant is dropped afterwards; a count the stream cannot hold fails the read
// itself.
TEST_F(AvatarTest, DamagedConstantsLeaveTheAvatarInvalidWithOneError)
{
    const struct
    {
        // The fixture's name, used both to ask the writer for the bytes and to label a failure.
        const char* kind;
        const char* message;
        bool readFails; // the stream itself is refused, not only the constant
    } cases[] = {
        {"avatar-parent-above", "node 1 has the parent 3", false},
        {"avatar-bone-past-nodes", "the human bone index entry 2 is 9, outside the 4", false},
        {"avatar-count-beyond", "constant block array", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ObjectLog log;
        Avatar* damaged = NewAvatar();
        // For the first two cases ReadObject returns true although the avatar ends up invalid. A
        // caller therefore cannot take a successful read as proof of a usable constant and has to
        // ask IsValid.
        EXPECT_EQ(ReadObject(*damaged, AvatarFormatModelBytes(c.kind)), !c.readFails);
        EXPECT_FALSE(damaged->IsValid());
        EXPECT_EQ(damaged->GetAvatarSize(), 0u) << "the stored size goes with the dropped constant";
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // Exactly one entry is expected, so the dropped constant must not set off further errors
        // from later steps that would have used it.
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
    }
}

// When the stored map's count does not fit the human skeleton, loading builds the map anew by
// looking up the identifier of each human node in the avatar skeleton.
TEST_F(AvatarTest, LoadingRebuildsAHumanMapOfAnotherCountByIdentifiers)
{
    Avatar* rig = LoadFixture("avatar-old-index-count");
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->IsValid());
    const avatar::AvatarConstant& constant = *rig->GetConstant();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 4u);
    // The result is deliberately not the identity: human node 2 is found at avatar node 3 and
    // human node 3 at avatar node 2. Copying positions instead of matching identifiers would give
    // 0, 1, 2, 3 and fail.
    EXPECT_EQ(std::vector<std::int32_t>(constant.m_HumanSkeletonIndexArray.Get(),
                                        constant.m_HumanSkeletonIndexArray.Get() + 4),
              (std::vector<std::int32_t>{0, 1, 3, 2}))
        << "human node i maps to the avatar node of the same name";

    // A map of the right count is kept as it is, even where it disagrees with the names.
    const std::int32_t* before = constant.m_HumanSkeletonIndexArray.Get();
    // The check is run a second time on a map that now has the right count. Comparing the array's
    // address, not its contents, shows that it was left in place and not replaced by an equal one.
    rig->CheckConsistency();
    EXPECT_EQ(rig->GetConstant()->m_HumanSkeletonIndexArray.Get(), before);
}

// The stored size serves as a hint for the first reservation. Here it claims 4,294,967,295 bytes,
// so the reservation has to be capped by what a stream of this length could describe.
TEST_F(AvatarTest, AStoredSizeReservesNoMoreThanTheRestOfTheStreamCanDescribe)
{
    const std::vector<uint8_t> bytes = AvatarFormatModelBytes("avatar-huge-size");
    Avatar* rig = NewAvatar();
    ASSERT_TRUE(ReadObject(*rig, bytes));
    EXPECT_TRUE(rig->IsHuman());
    EXPECT_EQ(rig->GetAvatarSize(), 0xFFFFFFFFu) << "the stored size is kept as it was";
    // The cap is computed from the length of the stream, not from the stored size, and the avatar
    // still loads in full under it.
    EXPECT_LE(rig->GetConstantAllocator().GetFirstChunk()->capacity, MaximumAvatarConstantMemory(bytes.size()));
}

// Five names remain after the repeated identifier is merged, and the lookup returns the entry that
// came first in the stream.
TEST_F(AvatarTest, AStreamNamingAnIdentifierTwiceKeepsTheFirstName)
{
    Avatar* rig = LoadFixture("avatar-duplicate-names");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetTOS().size(), 5u);
    EXPECT_EQ(rig->StringFromID(ComputeCRC32("Hips/Spine")), "Hips/Spine");
}

// Writing is not free of side effects here: an avatar without a constant gets a default one, which
// then stays and makes the avatar valid.
TEST_F(AvatarTest, WritingWithoutAConstantStoresAndKeepsADefaultOne)
{
    Avatar* blank = NewAvatar();
    const std::vector<uint8_t> bytes = WriteObject(*blank);
    ASSERT_TRUE(blank->IsValid()) << "the default constant written stays in the avatar";
    EXPECT_FALSE(blank->IsHuman());
    const avatar::AvatarConstant& constant = *blank->GetConstant();
    EXPECT_EQ(constant.m_RootMotionBoneIndex, -1);
    ASSERT_FALSE(constant.m_Human.IsNull()) << "a complete record is always written";
    // The human record exists but its skeleton has no nodes. That is why IsHuman answers false
    // although m_Human is not null.
    EXPECT_EQ(constant.m_Human.Get()->m_Skeleton.Get()->m_NodeCount, 0u);
    EXPECT_FALSE(constant.m_Human.Get()->m_LeftHand.IsNull());

    Avatar* read = NewAvatar();
    ASSERT_TRUE(ReadObject(*read, bytes));
    EXPECT_TRUE(read->IsValid());
    EXPECT_FALSE(read->IsHuman());
    // A default hand table holds -1 in its entries, and the value survives the stored form instead
    // of coming back as node 0.
    EXPECT_EQ(read->GetConstant()->m_Human.Get()->m_RightHand.Get()->m_HandBoneIndex[14], -1);
    EXPECT_EQ(WriteObject(*read), bytes);
}

// A humanoid constant built in a scratch allocator, its left hand absent.
struct BuiltConstant
{
    // Owns the memory of the records below, so a BuiltConstant must live until adoption has copied
    // them.
    kinetra::memory::ChainedAllocator scratch{4096};
    avatar::AvatarConstant* constant = nullptr;

    // Builds a chain of three nodes with one body bone, one finger and a scale of 1.25. These few
    // distinct values are enough to tell later whether a copy is complete.
    BuiltConstant()
    {
        skeleton::Skeleton* sk = skeleton::CreateSkeleton(3, 0, scratch);
        // Node 0 gets the parent -1 and is the root, node 1 hangs on 0 and node 2 on 1, so parents
        // come before their children. The identifiers are 100, 101 and 102.
        for (std::int32_t i = 0; i < 3; ++i)
        {
            sk->m_Node.Get()[i].m_ParentId = i - 1;
            sk->m_ID.Get()[i] = 100u + static_cast<std::uint32_t>(i);
        }
        skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*sk, scratch);
        human::Human* h = human::CreateHuman(sk, pose, 0, 0, scratch);
        h->m_HumanBoneIndex[human::kHips] = 1;
        h->m_Scale = 1.25f;
        // Only the right hand is created and set. The left reference stays null, which lets a test
        // check that one missing hand does not disturb the other.
        human::Hand* right = human::CreateHand(scratch);
        right->m_HandBoneIndex[2] = 2;
        h->m_RightHand.Set(right);
        // One pose serves for both pose arguments, so the source holds shared records that
        // adoption has to copy.
        constant = avatar::CreateAvatarConstant(sk, pose, pose, h, nullptr, -1, kinetra::math::xform{}, scratch);
    }
};

// Adoption copies a constant scattered over a scratch allocator into one block owned by the
// avatar, takes over the names, and tells the registered users.
TEST_F(AvatarTest, AnAdoptedConstantIsOneBlockOfTheAvatarAndItsUsersHear)
{
    BuiltConstant built;
    Avatar* rig = NewAvatar();
    HandlerComponent* user = CreateObjectFromCode<HandlerComponent>();
    m_Objects.push_back(user->GetInstanceID());
    UsageNode node(user);
    rig->AddUser(node);
    // Clears what creating the objects may have logged, so the comparison below sees the
    // adoption's messages alone.
    TestEvents().clear();
    ASSERT_TRUE(rig->AdoptConstant(*built.constant, NameTable{{100, "Root"}}));
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"message OnDidModifyAvatar " + std::to_string(user->GetInstanceID())});
    const kinetra::memory::ChainedAllocator& allocator = rig->GetConstantAllocator();
    ASSERT_NE(allocator.GetFirstChunk(), nullptr);
    EXPECT_EQ(allocator.GetFirstChunk()->next, nullptr);
    // The distance from the start of the chunk's data to the allocator's position is the number of
    // bytes used. It must equal the reported size, with nothing else placed in the block.
    EXPECT_EQ(static_cast<std::uint32_t>(allocator.GetPosition() - allocator.GetFirstChunk()->dataStart),
              rig->GetAvatarSize())
        << "the block is exactly the constant's size";
    // The root record sits at the very start of the block, so the address of the constant is also
    // the address of the block's data.
    EXPECT_EQ(reinterpret_cast<const char*>(rig->GetConstant()), allocator.GetFirstChunk()->dataStart);
    // The constant contains 16-aligned xforms, so the block itself has to start on such a
    // boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rig->GetConstant()) % 16, 0u);
    EXPECT_EQ(rig->GetHumanScale(), 1.25f);
    // Bone 0 answers 1, the node the builder stored at human::kHips.
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(0), 1);
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(Avatar::kLeftHandFirstBone + 2), -1) << "no left hand";
    EXPECT_EQ(rig->GetHumanBoneNodeIndex(Avatar::kRightHandFirstBone + 2), 2) << "the right hand still maps";
    EXPECT_EQ(rig->StringFromID(100), "Root");

    // Read and written again, the adopted avatar's stream is unchanged.
    const std::vector<uint8_t> bytes = WriteObject(*rig);
    Avatar* copy = NewAvatar();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(WriteObject(*copy), bytes);
}

// Makes the one large allocation of an adoption fail and checks that the avatar ends up empty but
// usable, its users informed, and the source constant fit for a second try.
TEST_F(AvatarTest, AnAdoptionWithoutMemoryLeavesTheAvatarInvalidAndSaysSo)
{
    // A skeleton large enough that the copy's block must come from the system, which refuses it.
    kinetra::memory::ChainedAllocator scratch(1 << 20);
    // The identifiers alone take 48,000 x 4 = 192,000 bytes, before nodes and poses are added.
    constexpr std::uint32_t kNodes = 48000;
    skeleton::Skeleton* sk = skeleton::CreateSkeleton(kNodes, 0, scratch);
    for (std::uint32_t i = 0; i < kNodes; ++i)
    {
        sk->m_Node.Get()[i].m_ParentId = static_cast<std::int32_t>(i) - 1;
        sk->m_ID.Get()[i] = i;
    }
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*sk, scratch);
    // No human is passed, since the size of the skeleton is what matters here.
    avatar::AvatarConstant* constant =
        avatar::CreateAvatarConstant(sk, pose, pose, nullptr, nullptr, -1, kinetra::math::xform{}, scratch);
    Avatar* rig = NewAvatar();
    HandlerComponent* user = CreateObjectFromCode<HandlerComponent>();
    m_Objects.push_back(user->GetInstanceID());
    UsageNode node(user);
    rig->AddUser(node);
    TestEvents().clear();
    // The refusal has to be armed on the animation heap, the one the avatar's block is taken from;
    // on another heap the adoption would simply succeed.
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemAnimation);
    ASSERT_NE(heap, nullptr);
    ObjectLog log;
    // Armed after the skeleton, the objects and the log exist, so the adoption is what meets the
    // refused request.
    heap->FailNextSystemRequests(1);
    EXPECT_FALSE(rig->AdoptConstant(*constant, {}));
    // Disarms the refusal even if it was not used up, so that it cannot strike the second adoption
    // or a later test.
    heap->FailNextSystemRequests(0);
    EXPECT_FALSE(rig->IsValid());
    EXPECT_TRUE(log.Contains("out of memory")) << log.Text();
    EXPECT_EQ(TestEvents().size(), 1u) << "the users still hear that the avatar changed";
    ASSERT_TRUE(rig->AdoptConstant(*constant, {})) << "with memory the same copy succeeds";
    EXPECT_EQ(rig->GetConstant()->m_AvatarSkeleton.Get()->m_NodeCount, kNodes);
}

// Destruction tells the users first, from the last added to the first, and releases the constant
// afterwards. The users' nodes end up in no list.
TEST_F(AvatarTest, ADestroyedAvatarsUsersHearWhileItsConstantExistsAndNoLinkSurvives)
{
    BuiltConstant built;
    Avatar* rig = NewAvatar();
    ASSERT_TRUE(rig->AdoptConstant(*built.constant, {}));
    HandlerComponent* first = CreateObjectFromCode<HandlerComponent>();
    HandlerComponent* second = CreateObjectFromCode<HandlerComponent>();
    m_Objects.push_back(first->GetInstanceID());
    m_Objects.push_back(second->GetInstanceID());
    UsageNode firstNode(first), secondNode(second);
    rig->AddUser(firstNode);
    rig->AddUser(secondNode);
    std::vector<bool> constantSeen;
    // The callback questions the avatar while it is being destroyed. A false entry would mean that
    // the constant was released before that user heard.
    const auto look = [&](const char*) { constantSeen.push_back(rig->IsHuman()); };
    first->onMessage = look;
    second->onMessage = look;
    TestEvents().clear();
    // The avatar's ID stays in m_Objects; TearDown no longer finds the object and skips it.
    DestroyObjectNow(rig);
    EXPECT_EQ(TestEvents(), (std::vector<std::string>{"message OnDidModifyAvatar " + std::to_string(second->GetInstanceID()),
                                                      "message OnDidModifyAvatar " + std::to_string(first->GetInstanceID())}))
        << "last user first";
    EXPECT_EQ(constantSeen, (std::vector<bool>{true, true}));
    EXPECT_EQ(firstNode.GetList(), nullptr);
    EXPECT_EQ(secondNode.GetList(), nullptr);
}

// The first half asks an avatar without a constant, the second edits an adopted one and looks at
// the stored records to see what changed.
TEST_F(AvatarTest, BoneQueriesGiveNeutralAnswersWithoutAHumanAndEditTheAdoptedHuman)
{
    const Avatar* blank = NewAvatar();
    EXPECT_FALSE(blank->HasCollider(0));
    EXPECT_EQ(blank->GetAxisLength(7), 0.0f);
    // A w of 1 is that of the identity quaternion, so a caller can multiply by the answer without
    // checking for a human first.
    EXPECT_EQ(blank->GetPreRotation(7).w, 1.0f);
    EXPECT_EQ(blank->GetPostRotation(7).w, 1.0f);
    EXPECT_EQ(blank->GetLimitSign(7).x, 1.0f);
    EXPECT_EQ(blank->GetZYRoll(7, kinetra::math::float4{0.5f, 0.5f, 0.5f, 0.0f}).w, 1.0f);
    NewAvatar()->SetParameter(0, 0.9f); // no constant: nothing to change, nothing to fault

    // The spine on node 1 with axes of length 0.4 and limits of -1 and 1 radian; a collider on the hips.
    BuiltConstant built;
    skeleton::Skeleton& sk = *built.constant->m_Human.Get()->m_Skeleton.Get();
    // The axes and the collider are locals that the constant refers to only until adoption; the
    // avatar then reads its own copies.
    skeleton::Axes axes;
    axes.m_Length = 0.4f;
    axes.m_Limit.m_Min = kinetra::math::float4{-1.0f, -1.0f, -1.0f, 0.0f};
    axes.m_Limit.m_Max = kinetra::math::float4{1.0f, 1.0f, 1.0f, 0.0f};
    sk.m_AxesCount = 1;
    sk.m_AxesArray.Set(&axes);
    // This closes the path the length query follows: spine, node 1, axes entry 0, length 0.4. A
    // node whose axes number is left at -1 has no axes.
    sk.m_Node.Get()[1].m_AxesId = 0;
    human::Human& h = *built.constant->m_Human.Get();
    h.m_HumanBoneIndex[human::kSpine] = 1;
    // The entry is an index into the collider array, so 0 means the first collider, and the
    // untouched entry of the spine means none.
    h.m_ColliderIndex[human::kHips] = 0;
    human::Collider collider;
    h.m_ColliderCount = 1;
    h.m_ColliderArray.Set(&collider);
    Avatar* rig = NewAvatar();
    ASSERT_TRUE(rig->AdoptConstant(*built.constant, {}));
    EXPECT_TRUE(rig->HasCollider(human::kHips));
    EXPECT_FALSE(rig->HasCollider(human::kSpine));
    EXPECT_FALSE(rig->HasCollider(Avatar::kLeftHandFirstBone));
    EXPECT_FLOAT_EQ(rig->GetAxisLength(human::kSpine), 0.4f);
    // The limits are given in degrees and stored in radians: -10 x pi / 180 = -0.174533 and 20 x
    // pi / 180 = 0.349066. Muscle 2 reaches the x lane of the spine's axes, so y keeps its -1.
    rig->SetMuscleMinMax(2, -10.0f, 20.0f);
    const skeleton::Axes& adopted = rig->GetConstant()->m_Human.Get()->m_Skeleton.Get()->m_AxesArray.Get()[0];
    EXPECT_NEAR(adopted.m_Limit.m_Min.x, -0.174533f, 1e-6f);
    EXPECT_NEAR(adopted.m_Limit.m_Max.x, 0.349066f, 1e-6f);
    EXPECT_EQ(adopted.m_Limit.m_Min.y, -1.0f) << "the other lanes are kept";
    rig->SetParameter(6, 0.125f);
    // Parameter 6 is the feet spacing and 7 lies past it. The second call has to change nothing,
    // so the spacing read below is still 0.125 and not 9.
    rig->SetParameter(7, 9.0f);
    EXPECT_EQ(rig->GetConstant()->m_Human.Get()->m_FeetSpacing, 0.125f);
}

// Describing the type must work from a default constant, because the adopted one has null
// references, such as the left hand, whose fields would otherwise be absent from the tree.
TEST_F(AvatarTest, TypeTreeComesFromADefaultConstantWithTheStoredNames)
{
    BuiltConstant built;
    Avatar* rig = NewAvatar();
    ASSERT_TRUE(rig->AdoptConstant(*built.constant, {}));
    // The allocator's position is noted beforehand; any record built in the avatar's block while
    // the tree is made would move it.
    const char* position = rig->GetConstantAllocator().GetPosition();
    TypeTree tree;
    GenerateTypeTreeOf(*rig, tree, 0);
    EXPECT_EQ(tree.m_Type, "Avatar");
    const struct
    {
        // In a path, "data" steps through a reference to its record, and "Array.data" steps into
        // the element of an array.
        const char* path;
        const char* type;
        int version;
    } nodes[] = {
        {"m_AvatarSize", "unsigned int", 1},
        {"m_Avatar", "AvatarConstant", 3},
        {"m_Avatar.m_AvatarSkeleton.data.m_Node.Array.data.m_ParentId", "int", 1},
        {"m_Avatar.m_Human.data.m_LeftHand.data.m_HandBoneIndex", "staticvector", 1},
        {"m_Avatar.m_HumanSkeletonReverseIndexArray.Array.data", "int", 1},
        {"m_Avatar.m_RootMotionBoneX.s", "float4", 1},
        {"m_TOS.Array.data.second", "string", 1},
        {"m_TOS.Array.data.first", "unsigned int", 1},
    };
    for (const auto& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = tree.FindByPath(node.path);
        // Stops at a missing node, since the lines below dereference it; the trace names the path.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_Type, node.type);
        EXPECT_EQ(found->m_Version, node.version);
    }
    EXPECT_EQ(rig->GetConstantAllocator().GetPosition(), position) << "nothing is built in the avatar's own block";
}

TEST_F(AvatarTest, OldFieldAndTypeNamesAreRegistered)
{
    // The registry is global and may already exist. It is created here, and destroyed at the end,
    // only when it was absent, so that other tests find the state they had.
    const bool own = SerializationRenames::Get() == nullptr;
    if (own)
        SerializationRenames::Create();
    // The field renames are registered by the class initialisation, so the registry has to exist
    // before this call.
    Avatar::InitializeClass();
    const struct
    {
        const char* type;
        const char* current;
        const char* earlier;
    } renames[] = {
        {"AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"},
        {"AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose"},
        {"ControllerConstant", "m_LayerCount", "m_HumanLayerCount"},
        {"ControllerConstant", "m_LayerArray", "m_HumanLayerArray"},
    };
    for (const auto& rename : renames)
        EXPECT_EQ(FindFieldNameConversions(rename.type, rename.current).count(rename.earlier), 1u) << rename.earlier;
    RegisterBuiltinTypeNameConversions();
    const std::vector<std::string> layer = FindTypeNameConversions("HumanLayerConstant");
    // The type lookup returns a list that may hold several names, so the test asks for membership
    // and not for an exact list.
    EXPECT_NE(std::find(layer.begin(), layer.end(), "LayerConstant"), layer.end());
    if (own)
        SerializationRenames::Destroy();
}
} // namespace
