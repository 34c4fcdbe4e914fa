/*
 * Stores a polygon as a list of point paths that can be set by hand or taken from the outline of a
 * sprite. SetPoints and Reset leave exactly one path, whereas SetPath replaces one path and keeps
 * the rest.
 */
#include "Runtime/Textures/Polygon2D.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Textures/Sprite.h"

void Polygon2D::Reset()
{
    m_Paths.assign(1, Path{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)});
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // The points are copied before the list changes, so they may come from one of its own paths.
    Path path(points, points + count);
    m_Paths.assign(1, std::move(path));
}

void Polygon2D::SetPathCount(int count)
{
    if (count < 0)
    {
        VORTA_ERROR("Failed setting path count. The count cannot be negative.");
        return;
    }
    // Shrinking drops the last paths; growing adds empty ones.
    m_Paths.resize(static_cast<size_t>(count));
}

bool Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    // Index 0 works on an empty polygon; higher indices need SetPathCount first.
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
    {
        VORTA_ERROR("Failed setting path. Index is out of bounds.");
        return false;
    }
    m_Paths[static_cast<size_t>(index)].assign(points, points + count);
    return true;
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::GenerateFrom(const Sprite* sprite, const Vector2f& offset, float detail, int alphaTolerance,
                             int holeDetection)
{
    // Cleared before the null test, so a null sprite leaves no paths.
    m_Paths.clear();
    if (sprite == nullptr)
        return;
    sprite->GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
        {
            point.x += offset.x;
            point.y += offset.y;
        }
}
