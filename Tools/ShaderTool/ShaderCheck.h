#pragma once

#include "Runtime/Shading/ShaderCaps.h"

#include <string>
#include <vector>

// The capability records the check can run against: "gles20" (this device) and "reduced".
bool ShaderCapsByName(const std::string& name, ShaderCaps& caps);

// Parses and builds each file against the current capability record and describes the result;
// false when any file had an error or builds to nothing that can draw.
bool CheckShaderFiles(const std::vector<std::string>& paths, std::string& report);
