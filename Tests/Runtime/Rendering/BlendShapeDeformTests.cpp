/*
 * Runs ApplyActiveBlendShapes and ValidateBlendShapeData over tiny hand-built vertex streams.
 * Tests that deform vertices fill a BlendShapeData through AddChannel and Delta, wrap an array
 * from StartVertices with Target, let the weights change that array in place, and compare it with
 * a second StartVertices array whose offsets were added by hand. The last two tests start from
 * consistent data and damage one field at a time. They expect a damaged reference to move nothing
 * outside its bounds and the check to name the part that does not fit.
 */
#include "Runtime/Rendering/BlendShapeDeform.h"

#include "Runtime/Rendering/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Every ordered comparison with NaN is false, so a test such as "weight <= limit" would let it
// through as if it were a large weight.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A vertex of the skinned stream with a trailing pair of floats that no shape may touch.
struct Vertex
{
    // Must stay the first member: Target passes no position offset, and ExpectVertex starts
    // walking the vertex here.
    float position[3];
    float normal[3];
    float tangent[4];
    float after[2];
};
// Byte offsets into Vertex, to be changed together with it: three floats of 4 bytes put the normal
// at 12, three more put the tangent at 24. With the tangent's 16 bytes and the trailing 8, the
// stride is 48.
constexpr int kNormalOffset = 12;
constexpr int kTangentOffset = 24;

// Gives each vertex its index as x, so vertex 2 starts at (2, 10, 20) and a delta that lands on
// the wrong vertex shows. Being deterministic, a second call yields the untouched state to build
// expectations from.
std::vector<Vertex> StartVertices(size_t count)
{
    std::vector<Vertex> vertices(count);
    for (size_t v = 0; v < count; ++v)
        vertices[v] = {{float(v), 10, 20}, {0, 0, 1}, {1, 0, 0, -1}, {7, 8}};
    return vertices;
}

// Points into the caller's vector and copies nothing, so the vector must outlive the result and
// must not grow while it is in use.
BlendShapeVertices Target(std::vector<Vertex>& vertices, bool normals = true, bool tangents = true)
{
    BlendShapeVertices target;
    target.vertices = reinterpret_cast<uint8_t*>(vertices.data());
    target.vertexCount = uint32_t(vertices.size());
    target.stride = sizeof(Vertex);
    target.normalOffset = kNormalOffset;
    target.tangentOffset = kTangentOffset;
    // The offsets above are filled in even when a flag is false, so in those cases the flag alone
    // has to stop the write.
    target.hasNormals = normals;
    target.hasTangents = tangents;
    return target;
}

// The tangent delta has three components. There is no value for the tangent's w, which every test
// expects to stay at -1.
BlendShapeVertex Delta(uint32_t index, Vector3f position, Vector3f normal = {}, Vector3f tangent = {})
{
    BlendShapeVertex delta;
    delta.index = index;
    delta.vertex = position;
    delta.normal = normal;
    delta.tangent = tangent;
    return delta;
}

// Appends a channel whose frame f has the full weight fullWeights[f] and the deltas frames[f].
void AddChannel(BlendShapeData& data, const std::vector<float>& fullWeights,
                const std::vector<std::vector<BlendShapeVertex>>& frames, bool normals = true, bool tangents = true)
{
    MeshBlendShapeChannel channel;
    channel.name = "Channel" + std::to_string(data.channels.size());
    // Taken before any shape is appended, so the channel's frames begin at the current end of the
    // list. With one shape already present, a channel of two frames gets index 1 and count 2,
    // which means shapes 1 and 2.
    channel.frameIndex = int32_t(data.shapes.size());
    channel.frameCount = int32_t(frames.size());
    data.channels.push_back(channel);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        MeshBlendShape shape;
        // Must be read before the insert below, while the size of the shared vertex list is still
        // the position of this frame's first delta.
        shape.firstVertex = uint32_t(data.vertices.size());
        shape.vertexCount = uint32_t(frames[f].size());
        shape.hasNormals = normals;
        shape.hasTangents = tangents;
        data.shapes.push_back(shape);
        // Full weights run parallel to the shapes, one per shape at the same index. The check
        // refuses data where the two counts differ.
        data.fullWeights.push_back(fullWeights[f]);
        data.vertices.insert(data.vertices.end(), frames[f].begin(), frames[f].end());
    }
}

