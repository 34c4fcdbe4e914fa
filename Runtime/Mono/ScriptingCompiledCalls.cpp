#include "Runtime/Mono/ScriptingCompiledCalls.h"

#include <mono/metadata/metadata.h>

#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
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

template <class T>
T ReadValue(void* slot)
{
    T value;
    std::memcpy(&value, slot, sizeof(value));
    return value;
}

template <int Kind>
struct Argument;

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

template <bool Instance, bool ReturnsReference, int... Kinds>
struct ThunkCall
{
    using Return = std::conditional_t<ReturnsReference, MonoObject*, void>;

    template <size_t... Index>
    static MonoObject* CallWith(void* entry, MonoObject* object, void* const* arguments, MonoObject** exception,
                                std::index_sequence<Index...>)
    {
        if constexpr (Instance)
        {
            using Thunk = Return (*)(MonoObject*, typename Argument<Kinds>::Type..., MonoObject**);
            if constexpr (ReturnsReference)
                return reinterpret_cast<Thunk>(entry)(object, Argument<Kinds>::Read(arguments[Index])..., exception);
            else
                reinterpret_cast<Thunk>(entry)(object, Argument<Kinds>::Read(arguments[Index])..., exception);
        }
        else
        {
            using Thunk = Return (*)(typename Argument<Kinds>::Type..., MonoObject**);
            if constexpr (ReturnsReference)
                return reinterpret_cast<Thunk>(entry)(Argument<Kinds>::Read(arguments[Index])..., exception);
            else
                reinterpret_cast<Thunk>(entry)(Argument<Kinds>::Read(arguments[Index])..., exception);
        }
        return nullptr;
    }

    static MonoObject* Call(void* entry, MonoObject* object, void* const* arguments, MonoObject** exception)
    {
        return CallWith(entry, object, arguments, exception, std::make_index_sequence<sizeof...(Kinds)>());
    }
};

// The call for the kinds chosen so far followed by the remaining ones.
template <bool Instance, bool ReturnsReference, int... Chosen>
ScriptingMethod::CompiledCall SelectCall(const int* kinds, int remaining)
{
    if (remaining == 0)
        return &ThunkCall<Instance, ReturnsReference, Chosen...>::Call;
    if constexpr (sizeof...(Chosen) < kMaxCompiledArguments)
    {
        switch (kinds[0])
        {
        case kReferenceArgument:
            return SelectCall<Instance, ReturnsReference, Chosen..., kReferenceArgument>(kinds + 1, remaining - 1);
        case kIntArgument:
            return SelectCall<Instance, ReturnsReference, Chosen..., kIntArgument>(kinds + 1, remaining - 1);
        case kBooleanArgument:
            return SelectCall<Instance, ReturnsReference, Chosen..., kBooleanArgument>(kinds + 1, remaining - 1);
        case kFloatArgument:
            return SelectCall<Instance, ReturnsReference, Chosen..., kFloatArgument>(kinds + 1, remaining - 1);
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

ScriptingMethod::CompiledCall FindCompiledCall(MonoMethodSignature* signature, bool isInstance, int& argumentCount)
{
    argumentCount = 0;
    if (signature == nullptr)
        return nullptr;
    const int count = static_cast<int>(mono_signature_get_param_count(signature));
    if (count > kMaxCompiledArguments)
        return nullptr;
    int kinds[kMaxCompiledArguments] = {};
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
    const bool returnsNothing = mono_type_get_type(returnType) == MONO_TYPE_VOID;
    if (!returnsNothing && !IsReferenceType(returnType))
        return nullptr;
    argumentCount = count;
    if (isInstance)
        return returnsNothing ? SelectCall<true, false>(kinds, count) : SelectCall<true, true>(kinds, count);
    return returnsNothing ? SelectCall<false, false>(kinds, count) : SelectCall<false, true>(kinds, count);
}

bool PrepareCompiledCall(const ScriptingMethod& method)
{
    method.compiledEntry = mono_method_get_unmanaged_thunk(method.monoMethod);
    if (method.compiledEntry == nullptr)
        method.compiledCall = nullptr;
    return method.compiledEntry != nullptr;
}

bool RememberReceiverClass(const ScriptingMethod& method, MonoObject* object)
{
    if (mono_object_get_virtual_method(object, method.monoMethod) != method.monoMethod)
        return false;
    method.receiverVTable = object->vtable;
    return true;
}
