#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"

#include "Runtime/Core/LogAssert.h"

#include <cstring>

namespace
{
using AnyFunction = void (*)();
AnyFunction s_Real[kGLESFunctionCount];
uint64_t s_Counts[kGLESFunctionCount];
bool s_Installed = false;

template <int Index, typename Function>
struct CountingThunk;

template <int Index, typename Result, typename... Arguments>
struct CountingThunk<Index, Result(GL_APIENTRY*)(Arguments...)>
{
    static Result GL_APIENTRY Call(Arguments... arguments)
    {
        ++s_Counts[Index];
        return reinterpret_cast<Result(GL_APIENTRY*)(Arguments...)>(s_Real[Index])(arguments...);
    }
};
} // namespace

GLESCallCounter::GLESCallCounter() : m_Saved(g_GLES)
{
    VORTA_FAIL_COND(s_Installed, "A GL call counter is installed already");
    s_Installed = true;
    m_Active = true;
    Reset();
#define VORTA_GLES_WRAP(name, type)                                         \
    s_Real[kGLES_##name] = reinterpret_cast<AnyFunction>(g_GLES.name);     \
    if (g_GLES.name != nullptr)                                             \
        g_GLES.name = &CountingThunk<kGLES_##name, type>::Call;
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_WRAP)
    VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_WRAP)
    VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_WRAP)
#undef VORTA_GLES_WRAP
}

GLESCallCounter::~GLESCallCounter()
{
    if (!m_Active)
        return;
    g_GLES = m_Saved;
    s_Installed = false;
}

uint64_t GLESCallCounter::Count(const char* name) const
{
    for (int i = 0; i < kGLESFunctionCount; ++i)
        if (strcmp(GetGLESFunctionName(i), name) == 0)
            return s_Counts[i];
    return 0;
}

uint64_t GLESCallCounter::Total() const
{
    uint64_t total = 0;
    for (uint64_t count : s_Counts)
        total += count;
    return total;
}

void GLESCallCounter::Reset()
{
    memset(s_Counts, 0, sizeof(s_Counts));
}

std::string GLESCallCounter::Describe() const
{
    std::string text;
    for (int i = 0; i < kGLESFunctionCount; ++i)
    {
        if (s_Counts[i] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += GetGLESFunctionName(i);
        text += ' ';
        text += std::to_string(s_Counts[i]);
    }
    return text.empty() ? "no GL calls" : text;
}
