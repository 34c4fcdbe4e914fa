/*
 * Backs the managed render texture class: instance calls turn the managed object into its native
 * texture and forward to it, while static calls work on the active target, the global enable
 * switch and the pool of temporary textures. Most instance functions go through TextureOf(), which
 * raises for an unusable object, and then answer zero or do nothing. Functions for which null is a
 * legal argument convert it themselves without raising. A texture made by a script must first pass
 * through the create function, which ties the wrapper to a native object; the other instance calls
 * depend on that link.
 */
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.RenderTexture. Depths are spoken in bits on the managed side: 0, 16 or 24.

namespace
{
using InternalCalls::Add;

// Takes the address of its own parameter, as the conversion expects a pointer to the reference.
// The callers that use the result still test it for null, because control comes back here after
// the exception has been raised.
RenderTexture* TextureOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(&self);
}

// Rounds up to the next depth on offer and caps at 24: 0 and -5 give none, 8 gives 16, 17 gives 24
// and 32 gives 24. Used for the depth property and for temporary textures, so both read bits
// alike.
int DepthCodeFromBits(int bits)
{
    return bits <= 0 ? kDepthFormatNone : (bits <= 16 ? kDepthFormat16 : kDepthFormat24);
}

// The body of the managed constructor. It sets up the native object in a fixed order: mark it as
// made by script, reset it to defaults, connect the wrapper, and only then wake it.
void RenderTexture_Internal_CreateRenderTexture(MonoObject* self)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>(kMemTexture);
    // On failure the wrapper stays unconnected, so a later call on it finds no native texture.
    if (texture == nullptr)
        return;
    texture->SetScriptCreated(true);
    texture->Reset();
    // Comes before the awake step, so the texture already has its managed side when it wakes. With
    // no wrapper the texture is still woken.
    if (self != nullptr)
        ConnectManagedWrapper(self, *texture);
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
}

// A result of 0 goes with the raised exception when the object is unusable; the other getters
// follow the same pattern.
int RenderTexture_Internal_GetWidth(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr ? texture->GetWidth() : 0;
}

// The size is forwarded unchecked; limits are left to the texture.
void RenderTexture_Internal_SetWidth(MonoObject* self, int width)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetWidth(width);
}

int RenderTexture_Internal_GetHeight(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr ? texture->GetHeight() : 0;
}

void RenderTexture_Internal_SetHeight(MonoObject* self, int height)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetHeight(height);
}

int RenderTexture_get_depth(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    if (texture == nullptr)
        return 0;
    // Indexed by depth code, so it relies on none, 16 and 24 bits being codes 0, 1 and 2. It
    // undoes DepthCodeFromBits: code 1 reads as 16.
    static const int kBits[] = {0, 16, 24};
    const int code = texture->GetDepthFormat();
    // A code outside the table gives 0 and never indexes past its end.
    return code >= 0 && code <= 2 ? kBits[code] : 0;
}

// Bits are rounded before they are stored, so a script that sets 10 asks the texture for 16.
void RenderTexture_set_depth(MonoObject* self, int bits)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetDepthFormat(DepthCodeFromBits(bits));
}

void RenderTexture_Internal_SetSRGBReadWrite(MonoObject* self, MonoBoolean sRGB)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetSRGBReadWrite(sRGB != 0);
}

// Subtracting one flips the lowest set bit and all below it, so the AND is zero only for a single
// set bit: 256 & 255 is 0, but 96 & 95 is 64. Zero passes as well. Negative values are refused
// first, which also keeps value - 1 from overflowing at the smallest int.
bool IsZeroOrPowerOfTwo(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

// Both sides must pass: 256 by 128 gives 1, 256 by 96 gives 0.
MonoBoolean RenderTexture_get_isPowerOfTwo(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && IsZeroOrPowerOfTwo(texture->GetWidth()) && IsZeroOrPowerOfTwo(texture->GetHeight()) ? 1
                                                                                                                    : 0;
}

// The flag is derived from the size; there is nothing to store.
void RenderTexture_set_isPowerOfTwo(MonoObject* self, MonoBoolean)
{
    // Called only for its check: an unusable object still raises, as with the other properties.
    TextureOf(self);
}

// Has no property setter beside it; scripts write the mode through Internal_SetSRGBReadWrite.
MonoBoolean RenderTexture_get_sRGB(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->GetSRGB() ? 1 : 0;
}

MonoBoolean RenderTexture_get_useMipMap(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->HasMipMap() ? 1 : 0;
}

void RenderTexture_set_useMipMap(MonoObject* self, MonoBoolean mipMap)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetMipMap(mipMap != 0);
}

MonoBoolean RenderTexture_get_generateMips(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->GetGenerateMips() ? 1 : 0;
}

void RenderTexture_set_generateMips(MonoObject* self, MonoBoolean generate)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetGenerateMips(generate != 0);
}

