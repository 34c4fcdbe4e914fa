#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// VortaEngine.LocalNotification, VortaEngine.RemoteNotification and
// VortaEngine.NotificationServices, over the host's notification service. User information
// converts between managed collections and the platform's values here; 64-bit integers keep
// all their bits both ways.

namespace
{
// The ticks of 2001-01-01 00:00:00, the reference date of the platform's dates.
constexpr int64_t kReferenceDateTicks = 631139040000000000LL;
constexpr double kTicksPerSecond = 10000000.0;
constexpr const char* kInvalidValue = "Invalid key/value type.";

// One managed local notification: the platform's notification, or none where the platform has
// no local notifications.
struct LocalNotificationHandle
{
    std::optional<LocalNotificationData> notification;
};

struct RemoteNotificationHandle
{
    RemoteNotificationData notification;
};

PlatformNotifications& Service()
{
    return GetPlatformNotifications();
}

LocalNotificationData* Held(MonoObject* self)
{
    LocalNotificationHandle* handle = OwnedNativeRecord<LocalNotificationHandle>::Of(self);
    return handle != nullptr && handle->notification.has_value() ? &*handle->notification : nullptr;
}

MonoClass* CorlibClass(const char* ns, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), ns, name);
}

// Invokes a method; false when it threw.
bool Invoke(MonoMethod* method, void* target, void** arguments, MonoObject** result)
{
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(method, target, arguments, &exception);
    if (exception != nullptr)
        return false;
    if (result != nullptr)
        *result = returned;
    return true;
}

// The implementation of an interface method on the object's class.
MonoMethod* VirtualMethod(MonoObject* object, MonoClass* interfaceClass, const char* name, int parameters)
{
    MonoMethod* declared = mono_class_get_method_from_name(interfaceClass, name, parameters);
    return declared != nullptr ? mono_object_get_virtual_method(object, declared) : nullptr;
}

MonoObject* NewCollection(const char* name)
{
    MonoClass* klass = CorlibClass("System.Collections", name);
    MonoObject* collection = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(collection);
    return collection;
}

// Foundation-style values to managed objects: dictionaries become Hashtables, arrays and data
// ArrayLists, dates DateTime values.
MonoObject* ToManaged(const NotificationValue& value)
{
    MonoDomain* domain = mono_domain_get();
    switch (value.kind)
    {
    case NotificationValue::kNull:
        return nullptr;
    case NotificationValue::kBool: {
        MonoBoolean b = value.boolean ? 1 : 0;
        return mono_value_box(domain, mono_get_boolean_class(), &b);
    }
    case NotificationValue::kInt32: {
        int32_t i = static_cast<int32_t>(value.integer);
        return mono_value_box(domain, mono_get_int32_class(), &i);
    }
    case NotificationValue::kInt64: {
        int64_t i = value.integer;
        return mono_value_box(domain, mono_get_int64_class(), &i);
    }
    case NotificationValue::kFloat: {
        float f = static_cast<float>(value.real);
        return mono_value_box(domain, mono_get_single_class(), &f);
    }
    case NotificationValue::kDouble: {
        double d = value.real;
        return mono_value_box(domain, mono_get_double_class(), &d);
    }
    case NotificationValue::kString:
        return reinterpret_cast<MonoObject*>(NewScriptingStringFromStdString(value.text));
    case NotificationValue::kDate: {
        // Kind bits zero: unspecified.
        uint64_t ticks = static_cast<uint64_t>(static_cast<int64_t>(value.real * kTicksPerSecond) + kReferenceDateTicks);
        return mono_value_box(domain, CorlibClass("System", "DateTime"), &ticks);
    }
    case NotificationValue::kData:
    case NotificationValue::kArray: {
        MonoObject* list = NewCollection("ArrayList");
        MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(list), "Add", 1);
        auto append = [&](MonoObject* element) {
            void* arguments[] = {element};
            Invoke(add, list, arguments, nullptr);
        };
        if (value.kind == NotificationValue::kData)
            for (uint8_t byte : value.data)
                append(mono_value_box(domain, mono_get_byte_class(), &byte));
        else
            for (const NotificationValue& element : value.values)
                if (MonoObject* converted = ToManaged(element))
                    append(converted);
        return list;
    }
    case NotificationValue::kDictionary: {
        MonoObject* table = NewCollection("Hashtable");
        MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(table), "Add", 2);
        for (size_t i = 0; i < value.keys.size(); ++i)
        {
            MonoObject* converted = ToManaged(value.values[i]);
            if (converted == nullptr)
                continue;
            void* arguments[] = {NewScriptingStringFromStdString(value.keys[i]), converted};
            Invoke(add, table, arguments, nullptr);
        }
        return table;
    }
    }
    return nullptr;
}

