// Light probes: cell weights against the independent model of light_probe_model.py (inner, cubic
// and quadratic open cells), the walk between cells and the blended light, the renderer's
// remembered cell, coefficient replacement, and the check that refuses a damaged set.
#include "Runtime/Scene/LightProbes.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Scene/LightProbeCells.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Checks how a light-probe set finds the cell around a position, weighs the cell's probes and
// blends their coefficients. Tests hand positions, cells and hull rays to a builder, which adds
// numbered coefficients, so a blended value reveals which probes took part. The lookup uses its
// cell argument both ways: it is the start of the walk on the way in and the cell found, or -1, on
// the way out. A set has to be accepted by SetBakedData before it answers; a refused one behaves
// like an empty set.
class LightProbesTest : public ObjectTest
{
protected:
    LightProbes* MakeSet(std::vector<Vector3f> positions, std::vector<Tetrahedron> cells,
                         std::vector<Vector3f> rays = {})
    {
        auto* probes = CreateObjectFromCode<LightProbes>();
        std::vector<LightProbeCoefficients> coefficients = LightProbeCells::NumberedCoefficients(positions.size());
        // A set is accepted only with one ray per probe, so tests that do not care about rays get
        // a filler of the right length. This has to happen before the positions are moved away
        // below, because their count is needed here.
        if (rays.empty())
            rays.assign(positions.size(), Vector3f(0, 0, 1));
        probes->SetBakedData(std::move(positions), std::move(coefficients), std::move(cells), std::move(rays));
        return probes;
    }

    // Two cells sharing the face X Y Z: cell 0 has probes O, X, Y, Z at the origin and one unit
    // along each axis (weights x, y, z for X, Y, Z), cell 1 probes X, Y, Z and w beyond that face.
    LightProbes* MakeTwoCells(const Vector3f& w = Vector3f(1, 1, 1))
    {
        std::vector<Vector3f> positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), w};
        Tetrahedron first = LightProbeCells::CornerCell(1.0F);
        // Neighbour i lies across the face opposite probe i. The other three neighbours keep their
        // default, which the walk takes as missing, so leaving through those faces ends it.
        first.neighbors[3] = 1; // across face X Y Z, opposite O
        Tetrahedron second;
        second.indices[0] = 1;
        second.indices[1] = 2;
        second.indices[2] = 3;
        second.indices[3] = 4;
        // The rows invert the edge matrix of columns X - w, Y - w, Z - w.
        const Vector3f a = positions[1] - w, b = positions[2] - w, c = positions[3] - w;
        const float m[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
        // w must not lie in the plane x + y + z = 1 of the shared face, or the determinant is 0
        // and the division below fails. For the default w of (1, 1, 1) it is -2.
        const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                          m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                          m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
            {
                // Inverse by cofactors, with row and column swapped. Taking the two remaining rows
                // and columns in cyclic order builds the alternating sign into the product. For w
                // = (1, 1, 1), element (0, 0) is (0 * 0 - 1) / -2 = 0.5.
                const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                second.matrix.e[r][col] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        second.neighbors[3] = 0; // across face X Y Z, opposite w
        return MakeSet(positions, {first, second});
    }
};

