// The splat layers' alphamap textures: made for the layers after a load, weights read and written
// by rectangle (refused outside the alphamap), their resolution and count following the layers;
// and the base map blended from them, against a transcription of its fixed-point rule.
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Builds a live TerrainData for each test and drives its SplatDatabase in one of two ways: by
// filling the layer list directly and running the awake step, as a load does, or through the
// setters, which bring the alphamaps up to date themselves. Results are read back as float
// weights, log messages or raw base map bytes. For the blend itself the tests dump the database's
// inputs to a binary file, run a Python script on it and compare its output byte by byte. Textures
// made by a test are kept in a list that tear-down empties.
class SplatDatabaseTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        ASSERT_TRUE(data->GetHeightmap().SetResolution(33));
    }
    void TearDown() override
    {
        // The alphamap list belongs to the terrain data, so its textures go before the data does.
        // One test puts a texture from the tracked list into the alphamap list; by the time the
        // loop reaches that pointer its object is already destroyed.
        DestroyTextures();
        for (const PPtr<Texture2D>& texture : Splats().GetAlphaTextures())
            DestroyObjectNow(texture.Deref());
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }
    SplatDatabase& Splats() { return data->GetSplatDatabase(); }
    // Layers without textures, the alphamaps at the resolution.
    void MakeLayers(int count, int resolution)
    {
        Splats().SetAlphamapResolutionForBuilding(resolution);
        // Writing into the list by reference bypasses SetSplatPrototypes, so no alphamap exists
        // until the awake call below makes them. The resolution must be set by then, as the
        // textures are made at that size.
        Splats().GetSplatPrototypes().assign(static_cast<size_t>(count), SplatPrototype());
        Splats().AwakeFromLoad(kAwakeReadFromFile);
    }

    // An RGBA32 texture with mips whose level 0 is seeded noise; destroyed at tear-down.
    Texture2D* MakeTexture(int width, int height, uint32_t seed)
    {
        auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, kTextureInitMipMap));
        std::vector<ColorRGBA32> texels(static_cast<size_t>(width) * height);
        for (ColorRGBA32& texel : texels)
        {
            // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same noise on every run
            // and platform. The colours come from the upper three bytes because the low bits of
            // such a generator repeat quickly.
            seed = seed * 1664525U + 1013904223U;
            texel = ColorRGBA32(uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255);
        }
        texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
        // Only level 0 was written; without this the smaller levels would not match it, and the
        // base map may sample them.
        texture->RebuildMipMap();
        textures.push_back(texture);
        return texture;
    }
    void DestroyTextures()
    {
        for (Texture2D* texture : textures)
            DestroyObjectNow(texture);
        textures.clear();
    }

    void ExpectTranscribedBasemap(const Vector3f& size, const char* what);

    TerrainData* data = nullptr;
    std::vector<Texture2D*> textures;
};

// Copies level 0 only, which lies first in the raw data: a 64 x 64 map gives 64 * 64 * 4 = 16384
// bytes. A missing base map gives an empty vector, so callers fail on their size check instead of
// dereferencing null.
std::vector<uint8_t> BasemapBytes(const SplatDatabase& splats)
{
    const Texture2D* basemap = splats.GetBasemap();
    if (basemap == nullptr)
        return {};
    const uint8_t* bytes = basemap->GetRawImageData();
    return std::vector<uint8_t>(bytes, bytes + size_t(basemap->GetDataWidth()) * basemap->GetDataHeight() * 4);
}

// Appends the raw four bytes of each value in the machine's byte order, with no tags or
// separators. The order of the calls is therefore the file format, and the script has to read in
// exactly that order.
void AppendInts(std::vector<uint8_t>& out, std::initializer_list<int32_t> values)
{
    for (int32_t value : values)
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
}

void AppendFloats(std::vector<uint8_t>& out, std::initializer_list<float> values)
{
    for (float value : values)
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
}

