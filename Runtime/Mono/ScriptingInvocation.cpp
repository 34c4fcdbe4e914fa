/*
 * Builds the argument slots for calls into managed code, checks them against the target method and
 * turns exceptions into a logged null. Value arguments are kept in the argument object itself and
 * passed by address, while references go into the slots directly. The prepared calls share one
 * path: the invocation runs the method with the slots, and a thrown exception ends in
 * StoreException. Check is separate from invoking, so a caller that skips it must already hold a
 * non-null method and matching arguments. The free functions at the end call static methods by
 * name without that check.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCompiledCalls.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Core/LogAssert.h"

#include <mono/metadata/metadata.h>

#include <cstring>

void InvocationArguments::Clear()
{
    // Zeroing the slots as well as the count means a method with more parameters than were added
    // reads null rather than leftovers.
    std::memset(values, 0, sizeof(values));
    std::memset(arguments, 0, sizeof(arguments));
    std::memset(types, 0, sizeof(types));
    count = 0;
}

bool InvocationArguments::HasRoom()
{
    if (count < kMaxArguments)
        return true;
    VORTA_ERROR("A script call takes at most %d arguments", kMaxArguments);
    return false;
}

void InvocationArguments::AddBoolean(bool value)
{
    if (!HasRoom())
        return;
    // The boolean fills just one byte, so the word is zeroed first; a slot reused after the count
    // was lowered may still hold an older value.
    values[count] = 0;
    *reinterpret_cast<MonoBoolean*>(&values[count]) = value ? 1 : 0;
    // The slot points into this object's own values, so the arguments must stay in place until the
    // call has run.
    arguments[count] = &values[count];
    types[count] = kBoolean;
    ++count;
}

void InvocationArguments::AddInt(int value)
{
    if (!HasRoom())
        return;
    std::memcpy(&values[count], &value, sizeof(value));
    arguments[count] = &values[count];
    types[count] = kInt;
    ++count;
}

void InvocationArguments::AddFloat(float value)
{
    if (!HasRoom())
        return;
    std::memcpy(&values[count], &value, sizeof(value));
    arguments[count] = &values[count];
    types[count] = kFloat;
    ++count;
}

void InvocationArguments::AddString(const char* utf8)
{
    if (!HasRoom())
        return;
    // A string is a reference: the slot holds the new managed string itself and the values word
    // stays unused.
    arguments[count] = NewScriptingString(utf8);
    types[count] = kString;
    ++count;
}

void InvocationArguments::AddObject(MonoObject* object)
{
    if (!HasRoom())
        return;
    arguments[count] = object;
    types[count] = kObject;
    ++count;
}

void InvocationArguments::AddArray(MonoArray* array)
{
    if (!HasRoom())
        return;
    arguments[count] = array;
    types[count] = kArray;
    ++count;
}

namespace
{
// Compares the number of arguments exactly, but the type just for non-null objects. Numbers,
// booleans, strings and arrays pass whatever the parameter type is.
bool InvocationArgumentsMatchMethod(const InvocationArguments& arguments, const ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    if (signature == nullptr || static_cast<int>(mono_signature_get_param_count(signature)) != arguments.count)
        return false;
    void* iterator = nullptr;
    for (int i = 0; i < arguments.count; ++i)
    {
        // Fetched before the skip below, because the iterator must advance once per argument. With
        // an int followed by an object, skipping the fetch would test the object against the int
        // parameter.
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        if (arguments.types[i] != InvocationArguments::kObject || arguments.arguments[i] == nullptr)
            continue;
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        MonoClass* argumentClass = mono_object_get_class(static_cast<MonoObject*>(arguments.arguments[i]));
        // Interfaces are left out of this test, so the parameter type has to be the object's class
        // or one of its bases.
        if (parameterClass == nullptr || !mono_class_is_subclass_of(argumentClass, parameterClass, false))
            return false;
    }
    return true;
}
}

MonoObject* ScriptingInvocationNoArgs::StoreException(MonoObject* thrown)
{
    // The field keeps the last thrown exception; a later call through Invoke that succeeds does
    // not clear it.
    exception = thrown;
    if (logException)
        LogManagedException(thrown, objectInstanceIDContextForException, "");
    return nullptr;
}

bool ScriptingInvocationNoArgs::Check()
{
    // Comes first because the tests below read the method.
    if (method == nullptr)
    {
        VORTA_ERROR("Failed to call function because it was null");
        return false;
    }
    if (method->isInstance && object == nullptr)
    {
        VORTA_ERROR_OBJECT(objectInstanceIDContextForException,
                           "Failed to call instance function %s because the no object was provided",
                           GetScriptingMethodName(method));
        return false;
    }
    if (!method->isInstance && object != nullptr)
    {
        VORTA_ERROR_OBJECT(objectInstanceIDContextForException,
                           "Failed to call static function %s because an object was provided",
                           GetScriptingMethodName(method));
        return false;
    }
    return true;
}

ScriptingInvocation::ScriptingInvocation(const char* ns, const char* klass, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    // When nothing is looked up, method stays null and Check reports it; the invoke functions
    // dereference it untested.
    if (manager != nullptr)
        method = manager->GetScriptingMethodRegistry().GetMethod(ns, klass, methodName, kScriptingMethodAny);
}

ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr && klass != nullptr)
        method = manager->GetScriptingMethodRegistry().GetMethod(klass, methodName, kScriptingMethodAny);
}

MonoObject* ScriptingInvocation::InvokeWithException(MonoObject** slot)
{
    return InvokeWithArguments(arguments.count, arguments.arguments, slot);
}

bool ScriptingInvocation::Check()
{
    // The base test must run first, since the match reads the method. A mismatch gives false
    // without a log entry.
    return ScriptingInvocationNoArgs::Check() && InvocationArgumentsMatchMethod(arguments, method);
}

void ScriptingInvocation::AdjustArgumentCount()
{
    int parameters = GetScriptingMethodParamCount(method);
    // Drops surplus trailing arguments and never adds any: three arguments for a method with one
    // parameter become one, while one argument for three parameters stays one.
    if (arguments.count > parameters)
        arguments.count = parameters;
}

bool ScriptingInvocation::InvokeAndReadBoxedBool()
{
    MonoObject* slot = nullptr;
    MonoObject* result = InvokeWithException(&slot);
    if (slot != nullptr)
        return false;
    // A result from a direct entry is not unboxed; being non-null already counts as true.
    if (method->directEntry != nullptr)
        return result != nullptr;
    return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}

MonoObject* ScriptingInvocation::CheckAndInvoke()
{
    if (!Check())
        return nullptr;
    MonoObject* slot = nullptr;
    // The local slot is discarded, but StoreException has kept the exception in the field, where
    // the caller can tell a throw from a null result.
    return InvokeWithException(&slot);
}

MonoObject* InvokeStaticMethodAndLog(MonoMethod* method, void** arguments, MonoObject** exception)
{
    // On this exit *exception is not written, so callers set it to null beforehand, as the two
    // functions below do.
    if (!CheckCurrentThreadAttachedToScripting())
        return nullptr;
    *exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, exception);
    if (*exception != nullptr)
    {
        LogManagedException(*exception, 0, "");
        return nullptr;
    }
    return result;
}

MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** arguments)
{
    // The -1 accepts any parameter count, so with overloads the first one found is called and
    // arguments must fit it.
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1);
    if (method == nullptr)
    {
        VORTA_ERROR("Couldn't call method %s in class %s because it wasn't found.", methodName,
                    mono_class_get_name(klass));
        return nullptr;
    }
    MonoObject* exception = nullptr;
    return InvokeStaticMethodAndLog(method, arguments, &exception);
}

MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments)
{
    MonoMethod* method = FindEngineStaticMethod(className, methodName);
    if (method == nullptr)
    {
        VORTA_ERROR("Couldn't call method %s because the class %s couldn't be found.", methodName, className);
        return nullptr;
    }
    MonoObject* exception = nullptr;
    return InvokeStaticMethodAndLog(method, arguments, &exception);
}

MonoMethod* FindEngineStaticMethod(const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNamespaces[] = {"VortaEngine", "VortaEditor", "VortaEditorInternal"};
    for (const char* ns : kNamespaces)
    {
        MonoClass* klass = manager->FindClass(ns, className);
        // The first namespace that has the class decides. If VortaEngine has it without the
        // method, the result is null and VortaEditor is not tried.
        if (klass != nullptr)
            return mono_class_get_method_from_name(klass, methodName, -1);
    }
    return nullptr;
}
