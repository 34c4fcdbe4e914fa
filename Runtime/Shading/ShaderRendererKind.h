#pragma once

// The renderer kind of the device shaders are built for: it decides which "SubProgram" platform
// lists are kept and whether failed GPU programs are kept anyway (kind 4). This device is 8.
int GetShaderRendererKind();
void SetShaderRendererKind(int kind);
