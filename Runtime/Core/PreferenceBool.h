#pragma once

#include <string>
#include <string_view>

// The host's preferences (strings, integers and floats), which the host layer fills in when it starts.
// Until then (or when a function is left null) every key reads as missing and nothing can be
// stored. Keys and texts are byte strings kept whole, embedded NUL bytes included.
struct PreferenceStringStore
{
    // True with the stored text in value; false when the key is missing.
    bool (*getString)(std::string_view key, std::string& value) = nullptr;
    // True when the value was stored.
    bool (*setString)(std::string_view key, std::string_view value) = nullptr;
    // Integers are a kind of their own: a key holding a string reads as missing here.
    bool (*getInt)(std::string_view key, int& value) = nullptr;
    bool (*setInt)(std::string_view key, int value) = nullptr;
    // Floats are a third kind.
    bool (*getFloat)(std::string_view key, float& value) = nullptr;
    bool (*setFloat)(std::string_view key, float value) = nullptr;
    // A value of any kind under the key.
    bool (*hasKey)(std::string_view key) = nullptr;
    void (*deleteKey)(std::string_view key) = nullptr;
    void (*deleteAll)() = nullptr;
    // Writes the preferences to storage; false (logged by the host) when that failed.
    bool (*sync)() = nullptr;
};

// The installed store (empty entries while the host installed none).
const PreferenceStringStore& GetPreferenceStringStore();

// Main thread only, at host start-up.
void SetPreferenceStringStore(const PreferenceStringStore& store);

// "yes" reads as true and "no" as false; anything else, a missing key included, gives fallback.
bool GetPreferenceBool(const char* key, bool fallback);
// Stores "yes" or "no". False (logged) when the host keeps no preferences or refused the value.
bool SetPreferenceBool(const char* key, bool value);

// The integer stored under the key, or fallback when it is missing or holds no integer.
int GetPreferenceInt(const char* key, int fallback);
// False (logged) when the host keeps no preferences or refused the value.
bool SetPreferenceInt(const char* key, int value);
