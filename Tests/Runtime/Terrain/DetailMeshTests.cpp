// Detail patches turned into meshes: the layout against a Python transcription, its independence
// from build order, the vertex limit, the dithered density, patches without geometry of a mode,
// layers whose prototype is gone and the billboard bounds.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The grid is 4 x 4 patches of 16 x 16 samples, so a side is 64 samples. Patches lie in rows along
// x: patch (1, 2) has index 2 * 4 + 1 = 9.
constexpr int kDetailPatchCount = 4;
constexpr int kDetailPatchSamples = 16;
constexpr int kDetailSide = kDetailPatchCount * kDetailPatchSamples;

// A copy of what a mesh holds, taken through its getters, so that results can be compared or
// written out without the mesh. The tangents stay empty for a mesh without that channel.
struct DetailMeshDump
{
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0, uv1;
    std::vector<Vector4f> tangents;
    std::vector<uint32_t> indices;
    AABB bounds;
    std::vector<uint8_t> vertexBytes;
};

// The getters fill plain pointers, so each vector gets its full size before it is read into; only
// the index getter takes the vector itself.
DetailMeshDump DumpDetailMesh(const Mesh& mesh)
{
    DetailMeshDump dump;
    const size_t count = mesh.GetVertexCount();
    dump.positions.resize(count);
    dump.normals.resize(count);
    dump.colors.resize(count);
    dump.uv0.resize(count);
    dump.uv1.resize(count);
    mesh.GetVertices(dump.positions.data());
    mesh.GetNormals(dump.normals.data());
    mesh.GetColors32(dump.colors.data());
    mesh.GetUV(0, dump.uv0.data());
    mesh.GetUV(1, dump.uv1.data());
    // Not every mesh carries tangents, so the channel is checked before it is read. A reader of
    // the dump may index tangents by vertex only for a mesh that has them.
    if (mesh.GetVertexData().HasChannel(kVertexChannelTangent))
    {
        dump.tangents.resize(count);
        mesh.GetTangents(dump.tangents.data());
    }
    mesh.GetIndices(dump.indices, 0);
    dump.bounds = mesh.GetBounds();
    // The raw buffer is kept besides the decoded channels, so two meshes can be compared bit for
    // bit, without a tolerance.
    const uint8_t* buffer = mesh.GetVertexData().GetBuffer();
    dump.vertexBytes.assign(buffer, buffer + mesh.GetVertexData().GetDataSize());
    return dump;
}

class DetailMeshTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        Heightmap& heightmap = data->GetHeightmap();
        // 33 is a size the height map takes without adjusting it, so the 33 x 33 block written
        // below covers the whole grid.
        ASSERT_TRUE(heightmap.SetResolution(33));
        heightmap.SetSize(Vector3f(60.0F, 25.0F, 44.0F));
        // Rolling ground, so every instance gets its own height and normal.
        std::vector<float> heights(33 * 33);
        // The values run from about 0.2 to 0.96: 0.5 plus or minus 0.3, plus at most 0.005 * 32 =
        // 0.16. None of them is clamped to the 0 ... 1 range, which would flatten the ground.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[y * 33 + x] = 0.5F + 0.3F * std::sin(x * 0.37F) * std::cos(y * 0.23F) + 0.005F * x;
        ASSERT_TRUE(heightmap.SetHeights(0, 0, 33, 33, heights.data(), 0));
        // The grid has to exist before Paint runs, as that writes a 64 x 64 block of counts.
        ASSERT_TRUE(Details().SetDetailResolution(kDetailSide, kDetailPatchSamples));
    }
    void TearDown() override
    {
        // The fixture owns every mesh in built and the terrain data. They go before the base class
        // takes down what its own SetUp made.
        for (Mesh* mesh : built)
            DestroyObjectNow(mesh);
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }

    DetailDatabase& Details() { return data->GetDetailDatabase(); }
    Vector3f Size() const { return data->GetHeightmap().GetSize(); }
    // Builds one patch at the terrain's own size and keeps the mesh for TearDown, so tests must
    // not destroy it. A null result is passed on, as several tests expect one.
    Mesh* Build(int x, int z, int mode, float density)
    {
        const Vector3f size = Size();
        Mesh* mesh = Details().BuildMesh(x, z, size.x, size.y, size.z, mode, density);
        if (mesh != nullptr)
            built.push_back(mesh);
        return mesh;
    }
    // Writes one prototype's counts over the whole grid: value(x, z) for every sample.
    template <class Value>
    void Paint(int layer, Value value)
    {
        // Rows follow z and columns x, so sample (3, 2) is written to counts[2 * 64 + 3] =
        // counts[131].
        std::vector<int> counts(static_cast<size_t>(kDetailSide) * kDetailSide);
        for (int z = 0; z < kDetailSide; ++z)
            for (int x = 0; x < kDetailSide; ++x)
                counts[static_cast<size_t>(z) * kDetailSide + x] = value(x, z);
        Details().SetLayers(0, 0, kDetailSide, kDetailSide, layer, counts.data());
    }

    // The built-in grass quad (no normals), a stone mesh without colours (white, as prepared)
    // and a six-vertex bush with normals.
    static std::vector<DetailPrototype> FixturePrototypes()
    {
        DetailPrototype quad;
        quad.vertices = {Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0), Vector3f(0.5F, 0, 0)};
        quad.uvs = {Vector2f(0.1F, 0.2F), Vector2f(0.1F, 0.45F), Vector2f(0.35F, 0.45F), Vector2f(0.35F, 0.2F)};
        quad.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                       ColorRGBA32(160, 160, 160, 0)};
        // Two triangles share the four corners, so an instance of the quad adds 4 vertices and 6
        // indices. The tests that count geometry rely on these two numbers.
        quad.triangles = {0, 1, 2, 2, 3, 0};
        quad.noiseSpread = 0.3F;

        DetailPrototype stone;
        stone.vertices = {Vector3f(0, 0, 0), Vector3f(0.3F, 0.8F, 0.1F), Vector3f(0.9F, 0.2F, -0.4F)};
        stone.uvs = {Vector2f(0.5F, 0.5F), Vector2f(0.6F, 0.9F), Vector2f(0.95F, 0.55F)};
        // One colour for each vertex, as in the other two prototypes.
        stone.colors.assign(3, ColorRGBA32(255, 255, 255, 255));
        stone.normals.assign(3, Vector3f(0, 1, 0));
        stone.triangles = {0, 1, 2};
        // Width and height get different ranges and the two tints differ in every channel, so a
        // mix-up of width with height or of healthy with dry shows up in the compared values.
        stone.minWidth = 0.5F;
        stone.maxWidth = 0.7F;
        stone.minHeight = 0.4F;
        stone.maxHeight = 1.2F;
        stone.noiseSpread = 0.11F;
        stone.healthyColor = ColorRGBAf(0.9F, 0.2F, 0.1F, 0.8F);
        stone.dryColor = ColorRGBAf(0.1F, 0.3F, 0.7F, 0.4F);

        DetailPrototype bush;
        bush.vertices = {Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0),
                         Vector3f(0.5F, 0, 0),  Vector3f(0, 0, -0.5F), Vector3f(0, 1, 0.5F)};
        bush.uvs = {Vector2f(0, 0.5F), Vector2f(0, 1), Vector2f(0.5F, 1), Vector2f(0.5F, 0.5F), Vector2f(0.2F, 0.6F),
                    Vector2f(0.3F, 0.9F)};
        // Nearly every vertex has a colour of its own, alpha included, so a swapped vertex or
        // channel changes the result. 270 - 15 is 255, the largest value a channel holds.
        bush.colors = {ColorRGBA32(10, 20, 30, 40),     ColorRGBA32(200, 100, 50, 255), ColorRGBA32(255, 0, 128, 7),
                       ColorRGBA32(90, 180, 270 - 15, 99), ColorRGBA32(1, 2, 3, 4),        ColorRGBA32(255, 255, 255, 255)};
        bush.normals = {Vector3f(0, 0, 1), Vector3f(0, 0.6F, 0.8F), Vector3f(1, 0, 0),
                        Vector3f(0.6F, 0.8F, 0), Vector3f(0, 0, -1), Vector3f(-0.8F, 0, 0.6F)};
        // Four triangles over six vertices: unlike in the other two prototypes, the number of
        // indices (12) is twice the number of vertices.
        bush.triangles = {0, 1, 2, 2, 3, 0, 0, 4, 5, 5, 1, 0};
        bush.minWidth = 1.5F;
        bush.maxWidth = 2.5F;
        bush.noiseSpread = 0.05F;
        // The position in this list is the layer number given to Paint: 0 for the quad, 1 for the
        // stone, 2 for the bush. Other tests pick prototypes by these positions too.
        return {quad, stone, bush};
    }
    // Replaces the prototype list alone and leaves the painted counts in the patches. One painted
    // grid can therefore be built in several modes, one after the other.
    void UsePrototypes(int mode)
    {
        std::vector<DetailPrototype> prototypes = FixturePrototypes();
        for (DetailPrototype& prototype : prototypes)
            prototype.renderMode = mode;
        Details().GetDetailPrototypes() = prototypes;
    }
    // Counts 0 ... 3, 0 ... 2 and 0 ... 1 per sample; the bush painted first, so a patch's
    // layer order (2, 0, 1) differs from the prototype order.
    void PaintFixture()
    {
        UsePrototypes(2);
        Paint(2, [](int x, int z) { return (x * 7 + z * 3) % 5 == 0 ? 1 : 0; });
        // At sample (1, 0) the three formulas give no bush (7 % 5 is 2), one quad (13 % 4 is 1)
        // and two stones (1 % 3 is 1), so a sample can hold several prototypes or several
        // instances of one.
        Paint(0, [](int x, int z) { return (x * 13 + z * 29 + x * z) % 4; });
        Paint(1, [](int x, int z) { return (x + 2 * z) % 3 == 1 ? 2 : 0; });
    }

    TerrainData* data = nullptr;
    // Every mesh made through Build, in build order; TearDown destroys them.
    std::vector<Mesh*> built;
};

