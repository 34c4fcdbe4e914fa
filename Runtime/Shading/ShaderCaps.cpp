#include "Runtime/Shading/ShaderCaps.h"

ShaderCaps ShaderCaps::GLES20Mesa()
{
    // Mesa's ES 2.0 context: full non-power-of-two support, min/max blending, no shadow samplers,
    // combined texture units clamped to 8.
    return ShaderCaps();
}

namespace
{
ShaderCaps s_Caps;
}

ShaderCaps& GetShaderCaps() { return s_Caps; }
void SetShaderCaps(const ShaderCaps& caps) { s_Caps = caps; }
