#pragma once

#include "Runtime/Core/Object.h"

// Stand-ins in the class registry. The core enrols a stand-in for each class whose own code
// lives in a module (CoreClassList.cpp); the module takes its place with
// Object::ReplaceClassCallbacks. A stand-in must never be smaller than its base's registered
// class, or the base's code (message handlers, stored form, virtual calls) reaches past the end
// of its objects: where a module's own base class is larger than the core's stand-in of it, the
// layer that owns the base puts a stand-in of the base's size in place of the derived classes'.

// The core's placeholder for a class whose own code lives in a module.
void RegisterStandInClassCallbacks(int classID, ClassCallback registerType);

// A placeholder from the layer that owns the class's base: it takes the place of a placeholder,
// never of the class's own module, which still takes its place when it enrols later. False
// (nothing changed) when the class's own module is enrolled already.
bool ReplaceStandInClassCallbacks(int classID, ClassCallback registerType, ClassCallback initialize,
                                  ClassCallback postInitialize, ClassCallback cleanup);

// Registers the class's type through the callback enrolled for it now, unless it is registered
// already: for a class that registers its base first.
void EnsureClassTypeRegistered(int classID);