void AppendTexels(std::vector<uint8_t>& out, const Texture2D& texture, int mip)
{
    // Each level halves the sides, but neither falls below 1: level 3 of a 24 x 12 texture is 3 x
    // 1 and level 4 is 1 x 1. GetPixels32 is given no buffer length, so the vector must already
    // have the level's full size.
    std::vector<ColorRGBA32> texels(size_t(std::max(1, texture.GetDataWidth() >> mip)) *
                                    std::max(1, texture.GetDataHeight() >> mip));
    EXPECT_TRUE(texture.GetPixels32(mip, texels.data()));
    for (const ColorRGBA32& texel : texels)
        out.insert(out.end(), {texel.r, texel.g, texel.b, texel.a});
}

// What the transcription reads: the sizes, the alphamaps' bytes and each layer's settings with
// every mip level of its texture (the transcription picks the level itself).
std::vector<uint8_t> TranscriptionInput(SplatDatabase& splats, const Vector3f& size)
{
    std::vector<uint8_t> out;
    const int layers = static_cast<int>(splats.GetSplatPrototypes().size());
    // The header is four ints and two floats, 24 bytes. With a 32 x 32 alphamap and five layers,
    // two blocks of 32 * 32 * 4 = 4096 bytes follow, then the layers.
    AppendInts(out, {splats.GetBaseMapResolution(), splats.GetAlphamapResolution(), layers,
                     static_cast<int>(splats.GetAlphaTextures().size())});
    AppendFloats(out, {size.x, size.z});
    for (size_t k = 0; k < splats.GetAlphaTextures().size(); ++k)
        AppendTexels(out, *splats.GetAlphamapTexture(static_cast<int>(k)), 0);
    for (const SplatPrototype& splat : splats.GetSplatPrototypes())
    {
        const Texture2D* texture = splat.texture.Deref();
        // A layer without a texture writes just this 0 and nothing else, so a reader must test the
        // flag before expecting tiling, sizes or texels.
        AppendInts(out, {texture != nullptr ? 1 : 0});
        if (texture == nullptr)
            continue;
        AppendFloats(out, {splat.tileSize.x, splat.tileSize.y, splat.tileOffset.x, splat.tileOffset.y});
        AppendInts(out, {texture->GetDataWidth(), texture->GetDataHeight(), texture->GetDataMipCount()});
        for (int mip = 0; mip < texture->GetDataMipCount(); ++mip)
            AppendTexels(out, *texture, mip);
    }
    return out;
}

std::vector<uint8_t> Transcribed(const std::vector<uint8_t>& input)
{
    TemporaryFolder folder;
    const std::string in = folder / "basemap.in", out = folder / "basemap.out";
    // The stream is a temporary, closed at the end of this statement, so the whole input is on
    // disk before the script starts.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/basemap_transcription.py " + in + " " + out;
    // A failing script doesn't stop the function. If it left no output file, the result is empty
    // and the caller's size comparison fails as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void SplatDatabaseTest::ExpectTranscribedBasemap(const Vector3f& size, const char* what)
{
    const std::vector<uint8_t> want = Transcribed(TranscriptionInput(Splats(), size));
    const std::vector<uint8_t> got = BasemapBytes(Splats());
    // Stops here on a size mismatch, since the loop below indexes both vectors with one counter.
    ASSERT_EQ(got.size(), want.size()) << what;
    size_t differing = 0;
    // Counts every differing byte but prints only the first five; the last check reports the
    // total. Byte 1030, for example, is channel 2 of texel 257, which is row 4, column 1 of a
    // 64-wide map.
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differing++ < 5)
            ADD_FAILURE() << what << ": byte " << i << " (texel " << i / 4 << ") is " << int(got[i]) << ", transcribed "
                          << int(want[i]);
    EXPECT_EQ(differing, 0U) << what;
}

