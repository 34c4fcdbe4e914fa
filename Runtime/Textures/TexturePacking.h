#pragma once

#include "Runtime/Core/Math/Rect.h"

#include <vector>

class Texture2D;

// A node of the binary rectangle tree the packer places textures with. A node has two children
// or is a leaf; a used leaf holds one texture. Coordinates are in atlas pixels.
struct AtlasNode
{
    AtlasNode* left = nullptr;
    AtlasNode* right = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    AtlasNode() = default;
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;
    ~AtlasNode() { Clear(); }

    // The used leaf the w x h rectangle is placed in, or null when it does not fit.
    AtlasNode* Insert(int w, int h, int padding, bool align4);
    void Clear();
};

// Packs the distinct textures (null entries allowed) into the atlas, largest area first, growing
// it in powers of two up to the maximum and shrinking the textures when even that is too small.
// One rectangle per input, in UV units of the atlas; a null input gets (0, 0, 0, 0), a repeated
// one the rectangle of its first appearance. False, with the atlas and the rectangles untouched,
// when the textures do not fit after 100 shrinks, or (with an error) for a negative padding or a
// maximum size outside 1 to the largest texture side. With `apply` the atlas's mips are rebuilt;
// with `makeNoLongerReadable` it ends neither readable nor kept on the device.
bool PackTexturesIntoAtlas(Texture2D& atlas, int maximumSize, const std::vector<Texture2D*>& textures,
                           std::vector<Rectf>& rects, int padding, bool apply, bool makeNoLongerReadable);

// The placement only, for a list of distinct sizes: the rectangles in atlas pixels and the
// atlas size (compression off, as for uncompressed inputs). False when they do not fit, or for
// settings PackTexturesIntoAtlas refuses.
bool PackRectangles(const std::vector<std::pair<int, int>>& sizes, int maximumSize, int padding,
                    std::vector<Rectf>& placed, int& atlasWidth, int& atlasHeight);
