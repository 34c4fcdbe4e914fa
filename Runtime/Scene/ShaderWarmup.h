#pragma once

// What one warm-up did.
struct ShaderWarmupCounts
{
    int shaders = 0;
    int combinations = 0;
};

// Draws a hidden, degenerate triangle with every ordinary pass of every loaded shader, once per
// keyword combination of its larger program variant set, so that the first real frames do not
// stall on program creation. A pass or variant set shared by several shaders is drawn once.
// Prints "Shader warmup: N shaders M combinations T s"; nothing without a device.
ShaderWarmupCounts WarmupAllShaders();