TEST_F(SplatDatabaseTest, EveryStartedGroupOfFourLayersGetsAnAlphamapWeightingLayerZero)
{
    Splats().GetSplatPrototypes().assign(5, SplatPrototype());
    Splats().SetAlphamapResolutionForBuilding(16);
    Splats().AwakeFromLoad(kAwakeReadThreaded);
    EXPECT_TRUE(Splats().GetAlphaTextures().empty()) << "nothing on the loading thread";
    Splats().AwakeFromLoad(kAwakeReadFromFile);
    // Five layers at four channels per texture need (5 + 3) / 4 = 2 textures.
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2U);
    EXPECT_STREQ(Splats().GetAlphamapTexture(0)->GetName(), "SplatAlpha 0");
    EXPECT_STREQ(Splats().GetAlphamapTexture(1)->GetName(), "SplatAlpha 1");
    EXPECT_EQ(Splats().GetAlphamapTexture(1)->GetDataWidth(), 16);
    EXPECT_EQ(Splats().GetAlphamapTexture(2), nullptr);
    EXPECT_EQ(Splats().GetAlphamapTexture(-1), nullptr);
    std::vector<float> weights(5);
    // Weights come back interleaved, one float per layer for each texel, so a single texel fills
    // all five.
    ASSERT_TRUE(Splats().GetAlphamaps(3, 7, 1, 1, weights.data()));
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(Splats().IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, WeightsGoByRectangleLayerFourInTheSecondTexturesFirstChannel)
{
    MakeLayers(5, 16);
    const int width = 3, height = 2;
    std::vector<float> written(width * height * 5);
    // 37 is odd, so the 30 values are all different and a swapped layer, row or column shows up.
    // Each is a whole number of 255ths and survives storage in a byte. The last one, index 29, is
    // 1073 % 256 = 49, so 49 / 255.
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<float>((i * 37) % 256) / 255.0F;
    ASSERT_TRUE(Splats().SetAlphamaps(4, 9, width, height, written.data()));
    // No written weight is negative, so an entry that GetAlphamaps leaves untouched fails the
    // comparison.
    std::vector<float> read(written.size(), -1.0F);
    ASSERT_TRUE(Splats().GetAlphamaps(4, 9, width, height, read.data()));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(read[i], written[i], 0.5F / 255.0F) << i;
    // Texel (row 1, column 2), layer 4: channel 0 of the second texture.
    EXPECT_NEAR(Splats().GetAlphamapTexture(1)->GetPixel(0, 6, 10).r, written[(1 * width + 2) * 5 + 4], 0.5F / 255.0F);
}

TEST_F(SplatDatabaseTest, RectanglesOutsideTheAlphamapAreRefusedAndWriteNothing)
{
    MakeLayers(1, 16);
    struct Case
    {
        int x, y, width, height;
        bool inside;
    };
    // The INT_MAX cases would overflow an int if position and size were simply added. {15, 0, 2,
    // 1} ends at 17, one past the edge, while the empty rectangle at (16, 16) ends exactly on it
    // and is accepted.
    const Case cases[] = {{-1, 0, 2, 2, false},     {0, -1, 2, 2, false},     {0, 0, -1, 2, false},
                          {INT_MAX, 0, 2, 2, false}, {1, 0, INT_MAX, 1, false}, {15, 0, 2, 1, false},
                          {0, 15, 1, 2, false},      {0, 0, 16, 16, true},      {16, 16, 0, 0, true}};
    for (const Case& c : cases)
    {
        // Refused sizes such as -1 or INT_MAX can't size a buffer, so they get a single float; a
        // refused call must not touch more than that.
        const size_t texels = c.width > 0 && c.height > 0 && c.width <= 16 && c.height <= 16 ? size_t(c.width) * c.height : 1;
        // 0.25 differs from the starting weight of 1, so a call that clipped {-1, 0, 2, 2} to the
        // map instead of refusing it would show in the corner texel.
        std::vector<float> values(texels, 0.25F);
        LogCapture log;
        EXPECT_EQ(Splats().SetAlphamaps(c.x, c.y, c.width, c.height, values.data()), c.inside) << c.x << " " << c.width;
        EXPECT_EQ(Splats().GetAlphamaps(c.x, c.y, c.width, c.height, values.data()), c.inside);
        if (!c.inside)
        {
            EXPECT_TRUE(log.AnyMessageContains("lies outside the 16 x 16 alphamap.")) << log.Text();
            // The corner still holds 1 because all refused cases come before the one that writes
            // 0.25 over the whole map. Keep that order when adding cases.
            std::vector<float> corner(1);
            ASSERT_TRUE(Splats().GetAlphamaps(0, 0, 1, 1, corner.data()));
            EXPECT_EQ(corner[0], 1.0F) << "nothing written";
        }
        Splats().SetAlphamapResolution(16);
    }
}

