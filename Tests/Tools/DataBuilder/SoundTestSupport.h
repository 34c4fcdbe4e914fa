#pragma once

#include "Tools/DataBuilder/SoundConversion.h"

#include <algorithm>
#include <cmath>

// Signal to noise of a decoded sound against its source, in decibels (over the frames both have).
inline double SignalToNoise(const PcmSound& source, const PcmSound& decoded)
{
    double signal = 0, noise = 0;
    for (size_t i = 0; i < source.samples.size() && i < decoded.samples.size(); ++i)
    {
        signal += double(source.samples[i]) * source.samples[i];
        const double difference = double(source.samples[i]) - decoded.samples[i];
        noise += difference * difference;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}
