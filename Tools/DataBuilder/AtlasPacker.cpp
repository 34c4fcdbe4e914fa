/*
 * Packs rectangles into atlas pages twice over: with its own maximal-rectangles search, and with
 * stb_rect_pack for comparison. PackRectangles refuses sizes that cannot fit, then tries small
 * pages one after another, each with a new FreeArea, and falls back to pages of the largest size.
 * On each page its fill step asks FreeArea::Find for every rectangle left, hands the winner to
 * Take and records the place. Both entry points end in FinishPages, which shrinks the pages and
 * measures their use the same way, so the two efficiencies can be compared. Nothing is kept
 * between calls.
 */
#include "Tools/DataBuilder/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

namespace
{
// Top-left corner and size in whole pixels; the right and bottom edges, x + w and y + h, lie just
// outside the rectangle.
struct Rect
{
    int x, y, w, h;
};

// Shared edges count as inside, so two equal rectangles contain each other; Take has to break that
// tie itself.
bool Contains(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// One page's free area as maximal rectangles.
class FreeArea
{
public:
    FreeArea(int width, int height) { m_Free.push_back({0, 0, width, height}); }

    // The best place for w x h (shortest leftover side, then longest, then top-left), with its
    // score (lower is better), or false.
    bool Find(int w, int h, Rect& place, int64_t& score) const
    {
        int bestShort = INT_MAX, bestLong = INT_MAX;
        // The free rectangles overlap, so one spot may be offered by several of them. With strict
        // comparisons the earliest one in the list wins a complete tie, which keeps the result
        // repeatable.
        for (const Rect& free : m_Free)
        {
            if (free.w < w || free.h < h)
                continue;
            const int dx = free.w - w, dy = free.h - h;
            const int shortSide = std::min(dx, dy), longSide = std::max(dx, dy);
            if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong))
            {
                bestShort = shortSide;
                bestLong = longSide;
                place = {free.x, free.y, w, h};
            }
        }
        // The shorter leftover fills the high part and the longer one the low 32 bits, so
        // comparing scores compares the short side first. Leftovers of 3 and 50 beat 4 and 4,
        // although their sum is larger. When nothing fits, `place` is left as it was and the score
        // means nothing, so callers must test the result first.
        score = int64_t(bestShort) * (int64_t(1) << 32) + bestLong;
        return bestShort != INT_MAX;
    }

    // Removes a placed rectangle from the free area. Every free rectangle it overlaps is replaced
    // by up to four strips, each keeping the full height or width of the old one, so strips may
    // overlap. Taking 30 x 20 at the corner of a free 100 x 100 leaves {30, 0, 70, 100} and {0,
    // 20, 100, 80}.
    void Take(const Rect& used)
    {
        std::vector<Rect> next;
        next.reserve(m_Free.size() + 4);
        for (const Rect& free : m_Free)
        {
            // Rectangles that only touch along an edge do not overlap, and the free one is kept
            // whole.
            if (used.x >= free.x + free.w || used.x + used.w <= free.x || used.y >= free.y + free.h ||
                used.y + used.h <= free.y)
            {
                next.push_back(free);
                continue;
            }
            if (used.x > free.x)
                next.push_back({free.x, free.y, used.x - free.x, free.h});
            if (used.x + used.w < free.x + free.w)
                next.push_back({used.x + used.w, free.y, free.x + free.w - used.x - used.w, free.h});
            if (used.y > free.y)
                next.push_back({free.x, free.y, free.w, used.y - free.y});
            if (used.y + used.h < free.y + free.h)
                next.push_back({free.x, used.y + used.h, free.w, free.y + free.h - used.y - used.h});
        }
        // Drop the rectangles another one holds (the first of two equal ones stays).
        m_Free.clear();
        for (size_t i = 0; i < next.size(); ++i)
        {
            bool held = false;
            // Without this pruning the list would fill with strips lying inside others, and Find
            // would test them all for no better place. Of equal rectangles only the one with the
            // lowest index survives, because the others find it at j < i.
            for (size_t j = 0; j < next.size() && !held; ++j)
                held = j != i && Contains(next[j], next[i]) &&
                       (!Contains(next[i], next[j]) || j < i);
            if (!held)
                m_Free.push_back(next[i]);
        }
    }

private:
    std::vector<Rect> m_Free;
};

