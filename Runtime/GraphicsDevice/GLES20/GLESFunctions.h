#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "Runtime/GraphicsDevice/GLES20/GLESDrawFunctions.h"

#include <cstddef>

typedef void(GL_APIENTRYP PFNGLQUERYCOUNTERNVPROC)(GLuint id, GLenum target);
typedef void(GL_APIENTRYP PFNGLGETQUERYOBJECTUI64VNVPROC)(GLuint id, GLenum pname, GLuint64* params);

// The core entry points the device calls, as (name without "gl", pointer type).
#define VORTA_GLES_CORE_FUNCTIONS(X)                                  \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                          \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                      \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                    \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                              \
    X(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)          \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                  \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)        \
    X(Clear, PFNGLCLEARPROC)                                          \
    X(ClearColor, PFNGLCLEARCOLORPROC)                                \
    X(ClearDepthf, PFNGLCLEARDEPTHFPROC)                              \
    X(ClearStencil, PFNGLCLEARSTENCILPROC)                            \
    X(ColorMask, PFNGLCOLORMASKPROC)                                  \
    X(CopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)                  \
    X(CullFace, PFNGLCULLFACEPROC)                                    \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)              \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                        \
    X(DepthFunc, PFNGLDEPTHFUNCPROC)                                  \
    X(DepthMask, PFNGLDEPTHMASKPROC)                                  \
    X(Disable, PFNGLDISABLEPROC)                                      \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)    \
    X(Enable, PFNGLENABLEPROC)                                        \
    X(Finish, PFNGLFINISHPROC)                                        \
    X(Flush, PFNGLFLUSHPROC)                                          \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)      \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)            \
    X(FrontFace, PFNGLFRONTFACEPROC)                                  \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC)                        \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                      \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                    \
    X(GenTextures, PFNGLGENTEXTURESPROC)                              \
    X(GetError, PFNGLGETERRORPROC)                                    \
    X(GetFloatv, PFNGLGETFLOATVPROC)                                  \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                              \
    X(GetString, PFNGLGETSTRINGPROC)                                  \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                              \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC)                          \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)              \
    X(Scissor, PFNGLSCISSORPROC)                                      \
    X(StencilFunc, PFNGLSTENCILFUNCPROC)                              \
    X(StencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC)              \
    X(StencilMask, PFNGLSTENCILMASKPROC)                              \
    X(StencilOp, PFNGLSTENCILOPPROC)                                  \
    X(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                  \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                \
    X(TexParameterf, PFNGLTEXPARAMETERFPROC)                          \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                          \
    X(Uniform1fv, PFNGLUNIFORM1FVPROC)                                \
    X(Uniform2fv, PFNGLUNIFORM2FVPROC)                                \
    X(Uniform3fv, PFNGLUNIFORM3FVPROC)                                \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC)                                \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                    \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                    \
    X(Viewport, PFNGLVIEWPORTPROC)                                    \
    X(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)            \
    X(CompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC)      \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)

// The extension entry points, in the order they are resolved.
#define VORTA_GLES_EXTENSION_FUNCTIONS(X)                                            \
    X(PushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC)                               \
    X(PopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC)                                 \
    X(DiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC)                         \
    X(GenQueriesEXT, PFNGLGENQUERIESEXTPROC)                                         \
    X(DeleteQueriesEXT, PFNGLDELETEQUERIESEXTPROC)                                   \
    X(GetQueryObjectuivEXT, PFNGLGETQUERYOBJECTUIVEXTPROC)                           \
    X(GetProgramBinaryOES, PFNGLGETPROGRAMBINARYOESPROC)                             \
    X(ProgramBinaryOES, PFNGLPROGRAMBINARYOESPROC)                                   \
    X(MapBufferOES, PFNGLMAPBUFFEROESPROC)                                           \
    X(UnmapBufferOES, PFNGLUNMAPBUFFEROESPROC)                                       \
    X(MapBufferRangeEXT, PFNGLMAPBUFFERRANGEEXTPROC)                                 \
    X(FlushMappedBufferRangeEXT, PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC)                 \
    X(RenderbufferStorageMultisampleAPPLE, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC) \
    X(ResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC)   \
    X(RenderbufferStorageMultisampleIMG, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEIMGPROC) \
    X(FramebufferTexture2DMultisampleIMG, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC)   \
    X(RenderbufferStorageMultisampleEXT, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC) \
    X(FramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)   \
    X(DrawBuffersNV, PFNGLDRAWBUFFERSNVPROC)                                         \
    X(QueryCounterNV, PFNGLQUERYCOUNTERNVPROC)                                       \
    X(GetQueryObjectui64vNV, PFNGLGETQUERYOBJECTUI64VNVPROC)                         \
    X(AlphaFuncQCOM, PFNGLALPHAFUNCQCOMPROC)

// Every GL call of the device goes through this table, so that a layer can stand between the
// device and GL (the call counter of GLESCallCounter.h). Extension entries are null when
// their name does not resolve; callers check the capability, never the pointer.
struct GLESFunctions
{
#define VORTA_GLES_DECLARE(name, type) type name = nullptr;
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_DECLARE)
    VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_DECLARE)
    VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_DECLARE)
#undef VORTA_GLES_DECLARE
};

// The process-wide table.
extern GLESFunctions g_GLES;

// Each entry's place in the table, for the layers that stand between the device and GL.
enum GLESFunctionIndex
{
#define VORTA_GLES_INDEX(name, type) kGLES_##name,
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_INDEX) VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_INDEX)
        VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_INDEX)
#undef VORTA_GLES_INDEX
            kGLESFunctionCount
};
// The entry's full name ("glEnable"); null for an index out of range.
const char* GetGLESFunctionName(int index);

// Returns the address of a GL entry point by its full name ("glDrawBuffersNV"), or null.
using GLProcLookup = void* (*)(const char* name, void* userData);

// Points the core entries at the linked library.
void LinkGLESCoreFunctions();
// Resolves the extension entries with the lookup, in table order. Every entry is set again
// (null when it does not resolve), never merged with an earlier resolution.
void LoadGLESExtensionFunctions(GLProcLookup lookup, void* userData);
