/*
 * Packs rectangles or whole textures into one atlas by cutting a binary tree of free space.
 * PackRectangles only returns positions, while PackTexturesIntoAtlas also copies pixels and
 * reports normalised rectangles. Both reduce oversized inputs, sort by area and call Place, which
 * retries Insert in larger atlases and then with smaller entries. In the texture path one
 * compression state sets block alignment, may be cleared by shrinking, and then picks the atlas
 * format and copying method. Entries point at tree nodes, so the tree must outlive their use.
 */
#include "Runtime/Textures/TexturePacking.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
void SetBounds(AtlasNode& node, float x, float y, float width, float height)
{
    node.x = x;
    node.y = y;
    node.width = width;
    node.height = height;
}

// A negative padding grows every split node instead of shrinking it, so placement never ends;
// a maximum outside the engine's texture sides cannot be an atlas size.
bool PackingSettingsAreValid(int maximumSize, int padding)
{
    VORTA_FAIL_COND_V(padding < 0, false, "Texture2D.PackTextures: the padding is %d; it must be 0 or more", padding);
    VORTA_FAIL_COND_V(maximumSize < 1 || maximumSize > kMaxTextureSide, false,
                      "Texture2D.PackTextures: the maximum atlas size is %d; it must be 1 to %d", maximumSize,
                      kMaxTextureSide);
    return true;
}
} // namespace

AtlasNode* AtlasNode::Insert(int w, int h, int padding, bool align4)
{
    if (left != nullptr)
    {
        if (AtlasNode* found = left->Insert(w, h, padding, align4))
            return found;
        return right->Insert(w, h, padding, align4);
    }
    if (used)
        return nullptr;
    const float fw = float(w), fh = float(h), fp = float(padding);
    // Padding is needed once per axis, and the half unit absorbs rounding. A node 64 wide with
    // padding 2 takes 62 but not 63.
    if (width - fp + 0.5f < fw || height - fp + 0.5f < fh)
        return nullptr;
    const float dw = width - fw, dh = height - fh;
    // When both leftovers are at most twice the padding, or under one block when aligning, the
    // rectangle takes the node whole. The node returned may thus be larger than asked for.
    if ((dw <= 2 * fp && dh <= 2 * fp) || (align4 && dw < 4 && dh < 4))
    {
        used = true;
        return this;
    }
    int ox = int(fw + fp), oy = int(fh + fp);
    if (align4)
    {
        // Rounding up to a multiple of 4 keeps the second child on a block border: 30 wide with
        // padding 1 gives 31, so that child starts at 32.
        ox = (ox + 3) & ~3;
        oy = (oy + 3) & ~3;
    }
    left = new AtlasNode;
    right = new AtlasNode;
    // The cut goes across the axis with more space left. Placing 16 x 32 without padding in 64 x
    // 64 leaves 48 and 32, so the left child is 16 x 64; the recursive call cuts that to 16 x 32,
    // which fits exactly and is marked used.
    if (dw > dh)
    {
        SetBounds(*left, x, y, (x + fw + fp) - x, height);
        SetBounds(*right, x + float(ox), y, (x + width) - (x + float(ox)), height);
    }
    else
    {
        SetBounds(*left, x, y, width, (y + fh + fp) - y);
        SetBounds(*right, x, y + float(oy), width, (y + height) - (y + float(oy)));
    }
    return left->Insert(w, h, padding, align4);
}

void AtlasNode::Clear()
{
    delete left;
    delete right;
    left = right = nullptr;
}

