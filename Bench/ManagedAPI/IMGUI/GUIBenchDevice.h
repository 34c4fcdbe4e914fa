// The GUI benchmarks' scene scripts, device and resources: the scripts' classes and static calls; a null device whose buffers keep vertices in memory
// and count draws, vertices and passes; the GUI's built-in shaders; a test font; a button frame.
#pragma once

#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/DynamicTestFont.h"
#include "Tests/Support/FallbackShaders.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GUIBench
{
// MakeNineSlice draws a 4-texel rim on every edge, so a side of 8 or less would leave no middle.
// With 16, the middle is 8 by 8.
constexpr int kBackgroundSide = 16;
inline const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A class of the benchmarks' scene scripts; the program stops when it is missing.
inline MonoClass* SceneClass(const char* name)
{
    // The lookup searches an image that is already loaded, so the scripting runtime must have been
    // started with GUIBenchScripts.dll before the first call.
    MonoClass* klass = mono_class_from_name(FindLoadedImage("GUIBenchScripts.dll"), "GUIBench", name);
    if (klass == nullptr)
    {
        std::fprintf(stderr, "GUIBench.%s is missing\n", name);
        std::exit(1);
    }
    return klass;
}

// A static method of a scene class; the program stops when it is missing or throws.
inline MonoObject* CallSceneMethod(const char* className, const char* method, std::vector<void*> arguments)
{
    // The length of the argument list picks the overload, so an empty list finds only a method
    // without parameters. Class and method are looked up by name again on every call, a cost that
    // counts if the call sits inside a timed loop.
    MonoMethod* found = mono_class_get_method_from_name(SceneClass(className), method, static_cast<int>(arguments.size()));
    MonoObject* exception = nullptr;
    // Passing the exception slot makes Mono hand a managed exception back here instead of treating
    // it as unhandled. A missing method skips the invoke and ends in the same exit below.
    MonoObject* result = found != nullptr ? mono_runtime_invoke(found, nullptr, arguments.data(), &exception) : nullptr;
    if (found == nullptr || exception != nullptr)
    {
        std::fprintf(stderr, "GUIBench.%s.%s is missing or threw\n", className, method);
        std::exit(1);
    }
    return result;
}

// What a frame gave the device.
struct Counts
{
    uint64_t draws = 0;
    uint64_t vertices = 0;
    uint64_t passes = 0;
};
// Shared by the buffers and the device below, and by every source file that includes this header,
// since it is inline. The counts only grow here, so a figure for one frame needs them zeroed
// before it or a difference taken after it.
inline Counts s_Counts;

// Buffers of the null device: vertices stay in memory; every draw is counted.
class MemoryVBO final : public VBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        m_VertexCount = data.vertexCount;
    }
    // The indices are copied, so the caller's array need not outlive the call.
    void UpdateIndexData(const IndexBufferData& data) override { m_Indices.assign(data.indices, data.indices + data.count); }
    void DrawVBO(const VertexChannelMap&, uint32_t, uint32_t, int, uint32_t, uint32_t vertexCount) override
    {
        ++s_Counts.draws;
        s_Counts.vertices += vertexCount;
    }
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, uint32_t, int, uint32_t, uint32_t,
                           uint32_t drawVertexCount) override
    {
        ++s_Counts.draws;
        // Vertices are added, not indices: a quad drawn with 4 vertices and 6 indices adds 4.
        s_Counts.vertices += drawVertexCount;
    }
    // Refusing the mapping leaves UpdateVertexData as the way to hand vertices to this buffer.
    bool MapVertexStream(VertexStreamData&, int) override { return false; }
    void UnmapVertexStream(int) override {}
    bool IsVertexBufferLost() const override { return false; }

private:
    uint32_t m_VertexCount = 0;
    std::vector<uint16_t> m_Indices;
};

// One scratch chunk, reused for every request. The order is GetChunk, then ReleaseChunk with the
// amounts really written, then DrawChunk, which counts by those amounts. Drawing again without a
// new release counts the same chunk again.
class MemoryDynamicVBO final : public DynamicVBO
{
public:
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices,
                  void** outIndices) override
    {
        const size_t stride = static_cast<size_t>(GetVertexStrideForChannels(channelMask));
        // Storage grows and never shrinks, so repeated frames of the same size stop allocating.
        // Room for at least 8 vertices is kept: a request for 0 at a stride of 24 still gets 192
        // bytes. Growing can move the storage, which makes pointers from an earlier GetChunk
        // invalid.
        m_Vertices.resize(std::max<size_t>(m_Vertices.size(), stride * std::max(maxVertices, 8U)));
        m_Indices.resize(std::max<size_t>(m_Indices.size(), maxIndices));
        *outVertices = m_Vertices.data();
        // Callers that draw without indices may pass null here.
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        m_LastChunkVertices = actualVertices;
        m_LastChunkIndices = actualIndices;
    }
    void DrawChunk(const VertexChannelMap&) override
    {
        // A chunk released with no vertices is not counted as a draw.
        if (m_LastChunkVertices == 0)
            return;
        ++s_Counts.draws;
        s_Counts.vertices += m_LastChunkVertices;
    }
    void Recreate() override {}

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

