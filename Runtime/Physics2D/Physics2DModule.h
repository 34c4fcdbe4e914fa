#pragma once

// Registers the 2-D physics classes (settings, bodies, colliders, joints, material); the
// settings' class initialiser starts the 2-D world.
void RegisterPhysics2DModule();
// The module's classes in place of any stand-ins (what the registration enrols).
void EnrolPhysics2DClasses();
