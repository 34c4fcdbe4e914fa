/*
 * Draws sprites, panels and backgrounds and synthesises sound effects and music from a seed, then
 * writes them as PNG and WAV files with a contact sheet and a text index. Pictures are functions
 * of x and y in unit coordinates, with y growing downwards, that set a colour and return whether
 * the point is covered; sounds are functions of time in seconds. Random values are taken from one
 * generator in a fixed order, so an added or moved draw changes the content made after it.
 * WriteGeneratedContent runs the whole chain and stops at the first failure.
 */
#include "Tools/ContentGenerator/ContentGenerator.h"
#include "Tools/ContentGenerator/Drawing.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Tools/DataBuilder/BuildJobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>

using namespace content_drawing;

// The scale multiplies only the pixel sizes. The shapes are defined in unit coordinates and the
// random draws do not depend on it, so a larger scale gives the same pictures in more detail.
std::vector<GeneratedImage> GenerateArt(uint64_t seed, int scale, const BuildJobs* jobs)
{
    Random random(seed);
    std::vector<GeneratedImage> images;
    // Shapes: a circle, a square, a triangle, a diamond and a star in one colour each.
    const char* const shapes[] = {"circle", "square", "triangle", "diamond", "star"};
    for (int s = 0; s < 5; ++s)
    {
        const Colour colour = RandomColour(random, 0.9);
        // The function captures loop variables by reference, so Draw has to be done calling it by
        // the time it returns. The same holds for the other pictures here.
        images.push_back(Draw(jobs, std::string("Shapes/") + shapes[s], 32 * scale, 32 * scale, [&](double x, double y, Colour& out) {
            const double dx = x - 0.5, dy = y - 0.5;
            bool inside = false;
            if (s == 0)
                inside = dx * dx + dy * dy < 0.2;
            else if (s == 1)
                inside = std::fabs(dx) < 0.4 && std::fabs(dy) < 0.4;
            else if (s == 2)
                inside = InPolygon(x, y, {{0.5, 0.08}, {0.92, 0.9}, {0.08, 0.9}});
            else if (s == 3)
                inside = std::fabs(dx) + std::fabs(dy) < 0.45;
            else
            {
                std::pair<double, double> star[10];
                for (int k = 0; k < 10; ++k)
                {
                    // Ten corners, 36 degrees apart, alternate between an outer radius of 0.46 and
                    // an inner one of 0.2. Corner 0 has the angle -90 degrees and lands at (0.5,
                    // 0.04), so the star points up.
                    const double angle = M_PI * k / 5 - M_PI / 2, radius = k % 2 == 0 ? 0.46 : 0.2;
                    star[k] = {0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)};
                }
                inside = InPolygon(x, y, star, 10);
            }
            // The colour is set for uncovered points too; the return value alone tells them apart.
            out = colour;
            return inside;
        }));
    }
    // Digits 0 to 9 for the score.
    for (int d = 0; d < 10; ++d)
        images.push_back(Draw(jobs, "Digits/digit_0" + std::to_string(d), 20 * scale, 32 * scale, [&](double x, double y, Colour& out) {
            out = {1, 0.95, 0.6, 1};
            // Bit k of the digit's mask tells whether segment k is lit. The shift binds tighter
            // than the &, so this reads as (mask >> k) & 1.
            for (int k = 0; k < 7; ++k)
                if ((kSegments[d] >> k & 1) != 0 && Segment(k, x, y))
                    return true;
            return false;
        }));
    // A coin turning: eight frames, the disc narrowing with the turn.
    for (int f = 0; f < 8; ++f)
    {
        // Frame 0 gives 1, frame 2 about 0.71 and frame 4 zero, which the floor of 0.08 replaces:
        // it prevents a division by zero below and keeps the edge-on coin visible. Frame 8 would
        // equal frame 0, so the animation loops.
        const double squeeze = std::max(0.08, std::fabs(std::cos(M_PI * f / 8)));
        images.push_back(Draw(jobs, "Coins/coin_0" + std::to_string(f), 32 * scale, 32 * scale, [&](double x, double y, Colour& out) {
            const double dx = (x - 0.5) / squeeze, dy = y - 0.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Beyond 0.36 lies the darker rim, up to the edge at 0.45. Inside it, the face gets
            // lighter towards the top, where dy is negative.
            out = r > 0.36 ? Colour{0.75, 0.5, 0.1, 1} : Mix({1, 0.85, 0.2, 1}, {1, 1, 0.7, 1}, std::max(0.0, -dy));
            return r < 0.45;
        }));
    }
    // Bullets for each bet step, a brighter colour each.
    for (int b = 0; b < 5; ++b)
    {
        const Colour colour = RandomColour(random, 0.6 + 0.1 * b);
        images.push_back(Draw(jobs, "Bullets/bullet_0" + std::to_string(b), 12 * scale, 28 * scale, [&](double x, double y, Colour& out) {
            // Between y 0.3 and 0.8 dy is zero, which gives straight sides at 1 / 2.4, about 0.42,
            // from the middle. Above and below, dy grows to about 1 at the image's edges, which
            // rounds off both ends.
            const double dx = (x - 0.5) * 2.4, dy = y < 0.3 ? (y - 0.3) * 3.3 : y > 0.8 ? (y - 0.8) * 5 : 0;
            out = Mix(colour, {1, 1, 1, 1}, std::max(0.0, 0.6 - std::fabs(dx)));
            return dx * dx + dy * dy < 1.0;
        }));
    }
    // Fish: a body, a tail that wags over eight swim frames, a fin and an eye.
    const char* const fish[] = {"clown", "tang", "puffer", "shark", "ray", "snapper"};
    for (const char* kind : fish)
    {
        // Colours and proportions are drawn once per kind, outside the frame loop, so that a fish
        // looks the same in all eight frames.
        const Colour body = RandomColour(random, 0.85), fin = RandomColour(random, 0.6);
        // The length is the body's full length, while the depth is half its height: dx is divided
        // by length / 2 below, but dy by the whole depth.
        const double length = random.Range(0.55, 0.7), depth = random.Range(0.18, 0.32);
        for (int f = 0; f < 8; ++f)
        {
            // One full sine period over eight frames: 0 at frame 0, 0.12 at frame 2, -0.12 at
            // frame 6, so the last frame leads back into the first.
            const double wag = 0.12 * std::sin(2 * M_PI * f / 8);
            images.push_back(Draw(jobs, std::string("Fish/") + kind + "_0" + std::to_string(f), 64 * scale, 40 * scale,
                                  [&](double x, double y, Colour& out) {
                                      const double cx = 0.55, dx = (x - cx) / (length / 2), dy = (y - 0.5) / depth;
                                      // Parts are tested from front to back. The eye lies within
                                      // the body, so testing the body first would hide it.
                                      if ((x - 0.78) * (x - 0.78) + (y - 0.44) * (y - 0.44) < 0.0012)
                                      {
                                          out = {0.05, 0.05, 0.1, 1};
                                          return true;
                                      }
                                      if (dx * dx + dy * dy < 1.0)
                                      {
                                          out = Mix(body, {1, 1, 1, 1}, std::max(0.0, -dy) * 0.35);
                                          return true;
                                      }
                                      out = fin;
                                      // The tail starts 0.04 inside the body's rear end, so no gap
                                      // shows between them; the body, tested earlier, covers the
                                      // overlap. Its outer corners lie at y 0.2 and 0.8 and move
                                      // by at most 0.12, which keeps them in the image.
                                      const double tailX = cx - length / 2;
                                      return InPolygon(x, y, {{tailX + 0.04, 0.5}, {0.04, 0.5 - 0.3 + wag},
                                                              {0.04, 0.5 + 0.3 + wag}}) ||
                                             InPolygon(x, y, {{0.45, 0.5 - depth * 0.8}, {0.62, 0.5 - depth * 0.9},
                                                              {0.5, 0.5 - depth * 1.5}});
                                  }));
        }
    }
    // Panels: rounded rectangles with a border, for nine-slice use.
    for (int p = 0; p < 3; ++p)
    {
        const Colour fill = RandomColour(random, 0.35), border = RandomColour(random, 0.9);
        images.push_back(Draw(jobs, "Panels/panel_0" + std::to_string(p), 48 * scale, 48 * scale, [&](double x, double y, Colour& out) {
            // The distance to an inner square of half-size 0.3 gives the rounded corners. The
            // panel ends at distance 0.17, so its sides lie 0.47 from the middle, and the border
            // takes the outer 0.07, about 3 pixels of 48.
            const double qx = std::max(std::fabs(x - 0.5) - 0.3, 0.0), qy = std::max(std::fabs(y - 0.5) - 0.3, 0.0);
            const double d = std::sqrt(qx * qx + qy * qy);
            out = d > 0.1 ? border : Colour{fill.r, fill.g, fill.b, 0.85};
            return d < 0.17;
        }));
    }
    // Backgrounds: deep water, lighter towards the top, with slanted light rays.
    for (int g = 0; g < 2; ++g)
    {
        const Colour top = Mix(RandomColour(random, 0.6), {0.4, 0.8, 1, 1}, 0.6), bottom{0.02, 0.06, 0.2, 1};
        const double rays = random.Range(5, 9), phase = random.Unit() * 6.28;
        images.push_back(Draw(jobs, "Backgrounds/sea_0" + std::to_string(g), 128 * scale, 96 * scale, [&](double x, double y, Colour& out) {
            // Adding y * 0.4 to x slants the rays, and max drops the negative half of the sine,
            // leaving dark gaps between them. The factor 1 - y fades them out towards the bottom,
            // and white never exceeds a quarter.
            const double ray = std::max(0.0, std::sin((x + y * 0.4) * rays * 6.28 + phase)) * (1 - y) * 0.25;
            out = Mix(Mix(top, bottom, y), {1, 1, 1, 1}, ray);
            return true;
        }));
    }
    return images;
}