TEST_F(SplatDatabaseTest, TheResolutionIsClampedAndResetsTheWeightsAndTexturesFollowTheLayers)
{
    MakeLayers(8, 16);
    std::vector<float> bump(8, 0.0F);
    // Layer 5 is channel 1 of the second texture, so the reset has to reach both textures to pass.
    bump[5] = 1.0F;
    ASSERT_TRUE(Splats().SetAlphamaps(2, 2, 1, 1, bump.data()));
    for (const auto& [given, stored] : {std::pair{8, 16}, std::pair{5000, 2048}, std::pair{32, 32}})
    {
        Splats().SetAlphamapResolution(given);
        EXPECT_EQ(Splats().GetAlphamapResolution(), stored);
        EXPECT_EQ(Splats().GetAlphamapTexture(1)->GetDataWidth(), stored);
    }
    std::vector<float> weights(8);
    ASSERT_TRUE(Splats().GetAlphamaps(2, 2, 1, 1, weights.data()));
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0})) << "all weight back on layer 0";

    // Taken before the list shrinks, because the pointer leaves the list with the texture. Three
    // layers need one texture, six need two again.
    const int second = Splats().GetAlphaTextures()[1].GetInstanceID();
    Splats().SetSplatPrototypes(std::vector<SplatPrototype>(3));
    EXPECT_EQ(Splats().GetAlphaTextures().size(), 1U);
    EXPECT_EQ(Object::FindLoaded(second), nullptr) << "the second texture is destroyed";
    Splats().SetSplatPrototypes(std::vector<SplatPrototype>(6));
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2U);
    std::vector<float> six(6);
    ASSERT_TRUE(Splats().GetAlphamaps(0, 0, 1, 1, six.data()));
    // Had the added texture started like the first one, with full weight in its first channel,
    // layer 4 would also be 1 and the texel would sum to 2.
    EXPECT_EQ(six, (std::vector<float>{1, 0, 0, 0, 0, 0})) << "a texture added to a list holds no weight";
}
// Five layers over two alphamaps: tiling, offsets (negative too), a non-square texture whose
// width is no power of two, a texture drawn from its second mip, and a layer without a texture
// (white, with an error).
TEST_F(SplatDatabaseTest, TheBaseMapEqualsItsFixedPointTranscription)
{
    const Vector3f size(100, 30, 80);
    // The blend takes the terrain's size from here, while the transcription gets it as an
    // argument; the two must agree or the tiling differs.
    data->GetHeightmap().SetSize(size);
    struct Layer
    {
        int width, height;
        Vector2f tileSize, tileOffset;
    };
    const Layer layers[] = {{64, 64, Vector2f(15, 15), Vector2f(0, 0)},
                            {24, 12, Vector2f(7.5F, 4), Vector2f(1, 2)},
                            {128, 128, Vector2f(100, 80), Vector2f(0, 0)},
                            {0, 0, Vector2f(15, 15), Vector2f(0, 0)},
                            {8, 8, Vector2f(33, 20), Vector2f(-3.5F, 0.25F)}};
    std::vector<SplatPrototype> prototypes;
    uint32_t seed = 7;
    for (const Layer& layer : layers)
    {
        SplatPrototype prototype;
        // A width of 0 marks the layer without a texture, index 3, which the log message names.
        // The seed advances only for real textures, 7 to 10, and so enters the weight loop as 11.
        if (layer.width != 0)
            prototype.texture = PPtr<Texture2D>(MakeTexture(layer.width, layer.height, seed++));
        prototype.tileSize = layer.tileSize;
        prototype.tileOffset = layer.tileOffset;
        prototypes.push_back(prototype);
    }
    Splats().SetAlphamapResolutionForBuilding(32);
    Splats().SetSplatPrototypes(prototypes);
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2U);
    // Weights of at most 51 each, so that no sum passes 255.
    std::vector<float> weights(32 * 32 * 5);
    for (float& weight : weights)
    {
        // The remainder lies in 0 to 51, and 5 * 51 = 255 is the largest sum a texel can reach.
        seed = seed * 1664525U + 1013904223U;
        weight = static_cast<float>((seed >> 16) % 52) / 255.0F;
    }
    ASSERT_TRUE(Splats().SetAlphamaps(0, 0, 32, 32, weights.data()));
    LogCapture log;
    Splats().SetBaseMapResolution(64);
    // One error for the whole rebuild, not one per texel.
    EXPECT_EQ(log.Count("Terrain splat 3 is null."), 1) << log.Text();
    EXPECT_FALSE(Splats().IsBasemapDirty());
    const Texture2D* basemap = Splats().GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetDataWidth(), 64);
    EXPECT_EQ(basemap->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_TRUE(basemap->HasMipMap());

    ExpectTranscribedBasemap(size, "five layers");

    // Four layers fill one alphamap, which is read a texel at a time.
    prototypes.pop_back();
    Splats().SetSplatPrototypes(prototypes);
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 1U);
    // Keeps the first 4096 of 5120 values, now read four to a texel, so the weights fall on other
    // texels and layers than before. Sums stay at 4 * 51 = 204 or less.
    weights.resize(32 * 32 * 4);
    ASSERT_TRUE(Splats().SetAlphamaps(0, 0, 32, 32, weights.data()));
    // The weights were just replaced, so the map has to be blended again before its bytes are
    // compared.
    Splats().RecalculateBasemap(false);
    ExpectTranscribedBasemap(size, "four layers");
}

