#pragma once

#include "Runtime/Core/LabeledString.h"

#include <cstddef>
#include <string_view>

// Fog modes a fog variant of a GLSL program is built for.
enum FogMode
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// Rewrites a vertex and fragment source pair in place so the linked pair applies fog of the given
// mode, reading the uniforms _vorta_FogParams, _vorta_FogDepth (the weights of the clip
// position's z and w that give the view-space depth) and _vorta_FogColor that the device fills. With
// perVertexColor the vertex stage outputs the fog factor and the pre-multiplied fog colour (two
// varyings); otherwise it outputs one float and the fragment stage mixes. A mode outside 1 to 3
// only inserts the declarations. Returns false when a source has no gl_Position write or no
// colour output write, or the write ends the text; the sources may then hold part of the patch
// and must be discarded.
bool PatchShaderFog(LabeledString& vertexSource, LabeledString& fragmentSource, int fogMode,
                    bool perVertexColor);

// Whether the vertex source leaves room for the two varyings of the per-vertex colour variant
// on a device with maxVaryingVectors varying vectors (the device's capability record holds it).
bool CanAddFogVaryings(std::string_view vertexSource, int maxVaryingVectors);

// Whether an active uniform name of the given length denotes an array: its size is above 1, or
// the name ends in "[0]". The latter answer also goes to endsWithIndex when that is not null.
bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* endsWithIndex);

// Replaces every occurrence of what from startPosition on; the search resumes after each
// inserted text, so a replacement that contains what is not replaced again.
void ReplaceAllOccurrences(LabeledString& text, std::string_view what, std::string_view with,
                           size_t startPosition);
