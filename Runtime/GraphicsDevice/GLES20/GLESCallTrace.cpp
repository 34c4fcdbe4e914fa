#include "Runtime/GraphicsDevice/GLES20/GLESCallTrace.h"

#include "Runtime/Core/LogAssert.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>

// Named apart: the device's sources are built together, and the call counter has statics too.
namespace GLESCallTraceState
{
using Value = GLESTracedValue;
using TracedFunction = void (*)();

TracedFunction s_TracedReal[kGLESFunctionCount];
std::vector<GLESTracedCall> s_Calls;
bool s_TraceInstalled = false;

// What the trace follows of GL's state to size the memory a call reads.
GLuint s_ArrayBuffer = 0;
GLuint s_ElementBuffer = 0;
GLint s_UnpackAlignment = 4;
std::unordered_map<GLuint, int64_t> s_BufferSizes;
struct MappedRange
{
    GLenum target = 0;
    const uint8_t* data = nullptr;
    int64_t size = 0;
};
MappedRange s_Mapped;

template <typename Function>
Function Real(int index)
{
    return reinterpret_cast<Function>(s_TracedReal[index]);
}

uint64_t HashBytes(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 14695981039346656037ULL;
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

void PutKind(GLESTracedCall& call, Value::Kind kind, uint64_t bits)
{
    call.values.push_back(Value{kind, bits});
}

template <typename T>
void Put(GLESTracedCall& call, T value)
{
    if constexpr (std::is_pointer_v<T>)
        PutKind(call, value != nullptr ? Value::kPointer : Value::kNull, 0);
    else if constexpr (std::is_floating_point_v<T>)
    {
        const float narrow = static_cast<float>(value);
        uint32_t bits = 0;
        memcpy(&bits, &narrow, sizeof(bits));
        PutKind(call, Value::kFloat, bits);
    }
    else if constexpr (std::is_signed_v<T>)
        PutKind(call, Value::kSigned, static_cast<uint64_t>(static_cast<int64_t>(value)));
    else
        PutKind(call, Value::kUnsigned, static_cast<uint64_t>(value));
}

void PutMemory(GLESTracedCall& call, const void* data, int64_t size)
{
    if (data == nullptr)
    {
        PutKind(call, Value::kNull, 0);
        return;
    }
    if (size < 0)
    {
        PutKind(call, Value::kPointer, 0);
        return;
    }
    PutKind(call, Value::kBytes, static_cast<uint64_t>(size));
    PutKind(call, Value::kHash, HashBytes(data, static_cast<size_t>(size)));
}

void PutText(GLESTracedCall& call, const GLchar* text, GLint length = -1)
{
    if (text == nullptr)
        PutKind(call, Value::kNull, 0);
    else
        PutMemory(call, text, length >= 0 ? length : static_cast<int64_t>(strlen(text)));
}

void PutNames(GLESTracedCall& call, Value::Kind kind, GLsizei count, const GLuint* names)
{
    Put(call, count);
    if (names == nullptr || count <= 0)
        return;
    for (GLsizei i = 0; i < count; ++i)
        PutKind(call, kind, names[i]);
}

template <typename T>
void PutArray(GLESTracedCall& call, const T* values, int64_t count)
{
    if (values == nullptr || count <= 0)
    {
        Put(call, values);
        return;
    }
    for (int64_t i = 0; i < count; ++i)
        Put(call, values[i]);
}

// Bytes per pixel of an uncompressed upload, 0 when the pair is not one GL ES 2.0 knows.
int BytesPerPixel(GLenum format, GLenum type)
{
    int components = 0;
    switch (format)
    {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT: components = 1; break;
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_STENCIL_OES: components = 2; break;
    case GL_RGB: components = 3; break;
    case GL_RGBA:
    case GL_BGRA_EXT: components = 4; break;
    default: return 0;
    }
    switch (type)
    {
    case GL_UNSIGNED_BYTE: return components;
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT_OES: return format == GL_DEPTH_STENCIL_OES ? 0 : components * 2;
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return format == GL_DEPTH_STENCIL_OES ? 0 : components * 4;
    case GL_UNSIGNED_INT_24_8_OES: return format == GL_DEPTH_STENCIL_OES ? 4 : 0;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    default: return 0;
    }
}

// The bytes an upload of width x height reads under the unpack alignment; -1 when unknown.
int64_t UploadBytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    const int pixel = BytesPerPixel(format, type);
    if (pixel == 0 || width < 0 || height < 0)
        return -1;
    if (width == 0 || height == 0)
        return 0;
    const int64_t alignment = s_UnpackAlignment > 0 ? s_UnpackAlignment : 1;
    const int64_t row = static_cast<int64_t>(width) * pixel;
    const int64_t stride = (row + alignment - 1) / alignment * alignment;
    return stride * (height - 1) + row;
}

int IndexBytes(GLenum type)
{
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : type == GL_UNSIGNED_INT ? 4 : 0;
}

GLuint& BoundBuffer(GLenum target)
{
    return target == GL_ELEMENT_ARRAY_BUFFER ? s_ElementBuffer : s_ArrayBuffer;
}

// How one entry's arguments, result and outputs are kept: by type unless its hooks say more.
struct DefaultHooks
{
    template <typename... Arguments>
    static void Before(GLESTracedCall& call, Arguments... arguments)
    {
        (Put(call, arguments), ...);
    }
    template <typename... Arguments>
    static void After(GLESTracedCall&, Arguments...)
    {
    }
    template <typename R, typename... Arguments>
    static void Result(GLESTracedCall& call, R result, Arguments...)
    {
        Put(call, result);
    }
};

template <int Index>
struct Hooks : DefaultHooks
{
};

// Entries whose last argument is a name of one kind (glBindTexture, glUseProgram ...).
#define VORTA_TRACE_NAME_LAST(entry, kind)                                   \
    template <>                                                              \
    struct Hooks<kGLES_##entry> : DefaultHooks                               \
    {                                                                        \
        template <typename... Leading>                                       \
        static void Before(GLESTracedCall& call, Leading... leading)         \
        {                                                                    \
            PutLeadingThenName(call, Value::kind, leading...);               \
        }                                                                    \
    };

template <typename... Leading>
void PutLeadingThenName(GLESTracedCall& call, Value::Kind kind, Leading... arguments)
{
    const GLuint values[] = {static_cast<GLuint>(arguments)...};
    constexpr size_t count = sizeof...(Leading);
    for (size_t i = 0; i + 1 < count; ++i)
        Put(call, values[i]);
    PutKind(call, kind, values[count - 1]);
}

// Entries whose first argument is a name and whose others are kept by type.
#define VORTA_TRACE_NAME_FIRST(entry, kind)                                         \
    template <>                                                                     \
    struct Hooks<kGLES_##entry> : DefaultHooks                                      \
    {                                                                               \
        template <typename... Rest>                                                 \
        static void Before(GLESTracedCall& call, GLuint name, Rest... rest)         \
        {                                                                           \
            PutKind(call, Value::kind, name);                                       \
            (Put(call, rest), ...);                                                 \
        }                                                                           \
    };

VORTA_TRACE_NAME_LAST(BindFramebuffer, kFramebuffer)
VORTA_TRACE_NAME_LAST(BindRenderbuffer, kRenderbuffer)
VORTA_TRACE_NAME_LAST(BindTexture, kTexture)
VORTA_TRACE_NAME_LAST(FramebufferRenderbuffer, kRenderbuffer)
VORTA_TRACE_NAME_LAST(CompileShader, kShader)
VORTA_TRACE_NAME_LAST(DeleteShader, kShader)
VORTA_TRACE_NAME_FIRST(DeleteProgram, kProgram)
VORTA_TRACE_NAME_FIRST(LinkProgram, kProgram)
VORTA_TRACE_NAME_FIRST(UseProgram, kProgram)
VORTA_TRACE_NAME_FIRST(GetProgramInfoLog, kProgram)
VORTA_TRACE_NAME_FIRST(GetShaderInfoLog, kShader)
VORTA_TRACE_NAME_FIRST(GetProgramBinaryOES, kProgram)
VORTA_TRACE_NAME_FIRST(QueryCounterNV, kQuery)
VORTA_TRACE_NAME_FIRST(GetQueryObjectuivEXT, kQuery)
VORTA_TRACE_NAME_FIRST(GetQueryObjectui64vNV, kQuery)

#undef VORTA_TRACE_NAME_LAST
#undef VORTA_TRACE_NAME_FIRST

// Creation and deletion of names in lists.
#define VORTA_TRACE_GEN(entry, kind)                                      \
    template <>                                                           \
    struct Hooks<kGLES_##entry> : DefaultHooks                            \
    {                                                                     \
        static void Before(GLESTracedCall& call, GLsizei count, GLuint*)  \
        {                                                                 \
            Put(call, count);                                             \
        }                                                                 \
        static void After(GLESTracedCall& call, GLsizei count, GLuint* names) \
        {                                                                 \
            if (names != nullptr)                                         \
                for (GLsizei i = 0; i < count; ++i)                       \
                    PutKind(call, Value::kind, names[i]);                 \
        }                                                                 \
    };
#define VORTA_TRACE_DELETE(entry, kind)                                         \
    template <>                                                                 \
    struct Hooks<kGLES_##entry> : DefaultHooks                                  \
    {                                                                           \
        static void Before(GLESTracedCall& call, GLsizei count, const GLuint* names) \
        {                                                                       \
            PutNames(call, Value::kind, count, names);                          \
        }                                                                       \
    };

VORTA_TRACE_GEN(GenBuffers, kBuffer)
VORTA_TRACE_GEN(GenFramebuffers, kFramebuffer)
VORTA_TRACE_GEN(GenRenderbuffers, kRenderbuffer)
VORTA_TRACE_GEN(GenTextures, kTexture)
VORTA_TRACE_GEN(GenQueriesEXT, kQuery)
VORTA_TRACE_DELETE(DeleteFramebuffers, kFramebuffer)
VORTA_TRACE_DELETE(DeleteRenderbuffers, kRenderbuffer)
VORTA_TRACE_DELETE(DeleteTextures, kTexture)
VORTA_TRACE_DELETE(DeleteQueriesEXT, kQuery)

#undef VORTA_TRACE_DELETE
#undef VORTA_TRACE_GEN


template <>
struct Hooks<kGLES_DeleteBuffers> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLsizei count, const GLuint* names)
    {
        PutNames(call, Value::kBuffer, count, names);
        if (names == nullptr)
            return;
        // Deleting a bound buffer unbinds it.
        for (GLsizei i = 0; i < count; ++i)
        {
            if (names[i] == s_ArrayBuffer)
                s_ArrayBuffer = 0;
            if (names[i] == s_ElementBuffer)
                s_ElementBuffer = 0;
            s_BufferSizes.erase(names[i]);
        }
    }
};

