// Terrain assets of a scene description, as the builder writes them and the engine reads them
// back: the heights through the engine's own height map (its patch tables stored as it computes
// them), the splats, alphamaps and trees.

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// 33 samples a side make 32 intervals, which is the divisor behind the expected scale further
// down.
constexpr int kSide = 33;

// Sample (x, y) of the hills, 0 ... 32766.
int HillSample(int x, int y)
{
    // The remainder keeps samples within 0 to 32766, which fits a signed 16-bit height. The
    // formula treats x and y differently so that swapped axes show: (1, 2) gives 911 + 148 = 1059,
    // while (2, 1) gives 1822 + 37 = 1859.
    return (x * 911 + y * y * 37) % 32767;
}

// Writes every source file the terrain descriptions refer to: the splat image, the raw heights,
// the alphamap weights and the tree prefab. It must run before a project that names them is parsed
// or built.
void WriteTerrainFiles(TemporaryFolder& folder)
{
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    ASSERT_TRUE(EncodeImageToPNGFile(PixelImage(4, 4, 16, kTexFormatRGBA32, rgba.data()), folder / "grass.png"));
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Terrain");
    std::string heights;
    // x is the outer loop, so sample (x, y) lies at index x * 33 + y of the file. At two bytes
    // each the file takes 33 * 33 * 2 = 2178 bytes, the number one of the refusal messages quotes.
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
        {
            const int raw = HillSample(x, y);
            // Low byte first: 1059 is 0x0423 and is stored as 0x23, 0x04.
            heights.push_back(static_cast<char>(raw & 0xFF));
            heights.push_back(static_cast<char>(raw >> 8));
        }
    WriteTextFile(folder / "Terrain/Hills.r16", heights);
    // 16 x 16 texels of two layers: layer 0 weighs x * 16, layer 1 the rest.
    std::string weights;
    // Here y is the outer loop, unlike in the heights. The two weights of a texel lie side by side
    // and add up to 255: at x = 3 they are 48 and 207. The file takes 16 * 16 * 2 = 512 bytes.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            weights.push_back(static_cast<char>(x * 16));
            weights.push_back(static_cast<char>(255 - x * 16));
        }
    WriteTextFile(folder / "Terrain/Hills.alpha", weights);
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Prefabs");
    WriteTextFile(folder / "Prefabs/Pine.json", R"({"name": "Pine"})");
}

bool ParseTerrainProject(TemporaryFolder& folder, const std::string& terrain, ProjectDescription& project)
{
    // The sources come first; the scene written next names grass.png, and the terrain text may
    // name the height and alphamap files.
    WriteTerrainFiles(folder);
    // The terrain text is spliced in as the one element of "terrainData". The collider refers to
    // the asset by the name "Hills", which kHills provides.
    WriteTextFile(folder / "S.json", R"({"textures": [{"name": "Grass", "image": "grass.png"}],
        "gameObjects": [{"name": "Ground", "components": [{"class": "TerrainCollider",
                                                            "fields": {"m_TerrainData": "Hills"}}]}],
        "terrainData": [)" + terrain + "]}");
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "");
}

// Some values are left out on purpose of the checks below: the first splat has no tile size and
// the tree no width scale, so their defaults are tested along with the values given here.
constexpr const char* kHills = R"({"name": "Hills", "resolution": 33, "size": [64, 20, 48],
    "heights": "Terrain/Hills.r16", "alphamaps": "Terrain/Hills.alpha",
    "splats": [{"texture": "Grass"}, {"texture": "Grass", "tileSize": [5, 5], "tileOffset": [1, 2]}],
    "treePrototypes": [{"prefab": "Pine"}],
    "trees": [{"prototype": 0, "position": [0.5, 0, 0.25], "heightScale": 2}],
    "fields": {"m_SplatDatabase": {"m_BaseMapResolution": 256}}})";

// The built object of the class and name, read back from its file.
template <typename T>
T* ReadBuilt(const DataBuilder& builder, TemporaryFolder& folder, const std::string& name)
{
    // Searches the objects still loaded from the build for an exact class and name, then reads the
    // first match from the file that holds it. The result is a new object that the caller must
    // destroy. If nothing matches, the test is marked as failed and null comes back, so callers
    // assert on the pointer before using it.
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            // An entry whose object is no longer loaded is skipped rather than dereferenced.
            if (object == nullptr || object->GetCachedClassID() != T::kClassID || name != object->GetName())
                continue;
            SerializedFile file;
            EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                          kSerializedFileCacheBlockSize, 2, 0, 0));
            // Declared after the file, so it is destroyed before the file when the function
            // returns; the object read outlives both.
            BuiltReferences references(builder, file, fileIndex);
            return ReadBack<T>(file, *file.FindObject(entry.pathID));
        }
    ADD_FAILURE() << "no " << name << " was built";
    return nullptr;
}

