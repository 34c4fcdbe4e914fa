/*
 * Guards the shader language's process-wide setup with one flag: setup runs once, and cleanup
 * clears the flag so that it can run again.
 */
#include "Runtime/Shading/Glyphon/ShaderLanguageGlobals.h"

#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"

namespace Glyphon
{
namespace
{
bool s_Initialized = false;
}

void InitializeGlobals()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    // Overwrites a limit set before the first call.
    SetGlobalMaximumLOD(2147483647);
    GetGlobalPropertySheet();
}

void CleanupGlobals()
{
    GetGlobalPropertySheet().Clear();
    ClearTagsAndNames();
    SetCurrentShaderName("");
    s_Initialized = false;
}
} // namespace Glyphon
