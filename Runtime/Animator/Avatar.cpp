/*
 * Keeps one avatar constant in step with its size, its allocator and its users. A read makes the
 * constant in reserved memory, fills it, then repairs and checks it; a build instead hands over a
 * finished constant to be copied in. Either way a failure goes through DropConstant, which clears
 * pointer, size and memory together. The bone queries reach the human through GetHuman and give a
 * neutral value when it is null, so callers need not test for a humanoid first.
 */
#include "Runtime/Animator/Avatar.h"

#include "Runtime/Animator/ConstantBlockCopy.h"
#include "Runtime/Animator/HumanTrait.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace avatar = kinetra::avatar;
namespace human = kinetra::human;

std::uint64_t MaximumAvatarConstantMemory(std::uint64_t storedBytes)
{
    // The costliest stored bytes are a record's 4-byte count: a pose of no nodes takes its record,
    // the reference to it and their padding, under 64 bytes. The fixed records come on top.
    constexpr std::uint64_t kRecords = sizeof(avatar::AvatarConstant) + sizeof(human::Human) + 256;
    // 64 bytes in memory for 4 stored ones gives the factor 16: 1,000 stored bytes give 16,000
    // plus the fixed records. The sum is 64-bit, so 16 times any 32-bit size still fits.
    return kRecords + 16 * storedBytes;
}

Avatar::Avatar(MemLabelId label, int mode) : NamedObject(label, mode), m_Users(this)
{
}

Avatar::~Avatar()
{
    NotifyUsers();
    m_Users.Clear();
    m_TOS.clear();
    // The pointer leads into the allocator's memory, so it is cleared before that memory is
    // released.
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::RegisterClass()
{
    // The base may already be registered by another class; it is put in place before this class
    // names it as its parent.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Avatar", sizeof(Avatar), ProduceObject<Avatar>, false);
    ::RegisterTransferFunctions<Avatar>();
}

void Avatar::InitializeClass()
{
    // The old name comes first: a stream that still says m_Skeleton fills the field now called
    // m_AvatarSkeleton.
    RegisterFieldNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    // The controller constant's old names are registered with the avatar's: both are the
    // animator's constants, and the controller asset reads them through the same renames.
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void Avatar::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Avatar::AwakeAfterLoad(int)
{
    // Transfer fills or drops the constant without telling anyone, so users of a loaded avatar
    // hear of it here.
    NotifyUsers();
}

void Avatar::NotifyUsers()
{
    MessageData data;
    m_Users.SendMessage(kOnDidModifyAvatar, data);
}

float Avatar::GetHumanScale() const
{
    return IsHuman() ? m_Avatar->m_Human.Get()->m_Scale : 1.0f;
}

namespace
{
// A loaded human need not map its feet, nor give a mapped foot axes: such a foot has no height.
float FootHeight(const human::Human* h, bool left)
{
    if (h == nullptr)
        return 0.0f;
    const std::int32_t node = h->m_HumanBoneIndex[left ? human::kLeftFoot : human::kRightFoot];
    // The order matters: the node serves as an index only once it is known not to be negative.
    if (node < 0 || h->m_Skeleton.Get()->m_Node.Get()[node].m_AxesId < 0)
        return 0.0f;
    return human::GetFootBottomHeight(*h, left);
}
} // namespace

float Avatar::GetLeftFeetBottomHeight() const
{
    return FootHeight(GetHuman(), true);
}

float Avatar::GetRightFeetBottomHeight() const
{
    return FootHeight(GetHuman(), false);
}

int Avatar::GetHumanBoneNodeIndex(int bone) const
{
    if (!IsHuman() || bone < 0 || bone >= kHumanBoneNumberCount)
        return -1;
    const human::Human& h = *m_Avatar->m_Human.Get();
    if (bone < kLeftHandFirstBone)
        return h.m_HumanBoneIndex[bone];
    const bool left = bone < kRightHandFirstBone;
    const kinetra::OffsetPtr<human::Hand>& hand = left ? h.m_LeftHand : h.m_RightHand;
    if (hand.IsNull())
        return -1;
    // Each hand counts its bones from 0, so bone 26 reads slot 2 of the left hand (26 - 24) and
    // bone 41 slot 2 of the right (41 - 39).
    return hand.Get()->m_HandBoneIndex[bone - (left ? kLeftHandFirstBone : kRightHandFirstBone)];
}

bool Avatar::HasCollider(int bone) const
{
    return human_axes::HasCollider(GetHuman(), bone);
}

void Avatar::SetMuscleMinMax(int muscle, float minimum, float maximum)
{
    if (human::Human* h = GetHuman())
        human_axes::SetMuscleMinMax(*h, muscle, minimum, maximum);
}

void Avatar::SetParameter(int parameter, float value)
{
    // Any avatar with a human takes the body parameters, even one whose skeleton is empty.
    if (m_Avatar != nullptr && !m_Avatar->m_Human.IsNull())
        human_axes::SetParameter(m_Avatar->m_Human.Get(), parameter, value);
}

float Avatar::GetAxisLength(int bone) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? 0.0f : human_axes::GetAxisLength(*h, bone);
}

kinetra::math::float4 Avatar::GetPreRotation(int bone) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? kinetra::math::Identity() : human_axes::GetPreRotation(*h, bone);
}

