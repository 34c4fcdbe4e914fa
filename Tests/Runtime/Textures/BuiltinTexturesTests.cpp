/*
 * Tests of the built-in textures, cubemaps and volume textures, checked against literal texel
 * values or small formulas. Three tests build the built-in set with InitializeBuiltinTextures,
 * read it through its getters and release it with CleanupBuiltinTextures, so the next test can
 * start with other device flags. The cubemap and volume tests create their own objects and destroy
 * them at the end, and a refused size or format is recognised by a false result plus a logged
 * message. CubemapEdgeFixup is first tested alone on plain float faces and then through
 * Cubemap::SmoothEdges on bytes.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Returns a copy, so the bytes can still be compared after CleanupBuiltinTextures has released the
// texture they came from.
std::vector<uint8_t> Pixels(const Texture2D* t)
{
    return std::vector<uint8_t>(t->GetRawImageData(), t->GetRawImageData() + t->GetCompleteImageSize());
}
} // namespace

TEST(BuiltinTexturesTest, GeneratedContentFollowsItsFormulas)
{
    // With both device flags off the attenuation texture is Alpha8 and there are no volume
    // textures. The next test turns both on.
    InitializeBuiltinTextures({false, false});
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_EQ(Pixels(GetBuiltinWhiteTexture()), std::vector<uint8_t>(64, 255));
    EXPECT_EQ(Pixels(GetBuiltinBlackTexture()), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetHideFlags(), 13);
    EXPECT_EQ(GetBuiltinRedTexture()->GetDataMipCount(), 3);
    const uint8_t* normal = GetBuiltinNormalTexture()->GetRawImageData();
    EXPECT_EQ((std::vector<uint8_t>{normal[0], normal[1], normal[2], normal[3]}), (std::vector<uint8_t>{127, 127, 255, 127}));
    // Texels are four bytes, so 4 * 200 + 2 = 802 is the third channel of texel 200, and the
    // ramp's value equals its column.
    EXPECT_EQ(GetBuiltinGreyscaleRampTexture()->GetRawImageData()[4 * 200 + 2], 200);
    EXPECT_EQ(GetBuiltinGreyscaleRampTexture()->GetSettings().m_WrapMode, kTexWrapClamp);

    const Texture2D* cookie = GetBuiltinSpotCookieTexture();
    // One byte per texel in rows of 64: index 32 * 64 + 32 = 2080 is the middle of the cookie,
    // fully lit, while the first and last corners are dark.
    EXPECT_EQ(cookie->GetRawImageData()[32 * 64 + 32], 255);
    EXPECT_EQ(cookie->GetRawImageData()[0], 0);
    EXPECT_EQ(cookie->GetRawImageData()[63 * 64 + 63], 0);

    const Texture2D* attenuation = GetBuiltinAttenuationTexture();
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(attenuation->GetRawImageData()[0], 255);
    // Agrees with the 16-bit table in the next test: 63973 / 65535 is about 0.976, and 0.976 * 255
    // is about 249. The last texel, 7 of 65535, is far below one step of 255 and becomes 0.
    EXPECT_EQ(attenuation->GetRawImageData()[1], 249);
    EXPECT_EQ(attenuation->GetRawImageData()[1023], 0);

    // Without volume textures: no dither mask, no default volume; dimension 5 is the 2-D default.
    EXPECT_EQ(GetBuiltinDitherMaskTexture(), nullptr);
    EXPECT_EQ(GetDefaultTextureForDimension(3), nullptr);
    EXPECT_EQ(GetDefaultTextureForDimension(5), GetBuiltinDefaultTexture2D());
    EXPECT_EQ(GetDefaultTextureForDimension(4)->GetDimension(), 4);
    CleanupBuiltinTextures();
}

TEST(BuiltinTexturesTest, SixteenBitAttenuationAndTheDitherMaskWhereTheDeviceHasThem)
{
    InitializeBuiltinTextures({true, true});
    const Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_EQ(attenuation->GetTextureFormat(), kTexFormatAlphaLum16);
    uint16_t texels[1024];
    // The image data is a byte pointer, so the 2048 bytes are copied into 16-bit texels instead of
    // being read through a cast pointer.
    std::memcpy(texels, attenuation->GetRawImageData(), sizeof(texels));
    EXPECT_EQ(texels[0], 65535);
    EXPECT_EQ(texels[1], 63973);
    EXPECT_EQ(texels[1023], 7);
    const Texture3D* dither = GetBuiltinDitherMaskTexture();
    ASSERT_NE(dither, nullptr);
    // Slice k has k lit pixels up to 7 and k + 1 from 8.
    for (int k = 0; k < 16; ++k)
    {
        // A slice is 16 consecutive bytes, starting at k * 16. The counts run 0 to 7 and then 9 to
        // 16, so no slice has exactly eight lit pixels and the last one is fully lit.
        int lit = 0;
        for (int j = 0; j < 16; ++j)
            lit += dither->GetImageData()[k * 16 + j] == 255;
        EXPECT_EQ(lit, k <= 7 ? k : k + 1) << k;
    }
    EXPECT_NE(GetDefaultTextureForDimension(3), nullptr);
    CleanupBuiltinTextures();
}

TEST(BuiltinTexturesTest, TheRandomRotationTextureIsTheSameInEveryRun)
{
    InitializeBuiltinTextures({false, false});
    // Has to be a copy, because the texture is destroyed and generated anew before the comparison.
    const std::vector<uint8_t> first = Pixels(GetBuiltinRandomRotationTexture());
    CleanupBuiltinTextures();
    InitializeBuiltinTextures({false, false});
    EXPECT_EQ(Pixels(GetBuiltinRandomRotationTexture()), first);
    // First texel: the generator's first number from its fixed seed.
    const uint32_t w = 1900727103u ^ (1900727103u >> 19) ^ 0u ^ 0u;
    // The low 23 bits of w, scaled by about 1 / 2^23, give a fraction of a full turn. Here they
    // are 4900118, a fraction of about 0.584 and an angle of about 3.67 radians.
    const float angle = 2.0f * 3.14159265f * float(w & 0x7FFFFF) * 1.1920930e-7f;
    // The cosine is about -0.863, which maps from -1..1 to 0..255 as roughly 17.4. The tolerance
    // of 1 accepts either way of turning that into a byte.
    EXPECT_NEAR(first[0], (0.5f + 0.5f * std::cos(angle)) * 255.0f, 1.0f);
    // Bytes 0 and 3 both hold the cosine, as the diagonal of a 2 x 2 rotation matrix does.
    EXPECT_EQ(first[0], first[3]);
    CleanupBuiltinTextures();
}

TEST(CubemapTest, FacesMustBeSquarePowersOfTwo)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    cube->Reset();
    ObjectLog log;
    // Each refused size breaks one rule only: 12 x 12 is square but no power of two, 16 x 8 has
    // powers of two but is not square.
    EXPECT_FALSE(cube->InitCubemap(12, 12, kTexFormatRGBA32, 0));
    EXPECT_TRUE(log.Contains("Texture has non-power of two size"));
    EXPECT_FALSE(cube->InitCubemap(16, 8, kTexFormatRGBA32, 0));
    EXPECT_TRUE(log.Contains("Cubemap faces must be square"));
    ASSERT_TRUE(cube->InitCubemap(8, 8, kTexFormatRGBA32, kTextureInitMipMap));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), 4);
    // Faces are separate images: a pixel set on face 3 reads back only there.
    cube->SetPixel(3, 1, 1, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(cube->GetPixel(3, 1, 1), ColorRGBAf(1, 0, 0, 1));
    EXPECT_NE(cube->GetPixel(2, 1, 1), ColorRGBAf(1, 0, 0, 1));
    DestroyObjectNow(cube);
}

TEST(Texture3DTest, VolumesKeepTheirSlicesAndMipsAverageSlicePairs)
{
    Texture3D* volume = CreateObjectFromCode<Texture3D>(kMemTexture);
    volume->Reset();
    ObjectLog log;
    // Only the depth is wrong here, so the check has to look at all three sizes. The 2048 below is
    // a power of two and fails on range instead.
    EXPECT_FALSE(volume->InitTexture3D(16, 16, 12, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("Texture3D has non-power of two size"));
    EXPECT_FALSE(volume->InitTexture3D(2048, 1, 1, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("Texture3D has out of range width / height / depth"));
    EXPECT_FALSE(volume->InitTexture3D(4, 4, 4, kTexFormatDXT1, false));
    EXPECT_TRUE(log.Contains("Invalid texture format for Texture3D"));
    ASSERT_TRUE(volume->InitTexture3D(16, 16, 16, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->CountMipmaps(), 5);
    // Depth halves along with width and height, so the levels hold 16^3, 8^3, 4^3, 2^3 and 1
    // texels: 4681 in all, or 18724 bytes at four bytes each.
    EXPECT_EQ(volume->GetDataSize(), 4u * (4096 + 512 + 64 + 8 + 1));

    ASSERT_TRUE(volume->InitTexture3D(2, 2, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->CountMipmaps(), 2);
    std::vector<ColorRGBAf> colors(8);
    // Slices follow one another in the array, so the first four of the eight colours are slice 0
    // and the last four are slice 1.
    for (int i = 0; i < 8; ++i)
        colors[i] = i < 4 ? ColorRGBAf(0, 0, 0, 1) : ColorRGBAf(1, 1, 1, 1);
    ASSERT_TRUE(volume->SetPixels(8, colors.data(), 0));
    volume->Apply(true);
    ColorRGBAf mip;
    ASSERT_TRUE(volume->GetPixels(&mip, 1));
    // Slice 0 black and slice 1 white average to 127/255.
    EXPECT_NEAR(mip.r, 127.0f / 255.0f, 1e-6f);
    // Two levels exist, 0 and 1, so index 2 is the first invalid one.
    EXPECT_FALSE(volume->GetPixels(&mip, 2));
    EXPECT_TRUE(log.Contains("Invalid mip level"));

    // The stored form reads back; a stored byte count that does not fit the size is refused.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*volume, bytes, 0));
    Texture3D* copy = CreateObjectFromCode<Texture3D>(kMemTexture);
    ASSERT_TRUE(ReadObjectFromMemory(*copy, bytes, 0));
    EXPECT_EQ(copy->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetImageData(), volume->GetImageData(), volume->GetDataSize()), 0);
    // The volume holds 8 + 1 texels, 36 bytes. At 4 x 2 x 2 the top level alone would need 64.
    bytes[4] = 4; // width 4: the stored bytes no longer fit
    Texture3D* refused = CreateObjectFromCode<Texture3D>(kMemTexture);
    EXPECT_FALSE(ReadObjectFromMemory(*refused, bytes, 0));
    EXPECT_TRUE(log.Contains("bytes of image data"));
    // A failed read leaves the object alive, so it is destroyed like the others.
    DestroyObjectNow(refused);
    DestroyObjectNow(copy);
    DestroyObjectNow(volume);
}

TEST(CubemapTest, EdgeFixupAveragesSeamsCornersAndBlendsInwardWithHermiteWeights)
{
    // 16 x 16 faces of one channel, face f holding 10 x f everywhere.
    std::vector<float> storage[6];
    float* faces[6];
    for (int f = 0; f < 6; ++f)
    {
        storage[f].assign(16 * 16, 10.0f * float(f));
        faces[f] = storage[f].data();
    }
    CubemapEdgeFixup(faces, 16, 1, 4, 4);
    // Face 0's left edge meets face 4's right edge: both become 20, and the texels inward move
    // toward it by 0.84375, 0.5 and 0.15625.
    EXPECT_FLOAT_EQ(faces[0][5 * 16 + 0], 20.0f);
    // Row 5 lies more than four texels from either end of the edge, so no corner or neighbouring
    // edge affects these values.
    EXPECT_FLOAT_EQ(faces[4][5 * 16 + 15], 20.0f);
    // The weight at distance d is 1 - (3t^2 - 2t^3) with t = d / 4. For d = 1 that is 1 - (0.1875
    // - 0.03125) = 0.84375, which moves the texel from 0 to 16.875.
    EXPECT_FLOAT_EQ(faces[0][5 * 16 + 1], 0.84375f * 20.0f);
    EXPECT_FLOAT_EQ(faces[0][5 * 16 + 2], 0.5f * 20.0f);
    EXPECT_FLOAT_EQ(faces[0][5 * 16 + 3], 0.15625f * 20.0f);
    EXPECT_FLOAT_EQ(faces[4][5 * 16 + 14], 40.0f + 0.84375f * (20.0f - 40.0f));
    EXPECT_FLOAT_EQ(faces[0][5 * 16 + 4], 0.0f) << "beyond the smoothing width";
    // Corner 7 is face 0's first texel, face 2's last and face 4's end of first row.
    EXPECT_FLOAT_EQ(faces[0][0], 20.0f);
    // Three faces meet at the corner, so its value is (0 + 20 + 40) / 3 = 20.
    EXPECT_FLOAT_EQ(faces[2][255], 20.0f);
    EXPECT_FLOAT_EQ(faces[4][15], 20.0f);

    // One-texel faces all take the mean of the six.
    float single[6] = {0, 10, 20, 30, 40, 50};
    // A one-texel face is edge and corner to all its neighbours at once, hence a single mean: 150
    // / 6 = 25.
    float* singles[6] = {&single[0], &single[1], &single[2], &single[3], &single[4], &single[5]};
    CubemapEdgeFixup(singles, 1, 1, 4, 1);
    for (float v : single)
        EXPECT_FLOAT_EQ(v, 25.0f);
}

TEST(CubemapTest, SmoothEdgesNeedsAMipChain)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    cube->Reset();
    ASSERT_TRUE(cube->InitCubemap(4, 4, kTexFormatRGBA32, 0));
    // Each face gets its own constant, from 0 up to 200 for face 5, so a seam value shows which
    // faces were averaged.
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData(face), face * 40, size_t(cube->GetCompleteImageSize()));
    // The six faces lie one after another in memory, so one range starting at face 0 covers them
    // all.
    std::vector<uint8_t> before(cube->GetRawImageData(), cube->GetRawImageData() + 6 * cube->GetCompleteImageSize());
    cube->SmoothEdges(2);
    // Without a mip chain SmoothEdges changes no byte. The same fill is then repeated on a cube
    // that has one.
    EXPECT_EQ(std::vector<uint8_t>(cube->GetRawImageData(), cube->GetRawImageData() + before.size()), before);
    ASSERT_TRUE(cube->InitCubemap(4, 4, kTexFormatRGBA32, kTextureInitMipMap));
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData(face), face * 40, size_t(cube->GetCompleteImageSize()));
    cube->SmoothEdges(2);
    // Face 0's left edge, row 1: the mean of faces 0 and 4 (0 and 160).
    EXPECT_EQ(cube->GetRawImageData(0)[(1 * 4 + 0) * 4], 80);
    DestroyObjectNow(cube);
}
