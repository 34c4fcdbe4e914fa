/*
 * Holds the process-wide renderer kind, 8 until the setter changes it.
 */
#include "Runtime/Shading/ShaderRendererKind.h"

namespace
{
int s_RendererKind = 8;
}

int GetShaderRendererKind() { return s_RendererKind; }
void SetShaderRendererKind(int kind) { s_RendererKind = kind; }