TEST(TerrainDataAsset, TheBuiltAssetCarriesTheEnginesPatchTablesSplatsAlphamapsAndTrees)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ParseTerrainProject(folder, kHills, project));
    DataBuilder builder;
    {
        // Holds the log of the build in this block, so that its text can be shown if a step fails.
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    TerrainData* data = ReadBuilt<TerrainData>(builder, folder, "Hills");
    ASSERT_NE(data, nullptr);

    // The same heights through a height map of the engine: every table entry as it computes it.
    Heightmap expected;
    ASSERT_TRUE(expected.SetResolution(kSide));
    expected.SetSize(Vector3f(64, 20, 48));
    std::vector<float> values(kSide * kSide);
    // The array for SetHeights has y as its slow index, the reverse of the file, so the index is y
    // * 33 + x. Dividing by 32766 maps the samples to 0 ... 1, the largest possible sample
    // becoming exactly 1.
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            values[y * kSide + x] = static_cast<float>(HillSample(x, y)) / 32766.0F;
    ASSERT_TRUE(expected.SetHeights(0, 0, kSide, kSide, values.data(), 0));
    const Heightmap& map = data->GetHeightmap();
    EXPECT_EQ(map.GetWidth(), kSide);
    // Spacing between samples is size over intervals: 64 / 32 = 2 and 48 / 32 = 1.5. The vertical
    // component is the full height of 20.
    EXPECT_EQ(map.GetScale(), Vector3f(2.0F, 20.0F, 1.5F));
    EXPECT_EQ(std::vector<int16_t>(map.GetRawHeights().begin(), map.GetRawHeights().end()),
              std::vector<int16_t>(expected.GetRawHeights().begin(), expected.GetRawHeights().end()));
    // Index 35 must hold 1059; a transposed map would hold 1859 there. This ties the result to the
    // file itself, where the comparison above ties it to the engine's map.
    EXPECT_EQ(map.GetRawHeights()[1 * kSide + 2], HillSample(1, 2)) << "x is the slow index of the file and the map";
    // Floats are compared exactly, which asks for the same arithmetic on the same input and not
    // just for close results.
    EXPECT_EQ(std::vector<float>(map.GetPrecomputedErrors().begin(), map.GetPrecomputedErrors().end()),
              std::vector<float>(expected.GetPrecomputedErrors().begin(), expected.GetPrecomputedErrors().end()));
    // Two empty or all-zero tables would also be equal, so one entry has to be above zero.
    EXPECT_GT(map.GetPrecomputedErrors()[4], 0.0F);
    EXPECT_EQ(std::vector<float>(map.GetMinMaxPatchHeights().begin(), map.GetMinMaxPatchHeights().end()),
              std::vector<float>(expected.GetMinMaxPatchHeights().begin(), expected.GetMinMaxPatchHeights().end()));

    SplatDatabase& splats = data->GetSplatDatabase();
    ASSERT_EQ(splats.GetSplatPrototypes().size(), 2U);
    // The description gives the first splat no tile size, so this is the default.
    EXPECT_EQ(splats.GetSplatPrototypes()[0].tileSize, Vector2f(15, 15));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileOffset, Vector2f(1, 2));
    EXPECT_NE(splats.GetSplatPrototypes()[1].texture.GetInstanceID(), 0);
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    // Comes from the "fields" block of the description, which reaches into the nested splat
    // database.
    EXPECT_EQ(splats.GetBaseMapResolution(), 256);
    // Two layers share one texture, the first in red and the second in green.
    ASSERT_EQ(splats.GetAlphaTextures().size(), 1U);
    Texture2D* alpha = ReadBuilt<Texture2D>(builder, folder, "SplatAlpha 0");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetDataWidth(), 16);
    EXPECT_EQ(alpha->GetTextureFormat(), kTexFormatARGB32);
    // Level 0, texel (3, 5): layer 0 weighs 3 * 16 = 48 and layer 1 weighs 255 - 48 = 207. The
    // tolerance is half a step of 8 bits, and blue is zero as there is no third layer.
    const ColorRGBAf texel = alpha->GetPixel(0, 3, 5);
    EXPECT_NEAR(texel.r * 255.0F, 48, 0.5F);
    EXPECT_NEAR(texel.g * 255.0F, 207, 0.5F);
    EXPECT_EQ(texel.b, 0.0F);

    TreeDatabase& trees = data->GetTreeDatabase();
    ASSERT_EQ(trees.GetTreePrototypes().size(), 1U);
    EXPECT_NE(trees.GetTreePrototypes()[0].prefab.GetInstanceID(), 0);
    ASSERT_EQ(trees.GetInstances().size(), 1U);
    EXPECT_EQ(trees.GetInstances()[0].position, Vector3f(0.5F, 0, 0.25F));
    EXPECT_EQ(trees.GetInstances()[0].heightScale, 2.0F);
    // Not given in the description, in contrast to the height scale, so the default of 1 applies.
    EXPECT_EQ(trees.GetInstances()[0].widthScale, 1.0F);
    // A terrain collider of the level names the asset.
    size_t colliders = 0;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* collider = dynamic_cast<TerrainCollider*>(Object::FindLoaded(entry.instanceID)))
            {
                ++colliders;
                ASSERT_NE(collider->GetTerrainData(), nullptr);
                EXPECT_STREQ(collider->GetTerrainData()->GetName(), "Hills");
            }
    EXPECT_EQ(colliders, 1U);
    // Both were read back by ReadBuilt, so the test has to destroy them.
    DestroyObjectNowLocked(alpha);
    DestroyObjectNowLocked(data);
}