template <>
struct Hooks<kGLES_BindBuffer> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLuint buffer)
    {
        Put(call, target);
        PutKind(call, Value::kBuffer, buffer);
        BoundBuffer(target) = buffer;
    }
};

template <>
struct Hooks<kGLES_FramebufferTexture2D> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                       GLint level)
    {
        Put(call, target);
        Put(call, attachment);
        Put(call, textureTarget);
        PutKind(call, Value::kTexture, texture);
        Put(call, level);
    }
};

template <>
struct Hooks<kGLES_AttachShader> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint program, GLuint shader)
    {
        PutKind(call, Value::kProgram, program);
        PutKind(call, Value::kShader, shader);
    }
};

template <>
struct Hooks<kGLES_CreateProgram> : DefaultHooks
{
    static void Result(GLESTracedCall& call, GLuint program) { PutKind(call, Value::kProgram, program); }
};

template <>
struct Hooks<kGLES_CreateShader> : DefaultHooks
{
    template <typename... Arguments>
    static void Result(GLESTracedCall& call, GLuint shader, Arguments...)
    {
        PutKind(call, Value::kShader, shader);
    }
};

template <>
struct Hooks<kGLES_BindAttribLocation> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint program, GLuint index, const GLchar* name)
    {
        PutKind(call, Value::kProgram, program);
        Put(call, index);
        PutText(call, name);
    }
};

