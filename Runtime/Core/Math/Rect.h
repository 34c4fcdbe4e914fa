#pragma once

// A rectangle by its corner (x, y) and its size.
struct Rectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Rectf&) const = default;
};
