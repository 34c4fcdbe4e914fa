#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

namespace
{
bool IsPowerOfTwoSize(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

void Cubemap::RegisterClass()
{
    if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        Texture2D::RegisterClass();
    Object::RegisterClassType(kClassID, Texture2D::kClassID, "Cubemap", sizeof(Cubemap), ProduceObject<Cubemap>, false);
    ::RegisterTransferFunctions<Cubemap>();
}

void Cubemap::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

bool Cubemap::InitCubemap(int width, int height, int format, int flags)
{
    if (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture has non-power of two size");
        return false;
    }
    if (width != height)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Cubemap faces must be square");
        return false;
    }
    return InitTexture(width, width, format, flags, 6);
}

void Cubemap::RebuildMipMap()
{
    if (GetRawImageData() == nullptr || !HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    if (GetImageCount() != 6)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Cubemap must have 6 faces");
        return;
    }
    for (int face = 0; face < 6; ++face)
        CreateMipMap(GetRawImageData(face), GetDataWidth(), GetDataWidth(), 1, GetTextureFormat());
}
