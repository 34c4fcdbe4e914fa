#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

namespace Vorta
{
class GameObject;
}

// Components by managed type: the natives behind the managed GetComponent and GetComponents
// members. A type stands for an engine class when it is one of the engine classes' own managed
// counterparts, otherwise for a script class.

// The first match in component order, inactive game objects included, as its managed object; a
// null type raises System.ArgumentException "Type can not be null." and gives null.
MonoObject* GetComponentBySystemType(Vorta::GameObject& gameObject, MonoObject* systemType);
MonoObject* GetComponentByScriptingClass(Vorta::GameObject& gameObject, MonoClass* klass);
// Every match; with includeChildren the game object, then its children depth first in child
// order; without includeInactive a game object that is not active in the hierarchy adds nothing.
// The array's element class is the wanted class when typedArray is set, else Component; a type
// that resolves to no class gives an empty Component array.
MonoArray* GetComponentsBySystemType(Vorta::GameObject& gameObject, MonoObject* systemType, bool typedArray,
                                     bool includeChildren, bool includeInactive);
