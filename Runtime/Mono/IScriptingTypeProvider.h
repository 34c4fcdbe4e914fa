#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Finds managed classes for the type registry.
class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() = default;
    virtual MonoClass* FindClass(const char* ns, const char* name) = 0;
    // In this runtime the scripting type of a class is the class itself.
    virtual MonoClass* ClassToScriptingType(MonoClass* klass) = 0;
    virtual void ReleaseScriptingType(MonoClass* type) = 0;
};