class CountingNullDevice final : public NullGfxDevice
{
public:
    CountingNullDevice(int width, int height) : NullGfxDevice(width, height) {}
    void SetShadersThreadable(GpuProgram* const programs[6], GpuProgramParameters* const parameters[6],
                              const uint8_t* const values[6], const size_t valueSizes[6]) override
    {
        // A pass is counted for each time shaders are set, whether or not a draw follows; the call
        // then goes on to the base device.
        ++s_Counts.passes;
        NullGfxDevice::SetShadersThreadable(programs, parameters, values, valueSizes);
    }
    // The caller owns the buffer until it gives it back through DeleteVBO.
    VBO* CreateVBO() override { return new MemoryVBO(); }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    // The device owns this buffer and returns the same one each time, so a pointer to it is valid
    // only while the device lives.
    DynamicVBO* GetDynamicVBOPtr() override { return &m_Dynamic; }

private:
    MemoryDynamicVBO m_Dynamic;
};

// The GUI's built-in shaders, made from the content folder's texts like the data builder does.
inline bool RegisterGUIShaders()
{
    // The name is the key entered in the table and the file is where the text is read from. They
    // differ for 9002, which is entered as Internal-GUITexture.shader but read from GUI.shader.
    struct BuiltinShader
    {
        int32_t localFileID;
        const char* name;
        const char* file;
    };
    const BuiltinShader shaders[] = {{9000, "Internal-GUITextureClip.shader", "Internal-GUITextureClip.shader"},
                                     {9001, "Internal-GUITextureClipText.shader", "Internal-GUITextureClipText.shader"},
                                     {9002, "Internal-GUITexture.shader", "GUI.shader"},
                                     {9003, "Internal-GUITextureBlit.shader", "Internal-GUITextureBlit.shader"}};
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    MapFallbackShaders();
    for (const BuiltinShader& builtin : shaders)
    {
        const char* name = builtin.name;
        std::ifstream in(std::string(ContentFolder()) + "/Shaders/" + builtin.file);
        std::stringstream text;
        text << in.rdbuf();
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        // A file that cannot be opened leaves the text empty, so this one test covers a missing
        // file as well as a text the shader rejects.
        if (text.str().empty() || !shader->SetScript(LabeledString(text.str())))
        {
            std::fprintf(stderr, "cannot load Content/Shaders/%s\n", name);
            return false;
        }
        table.entries.push_back(BuiltinResourceEntry{name, Shader::kClassID, builtin.localFileID, shader->GetInstanceID()});
    }
    // Sorts the whole table, including entries that were there before, by name in byte order and
    // then by class. The dot sorts before letters, so Internal-GUITexture.shader comes ahead of
    // Internal-GUITextureBlit.shader.
    std::sort(table.entries.begin(), table.entries.end(), [](const auto& a, const auto& b) {
        const int c = std::strcmp(a.name, b.name);
        return c != 0 ? c < 0 : a.classID < b.classID;
    });
    // Set only once all four shaders are in and the table is sorted; a failed load returns before
    // this.
    table.registered = true;
    return true;
}

// Returns null when the font file gave no data, so callers must check before using the font.
inline Font* MakeFont(int size)
{
    Font* font = MakeDynamicTestFont(kLiberationSans, size);
    return font->GetFontData().empty() ? nullptr : font;
}

// A frame of the button background: a lighter 4-pixel rim around a darker middle.
inline Texture2D* MakeNineSlice()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    texture->InitTexture(kBackgroundSide, kBackgroundSide, kTexFormatRGBA32);
    std::vector<ColorRGBA32> texels(size_t(kBackgroundSide) * kBackgroundSide);
    for (int y = 0; y < kBackgroundSide; ++y)
        for (int x = 0; x < kBackgroundSide; ++x)
        {
            // With a side of 16, columns and rows 0 to 3 and 12 to 15 are rim, and 4 to 11 are the
            // middle, which is slightly transparent (alpha 230).
            const bool rim = x < 4 || y < 4 || x >= kBackgroundSide - 4 || y >= kBackgroundSide - 4;
            texels[size_t(y * kBackgroundSide + x)] = rim ? ColorRGBA32(200, 200, 220, 255) : ColorRGBA32(60, 60, 90, 230);
        }
    texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    texture->Apply(false, false);
    return texture;
}

} // namespace GUIBench