namespace
{
struct Entry
{
    Texture2D* texture = nullptr;
    int width = 0;
    int height = 0;
    AtlasNode* node = nullptr;
};

int PowerOfTwoAtLeast(int64_t v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Halves a side above the maximum until the half fits or the side is 9 or less.
int Reduce(int side, int maximum)
{
    if (side <= maximum || side < 5)
        return side;
    int current = side;
    for (;;)
    {
        const int half = current / 2;
        if (half <= maximum || current <= 9)
            return half;
        current = half;
    }
}

// Places every entry (largest area first), growing and then shrinking as the packer does.
// `align4` is passed on as the compression state allows; shrinking turns compression off.
bool Place(std::vector<Entry*>& order, int maximum, int padding, int& state, AtlasNode& root, int& W, int& H)
{
    int64_t area = 0;
    for (const Entry* e : order)
        area += int64_t(e->width) * e->height;
    // The first guess covers the bare area, without padding. Three 64 x 64 entries cover 12288,
    // whose root of about 110 gives W = 128, and 12288 / 128 = 96 gives H = 128. With no entries
    // both sides are 1.
    W = std::min(maximum, PowerOfTwoAtLeast(int64_t(std::sqrt(double(area)))));
    H = std::min(maximum, PowerOfTwoAtLeast(area / std::max(W, 1)));
    int shrinks = 0;
    // Only shrinking is counted, as growth ends by itself when both sides reach the maximum. Until
    // then the shorter side doubles, height first on a tie: 128 x 128, 128 x 256, 256 x 256.
    while (shrinks < 100)
    {
        // Each attempt starts with an empty tree. Node pointers from the last attempt are dead by
        // then, and success requires every entry to be placed again.
        root.Clear();
        root.used = false;
        root.x = root.y = 0;
        root.width = float(W);
        root.height = float(H);
        bool fitted = true;
        for (Entry* e : order)
        {
            e->node = root.Insert(e->width, e->height, padding, state != 0);
            if (e->node == nullptr)
            {
                fitted = false;
                break;
            }
        }
        if (fitted)
            return true;
        // With no room left to grow, entries with both sides at least 5 shrink to three quarters:
        // 100 x 40 becomes 75 x 30. Resized pixels cannot be copied as blocks, so state drops to 0
        // and the caller makes an uncompressed atlas.
        if (W == maximum && H == maximum)
        {
            for (Entry* e : order)
                if (e->width >= 5 && e->height >= 5)
                {
                    e->width = e->width * 3 / 4;
                    e->height = e->height * 3 / 4;
                }
            state = 0;
            ++shrinks;
        }
        else if (W == maximum)
            H = std::min(maximum, H * 2);
        else if (H == maximum)
            W = std::min(maximum, W * 2);
        else if (W >= H)
            H = std::min(maximum, H * 2);
        else
            W = std::min(maximum, W * 2);
    }
    return false;
}

Rectf UVRect(const Entry& e, int W, int H)
{
    // The entry's size is used, not the node's, so padding stays outside the rectangle. An entry
    // 64 wide at x = 64 in an atlas 256 wide gets x 0.25 and width 0.25.
    const float x = e.node->x, y = e.node->y, fw = float(W), fh = float(H);
    return Rectf{x / fw, y / fh, (x + float(e.width)) / fw - x / fw, (y + float(e.height)) / fh - y / fh};
}

void CopyBlocks(const uint8_t* source, int sourceFormat, int width, int height, uint8_t* atlas, int atlasFormat,
                int atlasWidth, int atlasHeight, int blockX, int blockY)
{
    const int sourceBlock = sourceFormat == kTexFormatDXT1 ? 8 : 16;
    const int atlasBlock = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const int atlasBlocksX = (atlasWidth + 3) / 4, atlasBlocksY = (atlasHeight + 3) / 4;
    for (int by = 0; by < blocksY && blockY + by < atlasBlocksY; ++by)
        for (int bx = 0; bx < blocksX && blockX + bx < atlasBlocksX; ++bx)
        {
            const uint8_t* from = source + (size_t(by) * blocksX + bx) * sourceBlock;
            uint8_t* to = atlas + (size_t(blockY + by) * atlasBlocksX + blockX + bx) * atlasBlock;
            if (sourceBlock == atlasBlock)
                std::memcpy(to, from, size_t(atlasBlock));
            else
            {
                // A DXT1 block in a DXT5 atlas: an opaque alpha block, then its colour block.
                std::memset(to, 0xFF, 8);
                // Eight bytes of 0xFF mean end points of 255 and index 7 throughout, which decodes
                // to full alpha. The colour half of a DXT5 block is as long as a whole DXT1 block.
                std::memcpy(to + 8, from, 8);
            }
        }
}
} // namespace

bool PackRectangles(const std::vector<std::pair<int, int>>& sizes, int maximumSize, int padding,
                    std::vector<Rectf>& placed, int& atlasWidth, int& atlasHeight)
{
    if (!PackingSettingsAreValid(maximumSize, padding))
        return false;
    std::vector<Entry> entries(sizes.size());
    std::vector<Entry*> order;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        entries[i].width = Reduce(sizes[i].first, std::max(maximumSize, 8));
        entries[i].height = Reduce(sizes[i].second, std::max(maximumSize, 8));
        order.push_back(&entries[i]);
    }
    // Only the pointers are sorted, so entries stays in input order and placed lines up with
    // sizes. Equal areas keep their input order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry* a, const Entry* b) { return a->width * a->height > b->width * b->height; });
    AtlasNode root;
    int state = 0;
    if (!Place(order, std::max(maximumSize, 8), padding, state, root, atlasWidth, atlasHeight))
        return false;
    // On failure placed is untouched, though the atlas sides may have been written. The sizes
    // stored are the reduced ones, in pixels.
    placed.clear();
    for (const Entry& e : entries)
        placed.push_back(Rectf{e.node->x, e.node->y, float(e.width), float(e.height)});
    return true;
}

