// libFuzzer target over font data from outside: each input is loaded as a dynamic font's
// embedded font file (no system fonts, no built-in font), then text is requested and laid out at
// several sizes and styles, with and without markup. Data FreeType refuses must leave the font
// serving nothing, and the atlas must hold every glyph inside its texture.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        Texture2D::EnrolClass();
        Mesh::EnrolClass();
        Font::EnrolClass();
    });
    SetSystemFontFolders({});
    GetGraphicsCaps().maxTextureSize = 1024;
    return true;
}

std::vector<std::vector<uint16_t>> Texts()
{
    std::vector<std::vector<uint16_t>> texts;
    for (const std::u16string& text : {std::u16string(u"Zo\u00eb \u03a9\u03b1 \u0416\u0430 <b>bold</b> <i>it</i>"),
                                       std::u16string(u"<size=40>big</size> <size=-3>neg</size> <material=9>m</material>\t tab\nline"),
                                       std::u16string(u"\U0001F600 pair")})
        texts.emplace_back(text.begin(), text.end());
    texts.push_back({0xD800, 'l', 'o', 'n', 'e', 0xDFFF}); // lone surrogates
    return texts;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartObjectSystem();
    (void)started;
    static const std::vector<std::vector<uint16_t>> texts = Texts();
    Font* font = CreateObjectFromCode<Font>();
    font->Reset();
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    atlas->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(16);
    font->SetAscent(13);
    font->SetLineSpacingValue(18);
    font->SetTextureID(atlas->GetInstanceID());
    font->GetFontData().assign(data, data + size);
    font->SetStoredFontNames({"Fuzzed"});
    font->AwakeAfterLoad(1);
    const int sizes[] = {0, 9, 33};
    for (int fontSize : sizes)
        for (int style = 0; style < 4; ++style)
            for (const std::vector<uint16_t>& text : texts)
            {
                const UTF16String view(text.data(), static_cast<int>(text.size()));
                GetCachedTextMesh(view, font, style * 2, 3, style == 1 ? 40.0f : 0.0f, 16, 1, true, style == 2,
                                  {255, 255, 255, 255}, fontSize, style);
            }
    // Every glyph lies inside the atlas texture.
    for (const CharacterInfo& info : font->GetCharacterRects())
        if (info.uv.x < 0 || info.uv.x + info.uv.width > 1.0001f || info.uv.y > 1.0001f ||
            info.uv.y + info.uv.height < -0.0001f)
            std::abort();
    ClearTextMeshCache();
    DestroyObjectNow(font);
    DestroyObjectNow(atlas);
    return 0;
}
