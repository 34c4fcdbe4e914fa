#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/TextAsset.h"

#include <algorithm>

// VortaEngine.TextAsset: the asset's text as a string, or its bytes.

namespace
{
// Up to the first zero byte; text the runtime cannot convert reads as the empty string.
MonoString* TextAsset_get_text(MonoObject* self)
{
    TextAsset* asset = ScriptingObjectToNativeOrRaise<TextAsset>(&self);
    if (asset == nullptr)
        return nullptr;
    return NewScriptingString(asset->GetScript().c_str());
}

// Every byte, zero bytes included, in a new array.
MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    TextAsset* asset = ScriptingObjectToNativeOrRaise<TextAsset>(&self);
    if (asset == nullptr)
        return nullptr;
    const auto& script = asset->GetScript();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), script.size());
    if (!script.empty())
        std::copy(script.begin(), script.end(), static_cast<char*>(GetScriptingArrayElementAddress(array, 0, 1)));
    return array;
}
} // namespace

void RegisterTextAssetBindings()
{
    mono_add_internal_call("VortaEngine.TextAsset::get_text", reinterpret_cast<const void*>(&TextAsset_get_text));
    mono_add_internal_call("VortaEngine.TextAsset::get_bytes", reinterpret_cast<const void*>(&TextAsset_get_bytes));
}
