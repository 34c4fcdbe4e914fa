// Navigation meshes of a scene description: the tile set's bytes stored as the mesh asset the
// level's navigation settings name, declared tiles written as an independent writer writes them,
// off-mesh links naming declared connections, and what the tile format or the engine's tile mesh
// would refuse.

#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Navigation/NavCarveTile.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileData.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Reads the whole file in binary mode so that no byte is translated. A file that cannot be opened
// gives an empty string instead of an error, which is why WriteNavScene expects the result not to
// be empty.
std::string GridTileSet()
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/grid_2x2.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A scene with the navigation settings naming "Yard", and the tile set files beside it.
void WriteNavScene(TemporaryFolder& folder, const std::string& navMeshes)
{
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Nav");
    const std::string grid = GridTileSet();
    EXPECT_FALSE(grid.empty()) << "the navigation tests' fixture";
    WriteTextFile(folder / "Nav/Yard.bin", grid);
    std::string wrongMagic = grid;
    // An XOR with a nonzero mask is sure to change the byte, whatever the fixture holds there.
    // Everything after it stays as in Yard.bin, so a refusal of this file comes from its first
    // byte.
    wrongMagic[0] ^= 0x7F;
    WriteTextFile(folder / "Nav/WrongMagic.bin", wrongMagic);
    WriteTextFile(folder / "Nav/Short.bin", grid.substr(0, 100));
    std::ifstream empty(std::string(TestDataFolder()) + "/NavigationReference/empty_set.bin", std::ios::binary);
    WriteTextFile(folder / "Nav/Empty.bin", std::string(std::istreambuf_iterator<char>(empty), std::istreambuf_iterator<char>()));
    // The argument is pasted between the array's brackets as it stands, so it must be a valid JSON
    // object, or several separated by commas. The settings refer to "Yard", the name that the
    // declarations meant to build also use.
    WriteTextFile(folder / "S.json", R"({"managers": [{"class": "NavMeshSettings", "fields": {"m_NavMesh": {"asset": "Yard"}}}],
        "navMeshes": [)" + navMeshes + "]}");
}

// Writes the scene before parsing, because the project's level list names the S.json just written.
// It hands back a bare success flag, so the case that checks a parse error's wording calls
// ParseProjectDescription itself.
bool ParseNavProject(TemporaryFolder& folder, const std::string& navMeshes, ProjectDescription& project)
{
    WriteNavScene(folder, navMeshes);
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "");
}

// Finds the first built object of class T, then reads that object back from the written file, so
// tests check what is on disk and not the builder's live object. WriteFiles must have succeeded
// first. On success instanceID receives the ID of the builder's object, for comparison with
// references in other assets, and the caller destroys the returned object. With no match it
// records a failure, returns null and leaves instanceID untouched.
template <typename T>
T* ReadBuiltOfClass(const DataBuilder& builder, TemporaryFolder& folder, int64_t& instanceID)
{
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            // The builder's entry gives an instance ID, so the class is learned from the live
            // object. The comparison is for the exact class ID: an object of a class derived from
            // T is passed over.
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object == nullptr || object->GetCachedClassID() != T::kClassID)
                continue;
            instanceID = entry.instanceID;
            SerializedFile file;
            // A non-fatal check, since gtest's ASSERT macros need a function returning void and
            // this one returns a pointer.
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            // No later line mentions this object, but it stays alive through the ReadBack call
            // below. The tests rely on references read back carrying the builder's instance IDs.
            BuiltReferences references(builder, file, fileIndex);
            return ReadBack<T>(file, *file.FindObject(entry.pathID));
        }
    ADD_FAILURE() << "nothing of class " << T::kClassID << " was built";
    return nullptr;
}

