#include "Runtime/Core/PreferenceBool.h"

#include "Runtime/Core/LogAssert.h"


namespace
{
PreferenceStringStore s_Store;
}

void SetPreferenceStringStore(const PreferenceStringStore& store) { s_Store = store; }

const PreferenceStringStore& GetPreferenceStringStore() { return s_Store; }

bool GetPreferenceBool(const char* key, bool fallback)
{
    if (s_Store.getString == nullptr)
        return fallback;
    std::string stored;
    if (!s_Store.getString(key, stored))
        return fallback;
    if (stored == "yes")
        return true;
    if (stored == "no")
        return false;
    return fallback;
}

bool SetPreferenceBool(const char* key, bool value)
{
    VORTA_FAIL_COND_V(s_Store.setString == nullptr, false,
                      "preference \"%s\" not stored: the host keeps no preferences", key);
    VORTA_FAIL_COND_V(!s_Store.setString(key, value ? "yes" : "no"), false,
                      "the host did not store preference \"%s\"", key);
    return true;
}

int GetPreferenceInt(const char* key, int fallback)
{
    int stored = 0;
    if (s_Store.getInt == nullptr || !s_Store.getInt(key, stored))
        return fallback;
    return stored;
}

bool SetPreferenceInt(const char* key, int value)
{
    VORTA_FAIL_COND_V(s_Store.setInt == nullptr, false, "preference \"%s\" not stored: the host keeps no preferences",
                      key);
    VORTA_FAIL_COND_V(!s_Store.setInt(key, value), false, "the host did not store preference \"%s\"", key);
    return true;
}
