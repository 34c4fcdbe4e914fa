/*
 * Turns a triangle list into one strip. TriangleAdjacency sorts all edges so that faces sharing an
 * edge lie side by side, and links those faces. TriangleStripBuilder then walks the links from
 * faces not yet covered, keeps the longest of three tries and collects the strips in BlockArrays,
 * which ConnectAllStrips finally joins with degenerate triangles. Init has to succeed before
 * Compute. m_Tags marks the faces of stored strips and so keeps a face from being used twice.
 */
#include "Runtime/Core/Math/TriangleStripBuilder.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/RadixSort.h"

#include <algorithm>
#include <cstring>
#include <new>

BlockArray::~BlockArray()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        // next lies in the memory about to be freed, so it is read first.
        Block* next = block->next;
        ::operator delete(block);
        block = next;
    }
}

bool BlockArray::Push(uint32_t value) { return Push(&value, 1); }

// Fills the last block and goes on in a new one of twice the capacity, so stored values never
// move. If a block cannot be had, the values copied so far stay; the strip builder then gives up
// the whole build.
bool BlockArray::Push(const uint32_t* values, size_t count)
{
    while (count > 0)
    {
        if (m_Last == nullptr || m_Last->size == m_Last->capacity)
        {
            const size_t capacity = m_Last == nullptr ? kFirstBlockValues : m_Last->capacity * 2;
            // The header and its values share one allocation, so a single delete frees both.
            void* memory = ::operator new(sizeof(Block) + capacity * sizeof(uint32_t),
                                          std::nothrow);
            if (memory == nullptr)
                return false;
            Block* block = static_cast<Block*>(memory);
            block->next = nullptr;
            block->capacity = capacity;
            block->size = 0;
            if (m_Last == nullptr)
                m_First = block;
            else
                m_Last->next = block;
            m_Last = block;
        }
        const size_t take = std::min(count, m_Last->capacity - m_Last->size);
        std::memcpy(m_Last->Values() + m_Last->size, values, take * sizeof(uint32_t));
        m_Last->size += take;
        m_Size += take;
        values += take;
        count -= take;
    }
    return true;
}

// Joins the blocks into one array that the caller must delete[]. Null means either no values or no
// memory; ConnectAllStrips asks only once a strip is stored, so there it means no memory.
uint32_t* BlockArray::Collapse() const
{
    if (m_Size == 0)
        return nullptr;
    uint32_t* result = new (std::nothrow) uint32_t[m_Size];
    if (result == nullptr)
        return nullptr;
    uint32_t* out = result;
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        std::memcpy(out, block->Values(), block->size * sizeof(uint32_t));
        out += block->size;
    }
    return result;
}

TriangleAdjacency::~TriangleAdjacency()
{
    delete[] m_Faces;
    delete[] m_Edges;
}

// The result is also the slot in the face's links. Direction is ignored, and -1 means the face
// lacks the edge.
int TriangleAdjacency::EdgeNumber(const Face& face, uint32_t a, uint32_t b)
{
    const uint32_t* c = face.corners;
    auto is = [a, b](uint32_t x, uint32_t y) { return (x == a && y == b) || (x == b && y == a); };
    if (is(c[0], c[1]))
        return 0;
    if (is(c[0], c[2]))
        return 1;
    if (is(c[1], c[2]))
        return 2;
    return -1;
}

// Tells whether the face's winding runs from a to b. Corners 5, 6, 7 have the edges 5 to 6, 6 to 7
// and 7 to 5, but not 5 to 7.
bool TriangleAdjacency::HasDirectedEdge(const Face& face, uint32_t a, uint32_t b)
{
    const uint32_t* c = face.corners;
    return (c[0] == a && c[1] == b) || (c[2] == a && c[0] == b) || (c[1] == a && c[2] == b);
}

