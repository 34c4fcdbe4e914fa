/*
 * Runs one script component: it makes the managed instance, registers the behaviour for the
 * callbacks its class has, and passes engine events on to script methods. The script cache
 * supplies the class and a method table, with fixed entries first and the message with ID n at
 * kMethodCount + n. Registration calls Awake and then the kAddToManager method, while Start runs
 * once, from a delayed call or ahead of the first update. Script code may destroy the behaviour,
 * so methods keep the instance in a local and test its link after a call. Returned enumerators
 * become coroutines.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/GUIExceptionFilter.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"

#include <mono/metadata/metadata.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// The delayed start call runs in whichever of the fixed-step, after-update and frame-start
// passes comes first.
constexpr int kDelayedStartModes = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
// Sorts before every call that is due now.
constexpr float kDelayedStartDelay = -10.0F;
constexpr float kMinimumRepeatRate = 0.00001F;

// Element-type codes of the runtime's type signatures.
constexpr int kTypeFirstPrimitive = MONO_TYPE_BOOLEAN;
// The codes from MONO_TYPE_BOOLEAN to MONO_TYPE_R8 are contiguous, with char and the sized
// integers in between, and the string code follows them. One range test therefore recognises a
// primitive parameter.
constexpr int kTypeLastPrimitive = MONO_TYPE_R8;

// One shared empty list for the calls without arguments, so nothing may be added to it.
InvocationArguments& NoArguments()
{
    static InvocationArguments none;
    return none;
}

void LogWarningAgainst(int instanceID, const char* text)
{
    LogFormatted(kLogModeWarning, __LINE__, instanceID, "%s", text);
}

int TypeCodeOfClass(MonoClass* klass)
{
    return klass != nullptr ? mono_type_get_type(mono_class_get_type(klass)) : 0;
}

// Float to int for a script call: out-of-range values saturate and NaN gives 0, where a plain
// conversion would be undefined.
int32_t SaturatingDoubleToInt(double value)
{
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value))
        return 0;
    // For example, 3e9 gives 2147483647, -3e9 gives -2147483648, and 2.9 falls through to the cast
    // and is truncated to 2.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The type code must be that of the boxed value. Whatever is not R4 or R8 is read as a 32-bit
// integer, so callers let only R4, R8 and I4 through.
double NumericArgumentAsDouble(MonoObject* argument, int typeCode)
{
    void* value = mono_object_unbox(argument);
    switch (typeCode)
    {
    case MONO_TYPE_R4:
        return *static_cast<float*>(value);
    case MONO_TYPE_R8:
        return *static_cast<double*>(value);
    default:
        return *static_cast<int32_t*>(value);
    }
}

// Compares the name stored with a delayed invoke to the name looked for, by content, since the
// stored one is a separate copy.
bool CompareInvokeName(void* callUserData, void* matchData)
{
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(matchData)) == 0;
}

// Frees the copy that InvokeRepeating made with strdup, which is why it uses free.
void FreeInvokeName(void* userData)
{
    std::free(userData);
}

DelayedCallManager* DelayedCalls()
{
    return GetDelayedCallManagerPtr();
}

void HandleNotifyMessageCallback(Object* receiver, int messageID, MessageData& data)
{
    static_cast<MonoBehaviour*>(receiver)->HandleNotifyMessage(messageID, data);
}

bool CanHandleNotifyMessageCallback(Object* receiver, int messageID, MessageData&)
{
    return static_cast<MonoBehaviour*>(receiver)->CanHandleNotifyMessage(messageID);
}

// A message method may take its number or flag as System.Object, or by reference: the runtime then
// wants a reference, or the address of a slot holding one, where the value's storage was given. The
// value is boxed for a reference parameter, and a by-reference reference parameter gets the slot.
void FitMessageArgumentToParameter(ScriptingMethod* method, InvocationArguments& arguments, MonoObject*& slot)
{
    if (arguments.count < 1 || method == nullptr || method->monoMethod == nullptr)
        return;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    // Starting from a null iterator, mono_signature_get_params returns the first parameter, the
    // only one a message argument can go to.
    void* iterator = nullptr;
    MonoType* parameter = signature != nullptr ? mono_signature_get_params(signature, &iterator) : nullptr;
    MonoClass* parameterClass = parameter != nullptr ? mono_class_from_mono_type(parameter) : nullptr;
    if (parameterClass == nullptr)
        return;
    const int32_t type = arguments.types[0];
    const bool isValue = type == InvocationArguments::kInt || type == InvocationArguments::kBoolean ||
                         type == InvocationArguments::kFloat;
    // An int message for a method that takes System.Object shows the change: arguments[0] is the
    // address of the integer before and a boxed Int32 after, and the type becomes kObject to
    // match.
    if (isValue && !mono_class_is_valuetype(parameterClass))
    {
        MonoClass* valueClass = type == InvocationArguments::kInt       ? mono_get_int32_class()
                                : type == InvocationArguments::kBoolean ? mono_get_boolean_class()
                                                                        : mono_get_single_class();
        arguments.arguments[0] = mono_value_box(mono_domain_get(), valueClass, arguments.arguments[0]);
        arguments.types[0] = InvocationArguments::kObject;
    }
    if (mono_type_is_byref(parameter) && !mono_class_is_valuetype(parameterClass))
    {
        // The slot belongs to the caller and has to live until the invocation returns, because the
        // argument list now points at it.
        slot = static_cast<MonoObject*>(arguments.arguments[0]);
        arguments.arguments[0] = &slot;
    }
}
} // namespace

MonoBehaviour* ObjectCastToMonoBehaviour(Object* object)
{
    return ObjectCast<MonoBehaviour>(object);
}

// ReleaseScriptInstance clears the cached pointer, so an instance held in a local tells whether
// its behaviour still owns it. The test reads only the managed object and therefore works after
// the behaviour itself has been deleted.
bool IsScriptInstanceLinked(MonoObject* instance)
{
    return instance != nullptr && GetManagedObjectCachedPtr(instance) != nullptr;
}

namespace
{
// Filled by the GUI module; null while there is no GUI.
const MonoBehaviour::GUIHooks* s_GUIHooks = nullptr;
} // namespace

MonoBehaviour::MonoBehaviour(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // The filter's unit is released first: that waits until the mixer is out of its callback.
    if (m_AudioCustomFilter != nullptr && GetIAudio() != nullptr)
        GetIAudio()->DestroyCustomFilter(m_AudioCustomFilter);
    m_AudioCustomFilter = nullptr;
    // ConnectManagedWrapper links under the same lock, so no wrapper can be linked to this object
    // while its instance is being released.
    LockObjectCreation();
    ReleaseScriptInstance();
    StopAllCoroutines();
    UnlockObjectCreation();
    m_UpdateNode.RemoveFromManager();
    m_FixedUpdateNode.RemoveFromManager();
    m_LateUpdateNode.RemoveFromManager();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();
    if (m_GUIState != nullptr)
        s_GUIHooks->destroyState(m_GUIState);
    // Records still listed are owned by their pending waits; only their links go.
    while (ListNode<Coroutine>* node = m_ActiveCoroutines.First())
    {
        node->GetOwner()->m_Behaviour = nullptr;
        node->RemoveFromList();
    }
}

void MonoBehaviour::RegisterClass()
{
    // The base class has to be known first, because the registration below names it as the parent.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(MonoBehaviour),
                              ProduceObject<MonoBehaviour>, false);
}

void MonoBehaviour::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void MonoBehaviour::InitializeClass()
{
    // Every script behaviour receives its messages through this one pair of callbacks, which find
    // the method in the receiver's own table by message ID.
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr())
        table->RegisterGenericHandler(kClassID, HandleNotifyMessageCallback, CanHandleNotifyMessageCallback);
    // The renames live from engine start-up to shut-down; a host without them (a test's
    // scripting runtime) has no stored skins to read.
    if (SerializationRenames::Get() != nullptr)
        RegisterFieldNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterMonoBehaviourPropertyBinding();
}

void MonoBehaviour::CleanupClass()
{
    UnregisterMonoBehaviourPropertyBinding();
}

// Script and instance -------------------------------------------------------------------------

int MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

// A behaviour on a game object goes by the name of that game object, and m_Name serves only a
// script object without one. SetName makes the same choice, so a name is read back from where it
// was written.
const char* MonoBehaviour::GetName() const
{
    if (Vorta::GameObject* gameObject = GetGameObject())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Vorta::GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = ObjectCast<MonoScript>(Object::FindOrLoadThreadSafe(m_Script.GetInstanceID()));
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = ObjectCast<MonoScript>(Object::FindOrLoadThreadSafe(m_Script.GetInstanceID()));
    return script != nullptr ? script->GetScriptFullClassName() : std::string();
}

// Only a different script rebuilds the instance. Setting the script that is already set does
// nothing, even when an existing instance is passed in; with an ID of 0 it logs the missing
// script.
void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* existing)
{
    if (script.GetInstanceID() != m_Script.GetInstanceID())
    {
        m_Script = script;
        RebuildScriptInstance(existing);
        return;
    }
    if (script.GetInstanceID() == 0)
        LogWarningAgainst(GetInstanceID(), "The referenced script on this Behaviour is missing!");
}

void MonoBehaviour::RebuildScriptInstance(MonoObject* existing)
{
    // Registration depends on the methods the class has. It is undone while the old instance and
    // its method table still exist, which also lets the old instance receive its disable call, and
    // is repeated with the new table.
    bool wasRegistered = IsAddedToManager();
    if (wasRegistered)
        RemoveFromManager();
    InstantiateScriptInstance(existing);
    if (wasRegistered && Object::FindLoaded(GetInstanceID()) == this)
        AddToManager();
}

// Cuts the link on both sides and gives back the reference on the script cache. The managed object
// lives on for as long as scripts refer to it, but no longer leads to this behaviour.
void MonoBehaviour::ReleaseScriptInstance()
{
    // The managers may hold the old instance and its methods' entries.
    ResetDirectCalls();
    if (MonoObject* instance = GetInstance())
    {
        SetManagedObjectCachedPtr(instance, nullptr);
        // Clearing the ID as well keeps IsManagedObjectAlive from looking up a native object
        // through it.
        SetManagedObjectInstanceID(instance, 0);
        LinkManagedObject(nullptr);
    }
    // The table is part of the script cache, so the pointer goes before the cache is released.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// Replaces the instance with a new one of the script's class, or links the one passed in. On
// failure the behaviour stays without an instance, logs a warning and can still exist as a native
// object.
void MonoBehaviour::InstantiateScriptInstance(MonoObject* existing)
{
    ReleaseScriptInstance();

    int scriptType = kScriptTypeScriptMissing;
    MonoScript* script = ObjectCast<MonoScript>(Object::FindOrLoadThreadSafe(m_Script.GetInstanceID()));
    if (script != nullptr)
    {
        m_ScriptCache = script->GetScriptCache();
        if (m_ScriptCache != nullptr)
        {
            // This reference is given back in ReleaseScriptInstance; the method table and class
            // used below stay valid through it.
            m_ScriptCache->Retain();
            scriptType = m_ScriptCache->scriptType;
        }
        else
        {
            // Kept apart from the missing script, so that the warning can tell a script without
            // usable class data from a script that cannot be found.
            scriptType = kScriptTypeNotInitialized;
        }
    }

    if (!IsValidScriptType(scriptType))
    {
        std::string message;
        GetScriptTypeErrorMessage(message, scriptType, script != nullptr ? script->GetName() : "");
        LogWarningAgainst(GetInstanceID(), message.c_str());
        return;
    }

    MonoClass* klass = m_ScriptCache->klass;
    if (existing != nullptr)
    {
        // An instance handed in by the caller is only linked; its constructor is not run here.
        ConnectManagedWrapper(existing, *this);
    }
    else
    {
        MonoObject* instance = klass != nullptr ? InstantiateScriptingObject(klass) : nullptr;
        if (instance == nullptr)
        {
            LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "The script behaviour '%s' could not be instantiated!",
                         GetScriptClassName().c_str());
            return;
        }
        // The instance knows its native object before any script code runs.
        ConnectManagedWrapper(instance, *this);
        MonoObject* exception = nullptr;
        InvokeDefaultConstructor(instance, &exception);
        // A constructor that throws is logged and the instance is kept, so the behaviour goes on
        // with whatever the constructor had set up.
        if (exception != nullptr)
            LogManagedException(exception, GetManagedObjectInstanceID(instance), "");
    }
    // Set last, so each early return above leaves the table null, as ReleaseScriptInstance left
    // it.
    m_Methods = &m_ScriptCache->methods;
}

// Used for a behaviour made at run time: native defaults first, then the script's own reset, and
// only then the awake step, which sees the values of both.
void MonoBehaviour::ResetAndAwake()
{
    Reset();
    CallScriptReset();
    AwakeAfterLoad(kAwakeCreatedAtRuntime);
}

// False for a script object without a game object, which is why such objects need their own
// branches in AwakeAfterLoad and PrepareForDestroy.
bool MonoBehaviour::IsOwnerActive() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

// Script calls ---------------------------------------------------------------------------------

bool MonoBehaviour::CallMethodLogged(ScriptingMethod* method)
{
    // The method may destroy this behaviour, so after Invoke only the local invocation is read.
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.logException = true;
    invocation.Invoke();
    return invocation.exception == nullptr;
}

// Calls a parameterless method found through the registry. The result tells whether the method
// exists, not whether it succeeded: an exception is logged and still gives true.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    MonoClass* klass = GetClass();
    MonoManager* manager = GetMonoManagerPtr();
    if (klass == nullptr || manager == nullptr || GetInstance() == nullptr)
        return false;
    ScriptingMethod* method = manager->GetScriptingMethodRegistry().GetMethod(klass, name, kScriptingMethodNoParameters);
    if (method == nullptr)
        return false;
    CallMethodLogged(method);
    return true;
}

// Looks the name up in the script cache, without a search through the runtime. Null also when the
// behaviour has no instance.
ScriptingMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr)
        return nullptr;
    auto found = m_ScriptCache->methodsByName.find(name);
    return found != m_ScriptCache->methodsByName.end() ? found->second : nullptr;
}

// Chooses the call by parameter count. A method without parameters is called and the argument
// dropped; one parameter takes the argument, directly if the types fit and through the
// invokeMember helper otherwise. A missing argument, or two or more parameters, logs an error and
// gives null. The exception is handed back and not logged here.
MonoObject* MonoBehaviour::CallMethodWithArgument(ScriptingMethod* method, MonoObject* argument, MonoObject** exception)
{
    MonoObject* instance = GetInstance();
    int parameterCount = GetScriptingMethodParamCount(method);
    if (parameterCount == 0)
    {
        if (!CheckCurrentThreadAttachedToScripting())
            return nullptr;
        return InvokeScriptingMethod(method, instance, NoArguments(), exception);
    }

    const char* methodName = GetScriptingMethodName(method);
    if (parameterCount == 1 && argument != nullptr)
    {
        MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
        void* iterator = nullptr;
        MonoType* parameterType = mono_signature_get_params(signature, &iterator);
        int parameterCode = mono_type_get_type(parameterType);
        MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
        MonoClass* argumentClass = mono_object_get_class(argument);
        int argumentCode = TypeCodeOfClass(argumentClass);

        void* passed = nullptr;
        // The converted value lives in one of these three locals, declared out here because the
        // invocation further down still reads it through its address.
        double doubleValue = 0.0;
        float floatValue = 0.0F;
        int32_t intValue = 0;
        bool argumentIsNumber = argumentCode == MONO_TYPE_R4 || argumentCode == MONO_TYPE_R8 || argumentCode == MONO_TYPE_I4;
        if (parameterCode >= kTypeFirstPrimitive && parameterCode <= kTypeLastPrimitive)
        {
            // An equal type passes the storage inside the boxed argument. Otherwise only int,
            // float and double convert into each other: an int 3 reaches a float parameter as 3.0,
            // and a double 2.7 reaches an int parameter as 2.
            if (argumentCode == parameterCode)
            {
                passed = mono_object_unbox(argument);
            }
            else if (parameterCode == MONO_TYPE_R8 && (argumentCode == MONO_TYPE_R4 || argumentCode == MONO_TYPE_I4))
            {
                doubleValue = NumericArgumentAsDouble(argument, argumentCode);
                passed = &doubleValue;
            }
            else if (parameterCode == MONO_TYPE_R4 && (argumentCode == MONO_TYPE_R8 || argumentCode == MONO_TYPE_I4))
            {
                floatValue = static_cast<float>(NumericArgumentAsDouble(argument, argumentCode));
                passed = &floatValue;
            }
            else if (parameterCode == MONO_TYPE_I4 && argumentIsNumber && argumentCode != MONO_TYPE_I4)
            {
                intValue = SaturatingDoubleToInt(NumericArgumentAsDouble(argument, argumentCode));
                passed = &intValue;
            }
        }
        else if (parameterCode == MONO_TYPE_STRING)
        {
            if (argumentCode == MONO_TYPE_STRING)
                passed = argument;
        }
        else if (parameterCode == MONO_TYPE_VALUETYPE)
        {
            // Value types have no conversion, so the class must be exactly the same before the
            // boxed storage is passed.
            if (argumentClass == parameterClass)
                passed = mono_object_unbox(argument);
        }
        else if (parameterCode == MONO_TYPE_CLASS)
        {
            // The last argument leaves interfaces out of the test, so an argument for an interface
            // parameter goes to the helper below.
            if (parameterClass != nullptr && mono_class_is_subclass_of(argumentClass, parameterClass, false))
                passed = argument;
        }
        else if (parameterCode == MONO_TYPE_OBJECT)
        {
            passed = argument;
        }
        // A ref or out parameter wants the address of a slot, not the value: passed directly, the
        // method would take an object's header for its reference, or write into the caller's boxed
        // value. Reflection gives it a slot of its own.
        if (mono_type_is_byref(parameterType))
            passed = nullptr;

        if (!CheckCurrentThreadAttachedToScripting())
            return nullptr;
        // Null means that no direct way fits, since the argument itself is known not to be null
        // here.
        if (passed != nullptr)
        {
            void* arguments[1] = {passed};
            return mono_runtime_invoke(method->monoMethod, instance, arguments, exception);
        }
        MonoManager* manager = GetMonoManagerPtr();
        ScriptingMethod* invokeMember = manager != nullptr ? manager->GetCommonClasses().invokeMember : nullptr;
        if (invokeMember == nullptr)
            return nullptr;
        // The helper is static and gets the instance, the method's name and the argument still
        // boxed, so nothing has to be converted on this side.
        void* arguments[3] = {instance, NewScriptingString(methodName), argument};
        return mono_runtime_invoke(invokeMember->monoMethod, nullptr, arguments, exception);
    }

    std::string className = m_ScriptCache != nullptr && m_ScriptCache->className != nullptr ? m_ScriptCache->className
                                                                                              : GetScriptClassName();
    if (parameterCount >= 2 && argument != nullptr)
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Failed to call function %s of class %s\nCalling function %s with 1 parameter but the "
                           "function requires %d.",
                           methodName, className.c_str(), methodName, parameterCount);
    else
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Failed to call function %s of class %s\nCalling function %s with no parameters but the "
                           "function requires %d.",
                           methodName, className.c_str(), methodName, parameterCount);
    return nullptr;
}

// Null has several causes: an exception, which is logged, no result, a behaviour that is gone, a
// method that does not return an enumerator, or a coroutine that finished in its first step.
Coroutine* MonoBehaviour::InvokeMethodOrCoroutine(ScriptingMethod* method, MonoObject* argument)
{
    MonoObject* instance = GetInstance();
    // Read before the call, since the exception may have to be logged after this behaviour is
    // gone.
    int instanceID = GetManagedObjectInstanceID(instance);
    MonoObject* exception = nullptr;
    MonoObject* result = CallMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, instanceID, "");
        return nullptr;
    }
    // The call may have destroyed this behaviour: only its instance may be looked at.
    if (result == nullptr || !IsScriptInstanceLinked(instance))
        return nullptr;
    return StartCoroutineIfEnumerator(*this, method, result);
}

// Runs the kCoroutineMain method and then the kCoroutineStart method, each of which may return an
// enumerator to continue as a coroutine. The delayed start call, the updates, the GUI and the
// render callback all come through here, and the flag lets the first of them win.
void MonoBehaviour::CallStartOnce()
{
    if (m_DidStart != 0)
        return;
    // Set first: Start may disable or destroy the behaviour and must still run only once.
    m_DidStart = 1;
    MonoObject* instance = GetInstance();
    if (ScriptingMethod* main = GetMethod(kCoroutineMain))
    {
        InvokeMethodOrCoroutine(main, nullptr);
        // The first method may have destroyed the behaviour, and the lookup of the second would
        // then read a deleted object.
        if (!IsScriptInstanceLinked(instance))
            return;
    }
    if (ScriptingMethod* start = GetMethod(kCoroutineStart))
        InvokeMethodOrCoroutine(start, nullptr);
}

// Shared by the three per-frame callbacks, with the entry selecting the method. If the delayed
// call has not run Start yet, it runs here, so an update never precedes Start.
void MonoBehaviour::CallUpdateMethod(int entry)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (m_DidStart == 0)
    {
        CallStartOnce();
        if (!IsScriptInstanceLinked(instance))
            return;
    }
    ScriptingMethod* method = (*m_Methods)[static_cast<size_t>(entry)];
    // Tested after Start, which may have deactivated the game object. The method can be missing,
    // since the entry is not checked by the callers.
    if (method == nullptr || !IsOwnerActive())
        return;
    // The per-frame calls are the hot path: a method with a compiled entry (every parameterless
    // one returning nothing) is called straight through it, as the prepared invocation would,
    // with its exception logged against the behaviour.
    if (method->directEntry != nullptr)
    {
        using DirectEntry = void (*)(MonoObject*, MonoObject**);
        // Read first: the call may destroy this behaviour.
        const int instanceID = GetInstanceID();
        MonoObject* exception = nullptr;
        reinterpret_cast<DirectEntry>(method->directEntry)(instance, &exception);
        if (exception != nullptr)
            LogManagedException(exception, instanceID);
        return;
    }
    // The result is dropped, so an update method that returns an enumerator does not start a
    // coroutine.
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.Invoke();
}

// The nodes may hold the instance and compiled entry obtained from GetDirectCall. Without this
// reset a pass could go on calling into an instance that has been released.
void MonoBehaviour::ResetDirectCalls()
{
    m_UpdateNode.ResetDirectCall();
    m_FixedUpdateNode.ResetDirectCall();
    m_LateUpdateNode.ResetDirectCall();
}

namespace
{
void LogPerFrameCallException(void* exception, int instanceID)
{
    LogManagedException(static_cast<MonoObject*>(exception), instanceID);
}
} // namespace

// What CallUpdateMethod does once Start has run, minus its checks that hold for as long as the
// behaviour stays registered: the instance and the method table only change through releasing
// the instance, which resets these calls, and whenever a pass runs a registered behaviour's game
// object is active (deactivating it unregisters its behaviours before the deactivation returns).
bool MonoBehaviour::GetDirectCall(BehaviourCall call, BehaviourDirectCall& direct)
{
    MonoObject* instance = GetInstance();
    // A behaviour that has not started is refused, because a direct call skips CallUpdateMethod
    // and with it the call of Start.
    if (instance == nullptr || m_DidStart == 0 || !IsScriptInstanceLinked(instance) || !IsOwnerActive())
        return false;
    int entry = call == BehaviourCall::kUpdate ? kUpdate : call == BehaviourCall::kLateUpdate ? kLateUpdate : kFixedUpdate;
    ScriptingMethod* method = GetMethod(entry);
    if (method == nullptr || method->directEntry == nullptr)
        return false;
    direct.entry = reinterpret_cast<BehaviourDirectCall::Entry>(method->directEntry);
    direct.object = instance;
    direct.onException = &LogPerFrameCallException;
    return true;
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kLateUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kFixedUpdate);
}

void MonoBehaviour::CallOnRenderObject()
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Needs no test of the flag, since it returns at once after the first time.
    CallStartOnce();
    if (!IsScriptInstanceLinked(instance))
        return;
    if (ScriptingMethod* method = GetMethod(kRenderObject))
        if (IsOwnerActive())
            CallMethodLogged(method);
}

// Scheduled by AddToManager for scripts with a start method. If an update came first, the flag in
// CallStartOnce turns this call into nothing.
void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    if (MonoBehaviour* behaviour = ObjectCastToMonoBehaviour(object))
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallStartOnce();
}

// Life cycle -------------------------------------------------------------------------------------

void MonoBehaviour::CallAwakeOnce()
{
    // Set even when the class has no Awake, and before the call, so that registration triggered
    // from within Awake does not run it again. The flag is tested by the callers, not here.
    m_DidAwake = 1;
    ScriptingMethod* awake = GetMethod(kAwake);
    if (awake == nullptr)
        return;
    MonoObject* instance = GetInstance();
    bool succeeded = CallMethodLogged(awake);
    // An exception in Awake disables the behaviour. The link is tested first, because the method
    // may have destroyed the behaviour before it threw.
    if (!succeeded && IsScriptInstanceLinked(instance))
        SetEnabled(false);
}

// Gives Awake to instances that are disabled or have no active game object, as far as it is due.
// An enabled behaviour on an active game object is left out, because AddToManager calls Awake for
// it.
void MonoBehaviour::AwakeAfterLoad(int awakeMode)
{
    if (Vorta::GameObject* gameObject = GetGameObject())
        gameObject->UpdateSupportedMessages();

    MonoObject* instance = GetInstance();
    if (instance != nullptr && !(GetEnabled() && IsOwnerActive()))
    {
        // A disabled behaviour on an active game object is due. On an inactive one an ordinary
        // script gets neither flag, so its Awake waits until a later activation.
        bool awakeDue = m_DidAwake == 0 && IsOwnerActive();
        int scriptType = GetScriptType();
        // Both flags are computed before CallAwakeOnce sets m_DidAwake, so the kAddToManager
        // method below runs together with the first Awake only.
        bool scriptObject = m_DidAwake == 0 && IsValidScriptType(scriptType) && scriptType != kScriptTypeMonoBehaviourDerived;
        if (awakeDue || scriptObject)
        {
            CallAwakeOnce();
            if (!IsScriptInstanceLinked(instance))
                return;
        }
        if (scriptObject)
        {
            if (ScriptingMethod* onEnable = GetMethod(kAddToManager))
            {
                CallMethodLogged(onEnable);
                if (!IsScriptInstanceLinked(instance))
                    return;
            }
        }
    }
    Behaviour::AwakeAfterLoad(awakeMode);
}

namespace
{
MonoBehaviour::RenderObjectListProvider s_RenderObjectList = nullptr;
MonoBehaviour::ImageFilterHook s_ImageFilterHook = nullptr;

// A static GUIUtility method with int arguments; its exception is handed back.
void InvokeGUIUtility(const ScriptingMethod* method, int* arguments, int count, MonoObject** exception)
{
    *exception = nullptr;
    if (method == nullptr || method->monoMethod == nullptr)
        return;
    // Three slots are enough for the longest call, the begin call with its three integers. The
    // runtime takes value-type arguments by address, so each slot points into the caller's array.
    void* slots[3] = {};
    for (int i = 0; i < count && i < 3; ++i)
        slots[i] = &arguments[i];
    mono_runtime_invoke(method->monoMethod, nullptr, slots, exception);
}

} // namespace

void MonoBehaviour::SetGUIHooks(const GUIHooks* hooks)
{
    // Only the pointer is kept, so the hooks must stay alive while they are set.
    s_GUIHooks = hooks;
}

// The state is made on the first GUI call, so a script without GUI has none. Hooks must be set,
// which DoGUI checks before it comes here.
ObjectGUIState& MonoBehaviour::GetObjectGUIState()
{
    if (m_GUIState == nullptr)
        m_GUIState = s_GUIHooks->createState();
    return *m_GUIState;
}

// Runs the GUI method between the managed begin and end calls, which are themselves enclosed by
// the native begin and end hooks. The result is whether the current event was used; false also
// when there is nothing to run or an exception occurred.
bool MonoBehaviour::DoGUI(int layoutType, int skinMode)
{
    MonoObject* instance = GetInstance();
    ScriptingMethod* method = GetMethod(kGUI);
    if (instance == nullptr || method == nullptr || s_GUIHooks == nullptr)
        return false;
    if (m_DidStart == 0)
    {
        CallStartOnce();
        if (!IsScriptInstanceLinked(instance))
            return false;
    }
    MonoManager* manager = GetMonoManagerPtr();
    // Read ahead of the script calls. From here to the end only locals and the static hooks are
    // needed, as the GUI method may destroy the behaviour.
    const int instanceID = GetInstanceID();
    s_GUIHooks->begin(GetObjectGUIState());
    MonoObject* exception = nullptr;
    int beginArguments[3] = {skinMode, instanceID, layoutType};
    InvokeGUIUtility(manager != nullptr ? manager->GetCommonClasses().beginGUI : nullptr, beginArguments, 3, &exception);
    // An exception in the begin call skips the GUI method and takes the same way out as one thrown
    // by the method.
    if (exception == nullptr)
        mono_runtime_invoke(method->monoMethod, instance, nullptr, &exception);
    if (exception != nullptr)
    {
        // The managed side is asked before the native state is closed. The native end is called
        // either way to balance the begin, and only the logging depends on the answer.
        const bool swallowed = CallEndGUIFromException(exception);
        s_GUIHooks->end(true);
        if (!swallowed)
            LogManagedException(exception, instanceID);
        return false;
    }
    int endArguments[1] = {layoutType};
    InvokeGUIUtility(manager != nullptr ? manager->GetCommonClasses().endGUI : nullptr, endArguments, 1, &exception);
    if (exception != nullptr)
    {
        s_GUIHooks->end(true);
        LogManagedException(exception, instanceID);
        return false;
    }
    s_GUIHooks->end(false);
    return s_GUIHooks->eventUsed();
}

void MonoBehaviour::SetImageFilterHook(ImageFilterHook hook)
{
    s_ImageFilterHook = hook;
}

// True only when the method exists and returned without an exception, so the caller can tell
// whether the script has processed the image. Null images reach the method as null.
bool MonoBehaviour::CallOnRenderImage(Object* source, Object* destination)
{
    MonoObject* instance = GetInstance();
    ScriptingMethod* method = instance != nullptr ? GetMethod(kRenderImageFilter) : nullptr;
    if (method == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.arguments.AddObject(source != nullptr ? GetManagedWrapperForObject(source) : nullptr);
    invocation.arguments.AddObject(destination != nullptr ? GetManagedWrapperForObject(destination) : nullptr);
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.logException = true;
    invocation.Invoke();
    return invocation.exception == nullptr;
}

void MonoBehaviour::SetRenderObjectListProvider(RenderObjectListProvider provider)
{
    s_RenderObjectList = provider;
}

// Registers only for what the class implements, so a script without an update method is not
// visited each frame. A missing script counts as execution order 0, and the list nodes are checked
// first because a node can be in a list only once.
void MonoBehaviour::RegisterBehaviourCallbacks()
{
    MonoScript* script = ObjectCast<MonoScript>(Object::FindOrLoadThreadSafe(m_Script.GetInstanceID()));
    int executionOrder = script != nullptr ? script->m_ExecutionOrder : 0;
    if (GetMethod(kUpdate) != nullptr)
        GetBehaviourManager().QueueAdd(m_UpdateNode, executionOrder);
    if (GetMethod(kFixedUpdate) != nullptr)
        GetFixedBehaviourManager().QueueAdd(m_FixedUpdateNode, executionOrder);
    if (GetMethod(kLateUpdate) != nullptr)
        GetLateBehaviourManager().QueueAdd(m_LateUpdateNode, executionOrder);
    if (GetMethod(kRenderObject) != nullptr && s_RenderObjectList != nullptr && !m_OnRenderObjectNode.IsInList())
        if (List<Behaviour>* list = s_RenderObjectList())
            list->PushBack(m_OnRenderObjectNode);
    // RemoveFromManager makes the matching call with false.
    if (GetMethod(kRenderImageFilter) != nullptr && s_ImageFilterHook != nullptr)
        s_ImageFilterHook(*this, true);
    if (GetMethod(kGUI) != nullptr && s_GUIHooks != nullptr && !m_GUINode.IsInList())
        if (List<Behaviour>* list = s_GUIHooks->guiList())
            list->PushBack(m_GUINode);
}

void MonoBehaviour::AddToManager()
{
    if (m_AudioCustomFilter != nullptr && GetIAudio() != nullptr)
        GetIAudio()->SetCustomFilterEnabled(m_AudioCustomFilter, true);
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Scheduled before Awake runs, so that if Awake disables the behaviour, RemoveFromManager
    // finds the call and cancels it.
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
        if (DelayedCallManager* calls = DelayedCalls())
            calls->ScheduleCall(&MonoBehaviour::DelayedStartCall, GetInstanceID(), kDelayedStartDelay, nullptr, 0.0F,
                                nullptr, kDelayedStartModes);
    RegisterBehaviourCallbacks();

    if (m_DidAwake == 0)
    {
        CallAwakeOnce();
        // Awake may have destroyed or disabled the behaviour. In either case the kAddToManager
        // method must not follow, as it would have no matching state to announce.
        if (!IsScriptInstanceLinked(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethod* onEnable = GetMethod(kAddToManager))
    {
        // The script may have deactivated its game object in the meantime, in Awake for example.
        if (IsOwnerActive())
            CallMethodLogged(onEnable);
        if (!IsScriptInstanceLinked(instance) || !GetEnabled())
            return;
    }
}

// Takes the behaviour out of the passes and lists before any script code runs, so that no callback
// reaches it during or after its disable methods. The filter and image hooks are switched off
// first, while the method table is still there.
void MonoBehaviour::RemoveFromManager()
{
    if (m_AudioCustomFilter != nullptr && GetIAudio() != nullptr)
        GetIAudio()->SetCustomFilterEnabled(m_AudioCustomFilter, false);
    if (s_ImageFilterHook != nullptr && GetMethod(kRenderImageFilter) != nullptr)
        s_ImageFilterHook(*this, false);
    m_UpdateNode.RemoveFromManager();
    m_FixedUpdateNode.RemoveFromManager();
    m_LateUpdateNode.RemoveFromManager();
    m_GUINode.RemoveFromList();
    m_OnRenderObjectNode.RemoveFromList();

    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Kept for the cancelling at the end, which follows script calls.
    int instanceID = GetInstanceID();
    // A behaviour that never had its Awake gets no disable calls either, which keeps the two sides
    // paired.
    if (m_DidAwake != 0)
    {
        if (ScriptingMethod* onDisable = GetMethod(kRemoveFromManager))
            CallMethodLogged(onDisable);
        if (!IsScriptInstanceLinked(instance))
            return;
        if (ScriptingMethod* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
            CallMethodLogged(onDisableInternal);
    }
    if (!IsScriptInstanceLinked(instance))
        return;
    // A Start that has not run yet is cancelled with its flag still 0, so the next AddToManager
    // schedules it again.
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
        if (DelayedCallManager* calls = DelayedCalls())
            calls->CancelCalls(instanceID, &MonoBehaviour::DelayedStartCall);
}

void MonoBehaviour::PrepareForDestroy()
{
    // Catches a second destruction started from within the disable or destroy methods called
    // below. The flag is set before those calls for that reason.
    if (m_IsDestroying != 0)
    {
        VORTA_ERROR("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        return;
    }
    m_IsDestroying = 1;
    MonoObject* instance = GetInstance();
    if (instance == nullptr || m_DidAwake == 0)
        return;
    int scriptType = GetScriptType();
    // The disable methods are called here only for script objects; ordinary behaviours get theirs
    // in RemoveFromManager.
    if (IsValidScriptType(scriptType) && scriptType != kScriptTypeMonoBehaviourDerived)
    {
        if (ScriptingMethod* onDisable = GetMethod(kRemoveFromManager))
            CallMethodLogged(onDisable);
        if (!IsScriptInstanceLinked(instance))
            return;
        if (ScriptingMethod* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
            CallMethodLogged(onDisableInternal);
        if (!IsScriptInstanceLinked(instance))
            return;
    }
    // Reached only after Awake has run, so the destroy method can rely on what Awake set up.
    if (ScriptingMethod* onDestroy = GetMethod(kOnDestroy))
        CallMethodLogged(onDestroy);
}

void MonoBehaviour::Deactivate(int deactivateMode)
{
    // Mode 1 keeps coroutines alive across the deactivation.
    if (deactivateMode != 1)
        StopAllCoroutines();
    Behaviour::Deactivate(deactivateMode);
}

// Calls the disable methods of a script object before it is unloaded. False means that those
// methods cut the instance loose, so there is nothing left to unload; objects to which this does
// not apply give true without any call.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr || Object::FindOrLoadThreadSafe(m_Script.GetInstanceID()) == nullptr)
        return true;
    int scriptType = GetScriptType();
    if (!IsValidScriptType(scriptType) || scriptType == kScriptTypeMonoBehaviourDerived)
        return true;
    if (ScriptingMethod* onDisable = GetMethod(kRemoveFromManager))
        CallMethodLogged(onDisable);
    if (!IsScriptInstanceLinked(instance))
        return false;
    if (ScriptingMethod* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
        CallMethodLogged(onDisableInternal);
    return IsScriptInstanceLinked(instance);
}

// Messages --------------------------------------------------------------------------------------

uint32_t MonoBehaviour::GetImplementedCallbackMask() const
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return 0;
    // A negative ID is refused because kMethodCount plus that ID would land among the fixed
    // entries and report an unrelated method.
    auto has = [this](const MessageDescriptor& message) {
        return message.messageID >= 0 && GetMethod(kMethodCount + message.messageID) != nullptr;
    };
    // Each bit stands for a group of messages, and one implemented member is enough to set it. A
    // script with OnCollisionStay and OnAnimatorIK gives 1 + 128 = 129.
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= 1u;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 2u;
    if (has(kOnWillRenderObject))
        mask |= 16u;
    if (has(kOnAnimatorMove))
        mask |= 64u;
    if (has(kOnAnimatorIK))
        mask |= 128u;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 256u;
    return mask;
}

bool MonoBehaviour::CanHandleNotifyMessage(int messageID) const
{
    if (GetInstance() == nullptr || m_Methods == nullptr || messageID < 0)
        return false;
    // The size test matters for IDs beyond the end of this script's table, which count as not
    // handled.
    size_t entry = static_cast<size_t>(kMethodCount + messageID);
    return entry < m_Methods->size() && (*m_Methods)[entry] != nullptr;
}

// Turns the native message data into one script argument, fits it to the method's signature,
// invokes the method and runs a returned enumerator as a coroutine. A message without a method in
// this script is ignored.
void MonoBehaviour::HandleNotifyMessage(int messageID, MessageData& data)
{
    if (!CanHandleNotifyMessage(messageID))
        return;
    ScriptingMethod* method = GetMethod(kMethodCount + messageID);
    const MessageDescriptor* descriptor =
        GetMessageDispatchTablePtr() != nullptr ? GetMessageDispatchTable().GetDescriptor(messageID) : nullptr;
    // Disabled behaviours still receive messages unless the descriptor carries this option.
    // Without a dispatch table there is no descriptor, and nothing is held back.
    if (!GetEnabled() && descriptor != nullptr && (descriptor->options & kMessageDontSendToDisabled) != 0)
        return;

    MonoObject* instance = GetInstance();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    switch (data.parameterClass)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
        invocation.arguments.AddInt(data.GetInt());
        break;
    case kMessageParameterBool:
        invocation.arguments.AddBoolean(data.GetInt() != 0);
        break;
    case kMessageParameterFloat:
    {
        // The number travels as its bit pattern in the integer field, so it is copied and not
        // converted: 0x3F800000 becomes 1.0, where a conversion would give 1065353216.
        int32_t bits = data.GetInt();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        invocation.arguments.AddFloat(value);
        break;
    }
    case kMessageParameterManagedObject:
    {
        MonoObject* argument = reinterpret_cast<MonoObject*>(data.managedObject);
        MonoManager* manager = GetMonoManagerPtr();
        MonoClass* expected = manager != nullptr
                                  ? GetScriptingMethodFirstParamType(method, manager->GetScriptingTypeRegistry())
                                  : nullptr;
        // The runtime does not check argument types on this kind of call, so an object of the
        // wrong class is reported and the message dropped. A null argument passes, since it fits
        // every class.
        if (argument != nullptr && expected != nullptr &&
            !mono_class_is_subclass_of(mono_object_get_class(argument), expected, false))
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "%s couldn't be called because the expected parameter %s doesn't match %s.",
                               GetScriptingMethodName(method), mono_class_get_name(expected),
                               mono_class_get_name(mono_object_get_class(argument)));
            return;
        }
        invocation.arguments.AddObject(argument);
        break;
    }
    case kMessageParameterCollision:
    {
        // The 3-D physics module makes the managed Collision of its report; without the module
        // the method gets null.
        IPhysics* physics = GetIPhysics();
        const ContactRecord* record = data.GetObject<ContactRecord>();
        invocation.arguments.AddObject(physics != nullptr && record != nullptr
                                           ? physics->ConvertContactRecordToCollision(*record)
                                           : nullptr);
        break;
    }
    case kMessageParameterCollision2D:
    {
        // The 2-D physics module makes the managed Collision2D of its record; without the module
        // the method gets null.
        const ContactPair2D* record = data.GetObject<ContactPair2D>();
        invocation.arguments.AddObject(gIPhysics2D != nullptr && record != nullptr ? gIPhysics2D->MakeCollision2D(*record)
                                                                                    : nullptr);
        break;
    }
    default:
        // The remaining parameter classes carry a native object, which reaches the script as its
        // managed wrapper.
        invocation.arguments.AddObject(GetManagedWrapperForObject(data.GetObject<Object>()));
        break;
    }
    // The argument count is settled first, because the fitting step stops when there is no
    // argument.
    invocation.AdjustArgumentCount();
    MonoObject* slot = nullptr;
    FitMessageArgumentToParameter(method, invocation.arguments, slot);
    MonoObject* result = invocation.Invoke();
    // The link is tested because the method may have destroyed the behaviour, to which the
    // coroutine would belong.
    if (invocation.exception == nullptr && result != nullptr && IsScriptInstanceLinked(instance))
        StartCoroutineIfEnumerator(*this, method, result);
}

// Coroutines ------------------------------------------------------------------------------------

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* name, MonoObject* argument)
{
    // A coroutine that finished in its first step has no record, so the script receives null for
    // it just as for one that could not start.
    return WrapCoroutine(StartCoroutineByName(*this, name, argument));
}

namespace
{
// Serves as the match callback for pending continuations and as a direct test on listed
// coroutines. One started from an enumerator object has no method and never matches.
bool CoroutineHasName(void* callUserData, void* matchData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(callUserData);
    return coroutine->m_CoroutineMethod != nullptr &&
           std::strcmp(GetScriptingMethodName(coroutine->m_CoroutineMethod), static_cast<const char*>(matchData)) == 0;
}
} // namespace

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    // Continuations that are already scheduled go first, and only those whose coroutine has the
    // name. What is left in the list waits for something other than a delayed call.
    if (DelayedCallManager* calls = DelayedCalls())
        calls->CancelCalls(GetInstanceID(), &CoroutineContinueCallback, &CoroutineHasName, const_cast<char*>(name));
    // Every coroutine of the name that waits for another coroutine or an operation goes too, not
    // only the first; the walk starts again after each removal, which releases records.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (ListNode<Coroutine>* node = m_ActiveCoroutines.Begin(); node != m_ActiveCoroutines.End();
             node = node->GetNext())
        {
            Coroutine* coroutine = node->GetOwner();
            if (CoroutineHasName(coroutine, const_cast<char*>(name)))
            {
                RemoveCoroutine(*coroutine);
                removed = true;
                break;
            }
        }
    }
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.IsEmpty())
        return;
    // Limited to the continuation callback, so pending invokes and the delayed start call of this
    // behaviour stay scheduled.
    if (DelayedCallManager* calls = DelayedCalls())
        calls->CancelCalls(GetInstanceID(), &CoroutineContinueCallback);
    // Starts from the front each time instead of holding a next node, which the removal of one
    // coroutine might release. It ends because RemoveCoroutine takes the record off the list.
    while (ListNode<Coroutine>* node = m_ActiveCoroutines.First())
        RemoveCoroutine(*node->GetOwner());
}

// Delayed invokes -------------------------------------------------------------------------------

void MonoBehaviour::CallInvokedScriptMethod(Object* object, void* userData)
{
    // The behaviour may have lost its instance while the call was waiting, and the invoke then
    // does nothing.
    MonoBehaviour* behaviour = ObjectCastToMonoBehaviour(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}

void MonoBehaviour::InvokeRepeating(const char* name, float delay, float repeatRate)
{
    DelayedCallManager* calls = DelayedCalls();
    VORTA_FAIL_COND(calls == nullptr, "Invoke needs the delayed-call manager, which does not exist");
    // The copied name belongs to the delayed call, which frees it through FreeInvokeName. A copy
    // is needed because the caller's string need not last until the delay is over.
    calls->ScheduleCall(&MonoBehaviour::CallInvokedScriptMethod, GetInstanceID(), delay, strdup(name), repeatRate,
                        &FreeInvokeName, kRunFixedFrameRate | kRunDynamicFrameRate);
}

// Cancels by name content, so every pending invoke of that method goes, whatever its delay. The
// cast is harmless to the caller's string, since CompareInvokeName only reads it.
void MonoBehaviour::CancelInvoke(const char* name)
{
    if (DelayedCallManager* calls = DelayedCalls())
        calls->CancelCalls(GetInstanceID(), &MonoBehaviour::CallInvokedScriptMethod, &CompareInvokeName,
                           const_cast<char*>(name));
}

void MonoBehaviour::CancelAllInvokes()
{
    // Without a match callback the function alone decides, so all invokes go while coroutine
    // continuations stay.
    if (DelayedCallManager* calls = DelayedCalls())
        calls->CancelCalls(GetInstanceID(), &MonoBehaviour::CallInvokedScriptMethod);
}

bool MonoBehaviour::IsInvoking(const char* name) const
{
    // False when there is no manager, as nothing can be pending then.
    DelayedCallManager* calls = DelayedCalls();
    return calls != nullptr && calls->HasDelayedCall(GetInstanceID(), &MonoBehaviour::CallInvokedScriptMethod,
                                                     &CompareInvokeName, const_cast<char*>(name));
}

bool MonoBehaviour::IsInvokingAny() const
{
    DelayedCallManager* calls = DelayedCalls();
    return calls != nullptr && calls->HasDelayedCall(GetInstanceID(), &MonoBehaviour::CallInvokedScriptMethod);
}
