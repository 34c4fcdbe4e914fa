#pragma once

#include <vector>

// The 2-D benchmarks' scene: rows of 60 bodies above a 60-unit ground box at y = -1, boxes
// (0.8 x 0.6) and circles (radius 0.35) in turn, every third with a material.
struct StartBody2D
{
    float x, y, mass;
    bool box, material;
};

inline std::vector<StartBody2D> MakeBodyRows2D(int count)
{
    std::vector<StartBody2D> start;
    for (int i = 0; i < count; ++i)
    {
        const float x = -27.0F + 0.9F * static_cast<float>(i % 60) + 0.05F * static_cast<float>((i / 60) % 2);
        const float y = 0.5F + 1.0F * static_cast<float>(i / 60);
        start.push_back({x, y, 0.5F + 0.25F * static_cast<float>(i % 5), i % 2 == 0, i % 3 == 0});
    }
    return start;
}