// glGetAttribLocation and glGetUniformLocation: the program, the name's text; then the location.
struct LocationHooks : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint program, const GLchar* name)
    {
        PutKind(call, Value::kProgram, program);
        PutText(call, name);
    }
};
template <>
struct Hooks<kGLES_GetAttribLocation> : LocationHooks
{
};
template <>
struct Hooks<kGLES_GetUniformLocation> : LocationHooks
{
};

// glGetActiveAttrib and glGetActiveUniform: what they wrote is kept after the arguments.
struct ActiveVariableHooks : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint program, GLuint index, GLsizei bufferSize, GLsizei*, GLint*,
                       GLenum*, GLchar*)
    {
        PutKind(call, Value::kProgram, program);
        Put(call, index);
        Put(call, bufferSize);
    }
    static void After(GLESTracedCall& call, GLuint, GLuint, GLsizei bufferSize, GLsizei* length, GLint* size,
                      GLenum* type, GLchar* name)
    {
        Put(call, size != nullptr ? *size : 0);
        Put(call, type != nullptr ? *type : 0U);
        if (name != nullptr && bufferSize > 0)
            PutText(call, name, length != nullptr ? *length : -1);
    }
};
template <>
struct Hooks<kGLES_GetActiveAttrib> : ActiveVariableHooks
{
};
template <>
struct Hooks<kGLES_GetActiveUniform> : ActiveVariableHooks
{
};

