// Internal calls the managed sprite tests use: a sprite's packing settings as a stored sprite
// carries them, and what a sprite renderer keeps for drawing.

#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

#include <cstring>

namespace
{
// Rewrites the settings word, the last field of the stored sprite, and reads the sprite back.
void SpriteProbe_SetPackingSettings(MonoObject* sprite, uint32_t settings)
{
    Sprite* native = ScriptingObjectToNative<Sprite>(&sprite);
    if (native == nullptr)
        return;
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToMemory(*native, bytes, 0) || bytes.size() < 4)
        return;
    std::memcpy(bytes.data() + bytes.size() - 4, &settings, 4);
    ReadObjectFromMemory(*native, bytes, 0);
}

int SpriteProbe_VertexCount(MonoObject* sprite)
{
    Sprite* native = ScriptingObjectToNative<Sprite>(&sprite);
    return native != nullptr ? int(native->GetRenderData().vertices.size()) : -1;
}

int SpriteProbe_RendererIndexCount(MonoObject* renderer)
{
    SpriteRenderer* native = ScriptingObjectToNative<SpriteRenderer>(&renderer);
    return native != nullptr ? int(native->GetGeometrySize().first) : -1;
}
} // namespace

void RegisterSpriteProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.SpriteProbe::SetPackingSettings",
                           reinterpret_cast<const void*>(&SpriteProbe_SetPackingSettings));
    mono_add_internal_call("VortaEngineTests.SpriteProbe::VertexCount", reinterpret_cast<const void*>(&SpriteProbe_VertexCount));
    mono_add_internal_call("VortaEngineTests.SpriteProbe::RendererIndexCount",
                           reinterpret_cast<const void*>(&SpriteProbe_RendererIndexCount));
}