// Volume and cubemap are two views of one dimension value, so at most one of them can be true.
MonoBoolean RenderTexture_get_isVolume(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->GetDimension() == kTexDim3D ? 1 : 0;
}

// Clearing the flag always selects 2D, whatever the dimension was: isVolume = false on a cubemap
// turns it into a 2D texture. RenderTexture_set_isCubemap does the same to a volume.
void RenderTexture_set_isVolume(MonoObject* self, MonoBoolean volume)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetDimension(volume ? kTexDim3D : kTexDim2D);
}

int RenderTexture_get_volumeDepth(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr ? texture->GetVolumeDepth() : 0;
}

// Sets the depth alone and leaves the dimension as it is, so a volume needs isVolume set as well.
void RenderTexture_set_volumeDepth(MonoObject* self, int depth)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetVolumeDepth(depth);
}

MonoBoolean RenderTexture_get_enableRandomWrite(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->GetEnableRandomWrite() ? 1 : 0;
}

void RenderTexture_set_enableRandomWrite(MonoObject* self, MonoBoolean enable)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetEnableRandomWrite(enable != 0);
}

// The format crosses as a bare integer; here 0 is also the answer for an unusable object.
int RenderTexture_get_format(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr ? texture->GetColorFormat() : 0;
}

void RenderTexture_set_format(MonoObject* self, int format)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetColorFormat(format);
}

MonoBoolean RenderTexture_get_isCubemap(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->GetDimension() == kTexDimCUBE ? 1 : 0;
}

void RenderTexture_set_isCubemap(MonoObject* self, MonoBoolean cube)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetDimension(cube ? kTexDimCUBE : kTexDim2D);
}

int RenderTexture_get_antiAliasing(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr ? texture->GetAntiAliasing() : 0;
}

void RenderTexture_set_antiAliasing(MonoObject* self, int samples)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->SetAntiAliasing(samples);
}

// Gives 1 only when the native Create() reports success, so 0 covers both a failed creation and an
// unusable object.
MonoBoolean RenderTexture_Create(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->Create() ? 1 : 0;
}

void RenderTexture_Release(MonoObject* self)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->Release();
}

MonoBoolean RenderTexture_IsCreated(MonoObject* self)
{
    RenderTexture* texture = TextureOf(self);
    return texture != nullptr && texture->IsCreated() ? 1 : 0;
}

// The form without arguments discards both colour and depth, the same as passing true twice to
// RenderTexture_DiscardContents.
void RenderTexture_INTERNAL_CALL_DiscardContents(MonoObject* self)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->DiscardContents(true, true);
}

void RenderTexture_DiscardContents(MonoObject* self, MonoBoolean discardColor, MonoBoolean discardDepth)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->DiscardContents(discardColor != 0, discardDepth != 0);
}

void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(MonoObject* self)
{
    if (RenderTexture* texture = TextureOf(self))
        texture->MarkRestoreExpected();
}

// Null is a valid question here and raises nothing: the null pointer is passed on to the static
// check, which answers for it.
MonoBoolean RenderTexture_SupportsStencil(MonoObject* texture)
{
    const RenderTexture* native = texture != nullptr ? ScriptingObjectToNative<RenderTexture>(&texture) : nullptr;
    return RenderTexture::SupportsStencil(native) ? 1 : 0;
}

MonoObject* RenderTexture_get_active()
{
    return GetManagedWrapperForObject(RenderTexture::GetActive());
}

// Null is allowed and passes a null target to SetActive, without an exception.
void RenderTexture_set_active(MonoObject* texture)
{
    RenderTexture* native = texture != nullptr ? ScriptingObjectToNative<RenderTexture>(&texture) : nullptr;
    RenderTexture::SetActive(native, 0, -1, 0);
    // Must follow SetActive: it reads the target back, so the sRGB write state follows the texture
    // that is really active and not merely the one requested.
    RenderTexture::UpdateSRGBWrite(RenderTexture::GetActive());
}

// VortaEngine.RenderBuffer: the owning texture's instance ID (0: the screen) and the surface.
struct ScriptRenderBuffer
{
    // Native code writes this struct straight into the script's variable, so field order and types
    // must match the managed declaration. On a 64-bit platform the pointer starts at offset 8,
    // after four bytes of padding.
    int32_t renderTextureInstanceID;
    void* bufferPointer;
};

// A texture without surfaces is created first; a null texture gives the screen's buffer (none).
void FillRenderBuffer(MonoObject* self, ScriptRenderBuffer* out, bool color)
{
    // Cleared before anything else, so the early return below leaves a complete, empty buffer.
    out->renderTextureInstanceID = 0;
    out->bufferPointer = nullptr;
    RenderTexture* texture = self != nullptr ? ScriptingObjectToNative<RenderTexture>(&self) : nullptr;
    if (texture == nullptr)
        return;
    // Has to happen before the surfaces are read below. Asking for a buffer can therefore allocate
    // the texture as a side effect.
    if (!texture->IsCreated())
        texture->Create();
    out->renderTextureInstanceID = texture->GetInstanceID();
    out->bufferPointer = color ? texture->GetColorSurface().object : texture->GetDepthSurface().object;
}