// glGetProgramiv and glGetShaderiv: the object, the query; then the value.
template <Value::Kind Kind>
struct ObjectQueryHooks : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint object, GLenum name, GLint*)
    {
        PutKind(call, Kind, object);
        Put(call, name);
    }
    static void After(GLESTracedCall& call, GLuint, GLenum, GLint* value)
    {
        Put(call, value != nullptr ? *value : 0);
    }
};
template <>
struct Hooks<kGLES_GetProgramiv> : ObjectQueryHooks<Value::kProgram>
{
};
template <>
struct Hooks<kGLES_GetShaderiv> : ObjectQueryHooks<Value::kShader>
{
};

template <>
struct Hooks<kGLES_ShaderSource> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint shader, GLsizei count, const GLchar* const* strings,
                       const GLint* lengths)
    {
        PutKind(call, Value::kShader, shader);
        Put(call, count);
        if (strings == nullptr)
            return;
        for (GLsizei i = 0; i < count; ++i)
            PutText(call, strings[i], lengths != nullptr ? lengths[i] : -1);
    }
};

// Uniform arrays by value: components per element, then the location, count and values.
template <int Components, typename Element>
struct UniformHooks : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLint location, GLsizei count, const Element* values)
    {
        Put(call, location);
        Put(call, count);
        PutArray(call, values, static_cast<int64_t>(count) * Components);
    }
};
template <int Components>
struct UniformMatrixHooks : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
    {
        Put(call, location);
        Put(call, count);
        Put(call, transpose);
        PutArray(call, values, static_cast<int64_t>(count) * Components);
    }
};
template <>
struct Hooks<kGLES_Uniform1fv> : UniformHooks<1, GLfloat>
{
};
template <>
struct Hooks<kGLES_Uniform2fv> : UniformHooks<2, GLfloat>
{
};
template <>
struct Hooks<kGLES_Uniform3fv> : UniformHooks<3, GLfloat>
{
};
template <>
struct Hooks<kGLES_Uniform4fv> : UniformHooks<4, GLfloat>
{
};
template <>
struct Hooks<kGLES_Uniform1iv> : UniformHooks<1, GLint>
{
};
template <>
struct Hooks<kGLES_Uniform2iv> : UniformHooks<2, GLint>
{
};
template <>
struct Hooks<kGLES_Uniform3iv> : UniformHooks<3, GLint>
{
};
template <>
struct Hooks<kGLES_Uniform4iv> : UniformHooks<4, GLint>
{
};
template <>
struct Hooks<kGLES_UniformMatrix3fv> : UniformMatrixHooks<9>
{
};
template <>
struct Hooks<kGLES_UniformMatrix4fv> : UniformMatrixHooks<16>
{
};

