#pragma once

// Enrols the callbacks of every class of the engine core with the class registry. Called once
// at start-up, before Object::RegisterAllClassTypes and before the modules enrol theirs.
void RegisterAllCoreClasses();
