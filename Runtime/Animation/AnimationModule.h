#pragma once

// Registers the legacy animation classes: the Animation component, then clips (with the motion
// base they derive from).
void RegisterAnimationModule();
// The module's classes (what the registration enrols).
void EnrolAnimationClasses();
