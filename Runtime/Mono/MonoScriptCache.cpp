/*
 * Builds the per-class table through which the engine finds a script's methods, and words the
 * errors for classes or methods that do not fit. BuildScriptMethodCache classifies the class,
 * collects its instance methods by name, then fills one array: fixed entries first, then one entry
 * per message ID. Each candidate passes a signature check at build time; a rejected one leaves a
 * null entry. Finished caches are shared by reference count.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"

#include <mono/metadata/metadata.h>

#include <cstdio>

// The position in this list is the entry number: a method found under name i is stored at
// methods[i], so the order has to match the entry constants. Start and Main stand here twice, once
// as ordinary methods (4 and 5) and once as coroutines (10 and 11).
const char* const kMonoScriptMethodNames[kMethodCount] = {
    "Update",   "LateUpdate",   "FixedUpdate",  "Awake",         "Start",       "Main",       "OnRenderObject",
    "OnEnable", "OnDisable",    "OnDisableINTERNAL", "Start",    "Main",        "OnRenderImage", "OnDrawGizmos",
    "OnGUI",    "OnValidate",   "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
};

namespace
{
// Shared by all cache builds. While it is null, the search for RPC methods is skipped.
RPCMethodCallback s_RPCMethodCallback = nullptr;
constexpr int kLogModeScriptDeclarationError = 0x804;
constexpr uint32_t kClassAbstract = 0x80;

void LogScriptError(const std::string& message, int scriptInstanceID)
{
    LogMessage(message.c_str(), 0, "", 0, kLogModeScriptDeclarationError, scriptInstanceID, 0);
}

// Mono hands out parameters only through an iterator, so reaching index 1 takes two steps from the
// start. The result is null when the method has no parameter at that index.
MonoClass* ParameterClass(const ScriptingMethod* method, int index)
{
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

// Tests one entry of the name table; the method is kept when this returns true.
std::string MessageParameterTypeName(const MessageDescriptor& message)
{
    if (message.scriptParameterType != nullptr)
        return message.scriptParameterType;
    if (message.parameterClass == kMessageParameterCollision2D)
        return "Collision2D";
    if (message.parameterClass == kMessageParameterCollision)
        return "Collision";
    const char* name = Object::ClassNameOf(message.parameterClass);
    return name != nullptr ? name : "";
}

// Decides whether a handler's single parameter can take what the message carries. The tests run
// from the named script type through the special codes to engine class IDs; each special code
// returns at once, so only real class IDs reach the last lines.
bool MessageAcceptsParameter(const MessageDescriptor& message, MonoClass* parameter, MonoManager& manager)
{
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    const int code = message.parameterClass;
    if (message.scriptParameterType != nullptr && parameter == manager.GetEngineClass(message.scriptParameterType, true))
        return true;
    // A parameter declared as System.Object takes whatever value the message has.
    if (code != -1 && parameter == mono_get_object_class())
        return true;
    if (code == kMessageParameterCollision2D)
        return parameter != nullptr && parameter == common.collision2D;
    if (code == kMessageParameterCollision)
        return parameter != nullptr && parameter == common.collision;
    if (code == kMessageParameterManagedObject)
        return true;
    if (code == kMessageParameterBool)
        return parameter == mono_get_boolean_class();
    if (code == kMessageParameterFloat)
        return parameter == mono_get_single_class();
    if (code == kMessageParameterInt)
        return parameter == mono_get_int32_class();
    // The parameter may be a base of the class sent, not a derived one. With code 115
    // (MonoScript), a parameter mapping to TextAsset's ID passes, since MonoScript is registered
    // under it; the reverse pair fails. A class without an engine ID gives -1 and is refused.
    int classID = manager.ClassIDFromScriptingClass(parameter);
    return classID != -1 && Object::IsDerivedFrom(code, classID);
}

// Entry 20 + i: the handler of message i, when the message goes to scripts and the method fits.
ScriptingMethod* CheckMessageMethod(const MessageDescriptor& message, ScriptingMethod* method, MonoManager& manager,
                                    int scriptInstanceID)
{
    int parameters = GetScriptingMethodParamCount(method);
    if (parameters >= 2)
    {
        LogScriptError(std::string("Script error: ") + message.name + "\n" + "The message must have 0 or 1 parameters.\n" +
                           "The message will be ignored.",
                       scriptInstanceID);
        return nullptr;
    }
    // A handler may leave the parameter out, even when the message carries a value.
    if (parameters == 0)
        return method;
    if (message.parameterClass == kMessageParameterNone)
    {
        LogScriptError(std::string("Script error: ") + message.name + "\n" + "The message may not have any parameters.\n" +
                           "The message will be ignored.",
                       scriptInstanceID);
        return nullptr;
    }
    if (MessageAcceptsParameter(message, ParameterClass(method, 0), manager))
        return method;
    LogScriptError(std::string("Script error: ") + message.name + "\n" + "This message parameter has to be of type: " +
                       MessageParameterTypeName(message) + "\n" + "The message will be ignored.",
                   scriptInstanceID);
    return nullptr;
}

// Checks the signature of one fixed entry. Four entries have parameter lists of their own; the
// others must take no parameters, and of these only the coroutine entries may return an
// IEnumerator.
bool CheckTableMethod(int entry, ScriptingMethod* method, MonoClass* klass, const CommonScriptingClasses& common,
                      int scriptInstanceID, bool& isCoroutine)
{
    isCoroutine = false;
    switch (entry)
    {
    case kRenderImageFilter:
    {
        MonoClass* expected[] = {common.renderTexture, common.renderTexture};
        return CheckScriptMethodParameters(method, klass, expected, 2, scriptInstanceID);
    }
    case kSerializeNetView:
    {
        // Both forms are accepted: the stream alone, or the stream with the message info. Any
        // other count falls to the second check, whose error then asks for exactly 2 parameters.
        if (GetScriptingMethodParamCount(method) == 1)
        {
            MonoClass* expected[] = {common.bitStream};
            return CheckScriptMethodParameters(method, klass, expected, 1, scriptInstanceID);
        }
        MonoClass* expected[] = {common.bitStream, common.networkMessageInfo};
        return CheckScriptMethodParameters(method, klass, expected, 2, scriptInstanceID);
    }
    case kNetworkInstantiate:
    {
        MonoClass* expected[] = {common.networkMessageInfo};
        return CheckScriptMethodParameters(method, klass, expected, 1, scriptInstanceID);
    }
    case kAudioFilterRead:
    {
        MonoClass* expected[] = {common.floatSingleArray, common.int32};
        return CheckScriptMethodParameters(method, klass, expected, 2, scriptInstanceID);
    }
    default:
        break;
    }

    const char* className = mono_class_get_name(klass);
    if (GetScriptingMethodParamCount(method) != 0)
    {
        LogScriptError(std::string("Script error (") + className + "): " + GetScriptingMethodName(method) +
                           "() can not take parameters.",
                       scriptInstanceID);
        return false;
    }
    // The return class is compared for identity, so a method returning a class that merely
    // implements IEnumerator counts as an ordinary one.
    if (common.iEnumerator != nullptr && GetScriptingMethodReturnClass(method) == common.iEnumerator)
    {
        isCoroutine = true;
        if (entry == kCoroutineStart || entry == kCoroutineMain)
            return true;
        // Refused without an error, because the same method is accepted under its coroutine entry.
        // An ordinary Start passes for both entries, so a filled coroutine entry alone does not
        // prove a coroutine.
        if (entry == kStart || entry == kMain)
            return false;
        LogScriptError(std::string("Script error (") + className + "): " + GetScriptingMethodName(method) +
                           "() can not be a coroutine.",
                       scriptInstanceID);
        return false;
    }
    return true;
}
}

void MonoScriptCache::Retain()
{
    // Relaxed order is enough, as the caller must already hold a reference that keeps the cache
    // alive.
    refCount.fetch_add(1, std::memory_order_relaxed);
}

void MonoScriptCache::Release()
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last reference. The
    // acquire-release order makes other threads' earlier use of the cache visible before it is
    // deleted.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void SetRPCMethodCallback(RPCMethodCallback callback)
{
    // Names are reported only while a cache is being built, so a callback set later hears nothing
    // of caches that already exist.
    s_RPCMethodCallback = callback;
}

bool IsValidScriptType(int scriptType)
{
    // The unsigned cast turns negative values into large ones, so one comparison accepts just 0, 1
    // and 2.
    return static_cast<unsigned>(scriptType) < 3u;
}

void GetScriptTypeErrorMessage(std::string& out, int scriptType, const char* className)
{
    const char* format = "";
    switch (scriptType)
    {
    case kScriptTypeNotInitialized:
        format = "The class in script file named '%s' is not yet initialized!";
        break;
    case kScriptTypeClassNotDerivedFromMonoBehaviour:
        format = "The class defined in the script file named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptTypeClassNotFound:
        format = "The class defined in script file named '%s' does not match the file name!";
        break;
    case kScriptTypeClassIsAbstract:
        format = "The class in script file named '%s' is abstract. The script class can't be abstract!";
        break;
    case kScriptTypeClassIsInterface:
        format = "The class in script file named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptTypeClassIsGeneric:
        format = "The class in script file named '%s' is generic. Generic MonoBehaviours are not supported!";
        break;
    case kScriptTypeScriptMissing:
        format = "The referenced script on this Behaviour is missing!";
        break;
    // Types without an error text, the valid ones among them, give an empty string.
    default:
        out.clear();
        return;
    }
    char buffer[512];
    // Text beyond 511 characters is cut off. The missing-script format has no %s and ignores the
    // name.
    snprintf(buffer, sizeof(buffer), format, className != nullptr ? className : "");
    out = buffer;
}

bool IsScriptingClassGeneric(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    // Catches instantiated generics without a managed call. Open definitions are found by asking
    // the managed type object for IsGenericType below; a missing property or an exception there
    // counts as not generic.
    if (mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST)
        return true;
    MonoObject* type = GetSystemTypeObject(klass);
    MonoProperty* property = mono_class_get_property_from_name(mono_object_get_class(type), "IsGenericType");
    if (property == nullptr)
        return false;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_property_get_value(property, type, nullptr, &exception);
    return exception == nullptr && IsScriptingBooleanTrue(result);
}

// Requires the exact parameter count, then compares each position. The first mismatch logs one
// error naming the full expected list and rejects the method.
bool CheckScriptMethodParameters(const ScriptingMethod* method, MonoClass* klass, MonoClass* const* expected,
                                 int expectedCount, int scriptInstanceID)
{
    const char* className = mono_class_get_name(klass);
    const char* methodName = GetScriptingMethodName(method);
    if (GetScriptingMethodParamCount(method) != expectedCount)
    {
        char buffer[1024];
        std::string head = std::string("Script error (") + className + "): " + methodName + ".\n";
        snprintf(buffer, sizeof(buffer), "%sThe function must have exactly %i parameters.\n%s", head.c_str(),
                 expectedCount, "The function will be ignored.");
        LogScriptError(buffer, scriptInstanceID);
        return false;
    }
    for (int i = 0; i < expectedCount; ++i)
    {
        MonoClass* parameter = ParameterClass(method, i);
        if (parameter == mono_get_object_class())
            continue;
        // The test runs from the expected class to the declared one, so a parameter may be a base
        // class or an interface of what the engine passes. An expected class that was not found
        // matches nothing but System.Object, accepted above.
        if (parameter != nullptr && expected[i] != nullptr && mono_class_is_subclass_of(expected[i], parameter, true))
            continue;
        std::string names;
        for (int n = 0; n < expectedCount; ++n)
        {
            if (n != 0)
                names += " and ";
            names += expected[n] != nullptr ? mono_class_get_name(expected[n]) : "(missing class)";
        }
        LogScriptError(std::string("Script error(") + className + "): " + methodName + ".\n" +
                           "The function parameters have to be of type: " + names + "." + "\n" +
                           "The function will be ignored.",
                       scriptInstanceID);
        return false;
    }
    return true;
}

// Returns a new cache for any input, null included; scriptType tells whether it is usable. The
// early returns leave the method array unfilled, so check the type before indexing it. The caller
// owns the first reference: MonoScript stores the result without a Retain and releases it once.
MonoScriptCache* BuildScriptMethodCache(MonoClass* klass, int scriptInstanceID)
{
    MonoScriptCache* cache = new MonoScriptCache;
    cache->klass = klass;
    if (klass == nullptr)
    {
        cache->scriptType = kScriptTypeClassNotFound;
        return cache;
    }
    cache->className = mono_class_get_name(klass);
    // Interfaces carry the abstract flag in their metadata too, so they also end here.
    if (mono_class_get_flags(klass) & kClassAbstract)
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (IsScriptingClassGeneric(klass))
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }

    MonoManager* manager = GetMonoManagerPtr();
    // The base classes to compare with come from the manager, so without one no class can be
    // recognised as a script.
    if (manager == nullptr)
    {
        cache->scriptType = kScriptTypeClassNotDerivedFromMonoBehaviour;
        return cache;
    }
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (IsScriptingClassSubclassOf(klass, common.monoBehaviour))
        cache->scriptType = kScriptTypeMonoBehaviourDerived;
    else if (IsScriptingClassSubclassOf(klass, common.scriptableObject))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerivedFromMonoBehaviour;
        return cache;
    }

    std::vector<ScriptingMethod*> instanceMethods;
    manager->GetScriptingMethodRegistry().GetMethods(klass, instanceMethods, kScriptingMethodInstanceOnly);
    // A method with type parameters of its own cannot be called by name: no type arguments come
    // with a message, an invoke or a per-frame call.
    for (ScriptingMethod* method : instanceMethods)
        if (!ScriptingMethodHasOwnTypeParameters(method->monoMethod))
            cache->methodsByName.emplace(GetScriptingMethodName(method), method);

    // Message entries are indexed by message ID, which the dispatch table assigns.
    MessageDispatchTable* table = GetMessageDispatchTablePtr();
    size_t messageIDCount = table != nullptr ? static_cast<size_t>(table->GetMessageCount()) : 0;
    // Message ID i lives at kMethodCount + i: with 20 fixed entries, message 3 is at index 23. The
    // size is fixed here, so messages registered later have no entry in this cache.
    cache->methods.assign(kMethodCount + messageIDCount, nullptr);
    for (int entry = 0; entry < kMethodCount; ++entry)
    {
        auto found = cache->methodsByName.find(kMonoScriptMethodNames[entry]);
        if (found == cache->methodsByName.end())
            continue;
        bool isCoroutine = false;
        if (CheckTableMethod(entry, found->second, klass, common, scriptInstanceID, isCoroutine))
            cache->methods[static_cast<size_t>(entry)] = found->second;
    }

    // Null when the method is absent or failed its check, in which case its attributes are not
    // read.
    if (const ScriptingMethod* renderImage = cache->methods[kRenderImageFilter])
    {
        cache->renderImageAfterOpaque = ScriptingMethodHasAttribute(renderImage, common.imageEffectOpaque);
        cache->renderImageTransformsToLDR = ScriptingMethodHasAttribute(renderImage, common.imageEffectTransformsToLDR);
    }

    // Without a dispatch table the count is 0, so the null table is not touched. Signature errors
    // are logged here, once per build, and the null entry stands for a message the script does not
    // handle.
    for (size_t i = 0; i < messageIDCount; ++i)
    {
        const MessageDescriptor* message = table->GetDescriptor(static_cast<int>(i));
        if (message == nullptr || (message->options & kMessageSendToScripts) == 0)
            continue;
        auto found = cache->methodsByName.find(message->name);
        if (found != cache->methodsByName.end())
            cache->methods[kMethodCount + i] = CheckMessageMethod(*message, found->second, *manager, scriptInstanceID);
    }

    // Walks the name map rather than the entries, so a method is reported even if it failed a
    // check above; those with type parameters of their own were already left out.
    if (s_RPCMethodCallback != nullptr && common.rpc != nullptr)
        for (auto& entry : cache->methodsByName)
            if (ScriptingMethodHasAttribute(entry.second, common.rpc))
                s_RPCMethodCallback(entry.first.c_str());
    return cache;
}