// Gives 1 for zero, so a page that holds nothing still gets sides of 1 pixel.
int PowerOfTwoAtLeast(int value)
{
    int side = 1;
    while (side < value)
        side *= 2;
    return side;
}

// Shrinks every page to what its rectangles reach (plus the padding at the far edges) and works
// out the efficiency.
void FinishPages(const std::vector<std::pair<int, int>>& sizes, int maxPageSide, int padding, PackingResult& out)
{
    std::vector<std::pair<int, int>> extent(out.pages.size(), {0, 0});
    double used = 0.0;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const PackedRect& place = out.places[i];
        // A negative page marks a rectangle that was not placed; it adds neither to an extent nor
        // to the used area.
        if (place.page < 0)
            continue;
        auto& [x, y] = extent[size_t(place.page)];
        // The place already lies past the left and top padding, so only the far padding is added:
        // x = 2, width 30 and padding 2 reach 34, which makes the page 64 wide.
        x = std::max(x, place.x + sizes[i].first + padding);
        y = std::max(y, place.y + sizes[i].second + padding);
        used += double(sizes[i].first) * sizes[i].second;
    }
    double area = 0.0;
    for (size_t p = 0; p < out.pages.size(); ++p)
    {
        // The cap matters when the largest side is no power of two: an extent of 600 rounds up to
        // 1024 but stays at 1000 if that is the limit. The rectangles still fit, because they were
        // packed inside the limit less its far padding.
        out.pages[p].width = std::min(maxPageSide, PowerOfTwoAtLeast(extent[p].first));
        out.pages[p].height = std::min(maxPageSide, PowerOfTwoAtLeast(extent[p].second));
        area += double(out.pages[p].width) * out.pages[p].height;
    }
    // Only the rectangles' own pixels count as used, so padding lowers the efficiency. The test
    // avoids dividing by zero when there are no pages.
    out.efficiency = area > 0.0 ? used / area : 0.0;
}

// Largest first: the longer side, then the area, then the order given.
std::vector<size_t> PackingOrder(const std::vector<std::pair<int, int>>& sizes)
{
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting indices leaves `sizes` untouched, so places can be stored under the caller's index.
    // The longer side decides before the area: 40 x 10 comes before 30 x 30.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int longA = std::max(sizes[a].first, sizes[a].second), longB = std::max(sizes[b].first, sizes[b].second);
        if (longA != longB)
            return longA > longB;
        return int64_t(sizes[a].first) * sizes[a].second > int64_t(sizes[b].first) * sizes[b].second;
    });
    return order;
}
} // namespace

