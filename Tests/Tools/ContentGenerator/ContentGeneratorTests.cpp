#include "Tools/ContentGenerator/ContentGenerator.h"

#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ContentGeneratorTest, OneSeedGivesTheSameArtAndSoundsEveryTimeAndAnotherSeedOtherOnes)
{
    const std::vector<GeneratedImage> art = GenerateArt(7), again = GenerateArt(7), other = GenerateArt(8);
    ASSERT_EQ(art.size(), again.size());
    size_t differing = 0;
    for (size_t i = 0; i < art.size(); ++i)
    {
        EXPECT_EQ(art[i].rgba, again[i].rgba) << art[i].name;
        differing += art[i].rgba != other[i].rgba ? 1 : 0;
    }
    EXPECT_GT(differing, art.size() / 2);
    const std::vector<GeneratedSound> sounds = GenerateSounds(7), soundsAgain = GenerateSounds(7);
    ASSERT_EQ(sounds.size(), soundsAgain.size());
    for (size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i].sound.samples, soundsAgain[i].sound.samples) << sounds[i].name;
}

// Jobs draw large images in bands and synthesise time-only sounds in blocks: the same pixels and
// samples as one thread (at four times the size, where the bands split every image but the
// smallest).
TEST(ContentGeneratorTest, JobsGiveTheSameArtAndSoundsAsOneThread)
{
    const BuildJobs jobs(5);
    const std::vector<GeneratedImage> art = GenerateArt(7, 4), withJobs = GenerateArt(7, 4, &jobs);
    ASSERT_EQ(art.size(), withJobs.size());
    for (size_t i = 0; i < art.size(); ++i)
        EXPECT_EQ(art[i].rgba, withJobs[i].rgba) << art[i].name;
    const std::vector<GeneratedSound> sounds = GenerateSounds(7), soundsWithJobs = GenerateSounds(7, &jobs);
    ASSERT_EQ(sounds.size(), soundsWithJobs.size());
    for (size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i].sound.samples, soundsWithJobs[i].sound.samples) << sounds[i].name;
}

TEST(ContentGeneratorTest, EveryKindOfArtAndSoundIsMadeAndHoldsSomething)
{
    std::set<std::string> folders;
    for (const GeneratedImage& image : GenerateArt(1))
    {
        folders.insert(image.name.substr(0, image.name.find('/')));
        size_t opaque = 0;
        for (size_t p = 3; p < image.rgba.size(); p += 4)
            opaque += image.rgba[p] == 255 ? 1 : 0;
        EXPECT_GT(opaque, 0u) << image.name;
        // Sprites have a transparent edge to trim; backgrounds fill their picture.
        const bool background = image.name.rfind("Backgrounds/", 0) == 0;
        EXPECT_EQ(image.rgba[3] == 0, !background) << image.name;
    }
    EXPECT_EQ(folders, (std::set<std::string>{"Backgrounds", "Bullets", "Coins", "Digits", "Fish", "Panels", "Shapes"}));
    std::set<std::string> kinds;
    for (const GeneratedSound& sound : GenerateSounds(1))
    {
        kinds.insert(sound.name.substr(0, sound.name.rfind('_')));
        EXPECT_EQ(sound.sound.channels, 1);
        EXPECT_EQ(sound.sound.frequency, 22050);
        int peak = 0;
        for (int16_t sample : sound.sound.samples)
            peak = std::max(peak, std::abs(int(sample)));
        EXPECT_GT(peak, 3000) << sound.name;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Music/loop", "Sounds/click", "Sounds/coin", "Sounds/explosion",
                                            "Sounds/shot", "Sounds/wave"}));
}

TEST(ContentGeneratorTest, TheWrittenFilesReadBackAsGeneratedBesideTheirContactSheet)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(WriteGeneratedContent(folder.Path(), 3, true, error)) << error;
    const std::vector<GeneratedImage> art = GenerateArt(3);
    for (const GeneratedImage& image : art)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / ("Art/" + image.name + ".png")), width, height, rgba, error))
            << image.name << ": " << error;
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        // Decoded bottom row first.
        EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + width * 4,
                               image.rgba.begin() + ptrdiff_t(height - 1) * width * 4))
            << image.name;
    }
    PcmSound sound;
    ASSERT_TRUE(ReadWav16(ReadBytes(folder / "Sounds/shot_0.wav"), sound, error)) << error;
    EXPECT_EQ(sound.samples, GenerateSounds(3)[0].sound.samples);

    int width = 0, height = 0;
    std::vector<uint8_t> sheet;
    ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / "Art/ContactSheet.png"), width, height, sheet, error)) << error;
    EXPECT_EQ(width, 72 * 12);
    EXPECT_EQ(height, 72 * int((art.size() + 11) / 12));

    // Each cell of the index shows the image written under its name: sampled across the image's
    // area of the cell, every pixel is one of the file's pixels near that place over the
    // checkerboard (the sheet shrinks large images), and the cell's rest is the bare checkerboard.
    // Decoded images are bottom row first.
    const auto pixel = [](const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
        return rgba.data() + (size_t(h - 1 - y) * w + x) * 4;
    };
    const auto isChecker = [](const uint8_t* p) {
        return (p[0] == 150 || p[0] == 200) && p[1] == p[0] && p[2] == p[0];
    };
    std::ifstream index(folder / "Art/ContactSheet.txt");
    std::vector<std::string> names;
    int row = 0, column = 0;
    std::string name;
    while (index >> row >> column >> name)
    {
        SCOPED_TRACE(name);
        names.push_back(name);
        int w = 0, h = 0;
        std::vector<uint8_t> image;
        ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / ("Art/" + name + ".png")), w, h, image, error)) << error;
        const double scale = std::min(1.0, 68.0 / std::max(w, h));
        const int shownWidth = std::max(1, int(w * scale)), shownHeight = std::max(1, int(h * scale));
        const int left = column * 72 + 2, top = row * 72 + 2;
        int wrong = 0;
        for (double fy : {0.1, 0.3, 0.5, 0.7, 0.9})
            for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9})
            {
                const int x = int(fx * shownWidth), y = int(fy * shownHeight);
                const uint8_t* shown = pixel(sheet, width, height, left + x, top + y);
                const int sx = std::min(w - 1, int(x / scale)), sy = std::min(h - 1, int(y / scale));
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                    {
                        const int ix = std::clamp(sx + dx, 0, w - 1), iy = std::clamp(sy + dy, 0, h - 1);
                        const uint8_t* source = pixel(image, w, h, ix, iy);
                        for (int grey : {150, 200})
                        {
                            bool same = true;
                            for (int c = 0; c < 3; ++c)
                                same = same && std::abs(shown[c] - (source[c] * source[3] + grey * (255 - source[3])) / 255) <= 1;
                            found = found || same;
                        }
                    }
                wrong += found ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0) << "of 25 sampled pixels in the cell at row " << row << ", column " << column;
        if (shownWidth < 68)
            EXPECT_TRUE(isChecker(pixel(sheet, width, height, left + shownWidth + 1, top + shownHeight / 2)));
        if (shownHeight < 68)
            EXPECT_TRUE(isChecker(pixel(sheet, width, height, left + shownWidth / 2, top + shownHeight + 1)));
        EXPECT_TRUE(isChecker(pixel(sheet, width, height, left - 1, top - 1))) << "the cell's corner";
    }
    std::vector<std::string> expected;
    for (const GeneratedImage& image : art)
        expected.push_back(image.name);
    EXPECT_EQ(names, expected) << "one cell per image, in the art's order";
}
} // namespace
