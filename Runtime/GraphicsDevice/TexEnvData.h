#pragma once

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstdint>

// One texture binding as a texture environment hands it to the device: 80 bytes.
struct TexEnvData
{
    TextureID textureID;
    int32_t propertyID;
    float mipBias;
    // Bits 0-3 the dimension, 4-7 the texture-coordinate generation mode, bit 8 the matrix is
    // the identity.
    uint32_t flags;
    float matrix[16];

    int GetDimension() const { return static_cast<int>(flags & 0xF); }
    int GetTexGen() const { return static_cast<int>((flags >> 4) & 0xF); }
    bool IsIdentity() const { return (flags & 0x100) != 0; }
    static uint32_t MakeFlags(int dimension, int texGen, bool identity)
    {
        return (static_cast<uint32_t>(dimension) & 0xF) | ((static_cast<uint32_t>(texGen) & 0xF) << 4) |
               (identity ? 0x100u : 0u);
    }
};
static_assert(sizeof(TexEnvData) == 80, "the values buffer holds 80 bytes per texture");
