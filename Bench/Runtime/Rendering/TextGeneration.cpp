// Generating a 2,000-character rich text with wrapping through the text generator (every
// repetition lays the text out anew, never a cache hit; the glyphs are in the font's atlas
// already), against a minimal loop that places the same glyphs from a cached advance table and
// writes four vertices each (no markup, no wrapping); a third benchmark times only the writes
// every generation of the text must make. Run interleaved with repetitions:
//   BenchTextGeneration --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/LineStripBuilder.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextFormat.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct Setup
{
    Font* font = nullptr;
    std::u16string text;  // with markup
    std::u16string plain; // the same glyphs without it
    // Per character of the text: whether it draws a glyph (not markup, not a space).
    std::vector<uint8_t> drawn;
};

const Setup& GetSetup()
{
    static const Setup setup = [] {
        RecordMainThread();
        GetMemoryManager().SetupThreadTempAllocatorDefault();
        Object::StaticInitialize();
        InitializeTagTables();
        RegisterAllCoreClasses();
        Texture2D::EnrolClass();
        Mesh::EnrolClass();
        Font::EnrolClass();
        Object::RegisterAllClassTypes();
        InitializeManagerTableClassIDs();
        MessageDispatchTable::Create();
        Object::CallClassInitializers();
        SetSystemFontFolders({});
        GetGraphicsCaps().maxTextureSize = 2048;
        Setup made;
        made.font = CreateObjectFromCode<Font>();
        made.font->Reset();
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        atlas->Reset();
        made.font->SetConvertCase(Font::kDynamicFont);
        made.font->SetFontSize(16);
        made.font->SetAscent(14);
        made.font->SetLineSpacingValue(18);
        made.font->SetTextureID(atlas->GetInstanceID());
        std::ifstream in(kFontFile, std::ios::binary);
        made.font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        made.font->SetStoredFontNames({"Arial"});
        made.font->AwakeAfterLoad(1);
        const std::u16string phrase = u"Player <b>Zo\u00eb</b> scored <color=#ffcc00>1234</color> points in round seven. ";
        while (made.text.size() < 2000)
            made.text += phrase;
        made.text.resize(2000);
        std::vector<TextFormatChange> changes;
        ParseTextFormat(reinterpret_cast<const uint16_t*>(made.text.data()), int(made.text.size()), changes);
        size_t next = 0;
        made.drawn.assign(made.text.size(), 0);
        for (size_t i = 0; i < made.text.size(); ++i)
        {
            if (next < changes.size() && size_t(changes[next].start) == i)
            {
                i += changes[next++].length - 1;
                continue;
            }
            made.plain.push_back(made.text[i]);
            made.drawn[i] = made.text[i] != u' ';
        }
        // The glyphs go into the atlas once, regular and bold.
        made.font->RequestCharacters(reinterpret_cast<const uint16_t*>(made.text.data()), int(made.text.size()), 0, 0,
                                     &changes);
        return made;
    }();
    return setup;
}

void Generator(benchmark::State& state)
{
    const Setup& setup = GetSetup();
    CachedTextMesh entry;
    entry.font = setup.font->GetInstanceID();
    entry.wrapWidth = 400;
    entry.tabSize = 16;
    entry.richText = true;
    entry.text = UTF16String(reinterpret_cast<const uint16_t*>(setup.text.data()), int(setup.text.size()));
    UTF16String owned;
    owned.CopyFrom(entry.text);
    entry.text = owned;
    for (auto _ : state)
    {
        TextMeshGenerator::Generate(entry);
        benchmark::DoNotOptimize(entry.bounds);
    }
    if (entry.bounds.height <= 18)
        state.SkipWithError("the text did not wrap");
    state.counters["chars"] = double(setup.text.size());
}
BENCHMARK(Generator)->Unit(benchmark::kMicrosecond);

// The cached glyph table of the loops below: quad rectangle, uvs and advance by code.
struct Glyph
{
    Rectf vert, uv;
    float advance = 0;
};

std::vector<Glyph> MakeGlyphTable(const Setup& setup, const std::u16string& text)
{
    std::vector<Glyph> table(65536);
    for (char16_t c : text)
    {
        Glyph& glyph = table[c];
        bool flipped = false;
        setup.font->GetCharacterRenderInfo(c, 0, 0, glyph.vert, glyph.uv, flipped);
        glyph.advance = setup.font->GetCharacterWidth(c, 0, 0);
    }
    return table;
}

