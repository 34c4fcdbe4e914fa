#pragma once

#include "Runtime/Mono/IScriptingMethodFactory.h"

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int searchFlags) override;
    ScriptingMethod* CreateMethod(MonoMethod* method) override;
    void DestroyMethod(ScriptingMethod* method) override;
};

// A direct entry for the method: an unmanaged thunk taking (object, exception slot), made for
// parameterless instance methods that return nothing while direct calls are enabled; null
// otherwise.
void* GetCompiledMethodEntry(MonoMethod* method);
// On by default; records made while it is off have no direct entry.
void SetDirectMethodEntriesEnabled(bool enabled);
