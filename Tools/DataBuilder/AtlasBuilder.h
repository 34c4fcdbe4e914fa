#pragma once

#include "Tools/DataBuilder/AtlasPacker.h"
#include "Tools/DataBuilder/SceneDescription.h"
#include "Tools/DataBuilder/SpriteColliderShape.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class BuildJobs;
class DerivedCache;

// One page of a packed atlas: RGBA32 pixels, row 0 the bottom of the page.
struct AtlasPage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What a build keeps of one image of an atlas without its pixels: a hash of its file, trim
// setting and whether it has a mesh collider, its size, the part the sprite keeps (y from the
// top), a hash of those pixels and, for a mesh collider, the shape traced from them.
struct AtlasImageRecord
{
    uint64_t sourceHash = 0;
    int width = 0, height = 0;
    int keepX = 0, keepY = 0, keepWidth = 0, keepHeight = 0;
    uint64_t pixelHash = 0;
    SpriteColliderShape collider;
};

// An image's pixels as read, RGBA32, row 0 the top.
struct AtlasImagePixels
{
    std::vector<uint8_t> rgba;
};

// Pages that are an earlier build's with some images drawn again: every image kept its trimmed
// size, so the packing is the earlier one, and drawing the changed images over the earlier pages
// gives the pages a full packing would draw.
struct AtlasRedraw
{
    uint64_t baseKey = 0; // the earlier atlas's key; 0: no redraw, the pages are drawn in full
    std::vector<size_t> images;            // the changed images, in description order
    std::vector<AtlasImagePixels> pixels; // theirs, parallel to `images`
};

// An atlas packed from its description: the pages, one sprite definition per image (in the
// order of the images, with the fields of the atlas's definition class), and the atlas's own
// values. A definition's material names the page's material, "<atlas>_<page>", as an asset of
// the scene.
struct PackedAtlas
{
    // With deferred pixels, taken from the cache or redrawn, pages hold their sizes and no pixels
    // until LoadAtlasPixels. The key is the hash of the atlas's inputs.
    std::vector<AtlasPage> pages;
    uint64_t key = 0;
    std::vector<DescribedValue> definitions;
    std::vector<AtlasImageRecord> images;
    float orthoSizeReciprocal = 1.0F;
    float targetHalfHeight = 1.0F;
    // A hash of the pages' content and the definitions, from 0 to 2147483646.
    int32_t buildStamp = 0;
    int maxPageSize = 0;
    int padding = 0;
    PackingResult packing;
    PackingResult peer;
    AtlasRedraw redraw;
};

// A number, and a list of numbers (a vector), as a description gives them.
DescribedValue DescribedNumber(double value);
DescribedValue DescribedVector(std::initializer_list<double> components);

// The name of a page's texture and of its material.
std::string AtlasPageName(const std::string& atlas, size_t page);

// Reads the images (paths relative to the content folder), trims them, packs them and draws the
// pages, each image's border pixels repeated into the padding around it. False, with the reason
// naming the image's place, when an image cannot be read or fits no page.
// With a cache, an atlas of unchanged inputs is taken from it and a new one is kept in it.
// With deferPixels, the pages' pixels may be left out: an atlas taken from the cache comes
// without them (a build whose page files are current needs none), and one whose images kept
// their trimmed sizes since the atlas's last build is a redraw of that build's pages: only the
// changed images are decoded. With jobs, the images are read, hashed and decoded and the pages
// drawn side by side; the atlas and the error are those of a packing without them.
bool PackAtlas(const AtlasDescription& description, const std::string& contentFolder, DerivedCache* cache,
               PackedAtlas& out, std::string& error, bool deferPixels = false, const BuildJobs* jobs = nullptr);
// The pages' pixels of an atlas taken from the cache with deferred pixels; false when the cache
// no longer holds them intact.
bool LoadAtlasPixels(DerivedCache& cache, PackedAtlas& atlas);
// Draws an image, its edge pixels repeated `bleed` pixels round it, at its place on a page of
// RGBA32 pixels (row 0 the bottom), as a full packing draws it. `rows` holds the page's rows from
// `firstRow` on, `rowCount` of them; the image's rows outside them are left out.
void DrawAtlasImage(const AtlasImageRecord& record, const PackedRect& place, const AtlasImagePixels& pixels,
                    int pageWidth, int pageHeight, int bleed, uint8_t* rows, int firstRow, int rowCount);
// The page rows (counted from the bottom) an image and its bleed reach: [first, end).
void AtlasImageRows(const AtlasImageRecord& record, const PackedRect& place, int pageHeight, int bleed, int& first,
                    int& end);

// "Fish: 12 sprites on 2 pages (512 x 256, 64 x 64), 81.3% of the page area used; stb_rect_pack: 2 pages, 74.0%".
std::string DescribePacking(const std::string& atlasName, const PackedAtlas& atlas);
