// Rasterising the same 500 code points of Liberation Sans at 16 and 48 pixels into a fresh
// dynamic-font atlas pre-sized to 2048 x 2048 (so that it never grows), against FreeType called
// directly: load, render and copy of each glyph, then the same texture sub-image upload of each
// into an Alpha8 texture of that size on the real device (headless). Run interleaved with
// repetitions:
//   BenchFontRasterisation --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Bench/Runtime/GraphicsDevice/BenchDeviceMain.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Times filling a glyph atlas in two ways, through the engine's dynamic font and through a plain
// FreeType loop. Both rows take the font file and the code point list from function-local statics,
// filled on first use. The engine row builds and destroys a font and its texture around each timed
// section, while the direct row keeps one face and one texture and blanks the texture between
// iterations. The object system is started once in main, before the device runner is called.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int kAtlas = 2048;
const int kSizes[] = {16, 48};

// Texture2D and Font are enrolled beside the core classes before the class types are registered,
// and the class initializers run after the message table is created. Keep this order when adding a
// class.
void StartObjectSystem()
{
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    InitializeTagTables();
    RegisterAllCoreClasses();
    Texture2D::EnrolClass();
    Font::EnrolClass();
    Object::RegisterAllClassTypes();
    InitializeManagerTableClassIDs();
    MessageDispatchTable::Create();
    Object::CallClassInitializers();
    SetSystemFontFolders({});
}

const std::vector<uint8_t>& FontBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(kFontFile, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The first 500 code points from U+0021 that the face has a glyph for.
const std::vector<uint16_t>& CodePoints()
{
    static const std::vector<uint16_t> codes = [] {
        std::vector<uint16_t> out;
        FT_Library library;
        FT_Init_FreeType(&library);
        FT_Face face;
        // FreeType does not copy this memory, so the bytes must outlive the face; the static
        // vector behind FontBytes does.
        FT_New_Memory_Face(library, FontBytes().data(), FT_Long(FontBytes().size()), 0, &face);
        // Glyph index 0 means the face lacks the character. The list is ascending, and shorter
        // than 500 if the search reaches 0xFFFF first; that bound also keeps each code within 16
        // bits.
        for (uint32_t c = 0x21; out.size() < 500 && c < 0xFFFF; ++c)
            if (FT_Get_Char_Index(face, c) != 0)
                out.push_back(uint16_t(c));
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return out;
    }();
    return codes;
}

// Only the RequestCharacters calls are timed, one for each size. A new font and texture in each
// iteration keep glyphs of the previous one from being found again.
void EngineAtlas(benchmark::State& state)
{
    const std::vector<uint16_t>& codes = CodePoints();
    for (auto _ : state)
    {
        state.PauseTiming();
        Font* font = CreateObjectFromCode<Font>();
        font->Reset();
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        atlas->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        // The font refers to the texture by instance ID, so the texture has to be created first.
        font->SetTextureID(atlas->GetInstanceID());
        font->GetFontData() = FontBytes();
        font->SetStoredFontNames({"Arial"});
        font->SetAtlasSize(kAtlas, kAtlas);
        // Called after the font bytes, names and atlas size are set, so that the awake works on
        // the finished settings.
        font->AwakeAfterLoad(1);
        state.ResumeTiming();
        for (int size : kSizes)
            font->RequestCharacters(codes.data(), int(codes.size()), size, 0);
        state.PauseTiming();
        // One rect is expected for each code point at each size, so 500 codes make 1,000. A
        // different count or atlas width means the timed work was not the work to be compared.
        if (font->GetAtlasWidth() != kAtlas || font->GetCharacterRects().size() != 2 * codes.size())
            state.SkipWithError("the atlas grew or glyphs are missing");
        DestroyObjectNow(font);
        DestroyObjectNow(atlas);
        state.ResumeTiming();
    }
    state.counters["glyphs"] = double(2 * codes.size());
}
BENCHMARK(EngineAtlas)->Unit(benchmark::kMillisecond);

void FreeTypeDirectly(benchmark::State& state)
{
    const std::vector<uint16_t>& codes = CodePoints();
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, FontBytes().data(), FT_Long(FontBytes().size()), 0, &face);
    GfxDevice& device = GetGfxDevice();
    const TextureID texture = device.CreateTextureID();
    std::vector<uint8_t> zeros(size_t(kAtlas) * kAtlas);
    std::vector<uint8_t> copy;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Uploading zeros over the whole texture, 2048 * 2048 bytes at one byte a pixel, removes
        // the last iteration's glyphs outside the timed part.
        device.UploadTexture2D(texture, 2, zeros.data(), int(zeros.size()), kAtlas, kAtlas, kTexFormatAlpha8, 1, 0, 0,
                               0, 0);
        state.ResumeTiming();
        // The packing position carries over from one size to the next, so the 48-pixel glyphs
        // continue on the row where the 16-pixel ones ended.
        int x = 0, y = 0, rowHeight = 0;
        for (int size : kSizes)
        {
            // Sizes are in 1/64 point, and at 72 dots per inch a point is a pixel: 16 * 64 = 1,024
            // gives 16 pixels.
            FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
            for (uint16_t code : codes)
            {
                if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING) != 0 ||
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                    continue;
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                const int w = int(bitmap.width), h = int(bitmap.rows);
                // The next load reuses the glyph slot, and its rows lie pitch bytes apart, which
                // can differ from w, so the rows are packed tightly here. The vector keeps its
                // capacity and stops allocating once it has held the largest glyph.
                copy.resize(size_t(w) * h);
                for (int j = 0; j < h; ++j)
                    std::memcpy(copy.data() + size_t(j) * w, bitmap.buffer + size_t(j) * bitmap.pitch, w);
                // Each glyph takes one spare pixel to its right: at x = 2040 a width of 7 just
                // fits, while 8 needs 2,049 and starts a new row. The new row lies one pixel below
                // the tallest glyph of the old one.
                if (x + w + 1 > kAtlas)
                {
                    x = 0;
                    y += rowHeight + 1;
                    rowHeight = 0;
                }
                // Blank characters such as a no-break space have an empty bitmap: nothing is
                // uploaded, but x still moves on by one.
                if (w * h != 0)
                    device.UploadTextureSubData2D(texture, copy.data(), w * h, 0, x, y, w, h, kTexFormatAlpha8, 0);
                x += w + 1;
                rowHeight = std::max(rowHeight, h);
            }
        }
        benchmark::DoNotOptimize(y);
    }
    device.DeleteTexture(texture);
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.counters["glyphs"] = double(2 * codes.size());
}
BENCHMARK(FreeTypeDirectly)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartObjectSystem();
    return RunDeviceBenchmarks(argc, argv, [](GfxDeviceGLES20&) {
        // Mesa reports a larger limit; the atlas is pre-sized to 2048 anyway.
    });
}
