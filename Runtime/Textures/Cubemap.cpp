/*
 * Builds cube textures on the Texture2D storage, with one square image per face. InitCubemap sets
 * up the six images that the other methods expect. SmoothEdges and RebuildMipMap change the pixels
 * in memory, so UploadTexture has to follow before the device sees the result. SmoothEdges turns a
 * mip level into float faces, passes them to CubemapEdgeFixup and writes them back. The fixup
 * takes its idea of which texels touch from the constant tables, which must agree with each other.
 */
#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Textures/TextureImageOperations.h"

#include <algorithm>
#include <vector>

namespace
{
// A power of two has a single bit set: 64 & 63 is 0, while 48 & 47 is 32. Zero would pass the bit
// test, hence v > 0.
bool IsPowerOfTwoSize(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

void Cubemap::RegisterClass()
{
    // The registration below names Texture2D as the parent class, so its entry is made first.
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

void Cubemap::UploadTexture(bool dontUseSubImage)
{
    if (GetRawImageData() == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "No Texture memory available to upload");
        return;
    }
    if (!IsGfxDevicePresent())
        return;
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != 6)
    {
        // Six faces are read from the storage below: with fewer there is nothing sound to send.
        VORTA_ERROR_OBJECT(GetInstanceID(), "GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
        return;
    }
    const int colorSpace = GetUploadColorSpace();
    // The flag is 1 for a first upload or when the caller refuses a sub-image update; otherwise it
    // is 0.
    GetGfxDevice().UploadTextureCube(m_TextureID, GetRawImageData(), 6 * GetCompleteImageSize(), GetCompleteImageSize(),
                                     GetGLWidth(), GetTextureFormat(), CountMipmaps(),
                                     (dontUseSubImage || !IsUploaded()) ? 1u : 0u, colorSpace);
    RegisterUploadedID(m_TextureID);
    // Stored before ApplySettings so that the call works with Clamp; a wrap mode set earlier is
    // lost at each upload.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    SetUploaded(true);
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

namespace
{
// The values matter: they index the columns of kNeighbours, and CubemapEdgeFixup adds two of them
// to find edges that run in opposite directions.
enum Edge
{
    kEdgeLeft = 0,
    kEdgeRight = 1,
    kEdgeTop = 2,
    kEdgeBottom = 3
};

struct EdgeLink
{
    int face;
    int edge;
};

// For each face: the face and edge its left, right, top and bottom edges meet.
const EdgeLink kNeighbours[6][4] = {
    {{4, kEdgeRight}, {5, kEdgeLeft}, {2, kEdgeRight}, {3, kEdgeRight}},
    {{5, kEdgeRight}, {4, kEdgeLeft}, {2, kEdgeLeft}, {3, kEdgeLeft}},
    {{1, kEdgeTop}, {0, kEdgeTop}, {5, kEdgeTop}, {4, kEdgeTop}},
    {{1, kEdgeBottom}, {0, kEdgeBottom}, {4, kEdgeBottom}, {5, kEdgeBottom}},
    {{1, kEdgeRight}, {0, kEdgeLeft}, {2, kEdgeBottom}, {3, kEdgeTop}},
    {{0, kEdgeRight}, {1, kEdgeLeft}, {2, kEdgeTop}, {3, kEdgeBottom}},
};

// The cube corner at each face's first texel, end of first row, start of last row, last texel.
const int kCorners[6][4] = {{7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0}};

// The twelve distinct edges, in processing order.
const EdgeLink kEdges[12] = {{0, kEdgeLeft}, {0, kEdgeRight}, {0, kEdgeTop}, {0, kEdgeBottom},
                             {1, kEdgeLeft}, {1, kEdgeRight}, {1, kEdgeTop}, {1, kEdgeBottom},
                             {4, kEdgeTop},  {4, kEdgeBottom}, {5, kEdgeTop}, {5, kEdgeBottom}};

// Texel of an edge at position t along it, `inward` texels toward the face's centre.
int EdgeTexel(int edge, int t, int inward, int n)
{
    // t counts rows on the left and right edges, columns on the top and bottom ones. With n = 4,
    // the right edge, t = 2 and inward = 1 give 2 * 4 + 2 = 10, which is row 2, column 2.
    switch (edge)
    {
    case kEdgeLeft:
        return t * n + inward;
    case kEdgeRight:
        return t * n + (n - 1 - inward);
    case kEdgeTop:
        return inward * n + t;
    default:
        return (n - 1 - inward) * n + t;
    }
}
} // namespace

// Works in place, corners first and then the edges without their end texels. The edge stage never
// touches t = 0 or t = n - 1, so the corner means survive it. A width of 1 still evens out corners
// and borders but blends nothing further inward.
void CubemapEdgeFixup(float* const faces[6], int n, int channels, int mode, int width)
{
    if (mode == 0 || width == 0 || n <= 0)
        return;
    // A one-texel face is corner and border at once, so the six texels simply share one mean.
    if (n == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0;
            for (int f = 0; f < 6; ++f)
                sum += faces[f][c];
            for (int f = 0; f < 6; ++f)
                faces[f][c] = sum / 6.0f;
        }
        return;
    }
    // Same order as the columns of kCorners; n = 4 gives 0, 3, 12 and 15.
    const int cornerTexels[4] = {0, n - 1, (n - 1) * n, n * n - 1};
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3];
        int found = 0;
        // Each corner number occurs on three faces: corner 7 is the first texel of face 0, the
        // last of face 2 and the end of the first row of face 4.
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k)
                if (kCorners[f][k] == corner && found < 3)
                    texels[found++] = faces[f] + size_t(cornerTexels[k]) * channels;
        for (int c = 0; c < channels && found == 3; ++c)
        {
            const float mean = (texels[0][c] + texels[1][c] + texels[2][c]) * (1.0f / 3.0f);
            texels[0][c] = texels[1][c] = texels[2][c] = mean;
        }
    }
    // Half a face is the limit, so the bands of opposite edges cannot overlap: n = 8 with width 10
    // gives 4, and the blend reaches inward texels 1 to 3.
    const int distance = std::min(width, n / 2);
    const bool hermite = mode == 2 || mode == 4;
    const bool average = mode == 3 || mode == 4;
    for (const EdgeLink& edge : kEdges)
    {
        const EdgeLink other = kNeighbours[edge.face][edge.edge];
        // Equal edges, left with bottom (0 + 3) and right with top (1 + 2) run in opposite
        // directions. Face 0's top meets face 2's right edge, so with n = 4 texel t = 1 pairs with
        // u = 2.
        const bool reversed = edge.edge == other.edge || edge.edge + other.edge == 3;
        for (int t = 1; t <= n - 2; ++t)
        {
            const int u = reversed ? n - 1 - t : t;
            float* a = faces[edge.face];
            float* b = faces[other.face];
            for (int c = 0; c < channels; ++c)
            {
                float& ea = a[size_t(EdgeTexel(edge.edge, t, 0, n)) * channels + c];
                float& eb = b[size_t(EdgeTexel(other.edge, u, 0, n)) * channels + c];
                const float originalA = ea, originalB = eb;
                const float mean = (ea + eb) * 0.5f;
                ea = eb = mean;
                if (distance < 2)
                    continue;
                for (int k = 1; k < distance; ++k)
                {
                    // The weight falls going inward: distance 3 gives 2/3 at k = 1 and 1/3 at k =
                    // 2, which the Hermite curve turns into about 0.74 and 0.26.
                    float w = float(distance - k) / float(distance);
                    if (hermite)
                        w = 3 * w * w - 2 * w * w * w;
                    float& ta = a[size_t(EdgeTexel(edge.edge, t, k, n)) * channels + c];
                    float& tb = b[size_t(EdgeTexel(other.edge, u, k, n)) * channels + c];
                    if (average)
                    {
                        ta += w * (mean - ta);
                        tb += w * (mean - tb);
                    }
                    else
                    {
                        // The same offset is added whatever the texel holds, which keeps local
                        // detail but can leave the range 0 to 1. Edges of 0.2 and 0.6 shift by
                        // +0.1 and -0.1 at w = 0.5.
                        ta += w * (mean - originalA);
                        tb += w * (mean - originalB);
                    }
                }
            }
        }
    }
}

