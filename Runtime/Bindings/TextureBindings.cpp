/*
 * Binds the script-side texture classes to native code. RegisterTextureBindings pairs script
 * member names with the functions here; each function that takes a managed object turns it into
 * its native texture, does its checks, and hands the work to that texture. Pixel access on 2D
 * textures and cube maps goes through ReadableTexture2D, while volume textures are resolved by
 * Texture3DOf. Pixel arrays cross the border as managed arrays whose storage the native code reads
 * or fills in place. The creation functions share one order: create, reset, initialise, connect
 * the managed wrapper, then awake.
 */
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TexturePacking.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// VortaEngine.Texture and VortaEngine.Texture2D. Members that touch pixels first check that the
// texture is readable and raise VortaException when it is not.

namespace
{
// The extent of a mip level from scripts, whatever level they ask for: levels past the last give
// 1 (the texture then refuses them), and no shift is wider than the value.
int MipExtent(int size, int mipLevel)
{
    // Worked through: size 256 at level 3 gives 256 >> 3 = 32, and at level 9 the shift gives 0,
    // which is raised to 1. Level -1 is treated as 0 and level 40 as 30, because shifting a 32-bit
    // int by a negative amount or by 32 or more is undefined in C++.
    return std::max(1, size >> std::clamp(mipLevel, 0, 30));
}

using InternalCalls::Add;

// The helper takes the address of the reference, hence &self on the local parameter. Callers still
// test the result for null and then return a neutral value such as 0, so a failed conversion never
// leads to a call on a null texture.
Texture* TextureOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Texture>(&self);
}

Texture2D* Texture2DOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Texture2D>(&self);
}

// Null covers two cases: the object had no native texture, or the texture is not readable. Callers
// need not tell them apart and must add no second error; they return at once with null, false or a
// default colour.
Texture2D* ReadableTexture2D(MonoObject* self)
{
    Texture2D* texture = Texture2DOf(self);
    if (texture != nullptr && !texture->IsReadable())
    {
        RaiseVortaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture->GetName());
        return nullptr;
    }
    return texture;
}

// A pixel block from scripts: neither side negative, and no more pixels than a 32-bit count
// holds. Refused with an error before any array is made or read.
bool IsValidPixelBlock(const char* member, int blockWidth, int blockHeight)
{
    // The sides are widened to 64 bits before multiplying, since the product of two large ints
    // would overflow and could pass the test. 46340 x 46340 = 2147395600 is accepted; 46341 x
    // 46341 = 2147488281 exceeds INT32_MAX = 2147483647 and is refused. A side of 0 is valid and
    // describes an empty block.
    if (blockWidth >= 0 && blockHeight >= 0 && int64_t(blockWidth) * int64_t(blockHeight) <= INT32_MAX)
        return true;
    // This logs and returns false instead of raising, so a script calling GetPixels with a bad
    // block gets null back and SetPixels leaves the texture as it was.
    VORTA_ERROR("%s: a block of %d x %d pixels is invalid (sides must not be negative, the pixel count must fit in "
                "32 bits)",
                member, blockWidth, blockHeight);
    return false;
}

// This and the next four functions take no managed object: they reach static members of Texture,
// so a change applies to the texture system as a whole and not to one texture.
int Texture_get_masterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}

void Texture_set_masterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit);
}

int Texture_get_anisotropicFiltering()
{
    return Texture::GetAnisotropicFiltering();
}

void Texture_set_anisotropicFiltering(int mode)
{
    Texture::SetAnisotropicFiltering(mode, false);
}

void Texture_SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax)
{
    Texture::SetAnisoLimits(forcedMin, globalMax);
}

// Writes two floats, x then y, so output must have room for both. The object is converted before
// output is tested, so a bad object is still reported when output is null. Without a native
// texture both values are set to 0 and the caller never reads uninitialised memory.
void Texture_Internal_GetTexelSize(MonoObject* texture, float* output)
{
    Texture* native = TextureOf(texture);
    if (output == nullptr)
        return;
    output[0] = native != nullptr ? native->GetTexelSizeX() : 0.0f;
    output[1] = native != nullptr ? native->GetTexelSizeY() : 0.0f;
}

