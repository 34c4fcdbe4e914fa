// The crowd's per-agent movement: neighbours, steering with arrival braking and separation,
// velocity planning, integration and collision resolution.
#include "Runtime/Navigation/NavCrowd.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kMaxGridIds = 64;
// Neighbours further than this many seconds from contact are ignored. The search box in
// FindNeighbours sweeps the velocity over the same 2 seconds, so the two values have to change
// together.
constexpr float kContactHorizon = 2.0f;
constexpr float kSeparationRadii = 2.5f;
// Scales both the separation push in StageSteer and the overlap correction in ResolveCollisions,
// so a change here alters both.
constexpr float kSeparationWeight = 0.7f;
constexpr int kCollisionPasses = 4;
constexpr int kObstaclePriority = 255;

float Length2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

// The share of a response to another of the given priority: equal, less or more important.
float Share(int mine, int other, float equal, float less, float more)
{
    // With 0.5, 0 and 1 as the three shares, an agent of priority 3 takes half against another 3,
    // nothing against a 1 and everything against a 5.
    return other == mine ? equal : (other < mine ? less : more);
}

// Moves v toward target by at most `limit` (3-D).
void Approach(float* v, const float* target, float limit)
{
    float d[3];
    NavSub3(d, target, v);
    const float length = std::sqrt(NavDot3(d, d));
    // From rest toward (3, 0, 4) with a limit of 1 the length is 5, so a fifth is added and v
    // becomes (0.6, 0, 0.8). A length of zero falls to the copy when the limit is not negative,
    // which keeps the division away from zero.
    if (length > limit)
        NavMad3(v, v, d, limit / length);
    else
        NavCopy3(v, target);
}
} // namespace

// Rebuilds the agent's neighbour list from the proximity grid, sorted by predicted time to
// contact. The ids stored are places in the active lists, not slots, so those lists must stay
// unchanged until StageSteer, StagePlan and ResolveCollisions have decoded them. Without a grid
// the list ends up empty.
void NavCrowd::FindNeighbours(NavCrowdAgent& agent)
{
    const float* p = agent.position;
    const float* v = agent.velocity;
    const float r = agent.params.radius;
    // The box covers the agent's path over the contact horizon, widened by its radius on every
    // side.
    const float x1 = p[0] + 2.0f * v[0], z1 = p[2] + 2.0f * v[2];
    uint16_t ids[kMaxGridIds];
    const int flags = (v[0] < 0.0f ? NavProximityGrid::kFromLargestX : 0) | (v[2] < 0.0f ? NavProximityGrid::kFromLargestZ : 0);
    const int count = m_Grid != nullptr ? m_Grid->Query(std::fmin(p[0], x1) - r, std::fmin(p[2], z1) - r,
                                                        std::fmax(p[0], x1) + r, std::fmax(p[2], z1) + r, ids,
                                                        kMaxGridIds, flags)
                                        : 0;
    const int self = SlotOf(agent);
    agent.neighbourCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const int id = ids[i];
        const float* otherPosition;
        const float* otherVelocity;
        float otherRadius, otherHeight;
        int otherSlot;
        if (id < m_ActiveAgentCount)
        {
            otherSlot = m_ActiveAgents[id];
            const NavCrowdAgent& other = m_Agents[otherSlot];
            // Less important agents are left out altogether, so giving way is up to them: they
            // still list this agent, because its priority is higher than theirs.
            if (otherSlot == self || other.params.priority < agent.params.priority)
                continue;
            otherPosition = other.position;
            otherVelocity = other.velocity;
            otherRadius = other.params.radius;
            otherHeight = other.params.height;
        }
        else
        {
            const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[id - m_ActiveAgentCount]];
            otherPosition = obstacle.position;
            otherVelocity = obstacle.velocity;
            otherRadius = obstacle.radius;
            otherHeight = obstacle.height;
        }
        // Heights are compared as spans from the base upward, so agents on different floors do not
        // affect each other. Spans that just touch still count as overlapping.
        if (p[1] + agent.params.height < otherPosition[1] || otherPosition[1] + otherHeight < p[1])
            continue;
        const float dx = otherPosition[0] - p[0], dz = otherPosition[2] - p[2];
        const float d = Length2D(dx, dz);
        const float gap = d - otherRadius - r;
        float key = 0.0f;
        if (gap > 1e-5f)
        {
            // The dot product is the closing speed times d, so gap * d / closing is the gap
            // divided by the closing speed. With a gap of 3, d of 4 and an approach at speed 2,
            // closing is 8 and the key is 12 / 8 = 1.5 seconds.
            const float closing = (v[0] - otherVelocity[0]) * dx + (v[2] - otherVelocity[2]) * dz;
            key = gap * d / closing;
            // A pair moving apart gives a negative key, and one with no closing speed gives an
            // infinite one. Writing the test as a negation also rejects NaN.
            if (!(key >= 0.0f) || key > kContactHorizon)
                continue;
        }
        // Insertion into the 8 nearest by key.
        int at = agent.neighbourCount;
        // Equal keys keep the order in which the grid returned them, since only strictly larger
        // ones are passed.
        while (at > 0 && agent.neighbours[at - 1].key > key)
            --at;
        // This is reached only with a full list whose keys are all no larger than the new one.
        if (at >= NavCrowdAgent::kMaxNeighbours)
            continue;
        // In a full list the last entry is overwritten: inserting at 3 moves entries 3 to 6 up to
        // 4 to 7, and the old entry 7 drops out.
        const int last = agent.neighbourCount < NavCrowdAgent::kMaxNeighbours ? agent.neighbourCount
                                                                               : NavCrowdAgent::kMaxNeighbours - 1;
        for (int k = last; k > at; --k)
            agent.neighbours[k] = agent.neighbours[k - 1];
        agent.neighbours[at] = {id, key};
        if (agent.neighbourCount < NavCrowdAgent::kMaxNeighbours)
            ++agent.neighbourCount;
    }
}

