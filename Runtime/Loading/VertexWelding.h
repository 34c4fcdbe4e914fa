#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

// Merges vertices whose positions are exactly equal (signed zeros count as equal) and rewrites
// the triangle indices to the kept vertices. remap gets, for each input vertex, its new index.
// True when at least one vertex was merged; false leaves positions and indices as they were (remap
// is then the identity), also when an index is not below the vertex count, which is reported.
bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<int32_t>& remap);
