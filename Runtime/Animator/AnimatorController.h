#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/ConstantBlockCopy.h"
#include "Runtime/Animator/NameTable.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MapSerializeTraits.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class BinaryReadTransfer;
class BinaryWriteTransfer;

// A state-machine controller asset: one controller constant (layers, state machines, blend trees,
// parameters) built as one block in the controller's own allocator, the names of the identifiers
// it uses, and the clips its states play, layer by layer. A constant that fails its checks on load
// is dropped with one error, and the controller then plays nothing. Main thread.
class AnimatorController : public RuntimeAnimatorController
{
public:
    static constexpr int kClassID = 91;
    static constexpr std::uint32_t kConstantChunkSize = 4096;

    AnimatorController(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    // Links the controller to its clips and builds the animation set bindings, once.
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Null without a (sound) constant. Owned by the controller.
    const kinetra::controller::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    // Null before the controller woke up and without a constant; after one of its clips changed,
    // rebuilt on this request (the old bindings may refer to the clip's old data). Owned by the
    // controller.
    const AnimationSetBindings* GetAnimationSetBindings() const override;
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return m_AnimationClips; }
    AnimationClip* GetAnimationClip(std::int32_t index) const override
    {
        return index >= 0 && std::size_t(index) < m_AnimationClips.size() ? m_AnimationClips[std::size_t(index)].Deref()
                                                                          : nullptr;
    }
    std::string StringFromID(std::uint32_t id) const override { return ::StringFromID(m_TOS, id); }
    std::vector<PPtr<AnimationClip>> GetClipsToRegister() const override { return GetAnimationClips(); }

    // Copies `constant` (which may live in any allocator) into one block of this controller and
    // takes the names and the clip list (one per clip entry, layer by layer), then builds the
    // bindings and tells the users. False, with no constant, when the constant fails its checks
    // (logged) or the block cannot be had.
    bool AdoptConstant(const kinetra::controller::ControllerConstant& constant, const NameTable& names,
                       const std::vector<PPtr<AnimationClip>>& clips);

    const NameTable& GetTOS() const { return m_TOS; }
    std::uint32_t GetControllerSize() const { return m_ControllerSize; }
    const kinetra::memory::ChainedAllocator& GetConstantAllocator() const { return m_Allocator; }

    // "OnDidModifyMotion" from one of the clips: the bindings go and the users hear
    // "OnDidModifyAnimatorController".
    void ClipWasModified();

protected:
    // Users hear "OnDidModifyAnimatorController" while the constant still exists.
    ~AnimatorController() override;

private:
    bool EnsureConstant(std::uint64_t reserveBound);
    void DropConstant();
    void Validate();
    void BuildBindings();
    void DestroyBindings() const;
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator{kConstantChunkSize};
    kinetra::controller::ControllerConstant* m_Controller = nullptr;
    std::uint32_t m_ControllerSize = 0;
    // The bindings have an allocator of their own: they are rebuilt after a clip changes, which a
    // chained block could only grow by.
    mutable kinetra::memory::KinetraAllocator m_BindingAllocator;
    mutable AnimationSetBindings* m_AnimationSetBindings = nullptr;
    // Set by AwakeAfterLoad: from then on missing bindings are rebuilt on request.
    bool m_Awake = false;
    NameTable m_TOS;
};

// The most bytes a controller constant stored in `storedBytes` can take in memory, for bounding
// the reserve a stored size asks for.
std::uint64_t MaximumControllerConstantMemory(std::uint64_t storedBytes);

template <class TransferFunction>
void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    TransferConstantBlock<kinetra::controller::ControllerConstant>(
        transfer, "m_Controller", m_Allocator, kConstantChunkSize, MaximumControllerConstantMemory,
        [this](std::uint64_t bound) { return EnsureConstant(bound) ? m_Controller : nullptr; }, "animator controller", GetName());
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        DestroyBindings(); // they describe the constant about to be read over
    RuntimeAnimatorController::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    TransferConstant(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // A stream that ran out or lied about a count leaves nothing half read behind.
        if (transfer.HasFailed())
            DropConstant();
        else
            Validate();
    }
}
