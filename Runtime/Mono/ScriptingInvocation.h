#pragma once

#include "Runtime/Mono/ScriptingCompiledCalls.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Up to ten typed arguments of a script call.
struct InvocationArguments
{
    enum ArgumentType
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6,
    };
    static constexpr int kMaxArguments = 10;

    // Storage for value arguments; a boolean takes the first byte of its word.
    uint32_t values[kMaxArguments];
    // What the runtime receives: the value slot's address, or the reference itself.
    void* arguments[kMaxArguments];
    int32_t types[kMaxArguments];
    int32_t count;

    InvocationArguments() { Clear(); }
    void Clear();

    // Callers never add more than ten arguments; an eleventh is logged and dropped.
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddObject(MonoObject* object);
    void AddArray(MonoArray* array);

private:
    bool HasRoom();
};

// A prepared call of a script method without arguments.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(const ScriptingMethod* method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Runs the call without checks; a thrown exception is stored and, with logException set,
    // logged with the context instance ID. The result is null when the call threw. Inline, so that
    // a caller holding the invocation itself calls the method's entry without a call between.
    virtual MonoObject* InvokeWithException(MonoObject** exception)
    {
        return InvokeWithArguments<true>(0, NoArgumentSlots(), exception);
    }
    virtual bool Check();
    MonoObject* Invoke()
    {
        MonoObject* slot = nullptr;
        return InvokeWithException(&slot);
    }

    const ScriptingMethod* method = nullptr;
    MonoObject* object = nullptr;
    int objectInstanceIDContextForException = 0;
    bool logException = true;
    MonoObject* exception = nullptr;

protected:
    // The call with the given argument slots, inline so that a caller's call goes straight to
    // the method's entry; a thrown exception goes to the out-of-line StoreException.
    // WithoutArguments: the caller never passes any (RunScriptingMethod tests the direct entry first).
    template <bool WithoutArguments = false>
    MonoObject* InvokeWithArguments(int count, void** slots, MonoObject** thrown)
    {
        *thrown = nullptr;
        MonoObject* result = RunScriptingMethod<WithoutArguments>(*method, object, count, slots, thrown);
        return *thrown == nullptr ? result : StoreException(*thrown);
    }
    // Keeps the exception, logs it when asked to, and gives null.
    __attribute__((cold)) MonoObject* StoreException(MonoObject* thrown);

private:
    // The slots the runtime's invoke reads when the method has parameters after all: all null,
    // as in an empty argument list.
    static void** NoArgumentSlots()
    {
        static void* slots[InvocationArguments::kMaxArguments] = {};
        return slots;
    }
};

// A prepared call with up to ten arguments.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(const ScriptingMethod* method) : ScriptingInvocationNoArgs(method) {}
    ScriptingInvocation(const char* ns, const char* klass, const char* methodName);
    ScriptingInvocation(MonoClass* klass, const char* methodName);

    MonoObject* InvokeWithException(MonoObject** exception) override;
    bool Check() override;
    // As the base's, without the virtual call when the caller holds an invocation with arguments.
    MonoObject* Invoke()
    {
        MonoObject* slot = nullptr;
        return InvokeWithArguments(arguments.count, arguments.arguments, &slot);
    }

    void AdjustArgumentCount();
    // Inline where the method has a compiled boolean call, so that a coroutine step calls the
    // method's thunk itself.
    bool InvokeAndGetBool()
    {
        MonoObject* slot = nullptr;
        bool value = false;
        if (!RunCompiledBooleanCall(*method, object, arguments.count, arguments.arguments, &slot, value))
            return InvokeAndReadBoxedBool();
        if (slot == nullptr) [[likely]]
            return value;
        StoreException(slot);
        return false;
    }
    MonoObject* CheckAndInvoke();

    InvocationArguments arguments;

private:
    // InvokeAndGetBool through the invocation's call, reading the boxed result.
    bool InvokeAndReadBoxedBool();
};

// Calls of static managed methods by name; a thrown exception is logged and gives null.
MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments);
MonoObject* InvokeStaticMethodAndLog(MonoMethod* method, void** arguments, MonoObject** exception);
// The first method of that name, any parameter count, of the class found in VortaEngine, then
// VortaEditor, then VortaEditorInternal.
MonoMethod* FindEngineStaticMethod(const char* className, const char* methodName);