// Nine significant digits are enough to read back the very same 32-bit float, so the text loses
// nothing. The values must be finite, since nan and inf are not JSON numbers.
void WriteJsonFloats(std::ostream& out, const float* values, size_t count)
{
    out << '[';
    for (size_t i = 0; i < count; ++i)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(values[i]));
        out << (i ? "," : "") << text;
    }
    out << ']';
}
void WriteJsonFloat(std::ostream& out, float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    out << text;
}
// Reads each element as N floats in a row, so T has to be made of exactly N floats without
// padding, such as Vector3f with 3.
template <class T, size_t N>
void WriteJsonRows(std::ostream& out, const std::vector<T>& rows)
{
    out << '[';
    for (size_t i = 0; i < rows.size(); ++i)
    {
        out << (i ? "," : "");
        WriteJsonFloats(out, reinterpret_cast<const float*>(&rows[i]), N);
    }
    out << ']';
}
// The channels are bytes, which a stream would print as characters; the casts make them numbers.
void WriteJsonColors(std::ostream& out, const std::vector<ColorRGBA32>& colors)
{
    out << '[';
    for (size_t i = 0; i < colors.size(); ++i)
        out << (i ? "," : "") << '[' << int(colors[i].r) << ',' << int(colors[i].g) << ',' << int(colors[i].b) << ','
            << int(colors[i].a) << ']';
    out << ']';
}
// The cast to 64 bits prints byte-sized values as numbers too, and holds signed heights as well as
// unsigned 32-bit indices without change.
template <class T>
void WriteJsonInts(std::ostream& out, const std::vector<T>& values)
{
    out << '[';
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << int64_t(values[i]);
    out << ']';
}

