#include "Tools/DataBuilder/AtlasBuilder.h"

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

bool ReadImage(const std::string& path, SourceImage& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char block[16384];
    while (in && (in.read(block, sizeof block) || in.gcount() > 0))
        bytes.insert(bytes.end(), block, block + in.gcount());
    if (!in.eof() || bytes.empty())
    {
        error = "cannot read " + path;
        return false;
    }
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

DescribedValue Number(double value)
{
    DescribedValue out;
    out.number = value;
    return out;
}

DescribedValue Vector(std::initializer_list<double> components)
{
    DescribedValue out;
    out.kind = DescribedValue::kList;
    for (double component : components)
        out.elements.push_back(Number(component));
    return out;
}

DescribedValue List(std::vector<DescribedValue> elements)
{
    DescribedValue out;
    out.kind = DescribedValue::kList;
    out.elements = std::move(elements);
    return out;
}

// 64-bit FNV-1a, folded into the build stamp's range at the end.
struct StampHash
{
    uint64_t value = 14695981039346656037ULL;
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ULL;
    }
    void Add(const DescribedValue& described)
    {
        Add(&described.kind, sizeof described.kind);
        Add(&described.number, sizeof described.number);
        Add(described.text.data(), described.text.size());
        for (const DescribedValue& element : described.elements)
            Add(element);
        for (const auto& [name, field] : described.fields)
        {
            Add(name.data(), name.size());
            Add(field);
        }
    }
};
} // namespace

std::string AtlasPageName(const std::string& atlas, size_t page)
{
    return atlas + "_" + std::to_string(page);
}

bool PackAtlas(const AtlasDescription& description, const std::string& contentFolder, PackedAtlas& out,
               std::string& error)
{
    out = PackedAtlas();
    std::vector<SourceImage> images(description.images.size());
    std::vector<std::pair<int, int>> sizes(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        const AtlasImageDescription& image = description.images[i];
        const std::string path = contentFolder.empty() ? image.image : contentFolder + "/" + image.image;
        if (!ReadImage(path, images[i], error))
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
        f["positions"] = List({Vector({left, bottom, 0}), Vector({right, bottom, 0}), Vector({left, top, 0}),
                               Vector({right, top, 0})});
        f["uvs"] = List({Vector({uLeft, vBottom}), Vector({uRight, vBottom}), Vector({uLeft, vTop}),
                         Vector({uRight, vTop})});
        f["normals"] = List({});
        f["tangents"] = List({});
        f["indices"] = List({Number(0), Number(3), Number(1), Number(2), Number(3), Number(0)});
        f["meshBounds"] = List({Vector({(left + right) / 2, (bottom + top) / 2, 0}), Vector({right - left, top - bottom, 0})});
        f["fullFrameBounds"] = List({Vector({(frameLeft + frameRight) / 2, (frameBottom + frameTop) / 2, 0}),
                                     Vector({frameRight - frameLeft, frameTop - frameBottom, 0})});
        f["texelSize"] = Vector({s, s});
        f["materialId"] = Number(place.page);
        f["material"].kind = DescribedValue::kAsset;
        f["material"].text = AtlasPageName(description.name, size_t(place.page));
        f["material"].referenceComponent = "Material";
        f["material"].where = source.where;
        f["rotation"] = Number(0);
        f["physicsMode"] = Number(source.physicsMode);
        f["colliderKind"] = Number(source.colliderKind);
        if (source.colliderKind == 2)
            f["colliderPoints"] = List({Vector({(left + right) / 2, (bottom + top) / 2, 0}),
                                        Vector({(right - left) / 2, (top - bottom) / 2,
                                                source.physicsMode == 1 ? 0.0 : source.colliderDepth / 2.0})});
        out.definitions.push_back(std::move(definition));
    }

    StampHash hash;
    for (const AtlasPage& page : out.pages)
    {
        hash.Add(&page.width, sizeof page.width);
        hash.Add(&page.height, sizeof page.height);
        hash.Add(page.rgba.data(), page.rgba.size());
    }
    for (const DescribedValue& definition : out.definitions)
        hash.Add(definition);
    out.buildStamp = int32_t(hash.value % 2147483647ULL);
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