enum class Converted
{
    kValue,
    kNil,
    kInvalid,
};

// The collections being converted, innermost first; each lives in a frame of ToNative, so the
// collector keeps every one of them where it is.
struct OpenCollection
{
    MonoObject* collection;
    const OpenCollection* outer;
};

bool IsOpen(MonoObject* object, const OpenCollection* open)
{
    for (; open != nullptr; open = open->outer)
        if (open->collection == object)
            return true;
    return false;
}

// A managed object to a platform value; nil for null, invalid for a kind the platform keeps
// no value of (the caller raises). A collection that holds itself, directly or further down,
// has no platform value either.
Converted ToNative(MonoObject* object, NotificationValue& out, const OpenCollection* open = nullptr)
{
    if (object == nullptr)
        return Converted::kNil;
    if (IsOpen(object, open))
        return Converted::kInvalid;
    const OpenCollection inside{object, open};
    MonoClass* klass = mono_object_get_class(object);
    void* unboxed = nullptr;
    auto boxedAs = [&](MonoClass* type) {
        if (klass != type)
            return false;
        unboxed = mono_object_unbox(object);
        return true;
    };
    if (klass == mono_get_string_class())
    {
        out = NotificationValue::String(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(object)));
        return Converted::kValue;
    }
    if (boxedAs(mono_get_int32_class()))
        out = NotificationValue::Int32(*static_cast<int32_t*>(unboxed));
    else if (boxedAs(mono_get_int64_class()))
        out = NotificationValue::Int64(*static_cast<int64_t*>(unboxed));
    else if (boxedAs(mono_get_single_class()))
        out = NotificationValue::Float(*static_cast<float*>(unboxed));
    else if (boxedAs(mono_get_double_class()))
        out = NotificationValue::Double(*static_cast<double*>(unboxed));
    else if (boxedAs(mono_get_boolean_class()))
        out = NotificationValue::Bool(*static_cast<MonoBoolean*>(unboxed) != 0);
    else if (MonoClass* dateTime = CorlibClass("System", "DateTime"); klass == dateTime)
    {
        MonoObject* universal = nullptr;
        MonoMethod* toUniversal = mono_class_get_method_from_name(dateTime, "ToUniversalTime", 0);
        if (!Invoke(toUniversal, mono_object_unbox(object), nullptr, &universal) || universal == nullptr)
            return Converted::kInvalid;
        MonoObject* ticks = nullptr;
        MonoMethod* getTicks = mono_class_get_method_from_name(dateTime, "get_Ticks", 0);
        if (!Invoke(getTicks, mono_object_unbox(universal), nullptr, &ticks) || ticks == nullptr)
            return Converted::kInvalid;
        const int64_t value = *static_cast<int64_t*>(mono_object_unbox(ticks));
        out = NotificationValue::Date(static_cast<double>(value - kReferenceDateTicks) / kTicksPerSecond);
    }
    else if (MonoClass* dictionary = CorlibClass("System.Collections", "IDictionary");
             mono_class_is_assignable_from(dictionary, klass))
    {
        MonoObject* enumerator = nullptr;
        MonoMethod* getEnumerator = VirtualMethod(object, dictionary, "GetEnumerator", 0);
        if (getEnumerator == nullptr || !Invoke(getEnumerator, object, nullptr, &enumerator) || enumerator == nullptr)
            return Converted::kInvalid;
        MonoClass* entries = CorlibClass("System.Collections", "IDictionaryEnumerator");
        MonoMethod* moveNext = VirtualMethod(enumerator, CorlibClass("System.Collections", "IEnumerator"), "MoveNext", 0);
        MonoMethod* getKey = VirtualMethod(enumerator, entries, "get_Key", 0);
        MonoMethod* getValue = VirtualMethod(enumerator, entries, "get_Value", 0);
        if (moveNext == nullptr || getKey == nullptr || getValue == nullptr)
            return Converted::kInvalid;
        out = NotificationValue::Dictionary();
        for (;;)
        {
            MonoObject* more = nullptr;
            if (!Invoke(moveNext, enumerator, nullptr, &more) || more == nullptr)
                return Converted::kInvalid;
            if (*static_cast<MonoBoolean*>(mono_object_unbox(more)) == 0)
                break;
            MonoObject* key = nullptr;
            MonoObject* element = nullptr;
            if (!Invoke(getKey, enumerator, nullptr, &key) || !Invoke(getValue, enumerator, nullptr, &element))
                return Converted::kInvalid;
            if (key == nullptr || mono_object_get_class(key) != mono_get_string_class())
                return Converted::kInvalid;
            NotificationValue converted;
            const Converted result = ToNative(element, converted, &inside);
            if (result == Converted::kInvalid)
                return result;
            if (result == Converted::kValue)
                out.Set(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(key)), converted);
        }
    }
    else if (MonoClass* list = CorlibClass("System.Collections", "IList"); mono_class_is_assignable_from(list, klass))
    {
        MonoMethod* getCount = VirtualMethod(object, CorlibClass("System.Collections", "ICollection"), "get_Count", 0);
        MonoMethod* getItem = VirtualMethod(object, list, "get_Item", 1);
        MonoObject* count = nullptr;
        if (getCount == nullptr || getItem == nullptr || !Invoke(getCount, object, nullptr, &count) || count == nullptr)
            return Converted::kInvalid;
        const int32_t length = *static_cast<int32_t*>(mono_object_unbox(count));
        // Each element is read and converted before the next one is asked for: only what is on
        // this stack stays put while the collector runs (a list of value types boxes a new
        // element at every read), so no element pointer is kept anywhere else.
        auto elementAt = [&](int32_t i, MonoObject*& element) {
            int32_t index = i;
            void* arguments[] = {&index};
            return Invoke(getItem, object, arguments, &element);
        };
        MonoObject* first = nullptr;
        if (length > 0 && !elementAt(0, first))
            return Converted::kInvalid;
        const bool bytes = first != nullptr && mono_object_get_class(first) == mono_get_byte_class();
        out = bytes ? NotificationValue::Data({}) : NotificationValue::Array();
        for (int32_t i = 0; i < length; ++i)
        {
            MonoObject* element = nullptr;
            if (!elementAt(i, element))
                return Converted::kInvalid;
            if (bytes)
            {
                if (element == nullptr || mono_object_get_class(element) != mono_get_byte_class())
                    return Converted::kInvalid;
                out.data.push_back(*static_cast<uint8_t*>(mono_object_unbox(element)));
                continue;
            }
            NotificationValue converted;
            const Converted result = ToNative(element, converted, &inside);
            if (result == Converted::kInvalid)
                return result;
            if (result == Converted::kValue)
                out.values.push_back(converted);
        }
    }
    else
        return Converted::kInvalid;
    return Converted::kValue;
}

