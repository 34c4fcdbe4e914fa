/*
 * Turns small point and time functions into finished pictures and sounds. Draw and Synthesise own
 * the pixel and sample loops: they call the caller's function at each point or moment, clamp what
 * it gives and convert it to 8-bit colour or 16-bit samples. The polygon, segment and colour
 * helpers are building blocks for such functions. Work may be split through ForEachBuildPiece,
 * each piece writing its own rows or samples, so the split does not change the result. Only waves
 * that carry state from sample to sample must run in order, on one path.
 */
#include "Tools/ContentGenerator/Drawing.h"

#include "Tools/DataBuilder/BuildJobs.h"

#include <algorithm>
#include <cmath>

namespace content_drawing
{
Colour Mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Coverage of a shape given as a signed distance (negative inside), sampled 4 x 4 per pixel. The
// shade reads nothing it changes, so bands of rows are drawn side by side (in a large image: a
// small one is over before jobs would have started).
GeneratedImage Draw(const BuildJobs* jobs, const std::string& name, int width, int height,
                    const std::function<bool(double x, double y, Colour& colour)>& shade)
{
    GeneratedImage image{name, width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    constexpr int kBandPixels = 16384;
    // A band holds as many whole rows as fit in kBandPixels, but at least one. A picture 683 wide
    // gets 16384 / 683 = 23 rows a band, so 384 rows make 17 bands, the last one shorter; a 64 x
    // 64 picture is a single band.
    const int bandRows = std::max(1, kBandPixels / std::max(width, 1));
    ForEachBuildPiece(jobs, size_t((height + bandRows - 1) / bandRows), [&](size_t band) {
        for (int y = int(band) * bandRows; y < std::min(height, (int(band) + 1) * bandRows); ++y)
            for (int x = 0; x < width; ++x)
            {
                double r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                    {
                        Colour colour{0, 0, 0, 0};
                        if (!shade((x + (sx + 0.5) / 4.0) / width, (y + (sy + 0.5) / 4.0) / height, colour))
                            continue;
                        // Colours are summed weighted by their alpha, so that dividing by the
                        // summed alpha below gives the covered samples' own colour. Without the
                        // weight, edges would darken towards the black of the missed samples.
                        r += colour.r * colour.a;
                        g += colour.g * colour.a;
                        b += colour.b * colour.a;
                        a += colour.a;
                    }
                uint8_t* pixel = image.rgba.data() + (size_t(y) * width + x) * 4;
                if (a > 0)
                {
                    pixel[0] = uint8_t(std::lround(std::clamp(r / a, 0.0, 1.0) * 255));
                    pixel[1] = uint8_t(std::lround(std::clamp(g / a, 0.0, 1.0) * 255));
                    pixel[2] = uint8_t(std::lround(std::clamp(b / a, 0.0, 1.0) * 255));
                }
                // Missed samples count as zero alpha: 8 opaque hits of 16 give 0.5, stored as 128.
                pixel[3] = uint8_t(std::lround(std::clamp(a / 16.0, 0.0, 1.0) * 255));
            }
        return true;
    });
    return image;
}

Colour RandomColour(Random& random, double lightness)
{
    // The whole part of the hue picks one of six sectors and the fraction f blends within it; one
    // channel is held at `low`, so no colour is fully pure. Takes exactly one number from the
    // stream.
    const double hue = random.Unit() * 6.0;
    const double f = hue - std::floor(hue);
    const int sector = int(hue);
    const double q = 1 - f, low = 0.25;
    Colour c{};
    switch (sector)
    {
    case 0: c = {1, f, low, 1}; break;
    case 1: c = {q, 1, low, 1}; break;
    case 2: c = {low, 1, f, 1}; break;
    case 3: c = {low, q, 1, 1}; break;
    case 4: c = {f, low, 1, 1}; break;
    default: c = {1, low, q, 1}; break;
    }
    return Mix({0, 0, 0, 1}, c, lightness);
}

// Takes its corners from where they stand: a shade runs for every sample of every pixel, and
// allocating a list there would serialise drawing jobs on the allocator.
bool InPolygon(double x, double y, const std::pair<double, double>* points, size_t count)
{
    bool inside = false;
    // Starting j at the last point closes the outline. The first test skips edges that do not
    // cross the point's row, horizontal ones included, so the division is never by zero.
    for (size_t i = 0, j = count - 1; i < count; j = i++)
        if ((points[i].second > y) != (points[j].second > y) &&
            x < (points[j].first - points[i].first) * (y - points[i].second) / (points[j].second - points[i].second) +
                    points[i].first)
            inside = !inside;
    return inside;
}

bool InPolygon(double x, double y, std::initializer_list<std::pair<double, double>> points)
{
    return InPolygon(x, y, points.begin(), points.size());
}

PcmSound Synthesise(double seconds, const std::function<double(double t, size_t i)>& wave,
                    Wave kind, const BuildJobs* jobs)
{
    PcmSound sound{1, 22050, {}};
    // A fraction of a sample is cut off: 0.5 seconds give 11025 samples.
    const size_t count = size_t(seconds * sound.frequency);
    sound.samples.resize(count);
    const auto sample = [&](size_t i) {
        sound.samples[i] =
            int16_t(std::lround(std::clamp(wave(double(i) / sound.frequency, i), -1.0, 1.0) * 32000.0));
    };
    // Each call here may depend on the one before it, so `jobs` is ignored.
    if (kind == Wave::kStateful)
    {
        for (size_t i = 0; i < count; ++i)
            sample(i);
        return sound;
    }
    constexpr size_t kBlock = 8192;
    ForEachBuildPiece(jobs, (count + kBlock - 1) / kBlock, [&](size_t block) {
        for (size_t i = block * kBlock; i < std::min(count, (block + 1) * kBlock); ++i)
            sample(i);
        return true;
    });
    return sound;
}

bool Segment(int index, double x, double y)
{
    const double t = 0.12; // half thickness
    switch (index)
    {
    case 0: return std::fabs(y - 0.1) < t && x > 0.2 && x < 0.8;
    case 1: return std::fabs(x - 0.8) < t && y > 0.1 && y < 0.5;
    case 2: return std::fabs(x - 0.8) < t && y > 0.5 && y < 0.9;
    case 3: return std::fabs(y - 0.9) < t && x > 0.2 && x < 0.8;
    case 4: return std::fabs(x - 0.2) < t && y > 0.5 && y < 0.9;
    case 5: return std::fabs(x - 0.2) < t && y > 0.1 && y < 0.5;
    default: return std::fabs(y - 0.5) < t && x > 0.2 && x < 0.8;
    }
}

} // namespace content_drawing
