#pragma once

#include "Runtime/GraphicsDevice/GpuProgram.h"

#include <memory>
#include <string>

class ShaderErrors;

// Whether the device shaders are built for (GetShaderRendererKind) can take a program written
// in this text form.
bool IsGpuProgramTextSupported(const std::string& text);

// Creates the program for a text through the installed creator, which fills `output` (parameters,
// channels, per-fog-mode flag) the way the device does; the device's messages are added to
// errors. The default creator makes every kind through the device library's CreateGpuProgram,
// except "!!GLES" texts while no device is installed, which become plain programs keeping their
// text; tests install creators of their own.
using GpuProgramCreator = std::unique_ptr<GpuProgram> (*)(const std::string& text, CreateGpuProgramOutput& output,
                                                          ShaderErrors& errors);
void SetGpuProgramCreator(GpuProgramCreator creator);
std::unique_ptr<GpuProgram> CreateGpuProgram(const std::string& text, CreateGpuProgramOutput& output,
                                             ShaderErrors& errors);
