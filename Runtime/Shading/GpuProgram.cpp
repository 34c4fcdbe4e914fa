/*
 * Creates GPU programs from shader text through one replaceable function pointer, which starts out
 * as the device library's own path.
 */
#include "Runtime/Shading/GpuProgram.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Shading/ShaderRendererKind.h"

namespace
{
// "!!GLES3" also begins with "!!GLES", so the second compare keeps GLES3 texts out of the branch
// for a missing device; they go to the device library either way.
std::unique_ptr<GpuProgram> CreateDeviceProgram(const std::string& text, CreateGpuProgramOutput& output,
                                                ShaderErrors& errors)
{
    // Without a device a GLSL ES text cannot be compiled: its program keeps the text.
    const bool gles = text.compare(0, 6, "!!GLES") == 0 && text.compare(0, 7, "!!GLES3") != 0;
    if (gles && !IsGfxDevicePresent())
        return std::make_unique<GpuProgram>(text);
    return std::unique_ptr<GpuProgram>(::CreateGpuProgram(text.c_str(), GetShaderRendererKind(), output));
}

GpuProgramCreator s_Creator = CreateDeviceProgram;
} // namespace

bool IsGpuProgramTextSupported(const std::string& text)
{
    return IsGpuProgramTextSupported(text.c_str(), GetShaderRendererKind());
}

void SetGpuProgramCreator(GpuProgramCreator creator)
{
    // Null brings back the default creator, so s_Creator can be called without a check.
    s_Creator = creator ? creator : CreateDeviceProgram;
}

std::unique_ptr<GpuProgram> CreateGpuProgram(const std::string& text, CreateGpuProgramOutput& output,
                                             ShaderErrors& errors)
{
    return s_Creator(text, output, errors);
}
