#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed 2-D physics classes (Physics2D, Rigidbody2D, the
// colliders, the joints and PhysicsMaterial2D).
void RegisterPhysics2DBindings();
// Every internal call of the 2-D physics binding file, in registration order.
const std::deque<std::string>& GetPhysics2DBindingNames();
