#include "Runtime/Navigation/NavAvoidanceQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
struct QueryDeleter
{
    void operator()(NavAvoidanceQuery* query) const { NavAvoidanceQuery::Destroy(query); }
};
using QueryPtr = std::unique_ptr<NavAvoidanceQuery, QueryDeleter>;

const float kOrigin[3] = {0, 0, 0};
const float kStill[3] = {0, 0, 0};

TEST(NavAvoidanceQuery, WithNothingAroundTheDesiredVelocityComesBackUnchanged)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    ASSERT_NE(query, nullptr);
    const float desired[3] = {5, 1, -3};
    float result[3] = {9, 9, 9};
    // Even above the speed limit.
    EXPECT_EQ(query->SampleAdaptive(kOrigin, 0.5f, 1.0f, kStill, desired, NavAvoidanceParams(), result), 0);
    EXPECT_EQ(result[0], 5);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(result[2], -3);
}

TEST(NavAvoidanceQuery, ASpeedLimitOfZeroStandsStillAndDepthZeroScoresNothing)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    const float far[3] = {50, 0, 50};
    query->AddCircle(far, 0.5f, 0.5f, kStill, kStill);
    const float desired[3] = {2, 0, 1};
    float result[3] = {9, 9, 9};
    EXPECT_EQ(query->SampleAdaptive(kOrigin, 0.5f, 0.0f, kStill, desired, NavAvoidanceParams(), result), 0);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[2], 0);

    NavAvoidanceParams params;
    params.depth = 0;
    EXPECT_EQ(query->SampleAdaptive(kOrigin, 0.5f, 3.0f, kStill, desired, params, result), 0);
    EXPECT_FLOAT_EQ(result[0], 2 * 0.7f);
    EXPECT_FLOAT_EQ(result[2], 1 * 0.7f);
}

TEST(NavAvoidanceQuery, DivisionsAndRingsAreClampedAndZeroCountsAsOne)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    // Far enough to change no penalty's ordering of the pattern's reach; every candidate lies
    // within the speed limit, so each is scored.
    const float far[3] = {100, 0, 0};
    query->AddCircle(far, 0.5f, 0.5f, kStill, kStill);
    const struct
    {
        uint8_t divisions, rings, depth;
        int scored;
    } cases[] = {
        {40, 9, 1, 1 + 32 * 4},
        {32, 4, 1, 1 + 32 * 4},
        {0, 0, 1, 2},
        {5, 2, 1, 11},
        {7, 3, 3, 3 * 22},
    };
    for (const auto& test : cases)
    {
        NavAvoidanceParams params;
        params.divisions = test.divisions;
        params.rings = test.rings;
        params.depth = test.depth;
        float result[3];
        EXPECT_EQ(query->SampleAdaptive(kOrigin, 0.5f, 1.0f, kStill, kStill, params, result), test.scored)
            << int(test.divisions) << " divisions, " << int(test.rings) << " rings";
    }
}

TEST(NavAvoidanceQuery, CandidatesPastTheSpeedLimitAreNotScored)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    const float far[3] = {100, 0, 0};
    query->AddCircle(far, 0.5f, 0.5f, kStill, kStill);
    NavAvoidanceParams params;
    params.depth = 1;
    params.rings = 1;
    params.divisions = 4;
    // Centred on 0.7 x the desired velocity with radius 0.3: centre, ahead, left, behind, right.
    const struct
    {
        float desiredX;
        int scored;
    } cases[] = {
        {1.0f, 5},  // 0.7, 1.0, 0.76, 0.4, 0.76: all within 1.001
        {1.2f, 4},  // the one ahead, at 1.14, is not
        {2.0f, 0},  // 1.4 and beyond: none, and the zero velocity comes back
    };
    for (const auto& test : cases)
    {
        const float desired[3] = {test.desiredX, 0, 0};
        float result[3] = {9, 9, 9};
        EXPECT_EQ(query->SampleAdaptive(kOrigin, 0.5f, 1.0f, kStill, desired, params, result), test.scored)
            << test.desiredX;
        if (test.scored == 0)
        {
            EXPECT_EQ(result[0], 0);
            EXPECT_EQ(result[2], 0);
        }
    }
}