void Cubemap::SmoothEdges(int width)
{
    if (GetRawImageData() == nullptr || !HasMipMap())
        return;
    const int levels = CountMipmaps();
    std::vector<std::vector<float>> buffers(6);
    for (int level = 0; level < levels; ++level)
    {
        const int size = std::max(1, GetDataWidth() >> level);
        PixelImage views[6];
        float* faces[6];
        for (int face = 0; face < 6; ++face)
        {
            // A failure here leaves the levels before this one already smoothed.
            if (!GetImageReference(views[face], face, level))
            {
                VORTA_ERROR_OBJECT(GetInstanceID(), "Can't draw into cubemap");
                return;
            }
            buffers[face].assign(size_t(size) * size * 4, 0.0f);
            faces[face] = buffers[face].data();
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    uint8_t rgba[4];
                    GetPixelFromData(views[face].GetData(), size, size, GetTextureFormat(), true, x, y, rgba);
                    for (int c = 0; c < 4; ++c)
                        faces[face][(size_t(y) * size + x) * 4 + c] = rgba[c] / 255.0f;
                }
        }
        // Runs once all six faces are loaded, because a seam changes texels on both of its faces.
        // Mode 4 moves texels toward a mean, so values stay within 0 to 1 for the write-back.
        CubemapEdgeFixup(faces, size, 4, 4, width);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const float* t = faces[face] + (size_t(y) * size + x) * 4;
                    SetPixelOnImage(views[face], x, y, true, ColorRGBAf(t[0], t[1], t[2], t[3]));
                }
    }
}
