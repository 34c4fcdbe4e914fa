/*
 * Holds the process-wide table of GL entry points and fills its core entries from the linked
 * library and its extension entries through the caller's lookup.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"

GLESFunctions g_GLES;

namespace
{
// The three lists must expand here in the same order as in GLESFunctionIndex, because its values
// index this array.
const char* const kGLESFunctionNames[kGLESFunctionCount] = {
#define VORTA_GLES_NAME(name, type) "gl" #name,
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_NAME) VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_NAME)
        VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_NAME)
#undef VORTA_GLES_NAME
};
} // namespace

const char* GetGLESFunctionName(int index)
{
    return index >= 0 && index < kGLESFunctionCount ? kGLESFunctionNames[index] : nullptr;
}

void LinkGLESCoreFunctions()
{
#define VORTA_GLES_LINK(name, type) g_GLES.name = &gl##name;
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_LINK)
    VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_LINK)
#undef VORTA_GLES_LINK
}

void LoadGLESExtensionFunctions(GLProcLookup lookup, void* userData)
{
// A null lookup sets every extension entry to null.
#define VORTA_GLES_RESOLVE(name, type) \
    g_GLES.name = reinterpret_cast<type>(lookup != nullptr ? lookup("gl" #name, userData) : nullptr);
    VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_RESOLVE)
#undef VORTA_GLES_RESOLVE
}
