#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Core/MemoryManager.h"

#include <mono/metadata/metadata.h>

#include <cstring>
#include <new>

namespace
{
bool IsParameterlessInstanceSignature(MonoMethodSignature* signature)
{
    return signature != nullptr && mono_signature_is_instance(signature) &&
           mono_signature_get_param_count(signature) == 0;
}
}

void* GetCompiledMethodEntry(MonoMethod* method)
{
    // The JIT stands in for precompiled code; the direct-call switch is off for good.
    return nullptr;
}

ScriptingMethod* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int searchFlags)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            continue;
        ScriptingMethod candidate = {method, nullptr, mono_signature_is_instance(signature) != 0};
        if (!MethodPassesSearchFlags(&candidate, searchFlags))
            continue;
        return CreateMethod(method);
    }
    return nullptr;
}

ScriptingMethod* ScriptingMethodFactory_Mono::CreateMethod(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    void* memory = VORTA_MALLOC(kMemScriptManager, sizeof(ScriptingMethod));
    ScriptingMethod* record = new (memory) ScriptingMethod;
    record->monoMethod = method;
    record->directEntry = IsParameterlessInstanceSignature(signature) ? GetCompiledMethodEntry(method) : nullptr;
    record->isInstance = signature != nullptr && mono_signature_is_instance(signature);
    return record;
}

void ScriptingMethodFactory_Mono::DestroyMethod(ScriptingMethod* method)
{
    if (method == nullptr)
        return;
    method->~ScriptingMethod();
    VORTA_FREE(kMemScriptManager, method);
}