// The XOR gives the sounds another random sequence than GenerateArt gets from the same seed.
// Functions that depend on time alone are passed with Wave::kPure and the jobs. The shots,
// explosions and wave change a generator or filter with each sample, so they need their samples in
// order and must not be marked that way.
std::vector<GeneratedSound> GenerateSounds(uint64_t seed, const BuildJobs* jobs)
{
    Random random(seed ^ 0x5EED5EED5EED5EEDULL);
    std::vector<GeneratedSound> sounds;
    for (int k = 0; k < 3; ++k)
    {
        const double start = random.Range(900, 1400);
        // The noise has its own generator, seeded by a single draw, so the number of samples in
        // this sound does not affect the values drawn for later ones.
        Random noise(random.Next());
        sounds.push_back({"Sounds/shot_" + std::to_string(k), Synthesise(0.18, [&](double t, size_t) {
                              const double pitch = start * std::exp(-t * 12);
                              return (0.6 * std::sin(2 * M_PI * pitch * t) + 0.3 * noise.Range(-1, 1)) *
                                     std::exp(-t * 18);
                          })});
    }
    for (int k = 0; k < 2; ++k)
    {
        const double base = random.Range(1200, 1800);
        sounds.push_back({"Sounds/coin_" + std::to_string(k), Synthesise(0.3, [&](double t, size_t) {
                              // The pitch jumps up by a fifth at 0.08 s and the decay starts
                              // afresh there: the level has dropped to about a third by then and
                              // returns to full for the second note.
                              const double f = t < 0.08 ? base : base * 1.5;
                              return 0.5 * std::sin(2 * M_PI * f * t) * std::exp(-(t < 0.08 ? t : t - 0.08) * 14);
                          }, Wave::kPure, jobs)});
    }
    for (int k = 0; k < 2; ++k)
    {
        Random noise(random.Next());
        double low = 0;
        sounds.push_back({"Sounds/explosion_" + std::to_string(k), Synthesise(0.9, [&](double t, size_t) {
                              // A simple low-pass filter: low moves 8 percent of the way to a new
                              // noise value at each sample, which leaves a rumble. The gain of 2.5
                              // makes up for the level the filter removes.
                              low += (noise.Range(-1, 1) - low) * 0.08;
                              return 2.5 * low * std::exp(-t * 4);
                          })});
    }
    {
        Random noise(random.Next());
        // The smaller step of 0.02 makes this noise duller than the explosions, and the half sine
        // swells from silence to its peak at 1 s and back.
        double low = 0;
        sounds.push_back({"Sounds/wave_0", Synthesise(2.0, [&](double t, size_t) {
                              low += (noise.Range(-1, 1) - low) * 0.02;
                              return 3.0 * low * std::sin(M_PI * t / 2.0);
                          })});
    }
    sounds.push_back({"Sounds/click_0", Synthesise(0.03, [&](double t, size_t) {
                          return 0.7 * std::sin(2 * M_PI * 2500 * t) * std::exp(-t * 200);
                      }, Wave::kPure, jobs)});
    // Music loops: four bars of arpeggiated chords, whole cycles, so the end meets the start.
    const double chords[][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63},
                                {196.0, 246.94, 293.66}};
    for (int k = 0; k < 2; ++k)
    {
        // Half a beat at the drawn tempo: 120 beats per minute give 0.25 s, and 32 such steps make
        // a loop of 8 s.
        const double beat = 60.0 / random.Range(96, 128) / 2;
        // The cast cuts towards zero, so any draw between -1 and 1 leaves the key unchanged; other
        // draws move it by whole semitones.
        const double shift = std::pow(2.0, double(int(random.Range(-3, 3))) / 12.0);
        sounds.push_back({"Music/loop_" + std::to_string(k), Synthesise(beat * 32, [&](double t, size_t) {
                              // With a beat of 0.25, t = 2.6 falls in step 10: chord 10 / 8 = 1,
                              // note 10 % 3 = 1, which is 261.63 Hz before the shift, 0.1 s into
                              // the note. Each note's sine restarts from zero with its envelope,
                              // while the bass, an octave below the chord's first note, runs on t.
                              // The % 4 keeps the index valid should rounding yield step 32.
                              const int step = int(t / beat);
                              const double* chord = chords[(step / 8) % 4];
                              const double f = chord[step % 3] * shift, local = t - step * beat;
                              return 0.35 * std::sin(2 * M_PI * f * local) * std::exp(-local * 5) +
                                     0.1 * std::sin(2 * M_PI * chord[0] * shift / 2 * t);
                          }, Wave::kPure, jobs)});
    }
    return sounds;
}

