#pragma once

// Registers the 3-D physics classes (manager, rigid body, colliders) with the engine; the
// manager's class initialiser starts the module on the host's physics kit.
void RegisterPhysicsModule();
// The module's classes in place of any stand-ins (what the registration enrols).
void EnrolPhysicsClasses();