// Colour and depth share FillRenderBuffer; the last argument only selects the surface, so both
// carry the same instance ID.
void RenderTexture_GetColorBuffer(MonoObject* self, ScriptRenderBuffer* out)
{
    FillRenderBuffer(self, out, true);
}

void RenderTexture_GetDepthBuffer(MonoObject* self, ScriptRenderBuffer* out)
{
    FillRenderBuffer(self, out, false);
}

// A null name is ignored without an exception, while an unusable texture raises through
// TextureOf().
void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* name)
{
    RenderTexture* texture = TextureOf(self);
    if (texture == nullptr || name == nullptr)
        return;
    // The converted string is a temporary that lives until the end of the full statement, so its
    // characters are still valid while the property name is looked up.
    RenderTexture::SetGlobalShaderProperty(texture, FastPropertyName(ScriptingStringToUTF8(name).c_str()).index);
}

void RenderTexture_Internal_GetTexelOffset(MonoObject* self, Vector2f* out)
{
    // Starts at zero so that an unusable texture gives (0, 0); the output is written on every
    // path.
    float offset[2] = {0.0F, 0.0F};
    if (RenderTexture* texture = TextureOf(self))
        RenderTexture::GetTexelOffset(texture, offset);
    *out = Vector2f(offset[0], offset[1]);
}

// A switch for the whole class and not for one texture, hence no object parameter.
MonoBoolean RenderTexture_get_enabled()
{
    return RenderTexture::IsEnabled() ? 1 : 0;
}

void RenderTexture_set_enabled(MonoBoolean enabled)
{
    RenderTexture::SetEnabled(enabled != 0);
}

// Takes a texture from the shared pool and not through the constructor path. The script should
// hand it back through ReleaseTemporary, which returns it to the same pool.
MonoObject* RenderTexture_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // Depth bits become a code here because the pool works in codes; the remaining values pass
    // through unchanged. The flag marks the request as coming from a script.
    RenderTexture* texture = pool->GetTemporary(width, height, DepthCodeFromBits(depthBits), format,
                                                kTempRenderTextureFromScript, readWrite, antiAliasing);
    return GetManagedWrapperForObject(texture);
}

// Null is ignored, and so is any call made while there is no pool.
void RenderTexture_ReleaseTemporary(MonoObject* texture)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTemporary(ScriptingObjectToNative<RenderTexture>(&texture));
}
} // namespace