// Needs at least one column and a cell larger than 4 pixels. The row count rounds up, so 25 images
// in 12 columns take 3 rows, and an empty list still gives one row of background.
GeneratedImage ContactSheet(const std::vector<GeneratedImage>& images, int cell, int columns)
{
    const int rows = int((images.size() + size_t(columns) - 1) / size_t(columns));
    GeneratedImage sheet{"ContactSheet", cell * columns, cell * std::max(rows, 1), {}};
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
        {
            // Squares of 8 pixels in two greys let the transparent parts of an image show.
            const uint8_t grey = ((x / 8 + y / 8) % 2) != 0 ? 200 : 150;
            uint8_t* pixel = sheet.rgba.data() + (size_t(y) * sheet.width + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
    for (size_t i = 0; i < images.size(); ++i)
    {
        const GeneratedImage& image = images[i];
        const int ox = int(i % size_t(columns)) * cell, oy = int(i / size_t(columns)) * cell;
        // Images are shrunk to fit but never enlarged, with 2 pixels free on each side. In a cell
        // of 72, a 128 by 96 image gets the scale 68 / 128 and becomes 68 by 51.
        const double scale = std::min(1.0, double(cell - 4) / std::max(image.width, image.height));
        const int w = std::max(1, int(image.width * scale)), h = std::max(1, int(image.height * scale));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Takes the nearest source pixel; the limits catch a division that rounds up past
                // the last row or column.
                const int sx = std::min(image.width - 1, int(x / scale)), sy = std::min(image.height - 1, int(y / scale));
                const uint8_t* from = image.rgba.data() + (size_t(sy) * image.width + sx) * 4;
                uint8_t* to = sheet.rgba.data() + (size_t(oy + 2 + y) * sheet.width + ox + 2 + x) * 4;
                // Blends by the source's alpha: 200 at alpha 128 over 150 gives (200 * 128 + 150 *
                // 127) / 255 = 175. The sheet's own alpha is left at 255.
                for (int c = 0; c < 3; ++c)
                    to[c] = uint8_t((from[c] * from[3] + to[c] * (255 - from[3])) / 255);
            }
    }
    return sheet;
}

namespace
{
// Rows are copied in reverse, the image's first row into the view's last, because the two count
// rows from opposite ends.
bool WriteImage(const std::string& path, const GeneratedImage& image)
{
    OwnedPixelImage view(image.width, image.height, kTexFormatRGBA32);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + size_t(y) * image.width * 4, size_t(image.width) * 4,
                    view.GetRowPtr(image.height - 1 - y));
    return EncodeImageToPNGFile(view, path);
}
} // namespace

