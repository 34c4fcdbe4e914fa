#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The argument of "OnAnimatorMoveBuiltin": an animator's root motion of the last update. A
// receiver that moves its object by it (a physics body) sets handled, and the animator then
// leaves the Transform alone.
struct RootMotionRecord
{
    // World space.
    Vector3f deltaPosition = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    // 1: gravity moves the body vertically; 0: the animation does.
    float gravityWeight = 0.0F;
    bool handled = false;
};
