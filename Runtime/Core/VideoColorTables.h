#pragma once

#include <cstdint>

// The integer colour conversion of video frames (studio-range Y, U and V to 8-bit R, G and B),
// made on first use and shared by every video and camera texture: indexed 0..255.
//   R = clamp[384 + luma[Y] + redFromV[V]]
//   G = clamp[384 + luma[Y] - greenFromV[V] - greenFromU[U]]
//   B = clamp[384 + luma[Y] + blueFromU[U]]
struct VideoColorTables
{
    int redFromV[256];
    int greenFromV[256];
    int greenFromU[256];
    int blueFromU[256];
    int luma[256];
    // 384 zeros, 0..255, 384 times 255: clamp[384 + x] for x in -384..639.
    uint8_t clamp[1024];
};

const VideoColorTables& GetVideoColorTables();
