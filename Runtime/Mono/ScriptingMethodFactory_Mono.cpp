#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCompiledCalls.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Core/MemoryManager.h"

#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>

#include <cstring>
#include <new>

namespace
{
bool s_DirectMethodEntriesEnabled = true;
constexpr uint32_t kMethodAbstract = 0x0400;
constexpr uint32_t kMethodVirtual = 0x0040;
constexpr uint32_t kMethodFinal = 0x0020;
constexpr uint32_t kTypeSealed = 0x0100;
constexpr uint32_t kMethodImplNoInlining = 0x0008;
// The runtime inlines bodies shorter than this into the thunk that calls them, and an
// exception thrown there loses the method's frame and source position. Shorter bodies run
// through the runtime's invoke, unless they are a bare return or marked never to be inlined.
constexpr uint32_t kInlinedBodyLimit = 20;
constexpr uint8_t kReturnOpcode = 0x2A;

bool BodyKeepsItsFrameInAThunk(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    mono_method_get_flags(method, &implementationFlags);
    if ((implementationFlags & kMethodImplNoInlining) != 0)
        return true;
    MonoMethodHeader* header = mono_method_get_header(method);
    if (header == nullptr)
        return false;
    uint32_t size = 0;
    uint32_t maxStack = 0;
    const unsigned char* code = mono_method_header_get_code(header, &size, &maxStack);
    bool keeps = size >= kInlinedBodyLimit || (size == 1 && code != nullptr && code[0] == kReturnOpcode);
    mono_metadata_free_mh(header);
    return keeps;
}

bool IsParameterlessInstanceSignature(MonoMethodSignature* signature)
{
    return signature != nullptr && mono_signature_is_instance(signature) &&
           mono_signature_get_param_count(signature) == 0;
}

// The runtime's invoke calls the method named; a thunk dispatches a virtual method on the object's
// class. They agree when nothing can override it, and otherwise on objects of the classes that
// do not override it (checked per call).
bool CallsOnlyTheMethodNamed(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    const uint32_t flags = mono_method_get_flags(method, &implementationFlags);
    return (flags & kMethodVirtual) == 0 || (flags & kMethodFinal) != 0 ||
           (mono_class_get_flags(mono_method_get_class(method)) & kTypeSealed) != 0;
}

bool MethodMayRunThroughThunk(MonoMethod* method)
{
    if (method == nullptr || !s_DirectMethodEntriesEnabled)
        return false;
    uint32_t implementationFlags = 0;
    if (mono_method_get_flags(method, &implementationFlags) & kMethodAbstract)
        return false;
    // Such a method has no code until it is instantiated: asking for its thunk aborts.
    return !ScriptingMethodHasOwnTypeParameters(method) && BodyKeepsItsFrameInAThunk(method);
}
}

void SetDirectMethodEntriesEnabled(bool enabled)
{
    s_DirectMethodEntriesEnabled = enabled;
}

void* GetCompiledMethodEntry(MonoMethod* method)
{
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method) : nullptr;
    MonoType* returnType = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    if (returnType == nullptr || mono_type_get_type(returnType) != MONO_TYPE_VOID || !MethodMayRunThroughThunk(method))
        return nullptr;
    // Open generic classes give no thunk; their methods run through the runtime.
    return mono_method_get_unmanaged_thunk(method);
}

ScriptingMethod* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int searchFlags)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        // Found by name, a method is called without type arguments: one that needs them is skipped.
        if (std::strcmp(mono_method_get_name(method), name) != 0 || ScriptingMethodHasOwnTypeParameters(method))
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
    record->overridable = record->isInstance && !CallsOnlyTheMethodNamed(method);
    // A value type's instance methods take their object unboxed: they keep the runtime's invoke.
    int argumentCount = 0;
    if (record->directEntry == nullptr &&
        (!record->isInstance || !mono_class_is_valuetype(mono_method_get_class(method))))
    {
        bool returnsBoolean = false;
        ScriptingMethod::CompiledCall call = FindCompiledCall(signature, record->isInstance, argumentCount, returnsBoolean);
        if (call != nullptr && MethodMayRunThroughThunk(method))
        {
            (returnsBoolean ? record->compiledBooleanCall : record->compiledCall) = call;
            record->compiledArgumentCount = static_cast<uint8_t>(argumentCount);
        }
    }
    return record;
}

void ScriptingMethodFactory_Mono::DestroyMethod(ScriptingMethod* method)
{
    if (method == nullptr)
        return;
    method->~ScriptingMethod();
    VORTA_FREE(kMemScriptManager, method);
}
