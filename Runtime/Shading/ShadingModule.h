#pragma once

// Registers the shader system with the engine: its name tables are emptied when the engine
// shuts down.
void RegisterShadingModule();
// After a context loss, a reload with the shaders flag rebuilds every loaded shader, after the
// reload hook installed before (textures). Installing twice installs once.
void InstallShaderReloadHook();