// The texture hands out its device handle as an integer; the cast only changes its type so that
// scripts receive it as a pointer. Internal_Create and UpdateExternalTexture make the opposite
// cast.
void* Texture_GetNativeTexturePtr(MonoObject* self)
{
    Texture* native = TextureOf(self);
    return native != nullptr ? reinterpret_cast<void*>(native->GetNativeTexturePtr()) : nullptr;
}

int Texture_GetNativeTextureID(MonoObject* self)
{
    Texture* native = TextureOf(self);
    return native != nullptr ? native->GetNativeTextureID() : 0;
}

int Texture_Internal_GetWidth(MonoObject* texture)
{
    Texture* native = TextureOf(texture);
    return native != nullptr ? native->GetDataWidth() : 0;
}

int Texture_Internal_GetHeight(MonoObject* texture)
{
    Texture* native = TextureOf(texture);
    return native != nullptr ? native->GetDataHeight() : 0;
}

// The sampling settings: read from the stored record, written through the texture's setters
// (which apply them only when they change).
template <class T, T GLTextureSettings::*Field>
T GetSetting(MonoObject* self)
{
    // Field is a template argument, so each setting gets its own plain function whose address can
    // be registered. T() is the fallback without a texture: 0 for the int settings and 0.0f for
    // the float one.
    Texture* native = TextureOf(self);
    return native != nullptr ? native->GetSettings().*Field : T();
}

// T must match the setter's parameter type exactly, as the member pointer is part of the template.
// A new setting therefore needs only two registration lines, one for GetSetting and one for
// SetSetting.
template <class T, void (Texture::*Setter)(T)>
void SetSetting(MonoObject* self, T value)
{
    if (Texture* native = TextureOf(self))
        (native->*Setter)(value);
}

void Texture2D_Internal_Create(MonoObject* self, int width, int height, int format, MonoBoolean mipmap,
                               MonoBoolean linear, void* nativeTexture)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return;
    // Reset comes before InitTexture so that initialisation starts from default state; the later
    // steps depend on InitTexture having succeeded.
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipmap ? kTextureInitMipMap : 0, 1,
                              reinterpret_cast<uintptr_t>(nativeTexture)))
    {
        // The half-made object is destroyed before the exception is raised and before any wrapper
        // is connected. Raising first could leave it behind, and connecting first would leave the
        // managed object tied to a destroyed texture.
        DestroyObjectNow(texture);
        RaiseVortaException("Failed to create texture because of invalid parameters.");
        return;
    }
    // The flag is inverted on the way: linear from scripts stores 0, anything else stores 1. It is
    // set before AwakeAfterLoad so that the value is in place when the texture goes to the device.
    texture->SetStoredColorSpace(linear ? 0 : 1);
    if (self != nullptr)
        ConnectManagedWrapper(self, *texture);
    // As after a copy: the fresh pixels go to the device.
    texture->AwakeAfterLoad(4);
}

void Texture2D_UpdateExternalTexture(MonoObject* self, void* nativeTexture)
{
    if (Texture2D* texture = Texture2DOf(self))
        texture->UpdateExternalTexture(reinterpret_cast<uintptr_t>(nativeTexture));
}

void Texture2D_INTERNAL_CALL_Compress(MonoObject* self, MonoBoolean highQuality)
{
    if (Texture2D* texture = Texture2DOf(self))
        texture->Compress(highQuality);
}

int Texture2D_get_mipmapCount(MonoObject* self)
{
    Texture2D* texture = Texture2DOf(self);
    return texture != nullptr ? texture->GetDataMipCount() : 0;
}

int Texture2D_get_format(MonoObject* self)
{
    Texture2D* texture = Texture2DOf(self);
    return texture != nullptr ? texture->GetTextureFormat() : 0;
}

void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
{
    if (Texture2D* texture = ReadableTexture2D(self))
        texture->SetPixel(0, x, y, *color);
}

