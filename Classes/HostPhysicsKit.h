#pragma once

// Makes the shipped physics kit and installs it as the engine's physics kit (and removes and
// frees it again).
void InstallHostPhysicsKit();
void RemoveHostPhysicsKit();