bool TriangleAdjacency::Init(const uint32_t* indices, size_t faceCount)
{
    // Face indices must fit the 30 bits of a link.
    VORTA_FAIL_COND_V(faceCount > static_cast<size_t>(kFaceIndexMask) + 1, false,
                      "Triangle adjacency: %zu faces are more than a link can index", faceCount);
    m_FaceCount = static_cast<uint32_t>(faceCount);
    m_Faces = new (std::nothrow) Face[faceCount];
    m_Edges = new (std::nothrow) Edge[faceCount * 3];
    VORTA_FAIL_COND_V(m_Faces == nullptr || m_Edges == nullptr, false,
                      "Triangle adjacency: out of memory for %zu faces", faceCount);
    for (size_t f = 0; f < faceCount; ++f)
    {
        const uint32_t a = indices[f * 3], b = indices[f * 3 + 1], c = indices[f * 3 + 2];
        const uint32_t face = static_cast<uint32_t>(f);
        m_Faces[f] = {{a, b, c}, {kTriangleBoundaryLink, kTriangleBoundaryLink, kTriangleBoundaryLink}};
        // Putting the smaller vertex first gives both faces of an edge the same pair, whichever
        // way they run along it. Triangle 5, 2, 9 yields (2, 5), (5, 9) and (2, 9).
        m_Edges[f * 3] = {std::min(a, b), std::max(a, b), face};
        m_Edges[f * 3 + 1] = {std::min(a, c), std::max(a, c), face};
        m_Edges[f * 3 + 2] = {std::min(b, c), std::max(b, c), face};
    }
    const bool linked = LinkEdges();
    // Only linking needs the edges. The pointer is cleared so that the destructor does not free
    // them again.
    delete[] m_Edges;
    m_Edges = nullptr;
    return linked;
}

// Finds runs of equal vertex pairs in the sorted edges. A run of one is a boundary and keeps the
// link set by Init, a run of two links both faces to each other, and a longer run fails.
bool TriangleAdjacency::LinkEdges()
{
    const uint32_t edgeCount = m_FaceCount * 3;
    // A stride of 3 steps from one edge record to the next, which relies on Edge being exactly
    // three 32-bit values.
    RadixSort sorter;
    // Each sort refines the one before: the final order is by larger, smaller vertex, then face.
    const bool sorted = sorter.Sort(&m_Edges[0].face, edgeCount, 3) &&
                        sorter.Sort(&m_Edges[0].smaller, edgeCount, 3) &&
                        sorter.Sort(&m_Edges[0].larger, edgeCount, 3);
    VORTA_FAIL_COND_V(!sorted, false, "Triangle adjacency: out of memory sorting %u edges", edgeCount);

    const uint32_t* ranks = sorter.GetRanks();
    uint32_t i = 0;
    while (i < edgeCount)
    {
        const Edge& first = m_Edges[ranks[i]];
        uint32_t j = i + 1;
        while (j < edgeCount && m_Edges[ranks[j]].smaller == first.smaller &&
               m_Edges[ranks[j]].larger == first.larger)
            ++j;
        VORTA_FAIL_COND_V(j - i > 2, false,
                          "Triangle adjacency: edge (%u, %u) is shared by %u triangles", first.smaller,
                          first.larger, j - i);
        if (j - i == 2)
        {
            const uint32_t faceA = first.face;
            const uint32_t faceB = m_Edges[ranks[i + 1]].face;
            const int edgeA = EdgeNumber(m_Faces[faceA], first.smaller, first.larger);
            const int edgeB = EdgeNumber(m_Faces[faceB], first.smaller, first.larger);
            // A link holds the neighbour's index in the low 30 bits and the neighbour's own number
            // for the shared edge in the top two. If face 4 meets edge 2 of face 7, face 4 stores
            // 7 | (2 << 30).
            m_Faces[faceA].links[edgeA] = faceB | (static_cast<uint32_t>(edgeB) << 30);
            m_Faces[faceB].links[edgeB] = faceA | (static_cast<uint32_t>(edgeA) << 30);
        }
        i = j;
    }
    return true;
}

TriangleStripBuilder::~TriangleStripBuilder()
{
    delete[] m_Tags;
    delete[] m_Strip;
    for (int d = 0; d < 3; ++d)
    {
        delete[] m_ScratchStrips[d];
        delete[] m_ScratchFaces[d];
    }
    delete[] m_ScratchTags;
}

bool TriangleStripBuilder::Init(const uint32_t* indices, size_t faceCount)
{
    if (!m_Adjacency.Init(indices, faceCount))
        return false;
    m_Tags = new (std::nothrow) uint8_t[faceCount]();
    // Not zeroed, because each try copies m_Tags over it first.
    m_ScratchTags = new (std::nothrow) uint8_t[faceCount];
    bool allocated = m_Tags != nullptr && m_ScratchTags != nullptr;
    for (int d = 0; d < 3 && allocated; ++d)
    {
        // A strip of n faces has n + 2 indices, and turning one round in ComputeBestStrip can add
        // one more.
        m_ScratchStrips[d] = new (std::nothrow) uint32_t[faceCount + 5];
        m_ScratchFaces[d] = new (std::nothrow) uint32_t[faceCount + 2];
        allocated = m_ScratchStrips[d] != nullptr && m_ScratchFaces[d] != nullptr;
        if (allocated)
        {
            std::fill_n(m_ScratchStrips[d], faceCount + 5, 0xFFFFFFFFu);
            std::fill_n(m_ScratchFaces[d], faceCount + 2, 0xFFFFFFFFu);
        }
    }
    VORTA_FAIL_COND_V(!allocated, false, "Triangle strips: out of memory for %zu faces", faceCount);
    return true;
}