MonoString* OptionalString(const std::optional<std::string>& text)
{
    return text.has_value() ? NewScriptingStringFromStdString(*text) : nullptr;
}

std::optional<std::string> StringOrNone(MonoString* text)
{
    if (text == nullptr)
        return std::nullopt;
    return ScriptingStringToUTF8(text);
}

// A zone this system knows: UTC, or a zone file under the system's zone folder.
bool IsKnownTimeZone(const std::string& name)
{
    if (name == "UTC" || name == "GMT")
        return true;
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        return false;
    struct stat info{};
    return stat(("/usr/share/zoneinfo/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// LocalNotification.

void LocalNotification_InitWrapper(MonoObject* self)
{
    if (self == nullptr)
        return;
    OwnedNativeRecord<LocalNotificationHandle>::Destroy(self);
    LocalNotificationHandle* handle = OwnedNativeRecord<LocalNotificationHandle>::Create(self);
    if (!Service().HasLocalNotifications())
        return;
    handle->notification.emplace();
    handle->notification->identity = Service().NewLocalNotificationIdentity();
}

void LocalNotification_Destroy(MonoObject* self)
{
    OwnedNativeRecord<LocalNotificationHandle>::Destroy(self);
}

double LocalNotification_GetFireDate(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr ? n->fireDate.value_or(0.0) : 0.0;
}

void LocalNotification_SetFireDate(MonoObject* self, double seconds)
{
    if (LocalNotificationData* n = Held(self))
        n->fireDate = seconds;
}

MonoString* LocalNotification_get_timeZone(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr ? OptionalString(n->timeZone) : nullptr;
}

// A name the system does not know removes the zone, as null does.
void LocalNotification_set_timeZone(MonoObject* self, MonoString* name)
{
    LocalNotificationData* n = Held(self);
    if (n == nullptr)
        return;
    std::optional<std::string> zone = StringOrNone(name);
    if (zone.has_value() && !IsKnownTimeZone(*zone))
        zone.reset();
    n->timeZone = zone;
}

int LocalNotification_get_repeatInterval(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr ? static_cast<int>(n->repeatInterval) : 0;
}

void LocalNotification_set_repeatInterval(MonoObject* self, int unit)
{
    if (LocalNotificationData* n = Held(self))
        n->repeatInterval = unit;
}

// Without a calendar of its own the notification repeats by the current one, the Gregorian.
int LocalNotification_get_repeatCalendar(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr ? n->repeatCalendar.value_or(0) : 0;
}

void LocalNotification_set_repeatCalendar(MonoObject* self, int index)
{
    LocalNotificationData* n = Held(self);
    if (n != nullptr && Service().IsCalendarAvailable(index))
        n->repeatCalendar = index;
}

#define VORTA_TEXT_PROPERTY(field)                                                  \
    MonoString* LocalNotification_get_##field(MonoObject* self)                     \
    {                                                                               \
        const LocalNotificationData* n = Held(self);                                \
        return n != nullptr ? OptionalString(n->field) : nullptr;                   \
    }                                                                               \
    void LocalNotification_set_##field(MonoObject* self, MonoString* text)          \
    {                                                                               \
        if (LocalNotificationData* n = Held(self))                                  \
            n->field = StringOrNone(text);                                          \
    }

VORTA_TEXT_PROPERTY(alertBody)
VORTA_TEXT_PROPERTY(alertAction)
VORTA_TEXT_PROPERTY(alertLaunchImage)
VORTA_TEXT_PROPERTY(soundName)

MonoBoolean LocalNotification_get_hasAction(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr && n->hasAction;
}

void LocalNotification_set_hasAction(MonoObject* self, MonoBoolean value)
{
    if (LocalNotificationData* n = Held(self))
        n->hasAction = value != 0;
}

int LocalNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    return n != nullptr ? n->badgeNumber : 0;
}

void LocalNotification_set_applicationIconBadgeNumber(MonoObject* self, int value)
{
    if (LocalNotificationData* n = Held(self))
        n->badgeNumber = value;
}

MonoString* LocalNotification_get_defaultSoundName()
{
    return OptionalString(Service().GetDefaultSoundName());
}

MonoObject* LocalNotification_get_userInfo(MonoObject* self)
{
    const LocalNotificationData* n = Held(self);
    if (n == nullptr)
        return nullptr;
    if (n->userInfo.kind != NotificationValue::kDictionary)
        return NewCollection("Hashtable");
    return ToManaged(n->userInfo);
}

void LocalNotification_set_userInfo(MonoObject* self, MonoObject* dictionary)
{
    LocalNotificationData* n = Held(self);
    if (n == nullptr)
        return;
    if (dictionary == nullptr)
    {
        n->userInfo = NotificationValue();
        return;
    }
    NotificationValue converted;
    if (!mono_class_is_assignable_from(CorlibClass("System.Collections", "IDictionary"), mono_object_get_class(dictionary)) ||
        ToNative(dictionary, converted) != Converted::kValue)
    {
        RaiseVortaException("%s", kInvalidValue);
        return;
    }
    n->userInfo = converted;
}

// RemoteNotification.

RemoteNotificationData* Remote(MonoObject* self)
{
    RemoteNotificationHandle* handle = OwnedNativeRecord<RemoteNotificationHandle>::Of(self);
    return handle != nullptr ? &handle->notification : nullptr;
}

MonoString* RemoteNotification_get_alertBody(MonoObject* self)
{
    const RemoteNotificationData* n = Remote(self);
    return NewScriptingStringFromStdString(n != nullptr ? n->alertBody : std::string());
}

MonoBoolean RemoteNotification_get_hasAction(MonoObject* self)
{
    const RemoteNotificationData* n = Remote(self);
    return n != nullptr && n->hasAction;
}

int RemoteNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    const RemoteNotificationData* n = Remote(self);
    return n != nullptr ? n->badgeNumber : 0;
}

MonoString* RemoteNotification_get_soundName(MonoObject* self)
{
    const RemoteNotificationData* n = Remote(self);
    return NewScriptingStringFromStdString(n != nullptr ? n->soundName : std::string());
}

MonoObject* RemoteNotification_get_userInfo(MonoObject* self)
{
    const RemoteNotificationData* n = Remote(self);
    if (n == nullptr || n->userInfo.kind != NotificationValue::kDictionary)
        return NewCollection("Hashtable");
    return ToManaged(n->userInfo);
}

void RemoteNotification_Destroy(MonoObject* self)
{
    OwnedNativeRecord<RemoteNotificationHandle>::Destroy(self);
}

// NotificationServices.

// A managed object of the class made without its constructor, holding the notification.
MonoObject* NewLocalNotificationObject(const LocalNotificationData& notification)
{
    MonoClass* klass = GetEngineScriptingClass("LocalNotification", false);
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    OwnedNativeRecord<LocalNotificationHandle>::Create(object)->notification = notification;
    return object;
}

int NotificationServices_get_localNotificationCount()
{
    return Service().GetReceivedLocalNotificationCount();
}

MonoObject* NotificationServices_GetLocalNotification(int index)
{
    LocalNotificationData notification;
    if (index < 0 || index >= Service().GetReceivedLocalNotificationCount() || !Service().GetReceivedLocalNotification(index, notification))
    {
        RaiseVortaException("Index out of bounds.");
        return nullptr;
    }
    return NewLocalNotificationObject(notification);
}

// The notification the managed object holds; null raises for a null argument.
const LocalNotificationData* Argument(MonoObject* notification)
{
    if (CheckNotNullOrRaise(notification) == nullptr)
        return nullptr;
    return Held(notification);
}

void NotificationServices_ScheduleLocalNotification(MonoObject* notification)
{
    if (const LocalNotificationData* n = Argument(notification))
        Service().ScheduleLocalNotification(*n);
}

void NotificationServices_PresentLocalNotificationNow(MonoObject* notification)
{
    if (const LocalNotificationData* n = Argument(notification))
        Service().PresentLocalNotificationNow(*n);
}

void NotificationServices_CancelLocalNotification(MonoObject* notification)
{
    if (const LocalNotificationData* n = Argument(notification))
        Service().CancelLocalNotification(*n);
}

void NotificationServices_CancelAllLocalNotifications()
{
    Service().CancelAllLocalNotifications();
}

MonoArray* NotificationServices_get_scheduledLocalNotifications()
{
    MonoClass* klass = GetEngineScriptingClass("LocalNotification", false);
    const std::vector<LocalNotificationData> scheduled = Service().GetScheduledLocalNotifications();
    MonoArray* array = mono_array_new(mono_domain_get(), klass, scheduled.size());
    for (size_t i = 0; i < scheduled.size(); ++i)
        mono_array_setref(array, i, NewLocalNotificationObject(scheduled[i]));
    return array;
}

int NotificationServices_get_remoteNotificationCount()
{
    return Service().GetReceivedRemoteNotificationCount();
}

MonoObject* NotificationServices_GetRemoteNotification(int index)
{
    RemoteNotificationData notification;
    if (index < 0 || index >= Service().GetReceivedRemoteNotificationCount() ||
        !Service().GetReceivedRemoteNotification(index, notification))
    {
        RaiseVortaException("Index out of bounds.");
        return nullptr;
    }
    MonoClass* klass = GetEngineScriptingClass("RemoteNotification", false);
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    OwnedNativeRecord<RemoteNotificationHandle>::Create(object)->notification = notification;
    return object;
}

void NotificationServices_ClearLocalNotifications()
{
    Service().ClearReceivedLocalNotifications();
}

void NotificationServices_ClearRemoteNotifications()
{
    Service().ClearReceivedRemoteNotifications();
}

void NotificationServices_RegisterForRemoteNotificationTypes(int types)
{
    Service().RegisterForRemoteNotificationTypes(types);
}

void NotificationServices_UnregisterForRemoteNotifications()
{
    Service().UnregisterForRemoteNotifications();
}

int NotificationServices_get_enabledRemoteNotificationTypes()
{
    return Service().GetEnabledRemoteNotificationTypes();
}

MonoArray* NotificationServices_get_deviceToken()
{
    const std::optional<std::vector<uint8_t>> token = Service().GetDeviceToken();
    if (!token.has_value())
        return nullptr;
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), token->size());
    for (size_t i = 0; i < token->size(); ++i)
        mono_array_set(bytes, uint8_t, i, (*token)[i]);
    return bytes;
}

