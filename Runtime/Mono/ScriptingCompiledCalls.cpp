/*
 * Turns a Mono method signature into a C++ function that calls the method's unmanaged thunk with
 * correctly typed arguments. FindCompiledCall reduces the parameters and the return to small
 * integer kinds, SelectCall turns those run-time kinds into template arguments, and CallFor names
 * the function for them. That function, mostly an instance of ThunkCall, unpacks the argument
 * slots and makes the call. The thunk itself is fetched separately by PrepareCompiledCall, and
 * RememberReceiverClass keeps the last receiver vtable for which calling it is equivalent to a
 * virtual call.
 */
#include "Runtime/Mono/ScriptingCompiledCalls.h"

#include <mono/metadata/metadata.h>

#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
// Bounds both the kinds array and the template recursion in SelectCall. With four kinds, each
// pairing of receiver and return gets 1 + 4 + 16 = 21 argument lists, 126 over the six pairings; a
// limit of three would add 384 more.
constexpr int kMaxCompiledArguments = 2;

// How a parameter reaches the thunk. The slot is what the runtime's invoke reads for it: the
// reference itself, or the address of the value.
enum ArgumentKind
{
    kNotPassable = -1,
    kReferenceArgument,
    kIntArgument,
    kBooleanArgument,
    kFloatArgument,
};

// Copies the bytes because the slot is an untyped address; this assumes neither its alignment nor
// the type of the object behind it. T must be trivially copyable.
template <class T>
T ReadValue(void* slot)
{
    T value;
    std::memcpy(&value, slot, sizeof(value));
    return value;
}

template <int Kind>
struct Argument;

// The slot already is the object pointer, so it is passed on without being dereferenced and a null
// reference arrives as null.
template <>
struct Argument<kReferenceArgument>
{
    using Type = void*;
    static Type Read(void* slot) { return slot; }
};

template <>
struct Argument<kIntArgument>
{
    using Type = int32_t;
    static Type Read(void* slot) { return ReadValue<Type>(slot); }
};

// Reads exactly sizeof(MonoBoolean) bytes; reading the slot as an int would take in neighbouring
// bytes.
template <>
struct Argument<kBooleanArgument>
{
    using Type = MonoBoolean;
    static Type Read(void* slot) { return ReadValue<Type>(slot); }
};

template <>
struct Argument<kFloatArgument>
{
    using Type = float;
    static Type Read(void* slot) { return ReadValue<Type>(slot); }
};

// What a method gives back, as its thunk returns it.
enum ReturnKind
{
    kReturnsNothing,
    kReturnsReference,
    kReturnsBoolean,
};

// Type is the thunk's own return type, and Give converts it to the MonoObject* that every compiled
// call returns. The void case has no Give, since there is no value to hand it.
template <int Kind>
struct ReturnOf;

template <>
struct ReturnOf<kReturnsNothing>
{
    using Type = void;
};

template <>
struct ReturnOf<kReturnsReference>
{
    using Type = MonoObject*;
    static MonoObject* Give(MonoObject* value) { return value; }
};

template <>
struct ReturnOf<kReturnsBoolean>
{
    using Type = MonoBoolean;
    // Any non-null pointer stands for true; it is never dereferenced.
    static MonoObject* Give(MonoBoolean value) { return value != 0 ? reinterpret_cast<MonoObject*>(uintptr_t{1}) : nullptr; }
};

// The thunk takes the receiver first if there is one, then the arguments, then the exception slot.
// The function pointer type must match the method exactly, because a float and an int may travel
// in different registers.
template <bool Instance, int Returns, int... Kinds>
struct ThunkCall
{
    using Return = typename ReturnOf<Returns>::Type;

