/*
 * Plays another controller with some clips swapped, by asking the base and substituting clips in
 * the answer. The base may itself be an override, so requests pass down a chain and changes climb
 * back up it through the user lists. The bindings are the one thing cached: built on request,
 * dropped when the base, an entry or a clip changes. A setter works in a fixed order: store the
 * change, relink if the base is new, drop the bindings, then tell the users.
 */
#include "Runtime/Animator/AnimatorOverrideController.h"

#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <unordered_set>
#include <utility>

namespace
{
void OnBaseOrClipModified(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->BaseOrClipWasModified();
}

// Compares the exact class ID, so a plain controller ends the walk along the bases.
const AnimatorOverrideController* AsOverride(const RuntimeAnimatorController* controller)
{
    return controller != nullptr && controller->GetClassID() == AnimatorOverrideController::kClassID
               ? static_cast<const AnimatorOverrideController*>(controller)
               : nullptr;
}
} // namespace

bool BaseChainReturns(const RuntimeAnimatorController* start, const RuntimeAnimatorController* controller)
{
    std::unordered_set<const RuntimeAnimatorController*> seen;
    for (const RuntimeAnimatorController* at = start; at != nullptr;)
    {
        // The set of visited controllers stops the walk on a loop that bypasses `controller`: when
        // testing A against the bases B, C, B, the second visit to B returns true instead of
        // running forever.
        if (at == controller || !seen.insert(at).second)
            return true;
        const AnimatorOverrideController* override = AsOverride(at);
        at = override != nullptr ? override->GetBase().Deref() : nullptr;
    }
    return false;
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, int mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_BaseLink(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The users drop their runtimes, which were built on the bindings, before the bindings go.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_BaseLink.Detach();
    m_Clips.clear();
    InvalidateBindings();
}

void AnimatorOverrideController::RegisterClass()
{
    if (Object::FindClassInfo(RuntimeAnimatorController::kClassID) == nullptr)
        RuntimeAnimatorController::RegisterClass();
    Object::RegisterClassType(kClassID, RuntimeAnimatorController::kClassID, "AnimatorOverrideController",
                              sizeof(AnimatorOverrideController), ProduceObject<AnimatorOverrideController>, false);
    ::RegisterTransferFunctions<AnimatorOverrideController>();
}

void AnimatorOverrideController::InitializeClass()
{
    // The base sends the first message through its user list, which LinkBase joins; the second
    // reports a changed clip.
    GetMessageDispatchTable().RegisterClassHandler(kClassID, kOnDidModifyAnimatorController, OnBaseOrClipModified, 0);
    GetMessageDispatchTable().RegisterClassHandler(kClassID, kOnDidModifyMotion, OnBaseOrClipModified, 0);
}

void AnimatorOverrideController::EnrolClass()
{
    Object::RegisterClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// Walks the chain on each call, because loading writes m_Controller directly and it can hold a
// loop until AwakeAfterLoad has run. The getters below call the same getter on the base, so a loop
// let through here would recurse without end.
RuntimeAnimatorController* AnimatorOverrideController::ResolveBase() const
{
    RuntimeAnimatorController* base = m_Controller.Deref();
    return base != nullptr && !BaseChainReturns(base, this) ? base : nullptr;
}

void AnimatorOverrideController::LinkBase()
{
    m_BaseLink.Detach();
    if (RuntimeAnimatorController* base = ResolveBase())
        base->GetUsers().AddNode(m_BaseLink);
}

void AnimatorOverrideController::AwakeAfterLoad(int)
{
    // A base that resolves but is rejected by ResolveBase leads into a loop; one that does not
    // resolve is kept as stored. If A and B are loaded as each other's base, the first to awake
    // drops its base, and the second then finds an open chain and keeps its own.
    if (m_Controller.Deref() != nullptr && ResolveBase() == nullptr)
    {
        VORTA_ERROR("The animator override controller \"%s\" has a base whose chain of bases leads back to it; "
                    "the base is dropped",
                    GetName());
        m_Controller = PPtr<RuntimeAnimatorController>();
    }
    LinkBase();
    InvalidateBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
}

bool AnimatorOverrideController::SetBase(const PPtr<RuntimeAnimatorController>& controller)
{
    if (controller == m_Controller)
        return true;
    // Tested before the assignment, so a refusal leaves everything as it was. A null reference
    // passes and clears the base. When the test succeeds the reference has resolved, so the
    // message can read its name.
    if (BaseChainReturns(controller.Deref(), this))
    {
        VORTA_ERROR("The animator override controller \"%s\" cannot take \"%s\" as its base: its chain of bases "
                    "leads back to this controller",
                    GetName(), controller.Deref()->GetName());
        return false;
    }
    // The entries in m_Clips stay; those whose original clip is not in the new base match nothing.
    m_Controller = controller;
    LinkBase();
    // Dropped before the users hear of the change, so that one asking for bindings during the
    // message gets new ones.
    InvalidateBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
    return true;
}

const kinetra::controller::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    const RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(std::uint32_t id) const
{
    const RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->StringFromID(id) : std::string();
}

// These are the base's effective clips, so replacements stack: when the base turns Walk into Run,
// Run is the original here and an entry for Walk matches nothing.
std::vector<PPtr<AnimationClip>> AnimatorOverrideController::GetOriginalClips() const
{
    const RuntimeAnimatorController* base = ResolveBase();
    return base != nullptr ? base->GetAnimationClips() : std::vector<PPtr<AnimationClip>>();
}

const AnimationClipOverride* AnimatorOverrideController::FindOverride(const PPtr<AnimationClip>& original) const
{
    for (const AnimationClipOverride& entry : m_Clips)
        if (entry.m_OriginalClip == original)
            return &entry;
    return nullptr;
}

AnimationClipOverride* AnimatorOverrideController::FindOverride(const PPtr<AnimationClip>& original)
{
    return const_cast<AnimationClipOverride*>(std::as_const(*this).FindOverride(original));
}

std::vector<PPtr<AnimationClip>> AnimatorOverrideController::GetAnimationClips() const
{
    std::vector<PPtr<AnimationClip>> clips = GetOriginalClips();
    // Replacing in place keeps the base's length and order. An entry from Walk to null leaves Walk
    // here, while GetClipsToRegister puts the null in the list.
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* entry = FindOverride(clip); entry != nullptr && entry->m_OverrideClip.Deref())
            clip = entry->m_OverrideClip;
    return clips;
}

std::vector<PPtr<AnimationClip>> AnimatorOverrideController::GetClipsToRegister() const
{
    std::vector<PPtr<AnimationClip>> clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* entry = FindOverride(clip))
            clip = entry->m_OverrideClip;
    return clips;
}

