/*
 * Connects the managed asset bundle classes to the optional bundle module. A member first resolves
 * its receiver, through BundleOrRaise for a bundle or Request for a create request, then asks
 * Bundles for the module and wraps the native result for the script. Asynchronous members return a
 * managed request that wraps a native operation. Typed loads pass a ManagedTypeFilter so that the
 * module can test assets against managed classes. Registration also gives the loader its lookup
 * for script hashes.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingComponentLookup.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/IAssetBundleModule.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>
#include <vector>

// VortaEngine.AssetBundle and VortaEngine.AssetBundleCreateRequest, over the bundle loader.
// Without the bundle module each member says so and answers as for a bundle that failed to load.

namespace
{
// Null means the error is already logged, so callers just return their empty answer. The member
// name serves only for that message.
IAssetBundleModule* Bundles(const char* member)
{
    IAssetBundleModule* module = GetIAssetBundleModule();
    if (module == nullptr)
        VORTA_ERROR("AssetBundle.%s: asset bundles are not part of this player", member);
    return module;
}

// Bundle lookups use lower-case names, so "Art/Hero.PNG" is searched as "art/hero.png". Only A to
// Z change, independent of locale; the bytes of multi-byte UTF-8 characters lie outside that range
// and stay intact.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Null while there is no MonoManager. Members fetch this on each call and do not keep it.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Turns a managed System.Type object into the runtime's class. Null for a null type or without a
// manager, which makes a ManagedTypeFilter match nothing.
MonoClass* ClassOfSystemType(MonoObject* systemType)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && systemType != nullptr
               ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType)
               : nullptr;
}

// A load's type as the managed side sees it: an asset matches when its managed object's class is
// the type or derives from it, so script classes and their bases match as well.
class ManagedTypeFilter : public AssetTypeFilter
{
public:
    // The class is resolved once here, so testing many assets does not repeat the lookup.
    explicit ManagedTypeFilter(MonoObject* systemType) : m_Class(ClassOfSystemType(systemType)) {}

    bool IsOfType(Object& object) const override
    {
        if (m_Class == nullptr)
            return false;
        // The test needs the managed wrapper, since a native class alone cannot tell one script
        // class from another. An asset without a wrapper does not match.
        MonoObject* managed = GetManagedWrapperForObject(&object);
        return managed != nullptr && IsScriptingClassSubclassOf(mono_object_get_class(managed), m_Class);
    }
    Object* FindComponentOfType(Vorta::GameObject& gameObject) const override
    {
        if (m_Class == nullptr)
            return nullptr;
        // Covers a requested type that is a component on a game object. The lookup yields a
        // managed component, which is turned back into the native object that the module works
        // with.
        MonoObject* component = GetComponentByScriptingClass(gameObject, m_Class);
        return component != nullptr ? ScriptingObjectToNative<Object>(&component) : nullptr;
    }

private:
    MonoClass* m_Class;
};

// The bundles' script stage: the loaded script of the three names and the hash it was built with.
bool FindLoadedScriptHash(const std::string& className, const std::string& nameSpace,
                          const std::string& assemblyName, uint32_t& hash)
{
    MonoManager* manager = GetMonoManagerPtr();
    // When no script is found, hash is left untouched, so the caller may read it only after a true
    // result.
    MonoScript* script = manager != nullptr ? manager->FindScript(className, nameSpace, assemblyName) : nullptr;
    if (script == nullptr)
        return false;
    hash = script->GetPropertiesHash();
    return true;
}

// The receiver's bundle; a null or dead receiver raises NullReferenceException.
Object* BundleOrRaise(MonoObject* self)
{
    Object* bundle = ScriptingObjectToNativeOrRaise<Object>(&self);
    // A live object of another class is treated like a dead receiver. The module's functions take
    // a plain Object reference, so the class has to be checked before they are called.
    if (bundle != nullptr && !bundle->IsDerivedFromClass(IAssetBundleModule::kAssetBundleClassID))
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    return bundle;
}

// Unlike BundleOrRaise this raises nothing: a null request gives null, and the two members below
// then do nothing or return null without logging.
auto* Request(MonoObject* self)
{
    return self != nullptr ? static_cast<PreloadManagerOperation*>(GetAsyncOperationNativePointer(self)) : nullptr;
}

MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
{
    PreloadManagerOperation* request = Request(self);
    IAssetBundleModule* bundles = request != nullptr ? Bundles("assetBundle") : nullptr;
    // The created bundle goes through a PPtr, so it is looked up as an object at the time of the
    // call before it is wrapped.
    return bundles != nullptr ? GetManagedWrapperForObject(PPtr<Object>(bundles->GetCreatedBundle(*request)).Deref())
                              : nullptr;
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(MonoObject* self)
{
    PreloadManagerOperation* request = Request(self);
    if (request == nullptr)
        return;
    if (IAssetBundleModule* bundles = Bundles("DisableCompatibilityChecks"))
        bundles->DisableCompatibilityChecks(*request);
}

MonoObject* AssetBundle_CreateFromMemory(MonoArray* bytes)
{
    // A null array returns null without a log line, before the module is asked for.
    if (bytes == nullptr)
        return nullptr;
    IAssetBundleModule* bundles = Bundles("CreateFromMemory");
    const CommonScriptingClasses* common = Common();
    if (bundles == nullptr || common == nullptr)
        return nullptr;
    // The module copies the bytes before the call returns: the collector may move the array.
    PreloadManagerOperation* request = bundles->CreateFromMemory(
        reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(bytes, 1, 0)), mono_array_length(bytes));
    // The handle is made as an AssetBundleCreateRequest, the class whose members above read the
    // native operation back through Request.
    return WrapAsyncOperation(request, common->assetBundleCreateRequest);
}

MonoObject* AssetBundle_CreateFromFile(MonoString* path)
{
    IAssetBundleModule* bundles = Bundles("CreateFromFile");
    // The path keeps its case, unlike asset names, because it names a file on disk.
    return bundles != nullptr ? GetManagedWrapperForObject(bundles->CreateFromFile(ScriptingStringToUTF8(path))) : nullptr;
}

MonoObject* AssetBundle_get_mainAsset(MonoObject* self)
{
    Object* bundle = BundleOrRaise(self);
    IAssetBundleModule* bundles = bundle != nullptr ? Bundles("mainAsset") : nullptr;
    return bundles != nullptr ? GetManagedWrapperForObject(bundles->GetMainAsset(*bundle)) : nullptr;
}

MonoBoolean AssetBundle_Contains(MonoObject* self, MonoString* name)
{
    Object* bundle = BundleOrRaise(self);
    IAssetBundleModule* bundles = bundle != nullptr ? Bundles("Contains") : nullptr;
    // False covers three cases: the name is not in the bundle, the module is absent, or the
    // receiver was refused.
    return BoolToScriptingBool(bundles != nullptr && bundles->Contains(*bundle, LowerAscii(ScriptingStringToUTF8(name))));
}

MonoObject* AssetBundle_Load(MonoObject* self, MonoString* name, MonoObject* type)
{
    // The type is checked before the receiver, so when both are null the exception is about the
    // type.
    if (CheckNotNullOrRaise(type) == nullptr)
        return nullptr;
    Object* bundle = BundleOrRaise(self);
    IAssetBundleModule* bundles = bundle != nullptr ? Bundles("Load") : nullptr;
    if (bundles == nullptr)
        return nullptr;
    // The filter is a temporary that lives until this statement ends, so Load must finish with it
    // before returning.
    return GetManagedWrapperForObject(
        bundles->Load(*bundle, LowerAscii(ScriptingStringToUTF8(name)), ManagedTypeFilter(type)));
}

MonoObject* AssetBundle_LoadAsync(MonoObject* self, MonoString* name, MonoObject* type)
{
    Object* bundle = BundleOrRaise(self);
    IAssetBundleModule* bundles = bundle != nullptr ? Bundles("LoadAsync") : nullptr;
    const CommonScriptingClasses* common = Common();
    // The request class is needed twice, to create the handle and to find its fields, so without
    // it no load is started.
    if (bundles == nullptr || common == nullptr || common->assetBundleRequest == nullptr)
        return nullptr;
    MonoClass* klass = common->assetBundleRequest;
    MonoObject* request = WrapAsyncOperation(
        bundles->LoadAsync(*bundle, LowerAscii(ScriptingStringToUTF8(name))), klass);
    if (request == nullptr)
        return nullptr;
    // The managed request keeps the bundle, name and type, since the native load was given no
    // type. For reference fields mono_field_set_value takes the object itself, not its address.
    // The name is stored in the caller's spelling, not in lower case. The field names must match
    // the managed class.
    mono_field_set_value(request, mono_class_get_field_from_name(klass, "m_AssetBundle"), self);
    mono_field_set_value(request, mono_class_get_field_from_name(klass, "m_Path"), name);
    mono_field_set_value(request, mono_class_get_field_from_name(klass, "m_Type"), type);
    return request;
}

MonoArray* AssetBundle_LoadAll(MonoObject* self, MonoObject* type)
{
    if (CheckNotNullOrRaise(type) == nullptr)
        return nullptr;
    Object* bundle = BundleOrRaise(self);
    const CommonScriptingClasses* common = Common();
    if (bundle == nullptr || common == nullptr)
        return nullptr;
    // A missing module leads to an empty array here, not to null, so a script can loop over the
    // result without a check.
    IAssetBundleModule* bundles = Bundles("LoadAll");
    std::vector<Object*> objects =
        bundles != nullptr ? bundles->LoadAll(*bundle, ManagedTypeFilter(type)) : std::vector<Object*>();
    MonoArray* result = mono_array_new(mono_domain_get(), common->engineObject, objects.size());
    // mono_array_setref stores through the collector's write barrier, which a plain write into the
    // array would skip.
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(result, i, GetManagedWrapperForObject(objects[i]));
    return result;
}

void AssetBundle_Unload(MonoObject* self, MonoBoolean unloadAllLoadedObjects)
{
    Object* bundle = BundleOrRaise(self);
    if (bundle == nullptr)
        return;
    // The flag goes to the module unchanged. Without the module the call logs the error and
    // unloads nothing.
    if (IAssetBundleModule* bundles = Bundles("Unload"))
        bundles->Unload(*bundle, ScriptingBoolToBool(unloadAllLoadedObjects));
}

using InternalCalls::Add;
} // namespace

void RegisterAssetBundleBindings()
{
    // Hands the loader a function pointer, so the loader can ask for script hashes without
    // depending on the scripting classes itself.
    SetLoadedScriptHashLookup(&FindLoadedScriptHash);
    Add("VortaEngine.AssetBundleCreateRequest::get_assetBundle",
        reinterpret_cast<const void*>(&AssetBundleCreateRequest_get_assetBundle));
    Add("VortaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
        reinterpret_cast<const void*>(&AssetBundleCreateRequest_DisableCompatibilityChecks));
    Add("VortaEngine.AssetBundle::CreateFromMemory", reinterpret_cast<const void*>(&AssetBundle_CreateFromMemory));
    Add("VortaEngine.AssetBundle::CreateFromFile", reinterpret_cast<const void*>(&AssetBundle_CreateFromFile));
    Add("VortaEngine.AssetBundle::get_mainAsset", reinterpret_cast<const void*>(&AssetBundle_get_mainAsset));
    Add("VortaEngine.AssetBundle::Contains", reinterpret_cast<const void*>(&AssetBundle_Contains));
    Add("VortaEngine.AssetBundle::Load", reinterpret_cast<const void*>(&AssetBundle_Load));
    Add("VortaEngine.AssetBundle::LoadAsync", reinterpret_cast<const void*>(&AssetBundle_LoadAsync));
    Add("VortaEngine.AssetBundle::LoadAll", reinterpret_cast<const void*>(&AssetBundle_LoadAll));
    Add("VortaEngine.AssetBundle::Unload", reinterpret_cast<const void*>(&AssetBundle_Unload));
}
