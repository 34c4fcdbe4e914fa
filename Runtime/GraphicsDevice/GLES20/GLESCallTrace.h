#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"

#include <cstdint>
#include <string>
#include <vector>

// One argument or result of a traced GL call.
struct GLESTracedValue
{
    enum Kind : uint8_t
    {
        kSigned,
        kUnsigned,
        kFloat,
        // GL object names; renamed by first use when two traces are compared.
        kBuffer,
        kTexture,
        kFramebuffer,
        kRenderbuffer,
        kProgram,
        kShader,
        kQuery,
        // Memory the call reads: byte count, then its 64-bit FNV-1a hash.
        kBytes,
        kHash,
        // An offset into the bound buffer.
        kOffset,
        // A pointer whose memory the trace cannot size (client vertex arrays) or that the call
        // writes (query results): only that it was there.
        kPointer,
        kNull,
    };
    Kind kind = kUnsigned;
    uint64_t bits = 0;

    bool operator==(const GLESTracedValue& other) const { return kind == other.kind && bits == other.bits; }
};

// One GL call: the entry point's index in the device's table and its arguments in order, then
// its result or what it wrote (generated names, queried values) where that is known.
struct GLESTracedCall
{
    uint16_t function = 0;
    std::vector<GLESTracedValue> values;

    bool operator==(const GLESTracedCall& other) const
    {
        return function == other.function && values == other.values;
    }
};

// Stands between the device and GL while it lives, like GLESCallCounter, and keeps every call
// with its arguments: the memory a call reads (buffer data, pixels, index lists, shader text)
// by size and hash, uniform values by value, object names by kind. Restores the table it found
// when destroyed, so a device without a trace pays nothing. One at a time; it may stand over a
// call counter (and must then be destroyed first). The table must be filled first.
// Calls the trace makes itself (the bindings it reads when installed) are not kept.
class GLESCallTrace
{
public:
    GLESCallTrace();
    ~GLESCallTrace();
    GLESCallTrace(const GLESCallTrace&) = delete;
    GLESCallTrace& operator=(const GLESCallTrace&) = delete;

    const std::vector<GLESTracedCall>& Calls() const;
    // The calls kept so far; the trace goes on with an empty list.
    std::vector<GLESTracedCall> Take();
    void Clear();

    // "glBindBuffer(0x8892, buffer 3)".
    static std::string Describe(const GLESTracedCall& call);
    // The list with every object name replaced by its order of first use among the names of its
    // kind (0 stays 0), so that two runs that made their own objects compare equal.
    static std::vector<GLESTracedCall> WithNamesByFirstUse(const std::vector<GLESTracedCall>& calls);
    // Empty when both lists, names taken by first use, are equal; otherwise the first call that
    // differs in both lists (or the lengths), for a failure message.
    static std::string FirstDifference(const std::vector<GLESTracedCall>& a, const std::vector<GLESTracedCall>& b);
    // The entry point's full name ("glEnable"); null for an index out of range.
    static const char* FunctionName(uint16_t function);

private:
    GLESFunctions m_Saved;
    bool m_Active = false;
};
