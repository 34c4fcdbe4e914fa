/*
 * Turns a scene's font descriptions into objects of the level's shared-assets file, in three steps
 * that hand their results on through LevelAssets. Bitmap fonts become a glyph texture, a queued
 * page material and a behaviour asset; dynamic fonts become a Font and an atlas texture of the
 * same name. A material finds either texture by the font's name, so dynamic fonts are made without
 * a material and SetFontMaterials links them once the materials exist.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BitmapFontBuilder.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/FontAssetBuilder.h"

bool DataBuilder::CreateBitmapFonts(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (size_t f = 0; f < scene.bitmapFonts.size(); ++f)
    {
        const BitmapFontDescription& font = scene.bitmapFonts[f];
        BakedFont baked;
        std::string error;
        // The prepared lists run parallel to scene.bitmapFonts, so `f` picks one font's output,
        // result, error and texture. The baked font is moved out and can be taken from there only
        // once.
        if (assets.prepared != nullptr)
        {
            EmitBuildOutput(assets.prepared->fontOutput[f]);
            baked = std::move(assets.prepared->fonts[f]);
            error = assets.prepared->fontErrors[f];
        }
        // With prepared data the job's error text alone decides; otherwise the font is baked here
        // and the call fills `error`.
        if (assets.prepared != nullptr ? !error.empty()
                                       : !BakeBitmapFont(font, m_ContentFolder, &m_Cache, baked, error))
        {
            VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
            return false;
        }
        // Checked before the texture is made: emplace on the map would keep the earlier texture,
        // and the font's material would then draw with the wrong one.
        if (assets.texturesByName.count(font.name) != 0)
        {
            VORTA_ERROR("%s: %s: the bitmap font's glyph texture would have the name of a texture of the scene "
                        "(\"%s\")",
                        scene.path.c_str(), font.where.c_str(), font.name.c_str());
            return false;
        }
        AtlasDescription settings;
        settings.format = font.format;
        settings.filterMode = 1;
        settings.where = font.where;
        Texture2D* glyphs = CreatePageTexture(scene, settings, baked.texture, font.name,
                                              assets.prepared != nullptr ? &assets.prepared->fontTextures[f] : nullptr);
        if (glyphs == nullptr)
            return false;
        assets.texturesByName.emplace(font.name, glyphs);
        PlaceNext(assets.sharedFile, *glyphs);
        assets.preloadAssets.push_back(glyphs->GetInstanceID());
        // Only described here, because the material is made in a later step; its "_MainTex" names
        // the glyph texture registered above.
        MaterialDescription material;
        material.name = font.name;
        material.shader = font.shader;
        material.pageMaterial = true;
        material.textures.push_back({"_MainTex", font.name, {1, 1}, {0, 0}});
        material.where = scene.path + ": " + font.where;
        assets.pageMaterials.push_back(std::move(material));
        if (!CreateBehaviourAsset(scene, font.name, font.resourcePath, font.className, font.where,
                                  std::move(baked.fields), assets.sharedFile, assets.resources, assets.preloadAssets))
            return false;
        // Only baked.fields was moved away above, so the counts and the page size can still be
        // read.
        m_Reports.push_back(scene.path + ": bitmap font " + font.name + ": " + std::to_string(baked.glyphCount) +
                            " glyphs and " + std::to_string(baked.kerningPairs) + " kerning pairs on " +
                            std::to_string(baked.texture.width) + " x " + std::to_string(baked.texture.height) +
                            " pixels");
    }
    return true;
}

// Each font needs its atlas name free in texturesByName, which already holds the names taken by
// earlier steps and by earlier fonts of this loop.
bool DataBuilder::CreateDynamicFonts(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const FontDescription& description : scene.fonts)
    {
        const std::string where = scene.path + ": " + description.where;
        if (assets.texturesByName.count(description.name) != 0)
        {
            VORTA_ERROR("%s: a texture or font is named \"%s\" already; the materials name the font's atlas by "
                        "the font's name",
                        where.c_str(), description.name.c_str());
            return false;
        }
        // A file given by the description lies under the content folder; with none, `system` is a
        // path below the system's font folder.
        const std::string path = !description.file.empty() ? m_ContentFolder + "/" + description.file
                                                            : "/usr/share/fonts/" + description.system;
        std::vector<uint8_t> data;
        if (!ReadFontFile(path, data))
        {
            VORTA_ERROR("%s: cannot read the font file %s", where.c_str(), path.c_str());
            return false;
        }
        auto* font = CreateBuiltObject<Font>(kMemFont, where, "rendering");
        // The atlas is tried only when the font exists, so the one null check below covers both.
        auto* atlas = font != nullptr ? CreateBuiltObject<Texture2D>(kMemTexture, where, "rendering") : nullptr;
        if (atlas == nullptr)
            return false;
        font->Reset();
        atlas->Reset();
        font->SetName(description.name.c_str());
        atlas->SetName(description.name.c_str());
        // The null material and shader leave the font without a material for now.
        if (!BuildDynamicFontAsset(data, description.size, description.names, *font, *atlas, nullptr, nullptr,
                                   where, &m_Cache))
            return false;
        assets.texturesByName.emplace(description.name, atlas);
        PlaceNext(assets.sharedFile, *atlas);
        PlaceNext(assets.sharedFile, *font);
        assets.preloadAssets.push_back(atlas->GetInstanceID());
        assets.preloadAssets.push_back(font->GetInstanceID());
        m_FontsByName[{scene.path, description.name}] = font->GetInstanceID();
        NoteNamedAsset(scene.path, description.name, *font);
        NoteNamedAsset(scene.path, description.name, *atlas);
        // Keeps a pointer into scene.fonts, so that list must stay unchanged until
        // SetFontMaterials has run.
        assets.fonts.emplace_back(font, &description);
    }
    return true;
}

bool DataBuilder::SetFontMaterials(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const auto& [font, description] : assets.fonts)
    {
        // A font that names no material is left as it was built.
        if (description->material.empty())
            continue;
        // The key holds the scene's path, so a material of the same name in another scene does not
        // match.
        auto found = m_MaterialsByName.find({scene.path, description->material});
        if (found == m_MaterialsByName.end())
        {
            VORTA_ERROR("%s: %s: the scene has no material named \"%s\"", scene.path.c_str(),
                        description->where.c_str(), description->material.c_str());
            return false;
        }
        font->SetMaterialID(found->second);
    }
    return true;
}
