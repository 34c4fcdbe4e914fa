#pragma once

#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <fstream>
#include <iterator>

// A dynamic font made from a font file at the given pixel size, with an empty atlas of its own,
// named "Arial" and with Liberation Sans's metrics (ascender 0.905 em, line height 1.149 em).
// The object model owns it; its data is empty when the file cannot be read.
inline Font* MakeDynamicTestFont(const char* path, int size)
{
    std::ifstream in(path, std::ios::binary);
    Font* font = CreateObjectFromCode<Font>(kMemFont);
    font->Reset();
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    atlas->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(size);
    font->SetTextureID(atlas->GetInstanceID());
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->SetAscent(0.905f * size);
    font->SetLineSpacingValue(1.149f * size);
    font->SetStoredFontNames({"Arial"});
    font->AwakeAfterLoad(1);
    return font;
}
