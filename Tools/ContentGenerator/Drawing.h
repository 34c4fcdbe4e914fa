#pragma once

// The drawing and synthesis helpers the generator's art and sounds share.

#include "Tools/ContentGenerator/ContentGenerator.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace content_drawing
{
// splitmix64: the generators' own numbers, the same everywhere.
class Random
{
public:
    explicit Random(uint64_t seed) : m_State(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From 0 up to 1.
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double low, double high) { return low + (high - low) * Unit(); }

private:
    uint64_t m_State;
};

struct Colour
{
    double r, g, b, a;
};

Colour Mix(const Colour& a, const Colour& b, double t);

// Coverage of a shape, sampled 4 x 4 per pixel: the shade answers whether the point (fractions of
// the image, y down) is inside and its colour. The shade reads nothing it changes, so bands of
// rows are drawn side by side (in a large image: a small one is over before jobs would have
// started).
GeneratedImage Draw(const BuildJobs* jobs, const std::string& name, int width, int height,
                    const std::function<bool(double x, double y, Colour& colour)>& shade);

// A saturated colour of a random hue, `lightness` of the way from black.
Colour RandomColour(Random& random, double lightness);

// Whether the point lies inside the polygon (the odd rule).
bool InPolygon(double x, double y, const std::pair<double, double>* points, size_t count);
bool InPolygon(double x, double y, std::initializer_list<std::pair<double, double>> points);

// Seven segments a b c d e f g, lit per digit.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Whether the point (fractions of a digit's cell, y down) lies on segment `index` (0-6: a to g).
bool Segment(int index, double x, double y);

// A short sound of `seconds` whose sample at time t (seconds) the function gives, from -1 to 1.
// A wave that keeps state between samples (noise, a filter) is sampled in order; a pure one, a
// function of t alone, in blocks side by side.
enum class Wave
{
    kStateful,
    kPure,
};
PcmSound Synthesise(double seconds, const std::function<double(double t, size_t i)>& wave,
                    Wave kind = Wave::kStateful, const BuildJobs* jobs = nullptr);

} // namespace content_drawing
