#pragma once

// The scene module's registrations: its classes (after the core classes are enrolled, before the
// class types are registered) and its internal calls (before the scripting runtime starts).
void EnrolSceneClasses();
void RegisterSceneModule();

void RegisterNoiseBindings();
