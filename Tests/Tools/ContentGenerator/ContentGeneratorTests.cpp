/*
 * Checks the generators' art and sounds in memory and as files read back from disk. The in-memory
 * tests run a generator twice, with the same seed, another seed or with jobs, and compare the
 * results item by item at the same index, so the order of the returned lists matters as much as
 * their content. List sizes are asserted before such loops where two runs must match. The file
 * test writes everything into a temporary folder, decodes the pictures and sounds again and
 * rebuilds the contact sheet's layout by arithmetic to check each cell. Seeds are fixed numbers,
 * so a failure repeats on the next run.
 */
#include "Tools/ContentGenerator/ContentGenerator.h"

#include "Runtime/Loading/ResourceManager.h"

#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace
{
// A file that cannot be opened gives an empty vector, not an error here. The stream buffer
// iterators copy raw bytes; formatted stream iterators would skip those that look like white
// space.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ContentGeneratorTest, OneSeedGivesTheSameArtAndSoundsEveryTimeAndAnotherSeedOtherOnes)
{
    const std::vector<GeneratedImage> art = GenerateArt(7), again = GenerateArt(7), other = GenerateArt(8);
    ASSERT_EQ(art.size(), again.size());
    // Counts the images that change with the seed. More than half must, so a few may look alike
    // for both seeds: of 9 images at least 5 have to differ, since 9 / 2 is 4.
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
    // The pixels must match byte for byte, with no tolerance, so even a rounding difference at the
    // seam of two bands fails.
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
        // The folder is the part before the first slash. A name without a slash would go into the
        // set whole and fail the comparison with the expected folders.
        folders.insert(image.name.substr(0, image.name.find('/')));
        size_t opaque = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Only
        // full alpha counts here, whereas the game art's test accepts any alpha above 0.
        for (size_t p = 3; p < image.rgba.size(); p += 4)
            opaque += image.rgba[p] == 255 ? 1 : 0;
        EXPECT_GT(opaque, 0u) << image.name;
        // Sprites have a transparent edge to trim; backgrounds fill their picture.
        const bool background = image.name.rfind("Backgrounds/", 0) == 0;
        EXPECT_EQ(image.rgba[3] == 0, !background) << image.name;
    }
    // The sets must be equal, so a new folder of art fails here until it is added to the list,
    // just as a lost one does.
    EXPECT_EQ(folders, (std::set<std::string>{"Backgrounds", "Bullets", "Coins", "Digits", "Fish", "Panels", "Shapes"}));
    std::set<std::string> kinds;
    for (const GeneratedSound& sound : GenerateSounds(1))
    {
        // Cuts the number off the name: "Sounds/shot_0" counts as the kind "Sounds/shot". The last
        // underscore is used, so a kind could hold one itself.
        kinds.insert(sound.name.substr(0, sound.name.rfind('_')));
        EXPECT_EQ(sound.sound.channels, 1);
        EXPECT_EQ(sound.sound.frequency, 22050);
        int peak = 0;
        for (int16_t sample : sound.sound.samples)
            peak = std::max(peak, std::abs(int(sample)));
        // The peak is the largest distance from zero on either side. The bound is about 9 % of the
        // 16-bit full scale, so near silence fails as well as silence.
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
    // The order, first the general art and then the game's, is the one the contact sheet's index
    // is compared with at the end.
    std::vector<GeneratedImage> art = GenerateArt(3);
    for (GeneratedImage& image : GenerateGameArt(3))
        art.push_back(std::move(image));
    for (const GeneratedImage& image : art)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / ("Art/" + image.name + ".png")), width, height, rgba, error))
            << image.name << ": " << error;
        // The sizes are asserted before the row is compared, because the comparison reads width *
        // 4 bytes from both buffers and finds the last generated row from the height.
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        // Decoded bottom row first.
        EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + width * 4,
                               image.rgba.begin() + ptrdiff_t(height - 1) * width * 4))
            << image.name;
    }
    PcmSound sound;
    ASSERT_TRUE(ReadWav16(ReadBytes(folder / "Sounds/shot_0.wav"), sound, error)) << error;
    // Relies on the generator returning shot_0 first; the music check below likewise relies on
    // track_3 being the last of the game's sounds.
    EXPECT_EQ(sound.samples, GenerateSounds(3)[0].sound.samples);
    ASSERT_TRUE(ReadWav16(ReadBytes(folder / "Music/Game/track_3.wav"), sound, error)) << error;
    EXPECT_EQ(sound.samples, GenerateGameSounds(3).back().sound.samples);

    int width = 0, height = 0;
    std::vector<uint8_t> sheet;
    ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / "Art/ContactSheet.png"), width, height, sheet, error)) << error;
    EXPECT_EQ(width, 72 * 12);
    // The division rounds up, so a partly filled last row still gets its full height: 24 images
    // take 2 rows and 25 take 3.
    EXPECT_EQ(height, 72 * int((art.size() + 11) / 12));

    // Each cell of the index shows the image written under its name: sampled across the image's
    // area of the cell, every pixel is one of the file's pixels near that place over the
    // checkerboard (the sheet shrinks large images), and the cell's rest is the bare checkerboard.
    // Decoded images are bottom row first.
    const auto pixel = [](const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
        return rgba.data() + (size_t(h - 1 - y) * w + x) * 4;
    };
    // The bare checkerboard is one of two exact greys, compared without tolerance because nothing
    // is blended there.
    const auto isChecker = [](const uint8_t* p) {
        return (p[0] == 150 || p[0] == 200) && p[1] == p[0] && p[2] == p[0];
    };
    std::ifstream index(folder / "Art/ContactSheet.txt");
    std::vector<std::string> names;
    // The cell's place is taken from the index itself. An index that cannot be read leaves the
    // names empty, and the comparison after the loop then fails.
    int row = 0, column = 0;
    std::string name;
    // A name runs to the end of its line (the skin's pictures have spaces).
    while (index >> row >> column && std::getline(index >> std::ws, name))
    {
        SCOPED_TRACE(name);
        names.push_back(name);
        int w = 0, h = 0;
        std::vector<uint8_t> image;
        ASSERT_TRUE(DecodePNGToRGBA32(ReadBytes(folder / ("Art/" + name + ".png")), w, h, image, error)) << error;
        // A cell is 72 pixels wide with a margin of 2 on each side, which leaves 68 for the
        // picture. Small pictures are never enlarged. One of 136 by 34 gets scale 0.5 and is shown
        // as 68 by 17; the lower bound of 1 keeps a very thin picture from vanishing.
        const double scale = std::min(1.0, 68.0 / std::max(w, h));
        const int shownWidth = std::max(1, int(w * scale)), shownHeight = std::max(1, int(h * scale));
        const int left = column * 72 + 2, top = row * 72 + 2;
        int wrong = 0;
        for (double fy : {0.1, 0.3, 0.5, 0.7, 0.9})
            for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9})
            {
                const int x = int(fx * shownWidth), y = int(fy * shownHeight);
                const uint8_t* shown = pixel(sheet, width, height, left + x, top + y);
                // Maps the shown pixel back to the source: at scale 0.5, x = 34 gives 68. The cap
                // keeps a rounded-up place inside the picture.
                const int sx = std::min(w - 1, int(x / scale)), sy = std::min(h - 1, int(y / scale));
                bool found = false;
                // The neighbours are tried too, since shrinking may have picked a pixel one step
                // beside the computed place.
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                    {
                        const int ix = std::clamp(sx + dx, 0, w - 1), iy = std::clamp(sy + dy, 0, h - 1);
                        const uint8_t* source = pixel(image, w, h, ix, iy);
                        // Both greys are tried because the test does not work out which square of
                        // the checkerboard lies beneath. The blend is by alpha: a source value of
                        // 100 with alpha 128 over grey 200 gives (12800 + 25400) / 255 = 149, and
                        // 148 to 150 pass. Fully transparent source pixels reduce to the grey
                        // alone.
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
        // Looked at only when the picture leaves room beside it. At the widest such picture, 67,
        // the sampled column is 2 + 67 + 1 = 70, still inside the cell's 72.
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

// The game's art: the same with and without jobs; every fish kind swims in eight
// frames and dies in four of one size; six guns each have a base, a turret, four flash frames, a
// bullet and four net frames; the GUI skin's pictures are the built-in resources' 26 skin
// textures, in their order.
TEST(ContentGeneratorTest, TheGameArtHoldsEveryPictureItsDescriptionsName)
{
    const BuildJobs jobs(5);
    const std::vector<GeneratedImage> art = GenerateGameArt(7), withJobs = GenerateGameArt(7, &jobs);
    ASSERT_EQ(art.size(), withJobs.size());
    // The map points into the art vector, which is const and declared before it, so the pointers
    // hold for the rest of the test.
    std::map<std::string, const GeneratedImage*> byName;
    for (size_t i = 0; i < art.size(); ++i)
    {
        EXPECT_EQ(art[i].rgba, withJobs[i].rgba) << art[i].name;
        EXPECT_TRUE(byName.emplace(art[i].name, &art[i]).second) << art[i].name << " twice";
        size_t opaque = 0;
        for (size_t p = 3; p < art[i].rgba.size(); p += 4)
            opaque += art[i].rgba[p] != 0 ? 1 : 0;
        EXPECT_GT(opaque, 0u) << art[i].name;
    }

    std::set<std::string> kinds;
    for (const auto& [name, image] : byName)
    {
        // Runs for every swimming frame, so each one's size is compared with all twelve frames of
        // its kind. The kind keeps its folder, which lets the frame names be rebuilt by appending
        // to it.
        const size_t swim = name.find("_swim_");
        if (name.rfind("Game/Fish/", 0) != 0 || swim == std::string::npos)
            continue;
        const std::string kind = name.substr(0, swim);
        kinds.insert(kind);
        for (const auto& [clip, frames] : {std::pair<std::string, int>{"_swim_", 8}, {"_die_", 4}})
            for (int f = 0; f < frames; ++f)
            {
                const auto frame = byName.find(kind + clip + "0" + std::to_string(f));
                ASSERT_NE(frame, byName.end()) << kind << clip << f;
                EXPECT_EQ(frame->second->width, image->width) << frame->first;
                EXPECT_EQ(frame->second->height, image->height) << frame->first;
            }
    }
    EXPECT_GE(kinds.size(), 25u) << "the catalogue needs 25 kinds or more";
    for (int g = 0; g < 6; ++g)
    {
        const std::string gun = "Game/Guns/gun" + std::to_string(g);
        // Eleven names for each gun: three single pictures, then four flash and four net frames
        // from the loop.
        std::vector<std::string> names = {gun + "_base", gun + "_turret", "Game/Bullets/bullet" + std::to_string(g)};
        for (int f = 0; f < 4; ++f)
        {
            names.push_back(gun + "_flash_0" + std::to_string(f));
            names.push_back("Game/Nets/net" + std::to_string(g) + "_0" + std::to_string(f));
        }
        for (const std::string& name : names)
            EXPECT_TRUE(byName.count(name)) << name;
    }
    size_t backgrounds = 0;
    for (const auto& [name, image] : byName)
        if (name.rfind("Game/Backgrounds/", 0) == 0)
        {
            ++backgrounds;
            // An assertion, so one bad pixel ends the test instead of reporting every pixel of the
            // picture.
            for (size_t p = 3; p < image->rgba.size(); p += 4)
                ASSERT_EQ(image->rgba[p], 255) << name << " fills its picture";
        }
    EXPECT_GE(backgrounds, 4u);

    // Both lists are vectors in their source's order, so a swapped pair fails as well as a missing
    // picture. The range of IDs is inclusive at both ends, which makes 26.
    std::vector<std::string> skin, resources;
    for (const GeneratedImage& image : art)
        if (image.name.rfind("GameSkin/", 0) == 0)
            skin.push_back(image.name + ".png");
    for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
        if (definition.localFileID >= 11001 && definition.localFileID <= 11026)
            resources.push_back(definition.name);
    EXPECT_EQ(skin, resources);
}

// The game's sounds are the same with and without jobs, each loud enough to hear; there are two
// music tracks or more, each of whole beats.
TEST(ContentGeneratorTest, TheGameSoundsHoldEffectsAndMusic)
{
    const BuildJobs jobs(5);
    const std::vector<GeneratedSound> sounds = GenerateGameSounds(7), withJobs = GenerateGameSounds(7, &jobs);
    ASSERT_EQ(sounds.size(), withJobs.size());
    size_t music = 0;
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        EXPECT_EQ(sounds[i].sound.samples, withJobs[i].sound.samples) << sounds[i].name;
        int peak = 0;
        for (int16_t sample : sounds[i].sound.samples)
            peak = std::max(peak, std::abs(int(sample)));
        // The shots are levelled lowest, to 7 % of full scale (2294).
        EXPECT_GT(peak, 2000) << sounds[i].name;
        // Each name must lie in one of the two folders, so a sound outside both is reported and
        // not silently taken for an effect.
        const bool track = sounds[i].name.rfind("Music/Game/", 0) == 0;
        EXPECT_TRUE(track || sounds[i].name.rfind("Sounds/Game/", 0) == 0) << sounds[i].name;
        music += track ? 1 : 0;
    }
    EXPECT_GE(music, 2u);
}
} // namespace
