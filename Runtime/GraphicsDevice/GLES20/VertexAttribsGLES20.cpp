/*
 * Sets up the vertex attribute arrays for a draw and leaves out GL calls that would change
 * nothing. File-level state mirrors three things in GL: the enabled arrays, the two buffer
 * bindings and the layout of the first 16 attributes. A caller binds its array buffer first and
 * then calls SetupVertexAttributes, because the bound buffer is part of each layout. The mirror
 * holds only while binds, deletes and attribute changes pass through these functions; after GL
 * state was reset elsewhere, ForgetEnabledVertexAttributes has to run before the next draw.
 */
#include "Runtime/GraphicsDevice/GLES20/VertexAttribsGLES20.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

namespace
{
// Shared by the vertex buffers, the dynamic buffer and immediate mode.
uint32_t s_EnabledAttributes = 0;

// Locations from 16 up still work, but their pointers are sent to GL each time.
constexpr int kCachedAttributes = 16;
// Zero cannot stand for "unknown", because it is a real binding: attributes then read client
// memory. With -1 the next bind always reaches GL.
constexpr GLint kUnknownBuffer = -1;
GLint s_ArrayBuffer = kUnknownBuffer;
GLint s_ElementBuffer = kUnknownBuffer;

// The arguments of the last pointer call for one location, together with the array buffer bound at
// that time. The default entry matches no draw, since layouts are compared only when the bound
// buffer is known.
struct AttributeLayout
{
    GLint buffer = kUnknownBuffer;
    const void* pointer = nullptr;
    GLint components = 0;
    GLenum type = 0;
    bool normalized = false;
    GLsizei stride = 0;
};
AttributeLayout s_Layouts[kCachedAttributes];

// The location must be from 0 to 31, as it selects one bit of the 32-bit mask.
void Enable(int location, bool enable)
{
    const uint32_t bit = 1u << location;
    if (enable && !(s_EnabledAttributes & bit))
    {
        g_GLES.EnableVertexAttribArray(static_cast<GLuint>(location));
        s_EnabledAttributes |= bit;
    }
    else if (!enable && (s_EnabledAttributes & bit))
    {
        g_GLES.DisableVertexAttribArray(static_cast<GLuint>(location));
        s_EnabledAttributes &= ~bit;
    }
}

void Point(int location, const VertexChannelSource& source, bool normalized)
{
    SetVertexAttribPointer(location, source.components, source.type, normalized, source.stride, source.address);
}
} // namespace

// A zero buffer is cached like any other, so repeated unbinding costs no GL call either.
void BindArrayBuffer(GLuint buffer)
{
    if (s_ArrayBuffer == static_cast<GLint>(buffer))
        return;
    g_GLES.BindBuffer(GL_ARRAY_BUFFER, buffer);
    s_ArrayBuffer = static_cast<GLint>(buffer);
}

void BindElementBuffer(GLuint buffer)
{
    if (s_ElementBuffer == static_cast<GLint>(buffer))
        return;
    g_GLES.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    s_ElementBuffer = static_cast<GLint>(buffer);
}

// Any target other than the array buffer is treated as the element buffer.
void BindBufferTarget(GLenum target, GLuint buffer)
{
    if (target == GL_ARRAY_BUFFER)
        BindArrayBuffer(buffer);
    else
        BindElementBuffer(buffer);
}

void DeleteGLBuffers(GLsizei count, const GLuint* buffers)
{
    g_GLES.DeleteBuffers(count, buffers);
    for (GLsizei i = 0; i < count; ++i)
    {
        const GLint name = static_cast<GLint>(buffers[i]);
        // GL ignores the name zero in a delete. Going on would wipe the layouts that read client
        // memory, which are stored under buffer 0.
        if (name == 0)
            continue;
        // GL resets the binding of a deleted buffer to zero, and the cache follows. Otherwise a
        // new buffer that got the same name would look bound already and its bind would be
        // skipped.
        if (s_ArrayBuffer == name)
            s_ArrayBuffer = 0;
        if (s_ElementBuffer == name)
            s_ElementBuffer = 0;
        // The name may come back for another buffer: no layout may be taken as set for it.
        for (AttributeLayout& layout : s_Layouts)
            if (layout.buffer == name)
                layout = AttributeLayout();
    }
}

void SetVertexAttribPointer(int location, GLint components, GLenum type, bool normalized, GLsizei stride,
                            const void* pointer)
{
    // GL remembers the bound array buffer with the pointer, so the buffer belongs to the
    // comparison: offset 12 in buffer 3 is not the same source as offset 12 in buffer 4.
    const GLint buffer = s_ArrayBuffer;
    if (location >= 0 && location < kCachedAttributes && buffer != kUnknownBuffer)
    {
        AttributeLayout& layout = s_Layouts[location];
        if (layout.buffer == buffer && layout.pointer == pointer && layout.components == components &&
            layout.type == type && layout.normalized == normalized && layout.stride == stride)
            return;
        layout = {buffer, pointer, components, type, normalized, stride};
    }
    g_GLES.VertexAttribPointer(static_cast<GLuint>(location), components, type, normalized ? GL_TRUE : GL_FALSE,
                               stride, pointer);
}

