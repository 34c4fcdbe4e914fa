#pragma once

// The mixer's arithmetic, shared by the system's block mix.

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace Detail
{
// Adds frames [begin, end) of a voice reading `data` (frames of `sourceChannels` samples in
// `format`) at 32.32 fixed-point position `pos` moving by `step` per output frame, through the
// sourceChannels x outputChannels gain matrix. False when a non-looping sound ran past its end.
bool MixFrames(const void* data, SoundFormat format, int64_t length, bool loop, int64_t& pos, int64_t step, float* out, int sourceChannels, int outputChannels,
               uint32_t begin, uint32_t end, const float* gains);
// The gain matrix of the pan law (README.md, "Audio kit").
void PanGains(int sourceChannels, int outputChannels, float gain, float pan, float* gains);
// Fixed-point step of a voice at `frequency` into `outputRate`.
int64_t StepOf(double frequency, double outputRate);
} // namespace Detail
} // namespace AudioKit
