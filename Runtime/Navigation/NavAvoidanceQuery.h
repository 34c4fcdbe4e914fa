#pragma once

#include <cstdint>

// How carefully a crowd agent picks its velocity; the crowd keeps five, chosen per agent.
struct NavAvoidanceParams
{
    // The search is centred on the desired velocity times this.
    float velocityBias = 0.7f;
    float desiredVelocityWeight = 0.2f;
    float currentVelocityWeight = 0.1f;
    float sideWeight = 0.8f;
    float timeOfImpactWeight = 1.0f;
    // Seconds; a collision later than this does not count.
    float horizon = 2.0f;
    // Points per ring (0 counts as 1, at most 32).
    uint8_t divisions = 7;
    // Rings of the pattern (0 counts as 1, at most 4).
    uint8_t rings = 3;
    // Refinement levels; 0 samples nothing.
    uint8_t depth = 3;
};

// Chooses an agent's next velocity among candidates on a polar pattern around its desired
// velocity, refined around the best, against up to 8 moving circles (other agents, obstacles) and
// 8 wall segments. A fixed block: sampling allocates nothing.
class NavAvoidanceQuery
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxWalls = 8;
    static constexpr int kMaxDivisions = 32;
    static constexpr int kMaxRings = 4;

    // A query with no circles and walls, owned by the caller and freed with Destroy; null when it
    // cannot be had.
    static NavAvoidanceQuery* Create();
    static void Destroy(NavAvoidanceQuery* query);

    void Reset();
    // Weight is the share of the avoidance this agent takes on: 0.5 between equals, 1 against an
    // obstacle or a more important agent. Past 8 circles the rest are ignored.
    void AddCircle(const float* position, float radius, float weight, const float* velocity,
                   const float* desiredVelocity);
    // Past 8 walls the rest are ignored.
    void AddWall(const float* p, const float* q);

    // Writes the chosen velocity and returns how many candidates were scored.
    int SampleAdaptive(const float* position, float radius, float speedLimit, const float* velocity,
                       const float* desiredVelocity, const NavAvoidanceParams& params, float* result);

    int GetCircleCount() const { return m_CircleCount; }
    int GetWallCount() const { return m_WallCount; }

    // The penalty of one candidate velocity, after Prepare; the sampling's scoring.
    float ScoreCandidate(const float* candidate, const float* position, float radius, const float* velocity,
                         const float* desiredVelocity) const;
    void Prepare(const float* position, const float* desiredVelocity, float speedLimit,
                 const NavAvoidanceParams& params);

private:
    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;
        float desiredVelocity[3];
        // Unit direction from the agent to the circle.
        float dp[3];
        // The side to pass on, in x and z.
        float np[3];
    };
    struct Wall
    {
        float p[3];
        float q[3];
        uint8_t touching;
    };

    NavAvoidanceParams m_Params;
    float m_InverseHorizon = 0.0f;
    float m_InverseSpeedLimit = 0.0f;
    Circle m_Circles[kMaxCircles];
    Wall m_Walls[kMaxWalls];
    int32_t m_CircleCount = 0;
    int32_t m_WallCount = 0;
};
