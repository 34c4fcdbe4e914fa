/*
 * Builds sprite atlases: it turns a list of described images into packed pages, the sprite
 * definitions that point into them, and a stamp of the result. PackAtlas drives the work by
 * hashing the settings and files into a key and trying the cache. On a miss it decodes, trims and
 * hashes the images, places and draws them, then makes the definitions and the stamp. Images,
 * places and definitions run in parallel by index, in the description's order. Image and page
 * pixels keep row 0 at the top while images are handled, but page buffers are written bottom row
 * first, and definitions have y up. The save and load pairs must read fields in exactly the order
 * they were written.
 */
#include "Tools/DataBuilder/AtlasBuilder.h"

#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The colliderKind values that get collider geometry in MakeDefinitions; with other kinds the
// definition has no colliderPoints field. The mesh kind also makes PackAtlas trace the image's
// outline.
constexpr int kBoxCollider = 2;
constexpr int kMeshCollider = 3;

// Decodes an image into its pixels (row 0 the top) and its record's size.
bool DecodeImage(const std::vector<uint8_t>& bytes, const std::string& path, AtlasImagePixels& out,
                 AtlasImageRecord& record, std::string& error)
{
    std::vector<uint8_t> bottomUp;
    if (!DecodePNGToRGBA32(bytes, record.width, record.height, bottomUp, error))
    {
        // The decoder's message is used as the end of a sentence that begins with the path.
        error = path + " is " + error;
        return false;
    }
    out.rgba.resize(bottomUp.size());
    const size_t row = size_t(record.width) * 4;
    // The decoder gives the bottom row first, so the rows are copied in reverse: in an image of
    // height 3, output rows 0, 1 and 2 come from decoded rows 2, 1 and 0.
    for (int y = 0; y < record.height; ++y)
        std::copy_n(bottomUp.data() + size_t(record.height - 1 - y) * row, row, out.rgba.data() + size_t(y) * row);
    return true;
}

// Each list is preceded by its length, which GetPacking needs to size its vectors before reading
// the items.
void PutPacking(ArtefactWriter& out, const PackingResult& packing)
{
    out.Put(uint64_t(packing.pages.size()));
    for (const PackedPage& page : packing.pages)
    {
        out.Put(uint64_t(page.width));
        out.Put(uint64_t(page.height));
    }
    out.Put(uint64_t(packing.places.size()));
    for (const PackedRect& place : packing.places)
    {
        out.Put(uint64_t(place.page));
        out.Put(uint64_t(place.x));
        out.Put(uint64_t(place.y));
    }
    out.Put(packing.efficiency);
}

// Checks while it reads, and returns false at the first value that is missing or out of range,
// leaving the packing partly filled. The pages must come before the places, because each place is
// checked against its page's size.
bool GetPacking(ArtefactReader& in, PackingResult& packing)
{
    uint64_t count = 0;
    // The limit is tested before the resize, so a damaged count cannot ask for a huge allocation.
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
    if (!in.Get(count) || count > 1000000)
        return false;
    packing.places.resize(size_t(count));
    for (PackedRect& place : packing.places)
    {
        uint64_t page = 0, x = 0, y = 0;
        // The page number is tested before it is used as an index; the later tests rely on that
        // order of evaluation.
        if (!in.Get(page) || !in.Get(x) || !in.Get(y) || page >= packing.pages.size() ||
            x >= uint64_t(packing.pages[size_t(page)].width) || y >= uint64_t(packing.pages[size_t(page)].height))
            return false;
        place = {int(page), int(x), int(y)};
    }
    return in.Get(packing.efficiency);
}

// The definitions go last, so that a reader wanting only the images and the packing stops
// before them.
std::vector<uint8_t> SaveAtlas(const PackedAtlas& atlas)
{
    ArtefactWriter out;
    out.Put(uint64_t(atlas.pages.size()));
    for (const AtlasPage& page : atlas.pages)
    {
        out.Put(uint64_t(page.width));
        out.Put(uint64_t(page.height));
    }
    // Floats are widened to double for storage and narrowed again by LoadAtlas, which gives back
    // the same value.
    out.Put(double(atlas.orthoSizeReciprocal));
    out.Put(double(atlas.targetHalfHeight));
    out.Put(uint64_t(atlas.buildStamp));
    out.Put(uint64_t(atlas.maxPageSize));
    out.Put(uint64_t(atlas.padding));
    out.Put(uint64_t(atlas.images.size()));
    for (const AtlasImageRecord& image : atlas.images)
    {
        out.Put(image.sourceHash);
        for (int value : {image.width, image.height, image.keepX, image.keepY, image.keepWidth, image.keepHeight})
            out.Put(uint64_t(value));
        out.Put(image.pixelHash);
        PutSpriteColliderShape(out, image.collider);
    }
    PutPacking(out, atlas.packing);
    PutPacking(out, atlas.peer);
    out.Put(uint64_t(atlas.definitions.size()));
    for (const DescribedValue& definition : atlas.definitions)
        out.Put(definition);
    return std::move(out.Bytes());
}

