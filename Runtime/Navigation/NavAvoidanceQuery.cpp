/*
 * Chooses a velocity for an agent among moving circles and fixed wall segments by scoring sampled
 * candidates and narrowing the search around the cheapest. A caller resets the query, adds the
 * obstacles and then samples. Sampling first runs Prepare, which leaves the directions, touching
 * flags, parameters and inverses that ScoreCandidate reads. Obstacles remain for further samples
 * until the next Reset.
 */
#include "Runtime/Navigation/NavAvoidanceQuery.h"

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <cmath>
#include <new>

namespace
{
constexpr float kCoincidentSq = 1e-5f;
constexpr float kSideThreshold = 0.01f;
constexpr float kTouchingSq = 1e-4f;
constexpr float kNoMotionSq = 1e-4f;
constexpr float kParallel = 1e-6f;
constexpr float kMinSpeedLimit = 1e-5f;
constexpr float kSpeedSlack = 0.001f;
constexpr float kPi = 3.14159265358979323846f;

float Length2(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The first time at which a point leaving the origin with velocity v comes within r of s; false
// when it never does. Inside already, it answers half the time to leave, as a positive time.
bool TimeToCircle(const float* s, float r, const float* v, float& t)
{
    const float a = NavDot2(v, v);
    // Without relative motion there is no time to give, and the divisions by a below would blow
    // up.
    if (a < kNoMotionSq)
        return false;
    const float c = NavDot2(s, s) - r * r;
    const float b = NavDot2(v, s);
    const float d = b * b - a * c;
    if (d < 0.0f)
        return false;
    const float root = std::sqrt(d);
    // For s = (5, 0), r = 1 and v = (1, 0), a is 1, b is 5 and c is 24, so the root is 1: entry at
    // 4, exit at 6.
    float t0 = (b - root) / a;
    const float t1 = (b + root) / a;
    // Inside the circle the entry time is negative, and half its size is used: entry at -1 and
    // exit at 3 give 0.5.
    if (t0 < 0.0f && t1 > 0.0f)
        t0 = -0.5f * t0;
    // When both times are negative the circle lies behind, and the result is negative though the
    // function returns true; the caller has to check the sign.
    t = t0;
    return true;
}
} // namespace

NavAvoidanceQuery* NavAvoidanceQuery::Create()
{
    void* memory = NavAlloc(sizeof(NavAvoidanceQuery));
    return memory != nullptr ? new (memory) NavAvoidanceQuery() : nullptr;
}

void NavAvoidanceQuery::Destroy(NavAvoidanceQuery* query)
{
    if (query == nullptr)
        return;
    // The object was built by placement new in a navigation block, so it is destroyed by hand and
    // the block freed separately; plain delete would not match.
    query->~NavAvoidanceQuery();
    NavFree(query);
}

void NavAvoidanceQuery::Reset()
{
    m_CircleCount = 0;
    m_WallCount = 0;
}

void NavAvoidanceQuery::AddCircle(const float* position, float radius, float weight, const float* velocity,
                                  const float* desiredVelocity)
{
    // Once the table is full, further circles are dropped silently, so the ones that matter most
    // should be added first.
    if (m_CircleCount >= kMaxCircles)
        return;
    Circle& circle = m_Circles[m_CircleCount++];
    NavCopy3(circle.position, position);
    circle.radius = radius;
    circle.weight = weight;
    NavCopy3(circle.velocity, velocity);
    NavCopy3(circle.desiredVelocity, desiredVelocity);
}

void NavAvoidanceQuery::AddWall(const float* p, const float* q)
{
    if (m_WallCount >= kMaxWalls)
        return;
    Wall& wall = m_Walls[m_WallCount++];
    NavCopy3(wall.p, p);
    NavCopy3(wall.q, q);
    // Set for real in Prepare, where the agent's position is known.
    wall.touching = 0;
}

void NavAvoidanceQuery::Prepare(const float* position, const float* desiredVelocity, float speedLimit,
                                const NavAvoidanceParams& params)
{
    for (int i = 0; i < m_CircleCount; ++i)
    {
        Circle& circle = m_Circles[i];
        float* dp = circle.dp;
        for (int k = 0; k < 3; ++k)
            dp[k] = circle.position[k] - position[k];
        // Coinciding centres have no direction; a step along x stands in and keeps the length away
        // from zero.
        if (dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2] < kCoincidentSq)
            dp[0] = 1.0f;
        const float length = std::sqrt(dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2]);
        for (int k = 0; k < 3; ++k)
            dp[k] /= length;
        const float dvx = circle.desiredVelocity[0] - desiredVelocity[0];
        const float dvz = circle.desiredVelocity[2] - desiredVelocity[2];
        // Swapping the two agents flips both the direction and the velocity difference, which
        // leaves this value unchanged, so both take the same branch and get opposite
        // perpendiculars. Equal desired velocities give 0, which counts as left.
        const bool left = dp[2] * dvx - dp[0] * dvz < kSideThreshold;
        circle.np[0] = left ? -dp[2] : dp[2];
        circle.np[1] = 0.0f;
        circle.np[2] = left ? dp[0] : -dp[0];
    }
    for (int i = 0; i < m_WallCount; ++i)
    {
        Wall& wall = m_Walls[i];
        float t;
        wall.touching = NavSegmentDistanceSq2D(position, wall.p, wall.q, t) < kTouchingSq ? 1 : 0;
    }
    m_Params = params;
    m_InverseHorizon = 1.0f / params.horizon;
    // SampleAdaptive has already returned for a speed limit near zero, so this division is sound.
    m_InverseSpeedLimit = 1.0f / speedLimit;
}

