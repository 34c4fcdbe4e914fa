#pragma once

#include "Runtime/Core/Object.h"

// Enrols the callbacks of every class of the engine core with the class registry. Called once
// at start-up, before Object::RegisterAllClassTypes and before the modules enrol theirs.
void RegisterAllCoreClasses();

// Lets a library outside the core supply the code of one of the listed core classes (the
// settings, the time and input managers ...), in place of the registry's stand-in. Called
// before RegisterAllCoreClasses; the class keeps its ID, name and place in the list. False
// (logged) for an ID that is not in the list or when the classes are already enrolled.
bool ProvideCoreClass(int classID, ClassCallback registerType, ClassCallback initialize,
                      ClassCallback postInitialize, ClassCallback cleanup);