// The first argument of the native call is the image index. A plain 2D texture uses image 0, while
// the cube map version passes the face in the same place. On failure the caller gets a
// default-constructed colour.
ColorRGBAf Texture2D_GetPixel(MonoObject* self, int x, int y)
{
    Texture2D* texture = ReadableTexture2D(self);
    return texture != nullptr ? texture->GetPixel(0, x, y) : ColorRGBAf();
}

ColorRGBAf Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
{
    Texture2D* texture = ReadableTexture2D(self);
    return texture != nullptr ? texture->GetPixelBilinear(0, u, v) : ColorRGBAf();
}

MonoArray* Texture2D_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, int mipLevel)
{
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr || !IsValidPixelBlock("GetPixels", blockWidth, blockHeight))
        return nullptr;
    // The block check has already run, so neither side is negative and the conversion to size_t
    // cannot turn -1 into a huge count. For a 4 x 3 block the array has 12 elements.
    const size_t count = size_t(blockWidth) * size_t(blockHeight);
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Color", false), count);
    // An empty block skips the read, because an array of length 0 has no element 0 whose address
    // could be taken. The script then gets an empty array, not null, which is kept for failures.
    if (count > 0)
        texture->GetPixels(x, y, blockWidth, blockHeight, mipLevel,
                           static_cast<ColorRGBAf*>(GetScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf))));
    return array;
}

void Texture2D_SetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors, int mipLevel)
{
    // The array is checked before the texture, so a null array is reported first even when the
    // texture is unreadable too.
    if (CheckNotNullOrRaise(colors) == nullptr)
        return;
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr || !IsValidPixelBlock("SetPixels", blockWidth, blockHeight))
        return;
    const size_t count = GetScriptingArrayLengthNoCheck(colors);
    const auto* data =
        count > 0 ? static_cast<const ColorRGBAf*>(GetScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    // Both the block size and the number of colours given are passed on; they are not compared
    // here. The length is capped at 0x7FFFFFFF before narrowing, since a length of 2147483648
    // would otherwise become a negative int.
    texture->SetPixels(x, y, blockWidth, blockHeight, int(std::min<size_t>(count, 0x7FFFFFFF)), data, mipLevel);
}

MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumAtlasSize,
                                  MonoBoolean makeNoLongerReadable)
{
    if (CheckNotNullOrRaise(textures) == nullptr)
        return nullptr;
    Texture2D* atlas = Texture2DOf(self);
    if (atlas == nullptr)
        return nullptr;
    // One slot is kept for each script element, and slots start as null. Skipped textures must
    // stay as null entries: dropping them would shift the later ones, and positions would no
    // longer match the script's array.
    std::vector<Texture2D*> inputs(GetScriptingArrayLengthNoCheck(textures), nullptr);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        MonoObject* element = GetScriptingArrayElement(textures, i);
        // This uses the conversion without the raise, so a null or dead element just leaves its
        // slot null. An unreadable texture is logged and its slot cleared, and packing goes on
        // with the rest.
        Texture2D* input = element != nullptr ? ScriptingObjectToNative<Texture2D>(&element) : nullptr;
        if (input != nullptr && !input->IsReadable())
        {
            VORTA_ERROR("Texture atlas needs textures to have Readable flag set!");
            input = nullptr;
        }
        inputs[i] = input;
    }
    std::vector<Rectf> rects;
    if (!PackTexturesIntoAtlas(*atlas, maximumAtlasSize, inputs, rects, padding, true, makeNoLongerReadable))
        return nullptr;
    // The result array is made only after packing has succeeded and is sized by the rectangles
    // returned. Rectf is copied bit for bit into Rect elements, so the two layouts must stay
    // identical.
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Rect", false), rects.size());
    if (!rects.empty())
        std::copy(rects.begin(), rects.end(), static_cast<Rectf*>(GetScriptingArrayElementAddress(array, 0, sizeof(Rectf))));
    return array;
}

MonoClass* Color32Class()
{
    return GetEngineScriptingClass("Color32", false);
}