bool PackTexturesIntoAtlas(Texture2D& atlas, int maximumSize, const std::vector<Texture2D*>& textures,
                           std::vector<Rectf>& rects, int padding, bool apply, bool makeNoLongerReadable)
{
    if (!PackingSettingsAreValid(maximumSize, padding))
        return false;
    const int maximum = std::max(8, std::min(maximumSize, g_DeviceCaps.maxTextureSize));
    std::vector<Texture2D*> distinct;
    std::vector<int> indexOf(textures.size(), -1);
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // The index is taken before push_back, which may invalidate the iterator; for a new
        // texture it already equals the slot about to be filled. Textures A, null, B, A give 0,
        // -1, 1, 0.
        indexOf[i] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    std::vector<Rectf> placedRects(distinct.size());
    if (!distinct.empty())
    {
        std::vector<Entry> entries(distinct.size());
        std::vector<Entry*> order;
        // 1 stands for a DXT1 atlas, 2 for DXT5 and 0 for uncompressed ARGB32. A reduced texture
        // or another format forces 0 for good, while a DXT5 texture lifts 1 to 2.
        int state = 1;
        bool anyMips = false, allMips = true;
        for (size_t i = 0; i < distinct.size(); ++i)
        {
            Entry& e = entries[i];
            e.texture = distinct[i];
            e.width = Reduce(e.texture->GetDataWidth(), maximum);
            e.height = Reduce(e.texture->GetDataHeight(), maximum);
            const int format = e.texture->GetTextureFormat();
            if (e.width != e.texture->GetDataWidth() || e.height != e.texture->GetDataHeight() ||
                (format != kTexFormatDXT1 && format != kTexFormatDXT5))
                state = 0;
            else if (format == kTexFormatDXT5 && state == 1)
                state = 2;
            anyMips = anyMips || e.texture->HasMipMap();
            allMips = allMips && e.texture->HasMipMap();
            order.push_back(&e);
        }
        if (anyMips && !allMips)
            state = 0;
        std::stable_sort(order.begin(), order.end(),
                         [](const Entry* a, const Entry* b) { return a->width * a->height > b->width * b->height; });
        AtlasNode root;
        int W = 0, H = 0;
        if (!Place(order, maximum, padding, state, root, W, H))
            return false;
        for (size_t i = 0; i < entries.size(); ++i)
            placedRects[i] = UVRect(entries[i], W, H);

        // The format is chosen only now because Place may have cleared state.
        const int atlasFormat = state == 1 ? kTexFormatDXT1 : state == 2 ? kTexFormatDXT5 : kTexFormatARGB32;
        // Refusals are logged before the pixel lock is taken (see GetPixelAccessMutex).
        if (!atlas.InitArgumentsAreValid(W, H, atlasFormat))
            return false;
        for (const Entry& e : entries)
        {
            if (e.texture->GetRawImageData() != nullptr)
                continue;
            if (state == 0)
                VORTA_ERROR("Texture is not accessible.");
            else
                VORTA_ERROR("Could not read texture data for texture '%s'. Make sure that Read/Write access is "
                            "enabled in the texture importer advanced settings\n",
                            e.texture->GetName());
        }
        // The atlas's pixels are written here: a procedural job reading it waits.
        Mutex::AutoLock pixels(Texture2D::GetPixelAccessMutex());
        // The lock lasts to the end of the enclosing block, so the mip rebuild and AwakeAfterLoad
        // further down run without it.
        if (!atlas.InitTexture(W, H, atlasFormat, (anyMips || !apply) ? kTextureInitMipMap : 0, 1))
            return false;
        std::memset(atlas.GetRawImageData(), 0, size_t(atlas.GetCompleteImageSize()));

        for (const Entry& e : entries)
        {
            const int nx = int(e.node->x), ny = int(e.node->y);
            // A texture without pixels keeps its place empty (refused above).
            if (e.texture->GetRawImageData() == nullptr)
                continue;
            if (state == 0)
            {
                const int levels = std::min(atlas.GetDataMipCount(), e.texture->GetDataMipCount());
                // The copy is capped at the entry's size so that it does not spread into the spare
                // part of the node: node 66, padding 2 and entry 62 give 62.
                int dw = std::min(std::max(int(e.node->width) - padding, 1), e.width);
                int dh = std::min(std::max(int(e.node->height) - padding, 1), e.height);
                for (int k = 0; k < levels && dw > 0 && dh > 0; ++k, dw >>= 1, dh >>= 1)
                {
                    PixelImage level;
                    atlas.GetImageReference(level, 0, k);
                    PixelImage destination = PixelImage::SubImage(level, nx >> k, ny >> k, dw, dh);
                    PixelImage source;
                    OwnedPixelImage scratch;
                    if (!e.texture->GetImageReference(source, 0, k))
                    {
                        scratch.Reformat(std::max(1, e.width >> k), std::max(1, e.height >> k), kTexFormatRGBA32);
                        e.texture->ExtractImage(scratch);
                        source = scratch;
                    }
                    const bool same = source.GetWidth() == destination.GetWidth() &&
                                      source.GetHeight() == destination.GetHeight();
                    destination.BlitFrom(source, same ? 0 : 2);
                }
                continue;
            }
            const uint8_t* from = e.texture->GetRawImageData();
            uint8_t* to = atlas.GetRawImageData();
            int x = nx, y = ny, nodeWidth = int(e.node->width), nodeHeight = int(e.node->height);
            int tw = e.texture->GetDataWidth(), th = e.texture->GetDataHeight(), aw = W, ah = H;
            const int levels = std::min(atlas.GetDataMipCount(), e.texture->GetDataMipCount());
            const int format = e.texture->GetTextureFormat();
            for (int k = 0; k < levels; ++k)
            {
                CopyBlocks(from, format, tw, th, to, atlasFormat, aw, ah, x / 4, y / 4);
                // Both pointers must advance by the size of the level just copied, so this comes
                // before the sides are halved. The sides stop at 4, one block.
                from += CalculateImageSize(tw, th, format);
                to += CalculateImageSize(aw, ah, atlasFormat);
                tw = std::max(4, tw / 2);
                th = std::max(4, th / 2);
                aw = std::max(4, aw / 2);
                ah = std::max(4, ah / 2);
                // Copying ends when the next position would fall inside a block or the node would
                // become narrower than one. An entry at x = 8 is copied at block 2, then at x = 4,
                // block 1; 4 / 2 is no multiple of 4, so it ends after two levels.
                if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || nodeWidth < 8 || nodeHeight < 8)
                    break;
                x /= 2;
                y /= 2;
                nodeWidth /= 2;
                nodeHeight /= 2;
            }
        }
    }
    // Repeated textures share one placed rectangle, and null ones keep the default.
    rects.assign(textures.size(), Rectf{});
    for (size_t i = 0; i < textures.size(); ++i)
        if (indexOf[i] >= 0)
            rects[i] = placedRects[size_t(indexOf[i])];
    if (apply)
    {
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.RebuildMipMap();
        if (makeNoLongerReadable)
            atlas.SetNoLongerReadableOrKept();
        // As after a load: the atlas reaches the device, and one no longer readable lets go of
        // its pixels there.
        atlas.AwakeAfterLoad(0);
    }
    return true;
}
