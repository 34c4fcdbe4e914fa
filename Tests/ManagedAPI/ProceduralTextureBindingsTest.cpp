// The ProceduralTexture members, bound before their managed class and the procedural front end
// exist, called as the runtime calls them over a test front end and test textures.

#include "Runtime/Bindings/ProceduralTextureBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Textures/IProceduralModule.h"
#include "Tests/ManagedAPI/TestProceduralModule.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace
{
// Calls the bound ProceduralTexture functions on a managed wrapper and checks the pixels, objects
// and messages that come back. The fixture describes a small pixel buffer in module.pixels and
// installs the module as the global front end, from which GetPixels32 takes its data. Tests alter
// single fields of that description between calls to reach other formats and the refusals. The
// description only points into the fixture's buffer, so data must not grow once SetUp has run.
Object* NewObjectOfClass(int classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    return object != nullptr ? Object::AssignNewRuntimeInstanceID(object) : nullptr;
}

// Copies the managed colours out for comparison. A null array and an empty one both give an empty
// vector, and the address of element 0 is asked for only when that element exists.
std::vector<ColorRGBA32> Colors(MonoArray* array)
{
    const size_t count = array != nullptr ? mono_array_length(array) : 0;
    const auto* data = count > 0 ? static_cast<const ColorRGBA32*>(GetScriptingArrayElementAddress(array, 0, 4)) : nullptr;
    return std::vector<ColorRGBA32>(data, data + count);
}

class ProceduralTextureBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        texture = NewObjectOfClass(IProceduralModule::kProceduralTextureClassID);
        ASSERT_NE(nullptr, texture);
        managed = GetManagedWrapperForObject(texture);
        ASSERT_NE(nullptr, managed);
        // A 4 x 4 RGBA32 texture whose pixel i is (i, 2i, 3i, 255).
        for (int i = 0; i < 16; ++i)
            data.insert(data.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255});
        // data.data() is taken after the loop because each insert may move the buffer.
        module.pixels = {data.data(), 4, 4, kTexFormatRGBA32, IProceduralModule::kOutputFormatRaw, true, "Coral"};
        SetIProceduralModule(&module);
    }

    void TearDown() override
    {
        SetIProceduralModule(nullptr);
        DestroyObjectNow(texture);
    }

    Object* texture = nullptr;
    MonoObject* managed = nullptr;
    std::vector<uint8_t> data;
    TestProceduralModule module;
};

// For the block at (3, 3) of size 2 x 2 only the first colour lies inside: pixel 15, which is (15,
// 30, 45, 255). The other three must be zero.
TEST_F(ProceduralTextureBindingsTest, ABlockHoldsThePixelsFromItsCornerOnAndZeroOutsideTheTexture)
{
    // (x, y, block width, block height); the array holds max(1, width) x max(1, height) colours.
    const int blocks[][4] = {{0, 0, 2, 2}, {1, 2, 2, 2}, {3, 3, 2, 2}, {0, 1, 1, 3}, {0, 0, 0, 0}, {-1, -1, 2, 2},
                             {2, 0, -5, 2}, {0, 0, 4, 4}, {0, 0, 8, 4}, {5, 0, 2, 1}};
    for (const auto& block : blocks)
    {
        // Sizes below one count as one, so a width of -5 with a height of 2 gives one column and
        // two rows.
        const int x = block[0], y = block[1], columns = std::max(block[2], 1), rows = std::max(block[3], 1);
        const std::vector<ColorRGBA32> colors = Colors(ProceduralTexture_GetPixels32(managed, x, y, block[2], block[3]));
        ASSERT_EQ(size_t(columns * rows), colors.size()) << x << ", " << y << ": " << block[2] << " x " << block[3];
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                // Both coordinates are checked on their own, since the index alone can mislead: x
                // 5, y 0 gives 5, which is the pixel at (1, 1), yet it lies outside and must read
                // as zero.
                const int sx = x + column, sy = y + row;
                const int i = sy * 4 + sx;
                const ColorRGBA32 expected = sx >= 0 && sx < 4 && sy >= 0 && sy < 4
                                                 ? ColorRGBA32(uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255)
                                                 : ColorRGBA32(0, 0, 0, 0);
                // Rows follow one another in the array, each as wide as the block and not as the
                // texture.
                EXPECT_EQ(expected, colors[size_t(row * columns + column)])
                    << "pixel (" << column << ", " << row << ") of the block at " << x << ", " << y;
            }
    }
}

TEST_F(ProceduralTextureBindingsTest, ARGBPixelsAreReorderedAndRefusalsLeaveTheArrayZero)
{
    module.pixels.format = kTexFormatARGB32;
    // Pixel 1 has the bytes 1, 2, 3, 255. Read as alpha, red, green, blue, they give red 2, green
    // 3, blue 255 and alpha 1.
    EXPECT_EQ(ColorRGBA32(2, 3, 255, 1), Colors(ProceduralTexture_GetPixels32(managed, 0, 0, 2, 1))[1]);

    LogCapture log;
    module.pixels.outputFormat = 0;
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Colors(ProceduralTexture_GetPixels32(managed, 0, 0, 2, 2))[3]);
    // Each field is put back before the next one is changed, so every refusal has a single cause.
    module.pixels.outputFormat = IProceduralModule::kOutputFormatRaw;
    module.pixels.materialReadable = false;
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Colors(ProceduralTexture_GetPixels32(managed, 0, 0, 2, 2))[3]);
    module.pixels.materialReadable = true;
    module.pixels.format = kTexFormatRGB24;
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Colors(ProceduralTexture_GetPixels32(managed, 0, 0, 2, 2))[3]);
    // Three refusals but two messages: the unsupported RGB24 format gives a zero array without
    // logging.
    EXPECT_EQ(std::vector<std::string>({
                  "Substance Coral should be set to RAW in order to use GetPixels32 on its texture outputs.",
                  "The isReadable property of Substance Coral should be set to true in order to use GetPixels32 on its "
                  "texture outputs.",
              }),
              log.Texts());
}

TEST_F(ProceduralTextureBindingsTest, TheOtherMembersAnswerFromTheFrontEndOrSayItIsMissing)
{
    Object* material = NewObjectOfClass(185);
    // The module holds the material's ID, not a pointer, so once the material is destroyed the
    // lookup gives null.
    module.material = material->GetInstanceID();
    EXPECT_EQ(3, ProceduralTexture_GetProceduralOutputType(managed));
    EXPECT_EQ(1, ProceduralTexture_HasBeenGenerated(managed));
    EXPECT_EQ(GetManagedWrapperForObject(material), ProceduralTexture_GetProceduralMaterial(managed));
    DestroyObjectNow(material);
    EXPECT_EQ(nullptr, ProceduralTexture_GetProceduralMaterial(managed)) << "a destroyed material";

    SetIProceduralModule(nullptr);
    LogCapture log;
    EXPECT_EQ(0, ProceduralTexture_GetProceduralOutputType(managed));
    // Even without a front end the array is made at the requested size, 2 x 2, and not returned as
    // null.
    EXPECT_EQ(4u, mono_array_length(ProceduralTexture_GetPixels32(managed, 0, 0, 2, 2)));
    EXPECT_EQ(std::vector<std::string>({
                  "ProceduralTexture.GetProceduralOutputType: the procedural texture module is not part of this player",
                  "ProceduralTexture.GetPixels32: the procedural texture module is not part of this player",
              }),
              log.Texts());
}
} // namespace
