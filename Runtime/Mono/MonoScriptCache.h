#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

// Script type codes of a script class.
enum MonoScriptType
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerivedFromMonoBehaviour = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

// Entries of the method table, in the order of the method-name table.
enum MonoScriptMethod
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kAddToManager,
    kRemoveFromManager,
    kRemoveFromManagerInternal,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImageFilter,
    kDrawGizmos,
    kGUI,
    kValidateProperties,
    kSerializeNetView,
    kNetworkInstantiate,
    kOnDestroy,
    kAudioFilterRead,
    kMethodCount,
};

// A script class's type and the records of the methods the engine calls, found once by name.
// Reference counted: whoever keeps one calls Retain, and the last Release frees it.
struct MonoScriptCache
{
    std::atomic<int> refCount{1};
    MonoClass* klass = nullptr;
    // kMethodCount entries of the name table, then one per registered message; null where the
    // class has no usable method.
    std::vector<ScriptingMethod*> methods;
    // Every instance method of the class and its bases; the most derived one of each name.
    std::map<std::string, ScriptingMethod*> methodsByName;
    int scriptType = kScriptTypeNotInitialized;
    const char* className = nullptr;
    // Attributes of "OnRenderImage": ImageEffectOpaque runs the filter after the opaque objects,
    // ImageEffectTransformsToLDR makes the rest of the filter chain low dynamic range.
    bool renderImageAfterOpaque = false;
    bool renderImageTransformsToLDR = false;

    void Retain();
    void Release();
};

extern const char* const kMonoScriptMethodNames[kMethodCount];

// Builds a cache with one reference; wrongly declared methods are logged as script errors
// with the script's instance ID as context (0 when there is none).
MonoScriptCache* BuildScriptMethodCache(MonoClass* klass, int scriptInstanceID = 0);
bool IsValidScriptType(int scriptType);
void GetScriptTypeErrorMessage(std::string& out, int scriptType, const char* className);
bool CheckScriptMethodParameters(const ScriptingMethod* method, MonoClass* klass, MonoClass* const* expected,
                                 int expectedCount, int scriptInstanceID);
bool IsScriptingClassGeneric(MonoClass* klass);

// Called with the name of every method carrying the RPC attribute; null disables it.
using RPCMethodCallback = void (*)(const char* methodName);
void SetRPCMethodCallback(RPCMethodCallback callback);