MonoArray* Texture2D_GetPixels32(MonoObject* self, int mipLevel)
{
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr)
        return nullptr;
    // The array is sized by the extents at the requested level: a 64 x 32 texture at level 2 gives
    // 16 x 8 = 128 elements. MipExtent returns at least 1, so the array is never empty and element
    // 0 can be addressed without a test.
    const int width = MipExtent(texture->GetDataWidth(), mipLevel);
    const int height = MipExtent(texture->GetDataHeight(), mipLevel);
    MonoArray* array = mono_array_new(mono_domain_get(), Color32Class(), size_t(width) * size_t(height));
    auto* colors = static_cast<ColorRGBA32*>(GetScriptingArrayElementAddress(array, 0, sizeof(ColorRGBA32)));
    texture->GetPixels32(mipLevel, colors);
    return array;
}

void Texture2D_SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
{
    if (CheckNotNullOrRaise(colors) == nullptr)
        return;
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr)
        return;
    const size_t count = GetScriptingArrayLengthNoCheck(colors);
    const auto* data =
        count > 0 ? static_cast<const ColorRGBA32*>(GetScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBA32))) : nullptr;
    // The texture receives the count along with the data and no width or height, unlike SetPixels.
    // An empty array arrives as a null pointer with count 0.
    texture->SetPixels32(mipLevel, data, int(std::min<size_t>(count, 0x7FFFFFFF)));
}

void Texture2D_Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
{
    if (Texture2D* texture = ReadableTexture2D(self))
        texture->Apply(updateMipmaps, makeNoLongerReadable);
}

MonoBoolean Texture2D_Resize(MonoObject* self, int width, int height, int format, MonoBoolean hasMipMap)
{
    Texture2D* texture = Texture2DOf(self);
    return texture != nullptr && texture->ResizeWithFormat(width, height, format, hasMipMap);
}

// Keeps the current format and mip map choice and changes only the size. Both are read from the
// texture as arguments, so before the resize starts to replace them.
MonoBoolean Texture2D_Internal_ResizeWH(MonoObject* self, int width, int height)
{
    Texture2D* texture = ReadableTexture2D(self);
    return texture != nullptr && texture->ResizeWithFormat(width, height, texture->GetTextureFormat(), texture->HasMipMap());
}

MonoBoolean Texture2D_LoadImage(MonoObject* self, MonoArray* data)
{
    Texture2D* texture = Texture2DOf(self);
    if (texture == nullptr)
        return false;
    const size_t size = data != nullptr ? GetScriptingArrayLengthNoCheck(data) : 0;
    const auto* bytes = size > 0 ? static_cast<const uint8_t*>(GetScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    // A null or empty array is passed on as a null pointer with size 0, and the loader's result
    // goes back to the script. The compression choice comes from the format the texture has before
    // loading, as arguments are evaluated before the call.
    return LoadImageIntoTexture2D(*texture, bytes, size, WantsCompressionOnLoad(texture->GetTextureFormat()), false);
}

// The bytes replace the texture's whole pixel storage as they stand (its format, every mip level
// and image); nothing reaches the device before Apply. Too few bytes raise before anything is
// copied, so that the copy never reads past the array.
void Texture2D_LoadRawTextureData(MonoObject* self, MonoArray* data)
{
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr)
        return;
    // The size of one complete image times the number of images, with a negative count taken as 0
    // so that it cannot wrap to a huge size_t. With 1000 bytes per image and 2 images, 1999 bytes
    // raise, and 2500 bytes have their first 2000 copied.
    const size_t storage = size_t(texture->GetCompleteImageSize()) * size_t(std::max(texture->GetImageCount(), 0));
    const size_t given = data != nullptr ? GetScriptingArrayLengthNoCheck(data) : 0;
    if (given < storage)
    {
        RaiseVortaException("LoadRawTextureData: not enough data provided (will result in overread).");
        return;
    }
    // The lock is held from fetching the pixel pointer to the end of the copy, so other code that
    // takes the same mutex cannot touch the pixels in between. The length check stays outside, so
    // nothing is raised while the lock is held.
    Mutex::AutoLock lock(Texture2D::GetPixelAccessMutex());
    uint8_t* pixels = texture->GetRawImageData(0);
    if (pixels != nullptr && storage > 0)
        std::memcpy(pixels, GetScriptingArrayElementAddress(data, 0, 1), storage);
}