TEST(NavMeshAsset, TheTileSetIsStoredAsTheAssetTheLevelsSettingsName)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseNavProject(folder, R"({"name": "Yard", "tileSet": "Nav/Yard.bin"})", project));
    DataBuilder builder;
    {
        // The capture lasts for the build steps alone, and its text is attached to a failed
        // assertion so that the builder's own messages explain the failure.
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    int64_t meshID = 0, settingsID = 0;
    NavMesh* mesh = ReadBuiltOfClass<NavMesh>(builder, folder, meshID);
    ASSERT_NE(mesh, nullptr);
    const std::string grid = GridTileSet();
    // Compares the full contents, length included, so a tile set that was re-encoded, padded or
    // cut on its way into the asset would fail here.
    EXPECT_EQ(std::string(mesh->GetMeshData().begin(), mesh->GetMeshData().end()), grid) << "the bytes as stored";
    EXPECT_STREQ(mesh->GetName(), "Yard");
    // The stored bytes become a tile mesh at this call, so GetTileMesh is checked after it. The
    // runtime mesh is released before the object that owns it is destroyed.
    mesh->CreateRuntimeMesh();
    ASSERT_NE(mesh->GetTileMesh(), nullptr);
    EXPECT_EQ(mesh->GetTileMesh()->GetAttachedTileCount(), 4);
    mesh->ReleaseRuntimeMesh();
    DestroyObjectNowLocked(mesh);

    NavMeshSettings* settings = ReadBuiltOfClass<NavMeshSettings>(builder, folder, settingsID);
    ASSERT_NE(settings, nullptr);
    // The mesh read back is already destroyed here, but meshID is the ID of the builder's object
    // and can still be compared.
    EXPECT_EQ(settings->GetNavMesh().GetInstanceID(), meshID) << "the settings name the built asset";
    DestroyObjectNowLocked(settings);
}