// Each managed name is tied to a function above, and the casts hide the signatures, so a parameter
// added on one side must be added on the other by hand.
void RegisterRenderTextureBindings()
{
    Add("VortaEngine.RenderTexture::Internal_CreateRenderTexture",
        reinterpret_cast<const void*>(&RenderTexture_Internal_CreateRenderTexture));
    Add("VortaEngine.RenderTexture::Internal_GetWidth", reinterpret_cast<const void*>(&RenderTexture_Internal_GetWidth));
    Add("VortaEngine.RenderTexture::Internal_SetWidth", reinterpret_cast<const void*>(&RenderTexture_Internal_SetWidth));
    Add("VortaEngine.RenderTexture::Internal_GetHeight", reinterpret_cast<const void*>(&RenderTexture_Internal_GetHeight));
    Add("VortaEngine.RenderTexture::Internal_SetHeight", reinterpret_cast<const void*>(&RenderTexture_Internal_SetHeight));
    Add("VortaEngine.RenderTexture::Internal_SetSRGBReadWrite",
        reinterpret_cast<const void*>(&RenderTexture_Internal_SetSRGBReadWrite));
    Add("VortaEngine.RenderTexture::get_depth", reinterpret_cast<const void*>(&RenderTexture_get_depth));
    Add("VortaEngine.RenderTexture::set_depth", reinterpret_cast<const void*>(&RenderTexture_set_depth));
    Add("VortaEngine.RenderTexture::get_format", reinterpret_cast<const void*>(&RenderTexture_get_format));
    Add("VortaEngine.RenderTexture::set_format", reinterpret_cast<const void*>(&RenderTexture_set_format));
    Add("VortaEngine.RenderTexture::get_isPowerOfTwo", reinterpret_cast<const void*>(&RenderTexture_get_isPowerOfTwo));
    Add("VortaEngine.RenderTexture::set_isPowerOfTwo", reinterpret_cast<const void*>(&RenderTexture_set_isPowerOfTwo));
    Add("VortaEngine.RenderTexture::get_sRGB", reinterpret_cast<const void*>(&RenderTexture_get_sRGB));
    Add("VortaEngine.RenderTexture::get_useMipMap", reinterpret_cast<const void*>(&RenderTexture_get_useMipMap));
    Add("VortaEngine.RenderTexture::set_useMipMap", reinterpret_cast<const void*>(&RenderTexture_set_useMipMap));
    Add("VortaEngine.RenderTexture::get_generateMips", reinterpret_cast<const void*>(&RenderTexture_get_generateMips));
    Add("VortaEngine.RenderTexture::set_generateMips", reinterpret_cast<const void*>(&RenderTexture_set_generateMips));
    Add("VortaEngine.RenderTexture::get_isVolume", reinterpret_cast<const void*>(&RenderTexture_get_isVolume));
    Add("VortaEngine.RenderTexture::set_isVolume", reinterpret_cast<const void*>(&RenderTexture_set_isVolume));
    Add("VortaEngine.RenderTexture::get_volumeDepth", reinterpret_cast<const void*>(&RenderTexture_get_volumeDepth));
    Add("VortaEngine.RenderTexture::set_volumeDepth", reinterpret_cast<const void*>(&RenderTexture_set_volumeDepth));
    Add("VortaEngine.RenderTexture::get_enableRandomWrite",
        reinterpret_cast<const void*>(&RenderTexture_get_enableRandomWrite));
    Add("VortaEngine.RenderTexture::set_enableRandomWrite",
        reinterpret_cast<const void*>(&RenderTexture_set_enableRandomWrite));
    Add("VortaEngine.RenderTexture::get_isCubemap", reinterpret_cast<const void*>(&RenderTexture_get_isCubemap));
    Add("VortaEngine.RenderTexture::set_isCubemap", reinterpret_cast<const void*>(&RenderTexture_set_isCubemap));
    Add("VortaEngine.RenderTexture::get_antiAliasing", reinterpret_cast<const void*>(&RenderTexture_get_antiAliasing));
    Add("VortaEngine.RenderTexture::set_antiAliasing", reinterpret_cast<const void*>(&RenderTexture_set_antiAliasing));
    // The INTERNAL_CALL_ part belongs to the managed name. Some native functions carry it and some
    // do not, so match the two by this table and not by spelling.
    Add("VortaEngine.RenderTexture::INTERNAL_CALL_Create", reinterpret_cast<const void*>(&RenderTexture_Create));
    Add("VortaEngine.RenderTexture::INTERNAL_CALL_Release", reinterpret_cast<const void*>(&RenderTexture_Release));
    Add("VortaEngine.RenderTexture::INTERNAL_CALL_IsCreated", reinterpret_cast<const void*>(&RenderTexture_IsCreated));
    Add("VortaEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
        reinterpret_cast<const void*>(&RenderTexture_INTERNAL_CALL_DiscardContents));
    // This is the form with two flags; the entry before it discards both parts.
    Add("VortaEngine.RenderTexture::DiscardContents", reinterpret_cast<const void*>(&RenderTexture_DiscardContents));
    Add("VortaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected",
        reinterpret_cast<const void*>(&RenderTexture_INTERNAL_CALL_MarkRestoreExpected));
    Add("VortaEngine.RenderTexture::SupportsStencil", reinterpret_cast<const void*>(&RenderTexture_SupportsStencil));
    Add("VortaEngine.RenderTexture::get_active", reinterpret_cast<const void*>(&RenderTexture_get_active));
    Add("VortaEngine.RenderTexture::set_active", reinterpret_cast<const void*>(&RenderTexture_set_active));
    Add("VortaEngine.RenderTexture::get_enabled", reinterpret_cast<const void*>(&RenderTexture_get_enabled));
    Add("VortaEngine.RenderTexture::set_enabled", reinterpret_cast<const void*>(&RenderTexture_set_enabled));
    Add("VortaEngine.RenderTexture::GetTemporary", reinterpret_cast<const void*>(&RenderTexture_GetTemporary));
    Add("VortaEngine.RenderTexture::GetColorBuffer", reinterpret_cast<const void*>(&RenderTexture_GetColorBuffer));
    Add("VortaEngine.RenderTexture::GetDepthBuffer", reinterpret_cast<const void*>(&RenderTexture_GetDepthBuffer));
    Add("VortaEngine.RenderTexture::SetGlobalShaderProperty",
        reinterpret_cast<const void*>(&RenderTexture_SetGlobalShaderProperty));
    Add("VortaEngine.RenderTexture::Internal_GetTexelOffset",
        reinterpret_cast<const void*>(&RenderTexture_Internal_GetTexelOffset));
    Add("VortaEngine.RenderTexture::ReleaseTemporary", reinterpret_cast<const void*>(&RenderTexture_ReleaseTemporary));
}
