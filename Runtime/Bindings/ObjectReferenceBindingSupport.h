#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class Object;

namespace Vorta
{
class Component;
} // namespace Vorta

// What the bindings of components kept by other modules share.

// The managed object of the object with that instance ID while it lives and is of the class
// (or derives from it); else null, and null for ID 0.
MonoObject* ManagedObjectOfClass(int32_t instanceID, int classID);

// The receiver's component when it is of the class; else raises the empty NullReferenceException
// (the binding must then return at once) and gives null.
Vorta::Component* ComponentOfClassOrRaise(MonoObject* const* self, int classID);

// The receiver's object when it is of the class; else raises the empty NullReferenceException
// (the binding must then return at once) and gives null.
Object* ObjectOfClassOrRaise(MonoObject* const* self, int classID);
