#pragma once

// The core entry points of programs, buffers and draws, as (name without "gl", pointer type);
// part of the device's entry-point table (GLESFunctions.h).
#define VORTA_GLES_DRAW_FUNCTIONS(X)                                  \
    X(AttachShader, PFNGLATTACHSHADERPROC)                            \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                \
    X(BufferData, PFNGLBUFFERDATAPROC)                                \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                          \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                          \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                          \
    X(CreateShader, PFNGLCREATESHADERPROC)                            \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                          \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                          \
    X(DeleteShader, PFNGLDELETESHADERPROC)                            \
    X(DrawArrays, PFNGLDRAWARRAYSPROC)                                \
    X(DrawElements, PFNGLDRAWELEMENTSPROC)                            \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)      \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                \
    X(GetActiveAttrib, PFNGLGETACTIVEATTRIBPROC)                      \
    X(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                    \
    X(GetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                  \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                  \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                            \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                    \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                              \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                              \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                            \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                  \
    X(Uniform1iv, PFNGLUNIFORM1IVPROC)                                \
    X(Uniform2iv, PFNGLUNIFORM2IVPROC)                                \
    X(Uniform3iv, PFNGLUNIFORM3IVPROC)                                \
    X(Uniform4iv, PFNGLUNIFORM4IVPROC)                                \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)