// Position, colour and normal take locations 0 to 2, and the eight texture coordinates follow: the
// first is at 3, the last at 10.
int GetShaderInputAttributeLocation(int input)
{
    switch (input)
    {
    case kShaderInputVertex: return 0;
    case kShaderInputColor: return 1;
    case kShaderInputNormal: return 2;
    default: return input >= kShaderInputTexCoord0 && input <= kShaderInputTexCoord7 ? 3 + input - kShaderInputTexCoord0 : -1;
    }
}

void SetupVertexAttributes(GfxDevice& device, const VertexChannelMap& channels, uint32_t missingChannels,
                           const VertexChannelSource sources[kGfxChannelCount])
{
    // Clears the default input of each missing channel, so its array is not enabled and gets
    // disabled below if an earlier draw left it on.
    uint32_t targets = channels.m_TargetMap;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        if (missingChannels & GfxChannelBit(channel))
            targets &= ~(1u << GetVertexChannelDefaultInput(channel));

    uint32_t wanted = 0;
    const int inputs[] = {kShaderInputVertex, kShaderInputColor, kShaderInputNormal, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int input : inputs)
    {
        if (!(targets & (1u << input)))
            continue;
        const int location = GetShaderInputAttributeLocation(input);
        const int channel = channels.m_Channels[input];
        // Inputs beyond the attribute limit of the GPU, or without a valid channel, are skipped
        // without an error.
        if (location >= g_DeviceCaps.maxVertexAttributes || channel < 0 || channel >= kGfxChannelCount)
            continue;
        const VertexChannelSource& source = sources[channel];
        // A channel whose format has no GL type is left out rather than drawn with a stale type.
        if (source.type == 0)
            continue;
        // Colours are scaled to fractions, so a byte of 255 reads as 1.0. Signed bytes are scaled
        // to the range -1 to 1 for normals and texture coordinates, but positions keep their
        // whole-number values.
        const bool normalized = input == kShaderInputColor || (input != kShaderInputVertex && source.type == GL_BYTE);
        Enable(location, true);
        Point(location, source, normalized);
        wanted |= 1u << location;
    }

    const int units = g_DeviceCaps.maxTexCoords < 8 ? g_DeviceCaps.maxTexCoords : 8;
    // Points the texture coordinate location of each generating unit at the given channel, so unit
    // 2 feeds location 5. It runs after the loop above and therefore replaces coordinates the mesh
    // supplied for that unit.
    auto feedTexGen = [&](int channel, bool (GfxDevice::*needs)(int) const) {
        if (!(channels.m_SourceMap & GfxChannelBit(channel)) || sources[channel].type == 0)
            return;
        for (int unit = 0; unit < units; ++unit)
        {
            const int location = 3 + unit;
            if (location >= g_DeviceCaps.maxVertexAttributes || !(device.*needs)(unit))
                continue;
            Enable(location, true);
            Point(location, sources[channel], false);
            wanted |= 1u << location;
        }
    };
    if (device.TexGenUsesPositionsOnAnyUnit())
        feedTexGen(kGfxChannelVertex, &GfxDevice::TexGenNeedsPositions);
    if (device.TexGenUsesNormalsOnAnyUnit())
        feedTexGen(kGfxChannelNormal, &GfxDevice::TexGenNeedsNormals);

    // Arrays left on by an earlier draw are switched off last. GL would otherwise go on fetching
    // from their old pointers, which may lead to freed memory or a shorter buffer.
    for (int location = 0; location < 32; ++location)
        if ((s_EnabledAttributes & (1u << location)) && !(wanted & (1u << location)))
            Enable(location, false);
}

void SetEnabledVertexAttributes(uint32_t mask)
{
    // The exclusive or leaves just the locations that differ: with 0111 enabled and 0101 wanted,
    // only location 1 changes, and it is disabled.
    for (int location = 0; location < 32; ++location)
        if (((s_EnabledAttributes ^ mask) >> location) & 1u)
            Enable(location, (mask >> location) & 1u);
}

// Ignores the mask and disables each location up to the GPU's limit, so it also works when the
// mask no longer matches GL. The layouts may stay, since disabling an array does not change its
// pointer.
void ResetVertexAttribs()
{
    const int count = g_DeviceCaps.maxVertexAttributes < 32 ? g_DeviceCaps.maxVertexAttributes : 32;
    for (int location = 0; location < count; ++location)
        g_GLES.DisableVertexAttribArray(static_cast<GLuint>(location));
    s_EnabledAttributes = 0;
}

// Makes no GL calls. It records all arrays as disabled, so GL must really be in that state; the
// bindings and layouts become unknown and are sent again on next use.
void ForgetEnabledVertexAttributes()
{
    s_EnabledAttributes = 0;
    s_ArrayBuffer = kUnknownBuffer;
    s_ElementBuffer = kUnknownBuffer;
    for (AttributeLayout& layout : s_Layouts)
        layout = AttributeLayout();
}

uint32_t GetEnabledVertexAttributes()
{
    return s_EnabledAttributes;
}