TEST_F(SplatDatabaseTest, BaseMapEdgeCases)
{
    Texture2D* white = MakeTexture(4, 4, 1);
    std::vector<ColorRGBA32> opaque(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, opaque.data(), 16);
    // MakeTexture built the smaller levels from noise; they must be rebuilt from white, or a blend
    // that samples them would not give a uniform colour.
    white->RebuildMipMap();
    SplatPrototype whiteLayer;
    whiteLayer.texture = PPtr<Texture2D>(white);
    struct Case
    {
        const char* what;
        std::vector<SplatPrototype> layers;
        ColorRGBA32 texel;
    };
    // 255 * 255 = 65025, and 65025 >> 8 = 254, so full weight loses one step. Alpha comes out 0
    // although the layer's texture is opaque, unlike the map without layers.
    const Case cases[] = {
        {"no layers: white with alpha 255", {}, ColorRGBA32(255, 255, 255, 255)},
        {"one layer of weight 255 over 255: (255 x 255) >> 8", {whiteLayer}, ColorRGBA32(254, 254, 254, 0)},
    };
    for (const Case& c : cases)
    {
        Splats().SetAlphamapResolutionForBuilding(16);
        Splats().SetSplatPrototypes(c.layers);
        // The second case passes 16 again and still expects the new layer's colour, so an
        // unchanged resolution must not leave the old map in place.
        Splats().SetBaseMapResolution(16);
        const std::vector<uint8_t> bytes = BasemapBytes(Splats());
        ASSERT_EQ(bytes.size(), 16U * 16U * 4U) << c.what;
        const uint8_t want[4] = {c.texel.r, c.texel.g, c.texel.b, c.texel.a};
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], want[i % 4]) << c.what << ", byte " << i;
    }
}