// Covers two stages of refusal. Malformed declarations fail while the project is parsed and return
// an error string; well-formed ones whose tile set cannot be used fail in CreateObjects and report
// through the log.
TEST(NavMeshAsset, TileSetsTheTileMeshRefusesAndUnbuiltFormsStopTheBuildWithTheirPlace)
{
    struct Case
    {
        const char* navMesh;
        // Matched as a substring, so text that the parser or the log puts around it does not
        // matter.
        const char* message;
        // Selects the stage that must refuse: false for ParseProjectDescription, true for
        // CreateObjects after a successful parse.
        bool parses;
    };
    // The second case is complete apart from a heightmap key that is not accepted; "terrain" is
    // the key the terrain test below uses. Empty.bin and Missing.bin are kept apart on purpose: a
    // readable set without tiles and an unreadable path give different messages. WriteNavScene
    // writes no file called Missing.bin.
    const Case cases[] = {
        {R"({"tileSet": "Nav/Yard.bin"})", "navMeshes[0]: a navigation mesh needs a \"name\" and a \"tileSet\"", false},
        {R"({"name": "Yard", "tileSize": 10, "tiles": [], "heightmaps": [{"object": "ground"}]})",
         "navMeshes[0].heightmaps[0]: unknown key \"object\"", false},
        {R"({"name": "Yard", "tileSet": "Nav/WrongMagic.bin"})", "navMeshes[0].tileSet: the tile mesh refuses \"Nav/WrongMagic.bin\"", true},
        {R"({"name": "Yard", "tileSet": "Nav/Short.bin"})", "navMeshes[0].tileSet: the tile mesh refuses \"Nav/Short.bin\"", true},
        {R"({"name": "Yard", "tileSet": "Nav/Empty.bin"})", "navMeshes[0].tileSet: \"Nav/Empty.bin\" holds no tile", true},
        {R"({"name": "Yard", "tileSet": "Nav/Missing.bin"})", "navMeshes[0].tileSet: cannot read the file \"Nav/Missing.bin\"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.navMesh);
        TemporaryFolder folder;
        ProjectDescription project;
        if (!c.parses)
        {
            WriteNavScene(folder, c.navMesh);
            // Assembles the project text here instead of through ParseNavProject, because the
            // error string has to be inspected.
            const std::string text = std::string(R"({"globalManagers": [)") + kBuilderTestManagers + R"(], "levels": ["S.json"]})";
            std::string error;
            EXPECT_FALSE(ParseProjectDescription(text, "Project.json", folder.Path(), project, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ParseNavProject(folder, c.navMesh, project));
        DataBuilder builder;
        // Created before CreateObjects so that the refusal it logs is captured.
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }
}
// Like GridTileSet, gives an empty string when the file cannot be opened, so callers assert that
// the result is not empty before they use it.
std::string ReferenceFile(const char* name)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The sections of one tile, named, as [offset, size) pairs from its header's counts.
std::vector<std::pair<std::string, std::pair<size_t, size_t>>> TileSections(const uint8_t* tile)
{
    NavTileHeader header;
    // The tile begins at an arbitrary offset inside a byte buffer, so the header is copied out and
    // not read through a cast pointer that might be misaligned.
    memcpy(&header, tile, sizeof(header));
    // The order of this table is the order of the sections in the tile. Offsets are running sums,
    // so an entry moved or left out would shift every range after it. With 10 vertices, for
    // instance, the vertices take 120 bytes and the polygons start at sizeof(NavTileHeader) + 120.
    // Each count is widened to size_t before it is multiplied.
    const std::pair<const char*, size_t> sizes[] = {
        {"header", sizeof(NavTileHeader)},
        {"vertices", 12 * static_cast<size_t>(header.vertexCount)},
        {"polygons", sizeof(NavPolygon) * static_cast<size_t>(header.polygonCount)},
        {"links", sizeof(NavLink) * static_cast<size_t>(header.linkCapacity)},
        {"detail meshes", sizeof(NavDetailSubMesh) * static_cast<size_t>(header.detailMeshCount)},
        {"detail vertices", 12 * static_cast<size_t>(header.detailVertexCount)},
        {"detail triangles", 8 * static_cast<size_t>(header.detailTriangleCount)},
        {"bounds tree", sizeof(NavBoundsNode) * static_cast<size_t>(header.boundsNodeCount)},
        {"off-mesh connections", sizeof(NavOffMeshConnection) * static_cast<size_t>(header.offMeshConnectionCount)},
    };
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> sections;
    size_t offset = 0;
    for (const auto& [name, size] : sizes)
    {
        sections.push_back({name, {offset, size}});
        offset += size;
    }
    return sections;
}

// Compares two tile sets entry by entry and section by section, naming the first difference of each.
void ExpectSameTileSets(const std::vector<uint8_t>& built, const std::string& expected)
{
    // These fatal checks guard the memcmp and memcpy below against short input. A failure returns
    // from this helper and not from the calling test, which carries on with its next statement.
    ASSERT_GE(built.size(), sizeof(NavTileSetHeader));
    ASSERT_GE(expected.size(), sizeof(NavTileSetHeader));
    EXPECT_EQ(memcmp(built.data(), expected.data(), sizeof(NavTileSetHeader)), 0) << "set header";
    NavTileSetHeader header;
    // The walk follows the expected set's tile count and sizes. A wrong size in the built set is
    // therefore reported as a difference and cannot send the comparison to other offsets.
    memcpy(&header, expected.data(), sizeof(header));
    size_t offset = sizeof(NavTileSetHeader);
    for (int32_t i = 0; i < header.tileCount; ++i)
    {
        ASSERT_LE(offset + 8, built.size()) << "entry " << i;
        EXPECT_EQ(memcmp(built.data() + offset, expected.data() + offset, 8), 0) << "entry " << i << ": reference and size";
        int32_t size = 0;
        // An entry is 8 bytes of prefix followed by the tile, with the tile's size in the prefix's
        // second half. For an entry at offset o with size 500, the size is read at o + 4, the tile
        // starts at o + 8 and the next entry is at o + 508.
        memcpy(&size, expected.data() + offset + 4, 4);
        // Makes sure the built set reaches the end of this tile before its sections are compared
        // at the expected offsets.
        ASSERT_LE(offset + 8 + static_cast<size_t>(size), built.size()) << "entry " << i;
        const auto* tile = reinterpret_cast<const uint8_t*>(expected.data()) + offset + 8;
        // Non-fatal per section, so one run names each section that differs. Range offsets count
        // from the tile's start, hence the extra offset + 8 on the built side.
        for (const auto& [name, range] : TileSections(tile))
            EXPECT_EQ(memcmp(built.data() + offset + 8 + range.first, tile + range.first, range.second), 0)
                << "entry " << i << ": " << name;
        offset += 8 + static_cast<size_t>(size);
    }
    // The loop stops after the last expected tile, so surplus bytes at the end of the built set
    // show up in this check.
    EXPECT_EQ(built.size(), expected.size());
}

// The mesh asset the builder writes for a scene declaring `declaration` as "Yard", read back
// (owned by the caller); null when the build fails.
NavMesh* BuildDeclaredMesh(const std::string& declaration)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // A failed parse returns null without recording a failure here; the callers' null checks turn
    // it into one.
    if (!ParseNavProject(folder, declaration, project))
        return nullptr;
    DataBuilder builder;
    LogCapture quiet;
    if (!builder.CreateObjects(project) || !builder.WriteFiles(folder.Path()))
    {
        ADD_FAILURE() << quiet.Text();
        return nullptr;
    }
    int64_t meshID = 0;
    // The folder and the builder are gone once this returns, so callers can work only with what
    // the mesh holds in memory.
    return ReadBuiltOfClass<NavMesh>(builder, folder, meshID);
}

TEST(NavMeshAsset, DeclaredTilesAreWrittenAsTheIndependentWriterWritesThemAndLoad)
{
    for (const char* name : {"grid_declared", "maze_declared"})
    {
        SCOPED_TRACE(name);
        // Each name stands for a pair of fixtures: the .json is the declaration pasted into the
        // scene, and the .bin is the tile set it must produce.
        const std::string declaration = ReferenceFile((std::string(name) + ".json").c_str());
        const std::string expected = ReferenceFile((std::string(name) + ".bin").c_str());
        ASSERT_FALSE(declaration.empty() || expected.empty()) << "the navigation tests' fixtures";
        NavMesh* mesh = BuildDeclaredMesh(declaration);
        ASSERT_NE(mesh, nullptr);
        ExpectSameTileSets(mesh->GetMeshData(), expected);
        // Equal bytes alone would not show that the set is usable, so it is also loaded, and its
        // four tiles must attach.
        mesh->CreateRuntimeMesh();
        ASSERT_NE(mesh->GetTileMesh(), nullptr);
        EXPECT_EQ(mesh->GetTileMesh()->GetAttachedTileCount(), 4);
        mesh->ReleaseRuntimeMesh();
        DestroyObjectNowLocked(mesh);
    }
}

TEST(NavMeshAsset, ADeclaredMeshLeavesItsTilesRoomForThePiecesACarvingCutsThemInto)
{
    // Tile 0 of the grid holds two quads, as many polygons as its fullest tile: a box over the
    // middle of the first quad cuts it into several pieces, more than the declared count.
    const std::string declaration = ReferenceFile("grid_declared.json");
    ASSERT_FALSE(declaration.empty()) << "the navigation tests' fixtures";
    NavMesh* mesh = BuildDeclaredMesh(declaration);
    ASSERT_NE(mesh, nullptr);
    mesh->CreateRuntimeMesh();
    ASSERT_NE(mesh->GetTileMesh(), nullptr);
    NavCarveBox box{};
    const float centre[3] = {2.5F, 0.0F, 5.0F};
    for (int k = 0; k < 3; ++k)
    {
        // For k = 0, 1, 2 this sets elements 0, 5 and 10, the diagonal of a 4x4 matrix, while 12
        // to 14 take the centre. Together with element 15, set after the loop, the transform is a
        // pure translation; the other elements are zero from the initialiser.
        box.transform[5 * k] = 1.0F;
        box.transform[12 + k] = centre[k];
        box.halfSizes[k] = 1.0F;
        // The bounds are filled in by hand and must agree with the transform and half sizes.
        // Without rotation they are the centre plus and minus 1: x from 1.5 to 3.5, y from -1 to
        // 1, z from 4 to 6.
        box.bounds.min[k] = centre[k] - 1.0F;
        box.bounds.max[k] = centre[k] + 1.0F;
    }
    box.transform[15] = 1.0F;
    const std::vector<uint8_t>& set = mesh->GetMeshData();
    // Carving takes both the live tile mesh, whose tile 0 it changes, and the stored bytes of the
    // set. The set is a reference into the mesh, so the mesh must outlive this call.
    EXPECT_EQ(CarveTile(*mesh->GetTileMesh(), 0, &box, 1, set.data(), set.size()), NavCarveResult::kCarved);
    const NavTile* carved = mesh->GetTileMesh()->TileAtIndex(0);
    ASSERT_NE(carved, nullptr);
    EXPECT_GT(carved->header->polygonCount, 2);
    mesh->ReleaseRuntimeMesh();
    DestroyObjectNowLocked(mesh);
}

// These declarations are all valid JSON that parses. The geometry is judged in CreateObjects, so
// the refusal is looked for in the log.
TEST(NavMeshAsset, DeclaredPolygonsTheTileFormatCannotHoldStopTheBuildWithTheirPlace)
{
    // Listed in the winding the format accepts, so the case using it fails for its repeated tile
    // and not for its polygon.
    const std::string square = R"([[0, 0, 0], [0, 0, 5], [5, 0, 5], [5, 0, 0]])";
    const auto mesh = [](const std::string& tiles) {
        return R"({"name": "Yard", "tileSize": 10, "walkableHeight": 2, "walkableRadius": 0.4, "walkableClimb": 0.5, "tiles": )" +
               tiles + "}";
    };
    struct Case
    {
        std::string navMesh;
        const char* message;
    };
    // Each case aims at one rule. The seven-corner polygon is convex and correctly wound, so its
    // count is what fails. The four-corner one turns inward at (2, 2), and the triangle runs
    // opposite to the square above. With a tile size of 10, x = 12 leaves tile (0, 0), and corner
    // 2 is the first such corner counting from zero. The link ending at x = 25 lands in tile
    // column 2, two away from its start, beyond the adjacent column.
    const Case cases[] = {
        {mesh(R"([{"x": 0, "y": 0, "polygons": [{"vertices": [[0, 0, 0], [0, 0, 4], [1, 0, 6], [3, 0, 7], [6, 0, 6], [7, 0, 3], [5, 0, 0]]}]}])"),
         "navMeshes[0].tiles[0].polygons[0]: a polygon has 3 to 6 corners, not 7"},
        {mesh(R"([{"x": 0, "y": 0, "polygons": [{"vertices": [[0, 0, 0], [0, 0, 6], [2, 0, 2], [6, 0, 0]]}]}])"),
         "navMeshes[0].tiles[0].polygons[0]: not convex in the tile format's winding"},
        {mesh(R"([{"x": 0, "y": 0, "polygons": [{"vertices": [[0, 0, 0], [5, 0, 5], [0, 0, 5]]}]}])"),
         "navMeshes[0].tiles[0].polygons[0]: not convex in the tile format's winding"},
        {mesh(R"([{"x": 0, "y": 0, "polygons": [{"vertices": [[8, 0, 0], [8, 0, 5], [12, 0, 5], [12, 0, 0]]}]}])"),
         "navMeshes[0].tiles[0].polygons[0]: corner 2 lies outside tile (0, 0)"},
        {mesh(R"([{"x": 0, "y": 0, "polygons": [{"vertices": )" + square + R"(}]}, {"x": 0, "y": 0}])"),
         "navMeshes[0].tiles[1]: a second tile at (0, 0)"},
        {mesh(R"([{"x": 0, "y": 0, "offMeshConnections": [{"name": "Far", "start": [1, 0, 1], "end": [25, 0, 1]}]}])"),
         "navMeshes[0].tiles[0].offMeshConnections[0].end: lies beyond the tiles around its own"},
        {mesh("[]"), "navMeshes[0].tiles: declares no tile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.navMesh);
        TemporaryFolder folder;
        ProjectDescription project;
        ASSERT_TRUE(ParseNavProject(folder, c.navMesh, project));
        DataBuilder builder;
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }
}

TEST(NavMeshAsset, ALinkNamesADeclaredConnectionAndTheSettingsNameTheMeshByItsName)
{
    TemporaryFolder folder;
    const std::string grid = ReferenceFile("grid_declared.json");
    ASSERT_FALSE(grid.empty());
    // Here the settings name the mesh by a plain string, where WriteNavScene uses an object with
    // an "asset" key. The link gives its polygon as a mesh and connection name, which the build
    // must turn into a number.
    WriteTextFile(folder / "S.json", R"({"managers": [{"class": "NavMeshSettings", "fields": {"m_NavMesh": "Yard"}}],
        "gameObjects": [{"name": "Start", "id": "start"}, {"name": "End", "id": "end"},
            {"name": "Link", "components": [{"class": "OffMeshLink", "fields": {
                "m_Start": {"ref": "start", "component": "Transform"}, "m_End": {"ref": "end", "component": "Transform"},
                "m_DtPolyRef": {"navMesh": "Yard", "connection": "Jump"}, "m_CostOverride": 2.5}}]}],
        "navMeshes": [)" + grid + "]}");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, ""));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    int64_t linkID = 0, meshID = 0, settingsID = 0;
    OffMeshLink* link = ReadBuiltOfClass<OffMeshLink>(builder, folder, linkID);
    ASSERT_NE(link, nullptr);
    // Four tiles (2 tile bits), the 15 polygon bits a tile may fill when carved, salt 1: "Jump"
    // is polygon 2 (after the two quads) of tile 1.
    EXPECT_EQ(link->GetDtPolyRef(), (1u << 17) | (1u << 15) | 2u);
    // Both ends must resolve, and to different transforms, so a lost reference or two ends bound
    // to one object is caught.
    EXPECT_NE(link->GetStartTransform().GetInstanceID(), 0);
    EXPECT_NE(link->GetEndTransform().GetInstanceID(), 0);
    EXPECT_NE(link->GetStartTransform().GetInstanceID(), link->GetEndTransform().GetInstanceID());
    EXPECT_EQ(link->GetCostOverride(), 2.5F);
    // Copied out because the link is destroyed on the next line, while the reference is needed
    // once the mesh is loaded.
    const NavPolyRef ref = link->GetDtPolyRef();
    DestroyObjectNowLocked(link);

    NavMesh* mesh = ReadBuiltOfClass<NavMesh>(builder, folder, meshID);
    ASSERT_NE(mesh, nullptr);
    mesh->CreateRuntimeMesh();
    ASSERT_NE(mesh->GetTileMesh(), nullptr);
    // Looks the link's number up in the loaded tile mesh. This ties the value computed by the
    // build to the numbering the runtime uses, beyond the bit pattern checked above.
    const NavOffMeshConnection* connection = mesh->GetTileMesh()->StaticConnectionOf(ref);
    ASSERT_NE(connection, nullptr) << "the reference names the baked connection";
    EXPECT_EQ(connection->positions[0], 12.0F);
    mesh->ReleaseRuntimeMesh();
    DestroyObjectNowLocked(mesh);
    NavMeshSettings* settings = ReadBuiltOfClass<NavMeshSettings>(builder, folder, settingsID);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetNavMesh().GetInstanceID(), meshID);
    DestroyObjectNowLocked(settings);

    // A connection the mesh does not declare, and a mesh given by bytes, are refused.
    const std::pair<std::string, const char*> refused[] = {
        {R"({"navMesh": "Yard", "connection": "Leap"})", "\"Yard\" has no off-mesh connection named \"Leap\""},
        {R"({"navMesh": "Garden", "connection": "Jump"})", "the scene has no navigation mesh named \"Garden\""},
    };
    // Each value has one wrong half: "Leap" is asked of a mesh that exists, and "Jump" of a mesh
    // that does not. Both are refused during parsing, so the message is found in the error string.
    for (const auto& [value, message] : refused)
    {
        TemporaryFolder other;
        WriteTextFile(other / "S.json", R"({"gameObjects": [{"name": "Link", "components": [{"class": "OffMeshLink",
            "fields": {"m_DtPolyRef": )" + value + R"(}}]}], "navMeshes": [)" + grid + "]}");
        ProjectDescription refusedProject;
        const std::string text = std::string(R"({"globalManagers": [)") + kBuilderTestManagers + R"(], "levels": ["S.json"]})";
        std::string error;
        EXPECT_FALSE(ParseProjectDescription(text, "Project.json", other.Path(), refusedProject, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}
TEST(NavMeshAsset, ListedTerrainsRefineTheMeshAtTheirObjectsPositionWithTheDataTheirCollidersName)
{
    const std::string grid = ReferenceFile("grid_declared.json");
    ASSERT_FALSE(grid.empty());
    // The declaration with its heightmaps added before its closing brace.
    const auto withTerrains = [&](const std::string& terrains) {
        // Cuts the text at its last closing brace and adds the new key and a fresh brace. For
        // example, {"a": 1} becomes {"a": 1, "heightmaps": [...]}. Whatever followed the old brace
        // is dropped.
        return grid.substr(0, grid.rfind('}')) + R"(, "heightmaps": )" + terrains + "}";
    };
    // This fragment ends in a comma, so another key must follow it. Heightmaps refer to objects by
    // "id", not "name". "ground" carries a collider that names "Hills"; "rock" has no components
    // and serves the second refusal below.
    const std::string objects = R"("terrainData": [{"name": "Hills", "resolution": 33, "size": [20, 5, 20]}],
        "gameObjects": [{"name": "Ground", "id": "ground", "transform": {"position": [1, -2, 3]},
            "components": [{"class": "TerrainCollider", "fields": {"m_TerrainData": "Hills"}}]},
            {"name": "Rock", "id": "rock"}],)";
    TemporaryFolder folder;
    WriteTextFile(folder / "S.json", R"({"managers": [{"class": "NavMeshSettings", "fields": {"m_NavMesh": "Yard"}}],)" +
                                         objects + R"("navMeshes": [)" + withTerrains(R"([{"terrain": "ground"}])") + "]}");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, ""));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    int64_t meshID = 0, dataID = 0;
    NavMesh* mesh = ReadBuiltOfClass<NavMesh>(builder, folder, meshID);
    ASSERT_NE(mesh, nullptr);
    // Fatal, because the next line takes element 0.
    ASSERT_EQ(mesh->GetHeightmaps().size(), 1u);
    const HeightmapData& heightmap = mesh->GetHeightmaps()[0];
    // The position must be that of the "Ground" object's transform. Exact comparison works since
    // 1, -2 and 3 are represented exactly as floats.
    EXPECT_EQ(heightmap.position.x, 1.0F);
    EXPECT_EQ(heightmap.position.y, -2.0F);
    EXPECT_EQ(heightmap.position.z, 3.0F);
    // Saved before the mesh goes, to be compared with the ID of the terrain data found next. No
    // runtime mesh was created in this test, so there is none to release.
    const int terrainData = heightmap.terrainData.GetInstanceID();
    DestroyObjectNowLocked(mesh);
    Object* data = ReadBuiltOfClass<TerrainData>(builder, folder, dataID);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(terrainData, dataID) << "the collider's terrain data";
    DestroyObjectNowLocked(data);

    // Both lists are well formed and pass the parser. Whether the object exists and has a collider
    // with terrain data is settled in CreateObjects, which logs the refusal.
    const std::pair<const char*, const char*> refused[] = {
        {R"([{"terrain": "cliff"}])", "navMeshes[0].heightmaps[0].terrain: the scene has no root game object \"cliff\""},
        {R"([{"terrain": "rock"}])", "navMeshes[0].heightmaps[0].terrain: \"rock\" has no TerrainCollider naming its \"m_TerrainData\""},
    };
    for (const auto& [terrains, message] : refused)
    {
        TemporaryFolder other;
        WriteTextFile(other / "S.json", std::string("{") + objects + R"("navMeshes": [)" + withTerrains(terrains) + "]}");
        ProjectDescription refusedProject;
        ASSERT_TRUE(ParseBuilderTestProject(other.Path(), R"(["S.json"])", refusedProject, ""));
        DataBuilder refusing;
        LogCapture log;
        EXPECT_FALSE(refusing.CreateObjects(refusedProject));
        EXPECT_TRUE(log.AnyMessageContains(message)) << log.Text();
    }
}
} // namespace
