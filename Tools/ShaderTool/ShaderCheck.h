#pragma once

#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <string>
#include <vector>

// The capability records a check can run against: "gles20", the record the OpenGL ES 2.0 device
// fills on this machine's Mesa driver, and "reduced", a device without fixed-function passes,
// grab passes or min/max blending and with one texture unit. False for any other name.
bool ShaderCapsByName(const std::string& name, DeviceCapabilities& caps);

// Parses and builds each file against the current capability record and describes the result;
// false when any file had an error or builds to nothing that can draw.
bool CheckShaderFiles(const std::vector<std::string>& paths, std::string& report);
