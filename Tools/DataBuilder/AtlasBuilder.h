#pragma once

#include "Tools/DataBuilder/AtlasPacker.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class DerivedCache;

// One page of a packed atlas: RGBA32 pixels, row 0 the bottom of the page.
struct AtlasPage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// An atlas packed from its description: the pages, one sprite definition per image (in the
// order of the images, with the fields of the atlas's definition class), and the atlas's own
// values. A definition's material names the page's material, "<atlas>_<page>", as an asset of
// the scene.
struct PackedAtlas
{
    // With deferred pixels, taken from the cache, pages hold their sizes and no pixels until
    // LoadAtlasPixels. The key is the hash of the atlas's inputs.
    std::vector<AtlasPage> pages;
    uint64_t key = 0;
    std::vector<DescribedValue> definitions;
    float orthoSizeReciprocal = 1.0F;
    float targetHalfHeight = 1.0F;
    // A hash of the pages and definitions, from 0 to 2147483646.
    int32_t buildStamp = 0;
    PackingResult packing;
    PackingResult peer;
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
// With deferPixels, an atlas taken from the cache comes without its pages' pixels (a build whose
// page files are current needs none of them).
bool PackAtlas(const AtlasDescription& description, const std::string& contentFolder, DerivedCache* cache,
               PackedAtlas& out, std::string& error, bool deferPixels = false);
// The pages' pixels of an atlas taken from the cache with deferred pixels; false when the cache
// no longer holds them intact.
bool LoadAtlasPixels(DerivedCache& cache, PackedAtlas& atlas);

// "Fish: 12 sprites on 2 pages (512 x 256, 64 x 64), 81.3% of the page area used; stb_rect_pack: 2 pages, 74.0%".
std::string DescribePacking(const std::string& atlasName, const PackedAtlas& atlas);