// On failure the error names the file concerned, and files written before it stay in the folder.
bool WriteGeneratedContent(const std::string& folder, uint64_t seed, bool sounds, std::string& error,
                           const BuildJobs* jobs)
{
    // The order in this list also decides each image's cell on the contact sheet and its line in
    // the index.
    std::vector<GeneratedImage> images = GenerateArt(seed, 1, jobs);
    for (GeneratedImage& image : GenerateGameArt(seed, jobs))
        images.push_back(std::move(image));
    // The files are encoded and written side by side; the first that fails, in order, is named.
    const bool imagesWritten = ForEachBuildPieceOrError(jobs, images.size(), [&](size_t i, std::string& failure) {
        const std::string path = folder + "/Art/" + images[i].name + ".png";
        // The result is not looked at, since a folder that could not be made shows up as a failed
        // WriteImage. Each piece has its own error_code, so pieces running side by side share
        // none.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (WriteImage(path, images[i]))
            return true;
        failure = "cannot write " + path;
        return false;
    }, error);
    if (!imagesWritten)
        return false;
    std::error_code failure;
    std::vector<GeneratedSound> allSounds;
    if (sounds)
    {
        allSounds = GenerateSounds(seed, jobs);
        for (GeneratedSound& sound : GenerateGameSounds(seed, jobs))
            allSounds.push_back(std::move(sound));
    }
    for (const GeneratedSound& sound : allSounds)
    {
        const std::string path = folder + "/" + sound.name + ".wav";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
        const std::vector<uint8_t> bytes = WriteWav16(sound.sound);
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // fclose comes first so that the file is closed even after a short write. Its result
        // counts as well, because buffered bytes may only fail to reach the disk at that point.
        if ((out != nullptr && std::fclose(out) != 0) || !written)
        {
            error = "cannot write " + path;
            return false;
        }
    }
    // The sheet and the index below must use the same column count, or the index would point at
    // the wrong cells.
    constexpr int kCell = 72, kColumns = 12;
    if (!WriteImage(folder + "/Art/ContactSheet.png", ContactSheet(images, kCell, kColumns)))
    {
        error = "cannot write " + folder + "/Art/ContactSheet.png";
        return false;
    }
    // Each line holds row, column and name, both counted from zero: image 14 is written as "1 2
    // Digits/digit_09".
    std::string index;
    for (size_t i = 0; i < images.size(); ++i)
        index += std::to_string(i / kColumns) + " " + std::to_string(i % kColumns) + " " + images[i].name + "\n";
    FILE* out = std::fopen((folder + "/Art/ContactSheet.txt").c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(index.data(), 1, index.size(), out) == index.size();
    if ((out != nullptr && std::fclose(out) != 0) || !written)
    {
        error = "cannot write " + folder + "/Art/ContactSheet.txt";
        return false;
    }
    return true;
}
