#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lossless video fixtures for the video player's tests and benchmark: planar 4:2:0 frames
// written as FFV1 in Matroska by the codec libraries' own encoder and muxer, with an optional
// audio track of 16-bit PCM.
namespace VideoFixture
{
struct Planes
{
    std::vector<uint8_t> y, u, v;
};

// `count` frames of seeded planes, kept inside the studio range so that no channel clamps.
std::vector<Planes> SeededFrames(int width, int height, int count, uint32_t seed);

// Interleaved 16-bit samples from the movie's start.
struct Sound
{
    int rate = 48000;
    int channels = 2;
    std::vector<int16_t> samples;
};

// False when the libraries refuse any step. Without a sound the file has no audio track.
bool Write(const std::string& path, int width, int height, int framesPerSecond, const std::vector<Planes>& frames,
           const Sound* sound = nullptr);
} // namespace VideoFixture
