#pragma once

#include "Runtime/Core/IPhysicsKit.h"

#include <memory>

// The physics kit shipped with the player, over the Bullet library. Several kits may live at once
// (each test makes its own); the library's allocation hooks are set by the first and stay.
std::unique_ptr<PhysicsKit::Kit> CreateBulletPhysicsKit();