void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY,
                                        MonoBoolean recalculateMipMaps)
{
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr || source == nullptr)
        return;
    // Rendering into textures upside down means reading them back flipped.
    const bool flip = IsGfxDevicePresent() && GetGfxDevice().GetInvertProjectionMatrix();
    // The casts drop the fraction toward zero, so x = 10.7 reads from column 10. Width and height
    // are cut on their own, not derived from the far edge: x = 0.5 with width 9.9 covers 9 columns
    // starting at 0.
    texture->ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY, flip,
                        recalculateMipMaps);
}

MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    Texture2D* texture = ReadableTexture2D(self);
    if (texture == nullptr)
        return nullptr;
    // Encoding goes to a native buffer first because the size is known only afterwards; the
    // managed array is then made to fit. A failed encode returns null without allocating one.
    std::vector<uint8_t> png;
    if (!texture->EncodeToPNG(png))
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), png.size());
    std::copy(png.begin(), png.end(), static_cast<uint8_t*>(GetScriptingArrayElementAddress(array, 0, 1)));
    return array;
}
// Cube maps: the Texture2D operations with the face as image.
void Cubemap_Internal_Create(MonoObject* self, int size, int format, MonoBoolean mipmap)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    if (cube == nullptr)
        return;
    cube->Reset();
    // The single size serves as both width and height, so faces are square. Cubemap_GetPixels and
    // Cubemap_SetPixels rely on this when they take the extent from the width alone.
    if (!cube->InitCubemap(size, size, format, mipmap ? kTextureInitMipMap : 0))
    {
        DestroyObjectNow(cube);
        RaiseVortaException("Failed to create texture because of invalid parameters.");
        return;
    }
    if (self != nullptr)
        ConnectManagedWrapper(self, *cube);
    // As after a copy: the fresh pixels go to the device.
    cube->AwakeAfterLoad(4);
}

// A cube map is handled as a Texture2D here and in the pixel functions below, so they share
// ReadableTexture2D and its error. Only creation and SmoothEdges work with the Cubemap type
// itself.
int Cubemap_get_format(MonoObject* self)
{
    Texture2D* cube = Texture2DOf(self);
    return cube != nullptr ? cube->GetTextureFormat() : 0;
}

void Cubemap_INTERNAL_CALL_SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBAf* color)
{
    if (Texture2D* cube = ReadableTexture2D(self))
        cube->SetPixel(face, x, y, *color);
}

ColorRGBAf Cubemap_GetPixel(MonoObject* self, int face, int x, int y)
{
    Texture2D* cube = ReadableTexture2D(self);
    return cube != nullptr ? cube->GetPixel(face, x, y) : ColorRGBAf();
}

// Returns the new array and sets data to its first element, so that the texture writes straight
// into the array without a second copy. For count 0 data is null, and the array is still a real,
// empty one.
MonoArray* NewColorArray(size_t count, ColorRGBAf*& data)
{
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Color", false), count);
    data = count > 0 ? static_cast<ColorRGBAf*>(GetScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf))) : nullptr;
    return array;
}

// The counterpart for reading: sets count to the full length and returns null when there is
// nothing to read. The count is not capped here, so callers must limit it before narrowing to int.
const ColorRGBAf* ColorsOf(MonoArray* colors, size_t& count)
{
    count = colors != nullptr ? GetScriptingArrayLengthNoCheck(colors) : 0;
    return count > 0 ? static_cast<const ColorRGBAf*>(GetScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))) : nullptr;
}

