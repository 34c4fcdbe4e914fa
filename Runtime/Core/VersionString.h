#pragma once

#include <cstdint>

// Packs an engine version text such as "4.3.1f1" into one integer that compares as the versions
// do (0x04318001): bits 24-31 the major version in two decimal digits, 20-23 minor, 16-19 fix,
// 13-15 the release type (final 0x8000, beta 0x6000, alpha 0x4000, development 0x2000, other 0),
// 0-11 the build number in three decimal digits. An empty text gives 0.
uint32_t ParseVersionString(const char* text);
