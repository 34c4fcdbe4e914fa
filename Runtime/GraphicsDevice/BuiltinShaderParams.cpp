/*
 * Starts the built-in values at zero, except x of the eight light positions, set to 1.
 */
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

BuiltinShaderParamValues::BuiltinShaderParamValues() : vectors(), instanceScale()
{
    for (int light = 0; light < 8; ++light)
        vectors[kShaderVecLightPosition0 + light].x = 1.0f;
    for (Matrix4x4f& matrix : matrices)
        matrix.SetZero();
}