MonoArray* Cubemap_GetPixels(MonoObject* self, int face, int mipLevel)
{
    Texture2D* cube = ReadableTexture2D(self);
    if (cube == nullptr)
        return nullptr;
    const int size = MipExtent(cube->GetDataWidth(), mipLevel);
    ColorRGBAf* data = nullptr;
    MonoArray* array = NewColorArray(size_t(size) * size, data);
    // Mind the order: scripts pass face then mip level, the native call takes mip level, data,
    // then face. Both are ints, so a swap would compile. The whole face is read: width 128 at
    // level 1 gives 64 x 64 = 4096 colours.
    cube->GetPixels(0, 0, size, size, mipLevel, data, face);
    return array;
}

void Cubemap_SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
{
    if (CheckNotNullOrRaise(colors) == nullptr)
        return;
    Texture2D* cube = ReadableTexture2D(self);
    if (cube == nullptr)
        return;
    size_t count = 0;
    const ColorRGBAf* data = ColorsOf(colors, count);
    const int size = MipExtent(cube->GetDataWidth(), mipLevel);
    // The block always spans the whole face at that level. The number of colours supplied goes
    // along with it, so the texture can see how many elements data really has.
    cube->SetPixels(0, 0, size, size, int(std::min<size_t>(count, 0x7FFFFFFF)), data, mipLevel, face);
}

void Cubemap_SmoothEdges(MonoObject* self, int width)
{
    // Converts to Cubemap and not Texture2D, since SmoothEdges is called on that type.
    if (Cubemap* cube = ScriptingObjectToNativeOrRaise<Cubemap>(&self))
        cube->SmoothEdges(width);
}

void Texture3D_Internal_Create(MonoObject* self, int width, int height, int depth, int format, MonoBoolean mipmap)
{
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kMemTexture);
    if (volume == nullptr)
        return;
    volume->Reset();
    // On failure the same order holds as for 2D textures: destroy, raise, return, all before the
    // wrapper is connected. Here mipmap is passed as a plain flag and not turned into an init
    // option.
    if (!volume->InitTexture3D(width, height, depth, format, mipmap))
    {
        DestroyObjectNow(volume);
        RaiseVortaException("Failed to create texture because of invalid parameters.");
        return;
    }
    if (self != nullptr)
        ConnectManagedWrapper(self, *volume);
    // As after a copy: the fresh pixels go to the device.
    volume->AwakeAfterLoad(4);
}

Texture3D* Texture3DOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Texture3D>(&self);
}

int Texture3D_get_depth(MonoObject* self)
{
    Texture3D* volume = Texture3DOf(self);
    return volume != nullptr ? volume->GetDepth() : 0;
}

int Texture3D_get_format(MonoObject* self)
{
    Texture3D* volume = Texture3DOf(self);
    return volume != nullptr ? volume->GetFormat() : 0;
}

MonoArray* Texture3D_GetPixels(MonoObject* self, int mipLevel)
{
    Texture3D* volume = Texture3DOf(self);
    if (volume == nullptr)
        return nullptr;
    // Depth shrinks with the level like the other two sides, each stopping at 1 by itself. A 32 x
    // 32 x 8 volume at level 4 gives 2 x 2 x 1 = 4 colours. The factors are size_t, so on 64-bit
    // platforms the product is not limited to 32 bits.
    const size_t count = size_t(MipExtent(volume->GetDataWidth(), mipLevel)) *
                         size_t(MipExtent(volume->GetDataHeight(), mipLevel)) *
                         size_t(MipExtent(volume->GetDepth(), mipLevel));
    ColorRGBAf* data = nullptr;
    MonoArray* array = NewColorArray(count, data);
    volume->GetPixels(data, mipLevel);
    return array;
}

void Texture3D_SetPixels(MonoObject* self, MonoArray* colors, int mipLevel)
{
    if (CheckNotNullOrRaise(colors) == nullptr)
        return;
    Texture3D* volume = Texture3DOf(self);
    if (volume == nullptr)
        return;
    size_t count = 0;
    const ColorRGBAf* data = ColorsOf(colors, count);
    // No extents are passed, so the volume works them out from the level and gets the colour count
    // to compare with.
    volume->SetPixels(int(std::min<size_t>(count, 0x7FFFFFFF)), data, mipLevel);
}

void Texture3D_Apply(MonoObject* self, MonoBoolean updateMipmaps)
{
    if (Texture3D* volume = Texture3DOf(self))
        volume->Apply(updateMipmaps);
}
} // namespace