void MinimalLoop(benchmark::State& state)
{
    const Setup& setup = GetSetup();
    const std::vector<Glyph> table = MakeGlyphTable(setup, setup.plain);
    std::vector<LineStripVertex> vertices(setup.plain.size() * 4);
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        float x = 0;
        LineStripVertex* out = vertices.data();
        for (char16_t c : setup.plain)
        {
            const Glyph& g = table[c];
            const float x0 = x + g.vert.x, x1 = x0 + g.vert.width, y0 = -g.vert.y, y1 = -(g.vert.y + g.vert.height);
            out[0] = {Vector3f(x0, y0, 0), white, Vector2f(g.uv.x, g.uv.y + g.uv.height)};
            out[1] = {Vector3f(x1, y0, 0), white, Vector2f(g.uv.x + g.uv.width, g.uv.y + g.uv.height)};
            out[2] = {Vector3f(x1, y1, 0), white, Vector2f(g.uv.x + g.uv.width, g.uv.y)};
            out[3] = {Vector3f(x0, y1, 0), white, Vector2f(g.uv.x, g.uv.y)};
            out += 4;
            x += g.advance;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["chars"] = double(setup.plain.size());
}
BENCHMARK(MinimalLoop)->Unit(benchmark::kMicrosecond);

// Not a side of the comparison: the writes any generation of this text must make, with nothing
// else (no markup, no wrapping, no glyph lookup beyond the table): four vertices for every
// character (a drawn glyph's quad, or four at the pen), a caret for every character and six
// 16-bit indices for every drawn glyph, and the mesh's copy of those indices.
void OutputWritesOnly(benchmark::State& state)
{
    const Setup& setup = GetSetup();
    const std::vector<Glyph> table = MakeGlyphTable(setup, setup.text);
    const size_t count = setup.text.size() + 1;
    std::vector<LineStripVertex> vertices(count * 4);
    std::vector<Vector2f> carets(count);
    std::vector<uint16_t> indices(count * 6), meshIndices(count * 6);
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        float x = 0;
        LineStripVertex* out = vertices.data();
        uint16_t* index = indices.data();
        for (size_t i = 0; i < setup.text.size(); ++i, out += 4)
        {
            carets[i] = Vector2f(x, 0);
            if (!setup.drawn[i])
            {
                const LineStripVertex point{Vector3f(x, 0, 0), white, Vector2f(0, 0)};
                out[0] = out[1] = out[2] = out[3] = point;
                continue;
            }
            const Glyph& g = table[setup.text[i]];
            const float x0 = x + g.vert.x, x1 = x0 + g.vert.width, y0 = -g.vert.y, y1 = -(g.vert.y + g.vert.height);
            out[0] = {Vector3f(x0, y0, 0), white, Vector2f(g.uv.x, g.uv.y + g.uv.height)};
            out[1] = {Vector3f(x1, y0, 0), white, Vector2f(g.uv.x + g.uv.width, g.uv.y + g.uv.height)};
            out[2] = {Vector3f(x1, y1, 0), white, Vector2f(g.uv.x + g.uv.width, g.uv.y)};
            out[3] = {Vector3f(x0, y1, 0), white, Vector2f(g.uv.x, g.uv.y)};
            const uint16_t base = uint16_t(4 * i);
            index[0] = uint16_t(base + 1);
            index[1] = uint16_t(base + 2);
            index[2] = base;
            index[3] = uint16_t(base + 2);
            index[4] = uint16_t(base + 3);
            index[5] = base;
            index += 6;
            x += g.advance;
        }
        const LineStripVertex end{Vector3f(x, 0, 0), white, Vector2f(0, 0)};
        out[0] = out[1] = out[2] = out[3] = end;
        carets[count - 1] = Vector2f(x, 0);
        std::memcpy(meshIndices.data(), indices.data(), size_t(index - indices.data()) * 2);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(carets.data());
        benchmark::DoNotOptimize(meshIndices.data());
        benchmark::ClobberMemory();
    }
    state.counters["chars"] = double(setup.text.size());
}
BENCHMARK(OutputWritesOnly)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