// Returns the straight-line distance in the xz plane to the goal, capped at limit. A result below
// the limit therefore means that the goal is known and near; when the last corner is not the end
// of the path, the goal lies further on and the limit itself comes back. The callers rely on that
// strict comparison.
float NavCrowd::DistanceToGoal(const NavCrowdAgent& agent, float limit) const
{
    float d = limit;
    if (agent.cornerCount == 0)
    {
        const float* target = agent.corridor.GetTarget();
        d = Length2D(target[0] - agent.position[0], target[2] - agent.position[2]);
    }
    else if ((agent.cornerFlags[agent.cornerCount - 1] & NavPathQuery::kStraightPathEnd) != 0)
    {
        const float* corner = agent.cornerPoints[agent.cornerCount - 1];
        d = Length2D(corner[0] - agent.position[0], corner[2] - agent.position[2]);
    }
    return d < limit ? d : limit;
}

// Turns the next corner into a desired velocity, then adjusts it for arrival and for separation
// from nearby agents. It needs the neighbours and corners of this update, and leaves desiredSpeed
// and desiredVelocity for StagePlan and the braking flag for StageIntegrate.
void NavCrowd::StageSteer(const NavCrowdPartition& partition, float dt)
{
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        agent.braking = false;
        if (agent.state == kNavAgentIdle || agent.state == kNavAgentOnLink)
        {
            agent.desiredSpeed = 0.0f;
            memset(agent.desiredVelocity, 0, sizeof(agent.desiredVelocity));
            continue;
        }
        float direction[3] = {0.0f, 0.0f, 0.0f};
        if (agent.state == kNavAgentWalking)
        {
            const float* toward = nullptr;
            if (agent.cornerCount > 0)
                toward = agent.cornerPoints[0];
            else if (agent.corridor.GetCount() >= 1)
                toward = agent.corridor.GetTarget();
            if (toward != nullptr)
            {
                direction[0] = toward[0] - agent.position[0];
                direction[2] = toward[2] - agent.position[2];
                const float length = Length2D(direction[0], direction[2]);
                // An agent standing exactly on its corner keeps a zero direction instead of
                // dividing by zero.
                if (length > 0.0f)
                {
                    direction[0] /= length;
                    direction[2] /= length;
                }
            }
        }
        agent.desiredSpeed = (agent.halted || agent.state == kNavAgentAtLink) ? 0.0f : agent.params.maxSpeed;

        if ((agent.params.updateFlags & 4) != 0)
        {
            const float speed = std::sqrt(NavDot3(agent.velocity, agent.velocity));
            const float step = speed * dt;
            const float twoRadii = 2.0f * agent.params.radius;
            // Braking is considered only within two radii of the goal, so that distance serves as
            // the cap.
            const float d = DistanceToGoal(agent, twoRadii);
            // Arrival means that this step would reach the goal. The second test catches fast
            // agents whose step is longer than two radii: with radius 0.5, speed 40 and dt 0.05
            // the step is 2, so a goal 1.5 away is capped to 1 in the first test but found by the
            // second.
            if ((d < step + 1e-4f && d < twoRadii) || (twoRadii < step && DistanceToGoal(agent, step) < step))
            {
                agent.desiredSpeed = 0.0f;
                agent.corridor.SnapToEnd();
                NavCopy3(agent.position, agent.corridor.GetPosition());
                memset(agent.velocity, 0, sizeof(agent.velocity));
                agent.boundary.Reset();
                // Makes StageIntegrate take the desired velocity, now zero, instead of a velocity
                // planned by avoidance.
                agent.braking = true;
            }
            else if (d < twoRadii && d * agent.params.maxSpeed < twoRadii * speed)
            {
                // Constant deceleration of speed² / (2d) stops the agent exactly at the goal:
                // speed 4 at distance 0.5 needs 16, so a dt of 0.02 gives 3.68. The arrival test
                // has already taken every d below the step, so d is positive here and the result
                // is at least half the current speed.
                agent.desiredSpeed = speed - dt * speed * speed / (2.0f * d);
                agent.boundary.Reset();
                agent.braking = true;
            }
        }
        for (int k = 0; k < 3; ++k)
            agent.desiredVelocity[k] = direction[k] * agent.desiredSpeed;

        if (agent.neighbourCount == 0)
            continue;
        const float separation = kSeparationRadii * agent.params.radius;
        float push[2] = {0.0f, 0.0f};
        float weights = 0.0f;
        // Positions come from the stage copy, since the arrival branch above may move agents in
        // another partition while this one runs.
        const float* mine = &m_StagePositions[SlotOf(agent) * 3];
        for (int n = 0; n < agent.neighbourCount; ++n)
        {
            const int id = agent.neighbours[n].id;
            // Obstacles take no part in separation; avoidance and collision resolution deal with
            // them.
            if (id >= m_ActiveAgentCount)
                continue;
            const int slot = m_ActiveAgents[id];
            const float* other = &m_StagePositions[slot * 3];
            const float dx = mine[0] - other[0], dz = mine[2] - other[2];
            const float lengthSq = dx * dx + dz * dz;
            // Nearly coincident agents are skipped because the weight divides by the distance;
            // ResolveCollisions separates them.
            if (lengthSq < 1e-5f || lengthSq > separation * separation)
                continue;
            const float dist = std::sqrt(lengthSq);
            const float share = Share(agent.params.priority, m_Agents[slot].params.priority, 1.0f, 0.0f, 2.0f);
            // Dividing by dist makes dx * w a unit direction times a strength that falls from 0.7
            // near contact to 0 at the separation distance. At half that distance the strength is
            // 0.7 * 0.75 = 0.525, doubled against a more important agent.
            const float w = share * kSeparationWeight * (1.0f - (dist / separation) * (dist / separation)) / dist;
            push[0] += dx * w;
            push[1] += dz * w;
            weights += 1.0f;
        }
        if (weights > 1e-4f)
        {
            agent.desiredVelocity[0] += push[0] / weights;
            agent.desiredVelocity[2] += push[1] / weights;
            const float lengthSq = NavDot3(agent.desiredVelocity, agent.desiredVelocity);
            const float limitSq = agent.desiredSpeed * agent.desiredSpeed;
            // The push must not make the agent faster than desiredSpeed. When that is 0 the factor
            // is 0 too, so an agent that has just arrived is not shoved off its goal.
            if (lengthSq > limitSq)
                for (float& component : agent.desiredVelocity)
                    component *= limitSq / lengthSq;
        }
    }
}

