/*
 * Skips uniform uploads whose values the GL program already holds, by keeping a copy of the last
 * values sent per location. Create must size the table before Set can filter anything, and since
 * glUniform calls act on the current program, that program must be bound when Set runs.
 */
#include "Runtime/GraphicsDevice/GLES20/UniformCacheGLES20.h"

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>

void UniformCacheGLES20::Create(GpuProgramParameters& parameters, int fogParamsLocation, int fogColorLocation,
                                int fogDepthLocation)
{
    // The -1 gives an empty table when no location is in use; a largest location of 7 gives 8
    // slots.
    int largest = std::max(
        {-1, parameters.GetBuiltinParams().scale.gpuIndex, fogParamsLocation, fogColorLocation, fogDepthLocation});
    for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
        if (IsVectorSlot(param))
            largest = std::max(largest, param.index);
    m_Slots.assign(static_cast<size_t>(largest + 1), Slot{});
    // All-ones bytes are a NaN in each float, so a first upload of zeros still differs from the
    // slot and goes out.
    if (!m_Slots.empty())
        memset(m_Slots.data(), 0xFF, m_Slots.size() * sizeof(Slot));
}

void UniformCacheGLES20::Set(int components, bool integer, int location, const float* values)
{
    if (location < 0 || components < 1 || components > 4)
        return;
    const size_t bytes = static_cast<size_t>(components) * sizeof(float);
    // Locations past the table are uploaded on every call.
    if (location < static_cast<int>(m_Slots.size()))
    {
        float* slot = m_Slots[location].values;
        // Compares bits, so -0.0 after 0.0 is sent again.
        if (memcmp(slot, values, bytes) == 0)
            return;
        memcpy(slot, values, bytes);
    }
    if (integer)
    {
        // Truncates toward zero: 2.9 is sent as 2, though the slot keeps 2.9.
        GLint converted[4];
        for (int i = 0; i < components; ++i)
            converted[i] = static_cast<GLint>(values[i]);
        switch (components)
        {
        case 1: g_GLES.Uniform1iv(location, 1, converted); break;
        case 2: g_GLES.Uniform2iv(location, 1, converted); break;
        case 3: g_GLES.Uniform3iv(location, 1, converted); break;
        default: g_GLES.Uniform4iv(location, 1, converted); break;
        }
        return;
    }
    switch (components)
    {
    case 1: g_GLES.Uniform1fv(location, 1, values); break;
    case 2: g_GLES.Uniform2fv(location, 1, values); break;
    case 3: g_GLES.Uniform3fv(location, 1, values); break;
    default: g_GLES.Uniform4fv(location, 1, values); break;
    }
}