// Goes by the names of the base's clips, not of their replacements, and passes over clips that do
// not resolve.
PPtr<AnimationClip> AnimatorOverrideController::FindBaseClip(std::string_view name) const
{
    for (const PPtr<AnimationClip>& clip : GetOriginalClips())
        if (const AnimationClip* resolved = clip.Deref(); resolved != nullptr && name == resolved->GetName())
            return clip;
    return PPtr<AnimationClip>();
}

PPtr<AnimationClip> AnimatorOverrideController::GetClipByName(std::string_view name, bool effective) const
{
    const PPtr<AnimationClip> original = FindBaseClip(name);
    const AnimationClipOverride* entry = original.Deref() != nullptr ? FindOverride(original) : nullptr;
    if (entry == nullptr)
        return PPtr<AnimationClip>();
    if (!effective)
        return entry->m_OverrideClip;
    return entry->m_OverrideClip.Deref() != nullptr ? entry->m_OverrideClip : original;
}

void AnimatorOverrideController::SetClipByName(std::string_view name, const PPtr<AnimationClip>& clip)
{
    const PPtr<AnimationClip> original = FindBaseClip(name);
    if (original.Deref() == nullptr)
        return;
    // A null clip does not remove the entry; it stays with a null override, and GetAnimationClips
    // then gives the original again.
    if (AnimationClipOverride* entry = FindOverride(original))
        entry->m_OverrideClip = clip;
    else
        m_Clips.push_back({original, clip});
    InvalidateBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings() const
{
    // The pointer is good until the next InvalidateBindings. A missing constant is not remembered,
    // so the next call tries again.
    if (m_AnimationSetBindings != nullptr)
        return m_AnimationSetBindings;
    const RuntimeAnimatorController* base = ResolveBase();
    const kinetra::controller::ControllerConstant* constant = base != nullptr ? base->GetControllerConstant() : nullptr;
    if (constant == nullptr)
        return nullptr;
    // Linking to the clips changes no answer of the controller.
    const_cast<AnimatorOverrideController*>(this)->CollectAnimationClips();
    m_AnimationSetBindings = CreateAnimationSetBindings(constant, GetAnimationClips(), m_Allocator);
    return m_AnimationSetBindings;
}

void AnimatorOverrideController::InvalidateBindings() const
{
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

// An override controller based on this one is among the users and does the same in turn, so a
// change reaches the top of a stack of overrides.
void AnimatorOverrideController::BaseOrClipWasModified()
{
    InvalidateBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
}