// On false the atlas may be partly filled, so a caller must reset it before using it for anything
// else. Without definitions the reading stops after the two packings, and neither the definitions
// nor the end of the data is checked.
bool LoadAtlas(const std::vector<uint8_t>& bytes, PackedAtlas& atlas, bool withDefinitions = true)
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
    double factor = 0, half = 0;
    uint64_t maxPageSize = 0, padding = 0;
    // An image takes up more than one byte in the record, so an image count above the number of
    // bytes can only be damage. This bounds the resize below.
    if (!in.Get(factor) || !in.Get(half) || !in.Get(stamp) || !in.Get(maxPageSize) || !in.Get(padding) ||
        maxPageSize > 65536 || padding > 65536 || !in.Get(count) || count > bytes.size())
        return false;
    atlas.orthoSizeReciprocal = float(factor);
    atlas.targetHalfHeight = float(half);
    atlas.buildStamp = int32_t(stamp);
    atlas.maxPageSize = int(maxPageSize);
    atlas.padding = int(padding);
    atlas.images.resize(size_t(count));
    for (AtlasImageRecord& image : atlas.images)
    {
        if (!in.Get(image.sourceHash))
            return false;
        for (int* value : {&image.width, &image.height, &image.keepX, &image.keepY, &image.keepWidth, &image.keepHeight})
        {
            uint64_t number = 0;
            if (!in.Get(number) || number > 65536)
                return false;
            *value = int(number);
        }
        // The kept rectangle must be non-empty and inside its image, since drawing and the
        // definitions use it without further checks. The sums cannot overflow, as each number was
        // held to 65536 above.
        if (!in.Get(image.pixelHash) || image.keepWidth <= 0 || image.keepHeight <= 0 ||
            image.keepX + image.keepWidth > image.width || image.keepY + image.keepHeight > image.height ||
            !GetSpriteColliderShape(in, image.collider))
            return false;
    }
    // Later code finds an image's place by the image's own index and a page's size by the place's
    // page number, so the counts must agree. The peer packing is not held to this: DescribePacking
    // reads only its pages and efficiency.
    if (!GetPacking(in, atlas.packing) || !GetPacking(in, atlas.peer) ||
        atlas.packing.places.size() != atlas.images.size() || atlas.packing.pages.size() != atlas.pages.size())
        return false;
    if (!withDefinitions)
        return true;
    if (!in.Get(count) || count != atlas.images.size())
        return false;
    atlas.definitions.resize(size_t(count));
    for (DescribedValue& definition : atlas.definitions)
        if (!in.Get(definition))
            return false;
    // Bytes left over mean the record does not have the layout read here, so it is refused.
    return in.AtEnd();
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

