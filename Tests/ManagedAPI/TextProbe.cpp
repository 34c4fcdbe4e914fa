// Internal calls the managed font and text tests use: dynamic fonts made from font files, the
// built-in font, and the largest texture the atlas may grow to.

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/DynamicTestFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
MonoObject* TextProbe_MakeDynamicFont(MonoString* path, int size)
{
    return GetManagedWrapperForObject(MakeDynamicTestFont(ScriptingStringToUTF8(path).c_str(), size));
}

MonoObject* TextProbe_FontTexture(MonoObject* font)
{
    Font* native = ScriptingObjectToNative<Font>(&font);
    return native != nullptr ? GetManagedWrapperForObject(native->GetTexture()) : nullptr;
}

// Registers the font as the built-in "Arial.ttf" (null takes the entry out again).
void TextProbe_SetBuiltinFont(MonoObject* font)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    table.entries.erase(std::remove_if(table.entries.begin(), table.entries.end(),
                                       [](const BuiltinResourceEntry& e) {
                                           return e.classID == Font::kClassID && std::strcmp(e.name, "Arial.ttf") == 0;
                                       }),
                        table.entries.end());
    Font* native = ScriptingObjectToNative<Font>(&font);
    if (native != nullptr)
        table.entries.push_back(BuiltinResourceEntry{"Arial.ttf", Font::kClassID, 10102, native->GetInstanceID()});
    std::sort(table.entries.begin(), table.entries.end(), [](const auto& a, const auto& b) {
        const int c = std::strcmp(a.name, b.name);
        return c != 0 ? c < 0 : a.classID < b.classID;
    });
    table.registered = true;
    ClearTextMeshCache();
}

int TextProbe_SetMaxTextureSize(int size)
{
    const int old = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = size;
    return old;
}

int TextProbe_FontAtlasHeight(MonoObject* font)
{
    Font* native = ScriptingObjectToNative<Font>(&font);
    return native != nullptr ? static_cast<int>(native->GetAtlasHeight()) : 0;
}

// The width of a line of text read from the font file with FreeType itself, without the engine:
// each glyph's advance at the pixel size, loaded unhinted, rounded to whole pixels. -1 when the
// file or a character cannot be read.
float TextProbe_FreeTypeAdvanceSum(MonoString* path, int pixelSize, MonoString* text)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1.0F;
    FT_Face face = nullptr;
    float sum = -1.0F;
    if (FT_New_Face(library, ScriptingStringToUTF8(path).c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 72, 72) == 0)
    {
        sum = 0.0F;
        const mono_unichar2* chars = mono_string_chars(text);
        for (int i = 0; i < mono_string_length(text) && sum >= 0.0F; ++i)
        {
            if (FT_Load_Char(face, chars[i], FT_LOAD_NO_HINTING) != 0)
                sum = -1.0F;
            else
                sum += std::floor(static_cast<float>(face->glyph->advance.x) / 64.0F + 0.5F);
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return sum;
}

} // namespace

void RegisterTextProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.TextProbe::MakeDynamicFont", reinterpret_cast<const void*>(&TextProbe_MakeDynamicFont));
    mono_add_internal_call("VortaEngineTests.TextProbe::FontTexture", reinterpret_cast<const void*>(&TextProbe_FontTexture));
    mono_add_internal_call("VortaEngineTests.TextProbe::SetBuiltinFont", reinterpret_cast<const void*>(&TextProbe_SetBuiltinFont));
    mono_add_internal_call("VortaEngineTests.TextProbe::SetMaxTextureSize", reinterpret_cast<const void*>(&TextProbe_SetMaxTextureSize));
    mono_add_internal_call("VortaEngineTests.TextProbe::FontAtlasHeight", reinterpret_cast<const void*>(&TextProbe_FontAtlasHeight));
    mono_add_internal_call("VortaEngineTests.TextProbe::FreeTypeAdvanceSum", reinterpret_cast<const void*>(&TextProbe_FreeTypeAdvanceSum));
}
