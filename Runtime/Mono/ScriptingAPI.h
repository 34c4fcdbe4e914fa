#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScriptingTypeRegistry;
class ScriptingMethodRegistry;

// The engine's one road to the managed runtime.
//
// Raising: every Raise function sets the exception as the calling internal call's pending
// exception and returns; the internal call must then return a neutral value at once. The
// runtime throws the exception when the internal call returns, so native destructors of the
// binding's frame run normally. Messages are printf formats cut to 5,119 bytes.
void RaiseManagedException(const char* ns, const char* klass, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void RaiseSystemException(const char* klass, const char* format, ...) __attribute__((format(printf, 2, 3)));
void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseVortaException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullReferenceExceptionNoMessage();
// The pointer; null raises System.NullReferenceException "(null)" and gives null.
void* CheckNotNullOrRaise(void* pointer);
intptr_t CheckNotNullOrRaiseInt(intptr_t value);

// The message of a raise, formatted and cut as the raise functions do.
std::string FormatExceptionMessage(const char* format, va_list args);

// Strings. Creation never gives null: a failure gives the empty managed string.
MonoString* NewScriptingString(const char* utf8);
MonoString* NewScriptingStringFromStdString(const std::string& text);
MonoString* NewScriptingStringWithLength(const char* utf8, size_t length);
MonoString* NewScriptingStringFromUTF16(const uint16_t* utf16);
// The text in UTF-8, whole: an embedded NUL stays in it.
std::string ScriptingStringToUTF8(MonoString* text);
bool IsUTF16Ascii(const uint16_t* units, size_t count);
// Copies the units as bytes up to the first unit of 128 or more; the copied part stays.
bool NarrowUTF16Ascii(char* destination, const uint16_t* units, size_t count);
// Strings that convert through the allocation-free path have at most this many units.
constexpr size_t kScriptingStringFastPathUnits = 256;

// Arrays. Element accessors check the index against the length: an index out of range (or a
// null array) is logged and gives null, or stores nothing.
size_t GetScriptingArrayLength(MonoArray* array);
size_t GetScriptingArrayLengthNoCheck(MonoArray* array);
void* GetScriptingArrayElementAddress(MonoArray* array, size_t index, size_t elementSize);
MonoObject** GetScriptingArrayElementPtr(MonoArray* array, size_t index);
MonoObject* GetScriptingArrayElement(MonoArray* array, size_t index);
void SetScriptingArrayElement(MonoArray* array, size_t index, MonoObject* value);
MonoArray* NewScriptingArray2D(size_t length0, size_t length1, MonoClass* elementClass);
MonoArray* NewScriptingArray3D(size_t length0, size_t length1, size_t length2, MonoClass* elementClass);
MonoArray* ScriptingObjectToArray(MonoObject* object);
// The fields holding a System.Collections.Generic.List's backing array and its element count
// (32-bit), found by name; null for any other type.
MonoClassField* GetListItemsField(int typeKind, MonoType* type);
MonoClassField* GetListSizeField(int typeKind, MonoType* type);

// Managed engine objects: the instance ID and the cached native pointer after the header. The
// offsets are read from VortaEngine.Object when the engine assembly loads.
void SetManagedObjectFieldOffsets(MonoClass* objectClass);
int GetManagedObjectInstanceID(MonoObject* object);
void* GetManagedObjectCachedPtr(MonoObject* object);
void SetManagedObjectInstanceID(MonoObject* object, int instanceID);
void SetManagedObjectCachedPtr(MonoObject* object, void* pointer);

// Classes, types and objects.
MonoClass* GetEngineScriptingClass(const char* name, bool optional);
const char* GetScriptingClassName(MonoClass* klass);
const char* GetScriptingClassNamespace(MonoClass* klass);
MonoClass* GetScriptingClassParent(MonoClass* klass);
bool IsScriptingClassSubclassOf(MonoClass* klass, MonoClass* base);
bool IsScriptingClassEnum(MonoClass* klass);
MonoClass* GetScriptingObjectClass(MonoObject* object);
MonoClass* GetScriptingTypeClass(MonoType* type);
MonoObject* GetSystemTypeObject(MonoClass* klass);
MonoClass* GetScriptingTypeFromSystemType(MonoObject* systemType, ScriptingTypeRegistry& registry);
MonoObject* InstantiateScriptingObject(MonoClass* klass);
MonoObject* InstantiateManagedObjectForClassID(int classID);
inline MonoObject* ScriptingNullObject(MonoClass*) { return nullptr; }
bool IsScriptingBooleanTrue(MonoObject* object);
void FormatUnsupportedEnumTypeMessage(std::string& out, MonoType* fieldType, MonoType* classType,
                                      const char* fieldName);

// GC handles: always pinned, so a native pointer to the object stays valid while it lives.
uint32_t NewScriptingGCHandle(MonoObject* object);
MonoObject* GetScriptingGCHandleTarget(uint32_t handle);
void FreeScriptingGCHandle(uint32_t handle);

// Methods.
const char* GetScriptingMethodName(const ScriptingMethod* method);
int GetScriptingMethodParamCount(const ScriptingMethod* method);
MonoClass* GetScriptingMethodReturnClass(const ScriptingMethod* method);
// A method with type parameters of its own (void Step<T>()): it has no code until it is
// instantiated, and the runtime aborts the process when it is called as it stands.
bool ScriptingMethodHasOwnTypeParameters(MonoMethod* method);
MonoClass* GetScriptingMethodFirstParamType(const ScriptingMethod* method, ScriptingTypeRegistry& registry);
inline bool IsScriptingMethodInstance(const ScriptingMethod* method) { return method->isInstance; }
bool ScriptingMethodHasAttribute(const ScriptingMethod* method, MonoClass* attributeClass);
ScriptingMethod* GetScriptingVirtualMethod(MonoObject* object, const ScriptingMethod* method,
                                           ScriptingMethodRegistry& registry);
void CollectScriptingMethodsOfClass(MonoClass* klass, ScriptingMethodRegistry& registry,
                                    std::vector<ScriptingMethod*>& out);

// Threads. Only attached threads may run managed code or create managed objects.
bool IsCurrentThreadAttachedToScripting();
// Logs "Thread is not attached to scripting runtime" and gives false on an unattached thread.
bool CheckCurrentThreadAttachedToScripting();

// Running managed code. The exception slot receives a thrown exception; callers clear it.
struct InvocationArguments;
MonoObject* InvokeScriptingMethod(const ScriptingMethod* method, MonoObject* object,
                                  InvocationArguments& arguments, MonoObject** exception);
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception);
void InvokeDefaultConstructorAndLog(MonoObject* object);

// Logs a managed exception through the log sink (mode 0x20104) with its message, processed and
// full stack traces, file and line; a non-empty prefix goes before the message.
void LogManagedException(MonoObject* exception, int instanceID, const char* prefix = "");