    // Kinds and Index expand in step, so they must have equal length. For a reference and a float
    // the arguments become Read(arguments[0]) as void* and Read(arguments[1]) as float.
    template <size_t... Index>
    static MonoObject* CallWith(void* entry, MonoObject* object, void* const* arguments, MonoObject** exception,
                                std::index_sequence<Index...>)
    {
        if constexpr (Instance)
        {
            using Thunk = Return (*)(MonoObject*, typename Argument<Kinds>::Type..., MonoObject**);
            if constexpr (Returns != kReturnsNothing)
                return ReturnOf<Returns>::Give(
                    reinterpret_cast<Thunk>(entry)(object, Argument<Kinds>::Read(arguments[Index])..., exception));
            else
                reinterpret_cast<Thunk>(entry)(object, Argument<Kinds>::Read(arguments[Index])..., exception);
        }
        else
        {
            using Thunk = Return (*)(typename Argument<Kinds>::Type..., MonoObject**);
            if constexpr (Returns != kReturnsNothing)
                return ReturnOf<Returns>::Give(
                    reinterpret_cast<Thunk>(entry)(Argument<Kinds>::Read(arguments[Index])..., exception));
            else
                reinterpret_cast<Thunk>(entry)(Argument<Kinds>::Read(arguments[Index])..., exception);
        }
        // Reached only when the method returns nothing; the other branches have returned by then.
        return nullptr;
    }

    static MonoObject* Call(void* entry, MonoObject* object, void* const* arguments, MonoObject** exception)
    {
        return CallWith(entry, object, arguments, exception, std::make_index_sequence<sizeof...(Kinds)>());
    }
};

// Three signatures get named functions instead of the equivalent ThunkCall instance, because the
// inline runners recognise them by comparing addresses. Returning the instance here would still
// call correctly but miss those shortcuts.
template <bool Instance, int Returns, int... Chosen>
constexpr ScriptingMethod::CompiledCall CallFor()
{
    if constexpr (Instance && Returns == kReturnsNothing && std::is_same_v<std::integer_sequence<int, Chosen...>,
                                                                          std::integer_sequence<int, kReferenceArgument>>)
        return &CompiledInstanceCallWithReference;
    else if constexpr (Instance && Returns == kReturnsNothing &&
                       std::is_same_v<std::integer_sequence<int, Chosen...>, std::integer_sequence<int, kFloatArgument>>)
        return &CompiledInstanceCallWithFloat;
    else if constexpr (Instance && Returns == kReturnsBoolean && sizeof...(Chosen) == 0)
        return &CompiledInstanceBooleanCall;
    else
        return &ThunkCall<Instance, Returns, Chosen...>::Call;
}

// The call for the kinds chosen so far followed by the remaining ones.
template <bool Instance, int Returns, int... Chosen>
ScriptingMethod::CompiledCall SelectCall(const int* kinds, int remaining)
{
    // For kinds {reference, float} and remaining 2, the calls go from an empty list to <reference>
    // with 1 left, then to <reference, float> with 0 left, which ends here.
    if (remaining == 0)
        return CallFor<Instance, Returns, Chosen...>();
    // The test must be constexpr: it stops the compiler from instantiating ever longer lists.
    if constexpr (sizeof...(Chosen) < kMaxCompiledArguments)
    {
        switch (kinds[0])
        {
        case kReferenceArgument:
            return SelectCall<Instance, Returns, Chosen..., kReferenceArgument>(kinds + 1, remaining - 1);
        case kIntArgument:
            return SelectCall<Instance, Returns, Chosen..., kIntArgument>(kinds + 1, remaining - 1);
        case kBooleanArgument:
            return SelectCall<Instance, Returns, Chosen..., kBooleanArgument>(kinds + 1, remaining - 1);
        case kFloatArgument:
            return SelectCall<Instance, Returns, Chosen..., kFloatArgument>(kinds + 1, remaining - 1);
        default:
            break;
        }
    }
    return nullptr;
}

bool IsReferenceType(MonoType* type)
{
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_CLASS:
    case MONO_TYPE_OBJECT:
    case MONO_TYPE_STRING:
    case MONO_TYPE_SZARRAY:
    case MONO_TYPE_ARRAY:
        return true;
    // A generic instance can be a class such as List<int> or a struct such as KeyValuePair, so the
    // type code alone does not decide it.
    case MONO_TYPE_GENERICINST:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        return klass != nullptr && !mono_class_is_valuetype(klass);
    }
    default:
        return false;
    }
}

int KindOfParameter(MonoType* type)
{
    // Must come first: the type code of a ref int is still that of an int, and the thunk would get
    // a value where it expects an address.
    if (mono_type_is_byref(type))
        return kNotPassable;
    if (IsReferenceType(type))
        return kReferenceArgument;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_I4:
        return kIntArgument;
    case MONO_TYPE_BOOLEAN:
        return kBooleanArgument;
    case MONO_TYPE_R4:
        return kFloatArgument;
    default:
        return kNotPassable;
    }
}
} // namespace