// Chooses plannedVelocity, the velocity that StageIntegrate steers toward when the agent is not
// braking. Neighbours and walls are handed to the partition's own avoidance query, which is reset
// for each agent so that nothing carries over from the previous one.
void NavCrowd::StagePlan(const NavCrowdPartition& partition, NavAvoidanceQuery& avoidance)
{
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        if (agent.state == kNavAgentOnLink)
            continue;
        // Without bit 0 the agent follows its desired velocity and ignores neighbours and walls
        // here.
        if ((agent.params.updateFlags & 1) == 0)
        {
            NavCopy3(agent.plannedVelocity, agent.desiredVelocity);
            continue;
        }
        avoidance.Reset();
        for (int n = 0; n < agent.neighbourCount; ++n)
        {
            const int id = agent.neighbours[n].id;
            if (id < m_ActiveAgentCount)
            {
                const int slot = m_ActiveAgents[id];
                // Equals split the evasion half and half, while a more important agent leaves all
                // of it to this one.
                const float weight = Share(agent.params.priority, m_Agents[slot].params.priority, 0.5f, 0.0f, 1.0f);
                avoidance.AddCircle(&m_StagePositions[slot * 3], m_Agents[slot].params.radius, weight,
                                    &m_StageVelocities[slot * 3], &m_StageDesired[slot * 3]);
            }
            else
            {
                const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[id - m_ActiveAgentCount]];
                // An obstacle has no desired velocity, so its actual one stands in, and it never
                // yields, hence the full weight.
                avoidance.AddCircle(obstacle.position, obstacle.radius, 1.0f, obstacle.velocity, obstacle.velocity);
            }
        }
        const float* pos = agent.position;
        for (int w = 0; w < agent.boundary.GetWallCount(); ++w)
        {
            const float* segment = agent.boundary.GetWall(w).segment;
            const float* p = segment;
            const float* q = segment + 3;
            // The sign of this cross product tells on which side of the wall the agent stands.
            // From the origin, a wall running in xz from (0, 1) to (1, 1) gives 1 and is added;
            // the same wall reversed gives -1 and is skipped.
            if ((q[0] - pos[0]) * (p[2] - pos[2]) - (p[0] - pos[0]) * (q[2] - pos[2]) >= 0.0f)
                avoidance.AddWall(p, q);
        }
        // A type past the last slot falls back to slot 0.
        const int type = agent.params.avoidanceType < kAvoidanceSlots ? agent.params.avoidanceType : 0;
        avoidance.SampleAdaptive(agent.position, agent.params.radius, agent.desiredSpeed, agent.velocity,
                                 agent.desiredVelocity, m_AvoidanceParams[type], agent.plannedVelocity);
    }
}

