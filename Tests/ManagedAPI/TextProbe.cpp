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

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
MonoObject* TextProbe_MakeDynamicFont(MonoString* path, int size)
{
    std::ifstream in(ScriptingStringToUTF8(path), std::ios::binary);
    Font* font = CreateObjectFromCode<Font>(kMemFont);
    font->Reset();
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    atlas->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(size);
    font->SetTextureID(atlas->GetInstanceID());
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Liberation Sans metrics: ascender 0.905 em, line height 1.149 em.
    font->SetAscent(0.905f * size);
    font->SetLineSpacingValue(1.149f * size);
    font->SetStoredFontNames({"Arial"});
    font->AwakeAfterLoad(1);
    return GetManagedWrapperForObject(font);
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

} // namespace

void RegisterTextProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.TextProbe::MakeDynamicFont", reinterpret_cast<const void*>(&TextProbe_MakeDynamicFont));
    mono_add_internal_call("VortaEngineTests.TextProbe::FontTexture", reinterpret_cast<const void*>(&TextProbe_FontTexture));
    mono_add_internal_call("VortaEngineTests.TextProbe::SetBuiltinFont", reinterpret_cast<const void*>(&TextProbe_SetBuiltinFont));
    mono_add_internal_call("VortaEngineTests.TextProbe::SetMaxTextureSize", reinterpret_cast<const void*>(&TextProbe_SetMaxTextureSize));
    mono_add_internal_call("VortaEngineTests.TextProbe::FontAtlasHeight", reinterpret_cast<const void*>(&TextProbe_FontAtlasHeight));
}
