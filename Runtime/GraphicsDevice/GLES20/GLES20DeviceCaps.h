#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <string>

// Whether `name` is one of the blank-separated words of `extensions`. A null or empty name, or
// one holding a blank, never matches.
bool FindExtensionWord(const char* extensions, const char* name);

// Whether the current context's extension string lists `name`. The string is copied from GL by
// RefreshGLExtensionString (at each device creation and context reset), never kept as GL's
// pointer, which does not outlive its context.
bool QueryGLExtension(const char* name);
// Copies the extension string of the current context; false (and no extensions) when GL gives
// none.
bool RefreshGLExtensionString();
const std::string& GetGLExtensionString();

// Fills the record from the current context: identity strings, entry points (through the
// lookup), limits, extension flags, format tables and render-target probes.
// `physicalMemoryMB` is the host's figure (0 when unknown).
void InitGLES20Caps(DeviceCapabilities& caps, GLProcLookup lookup, void* userData, int physicalMemoryMB);
// The driver's identity, written to the console too.
void ReadGLInfoStrings(DeviceCapabilities& caps, int physicalMemoryMB);
// The flags that depend on others, once the device exists.
void FinishDeviceCapabilities(DeviceCapabilities& caps, int physicalMemoryMB);

// The physical memory rounded up to a power of two, a quarter of it.
float EstimateVideoMemoryMB(int physicalMemoryMB);
// The driver name after "OpenGL ES <version> ", or "n/a".
std::string ParseDriverLibrary(const char* version);

// Whether a colour texture of the format makes the bound 8x8 probe framebuffer (with its
// 16-bit depth renderbuffer) complete. Each probe uses a texture of its own: a failed probe can spoil the
// next on a shared one.
bool ProbeRenderTargetFormat(GLenum internalFormat, GLenum format, GLenum type);

// For tests: the renderer name and the extension string the capability reader takes in place
// of the driver's, so that the branches for other GPUs run here too. Null puts the driver's
// back. They stay until changed.
void SetGLRendererNameOverride(const char* name);
void SetGLExtensionStringOverride(const char* extensions);
