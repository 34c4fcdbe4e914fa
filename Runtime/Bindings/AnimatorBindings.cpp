#include "Runtime/Bindings/AnimatorBindings.h"

#include "Runtime/Bindings/RecordedInternalCalls.h"

// VortaEngine.AnimatorOverrideController, AnimationInfo, Animator, AvatarBuilder, Avatar and
// HumanTrait, registered class by class in that order.

namespace AnimatorBinding
{
namespace
{
InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

[[maybe_unused]] void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

// ---- AnimatorOverrideController -----------------------------------------------------------------

void RegisterOverrideController()
{
}

// ---- AnimationInfo ------------------------------------------------------------------------------

void RegisterAnimationInfo()
{
}

// ---- Animator -----------------------------------------------------------------------------------

void RegisterAnimator()
{
}

// ---- AvatarBuilder ------------------------------------------------------------------------------

void RegisterAvatarBuilder()
{
}

// ---- Avatar -------------------------------------------------------------------------------------

void RegisterAvatar()
{
}

// ---- HumanTrait ---------------------------------------------------------------------------------

void RegisterHumanTrait()
{
}
} // namespace
} // namespace AnimatorBinding

void RegisterAnimatorBindings()
{
    AnimatorBinding::RegisterOverrideController();
    AnimatorBinding::RegisterAnimationInfo();
    AnimatorBinding::RegisterAnimator();
    AnimatorBinding::RegisterAvatarBuilder();
    AnimatorBinding::RegisterAvatar();
    AnimatorBinding::RegisterHumanTrait();
}

const std::deque<std::string>& GetAnimatorBindingNames()
{
    return AnimatorBinding::Calls().Names();
}