TEST(TerrainDataAsset, DescriptionsTheBuilderCannotMakeAreRefusedWithTheirPlace)
{
    struct Case
    {
        std::string terrain;
        const char* message;
        // Tells which stage refuses the description. False means parsing fails and the reason is
        // in the error string; true means parsing succeeds and CreateObjects fails, with the
        // reason in the log.
        bool parses;
    };
    // The numbers in the messages follow from the files: 65 * 65 * 2 = 8450 bytes are needed
    // against 2178 present, and 512 bytes of one layer are 512 texels, which lies between 22² =
    // 484 and 23² = 529 and so is no square.
    const Case cases[] = {
        {R"({"resolution": 33})", "a terrain data needs a \"name\"", false},
        {R"({"name": "T", "size": [64, 0, 64]})", "terrainData[0].size: each size must be a finite number above 0", false},
        {R"({"name": "T", "trees": [{"prototype": 0, "position": [0, 0, 0]}]})",
         "terrainData[0].trees[0].prototype: the terrain data has 0 tree prototypes", false},
        {R"({"name": "T", "treePrototypes": [{"prefab": "Pine"}],
             "trees": [{"prototype": 0, "position": [0, 0, 0], "widthScale": -1}]})",
         "terrainData[0].trees[0].widthScale: expected a finite number above 0", false},
        {R"({"name": "T", "resolution": 65, "heights": "Terrain/Hills.r16"})",
         "terrainData[0].heights: the file holds 2178 bytes; 65 x 65 samples take 8450", true},
        {R"({"name": "T", "splats": [{"texture": "Sand"}]})",
         "terrainData[0].splats[0].texture: the scene has no texture named \"Sand\"", true},
        {R"({"name": "T", "splats": [{"texture": "Grass"}], "alphamaps": "Terrain/Hills.alpha"})",
         "terrainData[0].alphamaps: the file holds 512 bytes; 1 layers need a square", true},
        {R"({"name": "T", "alphamaps": "Terrain/Missing.alpha", "splats": [{"texture": "Grass"}]})",
         "cannot read the file \"Terrain/Missing.alpha\"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.terrain);
        TemporaryFolder folder;
        ProjectDescription project;
        if (!c.parses)
        {
            WriteTerrainFiles(folder);
            WriteTextFile(folder / "S.json", R"({"textures": [{"name": "Grass", "image": "grass.png"}], "terrainData": [)" +
                                                 c.terrain + "]}");
            std::string error;
            // Parses directly instead of through ParseTerrainProject, which hands back no error
            // text.
            const std::string text = std::string(R"({"globalManagers": [)") + kBuilderTestManagers +
                                     R"(], "levels": ["S.json"]})";
            EXPECT_FALSE(ParseProjectDescription(text, "Project.json", folder.Path(), project, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(ParseTerrainProject(folder, c.terrain, project));
        DataBuilder builder;
        // Starts after parsing, so the message has to come from creating the objects.
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }
}
} // namespace
