#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"

#include <cstdint>

class GfxDevice;

// Where the draw reads one vertex channel from.
struct VertexChannelSource
{
    const void* address; // or byte offset into the bound buffer
    GLsizei stride;
    GLint components;
    GLenum type; // 0: the channel is not drawn
};

// Points the shader inputs the map binds at their channels, enabling and disabling attribute
// arrays only where that changes. Channels in missingChannels are left out (their default input
// is not fed), and so is a channel without a GL type. Fixed-function texture-coordinate
// generation takes positions or normals on the units that generate from them.
void SetupVertexAttributes(GfxDevice& device, const VertexChannelMap& channels, uint32_t missingChannels,
                           const VertexChannelSource sources[kGfxChannelCount]);
// Buffer bindings through a cache of what is bound, so that a draw repeating the last one's
// buffers and attribute layout issues no binding or pointer call.
void BindArrayBuffer(GLuint buffer);
void BindElementBuffer(GLuint buffer);
void BindBufferTarget(GLenum target, GLuint buffer);
// Deletes the buffers and forgets them wherever the caches hold them (GL unbinds them too).
void DeleteGLBuffers(GLsizei count, const GLuint* buffers);
// Sets one attribute's array unless it already reads that buffer with that layout.
void SetVertexAttribPointer(int location, GLint components, GLenum type, bool normalized, GLsizei stride,
                            const void* pointer);

// Enables exactly the attribute locations of the mask.
void SetEnabledVertexAttributes(uint32_t mask);
// Disables every attribute array the device may have enabled.
void ResetVertexAttribs();
// Forgets the enabled arrays, the bound buffers and the attribute layouts (after GL state was
// reset behind the device).
void ForgetEnabledVertexAttributes();
uint32_t GetEnabledVertexAttributes();

// The GL attribute location of a shader input; -1 for an input without one.
int GetShaderInputAttributeLocation(int input);
