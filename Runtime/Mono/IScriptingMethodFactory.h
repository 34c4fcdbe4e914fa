#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Makes and frees method records for the method registry.
class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() = default;
    // A new record for the first method the class itself declares with that name that passes
    // the search flags, or null. The caller owns the record.
    virtual ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int searchFlags) = 0;
    virtual ScriptingMethod* CreateMethod(MonoMethod* method) = 0;
    virtual void DestroyMethod(ScriptingMethod* method) = 0;
};
