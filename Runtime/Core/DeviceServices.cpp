/*
 * Builds tagged notification values and hands out the device services that the host installed.
 * Each factory starts from a default value, sets the kind and fills at most the one field which
 * that kind uses, so the other fields stay at their defaults and whole values can be compared.
 * Each service getter passes its pointer through Installed, which answers with a do-nothing object
 * when the pointer is null, so callers need no test. An installed object must stay alive until its
 * setter replaces it or clears it.
 */
#include "Runtime/Core/DeviceServices.h"

NotificationValue NotificationValue::Bool(bool value)
{
    NotificationValue v;
    v.kind = kBool;
    v.boolean = value;
    return v;
}

NotificationValue NotificationValue::Int32(int32_t value)
{
    NotificationValue v;
    v.kind = kInt32;
    v.integer = value;
    return v;
}

NotificationValue NotificationValue::Int64(int64_t value)
{
    NotificationValue v;
    v.kind = kInt64;
    v.integer = value;
    return v;
}

// Widened to double without loss, but 0.1F does not become the double 0.1. The kind records which
// width was meant.
NotificationValue NotificationValue::Float(float value)
{
    NotificationValue v;
    v.kind = kFloat;
    v.real = value;
    return v;
}

NotificationValue NotificationValue::Double(double value)
{
    NotificationValue v;
    v.kind = kDouble;
    v.real = value;
    return v;
}

NotificationValue NotificationValue::String(const std::string& value)
{
    NotificationValue v;
    v.kind = kString;
    v.text = value;
    return v;
}

NotificationValue NotificationValue::Data(const std::vector<uint8_t>& value)
{
    NotificationValue v;
    v.kind = kData;
    v.data = value;
    return v;
}

NotificationValue NotificationValue::Date(double secondsSince2001)
{
    NotificationValue v;
    v.kind = kDate;
    v.real = secondsSince2001;
    return v;
}

NotificationValue NotificationValue::Array()
{
    NotificationValue v;
    v.kind = kArray;
    return v;
}

NotificationValue NotificationValue::Dictionary()
{
    NotificationValue v;
    v.kind = kDictionary;
    return v;
}

// An array has no keys, so the answer is null. The pointer goes into `values`, and a Set that adds
// an entry may invalidate it.
const NotificationValue* NotificationValue::Find(const std::string& key) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &values[i];
    return nullptr;
}

void NotificationValue::Set(const std::string& key, const NotificationValue& value)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
        {
            // The entry keeps its place: setting a again in a, b, c leaves that order unchanged.
            values[i] = value;
            return;
        }
    keys.push_back(key);
    values.push_back(value);
}

// The kind counts, so Int32(5) differs from Int64(5). Order counts too: dictionaries with the same
// entries added in another order are unequal.
bool NotificationValue::operator==(const NotificationValue& other) const
{
    return kind == other.kind && boolean == other.boolean && integer == other.integer && real == other.real &&
           text == other.text && data == other.data && values == other.values && keys == other.keys;
}

namespace
{
template <class Interface>
Interface& Installed(Interface* installed)
{
    // One fallback exists for each interface type. It is an instance of the interface itself, so a
    // pure virtual member added there would stop this from compiling.
    static Interface s_Absent;
    return installed != nullptr ? *installed : s_Absent;
}

PlatformKeyboard* s_Keyboard = nullptr;
PlatformHandheld* s_Handheld = nullptr;
PlatformAds* s_Ads = nullptr;
PlatformNotifications* s_Notifications = nullptr;
PlatformCrashReports* s_CrashReports = nullptr;
PlatformDevice* s_Device = nullptr;
PlatformGameCenter* s_GameCenter = nullptr;
PlatformCameraCapture* s_CameraCapture = nullptr;
} // namespace

void SetPlatformKeyboard(PlatformKeyboard* keyboard)
{
    s_Keyboard = keyboard;
}

// The reference names the object installed at the time of the call; one kept across a later
// SetPlatformKeyboard still names the old one.
PlatformKeyboard& GetPlatformKeyboard()
{
    return Installed(s_Keyboard);
}

void SetPlatformHandheld(PlatformHandheld* handheld)
{
    s_Handheld = handheld;
}

PlatformHandheld& GetPlatformHandheld()
{
    return Installed(s_Handheld);
}

void SetPlatformAds(PlatformAds* ads)
{
    s_Ads = ads;
}

PlatformAds& GetPlatformAds()
{
    return Installed(s_Ads);
}

void SetPlatformNotifications(PlatformNotifications* notifications)
{
    s_Notifications = notifications;
}

PlatformNotifications& GetPlatformNotifications()
{
    return Installed(s_Notifications);
}

void SetPlatformCrashReports(PlatformCrashReports* reports)
{
    s_CrashReports = reports;
}

PlatformCrashReports& GetPlatformCrashReports()
{
    return Installed(s_CrashReports);
}

void SetPlatformDevice(PlatformDevice* device)
{
    s_Device = device;
}

PlatformDevice& GetPlatformDevice()
{
    return Installed(s_Device);
}

void SetPlatformGameCenter(PlatformGameCenter* gameCenter)
{
    s_GameCenter = gameCenter;
}

PlatformGameCenter& GetPlatformGameCenter()
{
    return Installed(s_GameCenter);
}

void SetPlatformCameraCapture(PlatformCameraCapture* capture)
{
    s_CameraCapture = capture;
}

PlatformCameraCapture& GetPlatformCameraCapture()
{
    return Installed(s_CameraCapture);
}
