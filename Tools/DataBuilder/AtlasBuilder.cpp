#include "Tools/DataBuilder/AtlasBuilder.h"

#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace
{
// An image as read, y from the top, and the part of it the sprite keeps.
struct SourceImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // row 0 the top
    int keepX = 0, keepY = 0, keepWidth = 0, keepHeight = 0;
};

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    bytes.clear();
    char block[16384];
    while (in && (in.read(block, sizeof block) || in.gcount() > 0))
        bytes.insert(bytes.end(), block, block + in.gcount());
    if (!in.eof() || bytes.empty())
    {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool DecodeImage(const std::vector<uint8_t>& bytes, const std::string& path, SourceImage& out, std::string& error)
{
    std::vector<uint8_t> bottomUp;
    if (!DecodePNGToRGBA32(bytes, out.width, out.height, bottomUp, error))
    {
        error = path + " is " + error;
        return false;
    }
    out.rgba.resize(bottomUp.size());
    const size_t row = size_t(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::copy_n(bottomUp.data() + size_t(out.height - 1 - y) * row, row, out.rgba.data() + size_t(y) * row);
    return true;
}

void PutPacking(ArtefactWriter& out, const PackingResult& packing)
{
    out.Put(uint64_t(packing.pages.size()));
    for (const PackedPage& page : packing.pages)
    {
        out.Put(uint64_t(page.width));
        out.Put(uint64_t(page.height));
    }
    out.Put(packing.efficiency);
}

bool GetPacking(ArtefactReader& in, PackingResult& packing)
{
    uint64_t count = 0;
    if (!in.Get(count) || count > 4096)
        return false;
    packing.pages.resize(size_t(count));
    for (PackedPage& page : packing.pages)
    {
        uint64_t width = 0, height = 0;
        if (!in.Get(width) || !in.Get(height))
            return false;
        page = {int(width), int(height)};
    }
    return in.Get(packing.efficiency);
}

std::vector<uint8_t> SaveAtlas(const PackedAtlas& atlas)
{
    ArtefactWriter out;
    out.Put(uint64_t(atlas.pages.size()));
    for (const AtlasPage& page : atlas.pages)
    {
        out.Put(uint64_t(page.width));
        out.Put(uint64_t(page.height));
    }
    out.Put(uint64_t(atlas.definitions.size()));
    for (const DescribedValue& definition : atlas.definitions)
        out.Put(definition);
    out.Put(double(atlas.orthoSizeReciprocal));
    out.Put(double(atlas.targetHalfHeight));
    out.Put(uint64_t(atlas.buildStamp));
    PutPacking(out, atlas.packing);
    PutPacking(out, atlas.peer);
    return std::move(out.Bytes());
}

bool LoadAtlas(const std::vector<uint8_t>& bytes, PackedAtlas& atlas)
{
    ArtefactReader in(bytes);
    uint64_t count = 0, stamp = 0;
    if (!in.Get(count) || count > 4096)
        return false;
    atlas.pages.resize(size_t(count));
    for (AtlasPage& page : atlas.pages)
    {
        uint64_t width = 0, height = 0;
        if (!in.Get(width) || !in.Get(height) || width > 65536 || height > 65536)
            return false;
        page.width = int(width);
        page.height = int(height);
    }
    if (!in.Get(count) || count > bytes.size())
        return false;
    atlas.definitions.resize(size_t(count));
    for (DescribedValue& definition : atlas.definitions)
        if (!in.Get(definition))
            return false;
    double factor = 0, half = 0;
    if (!in.Get(factor) || !in.Get(half) || !in.Get(stamp) || !GetPacking(in, atlas.packing) ||
        !GetPacking(in, atlas.peer) || !in.AtEnd())
        return false;
    atlas.orthoSizeReciprocal = float(factor);
    atlas.targetHalfHeight = float(half);
    atlas.buildStamp = int32_t(stamp);
    return true;
}

// The pages' pixels, kept apart from the rest so that a build can take an atlas without them.
std::vector<uint8_t> SaveAtlasPixels(const PackedAtlas& atlas)
{
    ArtefactWriter out;
    out.Put(uint64_t(atlas.pages.size()));
    for (const AtlasPage& page : atlas.pages)
        out.Put(page.rgba);
    return std::move(out.Bytes());
}

bool LoadAtlasPixelBytes(const std::vector<uint8_t>& bytes, PackedAtlas& atlas)
{
    ArtefactReader in(bytes);
    uint64_t count = 0;
    if (!in.Get(count) || count != atlas.pages.size())
        return false;
    for (AtlasPage& page : atlas.pages)
        if (!in.Get(page.rgba) || page.rgba.size() != size_t(page.width) * size_t(page.height) * 4)
            return false;
    return in.AtEnd();
}

// The smallest rectangle holding every pixel that is not fully transparent; the whole image
// when every pixel is.
void Trim(SourceImage& image, bool trim)
{
    image.keepX = 0;
    image.keepY = 0;
    image.keepWidth = image.width;
    image.keepHeight = image.height;
    if (!trim)
        return;
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return;
    image.keepX = left;
    image.keepY = top;
    image.keepWidth = right - left + 1;
    image.keepHeight = bottom - top + 1;
}

DescribedValue List(std::vector<DescribedValue> elements)
{
    DescribedValue out;
    out.kind = DescribedValue::kList;
    out.elements = std::move(elements);
    return out;
}

} // namespace

DescribedValue DescribedNumber(double value)
{
    DescribedValue out;
    out.number = value;
    return out;
}

DescribedValue DescribedVector(std::initializer_list<double> components)
{
    DescribedValue out;
    out.kind = DescribedValue::kList;
    for (double component : components)
        out.elements.push_back(DescribedNumber(component));
    return out;
}

std::string AtlasPageName(const std::string& atlas, size_t page)
{
    return atlas + "_" + std::to_string(page);
}

bool LoadAtlasPixels(DerivedCache& cache, PackedAtlas& atlas)
{
    return cache.Load(
        "atlas-pixels", atlas.key, [&atlas](const std::vector<uint8_t>& saved) { return LoadAtlasPixelBytes(saved, atlas); },
        false);
}

bool PackAtlas(const AtlasDescription& description, const std::string& contentFolder, DerivedCache* cache,
               PackedAtlas& out, std::string& error, bool deferPixels)
{
    out = PackedAtlas();
    // Everything the atlas is made from: the settings, and each image's settings and bytes.
    InputHash key;
    key.Add(std::string(kDataBuilderVersion));
    key.Add(std::string("atlas"));
    key.Add(description.name);
    key.Add(uint64_t(description.maxPageSize));
    key.Add(uint64_t(description.padding));
    key.Add(double(description.orthoSize));
    key.Add(double(description.targetHeight));
    std::vector<std::vector<uint8_t>> files(description.images.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const AtlasImageDescription& image = description.images[i];
        const std::string path = contentFolder.empty() ? image.image : contentFolder + "/" + image.image;
        if (!ReadFileBytes(path, files[i], error))
        {
            error = image.where + ".image: " + error;
            return false;
        }
        key.Add(image.name);
        key.Add(uint64_t(image.trim));
        key.Add(uint64_t(image.anchorPoint));
        key.Add(uint64_t(image.anchorInPixels));
        key.Add(double(image.anchor[0]));
        key.Add(double(image.anchor[1]));
        key.Add(uint64_t(image.colliderKind));
        key.Add(uint64_t(image.physicsMode));
        key.Add(double(image.colliderDepth));
        key.Add(std::string(image.where));
        key.Add(std::string(files[i].begin(), files[i].end()));
    }
    if (cache != nullptr &&
        cache->Load("atlas", key.value, [&out](const std::vector<uint8_t>& saved) { return LoadAtlas(saved, out); }))
    {
        out.key = key.value;
        if (deferPixels || LoadAtlasPixels(*cache, out))
            return true;
    }
    out = PackedAtlas();

    std::vector<SourceImage> images(description.images.size());
    std::vector<std::pair<int, int>> sizes(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        const AtlasImageDescription& image = description.images[i];
        const std::string path = contentFolder.empty() ? image.image : contentFolder + "/" + image.image;
        if (!DecodeImage(files[i], path, images[i], error))
        {
            error = image.where + ".image: " + error;
            return false;
        }
        Trim(images[i], image.trim);
        sizes[i] = {images[i].keepWidth, images[i].keepHeight};
    }
    if (!PackRectangles(sizes, description.maxPageSize, description.padding, out.packing, error))
    {
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i].first + 2 * description.padding > description.maxPageSize ||
                sizes[i].second + 2 * description.padding > description.maxPageSize)
                error = description.images[i].where + ": the image (" + std::to_string(sizes[i].first) + " x " +
                        std::to_string(sizes[i].second) + " pixels after trimming, with " +
                        std::to_string(description.padding) + " pixels of padding) does not fit a page of " +
                        std::to_string(description.maxPageSize) + " pixels";
        return false;
    }
    out.peer = PackRectanglesWithPeer(sizes, description.maxPageSize, description.padding);

    // The pages, y from the top while drawing; each sprite's edge pixels fill half the padding
    // around it, so filtering at its border does not reach its neighbours.
    std::vector<std::vector<uint8_t>> topDown(out.packing.pages.size());
    for (size_t p = 0; p < topDown.size(); ++p)
        topDown[p].assign(size_t(out.packing.pages[p].width) * out.packing.pages[p].height * 4, 0);
    const int bleed = description.padding / 2;
    for (size_t i = 0; i < images.size(); ++i)
    {
        const SourceImage& image = images[i];
        const PackedRect& place = out.packing.places[i];
        const PackedPage& page = out.packing.pages[size_t(place.page)];
        std::vector<uint8_t>& pixels = topDown[size_t(place.page)];
        for (int y = -bleed; y < image.keepHeight + bleed; ++y)
            for (int x = -bleed; x < image.keepWidth + bleed; ++x)
            {
                const int sx = image.keepX + std::clamp(x, 0, image.keepWidth - 1);
                const int sy = image.keepY + std::clamp(y, 0, image.keepHeight - 1);
                const int px = place.x + x, py = place.y + y;
                if (px < 0 || py < 0 || px >= page.width || py >= page.height)
                    continue;
                std::copy_n(image.rgba.data() + (size_t(sy) * image.width + sx) * 4, 4,
                            pixels.data() + (size_t(py) * page.width + px) * 4);
            }
    }
    out.pages.resize(topDown.size());
    for (size_t p = 0; p < topDown.size(); ++p)
    {
        AtlasPage& page = out.pages[p];
        page.width = out.packing.pages[p].width;
        page.height = out.packing.pages[p].height;
        page.rgba.resize(topDown[p].size());
        const size_t row = size_t(page.width) * 4;
        for (int y = 0; y < page.height; ++y)
            std::copy_n(topDown[p].data() + size_t(page.height - 1 - y) * row, row, page.rgba.data() + size_t(y) * row);
    }

    // Geometry in local units: s local units per pixel, x to the right and y up from the anchor.
    out.orthoSizeReciprocal = 1.0F / description.orthoSize;
    out.targetHalfHeight = description.targetHeight * 0.5F;
    const double s = 2.0 * double(description.orthoSize) / double(description.targetHeight);
    for (size_t i = 0; i < images.size(); ++i)
    {
        const AtlasImageDescription& source = description.images[i];
        const SourceImage& image = images[i];
        const PackedRect& place = out.packing.places[i];
        const double pageWidth = out.pages[size_t(place.page)].width;
        const double pageHeight = out.pages[size_t(place.page)].height;
        // Anchor in pixels of the untrimmed image, y from the top.
        double ax = source.anchor[0], ay = source.anchor[1];
        if (!source.anchorInPixels)
        {
            const int column = source.anchorPoint % 3, row = source.anchorPoint / 3;
            ax = column == 0 ? 0 : column == 1 ? image.width / 2 : image.width;
            ay = row == 0 ? image.height : row == 1 ? image.height / 2 : 0;
        }
        const double rw = image.keepWidth, rh = image.keepHeight;
        const double left = (image.keepX - ax) * s, top = (ay - image.keepY) * s;
        const double right = left + rw * s, bottom = top - rh * s;
        // Texture coordinates a thousandth of a pixel inside the sprite's pixels.
        const double uLeft = (place.x + 0.001) / pageWidth, uRight = (place.x + rw - 0.001) / pageWidth;
        const double vTop = 1.0 - (place.y + 0.001) / pageHeight;
        const double vBottom = 1.0 - (place.y + rh - 0.001) / pageHeight;
        const double frameLeft = -ax * s, frameRight = (image.width - ax) * s;
        const double frameBottom = (ay - image.height) * s, frameTop = ay * s;

        DescribedValue definition;
        definition.kind = DescribedValue::kObject;
        definition.where = source.where;
        auto& f = definition.fields;
        f["name"].kind = DescribedValue::kString;
        f["name"].text = source.name;
        f["positions"] = List({DescribedVector({left, bottom, 0}), DescribedVector({right, bottom, 0}), DescribedVector({left, top, 0}),
                               DescribedVector({right, top, 0})});
        f["uvs"] = List({DescribedVector({uLeft, vBottom}), DescribedVector({uRight, vBottom}), DescribedVector({uLeft, vTop}),
                         DescribedVector({uRight, vTop})});
        f["normals"] = List({});
        f["tangents"] = List({});
        f["indices"] = List({DescribedNumber(0), DescribedNumber(3), DescribedNumber(1), DescribedNumber(2), DescribedNumber(3), DescribedNumber(0)});
        f["meshBounds"] = List({DescribedVector({(left + right) / 2, (bottom + top) / 2, 0}), DescribedVector({right - left, top - bottom, 0})});
        f["fullFrameBounds"] = List({DescribedVector({(frameLeft + frameRight) / 2, (frameBottom + frameTop) / 2, 0}),
                                     DescribedVector({frameRight - frameLeft, frameTop - frameBottom, 0})});
        f["texelSize"] = DescribedVector({s, s});
        f["materialId"] = DescribedNumber(place.page);
        f["material"].kind = DescribedValue::kAsset;
        f["material"].text = AtlasPageName(description.name, size_t(place.page));
        f["material"].referenceComponent = "Material";
        f["material"].where = source.where;
        f["rotation"] = DescribedNumber(0);
        f["physicsMode"] = DescribedNumber(source.physicsMode);
        f["colliderKind"] = DescribedNumber(source.colliderKind);
        if (source.colliderKind == 2)
            f["colliderPoints"] = List({DescribedVector({(left + right) / 2, (bottom + top) / 2, 0}),
                                        DescribedVector({(right - left) / 2, (top - bottom) / 2,
                                                source.physicsMode == 1 ? 0.0 : source.colliderDepth / 2.0})});
        out.definitions.push_back(std::move(definition));
    }

    // The stamp follows the pages and definitions, so the same content gets the same stamp.
    InputHash hash;
    for (const AtlasPage& page : out.pages)
    {
        hash.Add(uint64_t(page.width));
        hash.Add(uint64_t(page.height));
        hash.Add(page.rgba.data(), page.rgba.size());
    }
    for (const DescribedValue& definition : out.definitions)
        hash.Add(definition);
    out.buildStamp = int32_t(hash.value % 2147483647ULL);
    out.key = key.value;
    if (cache != nullptr)
    {
        // A builder that defers the pixels keeps its pages' files instead (the pixels are needed
        // again only to make a lost one, and packing makes them as well).
        if (!deferPixels)
            cache->Store("atlas-pixels", key.value, SaveAtlasPixels(out));
        cache->Store("atlas", key.value, SaveAtlas(out));
    }
    return true;
}

std::string DescribePacking(const std::string& atlasName, const PackedAtlas& atlas)
{
    auto pages = [](const PackingResult& result) {
        std::string text;
        for (const PackedPage& page : result.pages)
            text += (text.empty() ? "" : ", ") + std::to_string(page.width) + " x " + std::to_string(page.height);
        return text;
    };
    char figures[160];
    std::snprintf(figures, sizeof figures, "%.1f%% of the page area used; stb_rect_pack: %zu page%s, %.1f%%",
                  atlas.packing.efficiency * 100.0, atlas.peer.pages.size(), atlas.peer.pages.size() == 1 ? "" : "s",
                  atlas.peer.efficiency * 100.0);
    return atlasName + ": " + std::to_string(atlas.definitions.size()) + " sprites on " +
           std::to_string(atlas.pages.size()) + (atlas.pages.size() == 1 ? " page (" : " pages (") + pages(atlas.packing) +
           "), " + figures;
}
