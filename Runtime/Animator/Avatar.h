#pragma once

#include "Runtime/Animator/ConstantBlockCopy.h"
#include "Runtime/Animator/NameTable.h"
#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/UsageList.h"

#include <cstdint>
#include <string>
#include <type_traits>

class BinaryReadTransfer;
class BinaryWriteTransfer;

// A character's body for the animator: one avatar constant (skeleton, reference poses, for a
// humanoid the human, root-motion data) built as one block in the avatar's own allocator, and the
// names of the identifiers the constant uses. Read from files or made by the avatar builder. Its
// users (animators) hear "OnDidModifyAvatar" whenever the constant changes or goes. Main thread.
class Avatar : public NamedObject
{
public:
    static constexpr int kClassID = 90;
    static constexpr std::uint32_t kConstantChunkSize = 4096;
    // Human bone numbering of GetHumanBoneNodeIndex: the body bones, then each hand's finger bones.
    static constexpr int kLeftHandFirstBone = 24;
    static constexpr int kRightHandFirstBone = 39;
    static constexpr int kHumanBoneNumberCount = 54;

    Avatar(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    // Rebuilds the human-to-avatar node map when its count no longer matches the human skeleton,
    // then checks the constant; a damaged one is dropped with one error and the avatar is invalid.
    void CheckConsistency() override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Null until a constant is read or adopted. The avatar owns it.
    const kinetra::avatar::AvatarConstant* GetConstant() const { return m_Avatar; }
    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const { return m_Avatar != nullptr && m_Avatar->IsHuman(); }
    bool HasRootMotion() const { return m_Avatar != nullptr && m_Avatar->HasRootMotion(); }
    // The human's scale (the height of its centre of mass) when humanoid, else 1.
    float GetHumanScale() const;
    // The heights of the foot nodes in the reference pose when humanoid, else 0.
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // The human skeleton's node for human bone `bone` (0 to 53), or -1.
    int GetHumanBoneNodeIndex(int bone) const;

    // Script queries and edits of a humanoid's bones (numbered as above, muscles as HumanTrait
    // numbers them). On an avatar that is not humanoid, or a bone without a node or axes, each
    // gives its neutral answer: no collider, length 0, the identity, signs (1, 1, 1).
    bool HasCollider(int bone) const;
    // Degrees; the constant changes in place and the users are not told.
    void SetMuscleMinMax(int muscle, float minimum, float maximum);
    // Parameter 0 to 6: arm, forearm, upper-leg and leg twist, arm and leg stretch, feet spacing.
    void SetParameter(int parameter, float value);
    float GetAxisLength(int bone) const;
    kinetra::math::float4 GetPreRotation(int bone) const;
    kinetra::math::float4 GetPostRotation(int bone) const;
    kinetra::math::float4 GetLimitSign(int bone) const;
    // `rotation` without its twist, in the frame of `parentRotation`.
    kinetra::math::float4 GetZYPostQ(int bone, const kinetra::math::float4& parentRotation,
                                     const kinetra::math::float4& rotation) const;
    // The rotation, in the bone's axes frame, of three muscle values.
    kinetra::math::float4 GetZYRoll(int bone, const kinetra::math::float4& values) const;

    // Copies `constant` (which may live in any allocator) into one block of this avatar, replaces
    // the name table and tells the users. False, with the avatar invalid, when the block cannot be
    // had; m_AvatarSize is the copy's size either way.
    bool AdoptConstant(const kinetra::avatar::AvatarConstant& constant, const NameTable& names);

    const NameTable& GetTOS() const { return m_TOS; }
    const std::string& StringFromID(std::uint32_t id) const { return ::StringFromID(m_TOS, id); }
    std::uint32_t GetAvatarSize() const { return m_AvatarSize; }
    const kinetra::memory::ChainedAllocator& GetConstantAllocator() const { return m_Allocator; }

    // The user's node joins the list; it leaves when the node goes or the avatar does.
    void AddUser(UsageNode& user) { m_Users.AddNode(user); }
    size_t GetUserCount() const { return m_Users.Size(); }

protected:
    // Users hear "OnDidModifyAvatar" while the constant still exists; then every link goes.
    ~Avatar() override;

private:
    // The human of a humanoid avatar, else null.
    kinetra::human::Human* GetHuman() const { return IsHuman() ? m_Avatar->m_Human.Get() : nullptr; }
    void NotifyUsers();
    // A default constant (every reference null, every count 0, no root-motion bone) in the
    // avatar's allocator, after reserving the stored size; false when it cannot be had.
    bool EnsureConstant(std::uint64_t reserveBound);
    void DropConstant();
    void RepairAndValidate();
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);

    kinetra::memory::ChainedAllocator m_Allocator{kConstantChunkSize};
    kinetra::avatar::AvatarConstant* m_Avatar = nullptr;
    NameTable m_TOS;
    std::uint32_t m_AvatarSize = 0;
    UsageList m_Users;
};

// The most bytes a constant stored in `storedBytes` can take in memory, for bounding the reserve
// a stored size asks for.
std::uint64_t MaximumAvatarConstantMemory(std::uint64_t storedBytes);

template <class TransferFunction>
void Avatar::TransferConstant(TransferFunction& transfer)
{
    TransferConstantBlock<kinetra::avatar::AvatarConstant>(
        transfer, "m_Avatar", m_Allocator, kConstantChunkSize, MaximumAvatarConstantMemory,
        [this](std::uint64_t bound) { return EnsureConstant(bound) ? m_Avatar : nullptr; }, "avatar", GetName());
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    TransferConstant(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // A stream that ran out or lied about a count leaves nothing half read behind.
        if (transfer.HasFailed())
            DropConstant();
        else
            RepairAndValidate();
    }
}
