#pragma once

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstdint>

class Texture2D;
class Texture3D;
class Cubemap;

// The textures that always exist, made once when graphics start. They are engine objects with
// run-time instance IDs and hide flags 13, never saved, alive until shut-down.
struct BuiltinTextureOptions
{
    bool supportsAlphaLum16 = false; // attenuation in 16 bits
    bool supportsVolumeTextures = false;
};

// What the installed device's capabilities allow (16-bit attenuation, volume textures).
BuiltinTextureOptions GetBuiltinTextureOptionsForDevice();

// Creates every built-in texture once, uploaded to the device when one exists, and publishes
// them in the device's built-in texture properties; later calls return at once.
void InitializeBuiltinTextures(const BuiltinTextureOptions& options);
// Sets the device's built-in texture entries ("white", "bump", ...) and their "_TexelSize"
// vectors from the built-in textures (an absent texture clears its entry).
void RegisterBuiltinTextureProperties();
// One built-in texture of the device's shader values (and its "_TexelSize" vector when it has
// one); null unbinds it. Nothing without a device.
class Texture;
void SetBuiltinTextureProperty(const char* name, Texture* texture);
// The device texture ID of the default texture for a dimension; 0 when it was not made.
TextureID GetDefaultTextureIDForDimension(int dimension);
TextureID GetBuiltinBlackTextureID();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinRedTexture();
Texture2D* GetBuiltinGreyTexture();
Texture2D* GetBuiltinNormalTexture();
Texture2D* GetBuiltinGreyscaleRampTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinSpotCookieTexture();
Texture2D* GetBuiltinRandomRotationTexture();
Texture2D* GetBuiltinDefaultTexture2D();
Cubemap* GetBuiltinDefaultCubemap();
// Null on a device without volume textures.
Texture3D* GetBuiltinDefaultTexture3D();
Texture3D* GetBuiltinDitherMaskTexture();
// The default texture object for a dimension code (2, 3, 4; 5 = any, which is the 2-D one).
class Texture;
Texture* GetDefaultTextureForDimension(int dimension);

// Destroys them (for tests and shut-down); InitializeBuiltinTextures may run again afterwards,
// with the random generator starting over.
void CleanupBuiltinTextures();

// The attenuation of a light at distance x (0..1 of its range).
float LightAttenuation(float x);
