#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstddef>
#include <vector>

class Sprite;

// Closed 2-D paths (the last point joins the first) in a collider's local space, as the 2-D
// polygon collider keeps its outline. A new container holds the square (-1,-1) .. (1,1).
class Polygon2D
{
public:
    using Path = std::vector<Vector2f>;

    Polygon2D() { Reset(); }

    void Reset();
    // Exactly one path holding a copy of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // Removed paths are freed, added ones are empty; a negative count is refused with an error.
    void SetPathCount(int count);
    // Index 0 on an empty container creates the first path; any other index outside the paths
    // is refused with an error and nothing changes. False when refused.
    bool SetPath(int index, const Vector2f* points, size_t count);

    // The paths become the sprite's outline (no extrusion), each point moved by offset: one path
    // per kept outline, holes included when holeDetection is 1, none without a sprite, texture
    // or opaque pixel.
    void GenerateFrom(const Sprite* sprite, const Vector2f& offset, float detail, int alphaTolerance, int holeDetection);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    size_t GetTotalPointCount() const;
    bool IsEmpty() const { return m_Paths.empty(); }
    void Clear() { m_Paths.clear(); }

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    std::vector<Path> m_Paths;
};