// Needs VORTA_SOURCE_DIR in the environment and Python at the given path, and fails without
// either. The script writes probes, cells and queries as text, and the set is rebuilt from them
// and asked the same queries.
TEST_F(LightProbesTest, CellWeightsMatchTheModelsDirectSolvesAndRoots)
{
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TemporaryFolder folder;
    const std::string out = folder / "cells.txt";
    const std::string command =
        std::string("/usr/bin/python3 ") + source + "/Tests/Runtime/Scene/light_probe_model.py " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::vector<Vector3f> positions, rays;
    std::vector<Tetrahedron> cells;
    struct Query
    {
        int cell;
        Vector3f p;
        float w[4];
        float t;
    };
    std::vector<Query> queries;
    for (std::string line; std::getline(in, line);)
    {
        // The first word of a line tells how to read the rest: a probe has its position and ray, a
        // cell its indices, neighbours and matrix row by row, a query its cell, position, four
        // weights and t. Cells are numbered by their order in the file, which the queries rely on.
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "probe")
        {
            Vector3f p, r;
            words >> p.x >> p.y >> p.z >> r.x >> r.y >> r.z;
            positions.push_back(p);
            rays.push_back(r);
        }
        else if (kind == "cell")
        {
            Tetrahedron cell;
            for (int& i : cell.indices)
                words >> i;
            for (int& n : cell.neighbors)
                words >> n;
            for (auto& row : cell.matrix.e)
                for (float& e : row)
                    words >> e;
            cells.push_back(cell);
        }
        else if (kind == "query")
        {
            Query q;
            words >> q.cell >> q.p.x >> q.p.y >> q.p.z >> q.w[0] >> q.w[1] >> q.w[2] >> q.w[3] >> q.t;
            queries.push_back(q);
        }
    }
    ASSERT_EQ(cells.size(), 3U);
    ASSERT_GE(queries.size(), 12U);
    LightProbes* probes = MakeSet(positions, cells, rays);
    // A refused set would have no cells, and the queries below would then ask for cells that do
    // not exist.
    ASSERT_EQ(probes->GetCellCount(), 3);
    int outside = 0;
    for (const Query& q : queries)
    {
        const LightProbeCellWeights got = probes->GetCellWeights(q.cell, q.p);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got.w[i], q.w[i], 1e-5F) << "cell " << q.cell << " weight " << i << " at " << q.p.x;
        // The tolerance grows with t above 1: for t = 50 it is 5e-4, as a fixed 1e-5 would be
        // finer than a float can hold at larger values.
        EXPECT_NEAR(got.t, q.t, 1e-5F * std::max(1.0F, std::fabs(q.t))) << "cell " << q.cell << " at " << q.p.x;
        // A negative fourth weight marks a position behind the hull triangle of an open cell.
        // Counting these makes sure that the model's queries still include that case.
        outside += q.w[3] < 0.0F;
    }
    EXPECT_EQ(outside, 2) << "one position behind each open cell's hull triangle";
}

// The position (0.6, 0.6, 0.6) gives the corner of cell 0 a weight of 1 - 1.8 = -0.8, so the walk
// crosses the face opposite it into cell 1. There 0.2 of X, Y and Z and 0.4 of w make up the
// position again.
TEST_F(LightProbesTest, TheWalkFindsTheCellAndBlendsItsProbes)
{
    LightProbes* probes = MakeTwoCells();
    ASSERT_EQ(probes->GetCellCount(), 2);
    float light[27];
    float weights[4];
    float t = 0.0F;
    struct Case
    {
        Vector3f position;
        int start;
        int cell;
        float w[4];
    };
    const Case cases[] = {
        {Vector3f(0.1F, 0.2F, 0.3F), 0, 0, {0.1F, 0.2F, 0.3F, 0.4F}},
        {Vector3f(0.1F, 0.2F, 0.3F), 1, 0, {0.1F, 0.2F, 0.3F, 0.4F}},   // walked over from cell 1
        {Vector3f(0.6F, 0.6F, 0.6F), 0, 1, {0.2F, 0.2F, 0.2F, 0.4F}},   // walked over from cell 0
        {Vector3f(0.6F, 0.6F, 0.6F), 1000, 1, {0.2F, 0.2F, 0.2F, 0.4F}}, // out of range: from 0
        {Vector3f(0, 1, 0), 0, 0, {0, 1, 0, 0}},                          // on probe Y
    };
    for (const Case& c : cases)
    {
        int cell = c.start;
        probes->GetInterpolatedLightProbe(c.position, nullptr, light, cell, weights, t);
        ASSERT_EQ(cell, c.cell) << "from " << c.start;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.w[i], 1e-6F) << "from " << c.start << " weight " << i;
        // The first three probes are 1, 2 and 3 in both cells and only the fourth differs.
        // Coefficient 0 at (0.1, 0.2, 0.3) is 10 + 40 + 90 + 0 = 140; terms 0, 13 and 26 sample
        // the start, middle and end of the 27.
        const int fourth = c.cell == 0 ? 0 : 4;
        for (int k : {0, 13, 26})
            EXPECT_NEAR(light[k], c.w[0] * (100 + k) + c.w[1] * (200 + k) + c.w[2] * (300 + k) + c.w[3] * (fourth * 100 + k),
                        1e-3F)
                << "coefficient " << k;
    }
    // Probe Y alone: exactly its light.
    int cell = 0;
    probes->GetInterpolatedLightProbe(Vector3f(0, 1, 0), nullptr, light, cell, weights, t);
    EXPECT_EQ(light[5], 205.0F);

    // Beyond both cells the walk meets a missing neighbour: no light.
    cell = 0;
    // In cell 0 the weight of X is -1 and the others are positive, so the walk heads for the face
    // opposite X, which has no neighbour.
    probes->GetInterpolatedLightProbe(Vector3f(-1, 0.2F, 0.2F), nullptr, light, cell, weights, t);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(light[0], 0.0F);
}

