/*
 * Wraps the Mono embedding API in free functions that raise exceptions, convert strings, reach
 * into arrays and objects, query classes and methods, and run constructors. The raise functions
 * format a message, pick an assembly image and leave the exception pending, so control comes back
 * to the native caller. Strings and objects are created in the current domain, so the calling
 * thread must be attached first. The shared state is the pair of field offsets for managed engine
 * objects: they start from an assumed layout, and SetManagedObjectFieldOffsets replaces them
 * before the accessors can follow a different one. Classes and methods found through reflection
 * are mostly handed out through the registries the caller passes in.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Runtime/Mono/ScriptingCompiledCalls.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"

#include <mono/metadata/blob.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kExceptionMessageBufferSize = 5120;
constexpr int kLogModeNotAttached = 0x40001;

// The layout VortaEngine.Object has on this runtime; replaced by the offsets the runtime
// reports once the engine assembly is loaded.
size_t s_InstanceIDOffset = sizeof(MonoObject);
// The instance ID is a 4-byte int, but the pointer after it is aligned to its own size, so the
// step is sizeof(void*). With a 16-byte header on a 64-bit platform the ID is at 16 and the
// pointer at 24.
size_t s_CachedPtrOffset = sizeof(MonoObject) + sizeof(void*);

// Cuts a trailing partial UTF-8 sequence, which the runtime would refuse as a whole.
void TrimPartialUTF8(std::string& text)
{
    // Steps back over at most three continuation bytes to the lead byte, then compares the length
    // the lead announces with the bytes present. Text ending in E2 82 has a lead that wants 3
    // bytes and only 2 are there, so both go; E2 82 AC is complete and stays.
    size_t end = text.size();
    size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80 && end - start < 3)
        --start;
    // Empty text, or text of nothing but continuation bytes, has no lead byte to judge by and is
    // left as it is.
    if (start == 0)
        return;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    if (lead < 0x80)
        return;
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (end - (start - 1) < expected)
        text.resize(start - 1);
}

void SetPendingException(MonoException* exception)
{
    // The false argument means "do not overwrite": when an internal call raises twice, the first
    // exception is the one managed code sees.
    if (exception != nullptr)
        mono_runtime_set_pending_exception(exception, false);
}

void RaiseFromImage(MonoImage* image, const char* ns, const char* klass, const char* format, va_list args)
{
    // Formatted before the image is checked, because the log line for an unloaded assembly needs
    // the text too, and a va_list can be walked only once.
    std::string message = FormatExceptionMessage(format, args);
    // Without an image no exception becomes pending: the error is only logged, and the managed
    // caller goes on with whatever neutral value the internal call returns.
    if (image == nullptr)
    {
        VORTA_ERROR("Unable to raise %s.%s: its assembly is not loaded (%s)", ns, klass, message.c_str());
        return;
    }
    SetPendingException(mono_exception_from_name_msg(image, ns, klass, message.c_str()));
}

MonoImage* GetEngineImage()
{
    // Null before the manager exists; RaiseFromImage turns that into a log line.
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineImage() : nullptr;
}

// The offset counts from the start of the object, header included, as mono_field_get_offset
// reports it. Neither the object nor the type is checked. Writes through the reference bypass the
// GC write barrier, so it must not be used to store managed references.
template <typename T>
T& FieldAt(MonoObject* object, size_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}
}

std::string FormatExceptionMessage(const char* format, va_list args)
{
    char buffer[kExceptionMessageBufferSize];
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return std::string();
    // vsnprintf returns the length the whole text would have had, not what it wrote. For a
    // 6,000-byte message the buffer holds 5,119 bytes and the terminator, so the length must be
    // clamped or the string would read past the buffer.
    std::string message(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
    // Only a cut can split a character, so text that fitted is not touched.
    if (static_cast<size_t>(length) >= sizeof(buffer))
        TrimPartialUTF8(message);
    return message;
}

void RaiseManagedException(const char* ns, const char* klass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), ns, klass, format, args);
    // Reached even after a raise, since RaiseFromImage only marks the exception as pending and
    // returns; the same holds for the other variadic raise functions below.
    va_end(args);
}

void RaiseSystemException(const char* klass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", klass, format, args);
    va_end(args);
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", "IndexOutOfRangeException", format, args);
    va_end(args);
}

void RaiseNullReferenceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", "NullReferenceException", format, args);
    va_end(args);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System", "ArgumentException", format, args);
    va_end(args);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(mono_get_corlib(), "System.Security", "SecurityException", format, args);
    va_end(args);
}

void RaiseVortaException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The engine image can be null while the engine assembly is not loaded, unlike corlib, which
    // the other raise functions use.
    RaiseFromImage(GetEngineImage(), "VortaEngine", "VortaException", format, args);
    va_end(args);
}

void RaiseNullReferenceExceptionNoMessage()
{
    SetPendingException(mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", ""));
}

// Execution continues after the raise, so the caller must still test the result and return before
// using the pointer.
void* CheckNotNullOrRaise(void* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

intptr_t CheckNotNullOrRaiseInt(intptr_t value)
{
    if (value == 0)
        RaiseNullReferenceException("(null)");
    return value;
}

MonoString* NewScriptingString(const char* utf8)
{
    MonoString* result = utf8 != nullptr ? mono_string_new_wrapper(utf8) : nullptr;
    // Null input and a failed conversion both end here, which is how the creation functions keep
    // their promise of a non-null string.
    return result != nullptr ? result : mono_string_empty(mono_domain_get());
}

MonoString* NewScriptingStringFromStdString(const std::string& text)
{
    // Passes the size along, so an embedded NUL does not end the managed string early.
    return NewScriptingStringWithLength(text.data(), text.size());
}

MonoString* NewScriptingStringWithLength(const char* utf8, size_t length)
{
    MonoString* result = nullptr;
    // Managed string lengths are signed 32-bit. A larger length is refused here, before the cast
    // to unsigned int could silently drop its upper bits.
    if (utf8 != nullptr && length <= 0x7FFFFFFF)
        result = mono_string_new_len(mono_domain_get(), utf8, static_cast<unsigned int>(length));
    return result != nullptr ? result : mono_string_empty(mono_domain_get());
}

MonoString* NewScriptingStringFromUTF16(const uint16_t* utf16)
{
    // There is no length argument, so the units must end with a zero unit. The const_cast only
    // satisfies the runtime's signature.
    MonoString* result = utf16 != nullptr ? mono_string_from_utf16(const_cast<mono_unichar2*>(utf16)) : nullptr;
    return result != nullptr ? result : mono_string_empty(mono_domain_get());
}

bool IsUTF16Ascii(const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

// Writes no terminator, and the destination needs room for count bytes. After a false result it
// holds only the units before the first non-ASCII one, so the caller has to start again with
// another conversion.
bool NarrowUTF16Ascii(char* destination, const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        destination[i] = static_cast<char>(units[i]);
    }
    return true;
}

namespace
{
// Picks the shortest encoding by range: U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. It does not
// look for surrogates; UTF16ToUTF8WithReplacement has combined or replaced them before calling.
void AppendUTF8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// UTF-16 that holds a surrogate without its partner (text cut inside a character): each lone
// surrogate becomes U+FFFD, as the managed UTF-8 encoder writes it, and the rest stays as it is.
std::string UTF16ToUTF8WithReplacement(const uint16_t* units, size_t length)
{
    std::string out;
    // Three bytes per unit is the worst case, since a surrogate pair needs four bytes for two
    // units, so the string never has to grow in the loop.
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i)
    {
        const uint32_t unit = units[i];
        // The length test comes before the look at the next unit, so a high surrogate at the very
        // end counts as lone instead of reading past the text.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
        {
            // Each half carries ten bits above 0x10000. For D83D DE00: 0x3D << 10 is 0xF400, the
            // low half adds 0x200, and the sum is 0x1F600.
            AppendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // Skips the low half just used; otherwise the next round would take it for a lone
            // surrogate and add a U+FFFD.
            ++i;
        }
        else if (unit >= 0xD800 && unit < 0xE000)
            AppendUTF8(out, 0xFFFD);
        else
            AppendUTF8(out, unit);
    }
    return out;
}
} // namespace

// Tries three ways in order: a stack buffer for short ASCII text, the runtime's converter for
// other text, and the unit-by-unit converter when there is an embedded NUL or the runtime's
// converter gives null. A null string gives empty text.
std::string ScriptingStringToUTF8(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    size_t length = static_cast<size_t>(mono_string_length(text));
    const uint16_t* units = mono_string_chars(text);
    if (length <= kScriptingStringFastPathUnits)
    {
        char buffer[kScriptingStringFastPathUnits + 1];
        // A NUL unit is below 128 and passes as ASCII, so short text keeps it through the length
        // given to the string constructor. On failure the half-filled buffer is simply dropped.
        if (NarrowUTF16Ascii(buffer, units, length))
        {
            buffer[length] = '\0';
            return std::string(buffer, length);
        }
    }
    // The runtime's conversion answers a C string, which would end at an embedded NUL.
    if (std::find(units, units + length, uint16_t{0}) != units + length)
        return UTF16ToUTF8WithReplacement(units, length);
    char* converted = mono_string_to_utf8(text);
    if (converted == nullptr)
        return UTF16ToUTF8WithReplacement(units, length);
    std::string result(converted);
    // The converted buffer belongs to the caller and was allocated by the runtime, so it is
    // released with mono_free once the text is copied.
    mono_free(converted);
    return result;
}

size_t GetScriptingArrayLength(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

size_t GetScriptingArrayLengthNoCheck(MonoArray* array)
{
    // Reads the length straight from the array, so the array must not be null.
    return mono_array_length(array);
}

// The elementSize must be the array's real element size, as the address is the start of the data
// plus index times that size. With a length of 3, index 2 is the last accepted; a negative index
// converted to size_t becomes huge and is refused as well.
void* GetScriptingArrayElementAddress(MonoArray* array, size_t index, size_t elementSize)
{
    size_t length = GetScriptingArrayLength(array);
    if (index >= length)
    {
        VORTA_ERROR("Array element %zu is out of range (the array holds %zu)", index, length);
        return nullptr;
    }
    return mono_array_addr_with_size(array, static_cast<int>(elementSize), index);
}

// Meant for arrays of references. In an array of value types the element's own bytes would be
// taken for an object pointer.
MonoObject** GetScriptingArrayElementPtr(MonoArray* array, size_t index)
{
    return static_cast<MonoObject**>(GetScriptingArrayElementAddress(array, index, sizeof(MonoObject*)));
}

MonoObject* GetScriptingArrayElement(MonoArray* array, size_t index)
{
    // A null result can mean a null element as well as a bad index; only the log tells them apart.
    MonoObject** element = GetScriptingArrayElementPtr(array, index);
    return element != nullptr ? *element : nullptr;
}

void SetScriptingArrayElement(MonoArray* array, size_t index, MonoObject* value)
{
    MonoObject** element = GetScriptingArrayElementPtr(array, index);
    // A plain store could hide the new reference from a generational collector, so it goes through
    // the write barrier. The value's class is not compared with the array's element class.
    if (element != nullptr)
        mono_gc_wbarrier_set_arrayref(array, element, value);
}

MonoArray* NewScriptingArray2D(size_t length0, size_t length1, MonoClass* elementClass)
{
    // Rank 2 makes a true rectangular array, T[,], not an array of arrays. The null lower bounds
    // passed below make both dimensions start at 0.
    MonoClass* arrayClass = mono_array_class_get(elementClass, 2);
    uintptr_t lengths[2] = {length0, length1};
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
}

MonoArray* NewScriptingArray3D(size_t length0, size_t length1, size_t length2, MonoClass* elementClass)
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, 3);
    uintptr_t lengths[3] = {length0, length1, length2};
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
}

// A bare cast without a type check: the object must be an array or null.
MonoArray* ScriptingObjectToArray(MonoObject* object)
{
    return reinterpret_cast<MonoArray*>(object);
}

namespace
{
// Accepts any instantiation, such as List<int> or List<string>, because they share the name List`1
// and the corlib image. The image test keeps out a class of the same name from another assembly.
// The result is the concrete instantiation, so fields looked up on it belong to that list type.
MonoClass* GetCorlibListClass(int typeKind, MonoType* type)
{
    if (typeKind != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    if (klass == nullptr || std::strcmp(mono_class_get_name(klass), "List`1") != 0 ||
        mono_class_get_image(klass) != mono_get_corlib())
        return nullptr;
    return klass;
}
}

// By name: the class library is free to reorder the list's fields.
MonoClassField* GetListItemsField(int typeKind, MonoType* type)
{
    MonoClass* klass = GetCorlibListClass(typeKind, type);
    return klass != nullptr ? mono_class_get_field_from_name(klass, "_items") : nullptr;
}

MonoClassField* GetListSizeField(int typeKind, MonoType* type)
{
    MonoClass* klass = GetCorlibListClass(typeKind, type);
    return klass != nullptr ? mono_class_get_field_from_name(klass, "_size") : nullptr;
}

// Both fields are looked up before either offset is stored, so a missing field leaves the previous
// pair intact instead of mixing two layouts.
void SetManagedObjectFieldOffsets(MonoClass* objectClass)
{
    if (objectClass == nullptr)
        return;
    MonoClassField* instanceID = mono_class_get_field_from_name(objectClass, "instanceId");
    MonoClassField* cachedPtr = mono_class_get_field_from_name(objectClass, "cachedNativePtr");
    if (instanceID == nullptr || cachedPtr == nullptr)
    {
        VORTA_ERROR("VortaEngine.Object lacks its instanceId or cachedNativePtr field");
        return;
    }
    s_InstanceIDOffset = mono_field_get_offset(instanceID);
    s_CachedPtrOffset = mono_field_get_offset(cachedPtr);
}

// Unlike the two setters below, which need a real object, the getters accept null and answer 0 or
// null.
int GetManagedObjectInstanceID(MonoObject* object)
{
    return object != nullptr ? FieldAt<int>(object, s_InstanceIDOffset) : 0;
}

void* GetManagedObjectCachedPtr(MonoObject* object)
{
    return object != nullptr ? FieldAt<void*>(object, s_CachedPtrOffset) : nullptr;
}

void SetManagedObjectInstanceID(MonoObject* object, int instanceID)
{
    FieldAt<int>(object, s_InstanceIDOffset) = instanceID;
}

void SetManagedObjectCachedPtr(MonoObject* object, void* pointer)
{
    // The stored value is a native address, not a managed reference, so no GC write barrier is
    // needed.
    FieldAt<void*>(object, s_CachedPtrOffset) = pointer;
}

MonoClass* GetEngineScriptingClass(const char* name, bool optional)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineClass(name, optional) : nullptr;
}

const char* GetScriptingClassName(MonoClass* klass) { return mono_class_get_name(klass); }
const char* GetScriptingClassNamespace(MonoClass* klass) { return mono_class_get_namespace(klass); }
MonoClass* GetScriptingClassParent(MonoClass* klass) { return mono_class_get_parent(klass); }

bool IsScriptingClassSubclassOf(MonoClass* klass, MonoClass* base)
{
    // The true argument includes interfaces, so a class counts as a subclass of an interface it
    // implements. A class also counts as a subclass of itself.
    return klass != nullptr && base != nullptr && mono_class_is_subclass_of(klass, base, true);
}

bool IsScriptingClassEnum(MonoClass* klass) { return mono_class_is_enum(klass); }
MonoClass* GetScriptingObjectClass(MonoObject* object) { return mono_object_get_class(object); }
MonoClass* GetScriptingTypeClass(MonoType* type) { return mono_type_get_class(type); }

MonoObject* GetSystemTypeObject(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
}

MonoClass* GetScriptingTypeFromSystemType(MonoObject* systemType, ScriptingTypeRegistry& registry)
{
    if (systemType == nullptr)
        return nullptr;
    // The cast is unchecked: the object must really be a System.Type.
    MonoType* type = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(systemType));
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(type) : nullptr;
    return klass != nullptr ? registry.GetType(klass) : nullptr;
}

// Allocates zeroed memory without running a constructor; InvokeDefaultConstructor does that as a
// separate step.
MonoObject* InstantiateScriptingObject(MonoClass* klass)
{
    return mono_object_new(mono_domain_get(), klass);
}

MonoObject* InstantiateManagedObjectForClassID(int classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoVTable* vtable = manager != nullptr ? manager->GetClassVTable(classID) : nullptr;
    // The vtable already fixes class and domain, so nothing is looked up here. As with
    // InstantiateScriptingObject, no constructor runs.
    return vtable != nullptr ? mono_object_new_specific(vtable) : nullptr;
}

bool IsScriptingBooleanTrue(MonoObject* object)
{
    if (object == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    // The type is tested before unboxing, since reading the payload as a boolean only makes sense
    // for a boxed bool. A boxed int of 1 therefore gives false.
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(object)) != 0;
}

void FormatUnsupportedEnumTypeMessage(std::string& out, MonoType* fieldType, MonoType* classType,
                                      const char* fieldName)
{
    char* fieldTypeName = mono_type_get_name(fieldType);
    char* classTypeName = mono_type_get_name(classType);
    char buffer[1024];
    snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'",
             fieldTypeName != nullptr ? fieldTypeName : "", fieldName != nullptr ? fieldName : "",
             classTypeName != nullptr ? classTypeName : "");
    // The runtime allocated both names for the caller. snprintf has already copied them into the
    // buffer, cutting the message at 1,023 bytes, so they can go before out is set.
    mono_free(fieldTypeName);
    mono_free(classTypeName);
    out = buffer;
}

// The handle keeps the object alive until FreeScriptingGCHandle is called with it, so each one
// needs a matching free.
uint32_t NewScriptingGCHandle(MonoObject* object) { return mono_gchandle_new(object, true); }
MonoObject* GetScriptingGCHandleTarget(uint32_t handle) { return mono_gchandle_get_target(handle); }
void FreeScriptingGCHandle(uint32_t handle) { mono_gchandle_free(handle); }

const char* GetScriptingMethodName(const ScriptingMethod* method)
{
    return mono_method_get_name(method->monoMethod);
}

int GetScriptingMethodParamCount(const ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    // The count leaves out the implicit this. A signature that cannot be read gives 0, the same
    // answer as a method without parameters.
    return signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
}

bool ScriptingMethodHasOwnTypeParameters(MonoMethod* method)
{
    if (method == nullptr)
        return false;
    uint32_t token = mono_method_get_token(method);
    MonoClass* klass = mono_method_get_class(method);
    MonoImage* image = klass != nullptr ? mono_class_get_image(klass) : nullptr;
    // A token holds its table in the top byte and its row below: 0x06000005 is row 5 of the method
    // table. Tokens of other tables have no row to compare with and give false.
    if (image == nullptr || mono_metadata_token_table(token) != MONO_TABLE_METHOD)
        return false;
    // The method owns a row of the generic-parameter table when it declares type parameters.
    const MonoTableInfo* parameters = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    const int rows = parameters != nullptr ? mono_table_info_get_rows(parameters) : 0;
    // The owner column packs a row with a tag bit telling types from methods. Method row 5 is (5
    // << 1) | 1 = 11, while type row 5 is 10, so type parameters of the enclosing class do not
    // match.
    const uint32_t owner = (mono_metadata_token_index(token) << MONO_TYPEORMETHOD_BITS) | MONO_TYPEORMETHOD_METHOD;
    for (int row = 0; row < rows; ++row)
        if (mono_metadata_decode_row_col(parameters, row, MONO_GENERICPARAM_OWNER) == owner)
            return true;
    return false;
}

// A void method gives the System.Void class, not null; null means the signature or return type
// could not be had.
MonoClass* GetScriptingMethodReturnClass(const ScriptingMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    if (signature == nullptr)
        return nullptr;
    MonoType* returnType = mono_signature_get_return_type(signature);
    return returnType != nullptr ? mono_class_from_mono_type(returnType) : nullptr;
}

MonoClass* GetScriptingMethodFirstParamType(const ScriptingMethod* method, ScriptingTypeRegistry& registry)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    if (signature == nullptr || mono_signature_get_param_count(signature) == 0)
        return nullptr;
    void* iterator = nullptr;
    MonoType* first = mono_signature_get_params(signature, &iterator);
    MonoClass* klass = first != nullptr ? mono_class_from_mono_type(first) : nullptr;
    return klass != nullptr ? registry.GetType(klass) : nullptr;
}

bool ScriptingMethodHasAttribute(const ScriptingMethod* method, MonoClass* attributeClass)
{
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method->monoMethod);
    if (attributes == nullptr)
        return false;
    // A null attribute class gives false, but only after the attribute info has been fetched, so
    // the release below runs on this path too.
    bool found = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, attributeClass);
    mono_custom_attrs_free(attributes);
    return found;
}

ScriptingMethod* GetScriptingVirtualMethod(MonoObject* object, const ScriptingMethod* method,
                                           ScriptingMethodRegistry& registry)
{
    // Finds the override that the object's runtime class would run; a method that is not virtual
    // comes back as itself. The object must not be null.
    MonoMethod* resolved = mono_object_get_virtual_method(object, method->monoMethod);
    return resolved != nullptr ? registry.GetMethod(resolved) : nullptr;
}

// Lists only the methods the class itself declares, constructors and property accessors included;
// inherited ones need a walk over the parents. Results are appended, so what out already holds
// stays.
void CollectScriptingMethodsOfClass(MonoClass* klass, ScriptingMethodRegistry& registry,
                                    std::vector<ScriptingMethod*>& out)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        out.push_back(registry.GetMethod(method));
}

bool IsCurrentThreadAttachedToScripting()
{
    // mono_thread_current aborts on a thread the runtime does not know; the domain is null there.
    return mono_domain_get() != nullptr;
}

bool CheckCurrentThreadAttachedToScripting()
{
    if (IsCurrentThreadAttachedToScripting())
        return true;
    LogFormatted(kLogModeNotAttached, __LINE__, 0, "Thread is not attached to scripting runtime");
    return false;
}

MonoObject* InvokeScriptingMethod(const ScriptingMethod* method, MonoObject* object,
                                  InvocationArguments& arguments, MonoObject** exception)
{
    return RunScriptingMethod(*method, object, arguments.count, arguments.arguments, exception);
}

// Searches only the object's own class for a parameterless .ctor. When there is none, nothing runs
// and the exception slot is cleared, so exception must point to a real slot.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception)
{
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
        {
            VORTA_ERROR("Error looking up signature for method %s.%s", mono_class_get_name(klass),
                        mono_method_get_name(method));
            // One unreadable signature does not end the search; the constructor may still follow.
            continue;
        }
        // A static constructor is named .cctor, so the exact name comparison passes it over even
        // though it takes no parameters.
        if (mono_signature_get_param_count(signature) != 0 || std::strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        // On an unattached thread the constructor is skipped and the exception slot keeps what the
        // caller put there, which is why InvokeDefaultConstructorAndLog starts it at null.
        if (CheckCurrentThreadAttachedToScripting())
            mono_runtime_invoke(method, object, nullptr, exception);
        return;
    }
    *exception = nullptr;
}

void InvokeDefaultConstructorAndLog(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoObject* exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
}

void LogManagedException(MonoObject* exception, int instanceID, const char* prefix)
{
    ExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    if (prefix != nullptr && prefix[0] != '\0')
        info.message = prefix + info.message;
    // The C strings point into info, so they are valid only while info lives, that is, until this
    // function returns.
    LogMessageCore(info.message.c_str(), info.processedStackTrace.c_str(), info.stackTrace.c_str(),
                   info.errorNumber, info.file.c_str(), info.line, kLogModeScriptingException, instanceID, 0);
}