template <>
struct Hooks<kGLES_VertexAttribPointer> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint index, GLint size, GLenum type, GLboolean normalized,
                       GLsizei stride, const void* pointer)
    {
        Put(call, index);
        Put(call, size);
        Put(call, type);
        Put(call, normalized);
        Put(call, stride);
        // A client array is read at the draw, in a range the trace does not know.
        if (s_ArrayBuffer != 0)
            PutKind(call, Value::kOffset, reinterpret_cast<uintptr_t>(pointer));
        else
            Put(call, pointer);
    }
};

template <>
struct Hooks<kGLES_DrawElements> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        Put(call, mode);
        Put(call, count);
        Put(call, type);
        if (s_ElementBuffer != 0)
            PutKind(call, Value::kOffset, reinterpret_cast<uintptr_t>(indices));
        else
            PutMemory(call, indices, IndexBytes(type) > 0 && count >= 0 ? static_cast<int64_t>(count) * IndexBytes(type)
                                                                      : -1);
    }
};

template <>
struct Hooks<kGLES_BufferData> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLsizeiptr size, const void* data, GLenum usage)
    {
        Put(call, target);
        Put(call, size);
        PutMemory(call, data, size);
        Put(call, usage);
        s_BufferSizes[BoundBuffer(target)] = size;
    }
};

template <>
struct Hooks<kGLES_BufferSubData> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
    {
        Put(call, target);
        Put(call, offset);
        PutMemory(call, data, size);
    }
};

template <>
struct Hooks<kGLES_TexImage2D> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
    {
        DefaultHooks::Before(call, target, level, internalFormat, width, height, border, format, type);
        PutMemory(call, pixels, UploadBytes(width, height, format, type));
    }
};

template <>
struct Hooks<kGLES_TexSubImage2D> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                       GLsizei height, GLenum format, GLenum type, const void* pixels)
    {
        DefaultHooks::Before(call, target, level, x, y, width, height, format, type);
        PutMemory(call, pixels, UploadBytes(width, height, format, type));
    }
};

template <>
struct Hooks<kGLES_CompressedTexImage2D> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLsizei size, const void* data)
    {
        DefaultHooks::Before(call, target, level, internalFormat, width, height, border, size);
        PutMemory(call, data, size);
    }
};

template <>
struct Hooks<kGLES_CompressedTexSubImage2D> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                       GLsizei height, GLenum format, GLsizei size, const void* data)
    {
        DefaultHooks::Before(call, target, level, x, y, width, height, format, size);
        PutMemory(call, data, size);
    }
};

template <>
struct Hooks<kGLES_PixelStorei> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum name, GLint value)
    {
        Put(call, name);
        Put(call, value);
        if (name == GL_UNPACK_ALIGNMENT)
            s_UnpackAlignment = value;
    }
};

// What a mapped range holds is kept when it is unmapped, once the device has written it.
template <>
struct Hooks<kGLES_MapBufferOES> : DefaultHooks
{
    static void Result(GLESTracedCall& call, void* mapped, GLenum target, GLenum access)
    {
        Put(call, mapped);
        const auto size = s_BufferSizes.find(BoundBuffer(target));
        s_Mapped = MappedRange{target, static_cast<const uint8_t*>(mapped),
                               size != s_BufferSizes.end() ? size->second : -1};
        (void)access;
    }
};

template <>
struct Hooks<kGLES_MapBufferRangeEXT> : DefaultHooks
{
    static void Result(GLESTracedCall& call, void* mapped, GLenum target, GLintptr, GLsizeiptr length, GLbitfield)
    {
        Put(call, mapped);
        s_Mapped = MappedRange{target, static_cast<const uint8_t*>(mapped), length};
    }
};

