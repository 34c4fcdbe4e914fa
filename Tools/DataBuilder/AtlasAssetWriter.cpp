/*
 * Turns a scene's packed atlases into one behaviour asset per atlas and one texture file per page.
 * CreateAtlasAssets has to run first: it fills packedAtlases, from which CreateAtlasPages takes
 * page counts, pixels and keys. The two are tied together by name, since the behaviour lists its
 * materials and textures under AtlasPageName and the pages are made with the same names. Each page
 * takes one of three routes: file bytes already in the cache, an earlier file with some rows
 * redrawn, or a full conversion of its pixels.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuildJobs.h"

#include <algorithm>
#include <cstring>

namespace
{
// Everything a page's file is made of: the atlas's inputs and how the page is stored.
uint64_t PageFileKey(const AtlasDescription& atlas, uint64_t atlasKey, size_t page)
{
    // The key stands for the finished bytes of the file, so a new setting that changes those bytes
    // has to be added here as well; otherwise the cache would return a file made with the old
    // setting.
    InputHash key;
    key.Add(std::string("page-file"));
    key.Add(atlasKey);
    key.Add(uint64_t(page));
    key.Add(atlas.format);
    key.Add(uint64_t(atlas.mipMap));
    key.Add(uint64_t(atlas.filterMode));
    key.Add(AtlasPageName(atlas.name, page));
    return key.value;
}

std::string AtlasPageFileName(size_t levelIndex, size_t atlasIndex, size_t page)
{
    // Level 2, atlas 0, page 1 gives sharedassets2.atlas0.page1.assets.
    return "sharedassets" + std::to_string(levelIndex) + ".atlas" + std::to_string(atlasIndex) + ".page" +
           std::to_string(page) + ".assets";
}
} // namespace

// A non-null preparedError means that packed was filled beforehand, and its text is empty when
// that went well; with null the atlas is packed here. Afterwards packed.definitions has been moved
// out, while the pages and keys remain for CreateAtlasPage.
bool DataBuilder::CreateAtlasAsset(const SceneDescription& scene, const AtlasDescription& atlas, PackedAtlas& packed,
                                   const std::string* preparedError, size_t fileIndex, ResourceManager* resources,
                                   std::vector<int>& preloadAssets)
{
    std::string error = preparedError != nullptr ? *preparedError : std::string();
    if (preparedError != nullptr ? !error.empty()
                                 : !PackAtlas(atlas, m_ContentFolder, &m_Cache, packed, error, true, m_Jobs))
    {
        VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
        return false;
    }
    m_Reports.push_back(scene.path + ": atlas " + DescribePacking(atlas.name, packed));
    DescribedFields fields;
    fields["definitions"].kind = DescribedValue::kList;
    // The definitions are not needed again: the pages need only the packing.
    fields["definitions"].elements = std::move(packed.definitions);
    // Element p of both lists stands for page p under the same name; referenceComponent tells the
    // material from the texture.
    for (const char* list : {"materials", "textures"})
    {
        DescribedValue& assets = fields[list];
        assets.kind = DescribedValue::kList;
        assets.where = atlas.where;
        for (size_t p = 0; p < packed.pages.size(); ++p)
        {
            DescribedValue& asset = assets.elements.emplace_back();
            asset.kind = DescribedValue::kAsset;
            asset.text = AtlasPageName(atlas.name, p);
            asset.referenceComponent = std::string(list) == "materials" ? "Material" : "Texture2D";
            asset.where = atlas.where;
        }
    }
    fields["atlasName"].kind = DescribedValue::kString;
    fields["atlasName"].text = atlas.name;
    fields["dataVersion"].number = 3;
    fields["orthoSizeReciprocal"].number = packed.orthoSizeReciprocal;
    fields["targetHalfHeight"].number = packed.targetHalfHeight;
    fields["buildStamp"].number = packed.buildStamp;
    return CreateBehaviourAsset(scene, atlas.name, atlas.resourcePath, atlas.className, atlas.where, std::move(fields),
                                fileIndex, resources, preloadAssets);
}

Texture2D* DataBuilder::CreateNamedTexture(const SceneDescription& scene, const AtlasDescription& atlas,
                                           const std::string& name)
{
    auto* texture = CreateBuiltObject<Texture2D>(kMemTexture, scene.path + ": " + atlas.where, "textures");
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetName(name.c_str());
    NoteNamedAsset(scene.path, name, *texture);
    return texture;
}

// Converts a page with pixels; one without (from the cache, or redrawn) or of an unknown format
// is left to the main thread, which reports that format where it always did.
void ConvertPreparedPage(AtlasPage& page, const std::string& formatName, bool mipMap, PreparedPageTexture& out)
{
    const int format = TextureFormatFromName(formatName);
    if (page.rgba.empty() || format == 0)
        return;
    // Set before the attempt, so it means tried, not succeeded. On failure out.error holds the
    // reason, which FillPageTexture reports without converting again.
    out.converted = true;
    if (ConvertRGBA32ToTexture(page.rgba, page.width, page.height, format, mipMap, out.texture, out.error))
    {
        // The pixels are not needed again, and the texture holds a copy of them.
        page.rgba.clear();
        page.rgba.shrink_to_fit();
    }
}

Texture2D* DataBuilder::CreatePageTexture(const SceneDescription& scene, const AtlasDescription& atlas,
                                          const AtlasPage& page, const std::string& name,
                                          const PreparedPageTexture* converted)
{
    Texture2D* texture = CreateNamedTexture(scene, atlas, name);
    return texture != nullptr && FillPageTexture(*texture, scene.path + ": " + atlas.where, atlas, page, converted)
               ? texture
               : nullptr;
}

// Uses the conversion made earlier when there is one and otherwise converts page.rgba now, so a
// caller without a prepared result must supply the pixels.
bool DataBuilder::FillPageTexture(Texture2D& texture, const std::string& where, const AtlasDescription& atlas,
                                  const AtlasPage& page, const PreparedPageTexture* prepared)
{
    const int format = TextureFormatFromName(atlas.format);
    if (format == 0)
    {
        VORTA_ERROR("%s.format: unknown texture format \"%s\"", where.c_str(), atlas.format.c_str());
        return false;
    }
    ConvertedTexture convertedHere;
    std::string error;
    const bool convertedBefore = prepared != nullptr && prepared->converted;
    if (convertedBefore ? !prepared->error.empty()
                        : !ConvertRGBA32ToTexture(page.rgba, page.width, page.height, format, atlas.mipMap,
                                                  convertedHere, error))
    {
        VORTA_ERROR("%s.format: %s", where.c_str(), convertedBefore ? prepared->error.c_str() : error.c_str());
        return false;
    }
    const ConvertedTexture& converted = convertedBefore ? prepared->texture : convertedHere;
    // The storage is laid out with the same format and mipmap choice as the conversion, which is
    // what lets the converted bytes be copied over as one block.
    if (!texture.InitTexture(converted.width, converted.height, format, atlas.mipMap ? kTextureInitMipMap : 0, 1))
        return false;
    std::memcpy(texture.GetRawImageData(), converted.data.data(), converted.data.size());
    texture.GetSettingsForEdit().m_FilterMode = atlas.filterMode;
    texture.SetStoredColorSpaceNoApply(1);
    return true;
}

// Makes a texture that other objects can refer to while its pixels are absent. If they are wanted
// after all, file.fillStandIn packs the atlas again and fills this same texture.
Texture2D* DataBuilder::CreateStandInPage(const SceneDescription& scene, const AtlasDescription& atlas, size_t page,
                                           BuiltFile& file)
{
    Texture2D* texture = CreateNamedTexture(scene, atlas, AtlasPageName(atlas.name, page));
    if (texture == nullptr)
        return nullptr;
    const int textureID = texture->GetInstanceID();
    // The callback outlives this call, so it copies its inputs and keeps an instance ID instead of
    // a pointer. The page number is checked because the new packing is a separate result with its
    // own page count.
    file.fillStandIn = [this, where = scene.path + ": " + atlas.where, atlas, page, textureID]() {
        PackedAtlas repacked;
        std::string error;
        auto* standIn = ObjectCast<Texture2D>(Object::FindLoaded(textureID));
        if (standIn == nullptr || !PackAtlas(atlas, m_ContentFolder, nullptr, repacked, error, false, m_Jobs) ||
            page >= repacked.pages.size())
        {
            VORTA_ERROR("%s: %s", where.c_str(), error.empty() ? "the atlas cannot be packed again" : error.c_str());
            return false;
        }
        return FillPageTexture(*standIn, where, atlas, repacked.pages[page]);
    };
    return texture;
}

Texture2D* DataBuilder::CreateAtlasPage(const SceneDescription& scene, const AtlasDescription& atlas,
                                        size_t atlasIndex, PackedAtlas& packed, size_t page, size_t level)
{
    const std::string name = AtlasPageName(atlas.name, page);
    const std::string fileName = AtlasPageFileName(level, atlasIndex, page);
    const size_t fileIndex = AddFile(fileName, fileName);
    m_LevelOfFile.push_back(static_cast<int>(level));
    BuiltFile& file = m_Files[fileIndex];
    // Zero means that the page takes no part in the cache, which rules out both shortcuts below.
    file.cachedBytesKey = m_Cache.IsEnabled() && packed.key != 0 ? PageFileKey(atlas, packed.key, page) : 0;
    Texture2D* texture = nullptr;
    if (file.cachedBytesKey != 0 && m_Cache.Has("page-file", file.cachedBytesKey))
    {
        // Nothing reads the texture but references to it: no pixels are needed.
        texture = CreateStandInPage(scene, atlas, page, file);
        if (texture == nullptr)
            return nullptr;
        file.bytesFromCache = true;
    }
    else if (file.cachedBytesKey != 0 && packed.redraw.baseKey != 0 &&
             TextureFormatFromName(atlas.format) == kTexFormatRGBA32 && !atlas.mipMap)
    {
        // The file ends in the texture's image data, which for RGBA32 without mipmaps is the
        // page's pixels as drawn: the rows the changed images reach are drawn again over it.
        texture = CreateStandInPage(scene, atlas, page, file);
        if (texture == nullptr)
            return nullptr;
        const AtlasPage& size = packed.pages[page];
        const int bleed = atlas.padding / 2;
        struct Change
        {
            AtlasImageRecord record;
            PackedRect place;
            AtlasImagePixels pixels;
        };
        std::vector<Change> changes;
        // Starts as an inverted range that each image widens. Images on rows 10 to 20 and 50 to
        // 60, ends excluded, give first 10 and end 60: one span of 50 rows that also covers the
        // untouched rows between them.
        int first = size.height, end = 0;
        for (size_t i = 0; i < packed.redraw.images.size(); ++i)
        {
            const size_t image = packed.redraw.images[i];
            if (size_t(packed.packing.places[image].page) != page)
                continue;
            // An image lies on one page, so its pixels are moved instead of copied, and a second
            // call for this page would find them gone. The pixels run parallel to redraw.images,
            // hence index i here, while records and places are indexed by image.
            changes.push_back({packed.images[image], packed.packing.places[image], std::move(packed.redraw.pixels[i])});
            // Drawing reads the record's size and kept rectangle, not its traced collider.
            changes.back().record.collider = {};
            int imageFirst = 0, imageEnd = 0;
            AtlasImageRows(changes.back().record, changes.back().place, size.height, bleed, imageFirst, imageEnd);
            first = std::min(first, imageFirst);
            end = std::max(end, imageEnd);
        }
        // Names this page's file from the earlier packing. It is hashed with the present format,
        // filter and name, so a file stored under other settings does not match.
        file.redrawBaseKey = PageFileKey(atlas, packed.redraw.baseKey, page);
        file.redrawBaseAtlasKey = packed.redraw.baseKey;
        file.redrawWidth = size.width;
        file.redrawHeight = size.height;
        // With no changed image on this page, first is still the height and end is 0, so the span
        // becomes row 0 with a count of 0 and the base stays as it is.
        file.redrawFirstRow = first < end ? first : 0;
        file.redrawRowCount = first < end ? end - first : 0;
        // The lambda owns the changes and a copy of the page, so it does not depend on packed
        // still being alive or unchanged when it is called.
        file.drawRows = [changes = std::move(changes), size, bleed, first = file.redrawFirstRow,
                         count = file.redrawRowCount](uint8_t* rows) {
            for (const Change& change : changes)
                DrawAtlasImage(change.record, change.place, change.pixels, size.width, size.height, bleed, rows, first,
                               count);
        };
    }
    else
    {
        // m_Prepared is indexed by level, atlas and page, and may be empty. A page whose
        // conversion was not tried falls back to its pixels.
        const PreparedPageTexture* converted =
            m_Prepared.empty() || !m_Prepared[level].atlasPages[atlasIndex][page].converted
                ? nullptr
                : &m_Prepared[level].atlasPages[atlasIndex][page];
        // Pixels are needed only without a converted texture. They are looked for in the page,
        // then in the cache, and as a last resort come from a full packing.
        if (converted == nullptr && packed.pages[page].rgba.empty() && !LoadAtlasPixels(m_Cache, packed))
        {
            // The cache lost the pixels: pack again.
            std::string error;
            // The packing below writes into packed and is given no cache, so the key is saved and
            // put back: the atlas's later pages derive their file keys from it.
            const uint64_t atlasKey = packed.key;
            if (!PackAtlas(atlas, m_ContentFolder, nullptr, packed, error, false, m_Jobs))
            {
                VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
                return nullptr;
            }
            packed.key = atlasKey;
        }
        texture = CreatePageTexture(scene, atlas, packed.pages[page], name, converted);
        if (texture == nullptr)
            return nullptr;
    }
    PlaceNext(fileIndex, *texture);
    return texture;
}

bool DataBuilder::CreateAtlasAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // Prepared atlases replace these empty ones and are matched to scene.atlases by index, so they
    // must come in the same order and number.
    assets.packedAtlases.resize(scene.atlases.size());
    if (assets.prepared != nullptr)
        assets.packedAtlases = std::move(assets.prepared->atlases);
    // What a assets.prepared piece printed goes where making it here would have printed it.
    for (size_t i = 0; i < scene.atlases.size(); ++i)
    {
        if (assets.prepared != nullptr)
            EmitBuildOutput(assets.prepared->atlasOutput[i]);
        const std::string* preparedError = assets.prepared != nullptr ? &assets.prepared->atlasErrors[i] : nullptr;
        if (!CreateAtlasAsset(scene, scene.atlases[i], assets.packedAtlases[i], preparedError, assets.sharedFile,
                              assets.resources, assets.preloadAssets))
            return false;
    }
    return true;
}

bool DataBuilder::CreateAtlasPages(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (size_t i = 0; i < scene.atlases.size(); ++i)
        for (size_t p = 0; p < assets.packedAtlases[i].pages.size(); ++p)
        {
            const AtlasDescription& atlas = scene.atlases[i];
            const std::string name = AtlasPageName(atlas.name, p);
            // Pages made earlier in these loops are in the map as well, so two atlases that yield
            // the same page name are also caught.
            if (assets.texturesByName.count(name) != 0)
            {
                VORTA_ERROR("%s: %s: the page \"%s\" of the atlas has the name of a texture of the scene",
                            scene.path.c_str(), atlas.where.c_str(), name.c_str());
                return false;
            }
            // The page is no asset of the shared-assets file, whose preload data lists only
            // its own: the page's material reaches it in its file.
            Texture2D* page = CreateAtlasPage(scene, atlas, i, assets.packedAtlases[i], p, assets.level);
            if (page == nullptr)
                return false;
            // The map entry, the material and its _MainTex reference all carry the page's name,
            // the one CreateAtlasAsset put in the behaviour's lists; changing it in one place
            // breaks the link.
            assets.texturesByName.emplace(name, page);
            MaterialDescription material;
            material.name = name;
            material.shader = atlas.shader;
            material.pageMaterial = true;
            material.textures.push_back({"_MainTex", name, {1, 1}, {0, 0}});
            material.where = scene.path + ": " + atlas.where;
            assets.pageMaterials.push_back(std::move(material));
        }
    return true;
}
