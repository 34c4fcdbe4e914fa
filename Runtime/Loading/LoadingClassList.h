#pragma once

// Enrols the classes built in the loading library with the class registry, replacing the core's
// stand-ins for them. Called once at start-up after the core's list, before
// Object::RegisterAllClassTypes.
void RegisterAllLoadingClasses();
