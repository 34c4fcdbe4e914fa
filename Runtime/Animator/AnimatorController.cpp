#include "Runtime/Animator/AnimatorController.h"

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/ConstantBlockCopy.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace controller = kinetra::controller;

std::uint64_t MaximumControllerConstantMemory(std::uint64_t storedBytes)
{
    // The costliest stored bytes are a reference array's 4-byte count with an empty record
    // behind each element: the element, the record and their padding stay under 64 bytes for
    // every 4 stored bytes. The root record comes on top.
    constexpr std::uint64_t kRecords = sizeof(controller::ControllerConstant) + 256;
    return kRecords + 16 * storedBytes;
}

namespace
{
void OnClipModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->ClipWasModified();
}
} // namespace

AnimatorController::AnimatorController(MemLabelId label, int mode)
    : RuntimeAnimatorController(label, mode), m_BindingAllocator(label)
{
}

AnimatorController::~AnimatorController()
{
    NotifyUsers(kOnDidModifyAnimatorController);
    DestroyBindings();
    m_TOS.clear();
    m_Controller = nullptr;
    m_Allocator.Reset();
    m_AnimationClips.clear();
}

void AnimatorController::RegisterClass()
{
    if (Object::FindClassInfo(RuntimeAnimatorController::kClassID) == nullptr)
        RuntimeAnimatorController::RegisterClass();
    Object::RegisterClassType(kClassID, RuntimeAnimatorController::kClassID, "AnimatorController",
                              sizeof(AnimatorController), ProduceObject<AnimatorController>, false);
    ::RegisterTransferFunctions<AnimatorController>();
}

void AnimatorController::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(kClassID, kOnDidModifyMotion, OnClipModified, 0);
}

void AnimatorController::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void AnimatorController::AwakeAfterLoad(int)
{
    m_Awake = true;
    if (m_AnimationSetBindings == nullptr && m_Controller != nullptr)
        BuildBindings();
}

const AnimationSetBindings* AnimatorController::GetAnimationSetBindings() const
{
    // Building links the controller to its clips, which changes no answer of the controller.
    if (m_AnimationSetBindings == nullptr && m_Awake && m_Controller != nullptr)
        const_cast<AnimatorController*>(this)->BuildBindings();
    return m_AnimationSetBindings;
}

void AnimatorController::BuildBindings()
{
    DestroyBindings();
    CollectAnimationClips();
    m_AnimationSetBindings = CreateAnimationSetBindings(m_Controller, GetAnimationClips(), m_BindingAllocator);
}

void AnimatorController::DestroyBindings() const
{
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_BindingAllocator);
    m_AnimationSetBindings = nullptr;
}

void AnimatorController::ClipWasModified()
{
    // The bindings point into the clips' muscle data, which a modified clip may have replaced.
    DestroyBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
}

bool AnimatorController::EnsureConstant(std::uint64_t reserveBound)
{
    if (m_Controller != nullptr)
        return true;
    // The stored size is the block's; a request needs its alignment's slack at the end of a chunk,
    // so 15 bytes more keep the last record in the reserved chunk.
    const std::uint64_t stored = std::min<std::uint64_t>(m_ControllerSize, reserveBound);
    const auto reserve = static_cast<std::uint32_t>(stored == 0 ? 0 : stored + kinetra::memory::kVectorAlignment - 1);
    if (!m_Allocator.Reserve(reserve))
        return false;
    m_Controller = kinetra::memory::Construct<controller::ControllerConstant>(m_Allocator,
                                                                             kinetra::memory::kDefaultAlignment);
    return m_Controller != nullptr;
}

void AnimatorController::DropConstant()
{
    // The size goes with the constant: a damaged stream's size must not size a later write.
    DestroyBindings();
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_Allocator.Reset();
}

void AnimatorController::Validate()
{
    if (m_Controller == nullptr)
        return;
    std::string fault;
    if (!controller::ValidateControllerConstant(*m_Controller, fault))
    {
        VORTA_ERROR("The animator controller \"%s\" has a damaged constant, which is dropped: %s", GetName(),
                    fault.c_str());
        DropConstant();
    }
}

bool AnimatorController::AdoptConstant(const controller::ControllerConstant& constant, const NameTable& names,
                                       const std::vector<PPtr<AnimationClip>>& clips)
{
    DropConstant();
    m_TOS = names;
    m_AnimationClips = clips;
    std::string fault;
    if (!controller::ValidateControllerConstant(constant, fault))
        VORTA_ERROR("The animator controller \"%s\" is given a constant that fails its checks: %s", GetName(),
                    fault.c_str());
    else
        m_Controller = CopyConstantIntoBlock(constant, "m_Controller", m_Allocator, MaximumControllerConstantMemory,
                                             m_ControllerSize);
    if (m_Controller == nullptr)
        DropConstant();
    else
    {
        m_Awake = true;
        BuildBindings();
    }
    NotifyUsers(kOnDidModifyAnimatorController);
    return m_Controller != nullptr;
}
