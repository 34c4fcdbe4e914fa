/*
 * Unpacks a 32-bit combiner word into an operation, its arguments and a result scale, using shifts
 * and masks alone.
 */
#include "Runtime/Core/TextureCombiner.h"

namespace
{
constexpr uint32_t kThreeArgumentBit = 1u << 15;
// Indexed by bits 13-14 of a three-argument word, so the order of the entries matters.
constexpr int kThreeArgumentOperations[4] = {
    kCombinerOperationLerp,
    kCombinerOperationMultiplyAdd,
    kCombinerOperationTen,
    kCombinerOperationMultiplySubtract,
};
} // namespace

void DecodeTextureCombiner(uint32_t word, int& operation, int sources[3], int modifiers[3], int& scale,
                           bool allowOperation10)
{
    sources[0] = static_cast<int>((word >> 16) & 0x3);
    modifiers[0] = static_cast<int>((word >> 18) & 0x3F);
    sources[1] = static_cast<int>(word & 0x3);
    modifiers[1] = static_cast<int>((word >> 2) & 0x3F);

    // For example, 0x01008900 has bit 15 set and decodes to the linear blend with source 2 = 1,
    // modifier 2 = 3 and scale 1.
    if (word & kThreeArgumentBit)
    {
        sources[2] = static_cast<int>((word >> 8) & 0x3);
        // Only the two high bits are stored: the third argument always selects an alpha.
        modifiers[2] = static_cast<int>(((word >> 11) & 0x3) << 1) | 1;
        operation = kThreeArgumentOperations[(word >> 13) & 0x3];
        if (operation == kCombinerOperationTen && !allowOperation10)
            operation = kCombinerOperationLerp;
    }
    else
    {
        sources[2] = 0;
        modifiers[2] = 0;
        operation = static_cast<int>((word >> 8) & 0x7F);
    }

    scale = static_cast<int>(word >> 24);
}
