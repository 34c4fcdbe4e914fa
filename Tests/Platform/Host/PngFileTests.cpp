// VORTA_OWN_UNIT: its TemporaryFolder() hides the tests' TemporaryFolder class.
#include "Platform/Host/PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
std::string TemporaryFolder()
{
    // A writable array, because mkdtemp puts the folder's real name in place of the Xs.
    char pattern[] = "/tmp/vorta-png-XXXXXX";
    const char* folder = mkdtemp(pattern);
    return folder != nullptr ? folder : "";
}
} // namespace

TEST(PngFileTest, RowsAreWrittenTopRowFirstAndReadBackUnchanged)
{
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/frame.png";
    // Bottom row red, top row blue (rows bottom-up, as GL reads them); the alpha varies.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255, 0};
    std::string error;
    ASSERT_TRUE(WritePngRGBA(path, 2, 2, pixels, &error)) << error;
    // The image is written under a ".tmp" name first; after success that name must be gone.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
    ASSERT_EQ(image.width, 2U);
    ASSERT_EQ(image.height, 2U);
    // The two rows change places while the pixels inside each keep their order. The pixel with
    // alpha 0 keeps its blue of 255, so colours are not multiplied by alpha.
    const std::vector<uint8_t> topDown = {0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 128};
    EXPECT_EQ(read, topDown);
    std::filesystem::remove_all(folder);
}

TEST(PngFileTest, AnUnwritablePathOrAWrongSizeFailsWithTheReasonAndLeavesNoFile)
{
    std::string error;
    EXPECT_FALSE(WritePngRGBA("/nonexistent/folder/frame.png", 1, 1, {0, 0, 0, 0}, &error));
    EXPECT_NE(error.find("/nonexistent/folder/frame.png.tmp"), std::string::npos) << error;
    // 2 x 2 needs 16 bytes and gets 4; it must be refused before a file is made.
    EXPECT_FALSE(WritePngRGBA("/tmp/never.png", 2, 2, {0, 0, 0, 0}, &error));
    EXPECT_EQ(error, "the image of 2 x 2 has 4 bytes, not 4 a pixel");
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}
