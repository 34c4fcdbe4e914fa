#pragma once

// Enrols the callbacks of the classes built in the loading library with the class registry.
// Called once at start-up with the core's list, before Object::RegisterAllClassTypes.
void RegisterAllLoadingClasses();
