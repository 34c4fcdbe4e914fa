#pragma once

// Registers the particle-system classes and the player loop's particle steps with the engine.
void RegisterParticlesModule();
// The module's classes in place of the core's stand-ins (what the registration enrols).
void EnrolParticlesClasses();