bool TriangleStripBuilder::Compute()
{
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    uint32_t* linkCounts = new (std::nothrow) uint32_t[faceCount];
    VORTA_FAIL_COND_V(linkCounts == nullptr, false, "Triangle strips: out of memory for %u faces",
                      faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const TriangleAdjacency::Face& face = m_Adjacency.GetFace(f);
        linkCounts[f] = 0;
        for (uint32_t link : face.links)
            linkCounts[f] += link != kTriangleBoundaryLink ? 1 : 0;
    }
    // Faces with fewer neighbours start strips first; they are the hardest to reach later.
    RadixSort sorter;
    // The counts run from 0 to 3, and faces with equal counts stay in index order because the sort
    // is stable.
    const bool sorted = sorter.Sort(linkCounts, faceCount);
    delete[] linkCounts;
    VORTA_FAIL_COND_V(!sorted, false, "Triangle strips: out of memory sorting %u faces", faceCount);

    const uint32_t* order = sorter.GetRanks();
    uint32_t covered = 0;
    for (uint32_t k = 0; k < faceCount && covered < faceCount; ++k)
    {
        const uint32_t face = order[k];
        if (m_Tags[face])
            continue;
        // A stored strip covers at least one face, so 0 can only mean failure.
        const uint32_t faces = ComputeBestStrip(face);
        if (faces == 0)
            return false;
        covered += faces;
        ++m_StripCount;
    }
    return ConnectAllStrips();
}