MonoObject* CompiledInstanceCallWithReference(void* entry, MonoObject* object, void* const* arguments,
                                              MonoObject** exception)
{
    return ThunkCall<true, kReturnsNothing, kReferenceArgument>::Call(entry, object, arguments, exception);
}

MonoObject* CompiledInstanceCallWithFloat(void* entry, MonoObject* object, void* const* arguments,
                                          MonoObject** exception)
{
    return ThunkCall<true, kReturnsNothing, kFloatArgument>::Call(entry, object, arguments, exception);
}

MonoObject* CompiledInstanceBooleanCall(void* entry, MonoObject* object, void* const* arguments,
                                        MonoObject** exception)
{
    return ThunkCall<true, kReturnsBoolean>::Call(entry, object, arguments, exception);
}

ScriptingMethod::CompiledCall FindCompiledCall(MonoMethodSignature* signature, bool isInstance, int& argumentCount,
                                               bool& returnsBoolean)
{
    // Every refusal below leaves these values in place; the real ones are stored only once the
    // whole signature is accepted.
    argumentCount = 0;
    returnsBoolean = false;
    if (signature == nullptr)
        return nullptr;
    const int count = static_cast<int>(mono_signature_get_param_count(signature));
    // Also keeps the loop below within the kinds array.
    if (count > kMaxCompiledArguments)
        return nullptr;
    int kinds[kMaxCompiledArguments] = {};
    // Mono's parameter walk starts from a null iterator and advances it on each call.
    void* iterator = nullptr;
    for (int i = 0; i < count; ++i)
    {
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        kinds[i] = parameter != nullptr ? KindOfParameter(parameter) : kNotPassable;
        if (kinds[i] == kNotPassable)
            return nullptr;
    }
    MonoType* returnType = mono_signature_get_return_type(signature);
    if (returnType == nullptr || mono_type_is_byref(returnType))
        return nullptr;
    // A string return keeps this value, while an int return is neither void, boolean nor a
    // reference and is refused.
    ReturnKind returns = kReturnsReference;
    if (mono_type_get_type(returnType) == MONO_TYPE_VOID)
        returns = kReturnsNothing;
    else if (mono_type_get_type(returnType) == MONO_TYPE_BOOLEAN)
        returns = kReturnsBoolean;
    else if (!IsReferenceType(returnType))
        return nullptr;
    argumentCount = count;
    returnsBoolean = returns == kReturnsBoolean;
    // Template arguments must be constants, so each run-time return kind and receiver choice is
    // spelled out.
    switch (returns)
    {
    case kReturnsNothing:
        return isInstance ? SelectCall<true, kReturnsNothing>(kinds, count) : SelectCall<false, kReturnsNothing>(kinds, count);
    case kReturnsBoolean:
        return isInstance ? SelectCall<true, kReturnsBoolean>(kinds, count) : SelectCall<false, kReturnsBoolean>(kinds, count);
    default:
        return isInstance ? SelectCall<true, kReturnsReference>(kinds, count)
                          : SelectCall<false, kReturnsReference>(kinds, count);
    }
}

bool PrepareCompiledCall(const ScriptingMethod& method)
{
    method.compiledEntry = mono_method_get_unmanaged_thunk(method.monoMethod);
    // Clearing both calls makes the runners' null tests fail from now on; otherwise the missing
    // entry would send each later call back here.
    if (method.compiledEntry == nullptr)
    {
        method.compiledCall = nullptr;
        method.compiledBooleanCall = nullptr;
    }
    return method.compiledEntry != nullptr;
}

MonoObject* InvokeThroughRuntime(const ScriptingMethod& method, MonoObject* object, void** arguments,
                                 MonoObject** exception)
{
    return mono_runtime_invoke(method.monoMethod, object, arguments, exception);
}

// The object must not be null. Only one vtable is kept, so receivers of alternating classes
// replace each other and repeat the lookup.
bool RememberReceiverClass(const ScriptingMethod& method, MonoObject* object)
{
    // The virtual lookup gives the override if the object's class has one. Such a class is not
    // remembered, so its objects are looked up on every call.
    if (mono_object_get_virtual_method(object, method.monoMethod) != method.monoMethod)
        return false;
    method.receiverVTable = object->vtable;
    return true;
}
