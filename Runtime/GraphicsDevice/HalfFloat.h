#pragma once

#include <cstdint>

// IEEE 754 binary16 conversions for uploading 32-bit float images as half floats.
// FloatToHalf rounds to nearest even, keeps infinities and NaNs (quiet) and produces subnormals.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
// Converts `count` floats.
void ConvertFloatsToHalves(const float* source, uint16_t* destination, int count);