float NavAvoidanceQuery::ScoreCandidate(const float* candidate, const float* position, float radius,
                                        const float* velocity, const float* desiredVelocity) const
{
    float tminCircle = m_Params.horizon;
    float side = 0.0f;
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const Circle& circle = m_Circles[i];
        float vab[3];
        // The weight is the share of the velocity difference that is taken over: 1 measures the
        // candidate against the circle's own velocity, 0.5 against the mean of both.
        for (int k = 0; k < 3; k += 2)
            vab[k] = candidate[k] - (velocity[k] + circle.weight * (circle.velocity[k] - velocity[k]));
        vab[1] = 0.0f;
        // Motion towards np is penalised. One unit along np gives min(0.5, 2) = 0.5; one unit
        // along dp, or away from np, gives 0.
        side += Clamp01(std::fmin(0.5f * NavDot2(circle.dp, vab) + 0.5f, 2.0f * NavDot2(circle.np, vab)));
        const float s[3] = {circle.position[0] - position[0], 0.0f, circle.position[2] - position[2]};
        float t;
        if (!TimeToCircle(s, radius + circle.radius, vab, t))
            continue;
        if (t >= 0.0f && t < tminCircle)
            tminCircle = t;
    }
    if (m_CircleCount > 0)
        side /= static_cast<float>(m_CircleCount);

    float tminWall = m_Params.horizon;
    for (int i = 0; i < m_WallCount; ++i)
    {
        const Wall& wall = m_Walls[i];
        const float dirX = wall.q[0] - wall.p[0];
        const float dirZ = wall.q[2] - wall.p[2];
        // The order of p and q decides which side is blocked: for p (0, 0) and q (1, 0), a
        // candidate with z of 0 or more, standing still included, gets time 0, and one with
        // negative z is leaving.
        if (wall.touching != 0)
        {
            // Moving into or along a wall already touched: as bad as it gets.
            if (dirZ * candidate[0] - dirX * candidate[2] <= 0.0f)
            {
                tminWall = 0.0f;
                break;
            }
            continue;
        }
        // Intersects the agent's path with the wall. From (0, 0) with candidate (0, 2) and a wall
        // from (-1, 4) to (1, 4), den is 4, t is 2 and u is 0.5. The radius plays no part.
        const float den = candidate[2] * dirX - candidate[0] * dirZ;
        if (std::fabs(den) < kParallel)
            continue;
        const float wx = position[0] - wall.p[0];
        const float wz = position[2] - wall.p[2];
        const float t = (dirZ * wx - dirX * wz) / den;
        if (t < 0.0f)
            continue;
        const float u = (candidate[2] * wx - candidate[0] * wz) / den;
        if (u < 0.0f || u > 1.0f)
            continue;
        // The time is doubled below, so a wall reached at 2 weighs like a circle met at 4.
        tminWall = std::fmin(tminWall, t);
    }
    // Walls count at half their time.
    const float tmin = std::fmin(tminCircle, 2.0f * tminWall);

    const float desiredDeviation =
        Length2(candidate[0] - desiredVelocity[0], candidate[2] - desiredVelocity[2]) * m_InverseSpeedLimit;
    const float currentDeviation = Length2(candidate[0] - velocity[0], candidate[2] - velocity[2]) * m_InverseSpeedLimit;
    // The impact term runs from 10 for an immediate hit down to about 0.91 at the horizon, which
    // tmin cannot exceed.
    return m_Params.desiredVelocityWeight * desiredDeviation + m_Params.currentVelocityWeight * currentDeviation +
           m_Params.sideWeight * side + m_Params.timeOfImpactWeight / (0.1f + tmin * m_InverseHorizon);
}

