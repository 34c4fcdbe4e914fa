/*
 * Keeps one slot per custom binding type, which modules fill and empty and which the lookups read
 * by type index. An index outside the table reads as an empty slot, so callers need no range check
 * of their own.
 */
#include "Runtime/Loading/AnimationBinding.h"

#include "Runtime/Core/LogAssert.h"

namespace
{
struct Registration
{
    int classID = 0;
    IAnimationBinding* binding = nullptr;
};

// Filled while the modules initialise their classes on the main thread, read afterwards.
Registration s_AnimationBindings[kCustomBindingTypeCount];
} // namespace

std::string IAnimationBinding::SerializedPropertyPathToCurveAttribute(Object&, const char*) const
{
    return {};
}

std::string IAnimationBinding::CurveAttributeToSerializedPath(const animator::BoundCurve&) const
{
    return {};
}

void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    // Slot 0 is refused too, so with 25 slots the accepted types are 1 to 24.
    VORTA_FAIL_COND(customType <= 0 || customType >= kCustomBindingTypeCount,
                    "Custom animation binding type %d is outside 1 to %d", customType, kCustomBindingTypeCount - 1);
    s_AnimationBindings[customType] = {classID, binding};
}

void UnregisterIAnimationBinding(int customType, IAnimationBinding* binding)
{
    // Comparing the binding keeps a late unregistration from emptying a slot that a newer
    // registration has taken over.
    if (customType > 0 && customType < kCustomBindingTypeCount && s_AnimationBindings[customType].binding == binding)
        s_AnimationBindings[customType] = {};
}

IAnimationBinding* GetRegisteredAnimationBinding(int customType)
{
    return customType > 0 && customType < kCustomBindingTypeCount ? s_AnimationBindings[customType].binding : nullptr;
}

int GetRegisteredAnimationBindingClass(int customType)
{
    return customType > 0 && customType < kCustomBindingTypeCount ? s_AnimationBindings[customType].classID : 0;
}