template <>
struct Hooks<kGLES_UnmapBufferOES> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target)
    {
        Put(call, target);
        if (s_Mapped.data != nullptr && s_Mapped.target == target)
            PutMemory(call, s_Mapped.data, s_Mapped.size);
        s_Mapped = MappedRange();
    }
};

template <>
struct Hooks<kGLES_DiscardFramebufferEXT> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLenum target, GLsizei count, const GLenum* attachments)
    {
        Put(call, target);
        Put(call, count);
        PutArray(call, attachments, count);
    }
};

template <>
struct Hooks<kGLES_DrawBuffersNV> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLsizei count, const GLenum* buffers)
    {
        Put(call, count);
        PutArray(call, buffers, count);
    }
};

template <>
struct Hooks<kGLES_PushGroupMarkerEXT> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLsizei length, const GLchar* marker)
    {
        Put(call, length);
        PutText(call, marker, length > 0 ? length : -1);
    }
};

template <>
struct Hooks<kGLES_ProgramBinaryOES> : DefaultHooks
{
    static void Before(GLESTracedCall& call, GLuint program, GLenum format, const void* binary, GLint length)
    {
        PutKind(call, Value::kProgram, program);
        Put(call, format);
        PutMemory(call, binary, length);
    }
};

template <int Index, typename Function>
struct TracingThunk;

template <int Index, typename Result, typename... Arguments>
struct TracingThunk<Index, Result(GL_APIENTRY*)(Arguments...)>
{
    static Result GL_APIENTRY Call(Arguments... arguments)
    {
        {
            GLESTracedCall& call = s_Calls.emplace_back();
            call.function = static_cast<uint16_t>(Index);
            Hooks<Index>::Before(call, arguments...);
        }
        const auto real = Real<Result(GL_APIENTRY*)(Arguments...)>(Index);
        if constexpr (std::is_void_v<Result>)
        {
            real(arguments...);
            Hooks<Index>::After(s_Calls.back(), arguments...);
        }
        else
        {
            Result result = real(arguments...);
            Hooks<Index>::Result(s_Calls.back(), result, arguments...);
            return result;
        }
    }
};

const char* KindName(Value::Kind kind)
{
    switch (kind)
    {
    case Value::kBuffer: return "buffer";
    case Value::kTexture: return "texture";
    case Value::kFramebuffer: return "framebuffer";
    case Value::kRenderbuffer: return "renderbuffer";
    case Value::kProgram: return "program";
    case Value::kShader: return "shader";
    case Value::kQuery: return "query";
    default: return nullptr;
    }
}

std::string DescribeValue(const Value& value)
{
    char text[64];
    switch (value.kind)
    {
    case Value::kSigned: snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(value.bits)); break;
    case Value::kUnsigned:
        snprintf(text, sizeof(text), value.bits < 0x100 ? "%" PRIu64 : "0x%" PRIx64, value.bits);
        break;
    case Value::kFloat:
    {
        float f = 0.0F;
        const uint32_t bits = static_cast<uint32_t>(value.bits);
        memcpy(&f, &bits, sizeof(f));
        snprintf(text, sizeof(text), "%.9g", static_cast<double>(f));
        break;
    }
    case Value::kBytes: snprintf(text, sizeof(text), "%" PRIu64 " bytes", value.bits); break;
    case Value::kHash: snprintf(text, sizeof(text), "#%016" PRIx64, value.bits); break;
    case Value::kOffset: snprintf(text, sizeof(text), "+%" PRIu64, value.bits); break;
    case Value::kPointer: return "pointer";
    case Value::kNull: return "null";
    default: snprintf(text, sizeof(text), "%s %" PRIu64, KindName(value.kind), value.bits); break;
    }
    return text;
}
} // namespace GLESCallTraceState

