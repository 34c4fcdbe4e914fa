// Navigation meshes of a scene description: the tile set's bytes stored as the mesh asset the
// level's navigation settings name, and the sets the engine's tile mesh would refuse.

#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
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
    wrongMagic[0] ^= 0x7F;
    WriteTextFile(folder / "Nav/WrongMagic.bin", wrongMagic);
    WriteTextFile(folder / "Nav/Short.bin", grid.substr(0, 100));
    std::ifstream empty(std::string(TestDataFolder()) + "/NavigationReference/empty_set.bin", std::ios::binary);
    WriteTextFile(folder / "Nav/Empty.bin", std::string(std::istreambuf_iterator<char>(empty), std::istreambuf_iterator<char>()));
    WriteTextFile(folder / "S.json", R"({"managers": [{"class": "NavMeshSettings", "fields": {"m_NavMesh": {"asset": "Yard"}}}],
        "navMeshes": [)" + navMeshes + "]}");
}

bool ParseNavProject(TemporaryFolder& folder, const std::string& navMeshes, ProjectDescription& project)
{
    WriteNavScene(folder, navMeshes);
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "");
}

template <typename T>
T* ReadBuiltOfClass(const DataBuilder& builder, TemporaryFolder& folder, int64_t& instanceID)
{
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object == nullptr || object->GetCachedClassID() != T::kClassID)
                continue;
            instanceID = entry.instanceID;
            SerializedFile file;
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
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
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    int64_t meshID = 0, settingsID = 0;
    NavMesh* mesh = ReadBuiltOfClass<NavMesh>(builder, folder, meshID);
    ASSERT_NE(mesh, nullptr);
    const std::string grid = GridTileSet();
    EXPECT_EQ(std::string(mesh->GetMeshData().begin(), mesh->GetMeshData().end()), grid) << "the bytes as stored";
    EXPECT_STREQ(mesh->GetName(), "Yard");
    mesh->CreateRuntimeMesh();
    ASSERT_NE(mesh->GetTileMesh(), nullptr);
    EXPECT_EQ(mesh->GetTileMesh()->GetAttachedTileCount(), 4);
    mesh->ReleaseRuntimeMesh();
    DestroyObjectNowLocked(mesh);

    NavMeshSettings* settings = ReadBuiltOfClass<NavMeshSettings>(builder, folder, settingsID);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetNavMesh().GetInstanceID(), meshID) << "the settings name the built asset";
    DestroyObjectNowLocked(settings);
}

TEST(NavMeshAsset, TileSetsTheTileMeshRefusesAndUnbuiltFormsStopTheBuildWithTheirPlace)
{
    struct Case
    {
        const char* navMesh;
        const char* message;
        bool parses;
    };
    const Case cases[] = {
        {R"({"tileSet": "Nav/Yard.bin"})", "navMeshes[0]: a navigation mesh needs a \"name\" and a \"tileSet\"", false},
        {R"({"name": "Yard", "tileSize": 10, "tiles": []})",
         "navMeshes[0].tiles: declared tiles are not built yet; give the tile set's bytes as \"tileSet\"", false},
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
            const std::string text = std::string(R"({"globalManagers": [)") + kBuilderTestManagers + R"(], "levels": ["S.json"]})";
            std::string error;
            EXPECT_FALSE(ParseProjectDescription(text, "Project.json", folder.Path(), project, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ParseNavProject(folder, c.navMesh, project));
        DataBuilder builder;
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }
}
} // namespace
