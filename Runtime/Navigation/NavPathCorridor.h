#pragma once

#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

class NavTileMesh;

// The path a crowd agent follows: polygons from the one it stands on to its target's, with its
// position kept on the mesh at the start and the target point at the end. The caller passes in
// the path query and filter for every geometric step.
class NavPathCorridor
{
public:
    static constexpr uint8_t kValid = 1;
    static constexpr uint8_t kPartial = 2;

    void Clear();
    // The corridor owns its buffer of `capacity` polygons; false when it cannot be had.
    bool Init(const NavTileMesh* mesh, int capacity);
    void Release();
    // Valid also for polygon 0: callers that reset after a failure clear the flag themselves.
    void Reset(NavPolyRef polygon, const float* point);
    void Assign(const float* target, const NavPolyRef* polygons, int count, bool partial);
    void SnapToEnd();
    void SetValid(bool valid);
    void SetPartial(bool partial);
    bool IsStale() const;
    void SetStale(bool stale);
    // The change stamp of a path found elsewhere: stale when the mesh changed since its search began.
    void SetStamp(uint32_t stamp) { m_Stamp = stamp; }

    void TrackPosition(const float* point, NavPathQuery& query, const NavQueryFilter& filter);
    void TrackTarget(const float* point, NavPathQuery& query, const NavQueryFilter& filter);
    int CollectCorners(float* points, uint8_t* flags, NavPolyRef* polygons, int maximum,
                       const NavPathQuery& query) const;
    void ShortcutByRay(const float* point, const NavPathQuery& query, const NavQueryFilter& filter);
    bool ShortcutBySearch(NavPathQuery& query, const NavQueryFilter& filter);
    bool EnterLink(NavPolyRef link, float* outStart, float* outEnd, const NavPathQuery& query);

    // Merges on plain polygon arrays; each answers the new count.
    static int SpliceVisitedAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* list, int listCount);
    static int SpliceVisitedAtEnd(NavPolyRef* path, int count, int capacity, const NavPolyRef* list, int listCount);
    static int SpliceShortcutAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* list, int listCount);

    const float* GetPosition() const { return m_Position; }
    const float* GetTarget() const { return m_Target; }
    const NavPolyRef* GetPolygons() const { return m_Polygons; }
    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    uint8_t GetFlags() const { return m_Flags; }
    uint32_t GetStamp() const { return m_Stamp; }
    NavPolyRef GetFirstPolygon() const { return m_Count > 0 ? m_Polygons[0] : 0; }
    NavPolyRef GetLastPolygon() const { return m_Count > 0 ? m_Polygons[m_Count - 1] : 0; }

private:
    float m_Position[3] = {};
    float m_Target[3] = {};
    const NavTileMesh* m_Mesh = nullptr;
    NavPolyRef* m_Polygons = nullptr;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    uint8_t m_Flags = 0;
    // The mesh's change stamp when the path was set; 0 is stale.
    uint32_t m_Stamp = 0;
};