// Walks from face across shared edges until it meets a boundary, a tagged face or a neighbour
// wound the wrong way. Writes the strip and the faces passed, tags them, and returns the strip's
// length, which is the number of faces plus 2. oldest and middle must be two corners of face;
// parity 0 means the first triangle sits on an even position. The starting face's own tag is not
// checked, which lets ComputeBestStrip walk from it a second time.
uint32_t TriangleStripBuilder::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle,
                                          uint32_t parity, uint32_t* strip, uint32_t* faces,
                                          uint8_t* tags) const
{
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t length = 2;
    uint32_t faceCount = 0;
    for (;;)
    {
        const TriangleAdjacency::Face& current = m_Adjacency.GetFace(face);
        uint32_t newest = current.corners[0];
        for (uint32_t corner : current.corners)
            if (corner != oldest && corner != middle)
                newest = corner;
        strip[length++] = newest;
        faces[faceCount++] = face;
        tags[face] = 1;
        parity ^= 1;

        // The strip can only go on across the edge of its last two indices.
        const int edge = TriangleAdjacency::EdgeNumber(current, middle, newest);
        const uint32_t link = current.links[edge];
        if (link == kTriangleBoundaryLink)
            break;
        const uint32_t next = link & TriangleAdjacency::kFaceIndexMask;
        if (tags[next])
            break;
        // The next face's winding must agree with the position it would take in the strip.
        const TriangleAdjacency::Face& nextFace = m_Adjacency.GetFace(next);
        // An even triangle reads (middle, newest, x), an odd one (newest, middle, x), so the edge
        // direction required of the next face alternates.
        const bool agrees = parity == 0 ? TriangleAdjacency::HasDirectedEdge(nextFace, middle, newest)
                                        : TriangleAdjacency::HasDirectedEdge(nextFace, newest, middle);
        if (!agrees)
            break;
        face = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

// Tries each of the face's three edges as a start, growing the strip both ways, and stores the
// longest; on a tie the earlier try wins. Returns the number of faces covered, or 0 without
// memory.
uint32_t TriangleStripBuilder::ComputeBestStrip(uint32_t face)
{
    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    const uint32_t* c = m_Adjacency.GetFace(face).corners;
    // These pairs follow the face's winding, so the first triangle reads correctly at parity 0.
    const uint32_t starts[3][2] = {{c[0], c[1]}, {c[2], c[0]}, {c[1], c[2]}};
    uint32_t lengths[3];
    uint32_t firstLengths[3];
    for (int d = 0; d < 3; ++d)
    {
        // Each try starts from the stored strips' tags alone, so the tries do not block one
        // another.
        std::memcpy(m_ScratchTags, m_Tags, faceCount);
        uint32_t* strip = m_ScratchStrips[d];
        uint32_t* faces = m_ScratchFaces[d];
        const uint32_t first =
            TrackStrip(face, starts[d][0], starts[d][1], 0, strip, faces, m_ScratchTags);
        // Reversing puts the starting face at the end, where the second walk can extend the strip
        // the other way.
        std::reverse(strip, strip + first);
        std::reverse(faces, faces + (first - 2));
        // The second walk starts on the starting face's three indices and writes them again
        // unchanged, now with parity 1. That overlap is why 3 is taken off the summed lengths.
        const uint32_t second = TrackStrip(face, strip[first - 3], strip[first - 2], 1,
                                           strip + (first - 3), faces + (first - 3), m_ScratchTags);
        lengths[d] = first + second - 3;
        firstLengths[d] = first;
    }
    int best = 0;
    for (int d = 1; d < 3; ++d)
        if (lengths[d] > lengths[best])
            best = d;

    uint32_t* strip = m_ScratchStrips[best];
    const uint32_t length = lengths[best];
    const uint32_t firstLength = firstLengths[best];
    for (uint32_t f = 0; f < length - 2; ++f)
        m_Tags[m_ScratchFaces[best][f]] = 1;

    // A strip grown from an odd first part reads every triangle mirrored; turn it round.
    uint32_t storedLength = length;
    if (firstLength & 1)
    {
        // With one or two triangles, swapping the middle indices is enough. A lone face a, b, c
        // stands here as c b a and becomes c a b, which has the right winding.
        if (length <= 4)
        {
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip, strip + length);
            // Reversing mirrors the triangles only if the length is odd. With an even length each
            // one also changes parity, which cancels out, so the first index is doubled to shift
            // all by one: six indices become seven.
            if ((length - firstLength) & 1)
            {
                std::memmove(strip + 1, strip, length * sizeof(uint32_t));
                ++storedLength;
            }
        }
    }
    if (!m_StripIndices.Push(strip, storedLength) || !m_StripLengths.Push(storedLength))
    {
        VORTA_ERROR("Triangle strips: out of memory storing strip %u", m_StripCount);
        return 0;
    }
    // The face count comes from the length before any doubled index was added.
    return length - 2;
}

bool TriangleStripBuilder::ConnectAllStrips()
{
    if (m_StripCount == 0)
        return true;
    uint32_t* lengths = m_StripLengths.Collapse();
    uint32_t* indices = m_StripIndices.Collapse();
    // Each join adds at most three indices: the last one repeated, the next strip's first, and one
    // more for parity.
    const size_t capacity = m_StripIndices.GetSize() + 3 * static_cast<size_t>(m_StripCount - 1);
    m_Strip = new (std::nothrow) uint32_t[capacity];
    if (lengths == nullptr || indices == nullptr || m_Strip == nullptr)
    {
        delete[] lengths;
        delete[] indices;
        VORTA_ERROR("Triangle strips: out of memory joining %u strips", m_StripCount);
        return false;
    }

    const uint32_t* source = indices;
    size_t total = lengths[0];
    std::memcpy(m_Strip, source, total * sizeof(uint32_t));
    source += lengths[0];
    for (uint32_t s = 1; s < m_StripCount; ++s)
    {
        const uint32_t* strip = source;
        uint32_t length = lengths[s];
        source += length;

        // Every triangle spanning the join repeats an index and draws nothing. Strips 2 0 1 and 5
        // 3 4 become 2 0 1 1 5 5 5 3 4, with the second starting at position 6.
        m_Strip[total] = m_Strip[total - 1];
        m_Strip[total + 1] = strip[0];
        total += 2;
        // The strip must start on an even position or its triangles read mirrored.
        if (total & 1)
        {
            if (strip[0] != strip[1])
            {
                m_Strip[total++] = strip[0];
            }
            else
            {
                // The strip already begins with a doubled index, so dropping one copy fixes the
                // parity without adding an index.
                ++strip;
                --length;
            }
        }
        std::memcpy(m_Strip + total, strip, length * sizeof(uint32_t));
        total += length;
    }
    m_StripLength = total;
    delete[] lengths;
    delete[] indices;
    return true;
}
