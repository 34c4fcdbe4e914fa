/*
 * Holds one unowned kit pointer; replacing it releases nothing.
 */
#include "Runtime/Core/IPhysicsKit.h"

namespace
{
PhysicsKit::Kit* s_PhysicsKit = nullptr;
}

PhysicsKit::Kit* GetPhysicsKit()
{
    return s_PhysicsKit;
}

void SetPhysicsKit(PhysicsKit::Kit* kit)
{
    s_PhysicsKit = kit;
}