GLESCallTrace::GLESCallTrace() : m_Saved(g_GLES)
{
    using namespace GLESCallTraceState;
    VORTA_FAIL_COND(s_TraceInstalled, "A GL call trace is installed already");
    s_TraceInstalled = true;
    m_Active = true;
    s_Calls.clear();
    s_BufferSizes.clear();
    s_Mapped = MappedRange();
    // The bindings and the unpack alignment in force, read without being kept.
    GLint value = 0;
    s_ArrayBuffer = 0;
    s_ElementBuffer = 0;
    s_UnpackAlignment = 4;
    if (g_GLES.GetIntegerv != nullptr)
    {
        g_GLES.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
        s_ArrayBuffer = static_cast<GLuint>(value);
        g_GLES.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
        s_ElementBuffer = static_cast<GLuint>(value);
        g_GLES.GetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        s_UnpackAlignment = value;
    }
#define VORTA_GLES_WRAP(name, type)                                     \
    s_TracedReal[kGLES_##name] = reinterpret_cast<TracedFunction>(g_GLES.name); \
    if (g_GLES.name != nullptr)                                         \
        g_GLES.name = &TracingThunk<kGLES_##name, type>::Call;
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GLES_WRAP)
    VORTA_GLES_DRAW_FUNCTIONS(VORTA_GLES_WRAP)
    VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GLES_WRAP)
#undef VORTA_GLES_WRAP
}

GLESCallTrace::~GLESCallTrace()
{
    using namespace GLESCallTraceState;
    if (!m_Active)
        return;
    g_GLES = m_Saved;
    s_TraceInstalled = false;
    s_Calls.clear();
    s_Calls.shrink_to_fit();
    s_BufferSizes.clear();
}

const std::vector<GLESTracedCall>& GLESCallTrace::Calls() const
{
    using namespace GLESCallTraceState;
    return s_Calls;
}

std::vector<GLESTracedCall> GLESCallTrace::Take()
{
    using namespace GLESCallTraceState;
    std::vector<GLESTracedCall> calls;
    calls.swap(s_Calls);
    return calls;
}

void GLESCallTrace::Clear()
{
    using namespace GLESCallTraceState;
    s_Calls.clear();
}

const char* GLESCallTrace::FunctionName(uint16_t function)
{
    return GetGLESFunctionName(function);
}

std::string GLESCallTrace::Describe(const GLESTracedCall& call)
{
    using namespace GLESCallTraceState;
    const char* name = FunctionName(call.function);
    std::string text = name != nullptr ? name : "unknown entry";
    text += '(';
    for (size_t i = 0; i < call.values.size(); ++i)
    {
        // A byte count and its hash read as one value.
        if (i > 0)
            text += call.values[i].kind == Value::kHash ? " " : ", ";
        text += DescribeValue(call.values[i]);
    }
    text += ')';
    return text;
}

std::vector<GLESTracedCall> GLESCallTrace::WithNamesByFirstUse(const std::vector<GLESTracedCall>& calls)
{
    using namespace GLESCallTraceState;
    std::vector<GLESTracedCall> renamed = calls;
    std::map<std::pair<int, uint64_t>, uint64_t> order;
    uint64_t nextOfKind[Value::kNull + 1] = {};
    for (GLESTracedCall& call : renamed)
        for (Value& value : call.values)
        {
            if (KindName(value.kind) == nullptr || value.bits == 0)
                continue;
            const auto key = std::make_pair(static_cast<int>(value.kind), value.bits);
            auto found = order.find(key);
            if (found == order.end())
                found = order.emplace(key, ++nextOfKind[value.kind]).first;
            value.bits = found->second;
        }
    return renamed;
}

std::string GLESCallTrace::FirstDifference(const std::vector<GLESTracedCall>& a, const std::vector<GLESTracedCall>& b)
{
    using namespace GLESCallTraceState;
    const std::vector<GLESTracedCall> left = WithNamesByFirstUse(a);
    const std::vector<GLESTracedCall> right = WithNamesByFirstUse(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i)
        if (!(left[i] == right[i]))
            return "call " + std::to_string(i) + ": " + Describe(left[i]) + " against " + Describe(right[i]);
    if (left.size() == right.size())
        return std::string();
    const std::vector<GLESTracedCall>& longer = left.size() > right.size() ? left : right;
    return "call " + std::to_string(common) + ": " + Describe(longer[common]) + " against the end of the other list (" +
           std::to_string(left.size()) + " calls against " + std::to_string(right.size()) + ")";
}
