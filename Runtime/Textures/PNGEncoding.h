#pragma once

#include "Runtime/Textures/PixelImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes the view as an 8-bit PNG, the file starting with the top of the picture (the view's
// last row): RGB for RGB24 and RGB565 views, RGBA for every other format. Appends to `out`;
// true when any byte was produced.
bool EncodeImageToPNG(const PixelImage& image, std::vector<uint8_t>& out);
// Encodes and writes the file; true when both steps succeed.
bool EncodeImageToPNGFile(const PixelImage& image, const std::string& path);
