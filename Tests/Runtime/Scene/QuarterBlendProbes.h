#pragma once

// A set of four light probes in one cell around the point (0, 0, 0): the corner probe at
// (-1, -1, -1) and one four units along each axis from it, so that each weighs a quarter at the
// cell's centre. Each probe has a constant term (L0) and a z term (L2) per colour channel.
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Scene/LightProbeCells.h"

#include <gtest/gtest.h>

#include <vector>

namespace QuarterBlendProbes
{
inline constexpr float kL0[4][3] = {{0.8F, 0.2F, 0.4F}, {0.4F, 0.6F, 0.0F}, {1.2F, 0.2F, 0.8F}, {2.0F, 0.6F, 0.4F}};
inline constexpr float kL2[4][3] = {{0.1F, -0.2F, 0.0F}, {0.3F, 0.0F, 0.2F}, {-0.1F, 0.2F, 0.2F}, {0.5F, 0.0F, -0.4F}};

inline std::vector<Vector3f> Positions()
{
    return {Vector3f(-1, -1, -1), Vector3f(3, -1, -1), Vector3f(-1, 3, -1), Vector3f(-1, -1, 3)};
}

// The set in a new lightmap settings object (owned by the object model; the caller installs it).
inline LightmapSettings* MakeLightmapSettingsWithProbes()
{
    auto* probes = CreateObjectFromCode<LightProbes>();
    const std::vector<Vector3f> positions = Positions();
    std::vector<LightProbeCoefficients> coefficients(4);
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 3; ++c)
        {
            coefficients[static_cast<size_t>(p)].sh[c] = kL0[p][c];
            coefficients[static_cast<size_t>(p)].sh[6 + c] = kL2[p][c];
        }
    EXPECT_TRUE(probes->SetBakedData(positions, coefficients, {LightProbeCells::CornerCell(4.0F)},
                                     std::vector<Vector3f>(4, Vector3f(0, 0, 1))));
    LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
    lightmaps->SetLightProbes(probes);
    return lightmaps;
}

// The light on a surface facing -z, c0 L0 - c1 L2 per channel: of the quarter blend, or of one
// probe alone.
inline void LightFacingMinusZ(float light[3], int probe = -1)
{
    const float c0 = 0.282095F, c1 = 0.325735F;
    for (int c = 0; c < 3; ++c)
        light[c] = probe >= 0 ? c0 * kL0[probe][c] - c1 * kL2[probe][c]
                              : c0 * 0.25F * (kL0[0][c] + kL0[1][c] + kL0[2][c] + kL0[3][c]) -
                                    c1 * 0.25F * (kL2[0][c] + kL2[1][c] + kL2[2][c] + kL2[3][c]);
}
} // namespace QuarterBlendProbes
