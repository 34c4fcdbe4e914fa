// A GPU program text of any bytes is classified and split into its vertex and fragment texts the
// way the device splits "!!GLES" programs, and a fixed-function key of any bytes is turned into
// GLSL; none of it may read or write out of bounds. No GL context is needed: the classification
// runs for a renderer kind that compiles nothing.
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramKey.h"
#include "Runtime/GraphicsDevice/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    CreateGpuProgramOutput output;
    IsGpuProgramTextSupported(text.c_str(), 2);
    if (CreateGpuProgram(text.c_str(), 2, output) != nullptr)
        std::abort(); // nothing is made on a renderer that takes no program kind

    std::string common = text;
    std::string vertex, fragment;
    ExtractDefineBlock(common, "VERTEX", vertex);
    ExtractDefineBlock(common, "FRAGMENT", fragment);
    if (vertex.size() + fragment.size() + common.size() > text.size())
        std::abort(); // the parts never hold more than the text
    InsertFragmentPrecision(common + fragment, size % 2 == 0);

    FixedFunctionProgramKey key;
    memcpy(&key, data, size < sizeof(key) ? size : sizeof(key));
    // Flags are bools: give them valid values, as a collected key has.
    bool* flags[] = {&key.lighting, &key.separateSpecular, &key.allLightsDirectional, &key.points,
                     &key.colorFromUniform, &key.ambientDiffuseFromVertexColor, &key.emissionFromVertexColor};
    for (bool* flag : flags)
        *flag = (*reinterpret_cast<uint8_t*>(flag) & 1) != 0;
    for (bool& cube : key.cubeTexture)
        cube = (reinterpret_cast<uint8_t&>(cube) & 1) != 0;
    GenerateFixedFunctionVertexShader(key);
    GenerateFixedFunctionFragmentShader(key);
    return 0;
}
