/*
 * Makes a set of small constant or computed textures and publishes many of them to the graphics
 * device under their shader names. InitializeBuiltinTextures builds them once and keeps only their
 * instance IDs; the getters turn an ID into a texture at each call and give null before creation,
 * after cleanup, or for a texture that was not made. RegisterBuiltinTextureProperties copies the
 * current texture IDs into the device's table, so it runs after creation and again after cleanup.
 * CleanupBuiltinTextures also resets the state, after which the textures can be made anew.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr int kBuiltinHideFlags = 13;

// Textures are held by instance ID, not by pointer, so one destroyed elsewhere is simply no longer
// found instead of leaving a dangling pointer. 0 means not made.
struct Builtins
{
    bool made = false;
    int white = 0, black = 0, red = 0, grey = 0, normal = 0, ramp = 0, attenuation = 0, spotCookie = 0,
        randomRotation = 0, default2D = 0, defaultCube = 0, default3D = 0, ditherMask = 0;
};
Builtins s_Builtins;

// xorshift-128, seeded at program start; only the random-rotation generator advances it.
struct Xorshift128
{
    // The state that seed 0 gives: each word is 1812433253 times the previous one plus 1, modulo
    // 2^32, hence 0, 1, 1812433254 and 1900727103.
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
Xorshift128 s_Random;

using Generator = void (*)(uint8_t* pixel, int x, int y, int width, int height);

template <class T>
T* Find(int instanceID)
{
    return instanceID == 0 ? nullptr : ObjectCast<T>(Object::FindLoaded(instanceID));
}

// The generator is called row by row from y = 0, and the pointer moves on by the format's byte
// size, so it has to write exactly that many bytes: four for RGBA32, one for Alpha8. The order
// matters to a generator that draws random numbers.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, Generator generator, bool mipMap)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(width, height, format, mipMap ? kTextureInitMipMap : 0, 1);
    texture->GetSettingsForEdit().m_Aniso = 0;
    const int bytes = GetBytesPerPixel(format);
    uint8_t* pixel = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += bytes)
            generator(pixel, x, y, width, height);
    if (mipMap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void Fill(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

// Adding 0.5 before the cut rounds to the nearest byte, so 0.5 gives 127.5 + 0.5 = 128.
uint8_t UnitToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// Falls off as 1 / (1 + 25x) and from 0.64 on is also faded linearly, so that it reaches 0 at 1
// without a jump. At 0.64 it is 1/17; at 0.82 the fade is one half, giving 0.5 / 21.5, about
// 0.023.
float LightAttenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * x);
    return x < 0.64f ? a : a * (1.0f - (x - 0.64f) / 0.36f);
}

// Takes effect once until CleanupBuiltinTextures; a later call returns at once, even with other
// options. Registration comes last because it needs the IDs to be set.
void InitializeBuiltinTextures(const BuiltinTextureOptions& options)
{
    if (s_Builtins.made)
        return;
    s_Builtins.made = true;
    // Read as twice the value minus 1, 127 is about 0 and 255 is 1, so this is a normal pointing
    // straight out.
    s_Builtins.normal = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32,
                                               [](uint8_t* p, int, int, int, int) { Fill(p, 127, 127, 255, 127); }, false)
                            ->GetInstanceID();
    s_Builtins.white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32,
                                              [](uint8_t* p, int, int, int, int) { Fill(p, 255, 255, 255, 255); }, false)
                           ->GetInstanceID();
    s_Builtins.black = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32,
                                              [](uint8_t* p, int, int, int, int) { Fill(p, 0, 0, 0, 0); }, false)
                           ->GetInstanceID();
    // Each pixel holds a random 2x2 rotation as cos, -sin, sin, cos, moved from -1 ... 1 to 0 ...
    // 1. An angle of 0 is stored as 255, 128, 128, 255.
    s_Builtins.randomRotation =
        CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32,
                               [](uint8_t* p, int, int, int, int) {
                                   const float unit = std::bit_cast<float>(0x34000001u);
                                   const float angle = 2.0f * 3.14159265f * float(s_Random.Next() & 0x7FFFFF) * unit;
                                   const uint8_t c = UnitToByte(0.5f + 0.5f * std::cos(angle));
                                   Fill(p, c, UnitToByte(0.5f - 0.5f * std::sin(angle)),
                                        UnitToByte(0.5f + 0.5f * std::sin(angle)), c);
                               },
                               false)
            ->GetInstanceID();
    // The only one of the 2D textures made with mip levels; its alpha is 0.
    s_Builtins.red = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32,
                                            [](uint8_t* p, int, int, int, int) { Fill(p, 255, 0, 0, 0); }, true)
                         ->GetInstanceID();
    s_Builtins.grey = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32,
                                             [](uint8_t* p, int, int, int, int) { Fill(p, 127, 127, 127, 127); }, false)
                          ->GetInstanceID();
    // Column x holds the value x in all four channels, from 0 to 255. Clamping keeps a lookup at
    // one end from blending with the other.
    Texture2D* ramp = CreateBuiltinTexture2D(
        256, 2, kTexFormatRGBA32, [](uint8_t* p, int x, int, int, int) { std::memset(p, x, 4); }, false);
    ramp->SetWrapMode(kTexWrapClamp);
    s_Builtins.ramp = ramp->GetInstanceID();
    Texture2D* cookie = CreateBuiltinTexture2D(
        64, 64, kTexFormatAlpha8,
        [](uint8_t* p, int x, int y, int w, int h) {
            // The offset from pixel (32, 32) in units of 32. Brightness is 1 minus the squared
            // distance: 255 at the centre, 191 half way out (0.75 * 255 + 0.5, cut), and 0 from
            // the circle outwards.
            const float dx = float(x - w / 2) / float(w / 2), dy = float(y - h / 2) / float(h / 2);
            p[0] = uint8_t(255.0f * (1.0f - std::min(1.0f, dx * dx + dy * dy)) + 0.5f);
        },
        false);
    cookie->SetWrapMode(kTexWrapClamp);
    s_Builtins.spotCookie = cookie->GetInstanceID();
    // Tabulates LightAttenuation at x = column / 1024. The 16-bit form keeps the faint tail: its
    // last column holds 7 of 65535, where the 8-bit form rounds to 0.
    Texture2D* attenuation =
        options.supportsAlphaLum16
            ? CreateBuiltinTexture2D(1024, 1, kTexFormatAlphaLum16,
                                     [](uint8_t* p, int x, int, int, int) {
                                         const uint16_t v = uint16_t(LightAttenuation(float(x) / 1024.0f) * 65535.0f + 0.5f);
                                         std::memcpy(p, &v, 2);
                                     },
                                     false)
            : CreateBuiltinTexture2D(1024, 1, kTexFormatAlpha8,
                                     [](uint8_t* p, int x, int, int, int) {
                                         p[0] = uint8_t(LightAttenuation(float(x) / 1024.0f) * 255.0f + 0.5f);
                                     },
                                     false);
    attenuation->SetWrapMode(kTexWrapClamp);
    s_Builtins.attenuation = attenuation->GetInstanceID();
    s_Builtins.default2D = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32,
                                                  [](uint8_t* p, int, int, int, int) { std::memset(p, 128, 4); }, false)
                               ->GetInstanceID();
    // Without volume textures both 3D IDs stay 0 and their getters return null.
    if (options.supportsVolumeTextures)
    {
        Texture3D* volume = CreateObjectFromCode<Texture3D>(kMemTexture);
        volume->Reset();
        volume->SetHideFlags(kBuiltinHideFlags);
        volume->InitTexture3D(1, 1, 1, kTexFormatRGBA32, false);
        std::memset(volume->GetImageData(), 128, 4);
        volume->UploadTexture(false);
        s_Builtins.default3D = volume->GetInstanceID();
    }
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    cube->Reset();
    cube->SetHideFlags(kBuiltinHideFlags);
    cube->InitCubemap(1, 1, kTexFormatRGBA32, 0);
    std::memset(cube->GetRawImageData(), 128, 6 * 4);
    cube->UpdateImageDataDontTouchMipmap();
    cube->SetWrapMode(kTexWrapClamp);
    cube->ApplySettings();
    s_Builtins.defaultCube = cube->GetInstanceID();
    if (options.supportsVolumeTextures)
    {
        // The order in which a layer's 16 pixels are switched on. Ranks 0 to 7 occur once each; 9
        // is above every i used below, so those pixels stay off in the first eight layers and on
        // in the last eight.
        static const int kRank[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
        Texture3D* dither = CreateObjectFromCode<Texture3D>(kMemTexture);
        dither->Reset();
        dither->SetHideFlags(kBuiltinHideFlags);
        dither->InitTexture3D(4, 4, 16, kTexFormatAlpha8, false);
        // Nearest filtering keeps each sample at 0 or 255, with nothing blended between pixels or
        // layers.
        dither->SetFilterMode(kTexFilterNearest);
        dither->SetAnisoLevel(0);
        uint8_t* data = dither->GetImageData();
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 16; ++j)
            {
                // Layer i has the i pixels ranked below i on, and layer 15 - i is its inverse. For
                // i = 3, layer 3 has pixels 0, 8 and 10 on and layer 12 the other 13. The counts
                // run from 0 to 7 and then 9 to 16, so 8 does not occur.
                data[i * 16 + j] = kRank[j] < i ? 255 : 0;
                data[(15 - i) * 16 + j] = kRank[j] < i ? 0 : 255;
            }
        dither->UploadTexture(false);
        s_Builtins.ditherMask = dither->GetInstanceID();
    }
    RegisterBuiltinTextureProperties();
}

BuiltinTextureOptions GetBuiltinTextureOptionsForDevice()
{
    BuiltinTextureOptions options;
    options.supportsAlphaLum16 = g_DeviceCaps.textureFormatSupported[kTexFormatAlphaLum16];
    options.supportsVolumeTextures = g_DeviceCaps.has3DTextures;
    return options;
}

// Fills the device's texture entry for each name it knows and, where one exists, the matching
// texel size vector. The table holds copies of the IDs, so this has to run again whenever the
// textures are made or destroyed.
void RegisterBuiltinTextureProperties()
{
    if (!IsGfxDevicePresent())
        return;
    struct Property
    {
        const char* name;
        Texture* texture;
    };
    const Property properties[] = {
        {"white", GetBuiltinWhiteTexture()},
        {"black", GetBuiltinBlackTexture()},
        {"red", GetBuiltinRedTexture()},
        {"gray", GetBuiltinGreyTexture()},
        {"grey", GetBuiltinGreyTexture()},
        {"grayscaleRamp", GetBuiltinGreyscaleRampTexture()},
        {"greyscaleRamp", GetBuiltinGreyscaleRampTexture()},
        {"bump", GetBuiltinNormalTexture()},
        {"lightmap", GetBuiltinBlackTexture()},
        {"vorta_Lightmap", GetBuiltinBlackTexture()},
        {"vorta_LightmapInd", GetBuiltinBlackTexture()},
        {"vorta_LightmapThird", GetBuiltinBlackTexture()},
        {"_DitherMaskLOD", GetBuiltinDitherMaskTexture()},
        {"vorta_RandomRotation16", GetBuiltinRandomRotationTexture()},
    };
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const Property& property : properties)
    {
        int index = -1;
        if (!IsBuiltinTextureParam(property.name, index) || index < 0 || index >= kShaderTexCount)
            continue;
        BuiltinTextureEntry& entry = values.textures[index];
        // Emptied first, so that a missing texture leaves no old ID behind.
        entry = BuiltinTextureEntry();
        if (property.texture != nullptr)
        {
            entry.textureID = property.texture->GetTextureID();
            entry.dimension = property.texture->GetDimension();
        }
        int vector = -1;
        if (IsBuiltinVectorParam((std::string(property.name) + "_TexelSize").c_str(), vector) && vector >= 0 &&
            vector < kShaderVecCount)
        {
            BuiltinVector4& texel = values.vectors[vector];
            if (property.texture != nullptr)
                texel = {property.texture->GetTexelSizeX(), property.texture->GetTexelSizeY(),
                         float(property.texture->GetGLWidth()), float(property.texture->GetGLHeight())};
            else
                texel = {0, 0, 0, 0};
        }
    }
}

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    const Texture* texture = GetDefaultTextureForDimension(dimension);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetBuiltinBlackTextureID()
{
    const Texture* texture = GetBuiltinBlackTexture();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// Each getter looks its texture up again, so a result must not be kept across
// CleanupBuiltinTextures.
Texture2D* GetBuiltinWhiteTexture() { return Find<Texture2D>(s_Builtins.white); }
Texture2D* GetBuiltinBlackTexture() { return Find<Texture2D>(s_Builtins.black); }
Texture2D* GetBuiltinRedTexture() { return Find<Texture2D>(s_Builtins.red); }
Texture2D* GetBuiltinGreyTexture() { return Find<Texture2D>(s_Builtins.grey); }
Texture2D* GetBuiltinNormalTexture() { return Find<Texture2D>(s_Builtins.normal); }
Texture2D* GetBuiltinGreyscaleRampTexture() { return Find<Texture2D>(s_Builtins.ramp); }
Texture2D* GetBuiltinAttenuationTexture() { return Find<Texture2D>(s_Builtins.attenuation); }
Texture2D* GetBuiltinSpotCookieTexture() { return Find<Texture2D>(s_Builtins.spotCookie); }
Texture2D* GetBuiltinRandomRotationTexture() { return Find<Texture2D>(s_Builtins.randomRotation); }
Texture2D* GetBuiltinDefaultTexture2D() { return Find<Texture2D>(s_Builtins.default2D); }
Cubemap* GetBuiltinDefaultCubemap() { return Find<Cubemap>(s_Builtins.defaultCube); }
Texture3D* GetBuiltinDefaultTexture3D() { return Find<Texture3D>(s_Builtins.default3D); }
Texture3D* GetBuiltinDitherMaskTexture() { return Find<Texture3D>(s_Builtins.ditherMask); }

// Dimensions 2 and 5 share the 2D texture; 3 gives null when the volume texture was not made.
Texture* GetDefaultTextureForDimension(int dimension)
{
    switch (dimension)
    {
    case 2:
    case 5:
        return GetBuiltinDefaultTexture2D();
    case 3:
        return GetBuiltinDefaultTexture3D();
    case 4:
        return GetBuiltinDefaultCubemap();
    default:
        return nullptr;
    }
}

void CleanupBuiltinTextures()
{
    for (int id : {s_Builtins.white, s_Builtins.black, s_Builtins.red, s_Builtins.grey, s_Builtins.normal,
                   s_Builtins.ramp, s_Builtins.attenuation, s_Builtins.spotCookie, s_Builtins.randomRotation,
                   s_Builtins.default2D, s_Builtins.defaultCube, s_Builtins.default3D, s_Builtins.ditherMask})
        if (Object* object = id != 0 ? Object::FindLoaded(id) : nullptr)
            DestroyObjectNow(object);
    // Clears the made flag too, so that InitializeBuiltinTextures can build everything again.
    s_Builtins = Builtins();
    // Back to the start state, so that the random-rotation texture comes out the same when made
    // again.
    s_Random = Xorshift128();
    // The names stand for nothing now (the device's entries would lead to freed textures).
    RegisterBuiltinTextureProperties();
}
