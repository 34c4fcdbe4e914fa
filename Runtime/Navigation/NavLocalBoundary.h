#pragma once

#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

// The wall segments near a crowd agent, at most the 8 nearest, sorted by their squared x-z
// distance from where they were collected.
class NavLocalBoundary
{
public:
    static constexpr int kMaxWalls = 8;

    struct Wall
    {
        float segment[6];
        float distanceSq;
    };

    // No walls, and the centre at the largest float so that the next distance test refreshes.
    void Reset();
    void Refresh(NavPolyRef startPolygon, const float* position, float range, NavPathQuery& query,
                 const NavQueryFilter& filter);
    void InsertWall(float distanceSq, const float* segment);

    const float* GetCentre() const { return m_Centre; }
    int GetWallCount() const { return m_WallCount; }
    const Wall& GetWall(int i) const { return m_Walls[i]; }

private:
    float m_Centre[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Wall m_Walls[kMaxWalls];
    int32_t m_WallCount = 0;
};