// Must run before scripts call these members. The cast to const void* drops the signature, so the
// compiler cannot notice a mismatch: changing a parameter or return type above needs the same
// change in the script declaration, and the name must match it exactly.
void RegisterTextureBindings()
{
    Add("VortaEngine.Texture::get_masterTextureLimit", reinterpret_cast<const void*>(&Texture_get_masterTextureLimit));
    Add("VortaEngine.Texture::set_masterTextureLimit", reinterpret_cast<const void*>(&Texture_set_masterTextureLimit));
    Add("VortaEngine.Texture::get_anisotropicFiltering", reinterpret_cast<const void*>(&Texture_get_anisotropicFiltering));
    Add("VortaEngine.Texture::set_anisotropicFiltering", reinterpret_cast<const void*>(&Texture_set_anisotropicFiltering));
    Add("VortaEngine.Texture::SetGlobalAnisotropicFilteringLimits",
        reinterpret_cast<const void*>(&Texture_SetGlobalAnisotropicFilteringLimits));
    Add("VortaEngine.Texture::Internal_GetTexelSize", reinterpret_cast<const void*>(&Texture_Internal_GetTexelSize));
    Add("VortaEngine.Texture::GetNativeTexturePtr", reinterpret_cast<const void*>(&Texture_GetNativeTexturePtr));
    Add("VortaEngine.Texture::GetNativeTextureID", reinterpret_cast<const void*>(&Texture_GetNativeTextureID));
    Add("VortaEngine.Texture::Internal_GetWidth", reinterpret_cast<const void*>(&Texture_Internal_GetWidth));
    Add("VortaEngine.Texture::Internal_GetHeight", reinterpret_cast<const void*>(&Texture_Internal_GetHeight));
    // GetSetting and SetSetting are instantiated here, one function for each setting. The value
    // type written in the template must be the one scripts use: int for filter, aniso and wrap,
    // float for the mip bias.
    Add("VortaEngine.Texture::get_filterMode", reinterpret_cast<const void*>(&GetSetting<int, &GLTextureSettings::m_FilterMode>));
    Add("VortaEngine.Texture::set_filterMode", reinterpret_cast<const void*>(&SetSetting<int, &Texture::SetFilterMode>));
    Add("VortaEngine.Texture::get_anisoLevel", reinterpret_cast<const void*>(&GetSetting<int, &GLTextureSettings::m_Aniso>));
    Add("VortaEngine.Texture::set_anisoLevel", reinterpret_cast<const void*>(&SetSetting<int, &Texture::SetAnisoLevel>));
    Add("VortaEngine.Texture::get_wrapMode", reinterpret_cast<const void*>(&GetSetting<int, &GLTextureSettings::m_WrapMode>));
    Add("VortaEngine.Texture::set_wrapMode", reinterpret_cast<const void*>(&SetSetting<int, &Texture::SetWrapMode>));
    Add("VortaEngine.Texture::get_mipMapBias", reinterpret_cast<const void*>(&GetSetting<float, &GLTextureSettings::m_MipBias>));
    Add("VortaEngine.Texture::set_mipMapBias", reinterpret_cast<const void*>(&SetSetting<float, &Texture::SetMipMapBias>));
    Add("VortaEngine.Texture2D::Internal_Create", reinterpret_cast<const void*>(&Texture2D_Internal_Create));
    Add("VortaEngine.Texture2D::UpdateExternalTexture", reinterpret_cast<const void*>(&Texture2D_UpdateExternalTexture));
    Add("VortaEngine.Texture2D::INTERNAL_CALL_Compress", reinterpret_cast<const void*>(&Texture2D_INTERNAL_CALL_Compress));
    Add("VortaEngine.Texture2D::get_mipmapCount", reinterpret_cast<const void*>(&Texture2D_get_mipmapCount));
    Add("VortaEngine.Texture2D::get_format", reinterpret_cast<const void*>(&Texture2D_get_format));
    Add("VortaEngine.Texture2D::INTERNAL_CALL_SetPixel", reinterpret_cast<const void*>(&Texture2D_INTERNAL_CALL_SetPixel));
    Add("VortaEngine.Texture2D::GetPixel", reinterpret_cast<const void*>(&Texture2D_GetPixel));
    Add("VortaEngine.Texture2D::GetPixelBilinear", reinterpret_cast<const void*>(&Texture2D_GetPixelBilinear));
    Add("VortaEngine.Texture2D::GetPixels", reinterpret_cast<const void*>(&Texture2D_GetPixels));
    Add("VortaEngine.Texture2D::SetPixels", reinterpret_cast<const void*>(&Texture2D_SetPixels));
    Add("VortaEngine.Texture2D::PackTextures", reinterpret_cast<const void*>(&Texture2D_PackTextures));
    Add("VortaEngine.Texture2D::GetPixels32", reinterpret_cast<const void*>(&Texture2D_GetPixels32));
    Add("VortaEngine.Texture2D::SetPixels32", reinterpret_cast<const void*>(&Texture2D_SetPixels32));
    Add("VortaEngine.Texture2D::Apply", reinterpret_cast<const void*>(&Texture2D_Apply));
    Add("VortaEngine.Texture2D::Resize", reinterpret_cast<const void*>(&Texture2D_Resize));
    Add("VortaEngine.Texture2D::Internal_ResizeWH", reinterpret_cast<const void*>(&Texture2D_Internal_ResizeWH));
    Add("VortaEngine.Texture2D::LoadImage", reinterpret_cast<const void*>(&Texture2D_LoadImage));
    Add("VortaEngine.Texture2D::LoadRawTextureData", reinterpret_cast<const void*>(&Texture2D_LoadRawTextureData));
    Add("VortaEngine.Texture2D::EncodeToPNG", reinterpret_cast<const void*>(&Texture2D_EncodeToPNG));
    Add("VortaEngine.Texture2D::INTERNAL_CALL_ReadPixels", reinterpret_cast<const void*>(&Texture2D_INTERNAL_CALL_ReadPixels));
    Add("VortaEngine.Cubemap::Internal_Create", reinterpret_cast<const void*>(&Cubemap_Internal_Create));
    Add("VortaEngine.Cubemap::get_format", reinterpret_cast<const void*>(&Cubemap_get_format));
    Add("VortaEngine.Cubemap::INTERNAL_CALL_SetPixel", reinterpret_cast<const void*>(&Cubemap_INTERNAL_CALL_SetPixel));
    Add("VortaEngine.Cubemap::GetPixel", reinterpret_cast<const void*>(&Cubemap_GetPixel));
    Add("VortaEngine.Cubemap::GetPixels", reinterpret_cast<const void*>(&Cubemap_GetPixels));
    Add("VortaEngine.Cubemap::SetPixels", reinterpret_cast<const void*>(&Cubemap_SetPixels));
    // Cube maps reuse the Texture2D function, which works because ReadableTexture2D accepts them.
    // A change to Texture2D_Apply or its parameters therefore affects both script classes.
    Add("VortaEngine.Cubemap::Apply", reinterpret_cast<const void*>(&Texture2D_Apply));
    Add("VortaEngine.Cubemap::SmoothEdges", reinterpret_cast<const void*>(&Cubemap_SmoothEdges));
    Add("VortaEngine.Texture3D::Internal_Create", reinterpret_cast<const void*>(&Texture3D_Internal_Create));
    Add("VortaEngine.Texture3D::get_depth", reinterpret_cast<const void*>(&Texture3D_get_depth));
    Add("VortaEngine.Texture3D::get_format", reinterpret_cast<const void*>(&Texture3D_get_format));
    Add("VortaEngine.Texture3D::GetPixels", reinterpret_cast<const void*>(&Texture3D_GetPixels));
    Add("VortaEngine.Texture3D::SetPixels", reinterpret_cast<const void*>(&Texture3D_SetPixels));
    Add("VortaEngine.Texture3D::Apply", reinterpret_cast<const void*>(&Texture3D_Apply));
}