// The atlas must already have its page count and sizes, as LoadAtlas sets them, because the pixels
// are checked against those. A page of 512 x 256 must have exactly 524288 bytes.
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
void Trim(const AtlasImagePixels& pixels, AtlasImageRecord& image, bool trim)
{
    // The whole image is the result unless the scan below finds something smaller, so both early
    // returns leave a valid, usable rectangle.
    image.keepX = 0;
    image.keepY = 0;
    image.keepWidth = image.width;
    image.keepHeight = image.height;
    if (!trim)
        return;
    // The bounds start inside out, so the first visible pixel sets all four, and right stays -1
    // when there is none.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (pixels.rgba[(size_t(y) * image.width + x) * 4 + 3] != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return;
    // The bounds include their last pixel, hence the + 1. Visible pixels in columns 2 to 6 and
    // rows 1 to 4 give keepX 2, keepY 1, keepWidth 5 and keepHeight 4.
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

// Leaves kind at its default and sets only the number.
DescribedValue DescribedNumber(double value)
{
    DescribedValue out;
    out.number = value;
    return out;
}

// Keeps the numbers in components and marks the list with isComponents, instead of making a nested
// value for each number as List does with its elements.
DescribedValue DescribedVector(std::initializer_list<double> components)
{
    DescribedValue out;
    out.kind = DescribedValue::kList;
    out.isComponents = true;
    out.components.assign(components.begin(), components.end());
    return out;
}

// MakeDefinitions refers to a page's material by this name, so the material of each page has to be
// named through this function too. Page 1 of an atlas "ui" is "ui_1".
std::string AtlasPageName(const std::string& atlas, size_t page)
{
    return atlas + "_" + std::to_string(page);
}

// Needs atlas.key and the page sizes set first. PackAtlas stores no pixels under this key when it
// defers them, so a false return is an ordinary outcome.
bool LoadAtlasPixels(DerivedCache& cache, PackedAtlas& atlas)
{
    return cache.Load(
        "atlas-pixels", atlas.key, [&atlas](const std::vector<uint8_t>& saved) { return LoadAtlasPixelBytes(saved, atlas); },
        false);
}

// Gives the rows, counted from the bottom of the page, that the image and its bleed cover, from
// first up to but not including end. With pageHeight 100, place.y 10, keepHeight 20 and bleed 2,
// first is 68 and end is 92: 24 rows, the 20 kept and 2 on each side.
void AtlasImageRows(const AtlasImageRecord& record, const PackedRect& place, int pageHeight, int bleed, int& first,
                    int& end)
{
    // Page row y from the top is row pageHeight - 1 - y from the bottom.
    first = std::max(0, pageHeight - (place.y + record.keepHeight + bleed));
    end = std::min(pageHeight, pageHeight - (place.y - bleed));
    // An image wholly outside the page gives an empty range rather than a reversed one.
    end = std::max(first, end);
}

// Draws the kept part of an image, with its edge pixels repeated outward by bleed, into a buffer
// holding rowCount full page rows starting at row firstRow from the bottom. Rows outside the
// buffer are skipped, so a page can be drawn whole, as PackAtlas does, or in strips. Pixels are
// copied over what is there, without blending.
void DrawAtlasImage(const AtlasImageRecord& record, const PackedRect& place, const AtlasImagePixels& pixels,
                    int pageWidth, int pageHeight, int bleed, uint8_t* rows, int firstRow, int rowCount)
{
    // The columns the image and its bleed reach on the page, clipped to it.
    const int firstX = std::max(-bleed, -place.x);
    // Columns count from the kept part's left edge, so bleed columns on the left are negative.
    // With place.x 1 and bleed 2 the drawing starts at -1, which is page column 0.
    const int endX = std::min(record.keepWidth + bleed, pageWidth - place.x);
    if (firstX >= endX)
        return;
    for (int y = -bleed; y < record.keepHeight + bleed; ++y)
    {
        const int py = place.y + y;
        // Turns a page row counted from the top into a row of the buffer, which runs from the
        // bottom up. With pageHeight 100 and firstRow 60, page row 8 goes to buffer row 31.
        const int row = pageHeight - 1 - py - firstRow;
        if (py < 0 || py >= pageHeight || row < 0 || row >= rowCount)
            continue;
        // Clamping makes the bleed rows above and below repeat the first and last kept rows, and
        // with the column loops below it fills the corners from the corner pixels.
        const int sy = record.keepY + std::clamp(y, 0, record.keepHeight - 1);
        const uint8_t* source = pixels.rgba.data() + (size_t(sy) * record.width + record.keepX) * 4;
        uint8_t* target = rows + (size_t(row) * pageWidth + place.x) * 4;
        int x = firstX;
        // Left bleed: repeats the row's first kept pixel. The cast to a signed type matters,
        // because x is negative here and the offset must point back before target.
        for (; x < 0; ++x)
            std::memcpy(target + ptrdiff_t(x) * 4, source, 4);
        // The kept pixels are copied in one piece, cut short where the page ends.
        const int keptEnd = std::min(endX, record.keepWidth);
        if (x < keptEnd)
            std::memcpy(target + ptrdiff_t(x) * 4, source + size_t(x) * 4, size_t(keptEnd - x) * 4);
        // Right bleed: repeats the row's last kept pixel. The copy above did not advance x, so it
        // is moved past the kept columns first.
        for (x = std::max(x, keptEnd); x < endX; ++x)
            std::memcpy(target + ptrdiff_t(x) * 4, source + size_t(record.keepWidth - 1) * 4, 4);
    }
}

namespace
{
DescribedValue IndexList(const std::vector<uint32_t>& indices)
{
    std::vector<DescribedValue> elements;
    elements.reserve(indices.size());
    for (uint32_t index : indices)
        elements.push_back(DescribedNumber(index));
    return List(std::move(elements));
}

// A traced shape in both forms the toolkit reads, so that 3-D and 2-D users (sprites, batches,
// tile maps) all find theirs: for 3-D physics a mesh (the shape extruded to the depth, its front
// facing -z at -depth/2, or the flat shape at z 0 without depth) with its triangles wound both
// ways; for 2-D physics one closed polygon path per solid piece. (left, bottom) is the kept
// rectangle's lower left corner and s the local units per pixel.
void AddMeshCollider(const SpriteColliderShape& shape, double left, double bottom, double s, double depth,
                     const std::string& where, DescribedFields& f)
{
    // The points are stored flat as x, y pairs, in pixels from the kept rectangle's lower left
    // corner.
    const size_t n = shape.points.size() / 2;
    const auto x = [&](uint32_t i) { return left + double(shape.points[2 * size_t(i)]) * s; };
    const auto y = [&](uint32_t i) { return bottom + double(shape.points[2 * size_t(i) + 1]) * s; };
    std::vector<DescribedValue> points;
    std::vector<uint32_t> front = shape.triangles;
    if (depth > 0.0)
    {
        // The points go in twice, first at -depth / 2 and then at depth / 2, so point i of the
        // front has its counterpart in the back at i + n. The caps and walls below depend on this
        // order.
        points.reserve(2 * n);
        for (double z : {-depth / 2.0, depth / 2.0})
            for (uint32_t i = 0; i < n; ++i)
                points.push_back(DescribedVector({x(i), y(i), z}));
        // The back cap faces +z; each rim edge a -> b (the shape on its left) gets a wall facing
        // away from the shape.
        for (size_t t = 0; t < shape.triangles.size(); t += 3)
            front.insert(front.end(), {uint32_t(shape.triangles[t] + n), uint32_t(shape.triangles[t + 2] + n),
                                       uint32_t(shape.triangles[t + 1] + n)});
        // A rim edge's wall is a quad split into two triangles. With n 4, the edge 1 -> 2 gives 1,
        // 2, 6 and 1, 6, 5.
        for (size_t e = 0; e < shape.rims.size(); e += 2)
        {
            const uint32_t a = shape.rims[e], b = shape.rims[e + 1];
            front.insert(front.end(), {a, b, uint32_t(b + n), a, uint32_t(b + n), uint32_t(a + n)});
        }
    }
    else
    {
        points.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            points.push_back(DescribedVector({x(i), y(i), 0}));
    }
    // Swapping two corners of a triangle reverses its winding: 0, 3, 1 becomes 0, 1, 3. It must
    // run after the caps and walls are added, so that they are reversed too.
    std::vector<uint32_t> back = front;
    for (size_t t = 0; t < back.size(); t += 3)
        std::swap(back[t + 1], back[t + 2]);
    f["colliderPoints"] = List(std::move(points));
    f["colliderTrianglesFront"] = IndexList(front);
    f["colliderTrianglesBack"] = IndexList(back);

    std::vector<DescribedValue> paths;
    // The solids index the shape's own points, not the doubled list, so the 2-D paths are the same
    // with and without depth.
    for (const std::vector<uint32_t>& solid : shape.solids)
    {
        std::vector<DescribedValue> outline;
        outline.reserve(solid.size());
        for (uint32_t i : solid)
            outline.push_back(DescribedVector({x(i), y(i)}));
        DescribedValue path;
        path.kind = DescribedValue::kObject;
        path.where = where;
        path.fields["points"] = List(std::move(outline));
        paths.push_back(std::move(path));
    }
    f["polygonPaths"] = List(std::move(paths));
}

// The image's attach points in local units, converted as its quad is: s local units per pixel,
// and the image's y (down its rows) turned to the definition's y up.
DescribedValue AttachPointList(const AtlasImageDescription& source, double s)
{
    std::vector<DescribedValue> points;
    points.reserve(source.attachPoints.size());
    for (const AtlasAttachPointDescription& point : source.attachPoints)
    {
        DescribedValue entry;
        entry.kind = DescribedValue::kObject;
        entry.where = source.where;
        entry.fields["name"].kind = DescribedValue::kString;
        entry.fields["name"].text = point.name;
        // Only y changes sign: with s 0.02, a point at (10, 4) pixels becomes (0.2, -0.08).
        entry.fields["position"] = DescribedVector({double(point.position[0]) * s, -double(point.position[1]) * s, 0});
        entry.fields["angle"] = DescribedNumber(point.angle);
        points.push_back(std::move(entry));
    }
    return List(std::move(points));
}

// Geometry in local units: s local units per pixel, x to the right and y up from the anchor.
void MakeDefinitions(const AtlasDescription& description, PackedAtlas& out)
{
    // Both orthoSize and targetHeight are divided by here, so neither may be zero.
    out.orthoSizeReciprocal = 1.0F / description.orthoSize;
    out.targetHalfHeight = description.targetHeight * 0.5F;
    // The target height spans twice orthoSize: an orthoSize of 10 and a targetHeight of 1000 give
    // 0.02 units per pixel.
    const double s = 2.0 * double(description.orthoSize) / double(description.targetHeight);
    out.definitions.clear();
    for (size_t i = 0; i < out.images.size(); ++i)
    {
        const AtlasImageDescription& source = description.images[i];
        const AtlasImageRecord& image = out.images[i];
        const PackedRect& place = out.packing.places[i];
        const double pageWidth = out.pages[size_t(place.page)].width;
        const double pageHeight = out.pages[size_t(place.page)].height;
        // Anchor in pixels of the untrimmed image, y from the top.
        double ax = source.anchor[0], ay = source.anchor[1];
        if (!source.anchorInPixels)
        {
            // Anchor points count from the lower left, three to a row: 0 is the lower left corner,
            // 4 the middle and 8 the upper right. Row 0 therefore takes ay from the image's full
            // height, as ay runs down from the top.
            const int column = source.anchorPoint % 3, row = source.anchorPoint / 3;
            // The halves are integer divisions, so the middle of an image 5 pixels wide is at 2
            // and the anchor stays on a whole pixel.
            ax = column == 0 ? 0 : column == 1 ? image.width / 2 : image.width;
            ay = row == 0 ? image.height : row == 1 ? image.height / 2 : 0;
        }
        const double rw = image.keepWidth, rh = image.keepHeight;
        // Trimming does not move the sprite, because the anchor is measured in the untrimmed
        // image. Take a 100 x 50 image with a middle anchor and s 0.02, which keeps 60 x 30 pixels
        // from (10, 5): left is -0.8, top 0.4, right 0.4 and bottom -0.2.
        const double left = (image.keepX - ax) * s, top = (ay - image.keepY) * s;
        const double right = left + rw * s, bottom = top - rh * s;
        // Texture coordinates a thousandth of a pixel inside the sprite's pixels.
        const double uLeft = (place.x + 0.001) / pageWidth, uRight = (place.x + rw - 0.001) / pageWidth;
        // Texture v runs up while place.y runs down, hence the 1 minus. On a page 256 high, a
        // place.y of 64 gives a vTop just under 0.75.
        const double vTop = 1.0 - (place.y + 0.001) / pageHeight;
        const double vBottom = 1.0 - (place.y + rh - 0.001) / pageHeight;
        // The frame is the whole untrimmed image, so fullFrameBounds stays the same however much
        // trimming removes.
        const double frameLeft = -ax * s, frameRight = (image.width - ax) * s;
        const double frameBottom = (ay - image.height) * s, frameTop = ay * s;

        DescribedValue definition;
        definition.kind = DescribedValue::kObject;
        definition.where = source.where;
        auto& f = definition.fields;
        f["name"].kind = DescribedValue::kString;
        f["name"].text = source.name;
        // The corners go lower left, lower right, upper left, upper right. The uvs use the same
        // order and the indices below refer to it, so the three must change together.
        f["positions"] = List({DescribedVector({left, bottom, 0}), DescribedVector({right, bottom, 0}), DescribedVector({left, top, 0}),
                               DescribedVector({right, top, 0})});
        f["uvs"] = List({DescribedVector({uLeft, vBottom}), DescribedVector({uRight, vBottom}), DescribedVector({uLeft, vTop}),
                         DescribedVector({uRight, vTop})});
        f["normals"] = List({});
        f["tangents"] = List({});
        // Two triangles, 0, 3, 1 and 2, 3, 0, both clockwise when seen with x to the right and y
        // up.
        f["indices"] = List({DescribedNumber(0), DescribedNumber(3), DescribedNumber(1), DescribedNumber(2), DescribedNumber(3), DescribedNumber(0)});
        // Bounds are a centre followed by a full size, unlike the box collider's points below,
        // which are a centre followed by half sizes.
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
        // Physics mode 1 ignores the described depth, which gives a flat box or, for a mesh, the
        // flat shape at z 0.
        const double depth = source.physicsMode == 1 ? 0.0 : source.colliderDepth;
        if (source.colliderKind == kBoxCollider)
            f["colliderPoints"] = List({DescribedVector({(left + right) / 2, (bottom + top) / 2, 0}),
                                        DescribedVector({(right - left) / 2, (top - bottom) / 2, depth / 2.0})});
        else if (source.colliderKind == kMeshCollider)
            AddMeshCollider(image.collider, left, bottom, s, depth, source.where, f);
        f["attachPoints"] = AttachPointList(source, s);
        out.definitions.push_back(std::move(definition));
    }
}

// The stamp follows what the pages hold and the definitions, so the same content gets the same
// stamp: each image's kept pixels, size and place (the pages are drawn from nothing else).
int32_t BuildStamp(const PackedAtlas& atlas)
{
    InputHash hash;
    hash.Add(uint64_t(atlas.padding));
    for (const PackedPage& page : atlas.packing.pages)
    {
        hash.Add(uint64_t(page.width));
        hash.Add(uint64_t(page.height));
    }
    for (size_t i = 0; i < atlas.images.size(); ++i)
    {
        const AtlasImageRecord& image = atlas.images[i];
        const PackedRect& place = atlas.packing.places[i];
        for (int value : {place.page, place.x, place.y, image.keepWidth, image.keepHeight})
            hash.Add(uint64_t(value));
        hash.Add(image.pixelHash);
    }
    // The definitions must already be made, since they are hashed here.
    for (const DescribedValue& definition : atlas.definitions)
        hash.Add(definition);
    // The remainder is between 0 and 2147483646, so it fits an int32_t and is never negative.
    return int32_t(hash.value % 2147483647ULL);
}

// The atlas's inputs as its last build in this cache saw them is kept under this key.
uint64_t LastBuildKey(const AtlasDescription& description)
{
    // Only the name goes in, not the settings or images, so a build whose inputs have changed
    // still finds the entry its predecessor left.
    InputHash key;
    key.Add(std::string("atlas-last"));
    key.Add(description.name);
    return key.value;
}
} // namespace

// Returns false with error set when an image cannot be read, decoded, traced or packed. With
// deferPixels the pages may come back with sizes but no pixels, and out.redraw may then list the
// images to draw over an earlier atlas's pages. The cache may be null, in which case everything is
// made anew and nothing is stored.
bool PackAtlas(const AtlasDescription& description, const std::string& contentFolder, DerivedCache* cache,
               PackedAtlas& out, std::string& error, bool deferPixels, const BuildJobs* jobs)
{
    out = PackedAtlas();
    out.maxPageSize = description.maxPageSize;
    out.padding = description.padding;
    // Everything the atlas is made from: the settings, and each image's settings and bytes.
    InputHash key;
    key.Add(std::string("atlas"));
    key.Add(description.name);
    key.Add(uint64_t(description.maxPageSize));
    key.Add(uint64_t(description.padding));
    key.Add(double(description.orthoSize));
    key.Add(double(description.targetHeight));
    const size_t count = description.images.size();
    std::vector<std::vector<uint8_t>> files(count);
    std::vector<uint64_t> sourceHashes(count);
    // Each piece writes only its own slots of files and sourceHashes, so pieces can run at once.
    const bool read = ForEachBuildPieceOrError(jobs, count, [&](size_t i, std::string& failure) {
        const AtlasImageDescription& image = description.images[i];
        const std::string path = contentFolder.empty() ? image.image : contentFolder + "/" + image.image;
        // An empty file is treated as one that cannot be read.
        if (!ReadInputFile(path, files[i]) || files[i].empty())
        {
            failure = image.where + ".image: cannot read " + path;
            return false;
        }
        // What the image's pixels, kept part and traced collider follow from.
        InputHash source;
        source.Add(files[i].data(), files[i].size());
        source.Add(uint64_t(image.trim));
        // Only whether the collider is a mesh counts, because only that kind is traced. A change
        // from a box to another untraced kind leaves this hash alone, so the last build's record
        // can be reused.
        source.Add(uint64_t(image.colliderKind == kMeshCollider));
        sourceHashes[i] = source.value;
        return true;
    }, error);
    if (!read)
        return false;
    // The key is added to here, after the reading and in list order, so it does not depend on
    // which file was read first.
    for (size_t i = 0; i < count; ++i)
    {
        const AtlasImageDescription& image = description.images[i];
        key.Add(image.name);
        key.Add(uint64_t(image.anchorPoint));
        key.Add(uint64_t(image.anchorInPixels));
        key.Add(double(image.anchor[0]));
        key.Add(double(image.anchor[1]));
        key.Add(uint64_t(image.colliderKind));
        key.Add(uint64_t(image.physicsMode));
        key.Add(double(image.colliderDepth));
        key.Add(uint64_t(image.attachPoints.size()));
        for (const AtlasAttachPointDescription& point : image.attachPoints)
        {
            key.Add(point.name);
            key.Add(double(point.position[0]));
            key.Add(double(point.position[1]));
            key.Add(double(point.angle));
        }
        // The definitions hold this text, so a change in it must make a new atlas.
        key.Add(std::string(image.where));
        key.Add(sourceHashes[i]);
    }
    // Another job packing an atlas of the same inputs finishes first, and this one takes its atlas.
    const DerivedCache::Making making(cache, "atlas", key.value);
    if (cache != nullptr &&
        cache->Load("atlas", key.value, [&out](const std::vector<uint8_t>& saved) { return LoadAtlas(saved, out); }))
    {
        // LoadAtlasPixels looks the pixels up by out.key, so the key must be set first. If the
        // pixels are wanted but cannot be loaded, the atlas is built again below.
        out.key = key.value;
        if (deferPixels || LoadAtlasPixels(*cache, out))
            return true;
    }
    // A load that failed part way may have left values behind, so the result starts afresh.
    out = PackedAtlas();
    out.maxPageSize = description.maxPageSize;
    out.padding = description.padding;
    out.images.resize(count);

    std::vector<AtlasImagePixels> pixels(count);
    // Not a vector<bool>: jobs set flags of different images at once.
    std::vector<char> decoded(count, 0);
    const auto decode = [&](size_t i, std::string& failure) {
        const AtlasImageDescription& image = description.images[i];
        const std::string path = contentFolder.empty() ? image.image : contentFolder + "/" + image.image;
        AtlasImageRecord& record = out.images[i];
        if (!DecodeImage(files[i], path, pixels[i], record, failure))
        {
            failure = image.where + ".image: " + failure;
            return false;
        }
        record.sourceHash = sourceHashes[i];
        Trim(pixels[i], record, image.trim);
        // Only the kept rows are hashed, so a change confined to the trimmed border leaves
        // pixelHash, and with it this part of the stamp, as it was.
        InputHash kept;
        for (int y = record.keepY; y < record.keepY + record.keepHeight; ++y)
            kept.Add(pixels[i].rgba.data() + (size_t(y) * record.width + record.keepX) * 4, size_t(record.keepWidth) * 4);
        record.pixelHash = kept.value;
        // Tracing works on the kept rectangle, so it must come after Trim.
        if (image.colliderKind == kMeshCollider &&
            !TraceSpriteColliderShape(pixels[i].rgba.data(), record.width, record.keepX, record.keepY, record.keepWidth,
                                      record.keepHeight, record.collider))
        {
            failure = image.where + ".collider: a mesh collider follows the image's opaque pixels, and " + path +
                      " has none (give the sprite the collider None or Box)";
            return false;
        }
        // Lets decodeAll skip this image if a redraw is given up and the full list is decoded
        // after all.
        decoded[i] = 1;
        return true;
    };
    // The images of the list not decoded yet, in the list's order (side by side with jobs); the
    // first that fails gives the error.
    const auto decodeAll = [&](const std::vector<size_t>& images) {
        std::vector<size_t> left;
        for (size_t i : images)
            if (!decoded[i])
                left.push_back(i);
        return ForEachBuildPieceOrError(
            jobs, left.size(), [&](size_t n, std::string& failure) { return decode(left[n], failure); }, error);
    };

    // A builder that defers the pixels redraws the atlas's last pages when every image kept its
    // trimmed size: the packing, which follows from the sizes alone, is the last one.
    PackedAtlas last;
    uint64_t lastKey = 0;
    // Every condition must hold before the last packing is considered. An equal key is refused
    // because that atlas was already tried above. The definitions are not loaded, as they are made
    // again below.
    const bool redraw =
        cache != nullptr && deferPixels &&
        cache->Load(
            "atlas-last", LastBuildKey(description),
            [&lastKey](const std::vector<uint8_t>& saved) {
                ArtefactReader in(saved);
                return in.Get(lastKey) && in.AtEnd();
            },
            false) &&
        lastKey != key.value &&
        cache->Load(
            "atlas", lastKey, [&last](const std::vector<uint8_t>& saved) { return LoadAtlas(saved, last, false); },
            false) &&
        last.maxPageSize == description.maxPageSize && last.padding == description.padding && last.images.size() == count;
    bool sameSizes = redraw;
    if (redraw)
    {
        // Images are compared by their position in the list, and only those whose source hash
        // differs are decoded here.
        std::vector<size_t> changed;
        for (size_t i = 0; i < count; ++i)
            if (last.images[i].sourceHash != sourceHashes[i])
                changed.push_back(i);
        if (!decodeAll(changed))
            return false;
    }
    for (size_t i = 0; i < count && sameSizes; ++i)
    {
        if (last.images[i].sourceHash == sourceHashes[i])
        {
            // An unchanged image takes its whole record from the last build, including sizes and
            // traced collider, without being decoded.
            out.images[i] = last.images[i];
            continue;
        }
        // A changed image that was and still is 40 x 30 after trimming keeps its place; one that
        // is now 41 x 30 ends the loop, and everything is packed again.
        sameSizes = out.images[i].keepWidth == last.images[i].keepWidth &&
                    out.images[i].keepHeight == last.images[i].keepHeight;
        out.redraw.images.push_back(i);
    }
    if (sameSizes)
    {
        out.packing = std::move(last.packing);
        out.peer = std::move(last.peer);
        out.redraw.baseKey = lastKey;
        // The pixels follow the order of redraw.images, so entry n of one list belongs to entry n
        // of the other.
        for (size_t i : out.redraw.images)
            out.redraw.pixels.push_back(std::move(pixels[i]));
        out.pages.resize(out.packing.pages.size());
        // The pages get their sizes but no pixels. This branch is reached only with deferPixels,
        // so empty pages are not stored below.
        for (size_t p = 0; p < out.pages.size(); ++p)
        {
            out.pages[p].width = out.packing.pages[p].width;
            out.pages[p].height = out.packing.pages[p].height;
        }
    }
    else
    {
        // Drops the image indices collected before a size was found to differ.
        out.redraw = AtlasRedraw();
        std::vector<size_t> all(count);
        for (size_t i = 0; i < count; ++i)
            all[i] = i;
        if (!decodeAll(all))
            return false;
        std::vector<std::pair<int, int>> sizes(count);
        for (size_t i = 0; i < count; ++i)
            sizes[i] = {out.images[i].keepWidth, out.images[i].keepHeight};
        if (!PackRectangles(sizes, description.maxPageSize, description.padding, out.packing, error))
        {
            // Replaces the packer's error with one naming the image when a single image is too
            // large by itself; if several are, the last in the list is named. With a page limit of
            // 1024 and padding 2, a width of 1021 fails, since 1021 + 4 is 1025.
            for (size_t i = 0; i < sizes.size(); ++i)
                if (sizes[i].first + 2 * description.padding > description.maxPageSize ||
                    sizes[i].second + 2 * description.padding > description.maxPageSize)
                    error = description.images[i].where + ": the image (" + std::to_string(sizes[i].first) + " x " +
                            std::to_string(sizes[i].second) + " pixels after trimming, with " +
                            std::to_string(description.padding) + " pixels of padding) does not fit a page of " +
                            std::to_string(description.maxPageSize) + " pixels";
            return false;
        }
        // Packs the same sizes a second way, only to compare the two in DescribePacking; no page
        // is drawn from it.
        out.peer = PackRectanglesWithPeer(sizes, description.maxPageSize, description.padding);

        // Each sprite's edge pixels fill half the padding around it, so filtering at its border
        // does not reach its neighbours. Pages are drawn side by side, each image in its order.
        out.pages.resize(out.packing.pages.size());
        // A piece writes to its own page only and merely reads the shared images and pixels. The
        // page starts fully transparent, so uncovered areas stay that way.
        ForEachBuildPiece(jobs, out.pages.size(), [&](size_t p) {
            AtlasPage& page = out.pages[p];
            page.width = out.packing.pages[p].width;
            page.height = out.packing.pages[p].height;
            page.rgba.assign(size_t(page.width) * size_t(page.height) * 4, 0);
            for (size_t i = 0; i < count; ++i)
                if (size_t(out.packing.places[i].page) == p)
                    DrawAtlasImage(out.images[i], out.packing.places[i], pixels[i], page.width, page.height,
                                   description.padding / 2, page.rgba.data(), 0, page.height);
            return true;
        });
    }

    // Both branches have filled the images, places and page sizes by now, which is all the
    // definitions need besides the description. The stamp comes next because it hashes them.
    MakeDefinitions(description, out);
    out.buildStamp = BuildStamp(out);
    out.key = key.value;
    if (cache != nullptr)
    {
        // A builder that defers the pixels keeps its pages' files instead (the pixels are needed
        // again only to make a lost one, and packing makes them as well).
        if (!deferPixels)
            cache->Store("atlas-pixels", key.value, SaveAtlasPixels(out));
        cache->Store("atlas", key.value, SaveAtlas(out));
        // Written last, so that the key it records is that of an atlas already handed to the
        // cache.
        ArtefactWriter lastBuild;
        lastBuild.Put(key.value);
        cache->Store("atlas-last", LastBuildKey(description), lastBuild.Bytes());
    }
    return true;
}

// The sprite count is taken from the definitions, so the atlas must have been built or loaded with
// them.
std::string DescribePacking(const std::string& atlasName, const PackedAtlas& atlas)
{
    auto pages = [](const PackingResult& result) {
        std::string text;
        for (const PackedPage& page : result.pages)
            text += (text.empty() ? "" : ", ") + std::to_string(page.width) + " x " + std::to_string(page.height);
        return text;
    };
    char figures[160];
    // Efficiencies are fractions of 1, so 0.875 prints as 87.5%. The output is cut to the buffer's
    // size rather than running past it.
    std::snprintf(figures, sizeof figures, "%.1f%% of the page area used; stb_rect_pack: %zu page%s, %.1f%%",
                  atlas.packing.efficiency * 100.0, atlas.peer.pages.size(), atlas.peer.pages.size() == 1 ? "" : "s",
                  atlas.peer.efficiency * 100.0);
    return atlasName + ": " + std::to_string(atlas.definitions.size()) + " sprites on " +
           std::to_string(atlas.pages.size()) + (atlas.pages.size() == 1 ? " page (" : " pages (") + pages(atlas.packing) +
           "), " + figures;
}
