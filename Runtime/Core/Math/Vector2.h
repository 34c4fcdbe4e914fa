/*
 * Holds two floats that default to zero and compare exactly.
 */
#pragma once

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2f() = default;
    Vector2f(float xValue, float yValue) : x(xValue), y(yValue) {}
    bool operator==(const Vector2f&) const = default;
};
