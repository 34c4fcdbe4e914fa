#pragma once

// Light-probe sets the probe tests make by hand: the inner cell of a corner probe and its three
// axis probes, and coefficients that show which probes a blend took and how much of each.
#include "Runtime/Scene/LightProbes.h"

#include <cstddef>
#include <vector>

namespace LightProbeCells
{
// The inner cell of a corner probe (probe 0) and one probe `edge` units along each axis from it
// (probes 1, 2 and 3, along x, y and z): at a position their weights are its offsets from the
// corner along their axes over the edge, the corner's weight what is left.
inline Tetrahedron CornerCell(float edge)
{
    Tetrahedron cell;
    cell.indices[0] = 1;
    cell.indices[1] = 2;
    cell.indices[2] = 3;
    cell.indices[3] = 0;
    for (int r = 0; r < 3; ++r)
        cell.matrix.e[r][r] = 1.0F / edge;
    return cell;
}

// Coefficients for `count` probes, probe p's term k being p * 100 + k.
inline std::vector<LightProbeCoefficients> NumberedCoefficients(size_t count)
{
    std::vector<LightProbeCoefficients> coefficients(count);
    for (size_t p = 0; p < count; ++p)
        for (int k = 0; k < LightProbeCoefficients::kCount; ++k)
            coefficients[p].sh[k] = static_cast<float>(p * 100 + k);
    return coefficients;
}
} // namespace LightProbeCells
