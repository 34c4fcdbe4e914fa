#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed AnimatorOverrideController, AnimationInfo, Animator,
// AvatarBuilder, Avatar and HumanTrait.
void RegisterAnimatorBindings();
// Every internal call of the animator binding file, in registration order.
const std::deque<std::string>& GetAnimatorBindingNames();
