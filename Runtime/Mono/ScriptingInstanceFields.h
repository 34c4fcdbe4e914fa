#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The class's own instance fields in declaration order, for records the engine fills field by
// field; false unless the class has exactly count of them.
bool GetScriptingInstanceFields(MonoClass* klass, MonoClassField** outFields, int count);