// Compares the 12 floats of a vertex in memory order, so a failure's float number tells the field:
// 0 to 2 position, 3 to 5 normal, 6 to 9 tangent, 10 and 11 the trailing pair.
void ExpectVertex(const Vertex& actual, const Vertex& expected, const std::string& what)
{
    const float* a = &actual.position[0];
    const float* e = &expected.position[0];
    for (size_t i = 0; i < sizeof(Vertex) / sizeof(float); ++i)
        EXPECT_FLOAT_EQ(a[i], e[i]) << what << ", float " << i;
}

struct FrameWeightCase
{
    const char* name;
    std::vector<float> fullWeights;
    // In the same units as the full weights, so 50 against a full weight of 100 means half, not
    // fifty times.
    float weight;
    // How much of each frame the weight adds.
    std::vector<float> fractions;
};

// Between two frames the weight is split linearly by its distance to their full weights: 90
// between 60 and 100 gives the last frame 30/40 = 0.75 and the one before it 0.25. Below the first
// frame the fraction is weight over full weight, 10/20 = 0.5. Past the last frame it stays at 1,
// with no extrapolation.
TEST(BlendShapeDeformTest, AChannelWeightAddsItsFramesByTheirFullWeights)
{
    // The awkward rows sit where a plain formula breaks. Full weights {100, 100} leave a gap of 0
    // to divide by, and a first full weight of 0 does the same below the first frame. The row with
    // 0.0002 would give one half by the formula, but a weight of 0.0001 already counts as none.
    const FrameWeightCase cases[] = {
        {"half of one frame's full weight adds half of it", {100}, 50, {0.5F}},
        {"beyond one frame's full weight adds it whole", {100}, 150, {1}},
        {"between the first two of three frames adds half of each", {20, 60, 100}, 40, {0.5F, 0.5F, 0}},
        {"between the last two frames", {20, 60, 100}, 90, {0, 0.25F, 0.75F}},
        {"below the first frame scales the first frame", {20, 60, 100}, 10, {0.5F, 0, 0}},
        {"at a frame's full weight adds that frame whole", {20, 60, 100}, 60, {0, 1, 0}},
        {"beyond the last frame adds the last one whole", {20, 60, 100}, 200, {0, 0, 1}},
        {"a weight of 0.0001 moves nothing", {100}, 0.0001F, {0}},
        {"a frame that 0.0001 would reach moves nothing", {0.0002F}, 0.0001F, {0}},
        {"a weight of 0 moves nothing", {100}, 0, {0}},
        {"a negative weight moves nothing", {100}, -50, {0}},
        {"a NaN weight moves nothing", {100}, kNaN, {0}},
        {"two equal full weights reached give the first whole", {100, 100}, 100, {1, 0}},
        {"below two equal full weights scales the first", {100, 100}, 50, {0.5F, 0}},
        {"a first full weight of 0 gives its frame whole", {0}, 50, {1}},
        {"a negative first full weight gives its frame whole", {-10}, 50, {1}},
        {"full weights of 0 everywhere give the last frame whole", {0, 0}, 50, {0, 1}},
    };
    for (const FrameWeightCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Frame f moves vertex f, so each vertex shows what its frame added; the last vertex is
        // in no frame.
        const size_t frameCount = c.fullWeights.size();
        std::vector<std::vector<BlendShapeVertex>> frames;
        for (uint32_t f = 0; f < frameCount; ++f)
            frames.push_back({Delta(f, {1, 2, 4}, {0, 1, 0}, {0, 0, 2})});
        BlendShapeData data;
        AddChannel(data, c.fullWeights, frames);
        std::vector<Vertex> vertices = StartVertices(frameCount + 1);
        ApplyActiveBlendShapes(data, &c.weight, 1, Target(vertices));

        std::vector<Vertex> expected = StartVertices(frameCount + 1);
        for (size_t f = 0; f < frameCount; ++f)
        {
            // Both lists are indexed by f, so a new case needs exactly one fraction per full
            // weight.
            const float a = c.fractions[f];
            Vertex& e = expected[f];
            e.position[0] += a;
            e.position[1] += 2 * a;
            e.position[2] += 4 * a;
            // Sums are compared as they are, without renormalising: half of the delta turns the
            // normal (0, 0, 1) into (0, 0.5, 1).
            e.normal[1] += a;
            e.tangent[2] += 2 * a;
        }
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            ExpectVertex(vertices[v], expected[v], "vertex " + std::to_string(v));
            // Dividing by a zero gap between full weights would leave infinity or NaN in the
            // position. This reports it as such, apart from the comparison above.
            for (float value : vertices[v].position)
                EXPECT_TRUE(std::isfinite(value));
        }
    }
}

