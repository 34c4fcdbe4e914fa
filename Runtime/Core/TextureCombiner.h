#pragma once

#include <cstdint>

// Where a combiner argument is read from.
enum TextureCombinerSource
{
    kCombinerSourcePrevious = 0,
    kCombinerSourceTexture = 1,
    kCombinerSourceConstant = 2,
    kCombinerSourcePrimaryColor = 3,
};

// How an argument's value is taken; values above 3 take the value without selecting components.
enum TextureCombinerOperand
{
    kCombinerOperandColor = 0,
    kCombinerOperandAlpha = 1,
    kCombinerOperandOneMinusColor = 2,
    kCombinerOperandOneMinusAlpha = 3,
};

// Combine expressions over the arguments a0, a1, a2.
enum TextureCombinerOperation
{
    kCombinerOperationReplace = 0,          // a0
    kCombinerOperationModulate = 1,         // a0 * a1
    kCombinerOperationAdd = 2,              // a0 + a1
    kCombinerOperationAddSigned = 3,        // a0 + a1 - 0.5
    kCombinerOperationSubtract = 4,         // a0 - a1
    kCombinerOperationLerp = 5,             // mix(a1, a0, alpha of a2)
    kCombinerOperationDot3 = 6,             // 4 * dot(a0 - 0.5, a1 - 0.5) over rgb
    kCombinerOperationDot3RGBA = 7,         // the same, written to all four components
    kCombinerOperationMultiplyAdd = 8,      // a0 * a2 + a1
    kCombinerOperationMultiplySubtract = 9, // a0 * a2 - a1
    kCombinerOperationTen = 10,             // only decoded when the caller allows it
};

// Splits a packed combiner word. Argument 0 is bits 16-23, argument 1 bits 0-7; argument 2 exists
// only in three-argument words (bit 15 set) and is source 0 with modifier 0 otherwise. The scale
// multiplies the result (1 leaves it unchanged). Without allowOperation10 the three-argument index
// that names operation 10 decodes to the linear blend instead.
void DecodeTextureCombiner(uint32_t word, int& operation, int sources[3], int modifiers[3], int& scale,
                           bool allowOperation10);
