/*
 * Keeps a process-wide table of reference-counted errors and notifications, keyed by the address
 * that scripts hold as an opaque pointer. The create functions put an object in the table, which
 * owns it until the release that brings its count to zero erases it. The plug-in functions take
 * s_Lock, look the pointer up and, for the accessors, check its kind before reading. Texts leave
 * as copies, so they outlive the object.
 */
#include "Classes/NativeObjects.h"

#include "Runtime/Core/LogAssert.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace
{
enum class Kind
{
    kError,
    kNotification,
};

struct NativeObject
{
    Kind kind = Kind::kError;
    int references = 1;
    int code = 0;
    std::string text; // the error's description or the notification's name
    std::optional<std::string> reason;
};

// Guards the table and the objects' counts. It is not recursive: Find and FindKind expect it held,
// while Register takes it itself and must be called without it.
std::mutex s_Lock;
// Built on first use, so a call made during static initialisation still finds a constructed table.
std::unordered_map<void*, std::unique_ptr<NativeObject>>& Objects()
{
    static std::unordered_map<void*, std::unique_ptr<NativeObject>> objects;
    return objects;
}

void* Register(std::unique_ptr<NativeObject> object)
{
    // Taken before the move, which leaves object null.
    void* key = object.get();
    std::lock_guard<std::mutex> lock(s_Lock);
    Objects().emplace(key, std::move(object));
    return key;
}

// The live object under the lock, or null with the refusal logged.
NativeObject* Find(void* pointer, const char* function)
{
    // The pointer is only compared as a key, so looking up a stale or foreign one reads no memory
    // through it.
    auto found = Objects().find(pointer);
    if (found == Objects().end())
    {
        VORTA_ERROR("%s: %p is not a live native object", function, pointer);
        return nullptr;
    }
    return found->second.get();
}

NativeObject* FindKind(void* pointer, Kind kind, const char* function)
{
    NativeObject* object = Find(pointer, function);
    // A null result was already logged by Find, so each refusal logs one line.
    if (object != nullptr && object->kind != kind)
    {
        VORTA_ERROR("%s: %p is not %s", function, pointer, kind == Kind::kError ? "an error" : "a notification");
        return nullptr;
    }
    return object;
}

// Called with the lock held, so a release on another thread cannot destroy the text during the
// copy. The copy ends at the first null character in the text.
char* Returned(const std::string& text)
{
    return strdup(text.c_str());
}
} // namespace

// C linkage keeps the names unmangled for lookup by name; the attributes export the functions and
// keep them even when nothing in the program calls them.
#define VORTA_PLUGIN extern "C" __attribute__((visibility("default"), used))

void* NativeObjects::CreateError(int code, const std::string& description, const std::string* failureReason)
{
    auto error = std::make_unique<NativeObject>();
    error->kind = Kind::kError;
    error->code = code;
    error->text = description;
    // A null pointer leaves the reason absent and VortaNSError_Reason returns null; an empty
    // string is a present reason and comes back as an empty text.
    if (failureReason != nullptr)
        error->reason = *failureReason;
    return Register(std::move(error));
}

void* NativeObjects::CreateNotification(const std::string& name)
{
    auto notification = std::make_unique<NativeObject>();
    notification->kind = Kind::kNotification;
    notification->text = name;
    return Register(std::move(notification));
}

bool NativeObjects::IsAlive(void* object)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return Objects().count(object) != 0;
}

// Unlike Find, an unknown pointer is not logged here.
int NativeObjects::GetRetainCount(void* object)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    auto found = Objects().find(object);
    return found != Objects().end() ? found->second->references : 0;
}

VORTA_PLUGIN void* VortaNSObject_RetainObject(void* object)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = Find(object, "VortaNSObject_RetainObject");
    if (found == nullptr)
        return nullptr;
    ++found->references;
    return object;
}

// Created, retained once and released twice, an object's count runs 1, 2, 1, 0, and the last step
// erases it. After the erase, found dangles and must not be used.
VORTA_PLUGIN void VortaNSObject_ReleaseObject(void* object)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = Find(object, "VortaNSObject_ReleaseObject");
    if (found != nullptr && --found->references == 0)
        Objects().erase(object);
}

VORTA_PLUGIN int VortaNSError_Code(void* error)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = FindKind(error, Kind::kError, "VortaNSError_Code");
    // 0 is also a valid code, so the result alone does not tell a refused pointer from an error
    // with code 0.
    return found != nullptr ? found->code : 0;
}

VORTA_PLUGIN char* VortaNSError_Description(void* error)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = FindKind(error, Kind::kError, "VortaNSError_Description");
    return found != nullptr ? Returned(found->text) : nullptr;
}

VORTA_PLUGIN char* VortaNSError_Reason(void* error)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = FindKind(error, Kind::kError, "VortaNSError_Reason");
    return found != nullptr && found->reason.has_value() ? Returned(*found->reason) : nullptr;
}

VORTA_PLUGIN char* VortaNSNotification_Name(void* notification)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    NativeObject* found = FindKind(notification, Kind::kNotification, "VortaNSNotification_Name");
    return found != nullptr ? Returned(found->text) : nullptr;
}