// Vertex 1 is moved by two channels at different weights, so their contributions have to add up
// instead of the later replacing the earlier.
TEST(BlendShapeDeformTest, ChannelsAddUpAndOnlyTheActiveOnesCount)
{
    BlendShapeData data;
    AddChannel(data, {100}, {{Delta(1, {1, 0, 0})}});
    AddChannel(data, {100}, {{Delta(1, {0, 1, 0}), Delta(2, {0, 0, 1})}});
    AddChannel(data, {100}, {{Delta(0, {5, 5, 5})}});
    // The third weight is at full strength on purpose: if the active count of 2 were ignored,
    // vertex 0 would move by (5, 5, 5).
    const float weights[3] = {100, 50, 100};
    std::vector<Vertex> vertices = StartVertices(4);
    // The third channel lies past the active count.
    ApplyActiveBlendShapes(data, weights, 2, Target(vertices));

    std::vector<Vertex> expected = StartVertices(4);
    // Vertex 1 goes from (1, 10, 20) to (2, 10.5, 20): all of the first channel plus half of the
    // second. Vertex 2 gets half of the second channel's other delta.
    expected[1].position[0] += 1;
    expected[1].position[1] += 0.5F;
    expected[2].position[2] += 0.5F;
    for (size_t v = 0; v < 4; ++v)
        ExpectVertex(vertices[v], expected[v], "vertex " + std::to_string(v));

    // All weights at 0: nothing moves, whatever the active count says.
    const float zeros[3] = {};
    std::vector<Vertex> still = StartVertices(4);
    ApplyActiveBlendShapes(data, zeros, 3, Target(still));
    // A bytewise comparison, stricter than ExpectVertex, which allows a few units in the last
    // place. With zero weights even a last-bit change counts as movement.
    EXPECT_EQ(std::memcmp(still.data(), StartVertices(4).data(), sizeof(Vertex) * 4), 0);
}

struct ChannelSetCase
{
    const char* name;
    // The inputs: what the target's vertices carry, then what the frame's shape carries.
    bool targetNormals, targetTangents, frameNormals, frameTangents;
    // The expected outcome for the direction channels. Positions are not listed because they move
    // in every case.
    bool normalMoves, tangentMoves;
};

// A normal moves when target and frame both have normals. A tangent needs that as well, plus
// tangents on both sides, so losing normals on either side stops the tangents too.
TEST(BlendShapeDeformTest, NormalsAndTangentsMoveOnlyWhenBothTheVerticesAndTheFrameHaveThem)
{
    const ChannelSetCase cases[] = {
        {"both have all", true, true, true, true, true, true},
        {"vertices without tangents", true, false, true, true, true, false},
        {"vertices without normals move no tangent", false, true, true, true, false, false},
        {"a frame without tangents", true, true, true, false, true, false},
        {"a frame without normals moves no tangent", true, true, false, true, false, false},
        {"neither has normals", false, false, false, false, false, false},
    };
    for (const ChannelSetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlendShapeData data;
        // The deltas hold ones for all three channels whatever the flags say, so code that read
        // the deltas without looking at a flag would show up as a move of 1.
        AddChannel(data, {100}, {{Delta(0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1})}}, c.frameNormals, c.frameTangents);
        const float weight = 100;
        std::vector<Vertex> vertices = StartVertices(1);
        ApplyActiveBlendShapes(data, &weight, 1, Target(vertices, c.targetNormals, c.targetTangents));

        Vertex expected = StartVertices(1)[0];
        for (float& p : expected.position)
            p += 1;
        for (int i = 0; i < 3; ++i)
        {
            // A moved normal is expected as (1, 1, 2) and a moved tangent as (2, 1, 1, -1).
            expected.normal[i] += c.normalMoves ? 1 : 0;
            expected.tangent[i] += c.tangentMoves ? 1 : 0;
        }
        // The tangent's w and what follows the vertex stay as they were.
        ExpectVertex(vertices[0], expected, "vertex 0");
    }
}