// Writes the terrain, the prototypes and each built mesh into one JSON file and hands it to a
// Python script, whose exit status decides the test. The script gets both the input of the layout
// and its result.
TEST_F(DetailMeshTest, EveryVertexOfAPatchIsTheTranscribedLayoutInEveryModeAndDensity)
{
    PaintFixture();
    struct Case
    {
        int x, z, mode;
        float density;
    };
    // One inner patch goes through all three modes at full and at half density. The last case
    // takes a patch at the corner of the grid, at the largest x and at z = 0.
    const Case cases[] = {{1, 2, 0, 1.0F}, {1, 2, 1, 1.0F}, {1, 2, 2, 1.0F},
                          {1, 2, 0, 0.5F}, {1, 2, 1, 0.5F}, {1, 2, 2, 0.5F}, {3, 0, 0, 0.5F}};
    std::ostringstream json;
    json << "{\"patchCount\":" << kDetailPatchCount << ",\"patchSamples\":" << kDetailPatchSamples << ",\"size\":";
    const Vector3f size = Size();
    WriteJsonFloats(json, &size.x, 3);
    json << ",\"heightSide\":33,\"rawHeights\":";
    // The quantised samples go out rather than the floats SetUp started from, so the rounding done
    // by the height map does not look like a difference in layout.
    const auto& raw = data->GetHeightmap().GetRawHeights();
    WriteJsonInts(json, std::vector<int16_t>(raw.begin(), raw.end()));
    json << ",\"prototypes\":[";
    const std::vector<DetailPrototype> prototypes = FixturePrototypes();
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        const DetailPrototype& prototype = prototypes[p];
        json << (p ? "," : "") << "{\"vertices\":";
        WriteJsonRows<Vector3f, 3>(json, prototype.vertices);
        json << ",\"normals\":";
        WriteJsonRows<Vector3f, 3>(json, prototype.normals);
        json << ",\"uvs\":";
        WriteJsonRows<Vector2f, 2>(json, prototype.uvs);
        json << ",\"colors\":";
        WriteJsonColors(json, prototype.colors);
        json << ",\"triangles\":";
        WriteJsonInts(json, prototype.triangles);
        // Only the first entry spells out std::pair; the braced entries after it take their type
        // from that one.
        for (const auto& [name, value] :
             {std::pair{"minWidth", prototype.minWidth}, {"maxWidth", prototype.maxWidth},
              {"minHeight", prototype.minHeight}, {"maxHeight", prototype.maxHeight}, {"noiseSpread", prototype.noiseSpread}})
        {
            json << ",\"" << name << "\":";
            WriteJsonFloat(json, value);
        }
        json << ",\"healthyColor\":";
        WriteJsonFloats(json, &prototype.healthyColor.r, 4);
        json << ",\"dryColor\":";
        WriteJsonFloats(json, &prototype.dryColor.r, 4);
        json << '}';
    }
    json << "],\"cases\":[";
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const Case& test = cases[c];
        UsePrototypes(test.mode);
        // Read anew for each case, with the counts still as PaintFixture left them. The layer
        // numbers go out next to the counts because the counts are stored in layer order, not in
        // prototype order.
        const DetailPatch& patch = Details().GetPatches()[test.z * kDetailPatchCount + test.x];
        json << (c ? "," : "") << "{\"mode\":" << test.mode << ",\"density\":";
        WriteJsonFloat(json, test.density);
        json << ",\"patch\":[" << test.x << ',' << test.z << "],\"layerIndices\":";
        WriteJsonInts(json, patch.layerIndices);
        json << ",\"counts\":";
        WriteJsonInts(json, patch.numberOfObjects);
        json << ",\"mesh\":";
        Mesh* mesh = Build(test.x, test.z, test.mode, test.density);
        // A missing mesh is written as null instead of ending the test here, so the script sees
        // that case as well.
        if (mesh == nullptr)
            json << "null";
        else
        {
            const DetailMeshDump dump = DumpDetailMesh(*mesh);
            json << "{\"positions\":";
            WriteJsonRows<Vector3f, 3>(json, dump.positions);
            json << ",\"normals\":";
            WriteJsonRows<Vector3f, 3>(json, dump.normals);
            json << ",\"colors\":";
            WriteJsonColors(json, dump.colors);
            json << ",\"uv0\":";
            WriteJsonRows<Vector2f, 2>(json, dump.uv0);
            json << ",\"uv1\":";
            WriteJsonRows<Vector2f, 2>(json, dump.uv1);
            json << ",\"tangents\":";
            WriteJsonRows<Vector4f, 4>(json, dump.tangents);
            json << ",\"indices\":";
            WriteJsonInts(json, dump.indices);
            json << ",\"bounds\":[";
            WriteJsonFloats(json, &dump.bounds.GetCenter().x, 3);
            json << ',';
            WriteJsonFloats(json, &dump.bounds.GetExtent().x, 3);
            json << "]}";
        }
        json << '}';
    }
    json << "]}";
    // Every prototype has the case's mode (the transcription takes it from the case).
    const std::string text = json.str();
    // The folder has to stay alive until the report has been read, since both files are in it.
    TemporaryFolder folder;
    const std::string input = folder / "detail.json", output = folder / "detail.out";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it. A named stream could leave the tail of the text in its buffer.
    std::ofstream(input) << text;
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/detail_mesh_transcription.py " + input + " > " + output;
    const int status = std::system(command.c_str());
    std::ifstream result(output);
    // What the script printed is read in any case, but shown only when its status is not 0.
    const std::string report((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << report;
}

TEST_F(DetailMeshTest, APatchIsLaidOutTheSameWhateverOrderPatchesAreBuiltIn)
{
    PaintFixture();
    const std::array<std::array<int, 2>, 4> patches = {{{0, 0}, {1, 2}, {3, 1}, {2, 3}}};
    for (const int mode : {0, 2})
    {
        UsePrototypes(mode);
        std::vector<DetailMeshDump> forward, backward;
        for (const auto& [x, z] : patches)
            forward.push_back(DumpDetailMesh(*Build(x, z, mode, 0.75F)));
        // Built from last to first, but each dump is put at the front, so backward[i] and
        // forward[i] describe the same patch. A layout that drew on state left by the previous
        // build would differ here.
        for (auto it = patches.rbegin(); it != patches.rend(); ++it)
            backward.insert(backward.begin(), DumpDetailMesh(*Build((*it)[0], (*it)[1], mode, 0.75F)));
        for (size_t i = 0; i < patches.size(); ++i)
        {
            // Two empty buffers would compare as equal, so the patches must first be shown to hold
            // something.
            EXPECT_FALSE(forward[i].vertexBytes.empty());
            EXPECT_EQ(forward[i].vertexBytes, backward[i].vertexBytes) << "mode " << mode << " patch " << i;
            EXPECT_EQ(forward[i].indices, backward[i].indices) << "mode " << mode << " patch " << i;
        }
        // Guards against the opposite error: a layout that ignores the patch would pass the
        // comparisons above.
        EXPECT_NE(forward[0].vertexBytes, forward[1].vertexBytes) << "each patch has its own layout";
    }
}

TEST_F(DetailMeshTest, InstancesStopAtFiftyThousandVertices)
{
    // Every sample full (255) of one prototype: 65280 instances asked for.
    struct Case
    {
        int mode;
        size_t prototypeVertices;
        uint32_t wantVertices;
    };
    // Whole instances only: 50000 / 4 gives 12500 quads and exactly 50000 vertices, while 50000 /
    // 3 gives 16666 stones and 49998 vertices, as one more stone would make 50001.
    for (const Case& test : {Case{0, 4, 50000}, Case{2, 4, 50000}, Case{1, 3, 49998}})
    {
        std::vector<DetailPrototype> prototypes = FixturePrototypes();
        // The number of vertices picks the prototype: 4 the quad, otherwise the stone. It then
        // stands alone in the list, so it is layer 0 whichever it was.
        DetailPrototype& prototype = prototypes[test.prototypeVertices == 4 ? 0 : 1];
        prototype.renderMode = test.mode;
        Details().GetDetailPrototypes() = {prototype};
        Paint(0, [](int x, int z) { return x < kDetailPatchSamples && z < kDetailPatchSamples ? 255 : 0; });
        int vertexCount = 0, indexCount = 0;
        // The count is checked before the mesh, since both have to stop at the same instance.
        Details().ComputeVertexAndTriangleCount(Details().GetPatches()[0], test.mode, 1.0F, vertexCount, indexCount);
        EXPECT_EQ(vertexCount, int(test.wantVertices)) << "mode " << test.mode;
        Mesh* mesh = Build(0, 0, test.mode, 1.0F);
        ASSERT_NE(mesh, nullptr);
        const DetailMeshDump dump = DumpDetailMesh(*mesh);
        EXPECT_EQ(dump.positions.size(), test.wantVertices) << "mode " << test.mode;
        // Indices are cut along with their instances: 12500 quads give 75000 and 16666 stones give
        // 49998.
        EXPECT_EQ(dump.indices.size(), test.wantVertices / test.prototypeVertices * prototype.triangles.size());
        // The largest index is the last vertex, so no index points past the buffer and the last
        // instance is in use.
        EXPECT_EQ(*std::max_element(dump.indices.begin(), dump.indices.end()), test.wantVertices - 1);
    }
}

TEST_F(DetailMeshTest, DensityOneKeepsEveryCountAndHalfDensityFillsHalfOfEveryDitherBlock)
{
    std::vector<DetailPrototype> prototypes = FixturePrototypes();
    Details().GetDetailPrototypes() = {prototypes[1]};
    // One stone in every sample, so a sample is either filled or empty and the fill can be counted
    // exactly.
    Paint(0, [](int, int) { return 1; });
    for (const float density : {1.0F, 0.5F})
    {
        Mesh* mesh = Build(2, 1, 2, density);
        ASSERT_NE(mesh, nullptr);
        // The second coordinates place each instance in its sample.
        int perBlock[2][2] = {};
        std::set<int> samples;
        const DetailMeshDump dump = DumpDetailMesh(*mesh);
        // A stone has three vertices, so every third one starts a new instance.
        for (size_t v = 0; v < dump.uv1.size(); v += 3)
        {
            // The coordinate spans the whole grid, so the patch's first sample is taken off: for
            // patch x = 2, a value of 0.55 gives int(35.2) = 35, and 35 - 32 is column 3 of the
            // patch.
            const int x = int(dump.uv1[v].x * kDetailSide) - 2 * kDetailPatchSamples;
            const int z = int(dump.uv1[v].y * kDetailSide) - kDetailPatchSamples;
            ASSERT_TRUE(x >= 0 && x < kDetailPatchSamples && z >= 0 && z < kDetailPatchSamples) << x << ", " << z;
            EXPECT_TRUE(samples.insert(z * kDetailPatchSamples + x).second) << "one instance per sample";
            // The patch's 16 x 16 samples split into four blocks of 8 x 8. Counting in each block
            // shows that the thinning is even, not just right in total.
            ++perBlock[z / 8][x / 8];
        }
        // A block has 8 * 8 = 64 samples with one stone each, of which half density must keep
        // exactly 32.
        const int want = density == 1.0F ? 64 : 32;
        for (const auto& row : perBlock)
            for (const int count : row)
                EXPECT_EQ(count, want) << "density " << density;
    }
    EXPECT_EQ(Build(2, 1, 2, 0.0F), nullptr) << "density 0 places nothing";
}

TEST_F(DetailMeshTest, APatchWithoutInstancesOfAModeOrOutsideTheGridHasNoMesh)
{
    PaintFixture();
    // Shows first that the patch does hold instances; without this the null results below would
    // prove little.
    EXPECT_NE(Build(1, 2, 2, 1.0F), nullptr);
    // Every prototype was given mode 2, so the same counts yield nothing in the other two modes.
    EXPECT_EQ(Build(1, 2, 0, 1.0F), nullptr);
    EXPECT_EQ(Build(1, 2, 1, 1.0F), nullptr);
    // One step before the first patch and, on the next line, one step past the last along z.
    EXPECT_EQ(Build(-1, 0, 2, 1.0F), nullptr);
    EXPECT_EQ(Build(0, kDetailPatchCount, 2, 1.0F), nullptr);
    // A prototype without geometry (its preparation failed) places nothing.
    for (DetailPrototype& prototype : Details().GetDetailPrototypes())
        prototype.vertices.clear();
    EXPECT_EQ(Build(1, 2, 2, 1.0F), nullptr);
}

TEST_F(DetailMeshTest, LayersWhosePrototypeIsGoneAreSkipped)
{
    PaintFixture();
    Mesh* full = Build(1, 2, 2, 1.0F);
    ASSERT_NE(full, nullptr);
    // Only the grass quad is left; the stone and bush layers stay in the patches.
    Details().GetDetailPrototypes().resize(1);
    int vertexCount = 0, indexCount = 0;
    const DetailPatch& patch = Details().GetPatches()[2 * kDetailPatchCount + 1];
    // Shrinking the prototype list leaves the patch's layers alone: two of its three layers now
    // point past the end of the list.
    ASSERT_EQ(patch.layerIndices.size(), 3U);
    Details().ComputeVertexAndTriangleCount(patch, 2, 1.0F, vertexCount, indexCount);
    int quads = 0;
    // The counts of a patch are stored layer after layer, 256 for each, so those of its k-th layer
    // start at k * 256.
    const size_t block = kDetailPatchSamples * kDetailPatchSamples;
    for (size_t k = 0; k < 3; ++k)
        if (patch.layerIndices[k] == 0)
            for (size_t i = 0; i < block; ++i)
                quads += patch.numberOfObjects[k * block + i];
    EXPECT_EQ(vertexCount, 4 * quads);
    EXPECT_EQ(indexCount, 6 * quads);
    Mesh* shortened = Build(1, 2, 2, 1.0F);
    ASSERT_NE(shortened, nullptr);
    // At most 3 quads in each of 256 samples make 3072 vertices, far below the vertex limit, so
    // the count and the mesh must agree exactly.
    EXPECT_EQ(shortened->GetVertexCount(), uint32_t(4 * quads));
    EXPECT_LT(shortened->GetVertexCount(), full->GetVertexCount());
    Details().GetDetailPrototypes().clear();
    // With an empty prototype list every layer is skipped, and what is left is no mesh rather than
    // an empty one.
    EXPECT_EQ(Build(1, 2, 2, 1.0F), nullptr);
}

TEST_F(DetailMeshTest, BillboardBoundsHoldEveryCornerAroundItsSharedBasePoint)
{
    PaintFixture();
    UsePrototypes(0);
    Mesh* mesh = Build(0, 3, 0, 1.0F);
    ASSERT_NE(mesh, nullptr);
    const DetailMeshDump dump = DumpDetailMesh(*mesh);
    const Vector3f lo = dump.bounds.GetMin(), hi = dump.bounds.GetMax();
    float reach = 0.0F;
    for (size_t v = 0; v < dump.positions.size(); ++v)
    {
        const Vector3f& p = dump.positions[v];
        // In this mode the position is the base point and the tangent holds the corner's offset
        // from it, x sideways and y upwards.
        const Vector4f& corner = dump.tangents[v];
        // A billboard can face any way, so the sideways offset is tried in both directions, along
        // x and along z. Bounds taken from the base points alone would fail here.
        for (const float dx : {-corner.x, corner.x})
        {
            EXPECT_TRUE(p.x + dx >= lo.x - 1e-4F && p.x + dx <= hi.x + 1e-4F) << v;
            EXPECT_TRUE(p.z + dx >= lo.z - 1e-4F && p.z + dx <= hi.z + 1e-4F) << v;
        }
        EXPECT_LE(p.y + corner.y, hi.y + 1e-4F) << v;
        reach = std::max(reach, corner.y);
    }
    // If every corner had a zero height, the checks on the upper bound would say nothing about the
    // offsets.
    EXPECT_GT(reach, 0.0F);
}
}