// Shows that the start cell can decide the result: the walk follows the most negative weight and
// gives up at a missing neighbour, even when another way round would lead to the cell.
TEST_F(LightProbesTest, ARendererRemembersItsCellAndOutOfRangeStartsTakeIt)
{
    // With w at (5, 5, -8), a position deep in cell 1 seen from cell 0 lies beyond cell 0's face
    // opposite Z, whose neighbour is missing: only a walk starting in cell 1 finds it.
    const Vector3f w(5, 5, -8);
    LightProbes* probes = MakeTwoCells(w);
    const Vector3f X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // This is (0.52, 0.52, 0), just across the shared face: the corner's weight in cell 0 is
    // -0.04, so a walk from cell 0 gets over. The other point is (3.6, 3.6, -5.5), where the
    // weight of Z, -5.5, is lower than the corner's -0.7 and leads to the missing neighbour.
    const Vector3f nearFace = (X + Y + Z) * 0.32F + w * 0.04F;
    const Vector3f deep = (X + Y + Z) * 0.1F + w * 0.7F;
    Vorta::GameObject* holder = MakeGameObject("Probed");
    auto* renderer = static_cast<Renderer*>(AddComponentByClassName(*holder, "MeshRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetLastLightProbeTetIndex(), -1);
    float light[27], weights[4], t;
    int cell = -1;
    // Neither the start of -1 nor the renderer's remembered -1 names a cell, so the walk begins at
    // cell 0.
    probes->GetInterpolatedLightProbe(nearFace, renderer, light, cell, weights, t);
    ASSERT_EQ(cell, 1) << "walked over from cell 0";
    EXPECT_EQ(renderer->GetLastLightProbeTetIndex(), 1) << "the cell found is remembered";

    cell = 1000;
    probes->GetInterpolatedLightProbe(deep, nullptr, light, cell, weights, t);
    EXPECT_EQ(cell, -1) << "without a renderer a start of 1000 starts at cell 0 and walks out";
    // The start is set again because the last call wrote -1 into it. That call had no renderer, so
    // the remembered cell is still 1.
    cell = 1000;
    probes->GetInterpolatedLightProbe(deep, renderer, light, cell, weights, t);
    EXPECT_EQ(cell, 1) << "with one it starts at the renderer's cell";
    EXPECT_NEAR(weights[0], 0.1F, 1e-5F);
    EXPECT_NEAR(weights[3], 0.7F, 1e-5F);
    EXPECT_NEAR(light[0], 0.1F * (100 + 200 + 300) + 0.7F * 400, 1e-2F);
}

TEST_F(LightProbesTest, AnOpenCellAnswersOutsideTheHullFromItsThreeProbes)
{
    // One open cell over the triangle X, Y, Z facing away from the origin, rays straight out.
    std::vector<Vector3f> positions{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector3f out = Vector3f(1, 1, 1) * (1.0F / std::sqrt(3.0F));
    Tetrahedron open;
    open.indices[0] = 0;
    open.indices[1] = 1;
    open.indices[2] = 2;
    // A negative fourth index marks an open cell, which has three probes and reaches outwards
    // without end.
    open.indices[3] = -2;
    // Equal rays: the boundary is linear, t = (x + y + z - 1) / sqrt(3): A = 0, B = 1, C = -t.
    open.matrix.e[1][3] = 1.0F;
    const float k = -1.0F / std::sqrt(3.0F);
    // Each row is multiplied by (x, y, z, 1), so the last column holds the constant part. Elements
    // not set here have to stay 0, or the boundary would no longer be linear.
    open.matrix.e[2][0] = k;
    open.matrix.e[2][1] = k;
    open.matrix.e[2][2] = k;
    open.matrix.e[2][3] = -k;
    LightProbes* probes = MakeSet(positions, {open}, {out, out, out});
    float light[27], weights[4], t;
    int cell = -1;
    // The first part lies on the triangle with weights 0.5, 0.3 and 0.2, and the step along the
    // ray makes t = 2. With equal rays the triangle keeps its shape on the way out, so the weights
    // are the same at any t.
    const Vector3f p = Vector3f(0.5F, 0.3F, 0.2F) + out * 2.0F;
    probes->GetInterpolatedLightProbe(p, nullptr, light, cell, weights, t);
    EXPECT_EQ(cell, 0);
    EXPECT_NEAR(t, 2.0F, 1e-5F);
    EXPECT_NEAR(weights[0], 0.5F, 1e-5F);
    EXPECT_NEAR(weights[1], 0.3F, 1e-5F);
    EXPECT_NEAR(weights[2], 0.2F, 1e-5F);
    EXPECT_EQ(weights[3], 0.0F) << "no fourth probe";
    EXPECT_NEAR(light[1], 0.5F * 1 + 0.3F * 101 + 0.2F * 201, 1e-3F);
}

TEST_F(LightProbesTest, CoefficientsAreReplacedOnlyByOneSetPerProbe)
{
    LightProbes* probes = MakeSet({Vector3f(0, 0, 0)}, {});
    std::vector<float> values(27, 7.0F);
    probes->SetCoefficients(values.data(), 27);
    EXPECT_EQ(probes->GetCoefficients()[0].sh[26], 7.0F);
    ObjectLog log;
    // A set is 27 values, so 26 make 26 / 27 = 0 whole sets for one probe. The call is refused and
    // the earlier values of 7 remain, as they do for a null pointer.
    std::vector<float> tooFew(26, 1.0F);
    probes->SetCoefficients(tooFew.data(), 26);
    EXPECT_TRUE(log.Contains("Number of coefficient sets (0) has to be equal to current light probe count (1)."))
        << log.Console();
    probes->SetCoefficients(nullptr, 27);
    EXPECT_EQ(probes->GetCoefficients()[0].sh[0], 7.0F) << "kept";

    // An empty set: zero light, cell -1.
    LightProbes* empty = MakeSet({}, {});
    // The outputs start with values other than the expected ones, so the lookup has to write them
    // even though it finds no probes.
    float light[27] = {5};
    float weights[4] = {5, 5, 5, 5};
    float t = 5.0F;
    int cell = 3;
    empty->GetInterpolatedLightProbe(Vector3f(1, 2, 3), nullptr, light, cell, weights, t);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(light[0], 0.0F);
    EXPECT_EQ(weights[0], 0.0F);
}

// Each case breaks one rule of an otherwise valid set of four probes and one cell. The bad indices
// sit right at the limit: probe 4 of 4 and neighbour 1 of 1 are the first that do not exist.
TEST_F(LightProbesTest, ADamagedSetIsRefusedAndAnswersAsEmpty)
{
    struct Case
    {
        const char* what;
        int coefficients; // records given for the four probes
        int rays;
        int index[4];
        int neighbor;
        const char* message;
    };
    const Case cases[] = {
        {"a coefficient record missing", 3, 4, {1, 2, 3, 0}, -1, "3 coefficient sets for 4 probes"},
        {"a hull ray missing", 4, 3, {1, 2, 3, 0}, -1, "3 hull rays for 4 probes"},
        {"a probe beyond the set", 4, 4, {1, 2, 4, 0}, -1, "names probe 4 of 4"},
        {"a negative probe among the first three", 4, 4, {1, -1, 3, 0}, -1, "names probe -1 of 4"},
        {"a neighbour beyond the cells", 4, 4, {1, 2, 3, 0}, 1, "names neighbour 1 of 1 cells"},
    };
    for (const Case& c : cases)
    {
        auto* probes = CreateObjectFromCode<LightProbes>();
        Tetrahedron cell;
        for (int i = 0; i < 4; ++i)
            cell.indices[i] = c.index[i];
        cell.neighbors[2] = c.neighbor;
        ObjectLog log;
        EXPECT_FALSE(probes->SetBakedData({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                                          std::vector<LightProbeCoefficients>(static_cast<size_t>(c.coefficients)),
                                          {cell}, std::vector<Vector3f>(static_cast<size_t>(c.rays))))
            << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Console();
        // A refusal leaves nothing behind, not even the parts that were in order, so a lookup that
        // starts at cell 0 returns -1 and does not read a cell.
        EXPECT_EQ(probes->GetProbeCount(), 0) << c.what;
        EXPECT_EQ(probes->GetCellCount(), 0) << c.what;
        float light[27], weights[4], t;
        int found = 0;
        probes->GetInterpolatedLightProbe(Vector3f(0.1F, 0.1F, 0.1F), nullptr, light, found, weights, t);
        EXPECT_EQ(found, -1) << c.what;
    }
    // An open cell (a negative fourth probe) and a negative neighbour are fine.
    auto* probes = CreateObjectFromCode<LightProbes>();
    Tetrahedron open;
    open.indices[0] = 0;
    open.indices[1] = 1;
    open.indices[2] = 2;
    // Another negative value than the -2 used elsewhere, as the sign alone marks an open cell. The
    // matrix stays at its default, since this checks acceptance and asks for no light.
    open.indices[3] = -7;
    EXPECT_TRUE(probes->SetBakedData({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                                     std::vector<LightProbeCoefficients>(3), {open}, std::vector<Vector3f>(3)));
    EXPECT_EQ(probes->GetCellCount(), 1);
}
} // namespace
