// A procedural material's worker side: how a set value is kept, and the image it hands the kit
// for an image input, in every format the kit may ask for.
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Procedural/ProceduralTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ProceduralMaterialComputation
{
// A 2 x 2 picture, rows from the bottom: bottom row red, green; top row blue, white (alpha 10,
// 20, 30, 40).
const uint8_t kBottomUp[16] = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 255, 255, 255, 40};

// Every test gets a graphics device of its own on an 8 x 8 headless surface. Textures and
// materials made by MakeMaterial and MakeSource are listed in m_Objects and destroyed in TearDown,
// so a test that destroys one itself must first take it off the list.
class ImageInputTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(8, 8, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        // Lives to the end of SetUp, so what the device logs while starting goes to this capture
        // and not to one a test opens later.
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
    }
    void TearDown() override
    {
        // The order is the reverse of the set-up: objects go while the device still exists, and
        // the surface goes after the device, which was given only a raw pointer to it.
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
        ObjectTest::TearDown();
    }

    // A baked material (it needs no package) with a float input at index 0 and an image input at
    // index 1 whose texture is `source`.
    ProceduralMaterial* MakeMaterial(Texture2D* source)
    {
        auto* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        auto* material = CreateObjectFromCode<ProceduralMaterial>();
        m_Objects.push_back(material);
        m_Objects.push_back(texture);
        material->SetTextures({PPtr<ProceduralTexture>(texture)});
        material->SetLoadingBehavior(ProceduralMaterial::kBaked);
        // This input keeps its default internal type. It is there so that index 0 names an input
        // that exists but takes no image.
        SubstanceInput scalar;
        scalar.name = "Tint";
        scalar.internalIndex = 0;
        SubstanceInput image;
        image.name = "Picture";
        image.type = 8;
        image.internalType = SubstanceInput::kInternalImage;
        image.internalIndex = 1;
        // With a null source the texture reference keeps its default, which is the "no source"
        // case that reads as opaque white.
        if (source != nullptr)
            image.value.texture = PPtr<Texture2D>(source);
        material->GetInputs() = {scalar, image};
        material->SetupSubstance(false);
        return material;
    }
    // Format 0 skips InitTexture and so leaves a texture without pixels. When `pixels` is given,
    // 16 bytes are copied, which is 2 x 2 pixels of 4 bytes: the format must then be a 32-bit one.
    // With a format but null pixels the storage exists and its content is not set here.
    Texture2D* MakeSource(int format, const uint8_t* pixels)
    {
        auto* source = CreateObjectFromCode<Texture2D>(kMemTexture);
        m_Objects.push_back(source);
        if (format != 0)
        {
            EXPECT_TRUE(source->InitTexture(2, 2, format, 0));
            if (pixels != nullptr)
                std::memcpy(source->GetRawImageData(), pixels, 16);
        }
        return source;
    }

    // What a job's read of the material's image input hands over, asked for 2 x 2 in 8 bits.
    static SubstanceOutputData ReadImageInput(ProceduralMaterial& material)
    {
        // The descriptor is local, so the caller gets a copy of the image's description, with the
        // pixel pointer in it. The callers here compare that pointer with null at most and do not
        // read through it.
        SubstanceTextureInputDesc descriptor;
        descriptor.requestedWidth = 2;
        descriptor.requestedHeight = 2;
        descriptor.requestedFormat = 0;
        material.ApplyTextureInput(1, &descriptor);
        return descriptor.image;
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    // Raw pointers in creation order. The list must not hold an object that is already destroyed,
    // since TearDown destroys each entry.
    std::vector<Object*> m_Objects;
};
} // namespace ProceduralMaterialComputation

using namespace ProceduralMaterialComputation;

