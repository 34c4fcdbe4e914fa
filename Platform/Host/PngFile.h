#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGBA pixels, rows bottom-up as GL reads them, to a PNG file (top row
// first, as PNG stores it). The file is written to a temporary name and renamed into place, so a
// failed write leaves no partial file. False with the reason in error.
bool WritePngRGBA(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRGBA,
                  std::string* error);
