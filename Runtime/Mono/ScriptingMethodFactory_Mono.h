#pragma once

#include "Runtime/Mono/IScriptingMethodFactory.h"

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int searchFlags) override;
    ScriptingMethod* CreateMethod(MonoMethod* method) override;
    void DestroyMethod(ScriptingMethod* method) override;
};

// The address of the method's precompiled code; null here, where no direct calls are made.
void* GetCompiledMethodEntry(MonoMethod* method);