int NavAvoidanceQuery::SampleAdaptive(const float* position, float radius, float speedLimit, const float* velocity,
                                      const float* desiredVelocity, const NavAvoidanceParams& params, float* result)
{
    // With nothing to avoid, the desired velocity is returned as given, even above the speed
    // limit.
    if (m_CircleCount == 0 && m_WallCount == 0)
    {
        NavCopy3(result, desiredVelocity);
        return 0;
    }
    result[0] = result[1] = result[2] = 0.0f;
    if (speedLimit < kMinSpeedLimit)
        return 0;
    Prepare(position, desiredVelocity, speedLimit, params);

    int divisions = params.divisions == 0 ? 1 : params.divisions;
    // The caps on divisions and rings keep the pattern inside its fixed array.
    divisions = divisions > kMaxDivisions ? kMaxDivisions : divisions;
    int rings = params.rings == 0 ? 1 : params.rings;
    rings = rings > kMaxRings ? kMaxRings : rings;
    const float step = 2.0f * kPi / static_cast<float>(divisions);
    const float desiredAngle = std::atan2(desiredVelocity[2], desiredVelocity[0]);

    // Point 0 is the centre; ring 0 is the outermost, its first point along the desired velocity,
    // and odd rings are turned by half a division.
    float pattern[(1 + kMaxDivisions * kMaxRings) * 2];
    int patternCount = 1;
    pattern[0] = 0.0f;
    pattern[1] = 0.0f;
    for (int j = 0; j < rings; ++j)
    {
        // Two rings get radii 1 and 0.5.
        const float r = static_cast<float>(rings - j) / static_cast<float>(rings);
        const float turn = (j & 1) != 0 ? 0.5f * step : 0.0f;
        for (int k = 0; k < divisions; ++k)
        {
            const float a = desiredAngle + turn + static_cast<float>(k) * step;
            pattern[patternCount * 2] = std::cos(a) * r;
            pattern[patternCount * 2 + 1] = std::sin(a) * r;
            ++patternCount;
        }
    }

    float centre[3] = {desiredVelocity[0] * params.velocityBias, 0.0f, desiredVelocity[2] * params.velocityBias};
    // With a bias of 0.4 and a limit of 5 the radius is 3; a desired speed of 5 puts the centre at
    // 2, so the samples just reach 5.
    float searchRadius = (1.0f - params.velocityBias) * speedLimit;
    // The slack keeps samples lying on the limit from being lost to rounding.
    const float limitSq = (speedLimit + kSpeedSlack) * (speedLimit + kSpeedSlack);
    int scored = 0;
    // At depth 0 the biased centre is returned unscored.
    for (int level = 0; level < params.depth; ++level)
    {
        // If every candidate of a level is over the limit, the centre falls back to standing
        // still.
        float best[3] = {0.0f, 0.0f, 0.0f};
        float minimumPenalty = 3.4028235e38f;
        for (int i = 0; i < patternCount; ++i)
        {
            const float candidate[3] = {centre[0] + pattern[i * 2] * searchRadius, 0.0f,
                                        centre[2] + pattern[i * 2 + 1] * searchRadius};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSq)
                continue;
            ++scored;
            const float penalty = ScoreCandidate(candidate, position, radius, velocity, desiredVelocity);
            // On equal penalties the earlier point stays, and the centre is tried first.
            if (penalty < minimumPenalty)
            {
                minimumPenalty = penalty;
                NavCopy3(best, candidate);
            }
        }
        NavCopy3(centre, best);
        searchRadius *= 0.5f;
    }
    NavCopy3(result, centre);
    return scored;
}
