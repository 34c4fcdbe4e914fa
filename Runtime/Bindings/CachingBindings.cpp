/*
 * Forwards the static members of the managed Caching class to the download cache module. Most
 * calls fetch the module through Cache, convert strings and booleans on the way in and out, and
 * fall back to false, zero or an empty array when there is no module. Nothing is kept here between
 * calls, so the module may appear or go away from one call to the next. RegisterCachingBindings
 * ties the functions to their managed names.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/IWebCacheModule.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>
#include <vector>

// VortaEngine.Caching, over the disk cache of downloaded bundles. Without the download module
// each member says so and answers as an empty, disabled cache would.

namespace
{
// Looks the module up afresh and returns null after logging, so callers must test the result
// before using it. The member name serves only the log message.
IWebCacheModule* Cache(const char* member)
{
    IWebCacheModule* module = GetIWebCacheModule();
    if (module == nullptr)
        VORTA_ERROR("Caching.%s: the download cache is not part of this player", member);
    return module;
}

// The managed CacheIndex record: name, bytes used (the low 32 bits), expiration time.
struct ScriptingCacheIndex
{
    // A managed reference, so it has to be stored through the write barrier. The order and widths
    // of these fields must match the managed struct, because get_index writes through this type
    // straight into array elements.
    MonoString* name;
    int32_t bytesUsed;
    int32_t expires;
};

MonoBoolean Caching_CleanCache()
{
    IWebCacheModule* cache = Cache("CleanCache");
    return BoolToScriptingBool(cache != nullptr && cache->CleanCache());
}

// The null test comes first in the condition, so without a module the name is not converted at
// all.
MonoBoolean Caching_CleanNamedCache(MonoString* name)
{
    IWebCacheModule* cache = Cache("CleanNamedCache");
    return BoolToScriptingBool(cache != nullptr && cache->CleanNamedCache(ScriptingStringToUTF8(name)));
}

// Entries are never deleted one by one, and no version is reported for a URL.
MonoBoolean Caching_DeleteFromCache(MonoString*)
{
    return 0;
}

// A constant answer that never asks for the module, so nothing is logged here when the module is
// absent. The same holds for DeleteFromCache.
int Caching_GetVersionFromCache(MonoString*)
{
    return -1;
}

MonoBoolean Caching_IsVersionCached(MonoString* url, int version)
{
    IWebCacheModule* cache = Cache("IsVersionCached");
    return BoolToScriptingBool(cache != nullptr && cache->IsVersionCached(ScriptingStringToUTF8(url), version));
}

MonoBoolean Caching_MarkAsUsed(MonoString* url, int version)
{
    IWebCacheModule* cache = Cache("MarkAsUsed");
    return BoolToScriptingBool(cache != nullptr && cache->MarkAsUsed(ScriptingStringToUTF8(url), version));
}

// Setting and resetting go to the same module call and differ only in the last argument.
void Caching_SetNoBackupFlag(MonoString* url, int version)
{
    if (IWebCacheModule* cache = Cache("SetNoBackupFlag"))
        cache->SetNoBackupFlag(ScriptingStringToUTF8(url), version, true);
}

void Caching_ResetNoBackupFlag(MonoString* url, int version)
{
    if (IWebCacheModule* cache = Cache("ResetNoBackupFlag"))
        cache->SetNoBackupFlag(ScriptingStringToUTF8(url), version, false);
}

// Returns null when the managed record class is not known, but an empty array when only the cache
// is absent. The class is checked first, since no array can be made without it.
MonoArray* Caching_get_index()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* recordClass = manager != nullptr ? manager->GetCommonClasses().cacheIndex : nullptr;
    if (recordClass == nullptr)
        return nullptr;
    IWebCacheModule* cache = Cache("index");
    // Held by value, so the size used for the allocation and the loop cannot change in between.
    const std::vector<IWebCacheModule::CacheRecord> records =
        cache != nullptr ? cache->GetCaches() : std::vector<IWebCacheModule::CacheRecord>();
    MonoArray* result = mono_array_new(mono_domain_get(), recordClass, records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The elements are structs laid out one after another, not references, so the address is
        // computed from the size of the native struct. With 16 byte records, index 2 lies 32 bytes
        // after the first element.
        auto* element = reinterpret_cast<ScriptingCacheIndex*>(mono_array_addr_with_size(result, sizeof(ScriptingCacheIndex), i));
        // The collector must learn of a reference written into the heap, which a plain assignment
        // would hide from it. The two integers below need no barrier.
        mono_gc_wbarrier_generic_store(&element->name, reinterpret_cast<MonoObject*>(NewScriptingStringFromStdString(records[i].name)));
        element->bytesUsed = static_cast<int32_t>(records[i].bytesUsed);
        element->expires = records[i].expirationTime;
    }
    return result;
}

// Shared by spaceFree and spaceAvailable, which therefore give the same number. With a maximum of
// 100 and 30 used the result is 70; with 120 used it is 0.
int64_t SpaceLeft(const char* member)
{
    IWebCacheModule* cache = Cache(member);
    if (cache == nullptr)
        return 0;
    // Unsigned, as the cache keeps them, and 0 rather than a wrap when the maximum is below the
    // bytes used.
    const uint64_t maximum = static_cast<uint64_t>(cache->GetMaximumSize());
    const uint64_t used = static_cast<uint64_t>(cache->GetBytesUsed());
    return maximum > used ? static_cast<int64_t>(maximum - used) : 0;
}

// Shared by spaceOccupied and spaceUsed, which differ only in the name that is logged.
int64_t BytesUsed(const char* member)
{
    IWebCacheModule* cache = Cache(member);
    return cache != nullptr ? cache->GetBytesUsed() : 0;
}

int64_t Caching_get_spaceFree()
{
    return SpaceLeft("spaceFree");
}

int64_t Caching_get_spaceAvailable()
{
    return SpaceLeft("spaceAvailable");
}

int64_t Caching_get_spaceOccupied()
{
    return BytesUsed("spaceOccupied");
}

int64_t Caching_get_spaceUsed()
{
    return BytesUsed("spaceUsed");
}

int64_t Caching_get_maximumAvailableDiskSpace()
{
    IWebCacheModule* cache = Cache("maximumAvailableDiskSpace");
    return cache != nullptr ? cache->GetMaximumSize() : 0;
}

void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
{
    if (IWebCacheModule* cache = Cache("maximumAvailableDiskSpace"))
        cache->SetMaximumSize(bytes);
}

int Caching_get_expirationDelay()
{
    IWebCacheModule* cache = Cache("expirationDelay");
    return cache != nullptr ? cache->GetExpirationDelay() : 0;
}

void Caching_set_expirationDelay(int seconds)
{
    if (IWebCacheModule* cache = Cache("expirationDelay"))
        cache->SetExpirationDelay(seconds);
}

MonoBoolean Caching_get_enabled()
{
    IWebCacheModule* cache = Cache("enabled");
    return BoolToScriptingBool(cache != nullptr && cache->GetEnabled());
}

void Caching_set_enabled(MonoBoolean enabled)
{
    if (IWebCacheModule* cache = Cache("enabled"))
        cache->SetEnabled(ScriptingBoolToBool(enabled));
}

MonoBoolean Caching_get_ready()
{
    IWebCacheModule* cache = Cache("ready");
    return BoolToScriptingBool(cache != nullptr && cache->IsReady());
}

using InternalCalls::Add;
} // namespace

void RegisterCachingBindings()
{
// Builds both the managed name and the C++ name from one word: get_index registers
// VortaEngine.Caching::get_index with Caching_get_index. The cast drops the signature, so the
// compiler cannot notice a parameter list that differs from the managed declaration.
#define VORTA_CACHING(member) Add("VortaEngine.Caching::" #member, reinterpret_cast<const void*>(&Caching_##member))
    VORTA_CACHING(CleanCache);
    VORTA_CACHING(CleanNamedCache);
    VORTA_CACHING(DeleteFromCache);
    VORTA_CACHING(GetVersionFromCache);
    VORTA_CACHING(IsVersionCached);
    VORTA_CACHING(MarkAsUsed);
    VORTA_CACHING(get_index);
    VORTA_CACHING(get_spaceFree);
    VORTA_CACHING(get_maximumAvailableDiskSpace);
    VORTA_CACHING(set_maximumAvailableDiskSpace);
    VORTA_CACHING(get_spaceOccupied);
    VORTA_CACHING(get_spaceAvailable);
    VORTA_CACHING(get_spaceUsed);
    VORTA_CACHING(get_expirationDelay);
    VORTA_CACHING(set_expirationDelay);
    VORTA_CACHING(get_enabled);
    VORTA_CACHING(set_enabled);
    VORTA_CACHING(get_ready);
    VORTA_CACHING(SetNoBackupFlag);
    VORTA_CACHING(ResetNoBackupFlag);
#undef VORTA_CACHING
}