// Each row builds a new source and material, sends one 2 x 2 request and compares every component
// handed over. A source that cannot be read still yields an image, opaque red, so a job has
// something to work with; only the log tells of the failure.
TEST_F(ImageInputTest, TheImageIsTheSourceFlippedWhiteWithoutOneAndRedWithBothMessagesWhenItCannotBeRead)
{
    // kNoPixels is a texture that was never initialised; kUndecodable is initialised in a
    // block-compressed format that the read cannot decode. Both end as red, but with a different
    // second message.
    enum Source
    {
        kNone,
        kPicture,
        kNoPixels,
        kUndecodable,
    };
    struct Case
    {
        const char* name;
        Source source;
        // In these rows 0, 8 and 12 ask for 8-bit RGBA, RGB and alpha, and 16 and 24 for 16-bit
        // RGBA and RGB.
        uint8_t kitFormat;
        // The values handed over, rows from the top: 8-bit bytes, or 16-bit values.
        std::vector<unsigned> expected;
        // Chooses the type the buffer is read as: 16-bit values when true, bytes otherwise. It has
        // to agree with kitFormat, or the comparison reads the wrong width.
        bool wide;
        // Each text must occur somewhere in the log. An empty list is a claim too: the read must
        // then log nothing.
        std::vector<const char*> messages;
    };
    const std::vector<unsigned> white4(16, 255);
    // The flip puts the source's last 8 bytes first: blue and white with alpha 30 and 40, then red
    // and green with 10 and 20. RGB rows drop the alpha and so have 12 values. Widening multiplies
    // by 257, so that 255 becomes 65535, the full 16-bit range, and alpha 30 becomes 7710.
    const Case cases[] = {
        {"no source, RGBA8", kNone, 0, white4, false, {}},
        {"no source, RGB8", kNone, 8, std::vector<unsigned>(12, 255), false, {}},
        {"picture, RGBA8: flipped", kPicture, 0,
         {0, 0, 255, 30, 255, 255, 255, 40, 255, 0, 0, 10, 0, 255, 0, 20}, false, {}},
        {"picture, RGB8", kPicture, 8, {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}, false, {}},
        {"picture, alpha", kPicture, 12, {30, 40, 10, 20}, false, {}},
        {"picture, RGBA16: c x 257", kPicture, 16,
         {0, 0, 65535, 7710, 65535, 65535, 65535, 10280, 65535, 0, 0, 2570, 0, 65535, 0, 5140}, true, {}},
        {"picture, RGB16", kPicture, 24,
         {0, 0, 65535, 65535, 65535, 65535, 65535, 0, 0, 0, 65535, 0}, true, {}},
        {"no pixels in memory", kNoPixels, 0, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, false,
         {"Incorrect ProceduralMaterial input", "Texture input is not in RAM"}},
        {"a format without a decoder", kUndecodable, 0,
         {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, false,
         {"Incorrect ProceduralMaterial input", "compressed in undecompressable format, you should switch it to RAW"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* source = c.source == kNone        ? nullptr
                            : c.source == kPicture   ? MakeSource(kTexFormatRGBA32, kBottomUp)
                            : c.source == kNoPixels  ? MakeSource(0, nullptr)
                                                     : MakeSource(kTexFormatASTC_RGB_4x4, nullptr);
        ProceduralMaterial* material = MakeMaterial(source);
        SubstanceTextureInputDesc descriptor;
        descriptor.requestedWidth = 2;
        descriptor.requestedHeight = 2;
        descriptor.requestedFormat = c.kitFormat;
        descriptor.requestedMips = 1;
        // Opened only after the source and the material are made, so the log holds the messages of
        // the read alone.
        LogCapture log;
        material->ApplyTextureInput(1, &descriptor);
        for (const char* message : c.messages)
            EXPECT_TRUE(log.AnyMessageContains(message)) << log.Text();
        if (c.messages.empty())
            EXPECT_EQ(log.Text(), "");
        const SubstanceOutputData& image = descriptor.image;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.format, c.kitFormat);
        EXPECT_EQ(image.kitByte, 0);
        EXPECT_EQ(image.mipCount, 1);
        // Stops here on null, because the loop below reads through the pointer.
        ASSERT_NE(image.pixels, nullptr);
        // The expected count sets how much is read, with no gap between rows: two RGB8 pixels take
        // 6 bytes and the next row starts at byte 6, not at a multiple of 4.
        std::vector<unsigned> handed(c.expected.size());
        for (size_t i = 0; i < handed.size(); ++i)
            handed[i] = c.wide ? static_cast<const uint16_t*>(image.pixels)[i] : static_cast<const uint8_t*>(image.pixels)[i];
        EXPECT_EQ(handed, c.expected);
    }
}

// A refused request differs from an unreadable source: no replacement image is made, and the
// descriptor's image keeps null pixels and width 0. The material has no source in any row, so the
// refusal comes from the request itself.
TEST_F(ImageInputTest, ARequestTheMaterialCannotServeIsLoggedAndHandsNothingOver)
{
    // The limit is the running device's own, so the row past it is built from the capability and
    // not from a fixed number.
    const int largest = GetGraphicsCaps().maxTextureSize;
    ASSERT_GT(largest, 0);
    struct Case
    {
        const char* name;
        uint32_t index;
        uint32_t width, height;
        uint8_t kitFormat;
        const char* message;
    };
    // The compressed rows ask for 4 x 4, a whole block, so the size is not what fails. The row
    // past the largest side is one pixel high: the side is checked, not just the area. In the last
    // row the sides are 2^31 each, their product is 2^62, and its low 32 bits are zero, so a
    // 32-bit product would pass for an empty image.
    const Case cases[] = {
        {"no input at the index", 7, 2, 2, 0, "Failed to push Substance texture input"},
        {"the input at the index takes no image", 0, 2, 2, 0, "Failed to push Substance texture input"},
        {"an unknown format", 1, 2, 2, 5, "Failed to push Substance texture input : unsupported format"},
        {"a block-compressed format (1)", 1, 4, 4, 1, "Failed to push Substance texture input : unsupported format"},
        {"a block-compressed format (9)", 1, 4, 4, 9, "Failed to push Substance texture input : unsupported format"},
        {"a block-compressed format (17)", 1, 4, 4, 17, "Failed to push Substance texture input : unsupported format"},
        {"no width", 1, 0, 2, 0, "pixels asked for"},
        {"past the largest side", 1, uint32_t(largest) + 1, 1, 0, "pixels asked for"},
        {"a size whose bytes overflow 32 bits", 1, 0x80000000U, 0x80000000U, 16, "pixels asked for"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new material for each row, so no image made for an earlier request can be handed over.
        ProceduralMaterial* material = MakeMaterial(nullptr);
        SubstanceTextureInputDesc descriptor;
        descriptor.requestedWidth = c.width;
        descriptor.requestedHeight = c.height;
        descriptor.requestedFormat = c.kitFormat;
        LogCapture log;
        material->ApplyTextureInput(c.index, &descriptor);
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
        EXPECT_EQ(descriptor.image.pixels, nullptr);
        EXPECT_EQ(descriptor.image.width, 0);
    }
}

TEST_F(ImageInputTest, ASourceDestroyedAfterItWasSetIsNoSourceAnyMore)
{
    // This texture and the one made after its destruction hold the same coloured picture. A read
    // through a stale pointer would therefore show those colours, while the right answer is white.
    Texture2D* source = MakeSource(kTexFormatRGBA32, kBottomUp);
    ProceduralMaterial* material = MakeMaterial(source);
    // Taken off the list first, or TearDown would destroy it a second time.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), source));
    DestroyObjectNow(source);
    // A texture made now may take the destroyed one's memory.
    MakeSource(kTexFormatRGBA32, kBottomUp);
    SubstanceTextureInputDesc descriptor;
    descriptor.requestedWidth = 2;
    descriptor.requestedHeight = 2;
    descriptor.requestedFormat = 0;
    // A destroyed source counts as none at all, which is not an error, so the log must stay empty.
    LogCapture log;
    material->ApplyTextureInput(1, &descriptor);
    EXPECT_EQ(log.Text(), "");
    ASSERT_NE(descriptor.image.pixels, nullptr);
    const auto* pixels = static_cast<const uint8_t*>(descriptor.image.pixels);
    EXPECT_EQ(std::vector<unsigned>(pixels, pixels + 16), std::vector<unsigned>(16, 255)) << "opaque white, as without a source";
}

// The main thread owns a source texture; a job reads its pixels on the worker. The read and
// every writer of the pixels (a script's SetPixels, Resize, Apply ...) take one lock, so neither
// runs while the other thread holds it: each row's call waits for a holder of the lock.
TEST_F(ImageInputTest, ASourcesPixelWritersAndAJobsReadOfThemWaitForEachOther)
{
    Texture2D* source = MakeSource(kTexFormatRGBA32, kBottomUp);
    // ReadPixels writes into a texture of its own, so the back buffer's content does not land in
    // the source the other rows share.
    Texture2D* readBack = MakeSource(kTexFormatARGB32, kBottomUp);
    ProceduralMaterial* material = MakeMaterial(source);
    const ColorRGBAf green(0, 1, 0, 1);
    const std::vector<ColorRGBAf> block(4, green);
    const std::vector<ColorRGBA32> block32(4, ColorRGBA32(0, 255, 0, 255));
    // No image format starts like this, so the load fails. The row shows that even a load that is
    // going to fail waits for the lock.
    const uint8_t notAnImage[4] = {1, 2, 3, 4};
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    // The rows share `source` and run in this order. Resize makes it 4 x 4, InitTexture brings it
    // back to 2 x 2 before the job's read, and the Apply that frees the pixels must come last,
    // since no later row would find any to work on.
    const Case cases[] = {
        {"SetPixel", [&] { source->SetPixel(0, 0, 0, green); }},
        {"SetPixels", [&] { EXPECT_TRUE(source->SetPixels(0, 0, 2, 2, 4, block.data(), 0, 0)); }},
        {"SetPixels32", [&] { source->SetPixels32(0, block32.data(), 4); }},
        // Outside a frame the back buffer is read all the same (with a warning).
        {"ReadPixels", [&] { LogCapture quiet; readBack->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false); }},
        {"Resize", [&] { EXPECT_TRUE(source->ResizeWithFormat(4, 4, kTexFormatRGBA32, true)); }},
        {"Apply, mips rebuilt", [&] { source->Apply(true, false); }},
        {"loading an image", [&] { LogCapture quiet; EXPECT_FALSE(LoadImageIntoTexture2D(*source, notAnImage, 4, false, false)); }},
        {"InitTexture", [&] { EXPECT_TRUE(source->InitTexture(2, 2, kTexFormatRGBA32, 0)); }},
        {"a job's read of the source", [&] { EXPECT_NE(ReadImageInput(*material).pixels, nullptr); }},
        {"Apply, no longer readable: the pixels are freed", [&] {
             source->Apply(false, true);
             EXPECT_EQ(source->GetRawImageData(), nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mutex belongs to the class and not to one texture, so the same lock covers `source`,
        // `readBack` and the job's read.
        EXPECT_TRUE(ProceduralTestSupport::CallWaitsForAHolderOf(Texture2D::GetPixelAccessMutex(), c.call))
            << "the call went on while another thread held the pixels";
    }
}

namespace
{
// What the thread logging held when each message was logged: a log runs the script's log
// handler, which must hold neither the pixel lock nor the creation lock.
struct HeldWhileLogging
{
    std::string message;
    int pixelHolds;
    int creationHolds;
};
// The log callback is a plain function without a context argument, so its records go to this
// static. Each row must clear it before its call.
std::vector<HeldWhileLogging> s_HeldWhileLogging;

// The creation lock is released to learn its hold count and retaken with that same count, so the
// code that logged finds it as it was. The message is copied into a string because the record is
// read after the callback has returned.
void RecordLocksHeld(const char* message, const char*, int)
{
    // Letting go of every hold says how many there were; they are taken back at once.
    const int creationHolds = ReleaseObjectCreationLock();
    RetakeObjectCreationLock(creationHolds);
    s_HeldWhileLogging.push_back({message, Texture2D::GetPixelAccessMutex().GetHoldCount(), creationHolds});
}

// A PNG signature, the header chunk of an image of the size and the start of an empty data chunk:
// enough for a decoder to ask for the image's storage.
std::vector<uint8_t> PngHeaderOfSize(uint32_t width, uint32_t height)
{
    // Eight signature bytes, then the header chunk's length, 13, and its type. Lengths and sizes
    // in a PNG are big-endian, so the loop below writes the highest byte first: 12000 becomes 0,
    // 0, 0x2E, 0xE0.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(value >> shift));
    // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace at 0. With the
    // 8 bytes of the size these make up the 13 the length promised.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    // The chunk's CRC-32, worked out bit by bit. It covers the type and the data but not the
    // length, so it starts at byte 12, after 8 signature and 4 length bytes. The subtraction gives
    // a mask of all ones when the low bit is set and zero otherwise. A wrong sum could make a
    // decoder reject the header before it looks at the size.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < png.size(); ++i)
    {
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(uint8_t(crc >> shift));
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    return png;
}
} // namespace

// Each refused call on a source's pixels, and a job's read of a source it cannot read, logs with
// neither lock held.
TEST_F(ImageInputTest, RefusedPixelCallsAndAnUnreadableSourceLogWithoutThePixelOrCreationLock)
{
    Texture2D* source = MakeSource(kTexFormatRGBA32, kBottomUp);
    Texture2D* empty = MakeSource(0, nullptr);
    ProceduralMaterial* unreadable = MakeMaterial(empty);
    const ColorRGBAf green(0, 1, 0, 1);
    const std::vector<ColorRGBAf> block(4, green);
    // Only one row high, so it is the width that gets refused and not the amount of memory.
    const std::vector<uint8_t> tooWide = PngHeaderOfSize(12000, 1);
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The source is 2 x 2. A 2 x 2 block placed at (1, 1) would reach 3, past the edge at 2, and a
    // picture of this size has at most levels 0 and 1, so level 3 is missing. Each refusal names
    // the message that must be among those recorded.
    const Case cases[] = {
        {"SetPixel without pixels", [&] { empty->SetPixel(0, 0, 0, green); }, "Texture '"},
        {"SetPixels past the edge", [&] { EXPECT_FALSE(source->SetPixels(1, 1, 2, 2, 4, block.data(), 0, 0)); },
         "Texture rectangle is out of bounds"},
        {"SetPixels of a missing level", [&] { EXPECT_FALSE(source->SetPixels(0, 0, 2, 2, 4, block.data(), 3, 0)); },
         "Invalid mip level"},
        {"ReadPixels past the edge", [&] { EXPECT_FALSE(source->ReadPixels(0, 0, 0, 1, 1, 9, 0, false, false)); },
         "Trying to read pixels out of bounds"},
        {"Resize too wide", [&] { EXPECT_FALSE(source->ResizeWithFormat(20000, 2, kTexFormatRGBA32, false)); },
         "out of range width / height"},
        {"InitTexture of no format", [&] { EXPECT_FALSE(source->InitTexture(2, 2, 999, 0)); },
         "TextureFormat is invalid!"},
        {"loading an image too wide",
         [&] { EXPECT_FALSE(LoadImageIntoTexture2D(*source, tooWide.data(), tooWide.size(), false, false)); },
         "out of range width / height"},
        {"a job's read of a source without pixels", [&] { ReadImageInput(*unreadable); },
         "Incorrect ProceduralMaterial input"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture quiet;
        // Cleared, and the callback set just around the call, so that only messages of this row's
        // call are judged.
        s_HeldWhileLogging.clear();
        SetLogCallback(RecordLocksHeld, true);
        c.call();
        SetLogCallback(nullptr, false);
        // The expected message must have been recorded. Without this check a call that logged
        // nothing would pass, as the loop below would have no entries to look at.
        EXPECT_TRUE(std::any_of(s_HeldWhileLogging.begin(), s_HeldWhileLogging.end(),
                                [&](const HeldWhileLogging& held) { return held.message.find(c.message) != std::string::npos; }))
            << quiet.Text();
        // Every message recorded during the call is held to the rule, not just the expected one.
        for (const HeldWhileLogging& held : s_HeldWhileLogging)
        {
            EXPECT_EQ(held.pixelHolds, 0) << held.message;
            EXPECT_EQ(held.creationHolds, 0) << held.message;
        }
    }
}

// One descriptor goes through four requests: a first one, the same again, another format and
// another size. Keeping the buffer for an equal request matters because an address handed over
// earlier then stays the current one.
TEST_F(ImageInputTest, TheImageIsMadeAgainOnlyWhenTheRequestChanges)
{
    ProceduralMaterial* material = MakeMaterial(MakeSource(kTexFormatRGBA32, kBottomUp));
    SubstanceTextureInputDesc descriptor;
    descriptor.requestedWidth = 2;
    descriptor.requestedHeight = 2;
    descriptor.requestedFormat = 16;
    material->ApplyTextureInput(1, &descriptor);
    const void* first = descriptor.image.pixels;
    ASSERT_NE(first, nullptr);
    material->ApplyTextureInput(1, &descriptor);
    EXPECT_EQ(descriptor.image.pixels, first) << "the same request keeps its buffer";
    descriptor.requestedFormat = 0;
    material->ApplyTextureInput(1, &descriptor);
    EXPECT_EQ(descriptor.image.format, 0);
    // The first byte is the red of the top-left pixel. That pixel is blue after the flip, so the
    // byte is 0; the white used without a source would give 255.
    EXPECT_EQ(static_cast<const uint8_t*>(descriptor.image.pixels)[0], 0) << "8-bit pixels from the image";
    descriptor.requestedWidth = 4;
    descriptor.requestedHeight = 4;
    material->ApplyTextureInput(1, &descriptor);
    EXPECT_EQ(descriptor.image.width, 4);
    // Scaled up from 2 x 2 and flipped: the top-left pixel is the blue one's.
    const auto* pixels = static_cast<const uint8_t*>(descriptor.image.pixels);
    // Scaling may blend neighbouring pixels, so the test asks only that blue outweighs red and
    // green. Without the flip this corner would come from the red pixel.
    EXPECT_GT(pixels[2], pixels[0]);
    EXPECT_GT(pixels[2], pixels[1]);
}

// NormalizeInputValue is static and works on the value in place, so neither a device nor a
// material is needed. How many components it touches depends on the internal type: in these rows 4
// changes one, 8 two, 9 three and 3 four, and the rest stay as given.
TEST(ProceduralInputNormalisationTest, ValuesAreRoundedClampedOrMappedToAnEnumerationItemByTheInputsKind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int type, internalType;
        // Without the range flag the bounds are ignored: the float row with bounds 0 and 1 keeps
        // 7.5 and -3.
        bool ranged;
        float minimum, maximum;
        std::vector<SubstanceEnumItem> items;
        std::array<float, 4> given, stored;
    };
    // The first item is neither the smallest nor the largest, so falling back to 3 shows that the
    // order of the list decides.
    const std::vector<SubstanceEnumItem> items = {{3, "Smooth"}, {5, "Rough"}, {-2, "Back"}};
    // Integers add a half and drop the fraction: 2.5 gives 3, and -1.7 becomes -1.2 and then -1.
    // Integer bounds lose their fraction too, so 7.2 under a maximum of 5.9 is stored as 5. An
    // enumeration compares without the fraction but keeps the value as given: 5.9 matches item 5
    // and stays 5.9, even with a range of 0 to 1. NaN fails every comparison, so a clamp has to
    // send it to the minimum explicitly or by the way its test is written.
    const Case cases[] = {
        {"integer without range, half rounds up", 0, 4, false, 0, 0, {}, {2.5F, 9, 9, 9}, {3, 9, 9, 9}},
        {"integer without range, toward zero after adding a half", 0, 4, false, 0, 0, {}, {-1.7F, 0, 0, 0}, {-1, 0, 0, 0}},
        {"integer pair: both components", 0, 8, false, 0, 0, {}, {1.4F, 1.6F, 7.7F, 7.7F}, {1, 2, 7.7F, 7.7F}},
        {"integer with range, above", 0, 4, true, 1.9F, 5.9F, {}, {7.2F, 0, 0, 0}, {5, 0, 0, 0}},
        {"integer with range, below", 0, 9, true, 1, 5, {}, {0.2F, 3, -4, 0}, {1, 3, 1, 0}},
        {"float with range, above", 0, 0, true, 0, 1, {}, {1.5F, 0, 0, 0}, {1, 0, 0, 0}},
        {"float with range, NaN is the minimum", 0, 3, true, 0.25F, 1, {}, {nan, 0.5F, -1, 2}, {0.25F, 0.5F, 0.25F, 1}},
        {"float without range is kept", 0, 1, false, 0, 1, {}, {7.5F, -3, 0, 0}, {7.5F, -3, 0, 0}},
        {"an image is left as it is", 8, 5, true, 0, 1, {}, {4, 4, 4, 4}, {4, 4, 4, 4}},
        {"an enumeration keeps a value an item has", 7, 4, true, 0, 1, items, {5.9F, 0, 0, 0}, {5.9F, 0, 0, 0}},
        {"an enumeration keeps a negative item", 7, 4, false, 0, 0, items, {-2.5F, 0, 0, 0}, {-2.5F, 0, 0, 0}},
        {"an enumeration takes its first item otherwise", 7, 4, false, 0, 0, items, {4, 1, 1, 1}, {3, 1, 1, 1}},
        {"an enumeration without items is an integer", 7, 4, true, 0, 2, {}, {4, 0, 0, 0}, {2, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubstanceInput input;
        input.type = c.type;
        input.internalType = c.internalType;
        input.flags = c.ranged ? SubstanceInput::kHasRange : 0;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        input.enumValues = c.items;
        float value[4] = {c.given[0], c.given[1], c.given[2], c.given[3]};
        ProceduralMaterial::NormalizeInputValue(input, value);
        // All four components are compared exactly, including those the input's kind does not use,
        // so a write past the kind's own components would show.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value[i], c.stored[i]) << "component " << i;
    }
}