bool PackRectangles(const std::vector<std::pair<int, int>>& sizes, int maxPageSide, int padding, PackingResult& out,
                    std::string& error)
{
    out = PackingResult();
    out.places.resize(sizes.size());
    // Each rectangle takes its padding on the left and top; the page gives up the same on the
    // right and bottom, so padding lies between all rectangles and every edge.
    const int inner = maxPageSide - padding;
    // Rejecting misfits up front is what lets the page loop below end: any rectangle that passes
    // fits an empty page. With a page of 64 and padding 2, `inner` is 62 and the longest side
    // allowed is 60.
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first <= 0 || sizes[i].second <= 0 || sizes[i].first + padding > inner ||
            sizes[i].second + padding > inner)
        {
            error = "rectangle " + std::to_string(i) + " (" + std::to_string(sizes[i].first) + " x " +
                    std::to_string(sizes[i].second) + " pixels with " + std::to_string(padding) +
                    " of padding) does not fit a page of " + std::to_string(maxPageSide) + " pixels";
            return false;
        }
    // Of the rectangles left, the one whose best place leaves the least over goes next (ties: the
    // larger first, then the earlier given), until none fits the page; the places go to `page`.
    const auto fill = [&](FreeArea& area, std::vector<size_t>& left, int page) {
        while (!left.empty())
        {
            size_t best = left.size();
            Rect bestPlace{};
            int64_t bestScore = INT64_MAX;
            for (size_t k = 0; k < left.size(); ++k)
            {
                const size_t i = left[k];
                Rect place{};
                int64_t score = 0;
                // A strict comparison keeps the first of equal scores. `left` starts in
                // PackingOrder and erasing keeps that order, so ties go to the larger rectangle.
                if (area.Find(sizes[i].first + padding, sizes[i].second + padding, place, score) && score < bestScore)
                {
                    bestScore = score;
                    best = k;
                    bestPlace = place;
                }
            }
            if (best == left.size())
                return;
            area.Take(bestPlace);
            // The area taken includes the padding on the left and top; the recorded place is the
            // rectangle's own corner behind it.
            out.places[left[best]] = {page, bestPlace.x + padding, bestPlace.y + padding};
            left.erase(left.begin() + ptrdiff_t(best));
        }
    };
    // Everything on one page when it can be: the smallest power-of-two page that holds it all.
    int64_t needed = 0;
    // The sum of the padded areas is a lower bound only: a candidate with enough area may still
    // fail because of the shapes, so each one is tried by packing it.
    for (const auto& [w, h] : sizes)
        needed += int64_t(w + padding) * (h + padding);
    std::vector<std::pair<int, int>> candidates;
    for (int w = 16; w <= maxPageSide; w *= 2)
        for (int h = 16; h <= maxPageSide; h *= 2)
            if (int64_t(w - padding) * (h - padding) >= needed && (w < maxPageSide || h < maxPageSide))
                candidates.emplace_back(w, h);
    // Smallest area first. The sort is stable, so of equal areas the narrower page is tried first:
    // 16 x 64, then 32 x 32, then 64 x 16.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return int64_t(a.first) * a.second < int64_t(b.first) * b.second;
    });
    for (const auto& [w, h] : candidates)
    {
        // Each attempt starts from the full list and an empty area. A failed attempt leaves places
        // behind in `out`, but the attempt that succeeds writes every one of them again.
        std::vector<size_t> left = PackingOrder(sizes);
        FreeArea area(w - padding, h - padding);
        fill(area, left, 0);
        if (left.empty())
        {
            out.pages.emplace_back();
            FinishPages(sizes, maxPageSide, padding, out);
            return true;
        }
    }
    // Page by page at the largest size.
    std::vector<size_t> left = PackingOrder(sizes);
    while (!left.empty())
    {
        FreeArea area(inner, inner);
        const int page = int(out.pages.size());
        out.pages.emplace_back();
        fill(area, left, page);
    }
    FinishPages(sizes, maxPageSide, padding, out);
    return true;
}

// Reports no error: a rectangle too large for a page, or without pixels, keeps page -1 and is left
// out of the figures.
PackingResult PackRectanglesWithPeer(const std::vector<std::pair<int, int>>& sizes, int maxPageSide, int padding)
{
    PackingResult out;
    out.places.assign(sizes.size(), PackedRect{-1, 0, 0});
    const int inner = maxPageSide - padding;
    std::vector<size_t> left;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].first > 0 && sizes[i].second > 0 && sizes[i].first + padding <= inner &&
            sizes[i].second + padding <= inner)
            left.push_back(i);
    // stb_rect_pack keeps its skyline in this caller-owned storage, so it must outlive the
    // context. One node per pixel of width is what the library needs to pack without running short
    // of nodes.
    std::vector<stbrp_node> nodes(size_t(std::max(inner, 1)));
    while (!left.empty())
    {
        stbrp_context context;
        stbrp_init_target(&context, inner, inner, nodes.data(), int(nodes.size()));
        std::vector<stbrp_rect> rects(left.size());
        // The id is the position in `left`, not the caller's index, and is translated back through
        // `left` after packing.
        for (size_t k = 0; k < left.size(); ++k)
            rects[k] = stbrp_rect{int(k), sizes[left[k]].first + padding, sizes[left[k]].second + padding, 0, 0, 0};
        stbrp_pack_rects(&context, rects.data(), int(rects.size()));
        std::vector<size_t> next;
        const int page = int(out.pages.size());
        for (const stbrp_rect& rect : rects)
        {
            const size_t i = left[size_t(rect.id)];
            if (rect.was_packed)
                out.places[i] = {page, rect.x + padding, rect.y + padding};
            else
                next.push_back(i);
        }
        out.pages.emplace_back();
        // Nothing was placed on this page, so another round would bring the same result and the
        // loop would not end.
        if (next.size() == left.size())
            break;
        std::sort(next.begin(), next.end());
        left = std::move(next);
    }
    FinishPages(sizes, maxPageSide, padding, out);
    return out;
}