void NavCrowd::StageIntegrate(const NavCrowdPartition& partition, float dt)
{
    for (int i = 0; i < partition.count; ++i)
    {
        NavCrowdAgent& agent = m_Agents[partition.activeAgents[i]];
        // Must come before the move, and is done for agents on links too, so that every active
        // agent has its earlier position on record.
        NavCopy3(agent.measuredVelocity, agent.position);
        if (agent.state == kNavAgentOnLink)
            continue;
        // The position advances with the old velocity; the one computed below first moves the
        // agent in the next update.
        NavMad3(agent.position, agent.position, agent.velocity, dt);
        const float limit = agent.params.maxAcceleration * dt;
        // A braking agent bypasses avoidance and, when slowing, the acceleration limit. With
        // maxAcceleration 8 and dt 0.02 the limit is 0.16, while a stop that needs a deceleration
        // of 16 has to shed 0.32; held to the limit, the agent would overshoot.
        if (agent.braking)
        {
            if (NavDot3(agent.desiredVelocity, agent.desiredVelocity) > NavDot3(agent.velocity, agent.velocity))
            {
                Approach(agent.velocity, agent.desiredVelocity, limit);
                NavCopy3(agent.desiredVelocity, agent.velocity);
                NavCopy3(agent.plannedVelocity, agent.velocity);
            }
            else
            {
                // Slowing down is immediate.
                NavCopy3(agent.velocity, agent.desiredVelocity);
                NavCopy3(agent.plannedVelocity, agent.desiredVelocity);
            }
        }
        else
            Approach(agent.velocity, agent.plannedVelocity, limit);
    }
}

