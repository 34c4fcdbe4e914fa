#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/PreferenceBool.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.PlayerPrefs, over the store the host installed. Keys and texts are used exactly as
// given, embedded NUL characters included.

namespace
{
const PreferenceStringStore& Store()
{
    return GetPreferenceStringStore();
}

MonoBoolean PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    const std::string name = ScriptingStringToUTF8(key);
    return Store().setInt != nullptr && Store().setInt(name, value);
}

MonoBoolean PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    const std::string name = ScriptingStringToUTF8(key);
    return Store().setFloat != nullptr && Store().setFloat(name, value);
}

MonoBoolean PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    const std::string name = ScriptingStringToUTF8(key);
    const std::string text = ScriptingStringToUTF8(value);
    return Store().setString != nullptr && Store().setString(name, text);
}

int PlayerPrefs_GetInt(MonoString* key, int fallback)
{
    const std::string name = ScriptingStringToUTF8(key);
    int value = 0;
    return Store().getInt != nullptr && Store().getInt(name, value) ? value : fallback;
}

float PlayerPrefs_GetFloat(MonoString* key, float fallback)
{
    const std::string name = ScriptingStringToUTF8(key);
    float value = 0.0F;
    return Store().getFloat != nullptr && Store().getFloat(name, value) ? value : fallback;
}

MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* fallback)
{
    const std::string name = ScriptingStringToUTF8(key);
    std::string value;
    if (Store().getString != nullptr && Store().getString(name, value))
        return NewScriptingStringFromStdString(value);
    return fallback;
}

MonoBoolean PlayerPrefs_HasKey(MonoString* key)
{
    const std::string name = ScriptingStringToUTF8(key);
    return Store().hasKey != nullptr && Store().hasKey(name);
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    const std::string name = ScriptingStringToUTF8(key);
    if (Store().deleteKey != nullptr)
        Store().deleteKey(name);
}

void PlayerPrefs_DeleteAll()
{
    if (Store().deleteAll != nullptr)
        Store().deleteAll();
}

// A failed write is logged by the store; the values stay for the next try.
void PlayerPrefs_Save()
{
    if (Store().sync != nullptr)
        Store().sync();
}

using InternalCalls::Add;
} // namespace

void RegisterPlayerPrefsBindings()
{
    Add("VortaEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(&PlayerPrefs_TrySetInt));
    Add("VortaEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<const void*>(&PlayerPrefs_TrySetFloat));
    Add("VortaEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&PlayerPrefs_TrySetSetString));
    Add("VortaEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(&PlayerPrefs_GetInt));
    Add("VortaEngine.PlayerPrefs::GetFloat", reinterpret_cast<const void*>(&PlayerPrefs_GetFloat));
    Add("VortaEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&PlayerPrefs_GetString));
    Add("VortaEngine.PlayerPrefs::HasKey", reinterpret_cast<const void*>(&PlayerPrefs_HasKey));
    Add("VortaEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(&PlayerPrefs_DeleteKey));
    Add("VortaEngine.PlayerPrefs::DeleteAll", reinterpret_cast<const void*>(&PlayerPrefs_DeleteAll));
    Add("VortaEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(&PlayerPrefs_Save));
}
