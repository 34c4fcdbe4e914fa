#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Places rectangles on as few pages as it can: the free area of a page is kept as overlapping
// maximal rectangles, and of the rectangles left the one that fits a free rectangle with the
// least over goes next, until none fits and the next page opens. What fits one page smaller than
// the largest goes onto the smallest power-of-two page that holds it. Sizes and places are in
// whole pixels, y from the top of the page.
struct PackedRect
{
    int page = 0;
    int x = 0;
    int y = 0;
};

struct PackedPage
{
    int width = 0;
    int height = 0;
};

struct PackingResult
{
    std::vector<PackedRect> places; // one per rectangle, in the order given
    std::vector<PackedPage> pages;  // each shrunk to the smallest power-of-two sides holding its rectangles
    // The rectangles' area over the pages' area.
    double efficiency = 0.0;
};

// `padding` pixels lie between two rectangles and between a rectangle and the page's edge. False
// with the reason when a rectangle cannot fit an empty page of the largest size.
bool PackRectangles(const std::vector<std::pair<int, int>>& sizes, int maxPageSide, int padding, PackingResult& out,
                    std::string& error);

// The same rectangles packed by the reference skyline packer, stb_rect_pack, into pages of the
// same largest size (shrunk the same way), for the builder's report of how well it packed.
PackingResult PackRectanglesWithPeer(const std::vector<std::pair<int, int>>& sizes, int maxPageSide, int padding);
