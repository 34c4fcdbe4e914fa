#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One replaced clip of an override controller's base; the replacement may be null.
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

// A controller that plays another controller (its base, plain or overriding) with some of the
// base's clips replaced. It has no constant of its own: it answers with the base's constant and
// names and builds its own bindings from the base's clip list after replacement, on request. A
// base whose chain of bases would lead back to this controller is refused with an error. Main
// thread.
class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    static constexpr int kClassID = 221;

    AnimatorOverrideController(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    // Links to the base (a loaded base chain returning here is dropped with an error) and tells
    // the users.
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        RuntimeAnimatorController::Transfer(transfer);
        transfer.Transfer(m_Controller, "m_Controller");
        transfer.Transfer(m_Clips, "m_Clips");
    }

    // The base's, or null without a base.
    const kinetra::controller::ControllerConstant* GetControllerConstant() const override;
    // Built on request from the base's constant and the effective clips; null without a base
    // constant. Owned by this controller.
    const AnimationSetBindings* GetAnimationSetBindings() const override;
    // The base's clips, each replaced by its override when that resolves.
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override;
    std::string StringFromID(std::uint32_t id) const override;
    // The base's clips, each replaced by its entry's override as stored (resolved or not).
    std::vector<PPtr<AnimationClip>> GetClipsToRegister() const override;

    const PPtr<RuntimeAnimatorController>& GetBase() const { return m_Controller; }
    // False, with the base unchanged and an error logged, when the new base's chain of bases leads
    // back to this controller. The same base again changes nothing and tells nobody.
    bool SetBase(const PPtr<RuntimeAnimatorController>& controller);
    // The base clip of that name (the first when two share it) and its entry: null without an
    // entry; with `effective`, the override when it resolves, else the base clip; without, the
    // override as stored.
    PPtr<AnimationClip> GetClipByName(std::string_view name, bool effective) const;
    // Replaces the base clip of that name (nothing when the base has none) and tells the users.
    void SetClipByName(std::string_view name, const PPtr<AnimationClip>& clip);
    std::vector<PPtr<AnimationClip>> GetOriginalClips() const;
    const std::vector<AnimationClipOverride>& GetClips() const { return m_Clips; }

    // The bindings go; the next request builds them again.
    void InvalidateBindings() const;
    // A change reported by the base or a clip: the bindings go and the users, whose runtimes were
    // built on them, hear "OnDidModifyAnimatorController".
    void BaseOrClipWasModified();

protected:
    ~AnimatorOverrideController() override;

private:
    // The base, or null when there is none or its chain of bases loops.
    RuntimeAnimatorController* ResolveBase() const;
    PPtr<AnimationClip> FindBaseClip(std::string_view name) const;
    AnimationClipOverride* FindOverride(const PPtr<AnimationClip>& original);
    const AnimationClipOverride* FindOverride(const PPtr<AnimationClip>& original) const;
    void LinkBase();

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    mutable AnimationSetBindings* m_AnimationSetBindings = nullptr;
    mutable kinetra::memory::KinetraAllocator m_Allocator;
    UsageNode m_BaseLink;
};

// Whether following the bases from `start` reaches `controller` (or loops without it).
bool BaseChainReturns(const RuntimeAnimatorController* start, const RuntimeAnimatorController* controller);
