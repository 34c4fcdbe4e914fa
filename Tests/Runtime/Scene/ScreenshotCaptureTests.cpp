/*
 * Captures the device's screen into PNG files and checks the size and colour type in their
 * headers, or the error message when no file can be made. Each capture is followed by
 * StopScreenshotWriter, so the file is finished before the test looks at it. The camera manager's
 * window rectangle sets the area captured, and the fixture restores it after each test.
 */
#include "Runtime/Scene/ScreenshotCapture.h"

#include "Runtime/Scene/CameraManager.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Width, height and colour type from a PNG file's header; all -1 when it is not one.
struct ScreenshotPngHeader
{
    int64_t width = -1;
    int64_t height = -1;
    int colorType = -1;
};

// A missing file reads as empty and so returns the -1 defaults, which fail the size checks without
// a separate test for existence.
ScreenshotPngHeader ReadScreenshotHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ScreenshotPngHeader header;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 26 bytes reach through the colour type at offset 25, the last byte read below.
    if (bytes.size() < 26 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return header;
    auto be32 = [&](size_t at) {
        // PNG stores numbers with the high byte first. Widening before the shift keeps a top byte
        // of 128 or more from overflowing int.
        return int64_t(bytes[at]) << 24 | int64_t(bytes[at + 1]) << 16 | int64_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    header.width = be32(16);
    header.height = be32(20);
    header.colorType = bytes[25];
    return header;
}

class ScreenshotCaptureTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
    }
    void TearDown() override
    {
        // Stopped before the device closes and the temporary folder is deleted.
        StopScreenshotWriter();
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        GLES20DeviceTest::TearDown();
    }
    TemporaryFolder folder;
};
} // namespace

TEST_F(ScreenshotCaptureTest, TheWriterStoresAnRGBImageOfTheScreenTimesTheSuperSize)
{
    struct Case
    {
        int superSize;
        int factor;
    };
    // Sizes below 1 act as 1 and those above 16 as 16, so 17 gives an image of kWidth * 16 by
    // kHeight * 16.
    const Case cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {17, 16}};
    for (const Case& c : cases)
    {
        const std::string path = folder / ("shot" + std::to_string(c.superSize) + ".png");
        LogCapture log;
        CaptureScreenshot(path, c.superSize);
        // The next pass captures again, so this also checks that the writer can start anew after a
        // stop.
        StopScreenshotWriter();
        EXPECT_TRUE(log.Texts().empty()) << c.superSize;
        const ScreenshotPngHeader header = ReadScreenshotHeader(path);
        EXPECT_EQ(int64_t(kWidth) * c.factor, header.width) << "super size " << c.superSize;
        EXPECT_EQ(int64_t(kHeight) * c.factor, header.height) << "super size " << c.superSize;
        EXPECT_EQ(2, header.colorType) << "RGB, super size " << c.superSize;
    }
}

TEST_F(ScreenshotCaptureTest, AFailedReadBackOrAnImageTooBigToHoldIsReportedAndWritesNothing)
{
    struct Case
    {
        const char* what;
        Rectf screen;
        int superSize;
    };
    // The second case asks for 3.2e10 pixels a side, about 1e21 in all, which is more than 64 bits
    // can count.
    const Case cases[] = {
        {"a rectangle outside the framebuffer", Rectf{0, 0, kWidth * 4, kHeight}, 0},
        {"a super-sized image past any address space", Rectf{0, 0, 2.0e9F, 2.0e9F}, 16},
    };
    for (const Case& c : cases)
    {
        GetCameraManager().SetWindowRect(c.screen);
        const std::string path = folder / "failed.png";
        LogCapture log;
        CaptureScreenshot(path, c.superSize);
        StopScreenshotWriter();
        EXPECT_EQ(std::vector<std::string>{"Failed to capture screen shot"}, log.Texts()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
}
