/*
 * Keeps two lists for a controller: the users to notify when it changes and the links to the clips
 * it uses. CollectAnimationClips rebuilds the links from GetClipsToRegister, while
 * GetAnimationClip indexes the list from GetAnimationClips.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, int mode)
    : NamedObject(label, mode), m_Users(this), m_UsedClips(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // Users are told first, while the list still holds them.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_UsedClips.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::RegisterClass()
{
    // The parent class has to be registered before a class that names it as its base.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "RuntimeAnimatorController",
                              sizeof(RuntimeAnimatorController), nullptr, true);
    ::RegisterTransferFunctions<RuntimeAnimatorController>();
}

void RuntimeAnimatorController::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

AnimationClip* RuntimeAnimatorController::GetAnimationClip(std::int32_t index) const
{
    const std::vector<PPtr<AnimationClip>> clips = GetAnimationClips();
    return index >= 0 && std::size_t(index) < clips.size() ? clips[std::size_t(index)].Deref() : nullptr;
}

void RuntimeAnimatorController::CollectAnimationClips()
{
    const std::vector<PPtr<AnimationClip>> clips = GetClipsToRegister();
    // Dropping the old links first lets this run repeatedly. References that do not resolve are
    // skipped, so the reserved size is an upper bound.
    m_UsedClips.Clear();
    m_UsedClips.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Deref())
            clip->LinkUser(m_UsedClips);
}

void RuntimeAnimatorController::NotifyUsers(const MessageDescriptor& message)
{
    MessageData data;
    m_Users.SendMessage(message, data);
}
