#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>
#include <vector>

// One recognised markup tag of a rich text: where its "<" stands, how many characters it takes
// (those are not drawn) and what it switches on or off.
struct TextFormatChange
{
    enum Flags
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kImage = 32,
        kClosing = 0x8000,
    };

    int start = 0;
    int length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;
    int material = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    int flags = 0;

    bool IsClosing() const { return (flags & kClosing) != 0; }
};

// Fills `changes` with the tags of the text in the order they stand; leaves it empty when the
// markup does not nest properly (the text is then shown as written, tags included).
void ParseTextFormat(const uint16_t* text, int length, std::vector<TextFormatChange>& changes);