TEST(NavAvoidanceQuery, MovingIntoATouchedWallTakesTheLargestTimePenalty)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    const float p[3] = {0, 0, -1}, q[3] = {0, 0, 1};
    query->AddWall(p, q);
    query->Prepare(kOrigin, kStill, 1.0f, NavAvoidanceParams());
    // Deviation terms 0.2 + 0.1 for a unit candidate, then the time term.
    const float into[3] = {-1, 0, 0};
    const float away[3] = {1, 0, 0};
    EXPECT_NEAR(query->ScoreCandidate(into, kOrigin, 0.5f, kStill, kStill), 0.3f + 1.0f / 0.1f, 1e-5f);
    // Away from it the wall is ignored: tmin is the horizon.
    EXPECT_NEAR(query->ScoreCandidate(away, kOrigin, 0.5f, kStill, kStill), 0.3f + 1.0f / 1.1f, 1e-5f);

    // A wall ahead, not touched: its time of impact counts double.
    query->Reset();
    const float farP[3] = {2, 0, -1}, farQ[3] = {2, 0, 1};
    query->AddWall(farP, farQ);
    query->Prepare(kOrigin, kStill, 1.0f, NavAvoidanceParams());
    const float slow[3] = {0.5f, 0, 0};
    // Hit at t = 4, counted as 8: past the horizon, which stays.
    EXPECT_NEAR(query->ScoreCandidate(slow, kOrigin, 0.5f, kStill, kStill), 0.15f + 1.0f / 1.1f, 1e-5f);
    const float quick[3] = {4, 0, 0};
    // Hit at t = 0.5, counted as 1: 1 / (0.1 + 1 / 2).
    EXPECT_NEAR(query->ScoreCandidate(quick, kOrigin, 0.5f, kStill, kStill), 1.2f + 1.0f / 0.6f, 1e-4f);
}

TEST(NavAvoidanceQuery, AnOverlappingCircleMovingAwayStillGivesAPositiveTime)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    const float centre[3] = {0.5f, 0, 0};
    // Weight 1: the whole avoidance is this agent's, so the relative velocity is the candidate.
    query->AddCircle(centre, 0.5f, 1.0f, kStill, kStill);
    query->Prepare(kOrigin, kStill, 1.0f, NavAvoidanceParams());
    const float away[3] = {-1, 0, 0};
    // t0 = -1.5, t1 = 0.5: inside, so t = 0.75. The side term is 0.
    EXPECT_NEAR(query->ScoreCandidate(away, kOrigin, 0.5f, kStill, kStill), 0.3f + 1.0f / (0.1f + 0.75f / 2), 1e-5f);
}

TEST(NavAvoidanceQuery, PastEightCirclesOrWallsTheRestAreIgnored)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    for (int i = 0; i < 10; ++i)
    {
        const float at[3] = {float(i), 0, 5};
        query->AddCircle(at, 0.5f, 0.5f, kStill, kStill);
        query->AddWall(at, kOrigin);
    }
    EXPECT_EQ(query->GetCircleCount(), 8);
    EXPECT_EQ(query->GetWallCount(), 8);
    query->Reset();
    EXPECT_EQ(query->GetCircleCount(), 0);
    EXPECT_EQ(query->GetWallCount(), 0);
}

TEST(NavAvoidanceQuery, AnAgentHeadingIntoAStillObstacleTurnsOrSlows)
{
    QueryPtr query(NavAvoidanceQuery::Create());
    const float ahead[3] = {2, 0, 0};
    query->AddCircle(ahead, 0.5f, 1.0f, kStill, kStill);
    const float desired[3] = {1, 0, 0};
    float result[3];
    EXPECT_GT(query->SampleAdaptive(kOrigin, 0.5f, 1.0f, desired, desired, NavAvoidanceParams(), result), 0);
    // Straight on it would touch in 1 s; the chosen velocity scores better and reaches it later
    // (slower, or aside).
    EXPECT_LT(query->ScoreCandidate(result, kOrigin, 0.5f, desired, desired),
              query->ScoreCandidate(desired, kOrigin, 0.5f, desired, desired));
    EXPECT_TRUE(result[0] < 0.9f || std::fabs(result[2]) > 0.1f) << result[0] << ", " << result[2];
}
} // namespace
