#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Textures/Texture2D.h"

// VortaEngine.Cursor: the texture and hot spot are recorded in the cursor state; this platform
// draws no cursor.

namespace
{
void Cursor_INTERNAL_CALL_SetCursor(MonoObject* texture, const Vector2f* hotspot, int cursorMode)
{
    Texture2D* native = ScriptingObjectToNative<Texture2D>(&texture);
    const int instanceID = native != nullptr ? native->GetInstanceID() : 0;
    // The state caches cursors by texture; the instance ID names the texture as well as its
    // device identifier would, and exists before the texture is uploaded.
    CursorState::Get().SetCursor(instanceID, static_cast<uint32_t>(instanceID), hotspot->x, hotspot->y, cursorMode);
}
} // namespace

void RegisterCursorBindings()
{
    mono_add_internal_call("VortaEngine.Cursor::INTERNAL_CALL_SetCursor",
                           reinterpret_cast<const void*>(&Cursor_INTERNAL_CALL_SetCursor));
}