// Each damage hits sound data of one channel, one shape and two deltas. Applying it must stay
// within the vertices and the lists, and the check must refuse the same data.
TEST(BlendShapeDeformTest, DataOutsideTheVerticesOrTheArraysMovesNothing)
{
    const float weight = 100;
    struct Damage
    {
        const char* name;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*apply)(BlendShapeData& data);
    } damages[] = {
        {"a shape vertex at the vertex count", [](BlendShapeData& d) { d.vertices[1].index = 2; }},
        {"a channel's frames past the shapes", [](BlendShapeData& d) { d.channels[0].frameCount = 2; }},
        {"a negative first frame", [](BlendShapeData& d) { d.channels[0].frameIndex = -1; }},
        {"a shape's vertices past the list", [](BlendShapeData& d) { d.shapes[0].vertexCount = 3; }},
        {"a frame without its full weight", [](BlendShapeData& d) { d.fullWeights.clear(); }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        BlendShapeData data;
        AddChannel(data, {100}, {{Delta(0, {1, 0, 0}), Delta(1, {1, 0, 0})}});
        damage.apply(data);
        std::vector<Vertex> vertices = StartVertices(2);
        ApplyActiveBlendShapes(data, &weight, 1, Target(vertices));
        // Only what lies inside moves: the first vertex when just the second entry is out of range.
        std::vector<Vertex> expected = StartVertices(2);
        // Damages differ in reach. A bad vertex index drops just that delta, so vertex 0 still
        // moves by 1, while a bad range or a lost full weight drops the whole frame. None of the
        // damages removes deltas, so entry 1 can be read in every case.
        if (data.vertices[1].index == 2)
            expected[0].position[0] += 1;
        for (size_t v = 0; v < 2; ++v)
            ExpectVertex(vertices[v], expected[v], "vertex " + std::to_string(v));

        std::string problem;
        // The vertex count passed here is the one the target had, so index 2 is out of range for
        // both functions.
        EXPECT_FALSE(ValidateBlendShapeData(data, 2, problem));
        EXPECT_FALSE(problem.empty());
    }
}

// The sound data has channel 0 with shape 0 and its one delta, and channel 1 with shape 1 and
// deltas 1 and 2, for a mesh of 3 vertices. The expected numbers in the table follow from this
// layout.
TEST(BlendShapeDeformTest, TheCheckSaysWhichPartDoesNotFit)
{
    // Ranges in the messages are inclusive, first to first + count - 1, so index 0 with count -1
    // reads "0 to -2". The overflow rows need wider arithmetic: 1 + 4294967295 wraps to 0 in 32
    // bits and would look in range, while the true last entry is 4294967295.
    const struct
    {
        const char* name;
        void (*apply)(BlendShapeData& data);
        const char* problem;
    } cases[] = {
        {"fits", [](BlendShapeData&) {}, ""},
        {"a channel without frames fits", [](BlendShapeData& d) { d.channels[1].frameCount = 0; }, ""},
        {"an index at the vertex count", [](BlendShapeData& d) { d.vertices[2].index = 3; },
         "blend-shape vertex 2 moves vertex 3 of 3"},
        {"a channel past the shapes", [](BlendShapeData& d) { d.channels[1].frameIndex = 2; },
         "blend-shape channel 1 ('Channel1') names frames 2 to 2 of 2"},
        {"a negative frame count", [](BlendShapeData& d) { d.channels[0].frameCount = -1; },
         "blend-shape channel 0 ('Channel0') names frames 0 to -2 of 2"},
        {"a frame index that overflows", [](BlendShapeData& d) { d.channels[0].frameIndex = INT32_MAX; },
         "blend-shape channel 0 ('Channel0') names frames 2147483647 to 2147483647 of 2"},
        {"a shape past the vertex list", [](BlendShapeData& d) { d.shapes[1].firstVertex = 2; },
         "blend shape 1 names shape vertices 2 to 3 of 3"},
        {"a shape whose end overflows", [](BlendShapeData& d) { d.shapes[1].vertexCount = UINT32_MAX; },
         "blend shape 1 names shape vertices 1 to 4294967295 of 3"},
        {"one full weight too few", [](BlendShapeData& d) { d.fullWeights.pop_back(); },
         "it has 1 full weights for 2 blend shapes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlendShapeData data;
        AddChannel(data, {100}, {{Delta(0, {1, 0, 0})}});
        AddChannel(data, {100}, {{Delta(1, {1, 0, 0}), Delta(2, {0, 1, 0})}});
        c.apply(data);
        std::string problem;
        // The table has no separate column for the result: a case without a message is expected to
        // pass, one with a message to fail.
        EXPECT_EQ(ValidateBlendShapeData(data, 3, problem), c.problem[0] == '\0');
        // A substring match, so the message may say more around the expected text.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}
} // namespace