kinetra::math::float4 Avatar::GetPostRotation(int bone) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? kinetra::math::Identity() : human_axes::GetPostRotation(*h, bone);
}

kinetra::math::float4 Avatar::GetLimitSign(int bone) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? kinetra::math::float4{1.0f, 1.0f, 1.0f, 0.0f} : human_axes::GetLimitSign(*h, bone);
}

kinetra::math::float4 Avatar::GetZYPostQ(int bone, const kinetra::math::float4& parentRotation,
                                         const kinetra::math::float4& rotation) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? kinetra::math::Identity() : human_axes::GetZYPostQ(*h, bone, parentRotation, rotation);
}

kinetra::math::float4 Avatar::GetZYRoll(int bone, const kinetra::math::float4& values) const
{
    const human::Human* h = GetHuman();
    return h == nullptr ? kinetra::math::Identity() : human_axes::GetZYRoll(*h, bone, values);
}

bool Avatar::EnsureConstant(std::uint64_t reserveBound)
{
    // An existing constant is handed back as it is, with no second reserve.
    if (m_Avatar != nullptr)
        return true;
    // The stored size is only a claim by the stream, so the bound caps it: a claim of
    // 4,000,000,000 against a bound of 20,000 reserves 20,000. The smaller of the two never
    // exceeds the 32-bit m_AvatarSize, so the cast loses nothing.
    const std::uint32_t reserve = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_AvatarSize, reserveBound));
    if (!m_Allocator.Reserve(reserve))
        return false;
    m_Avatar = kinetra::memory::Construct<avatar::AvatarConstant>(m_Allocator, kinetra::memory::kVectorAlignment);
    return m_Avatar != nullptr;
}

void Avatar::DropConstant()
{
    // The size goes with the constant: a damaged stream's size must not size a later write.
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
}

void Avatar::RepairAndValidate()
{
    if (m_Avatar == nullptr)
        return;
    avatar::AvatarConstant& constant = *m_Avatar;
    if (constant.IsHuman())
    {
        const kinetra::skeleton::Skeleton& body = *constant.m_Human.Get()->m_Skeleton.Get();
        // Only the count decides on a rebuild; a map of the right length is kept as it was read.
        if (constant.m_HumanSkeletonIndexCount != body.m_NodeCount)
        {
            // The old map stays in the block until the allocator is reset.
            std::int32_t* indices = kinetra::memory::ConstructArray<std::int32_t>(m_Allocator, body.m_NodeCount,
                                                                                  kinetra::memory::kDefaultAlignment);
            if (indices == nullptr)
            {
                VORTA_ERROR("The avatar \"%s\" cannot rebuild its human skeleton map", GetName());
                DropConstant();
                // The references constant and body lead to memory that has just been released, so
                // nothing after this may touch them.
                return;
            }
            // Without an avatar skeleton there is nothing to match, so each human node maps to -1.
            if (constant.m_AvatarSkeleton.IsNull())
                std::fill_n(indices, body.m_NodeCount, -1);
            else
                kinetra::skeleton::SkeletonBuildIndexArray(indices, body, *constant.m_AvatarSkeleton.Get());
            constant.m_HumanSkeletonIndexCount = body.m_NodeCount;
            constant.m_HumanSkeletonIndexArray.Set(indices);
        }
    }
    // The check comes after the rebuild, so that it judges the map the avatar will use.
    std::string fault;
    if (!avatar::ValidateAvatarConstant(constant, fault))
    {
        VORTA_ERROR("The avatar \"%s\" has a damaged constant, which is dropped: %s", GetName(), fault.c_str());
        DropConstant();
    }
}

void Avatar::CheckConsistency()
{
    RepairAndValidate();
}

bool Avatar::AdoptConstant(const avatar::AvatarConstant& constant, const NameTable& names)
{
    // The old block is released before the copy is made, so a failed copy leaves no constant to
    // fall back on.
    DropConstant();
    m_Avatar = CopyConstantIntoBlock(constant, "m_Avatar", m_Allocator, MaximumAvatarConstantMemory, m_AvatarSize);
    if (m_Avatar == nullptr)
        DropConstant();
    m_TOS = names;
    // Users are told after a failure too, since the constant they knew is gone in either case.
    NotifyUsers();
    return m_Avatar != nullptr;
}
