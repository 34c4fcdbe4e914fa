#pragma once

// Registers the textures module: its classes in place of the core's stand-ins.
void RegisterTexturesModule();

// After a context loss the device asks for its resources again: every texture is taken off
// and uploaded anew, then the hook installed before (shaders, render textures) runs. Installing
// twice installs once.
void InstallTextureReloadHook();
// Points the quality settings' texture limit and anisotropic filtering services at the texture
// class, keeping the other services as installed.
void InstallTextureQualityServices();