// A second alphamap smaller than the first: rectangles beyond it are refused, its layers weigh
// nothing in the base map (with an error), and the first texture's weights still count.
TEST_F(SplatDatabaseTest, ALaterAlphamapOfAnotherSizeIsRefusedAndWeighsNothing)
{
    MakeLayers(5, 32);
    Texture2D* small = MakeTexture(16, 16, 3);
    // Destroyed by hand because the next line overwrites the list entry, after which tear-down
    // could no longer find it.
    DestroyObjectNow(Splats().GetAlphamapTexture(1));
    Splats().GetAlphaTextures()[1] = PPtr<Texture2D>(small);
    std::vector<float> weights(2 * 2 * 5, 0.0F);
    LogCapture log;
    // Ends at 22: inside the first texture's 32 but past the second's 16. The call at (4, 4) ends
    // at 6 and fits both.
    EXPECT_FALSE(Splats().SetAlphamaps(20, 20, 2, 2, weights.data()));
    EXPECT_TRUE(log.Contains("lies outside alphamap texture 1, which is 16 x 16")) << log.Text();
    EXPECT_TRUE(Splats().SetAlphamaps(4, 4, 2, 2, weights.data()));

    dynamic_array<uint8_t> bytes(kMemTerrain);
    ASSERT_TRUE(Splats().GetSplatWeights(bytes));
    ASSERT_EQ(bytes.size(), 32U * 32U * 5U);
    // One byte per layer for each texel, at (y * 32 + x) * 5 + layer, here 1650. Texel (10, 10)
    // also lies inside the small texture, which holds noise, so the 0 for layer 4 shows that
    // texture is skipped as a whole, not just beyond its edge.
    EXPECT_EQ(bytes[(10 * 32 + 10) * 5 + 0], 255) << "layer 0 of the first texture";
    EXPECT_EQ(bytes[(10 * 32 + 10) * 5 + 4], 0) << "layer 4 of the second";
    EXPECT_EQ(bytes[(4 * 32 + 4) * 5 + 0], 0) << "written as 0";
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 1 texture size doesn't match to other alphamap textures."));
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 1 is invalid"));
    EXPECT_EQ(Splats().GetAlphamapResolution(), 32);
}
// A threaded load makes the base map on the loading thread without an instance ID; the main
// thread's awake step gives it one, hidden and clamped, and uploads it.
TEST_F(SplatDatabaseTest, ABaseMapMadeOnTheLoadingThreadIsNamedAndUploadedOnTheMainThread)
{
    Splats().GetSplatPrototypes().assign(1, SplatPrototype());
    Splats().SetAlphamapResolutionForBuilding(16);
    std::thread loading([this] { data->AwakeAfterLoadThreaded(); });
    // Joined before anything is read, so the checks below don't race with the loading thread.
    loading.join();
    const Texture2D* basemap = Splats().GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetInstanceID(), 0);
    EXPECT_FALSE(Splats().IsBasemapDirty());
    EXPECT_EQ(basemap->GetDataWidth(), SplatDatabase::kDefaultResolution);

    data->AwakeAfterLoad(kAwakeReadThreaded);
    // The same pointer as before: the main-thread step finishes the existing texture and must not
    // build a second one.
    EXPECT_EQ(Splats().GetBasemap(), basemap) << "made once";
    EXPECT_NE(basemap->GetInstanceID(), 0);
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    EXPECT_EQ(basemap->GetSettings().m_WrapMode, kTexWrapClamp);
}
} // namespace
