#pragma once

#include <cstddef>
#include <cstdint>

// Growable sequence of 32-bit values in a chain of blocks: the first holds 4096 bytes, each
// further one twice as many as the one before, so appending never moves stored values.
class BlockArray
{
public:
    static constexpr size_t kFirstBlockValues = 4096 / sizeof(uint32_t);

    BlockArray() = default;
    ~BlockArray();
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;

    // False when no further block can be had; the values stored so far stay.
    bool Push(uint32_t value);
    bool Push(const uint32_t* values, size_t count);
    size_t GetSize() const { return m_Size; }

    // All values in order, copied into one new buffer owned by the caller (delete[]); null for an
    // empty array, and on failure (check GetSize()).
    uint32_t* Collapse() const;

private:
    struct Block
    {
        Block* next;
        size_t capacity;
        size_t size;
        // The values follow the header in the same allocation.
        uint32_t* Values() { return reinterpret_cast<uint32_t*>(this + 1); }
        const uint32_t* Values() const { return reinterpret_cast<const uint32_t*>(this + 1); }
    };
    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_Size = 0;
};

constexpr uint32_t kTriangleBoundaryLink = 0xFFFFFFFFu;

// Faces of a triangle list with, for each edge, the neighbouring face across it.
class TriangleAdjacency
{
public:
    // Edge e of a face is {c0, c1} for 0, {c0, c2} for 1, {c1, c2} for 2. A link holds the
    // neighbour's index in bits 0 to 29 and the shared edge's number within the neighbour in bits
    // 30 and 31, or kTriangleBoundaryLink.
    struct Face
    {
        uint32_t corners[3];
        uint32_t links[3];
    };
    static_assert(sizeof(Face) == 24);

    static constexpr uint32_t kFaceIndexMask = 0x3FFFFFFFu;

    TriangleAdjacency() = default;
    ~TriangleAdjacency();
    TriangleAdjacency(const TriangleAdjacency&) = delete;
    TriangleAdjacency& operator=(const TriangleAdjacency&) = delete;

    // Builds the faces of faceCount triangles (three indices each). Fails when an edge is shared
    // by three or more faces, when the faces cannot be indexed in a link, or without memory.
    bool Init(const uint32_t* indices, size_t faceCount);

    uint32_t GetFaceCount() const { return m_FaceCount; }
    const Face& GetFace(uint32_t face) const { return m_Faces[face]; }

    // Number of the undirected edge {a, b} in the face, -1 when it has none.
    static int EdgeNumber(const Face& face, uint32_t a, uint32_t b);
    // Whether the face's winding runs a -> b along one of its edges.
    static bool HasDirectedEdge(const Face& face, uint32_t a, uint32_t b);

private:
    struct Edge
    {
        uint32_t smaller;
        uint32_t larger;
        uint32_t face;
    };
    static_assert(sizeof(Edge) == 12);

    bool LinkEdges();

    Face* m_Faces = nullptr;
    Edge* m_Edges = nullptr;
    uint32_t m_FaceCount = 0;
};

// Turns a triangle list into one connected strip that keeps every triangle's winding. Lives for
// one strip computation; everything it allocates is released with it.
class TriangleStripBuilder
{
public:
    TriangleStripBuilder() = default;
    ~TriangleStripBuilder();
    TriangleStripBuilder(const TriangleStripBuilder&) = delete;
    TriangleStripBuilder& operator=(const TriangleStripBuilder&) = delete;

    bool Init(const uint32_t* indices, size_t faceCount);
    bool Compute();

    // The joined strip, owned by the builder.
    const uint32_t* GetStrip() const { return m_Strip; }
    size_t GetStripLength() const { return m_StripLength; }

private:
    uint32_t ComputeBestStrip(uint32_t face);
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t parity,
                        uint32_t* strip, uint32_t* faces, uint8_t* tags) const;
    bool ConnectAllStrips();

    TriangleAdjacency m_Adjacency;
    uint8_t* m_Tags = nullptr;
    BlockArray m_StripLengths;
    BlockArray m_StripIndices;
    uint32_t m_StripCount = 0;
    uint32_t* m_Strip = nullptr;
    size_t m_StripLength = 0;
    uint32_t* m_ScratchStrips[3] = {};
    uint32_t* m_ScratchFaces[3] = {};
    uint8_t* m_ScratchTags = nullptr;
};