// Pushes overlapping agents apart in the xz plane over several passes. The neighbour lists are not
// rebuilt between passes, so only pairs found by FindNeighbours are separated. It reads and writes
// live positions across the whole active list, so it cannot be split into partitions as it stands.
void NavCrowd::ResolveCollisions()
{
    for (int pass = 0; pass < kCollisionPasses; ++pass)
    {
        for (int i = 0; i < m_ActiveAgentCount; ++i)
        {
            const int slot = m_ActiveAgents[i];
            NavCrowdAgent& agent = m_Agents[slot];
            // An agent on a link is not moved, yet it still pushes those that list it as a
            // neighbour.
            if (agent.state == kNavAgentOnLink)
                continue;
            memset(agent.displacement, 0, sizeof(agent.displacement));
            float weights = 0.0f;
            for (int n = 0; n < agent.neighbourCount; ++n)
            {
                const int id = agent.neighbours[n].id;
                const float* other;
                float otherRadius;
                int otherPriority;
                int otherIndex;
                if (id < m_ActiveAgentCount)
                {
                    const NavCrowdAgent& neighbour = m_Agents[m_ActiveAgents[id]];
                    other = neighbour.position;
                    otherRadius = neighbour.params.radius;
                    otherPriority = neighbour.params.priority;
                    otherIndex = m_ActiveAgents[id];
                }
                else
                {
                    const NavCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[id - m_ActiveAgentCount]];
                    other = obstacle.position;
                    otherRadius = obstacle.radius;
                    otherPriority = kObstaclePriority;
                    otherIndex = m_ActiveAgentCount;
                }
                float dx = agent.position[0] - other[0], dz = agent.position[2] - other[2];
                const float r = agent.params.radius + otherRadius;
                const float lengthSq = dx * dx + dz * dz;
                if (lengthSq > r * r)
                    continue;
                const float dist = std::sqrt(lengthSq);
                float pen = 0.0f;
                if (dist < 1e-4f)
                {
                    // On top of each other: apart, across the way they want to go.
                    const bool larger = slot > otherIndex;
                    // The two sides get opposite signs, so agents that want to go the same way
                    // part: for a desired velocity of (1, 0, 0) the larger slot moves 0.01 toward
                    // +z and the smaller 0.01 toward -z.
                    dx = larger ? -agent.desiredVelocity[2] : agent.desiredVelocity[2];
                    dz = larger ? agent.desiredVelocity[0] : -agent.desiredVelocity[0];
                    pen = 0.01f;
                }
                else
                {
                    const float share = id < m_ActiveAgentCount
                                            ? Share(agent.params.priority, otherPriority, 0.5f, 0.0f, 1.0f)
                                            : 1.0f;
                    // Each side corrects its share of 70 % of the overlap. Two equals with r = 1
                    // at distance 0.8 each move 0.07, leaving 0.06 of 0.2; four passes bring a
                    // lone pair down to about 0.0016.
                    pen = share * kSeparationWeight * (r - dist) / dist;
                }
                agent.displacement[0] += dx * pen;
                agent.displacement[2] += dz * pen;
                weights += 1.0f;
            }
            // Averaging keeps an agent in a crowd from being thrown by the sum of many pushes.
            if (weights > 1e-4f)
                for (float& component : agent.displacement)
                    component /= weights;
        }
        // Displacements are applied only after all have been computed, so the outcome of a pass
        // does not depend on the order of the active list.
        for (int i = 0; i < m_ActiveAgentCount; ++i)
        {
            NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
            // This test must match the one in the first loop, because the displacement of an agent
            // on a link was not cleared there.
            if (agent.state != kNavAgentOnLink)
                for (int k = 0; k < 3; ++k)
                    agent.position[k] += agent.displacement[k];
        }
    }
}
