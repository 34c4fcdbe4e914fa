#include "Tools/ContentGenerator/ContentGenerator.h"

#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <gtest/gtest.h>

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
    std::ifstream index(folder / "Art/ContactSheet.txt");
    std::string row, column, name;
    index >> row >> column >> name;
    EXPECT_EQ(row + " " + column + " " + name, "0 0 " + art[0].name);
}
} // namespace
