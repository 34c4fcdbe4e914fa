/*
 * Turns a run of samples into a magnitude spectrum. ComputeSpectrum weights the samples with
 * WindowValue, runs them through Transform and scales the lower half of the bins by the sum of the
 * weights.
 */
#include "Platform/AudioKit/KitInternal.h"

#include <cmath>
#include <complex>

namespace AudioKit
{
namespace Detail
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 transform; size is a power of two.
void Transform(std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    // Bit-reversal reordering: `j` counts with its bits mirrored, so for n = 8, i = 1 pairs with j
    // = 4. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        std::complex<double> w(std::cos(-2.0 * kPi / length), std::sin(-2.0 * kPi / length));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> t(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                std::complex<double> u = x[i + k], v = x[i + k + length / 2] * t;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                t *= w;
            }
        }
    }
}
} // namespace

// `size` must be at least 2 because of the division. An unknown window number gives 1, which
// leaves the samples unweighted.
float WindowValue(int window, int index, int size)
{
    const double a = 2.0 * kPi * index / (size - 1);
    switch (window)
    {
    case 1: return static_cast<float>(1.0 - std::fabs(2.0 * index / (size - 1) - 1.0));
    case 2: return static_cast<float>(0.54 - 0.46 * std::cos(a));
    case 3: return static_cast<float>(0.5 * (1.0 - std::cos(a)));
    case 4: return static_cast<float>(0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a));
    case 5: return static_cast<float>(0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2.0 * a) - 0.01168 * std::cos(3.0 * a));
    default: return 1.0F;
    }
}

// Reads 2 * count samples and writes count values: 512 values take 1024 samples, and at 48000 Hz
// the bins lie 46.875 Hz apart.
bool ComputeSpectrum(const float* samples, int count, int window, float* values)
{
    if (count < 64 || count > 8192 || (count & (count - 1)) != 0)
        return false;
    const int size = count * 2;
    std::vector<std::complex<double>> x(static_cast<size_t>(size));
    double windowSum = 0;
    for (int i = 0; i < size; ++i)
    {
        double w = WindowValue(window, i, size);
        windowSum += w;
        x[static_cast<size_t>(i)] = std::complex<double>(samples[i] * w, 0.0);
    }
    Transform(x);
    // A full-scale sine centred on a bin reads 1 in that bin under every window.
    const double scale = windowSum > 0 ? 2.0 / windowSum : 0.0;
    // The input is real, so the upper half only mirrors the lower and is left out.
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<float>(std::abs(x[static_cast<size_t>(i)]) * scale);
    return true;
}

} // namespace Detail
} // namespace AudioKit