MonoString* NotificationServices_get_registrationError()
{
    return OptionalString(Service().GetRegistrationError());
}

using InternalCalls::Add;

#define VORTA_ADD(name, function) Add(name, reinterpret_cast<const void*>(&function))
} // namespace

void RegisterNotificationBindings()
{
    VORTA_ADD("VortaEngine.LocalNotification::GetFireDate", LocalNotification_GetFireDate);
    VORTA_ADD("VortaEngine.LocalNotification::SetFireDate", LocalNotification_SetFireDate);
    VORTA_ADD("VortaEngine.LocalNotification::get_timeZone", LocalNotification_get_timeZone);
    VORTA_ADD("VortaEngine.LocalNotification::set_timeZone", LocalNotification_set_timeZone);
    VORTA_ADD("VortaEngine.LocalNotification::get_repeatInterval", LocalNotification_get_repeatInterval);
    VORTA_ADD("VortaEngine.LocalNotification::set_repeatInterval", LocalNotification_set_repeatInterval);
    VORTA_ADD("VortaEngine.LocalNotification::get_repeatCalendar", LocalNotification_get_repeatCalendar);
    VORTA_ADD("VortaEngine.LocalNotification::set_repeatCalendar", LocalNotification_set_repeatCalendar);
    VORTA_ADD("VortaEngine.LocalNotification::get_alertBody", LocalNotification_get_alertBody);
    VORTA_ADD("VortaEngine.LocalNotification::set_alertBody", LocalNotification_set_alertBody);
    VORTA_ADD("VortaEngine.LocalNotification::get_alertAction", LocalNotification_get_alertAction);
    VORTA_ADD("VortaEngine.LocalNotification::set_alertAction", LocalNotification_set_alertAction);
    VORTA_ADD("VortaEngine.LocalNotification::get_hasAction", LocalNotification_get_hasAction);
    VORTA_ADD("VortaEngine.LocalNotification::set_hasAction", LocalNotification_set_hasAction);
    VORTA_ADD("VortaEngine.LocalNotification::get_alertLaunchImage", LocalNotification_get_alertLaunchImage);
    VORTA_ADD("VortaEngine.LocalNotification::set_alertLaunchImage", LocalNotification_set_alertLaunchImage);
    VORTA_ADD("VortaEngine.LocalNotification::get_applicationIconBadgeNumber", LocalNotification_get_applicationIconBadgeNumber);
    VORTA_ADD("VortaEngine.LocalNotification::set_applicationIconBadgeNumber", LocalNotification_set_applicationIconBadgeNumber);
    VORTA_ADD("VortaEngine.LocalNotification::get_soundName", LocalNotification_get_soundName);
    VORTA_ADD("VortaEngine.LocalNotification::set_soundName", LocalNotification_set_soundName);
    VORTA_ADD("VortaEngine.LocalNotification::get_defaultSoundName", LocalNotification_get_defaultSoundName);
    VORTA_ADD("VortaEngine.LocalNotification::get_userInfo", LocalNotification_get_userInfo);
    VORTA_ADD("VortaEngine.LocalNotification::set_userInfo", LocalNotification_set_userInfo);
    VORTA_ADD("VortaEngine.LocalNotification::Destroy", LocalNotification_Destroy);
    VORTA_ADD("VortaEngine.LocalNotification::InitWrapper", LocalNotification_InitWrapper);

    VORTA_ADD("VortaEngine.RemoteNotification::get_alertBody", RemoteNotification_get_alertBody);
    VORTA_ADD("VortaEngine.RemoteNotification::get_hasAction", RemoteNotification_get_hasAction);
    VORTA_ADD("VortaEngine.RemoteNotification::get_applicationIconBadgeNumber", RemoteNotification_get_applicationIconBadgeNumber);
    VORTA_ADD("VortaEngine.RemoteNotification::get_soundName", RemoteNotification_get_soundName);
    VORTA_ADD("VortaEngine.RemoteNotification::get_userInfo", RemoteNotification_get_userInfo);
    VORTA_ADD("VortaEngine.RemoteNotification::Destroy", RemoteNotification_Destroy);

    VORTA_ADD("VortaEngine.NotificationServices::get_localNotificationCount", NotificationServices_get_localNotificationCount);
    VORTA_ADD("VortaEngine.NotificationServices::GetLocalNotification", NotificationServices_GetLocalNotification);
    VORTA_ADD("VortaEngine.NotificationServices::ScheduleLocalNotification", NotificationServices_ScheduleLocalNotification);
    VORTA_ADD("VortaEngine.NotificationServices::PresentLocalNotificationNow", NotificationServices_PresentLocalNotificationNow);
    VORTA_ADD("VortaEngine.NotificationServices::CancelLocalNotification", NotificationServices_CancelLocalNotification);
    VORTA_ADD("VortaEngine.NotificationServices::CancelAllLocalNotifications", NotificationServices_CancelAllLocalNotifications);
    VORTA_ADD("VortaEngine.NotificationServices::get_scheduledLocalNotifications", NotificationServices_get_scheduledLocalNotifications);
    VORTA_ADD("VortaEngine.NotificationServices::get_remoteNotificationCount", NotificationServices_get_remoteNotificationCount);
    VORTA_ADD("VortaEngine.NotificationServices::GetRemoteNotification", NotificationServices_GetRemoteNotification);
    VORTA_ADD("VortaEngine.NotificationServices::ClearLocalNotifications", NotificationServices_ClearLocalNotifications);
    VORTA_ADD("VortaEngine.NotificationServices::ClearRemoteNotifications", NotificationServices_ClearRemoteNotifications);
    VORTA_ADD("VortaEngine.NotificationServices::RegisterForRemoteNotificationTypes", NotificationServices_RegisterForRemoteNotificationTypes);
    VORTA_ADD("VortaEngine.NotificationServices::UnregisterForRemoteNotifications", NotificationServices_UnregisterForRemoteNotifications);
    VORTA_ADD("VortaEngine.NotificationServices::get_enabledRemoteNotificationTypes", NotificationServices_get_enabledRemoteNotificationTypes);
    VORTA_ADD("VortaEngine.NotificationServices::get_deviceToken", NotificationServices_get_deviceToken);
    VORTA_ADD("VortaEngine.NotificationServices::get_registrationError", NotificationServices_get_registrationError);
}
