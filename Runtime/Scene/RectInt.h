#pragma once

// A rectangle of whole pixels by its corner (x, y) and its size.
struct RectInt
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RectInt&) const = default;
};
