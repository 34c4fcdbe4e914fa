// VORTA_OWN_UNIT: its helpers share names with other builder tests'.
#include "Tools/DataBuilder/AtlasPacker.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/DataBuilder/SoundConversion.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/PolygonTessellator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tests/Tools/DataBuilder/ManagedFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// A picture, row 0 the top: a transparent border of `border` pixels round an opaque pattern that
// differs at every pixel and between pictures.
struct Picture
{
    int width = 0;
    int height = 0;
    // Four bytes a pixel without padding between rows, so the size is width * height * 4. At()
    // relies on that and does not check its coordinates. Widening to size_t comes before the
    // multiplication, so the offset is not computed in int.
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// The colour channels wrap round at 256, while alpha stays between 128 and 255, so trimming
// removes exactly the border. With border 3 and seed 1 the pixel (3, 3) is (52, 32, 59, 135). A
// border of half the height or more leaves the picture wholly transparent: 6 x 4 with border 2 has
// no row left to fill.
Picture MakePicture(int width, int height, int border, int seed)
{
    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    for (int y = border; y < height - border; ++y)
        for (int x = border; x < width - border; ++x)
        {
            uint8_t* pixel = picture.rgba.data() + (size_t(y) * width + x) * 4;
            pixel[0] = uint8_t(x * 7 + seed * 31);
            pixel[1] = uint8_t(y * 5 + seed * 17);
            pixel[2] = uint8_t((x ^ y) + seed * 59);
            pixel[3] = uint8_t(128 + (x + y + seed) % 128);
        }
    return picture;
}

// A failed assertion here ends this helper and not the test that called it. The test goes on and
// fails at the build that misses the picture.
void WritePicture(const std::string& path, const Picture& picture)
{
    OwnedPixelImage image(picture.width, picture.height, kTexFormatRGBA32);
    // The picture's row 0 is its top, while the image's rows count from the bottom. The rows are
    // therefore copied in reverse order.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.At(0, y), size_t(picture.width) * 4, image.GetRowPtr(picture.height - 1 - y));
    ASSERT_TRUE(EncodeImageToPNGFile(image, path));
}

// The form in which two-component managed values are read below. The members have to stay two
// floats in this order.
struct Vec2
{
    float x, y;
};
// Likewise for three components. Tests that work in the image plane use x and y and check z
// separately.
struct Vec3
{
    float x, y, z;
};

// A test may edit m_Images and m_Pictures before it calls WriteContent. Each test gets a fixture
// object of its own, so the edits do not reach another test.
class AtlasTest : public ::testing::Test
{
protected:
    // The tests read managed fields, which needs the script runtime. A fatal failure in SetUp
    // keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }

    // The five fixture pictures and the scene that packs them, on pages of 128 pixels at most
    // (the two large ones cannot share a page).
    void WriteContent(TemporaryFolder& folder, const std::string& extraAtlasKeys = "")
    {
        // The files are named a.png to e.png by the picture's index, and m_Images refers to them
        // by these names. A changed number or order of pictures has to be matched there.
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            WritePicture(folder / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
        // The atlas below names this shader, and an atlas whose shader does not exist is refused.
        WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
        // The extra keys are pasted directly after the last key of the atlas, so a non-empty text
        // has to start with a comma, as in , "format": "ARGB32".
        WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}],
            "atlases": [{"name": "Fish", "shader": "Sprites/Plain",
            "maxPageSize": 128, "padding": 2, "orthoSize": 2, "targetHeight": 200, "resourcePath": "atlases/fish")" +
                                             extraAtlasKeys + R"(,
            "images": )" + m_Images + "}]}");
    }

    // Builds the folder's content into itself, or into `output`.
    bool Build(TemporaryFolder& folder, DataBuilder& builder, LogCapture& log, const std::string& output = "")
    {
        ProjectDescription project;
        // The extra managers matter to the checks: the resource manager is what lists the atlas
        // under its "resourcePath".
        if (!ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project,
                                     R"(["Assembly-CSharp.dll", "BuilderTestScripts.dll"])",
                                     R"(, {"class": "ResourceManager"}, {"class": "ScriptMapper"})"))
            return false;
        // A build that went through but logged a message containing "error" counts as failed too.
        // The caller therefore has to open the capture before calling.
        return builder.CreateObjects(project) && builder.WriteFiles(output.empty() ? folder.Path() : output) &&
               !log.AnyMessageContains("error");
    }

    // The five entries cover the variations: a mesh and two box colliders, 2-D and 3-D physics,
    // named, pixel and default anchors, and one image kept untrimmed. Sprites are addressed by
    // their position in this list, 0 to 4.
    std::string m_Images = R"([
              {"name": "big_a", "image": "a.png", "collider": "Mesh", "colliderDepth": 2},
              {"name": "big_b", "image": "b.png", "anchor": "LowerLeft", "collider": "Box", "physics": "Physics2D"},
              {"name": "small", "image": "c.png", "anchor": [10, 5], "trim": false},
              {"name": "dot", "image": "d.png", "anchor": "UpperRight"},
              {"name": "thin", "image": "e.png", "collider": "Box", "colliderDepth": 3}])";
    // 100 x 90 with a border of 3; 90 x 100; 20 x 12 with a border of 2 kept (not trimmed);
    // 1 x 1; 3 x 40 with a border of 1.
    std::vector<Picture> m_Pictures{MakePicture(100, 90, 3, 1), MakePicture(90, 100, 0, 2), MakePicture(20, 12, 2, 3),
                                    MakePicture(1, 1, 0, 4), MakePicture(3, 40, 1, 5)};
};

// The atlas behaviour of the built shared assets, read back from the file.
MonoBehaviour* ReadAtlasBack(const DataBuilder& builder, const TemporaryFolder& folder, SerializedFile& file,
                             size_t& fileIndex)
{
    // Finds the first behaviour whose script class is the atlas, then reads its stored copy. The
    // result is null if there is no atlas or its file does not open. The caller supplies the file
    // object and destroys the returned copy itself.
    for (size_t f = 0; f < builder.GetFiles().size(); ++f)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[f].objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (behaviour->GetScriptClassName() == "qirnSpriteAtlas")
                {
                    fileIndex = f;
                    // An EXPECT, because the function returns a value. The read goes on in
                    // whichever file the atlas was found in.
                    EXPECT_EQ(builder.GetFiles()[f].fileName, "sharedassets0.assets");
                    if (!file.OpenFromPath(folder / builder.GetFiles()[f].fileName, nullptr,
                                           kSerializedFileCacheBlockSize, 2, 0, 0))
                        return nullptr;
                    BuiltReferences references(builder, file, f);
                    return ReadBack<MonoBehaviour>(file, *file.FindObject(entry.pathID));
                }
    return nullptr;
}

// The expected geometry is computed here from the pictures, anchors and scale, independently of
// the builder. The pixels are then looked up through the stored UVs, so the check does not depend
// on where the packer put each image.
TEST_F(AtlasTest, EverySpriteSamplesItsOwnPixelsFromItsPageWithTheGeometryAndFactorsTheToolkitReads)
{
    TemporaryFolder folder;
    WriteContent(folder);
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(Build(folder, builder, log)) << log.Text();
    SerializedFile file;
    size_t fileIndex = 0;
    MonoBehaviour* copy = ReadAtlasBack(builder, folder, file, fileIndex);
    ASSERT_NE(copy, nullptr);
    MonoObject* atlas = copy->GetInstance();
    ASSERT_NE(atlas, nullptr);

    EXPECT_EQ(ManagedValueField<int>(atlas, "dataVersion"), 3);
    // The scene's orthoSize is 2, stored as 1 / 2. The targetHeight of 200 is stored as its half,
    // 100.
    EXPECT_FLOAT_EQ(ManagedValueField<float>(atlas, "orthoSizeReciprocal"), 0.5F);
    EXPECT_FLOAT_EQ(ManagedValueField<float>(atlas, "targetHalfHeight"), 100.0F);
    const int stamp = ManagedValueField<int>(atlas, "buildStamp");
    EXPECT_GE(stamp, 0);
    // The upper limit is one below the largest 32-bit signed integer. The lower one leaves
    // negative numbers free for a test to mark a missing stamp.
    EXPECT_LE(stamp, 2147483646);
    EXPECT_EQ(ManagedStringField(atlas, "atlasName"), "Fish");
    MonoObject* materials = ManagedObjectField(atlas, "materials");
    MonoObject* textures = ManagedObjectField(atlas, "textures");
    // The kept parts of the large images are 94 x 84 and 90 x 100. Side by side they need 184
    // pixels and stacked 184 again, more than the page's 128 either way, so there are two pages.
    ASSERT_EQ(ManagedArrayLength(materials), 2u);
    ASSERT_EQ(ManagedArrayLength(textures), 2u);
    std::vector<Texture2D*> pages;
    for (size_t p = 0; p < 2; ++p)
    {
        // A managed reference carries an instance ID, and the object loaded under that ID is the
        // native one. A wrong type gives null in the cast and stops the test at the assertions
        // below.
        auto* material = dynamic_cast<Material*>(Object::FindLoaded(ManagedInstanceID(ManagedArrayObject(materials, p))));
        auto* page = dynamic_cast<Texture2D*>(Object::FindLoaded(ManagedInstanceID(ManagedArrayObject(textures, p))));
        ASSERT_NE(material, nullptr);
        ASSERT_NE(page, nullptr);
        // The two arrays run in parallel: material p draws page p. The comparison is by pointer,
        // so an equal copy of the page would not do.
        EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex")), page) << "material " << p;
        EXPECT_EQ(page->GetTextureFormat(), kTexFormatRGBA32);
        pages.push_back(page);
    }

    MonoObject* definitions = ManagedObjectField(atlas, "definitions");
    // Each image has one definition, in the order of the description. That is why the arrays below
    // are indexed like m_Pictures.
    ASSERT_EQ(ManagedArrayLength(definitions), m_Pictures.size());
    const char* const names[] = {"big_a", "big_b", "small", "dot", "thin"};
    // Kept rectangles (x, y, width, height, y from the top) and anchors in pixels, y from the top.
    const int kept[][4] = {{3, 3, 94, 84}, {0, 0, 90, 100}, {0, 0, 20, 12}, {0, 0, 1, 1}, {1, 1, 1, 38}};
    // Images without an anchor use their centre in whole pixels: "thin" is 3 wide and gets x = 3 /
    // 2 = 1, not 1.5. For "small" the anchor is the pair given in the scene.
    const float anchors[][2] = {{50, 45}, {0, 100}, {10, 5}, {1, 0}, {1, 20}};
    // Local units per pixel: the orthoSize of 2 spans half the target height, 100 pixels, so one
    // pixel is 2 / 100 = 0.02.
    const float s = 0.02F;
    for (size_t i = 0; i < m_Pictures.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        MonoObject* definition = ManagedArrayObject(definitions, i);
        EXPECT_EQ(ManagedStringField(definition, "name"), names[i]);
        const int materialId = ManagedValueField<int>(definition, "materialId");
        // Which page an image lands on is the packer's choice, so either index will do. The check
        // also guards the indexing of the materials and pages below.
        ASSERT_TRUE(materialId == 0 || materialId == 1);
        EXPECT_EQ(ManagedInstanceID(ManagedObjectField(definition, "material")),
                  ManagedInstanceID(ManagedArrayObject(materials, size_t(materialId))));
        const Vec2 texel = ManagedValueField<Vec2>(definition, "texelSize");
        EXPECT_FLOAT_EQ(texel.x, s);
        EXPECT_FLOAT_EQ(texel.y, s);

        // The quad covers the kept pixels at one texel each, placed from the anchor.
        MonoObject* positions = ManagedObjectField(definition, "positions");
        MonoObject* uvs = ManagedObjectField(definition, "uvs");
        // Four corners, of which 0 is the lower left and 3 the upper right. The two triangles
        // between them take six indices.
        ASSERT_EQ(ManagedArrayLength(positions), 4u);
        ASSERT_EQ(ManagedArrayLength(uvs), 4u);
        EXPECT_EQ(ManagedArrayLength(ManagedObjectField(definition, "indices")), 6u);
        const Vec3 lowerLeft = ManagedArrayValue<Vec3>(positions, 0);
        const Vec3 upperRight = ManagedArrayValue<Vec3>(positions, 3);
        const auto [kx, ky, kw, kh] = kept[i];
        // For "big_a" the left edge is (3 - 50) * 0.02 = -0.94.
        EXPECT_NEAR(lowerLeft.x, (kx - anchors[i][0]) * s, 1e-5);
        // Pixels count down from the top and local y goes up, hence the reversed difference: for
        // "big_a" the top edge is (45 - 3) * 0.02 = 0.84.
        EXPECT_NEAR(upperRight.y, (anchors[i][1] - ky) * s, 1e-5);
        EXPECT_NEAR(upperRight.x - lowerLeft.x, kw * s, 1e-5);
        EXPECT_NEAR(upperRight.y - lowerLeft.y, kh * s, 1e-5);
        MonoObject* meshBounds = ManagedObjectField(definition, "meshBounds");
        MonoObject* frameBounds = ManagedObjectField(definition, "fullFrameBounds");
        // Both bounds hold their centre at index 0 and their full size at index 1.
        ASSERT_EQ(ManagedArrayLength(meshBounds), 2u);
        ASSERT_EQ(ManagedArrayLength(frameBounds), 2u);
        EXPECT_NEAR(ManagedArrayValue<Vec3>(meshBounds, 1).x, kw * s, 1e-5);
        EXPECT_NEAR(ManagedArrayValue<Vec3>(meshBounds, 0).y, (lowerLeft.y + upperRight.y) / 2, 1e-5);
        const Vec3 frameCentre = ManagedArrayValue<Vec3>(frameBounds, 0), frameSize = ManagedArrayValue<Vec3>(frameBounds, 1);
        // The frame is the whole image with its transparent border, so its size comes from the
        // picture and not from the kept rectangle. For "big_a" that is 100 * 0.02 = 2 units
        // against a mesh width of 1.88.
        EXPECT_NEAR(frameSize.x, m_Pictures[i].width * s, 1e-5);
        EXPECT_NEAR(frameSize.y, m_Pictures[i].height * s, 1e-5);
        // The frame's left edge lies at the anchor's distance from pixel 0: -50 * 0.02 = -1 for
        // "big_a".
        EXPECT_NEAR(frameCentre.x - frameSize.x / 2, -anchors[i][0] * s, 1e-5);
        EXPECT_NEAR(frameCentre.y + frameSize.y / 2, anchors[i][1] * s, 1e-5);

        // Each kept pixel's centre, carried through the quad's UVs, lands on that pixel in the page.
        const Vec2 uvLowerLeft = ManagedArrayValue<Vec2>(uvs, 0), uvUpperRight = ManagedArrayValue<Vec2>(uvs, 3);
        const Texture2D& page = *pages[size_t(materialId)];
        const int pageWidth = page.GetDataWidth(), pageHeight = page.GetDataHeight();
        const uint8_t* pixels = page.GetRawImageData();
        int wrong = 0;
        for (int y = 0; y < kh; ++y)
            for (int x = 0; x < kw; ++x)
            {
                // Half a pixel is added so that the sample lies in the middle of a texel, where
                // rounding in the stored UVs cannot push it into the neighbour.
                const float u = uvLowerLeft.x + (x + 0.5F) / kw * (uvUpperRight.x - uvLowerLeft.x);
                // The rows y run down from the top of the picture while v grows upwards, so the
                // walk starts at the upper corner and subtracts.
                const float v = uvUpperRight.y - (y + 0.5F) / kh * (uvUpperRight.y - uvLowerLeft.y);
                const int tx = int(std::floor(u * pageWidth)), ty = int(std::floor(v * pageHeight));
                // Fatal, because the pointer computed next would otherwise leave the page's
                // pixels.
                ASSERT_TRUE(tx >= 0 && tx < pageWidth && ty >= 0 && ty < pageHeight) << x << ", " << y;
                const uint8_t* texel = pixels + (size_t(ty) * pageWidth + tx) * 4;
                // The source pixel is offset by the kept rectangle's corner, since trimming
                // removed the pixels before it. All four channels have to match. Mismatches are
                // counted so that a misplaced sprite gives one failure instead of thousands.
                wrong += !std::equal(texel, texel + 4, m_Pictures[i].At(kx + x, ky + y));
            }
        EXPECT_EQ(wrong, 0);
    }
    // Box colliders: the trimmed bounds' centre and half size; a 2-D box has no depth.
    const Vec3 boxHalf2D = ManagedArrayValue<Vec3>(ManagedObjectField(ManagedArrayObject(definitions, 1), "colliderPoints"), 1);
    // "big_b" is 90 pixels wide and has no border, so the half size is 45 * 0.02 = 0.9.
    EXPECT_NEAR(boxHalf2D.x, 45 * s, 1e-5);
    EXPECT_EQ(boxHalf2D.z, 0.0F);
    // The numbers checked here follow from the scene's words: "Physics2D" is stored as 1, and
    // "Box" as kind 2.
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 1), "physicsMode"), 1);
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 1), "colliderKind"), 2);
    const Vec3 boxHalf3D = ManagedArrayValue<Vec3>(ManagedObjectField(ManagedArrayObject(definitions, 4), "colliderPoints"), 1);
    // "thin" keeps 38 of its 40 rows after trimming, so the half height is 19 pixels.
    EXPECT_NEAR(boxHalf3D.y, 19 * s, 1e-5);
    // The colliderDepth of 3 is in local units already, so it is halved without the pixel scale.
    EXPECT_FLOAT_EQ(boxHalf3D.z, 1.5F);
    // "Mesh" is stored as kind 3, and an image without a collider, like "small", as 0.
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 0), "colliderKind"), 3);
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 2), "colliderKind"), 0);
    // The copy read from the file belongs to this test, and the builder's own objects are left
    // alone. The checks after this line use the builder and not the copy.
    DestroyObjectNowLocked(copy);

    // The resource manager lists the atlas; the report compares the packing with the reference packer.
    bool listed = false;
    // The search goes through the first file, where the resource manager is written, and not
    // through the shared assets that hold the atlas itself.
    for (const BuiltFile::Entry& entry : builder.GetFiles()[0].objects)
        if (auto* resources = dynamic_cast<ResourceManager*>(Object::FindLoaded(entry.instanceID)))
            for (const auto& [path, asset] : resources->GetContainer())
                listed = listed || path == "atlases/fish";
    EXPECT_TRUE(listed);
    // One atlas gives one report, which names this packer's pages and the reference packer's.
    ASSERT_EQ(builder.GetReports().size(), 1u);
    EXPECT_NE(builder.GetReports()[0].find("Fish: 5 sprites on 2 pages"), std::string::npos) << builder.GetReports()[0];
    EXPECT_NE(builder.GetReports()[0].find("stb_rect_pack: 2 pages"), std::string::npos) << builder.GetReports()[0];
}

// A picture whose opaque pixels the function picks (x, y from the top left).
Picture ShapePicture(int width, int height, const std::function<bool(int, int)>& opaque)
{
    // The picture starts wholly transparent, and a picked pixel gets 200 in all four channels.
    // Alpha is therefore either 0 or 200, and the tests take any alpha other than 0 as solid.
    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque(x, y))
                std::fill_n(picture.rgba.data() + (size_t(y) * width + x) * 4, 4, uint8_t(200));
    return picture;
}

// Twice the signed area of the triangle seen in the xy plane, with z ignored: positive when a, b,
// c run counterclockwise, as in (0, 0), (1, 0), (0, 1), which gives 1. The differences are taken
// in double to keep float rounding out of the sign.
double Cross(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Whether a point lies inside a closed path by the odd rule.
bool InsideByOddRule(const std::vector<Vec2>& path, double x, double y)
{
    bool inside = false;
    // The index j trails i by one and starts at the last point, which closes the path. An edge
    // counts if its ends lie on different sides of y, with a point exactly at y taken as below.
    // Horizontal edges are thus skipped before the division, and a shared corner is not counted
    // twice. An empty path runs no round and gives false.
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
        if ((path[i].y > y) != (path[j].y > y) &&
            x < (double(path[j].x) - path[i].x) * (y - path[i].y) / (double(path[j].y) - path[i].y) + path[i].x)
            inside = !inside;
    return inside;
}

// Mesh colliders read back as the toolkit sees them: for 3-D a closed mesh whose faces point out
// of the shape, its front cap covering exactly the opaque pixels (holes and islands in holes
// kept apart), with the mirrored list wound the other way; for 2-D one path per solid piece that
// the polygon collider's own tessellation fills exactly where the pixels are opaque.
// Attach points are pixels from the image's anchor, y down the image's rows like the anchor's own,
// turned into the definition's local units with y up; an image without any gets an empty list.
TEST_F(AtlasTest, AttachPointsAreConvertedFromTheAnchorAsTheQuadIs)
{
    // Set before WriteContent, which copies it into the scene. The sprites cover two points, no
    // points, a point with a negative y, and a point without an "angle".
    m_Images = R"([
              {"name": "gun", "image": "a.png", "anchor": "LowerLeft",
               "attachPoints": [{"name": "Muzzle", "position": [12, 40], "angle": 30}, {"name": "Grip", "position": [-5, 0]}]},
              {"name": "plain", "image": "b.png"},
              {"name": "small", "image": "c.png", "anchor": [10, 5], "trim": false,
               "attachPoints": [{"name": "Muzzle", "position": [10, -5], "angle": -90}]},
              {"name": "dot", "image": "d.png"}, {"name": "thin", "image": "e.png"}])";
    TemporaryFolder folder;
    WriteContent(folder);
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(Build(folder, builder, log)) << log.Text();
    SerializedFile file;
    size_t fileIndex = 0;
    MonoBehaviour* copy = ReadAtlasBack(builder, folder, file, fileIndex);
    ASSERT_NE(copy, nullptr);
    MonoObject* definitions = ManagedObjectField(copy->GetInstance(), "definitions");
    const float s = 0.02F;
    // The positions are relative to the anchor, so the anchor's own place does not enter the
    // numbers. (12, 40) from the lower left becomes (0.24, -0.8): x is scaled by 0.02, and y is
    // scaled and negated.
    const struct
    {
        size_t sprite;
        std::vector<std::string> names;
        std::vector<Vec3> positions;
        std::vector<float> angles;
    } cases[] = {
        {0, {"Muzzle", "Grip"}, {{12 * s, -40 * s, 0}, {-5 * s, 0, 0}}, {30, 0}},
        {1, {}, {}, {}},
        // From the anchor at (10, 5): (10, -5) is the untrimmed image's top right corner.
        {2, {"Muzzle"}, {{10 * s, 5 * s, 0}}, {-90}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sprite);
        MonoObject* definition = ManagedArrayObject(definitions, c.sprite);
        MonoObject* points = ManagedObjectField(definition, "attachPoints");
        // The sprite without attach points has an array of length 0, and the loop below then does
        // nothing.
        ASSERT_EQ(ManagedArrayLength(points), c.names.size());
        for (size_t k = 0; k < c.names.size(); ++k)
        {
            MonoObject* point = ManagedArrayObject(points, k);
            EXPECT_EQ(ManagedStringField(point, "name"), c.names[k]);
            const Vec3 p = ManagedValueField<Vec3>(point, "position");
            EXPECT_NEAR(p.x, c.positions[k].x, 1e-6);
            EXPECT_NEAR(p.y, c.positions[k].y, 1e-6);
            EXPECT_EQ(p.z, 0.0F);
            // Angles pass through unchanged, without the flip that y gets. A point without an
            // "angle" has 0.
            EXPECT_FLOAT_EQ(ManagedValueField<float>(point, "angle"), c.angles[k]);
        }
    }
    // The upper right corner of the untrimmed "small" is where its quad's full frame ends.
    MonoObject* bounds = ManagedObjectField(ManagedArrayObject(definitions, 2), "fullFrameBounds");
    // The bounds are a centre and a full size, so the corner is the centre plus half the size. For
    // the 20 x 12 image anchored at (10, 5) that is (0.2, 0.1), the same place as its attach
    // point.
    const Vec3 centre = ManagedArrayValue<Vec3>(bounds, 0), size = ManagedArrayValue<Vec3>(bounds, 1);
    EXPECT_NEAR(centre.x + size.x / 2, 10 * s, 1e-6);
    EXPECT_NEAR(centre.y + size.y / 2, 5 * s, 1e-6);
    DestroyObjectNowLocked(copy);
}

// Three pictures with known solid pixels are built, and their colliders are checked four ways: the
// winding of the triangles, the closed volume, the cover of each pixel, and the area after
// tessellation. Each way compares with the pixels and not with stored vertices, so a different
// triangulation still passes.
TEST_F(AtlasTest, MeshCollidersFollowTheOpaquePixelsWithTheirHolesInBothPhysicsForms)
{
    // The keys are pasted into the image's JSON entry as they stand. Physics, depth and pieces
    // repeat in numbers what the keys and the picture imply, so the two have to be changed
    // together.
    struct Shape
    {
        const char* name;
        const char* keys;
        Picture picture;
        int physics;       // 0 3-D, 1 2-D
        double depth;      // of the 3-D form (0 for 2-D physics)
        size_t pieces;     // solid pieces, one 2-D path each
        bool rectilinear; // every outline runs along pixel edges, so coverage is exact
    };
    // The ring has 16 * 12 - 8 * 6 + 2 * 2 = 148 solid pixels. At 0.02 units a pixel that is an
    // area of 0.0592, and with depth 2 a volume of 0.1184. The pair has 80 + 60 = 140 pixels and
    // an area of 0.056.
    const Shape shapes[] = {
        // A frame with a hole, and in the hole an island.
        {"ring", R"("collider": "Mesh", "colliderDepth": 2)",
         ShapePicture(20, 16,
                      [](int x, int y) {
                          const bool frame = x >= 2 && x < 18 && y >= 2 && y < 14 && !(x >= 6 && x < 14 && y >= 5 && y < 11);
                          return frame || (x >= 9 && x < 11 && y >= 7 && y < 9);
                      }),
         0, 2.0, 2, true},
        // Two blocks apart.
        {"pair", R"("collider": "Mesh", "physics": "Physics2D")",
         ShapePicture(24, 10, [](int x, int y) { return x < 8 || (x >= 14 && y >= 2 && y < 8); }), 1, 0.0, 2, true},
        {"disc", R"("collider": "Mesh", "colliderDepth": 0)",
         ShapePicture(21, 21, [](int x, int y) { return (x - 10) * (x - 10) + (y - 10) * (y - 10) <= 81; }), 0, 0.0, 1,
         false},
    };
    TemporaryFolder folder;
    std::string images;
    for (const Shape& shape : shapes)
    {
        // The shape's name serves as the file name and the sprite name, so the names have to
        // differ and be usable in both places.
        WritePicture(folder / (std::string(shape.name) + ".png"), shape.picture);
        images += std::string(images.empty() ? "" : ", ") + R"({"name": ")" + shape.name + R"(", "image": ")" +
                  shape.name + R"(.png", )" + shape.keys + "}";
    }
    WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
    WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}], "atlases": [{"name": "Fish",
        "shader": "Sprites/Plain", "orthoSize": 2, "targetHeight": 200, "images": [)" + images + "]}]}");
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(Build(folder, builder, log)) << log.Text();
    SerializedFile file;
    size_t fileIndex = 0;
    MonoBehaviour* copy = ReadAtlasBack(builder, folder, file, fileIndex);
    ASSERT_NE(copy, nullptr);
    MonoObject* definitions = ManagedObjectField(copy->GetInstance(), "definitions");
    const double s = 0.02;
    for (size_t i = 0; i < std::size(shapes); ++i)
    {
        const Shape& shape = shapes[i];
        SCOPED_TRACE(shape.name);
        MonoObject* definition = ManagedArrayObject(definitions, i);
        EXPECT_EQ(ManagedValueField<int>(definition, "colliderKind"), 3);
        EXPECT_EQ(ManagedValueField<int>(definition, "physicsMode"), shape.physics);
        std::vector<Vec3> points;
        MonoObject* pointArray = ManagedObjectField(definition, "colliderPoints");
        for (size_t k = 0; k < ManagedArrayLength(pointArray); ++k)
            points.push_back(ManagedArrayValue<Vec3>(pointArray, k));
        // Reads one list of vertex indices, three per triangle, from the definition of the current
        // shape.
        const auto triangles = [&](const char* field) {
            std::vector<int> list;
            MonoObject* array = ManagedObjectField(definition, field);
            for (size_t k = 0; k < ManagedArrayLength(array); ++k)
                list.push_back(ManagedArrayValue<int>(array, k));
            return list;
        };
        const std::vector<int> front = triangles("colliderTrianglesFront"), back = triangles("colliderTrianglesBack");
        // The collider is centred on z = 0, so with depth 2 its near face lies at -1. With depth 0
        // the near and far planes coincide.
        const double nearZ = -shape.depth / 2;
        ASSERT_FALSE(front.empty());
        ASSERT_EQ(front.size() % 3, 0u);
        ASSERT_EQ(back.size(), front.size());
        // Checked before the lists are used to look up points, as a wrong index would read outside
        // the array.
        for (int index : front)
            ASSERT_TRUE(index >= 0 && size_t(index) < points.size()) << index;
        for (size_t t = 0; t < front.size(); t += 3)
        {
            // Each back triangle has the same three vertices as the front one at its place. The
            // multiset disregards their order, and the order is what the checks below look at.
            EXPECT_EQ(std::multiset<int>(front.begin() + t, front.begin() + t + 3),
                      std::multiset<int>(back.begin() + t, back.begin() + t + 3));
            const Vec3 &a = points[size_t(front[t])], &b = points[size_t(front[t + 1])], &c = points[size_t(front[t + 2])];
            if (std::fabs(a.z - nearZ) <= 1e-6 && std::fabs(b.z - nearZ) <= 1e-6 && std::fabs(c.z - nearZ) <= 1e-6)
                EXPECT_LT(Cross(a, b, c), 0.0) << "front cap triangle " << t / 3 << " is clockwise, facing -z";
            // Limited to triangles parallel to the xy plane. The side walls stand upright in it,
            // so their area there is 0 and tells nothing about the winding.
            if (a.z == b.z && b.z == c.z)
            {
                const double mirrored =
                    Cross(points[size_t(back[t])], points[size_t(back[t + 1])], points[size_t(back[t + 2])]);
                // A product below 0 means that the two areas have opposite signs and that neither
                // is 0.
                EXPECT_LT(Cross(a, b, c) * mirrored, 0.0) << "the mirrored triangle " << t / 3 << " is wound the other way";
            }
        }

        // Opaque area in local units.
        double opaque = 0;
        // One solid pixel adds 0.02 * 0.02 = 0.0004. The volume and the tessellated area are
        // compared with this sum.
        for (int y = 0; y < shape.picture.height; ++y)
            for (int x = 0; x < shape.picture.width; ++x)
                opaque += shape.picture.At(x, y)[3] != 0 ? s * s : 0;
        // The shape is a straight extrusion, so there is no vertex between the two planes.
        for (const Vec3& p : points)
            EXPECT_TRUE(std::fabs(p.z - nearZ) < 1e-6 || std::fabs(p.z + nearZ) < 1e-6) << p.z;
        // Without depth the mesh is a flat sheet: it encloses nothing, and its outer edges have no
        // partner.
        if (shape.depth > 0)
        {
            // Closed: each edge is walked once each way. The volume by the divergence theorem is
            // positive when the faces point outwards.
            std::map<std::pair<int, int>, int> edges;
            double volume = 0;
            for (size_t t = 0; t < front.size(); t += 3)
            {
                // The edges are stored with their direction, so a neighbouring triangle that walks
                // the same edge the other way counts under another key.
                for (size_t e = 0; e < 3; ++e)
                    ++edges[{front[t + e], front[t + (e + 1) % 3]}];
                const Vec3 &a = points[size_t(front[t])], &b = points[size_t(front[t + 1])], &c = points[size_t(front[t + 2])];
                // The signed volume of the tetrahedron between the origin and the triangle, a . (b
                // x c) / 6. The parts outside the shape cancel over a closed mesh, so the origin
                // may lie anywhere.
                volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                           double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                           double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
            }
            // A count of 2 would mean two faces walking an edge in the same direction, which
            // happens when faces overlap or one of them is turned round.
            for (const auto& [edge, count] : edges)
                ASSERT_EQ(count, 1) << edge.first << " -> " << edge.second;
            // With each directed edge present once, a reverse partner for each of them leaves no
            // open border.
            for (const auto& [edge, count] : edges)
                ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << " -> " << edge.second;
            EXPECT_NEAR(volume, opaque * shape.depth, 1e-6);
        }

        // The front cap (faces at the near z looking at -z) over each pixel; the 2-D paths there by
        // the odd rule.
        std::vector<std::vector<Vec2>> paths;
        MonoObject* pathArray = ManagedObjectField(definition, "polygonPaths");
        for (size_t k = 0; k < ManagedArrayLength(pathArray); ++k)
        {
            MonoObject* outline = ManagedObjectField(ManagedArrayObject(pathArray, k), "points");
            paths.emplace_back();
            for (size_t m = 0; m < ManagedArrayLength(outline); ++m)
                paths.back().push_back(ManagedArrayValue<Vec2>(outline, m));
        }
        // A hole does not add a path of its own. The ring has two: the frame with its hole cut in,
        // and the island.
        EXPECT_EQ(paths.size(), shape.pieces);
        // An integer division on purpose: the default anchor is in whole pixels, so the 21 pixel
        // disc has it at 10 and not at 10.5.
        const double ax = shape.picture.width / 2, ay = shape.picture.height / 2;
        int wrongCap = 0, wrongPaths = 0;
        for (int y = 0; y < shape.picture.height; ++y)
            for (int x = 0; x < shape.picture.width; ++x)
            {
                // Just off the centre, so that no sample lies on a triangle's edge.
                const double px = (x + 0.51 - ax) * s, py = (ay - y - 0.497) * s;
                int covered = 0;
                for (size_t t = 0; t < front.size(); t += 3)
                {
                    const Vec3 &a = points[size_t(front[t])], &b = points[size_t(front[t + 1])], &c = points[size_t(front[t + 2])];
                    // Leaves the near cap. Counting the far cap as well would give 2 for each
                    // solid pixel of a shape with depth.
                    if (std::fabs(a.z - nearZ) > 1e-6 || std::fabs(b.z - nearZ) > 1e-6 || std::fabs(c.z - nearZ) > 1e-6)
                        continue;
                    const Vec3 p{float(px), float(py), a.z};
                    // The cap's triangles run clockwise, so a point inside has a cross product of
                    // at most 0 against each edge. Triangles are counted rather than just noted,
                    // so an overlap shows up as 2.
                    covered += Cross(a, b, p) <= 0 && Cross(b, c, p) <= 0 && Cross(c, a, p) <= 0;
                }
                bool inPath = false;
                // The paths are tested one by one and joined by "or". The island is inside its own
                // path and outside the frame's, whose hole it lies in.
                for (const std::vector<Vec2>& path : paths)
                    inPath = inPath || InsideByOddRule(path, px, py);
                const bool solid = shape.picture.At(x, y)[3] != 0;
                // With straight outlines a solid pixel must be covered once and a clear one not at
                // all. The disc's outline may cut across pixels, so there the check is merely that
                // no solid pixel is left bare.
                wrongCap += shape.rectilinear ? covered != (solid ? 1 : 0) : solid && covered == 0;
                wrongPaths += shape.rectilinear ? inPath != solid : solid && !inPath;
            }
        EXPECT_EQ(wrongCap, 0);
        EXPECT_EQ(wrongPaths, 0);

        // The polygon collider splits each path into convex pieces by the odd rule; their area is
        // the opaque area, slits and holes left out.
        double tessellated = 0;
        for (const std::vector<Vec2>& path : paths)
        {
            // The tessellator takes x and y in turn in one flat list. The count passed with it is
            // in points, half the number of floats.
            std::vector<float> xy;
            for (const Vec2& p : path)
                xy.insert(xy.end(), {p.x, p.y});
            PolygonTessellator tessellator;
            tessellator.AddContour(xy.data(), int(path.size()));
            std::vector<PolygonTessellator::Polygon> pieces;
            ASSERT_TRUE(tessellator.Tessellate(PolygonTessellator::kWindingOdd, 8, pieces));
            for (const PolygonTessellator::Polygon& piece : pieces)
                for (int k = 0; k < piece.VertexCount(); ++k)
                {
                    // The next corner, wrapping from the last to the first so that the closing
                    // edge is included.
                    const int m = (k + 1) % piece.VertexCount();
                    // The shoelace formula. The sum is signed, so a piece wound clockwise would
                    // lower the total and fail the comparison.
                    tessellated += (double(piece.vertices[2 * k]) * piece.vertices[2 * m + 1] -
                                    double(piece.vertices[2 * m]) * piece.vertices[2 * k + 1]) / 2.0;
                }
        }
        // The pixel-aligned shapes have to match the solid area. For the disc a lower bound of 95
        // percent is asked for, since its outline does not follow each pixel step.
        if (shape.rectilinear)
            EXPECT_NEAR(tessellated, opaque, 1e-6);
        else
            EXPECT_GE(tessellated, opaque * 0.95);
    }
    DestroyObjectNowLocked(copy);
}

TEST_F(AtlasTest, TheBuildStampFollowsTheContentAndNothingElse)
{
    // Builds the folder with a new builder and returns the stamp that was stored in the file. A
    // missing atlas gives -1, which is outside the range of real stamps.
    const auto stampOf = [this](TemporaryFolder& folder) {
        DataBuilder builder;
        LogCapture log;
        EXPECT_TRUE(Build(folder, builder, log)) << log.Text();
        SerializedFile file;
        size_t fileIndex = 0;
        MonoBehaviour* copy = ReadAtlasBack(builder, folder, file, fileIndex);
        const int stamp = copy != nullptr ? ManagedValueField<int>(copy->GetInstance(), "buildStamp") : -1;
        if (copy != nullptr)
            DestroyObjectNowLocked(copy);
        return stamp;
    };
    TemporaryFolder first, second, changed;
    WriteContent(first);
    WriteContent(second);
    // Flips the lowest bit of the red channel of pixel (7, 5) in "small", the smallest change a
    // picture can have. The first two folders were written before it and hold the same bytes under
    // different paths.
    m_Pictures[2].rgba[(size_t(5) * 20 + 7) * 4] ^= 1;
    WriteContent(changed);
    const int stamp = stampOf(first);
    // Equal stamps from two folders show that neither the location nor the time of the build goes
    // into the number.
    EXPECT_EQ(stampOf(second), stamp);
    EXPECT_NE(stampOf(changed), stamp);
}

TEST_F(AtlasTest, AtlasesAndFontsComeFromTheCacheWhileTheirInputsAreUnchangedAndGiveTheSameFiles)
{
    TemporaryFolder content, cache, fresh, cached, changed;
    WriteContent(content);
    // A bitmap font beside the atlas, in the same scene.
    std::string scene;
    ASSERT_TRUE(ReadTextFile(content / "S.json", scene));
    // The last closing brace of the text is that of the scene object, so the new key lands beside
    // "atlases" and not inside it.
    scene.insert(scene.rfind('}'), R"(, "bitmapFonts": [{"name": "Digits", "system": "truetype/dejavu/DejaVuSans.ttf",
        "characters": "0123456789", "shader": "Sprites/Plain"}])");
    WriteTextFile(content / "S.json", scene);
    // Reports the cache's misses as made and its hits as taken, and returns the shared assets as
    // the files are compared. Each call uses a new builder, so what is carried from one build to
    // the next is in the cache folder.
    const auto build = [&](const std::string& output, const std::string& cacheFolder, size_t& made, size_t& taken) {
        DataBuilder builder;
        builder.SetCacheFolder(cacheFolder);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, output)) << log.Text();
        made = builder.GetCache().GetMisses();
        taken = builder.GetCache().GetHits();
        std::string bytes;
        EXPECT_TRUE(ReadTextFile(output + "/sharedassets0.assets", bytes));
        return bytes;
    };
    size_t made = 0, taken = 0;
    // An empty cache folder name turns the cache off, so nothing is counted. These bytes are the
    // reference for the cached builds.
    const std::string uncached = build(fresh.Path(), "", made, taken);
    EXPECT_EQ(made + taken, 0u);
    EXPECT_EQ(build(cached.Path(), cache.Path(), made, taken), uncached);
    // Two artefacts are counted, one for the atlas and one for the font.
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(build(cached.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(taken, 2u);

    // A damaged artefact counts as absent and is made again; a changed image remakes its atlas.
    for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
        std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
    // Each kept file was cut to half its size above. Both artefacts have to be made again, and the
    // output must not differ from the uncached one.
    EXPECT_EQ(build(changed.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 2u);
    // Byte 40 is the red channel of pixel 10 in the top row. "big_b" has no transparent border, so
    // that pixel is part of the sprite.
    m_Pictures[1].rgba[40] ^= 1;
    WritePicture(content / "b.png", m_Pictures[1]);
    EXPECT_NE(build(changed.Path(), cache.Path(), made, taken), uncached);
    // The atlas is made again because one of its images changed. The font does not depend on that
    // image and is still taken.
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(taken, 1u);
}

// Every file of a Data folder by name, with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    // Looks at the folder itself and not below it. A file that cannot be read fails the
    // expectation but keeps its name in the map with whatever was read.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(ReadTextFile(entry.path().string(), files[entry.path().filename().string()]));
    return files;
}

// The names of the files two Data folders do not hold alike (the bytes are too many to show).
std::vector<std::string> DifferingFiles(const std::string& folder, const std::string& other)
{
    // An empty result means the two folders hold the same names with the same bytes. Two passes
    // are needed: the first finds files that are missing or different in the other folder, the
    // second those that exist in the other one alone.
    const std::map<std::string, std::string> a = FolderContents(folder), b = FolderContents(other);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a)
        if (b.count(name) == 0 || b.at(name) != bytes)
            names.push_back(name);
    for (const auto& [name, bytes] : b)
        if (a.count(name) == 0)
            names.push_back(name);
    return names;
}

// The kinds of artefact a cache folder holds ("atlas", "page-file", ...), by the names it keeps
// them under.
std::map<std::string, std::set<std::string>> CacheNamesByKind(const std::string& folder)
{
    std::map<std::string, std::set<std::string>> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        // The kind is the name up to its last hyphen, because a kind can contain hyphens itself: a
        // name that starts with "page-file-" is filed under "page-file" and not "page". A name
        // without a hyphen is its own kind.
        const std::string name = entry.path().filename().string();
        kinds[name.substr(0, name.rfind('-'))].insert(name);
    }
    return kinds;
}

// The builder's version keys every artefact: a build as another version takes nothing kept by this
// one and keeps each kind of artefact anew (atlas, page file, font, encoded sound and the Data
// folder's stamps), with the same files; this version then takes everything back.
TEST_F(AtlasTest, AnotherBuilderVersionTakesNoArtefactThisOneKept)
{
    TemporaryFolder content, cache, out;
    WriteContent(content);
    std::string scene;
    ASSERT_TRUE(ReadTextFile(content / "S.json", scene));
    scene.insert(scene.rfind('}'), R"(, "bitmapFonts": [{"name": "Digits", "system": "truetype/dejavu/DejaVuSans.ttf",
        "characters": "0123456789", "shader": "Sprites/Plain"}],
        "audioClips": [{"name": "Beep", "file": "Beep.wav", "vorbisQuality": 0.2}])");
    WriteTextFile(content / "S.json", scene);
    PcmSound beep{1, 11025, {}};
    // A sawtooth with a period of 50 samples, from -10000 up to 49 * 400 - 10000 = 9600, which
    // fits 16 bits. The 2000 samples hold 40 periods.
    for (int f = 0; f < 2000; ++f)
        beep.samples.push_back(int16_t((f % 50) * 400 - 10000));
    const std::vector<uint8_t> wav = WriteWav16(beep);
    WriteTextFile(content / "Beep.wav", std::string(wav.begin(), wav.end()));

    size_t made = 0, taken = 0;
    // All builds share one cache and one output folder and differ in the version alone. An empty
    // version leaves the builder's own in place.
    const auto build = [&](const std::string& version) {
        DataBuilder builder;
        builder.SetCacheFolder(cache.Path());
        if (!version.empty())
            builder.SetCacheVersion(version);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, out.Path())) << log.Text();
        made = builder.GetCache().GetMisses();
        taken = builder.GetCache().GetHits();
        return FolderContents(out.Path());
    };
    const std::map<std::string, std::string> files = build("");
    // Without this the rest could pass with a cache that keeps nothing.
    ASSERT_GT(made, 0u);
    const auto kept = CacheNamesByKind(cache.Path());
    // Pins the kinds by name, so that one that is no longer kept fails here instead of dropping
    // out of the loop over the kept names below.
    for (const char* kind : {"atlas", "atlas-last", "page-file", "font", "sound", "stamp"})
        EXPECT_EQ(kept.count(kind), 1u) << kind << " is not among the kinds the cache keeps";

    // The version is part of the cache keys and not of the output, so the files stay the same
    // while nothing is taken.
    EXPECT_EQ(build("another version"), files);
    EXPECT_EQ(taken, 0u);
    const auto both = CacheNamesByKind(cache.Path());
    for (const auto& [kind, names] : kept)
    {
        ASSERT_EQ(both.count(kind), 1u) << kind;
        // The names of the first version are still there, and the second adds as many. Fewer than
        // twice the number would mean that a name was shared between the versions.
        EXPECT_EQ(both.at(kind).size(), 2 * names.size()) << kind << ": the other version took this version's";
    }

    EXPECT_EQ(build(""), files);
    // The first version's artefacts were not touched by the build in between, so nothing is made
    // and, as checked below, no new name appears.
    EXPECT_EQ(made, 0u);
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(CacheNamesByKind(cache.Path()), both);
}

TEST_F(AtlasTest, PagesAreFilesOfTheirOwnThatTheCacheGivesBackAndAChangeRewritesOnlyTheirOwn)
{
    TemporaryFolder content, cache, fresh, out;
    WriteContent(content);
    // The builds over the cache run with jobs (the atlas packed, its changed images decoded and
    // its pages converted side by side), the full ones they are compared with on one thread.
    const BuildJobs jobs(4);
    // Returns the number of files written, which is how a build that changes nothing is
    // recognised. The builder gets a pointer to the jobs, which are declared before it and outlive
    // it.
    const auto build = [&](const std::string& output, const std::string& cacheFolder) {
        DataBuilder builder;
        builder.SetCacheFolder(cacheFolder);
        builder.SetJobs(cacheFolder.empty() ? nullptr : &jobs);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, output)) << log.Text();
        return builder.GetFilesWritten();
    };
    build(fresh.Path(), "");
    const std::map<std::string, std::string> uncached = FolderContents(fresh.Path());
    // The paths of the pages in the incremental output. The full builds in the other folder are
    // the standard they are compared with.
    const std::string pages[] = {out / "sharedassets0.atlas0.page0.assets", out / "sharedassets0.atlas0.page1.assets"};
    // Fatal, because the rest of the test opens both pages by these names.
    ASSERT_EQ(uncached.count("sharedassets0.atlas0.page0.assets") + uncached.count("sharedassets0.atlas0.page1.assets"),
              2u)
        << "the two pages of the atlas, each in a file of its own";
    build(out.Path(), cache.Path());
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());

    // Untouched while nothing changed; given back from the cache when the Data folder lost or
    // changed a page; made again from the content when the cache's copy is damaged.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Moves the pages' times back by an hour. A rewrite then shows as a changed time even on a
    // file system with coarse time stamps.
    const auto age = [&] {
        for (const std::string& page : pages)
            std::filesystem::last_write_time(page, old);
    };
    age();
    // Nothing changed, so no file is written at all, and the pages keep the old time.
    EXPECT_EQ(build(out.Path(), cache.Path()), 0u);
    for (const std::string& page : pages)
        EXPECT_EQ(std::filesystem::last_write_time(page), old) << page;
    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };
    // The lambdas run in the loop below and not here. Each case starts from the output that the
    // build of the previous case repaired.
    const Case cases[] = {
        {"a page edited in the Data folder",
         [&] {
             std::string bytes;
             ASSERT_TRUE(ReadTextFile(pages[0], bytes));
             // Changes one bit and keeps the length, so the damage cannot be found from the file's
             // size.
             bytes[bytes.size() / 2] ^= 1;
             WriteTextFile(pages[0], bytes);
         }},
        {"a page removed from the Data folder", [&] { std::filesystem::remove(pages[1]); }},
        {"the cache's copies of the pages damaged",
         [&] {
             // The search from position 0 tests for a prefix. It ends in a hyphen, so the
             // artefacts named "page-file.hash-" are left whole.
             for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
                 if (entry.path().filename().string().rfind("page-file-", 0) == 0)
                     std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) - 1);
             // With the pages gone from the Data folder and their kept copies cut short, the
             // content is the one source left to make them from.
             std::filesystem::remove(pages[0]);
             std::filesystem::remove(pages[1]);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        build(out.Path(), cache.Path());
        // The output is compared with the full build whatever way the page was restored.
        EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
    }

    // One changed image rewrites its own page and the atlas's record, not the other page.
    age();
    m_Pictures[1].rgba[40] ^= 1;
    WritePicture(content / "b.png", m_Pictures[1]);
    build(out.Path(), cache.Path());
    // The pages were aged just before the change, so a different time means that the build wrote
    // the page. The image is on one page, and which one is up to the packer, hence the test that
    // the two results differ.
    const bool first = std::filesystem::last_write_time(pages[0]) != old;
    const bool second = std::filesystem::last_write_time(pages[1]) != old;
    EXPECT_NE(first, second) << "exactly one page rewritten";
    build(fresh.Path(), "");
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>())
        << "the incremental build equals a full one";

    // An image that keeps its trimmed size is drawn again over the last build's page; one whose
    // size changes packs the atlas again; a last page the cache lost cannot be drawn over. Each
    // incremental build equals a full one.
    const auto shiftRight = [](Picture& picture) {
        // Moves the picture one pixel to the right in place. The x loop runs from the right so
        // that a pixel is read before it is overwritten, and column 0 becomes transparent. The
        // size of the kept part stays the same as long as the rightmost column was clear.
        for (int y = 0; y < picture.height; ++y)
            for (int x = picture.width - 1; x >= 0; --x)
                for (int c = 0; c < 4; ++c)
                    picture.rgba[(size_t(y) * picture.width + x) * 4 + c] =
                        x == 0 ? 0 : picture.rgba[(size_t(y) * picture.width + x - 1) * 4 + c];
    };
    // Kept for the last part of the test, which returns to this content.
    const std::vector<Picture> firstPictures = m_Pictures;
    const std::string firstImages = m_Images;
    // The changes add up: each case works on the pictures the one before left. After the shift
    // "big_a" keeps columns 4 to 97 and rows 3 to 86. Making its corner pixel (0, 0) opaque then
    // extends that to columns 0 to 97 and rows 0 to 86, from 94 x 84 to 98 x 87.
    const Case changes[] = {
        {"edge pixels of an image changed, its size kept",
         [&] {
             // Rows 3 and 86 and columns 3 and 96 are the outermost kept ones of "big_a". Offset 1
             // is the green channel, so alpha and with it the trimming are unchanged.
             for (int y : {3, 86})
                 for (int x : {3, 50, 96})
                     m_Pictures[0].rgba[(size_t(y) * 100 + x) * 4 + 1] ^= 0x55;
         }},
        {"an image moved inside its frame, its trimmed size kept", [&] { shiftRight(m_Pictures[0]); }},
        {"two images on both pages changed", [&] {
             m_Pictures[1].rgba[(size_t(99) * 90 + 89) * 4] ^= 0x80;
             m_Pictures[4].rgba[(size_t(20) * 3 + 1) * 4 + 2] ^= 0x80;
         }},
        {"an image's trimmed size changed", [&] { m_Pictures[0].rgba[3] = 255; }},
        {"the last build's pages lost from the cache",
         [&] {
             // Removes the artefacts of one kind and leaves the others. A picture is changed as
             // well, because an unchanged atlas would not need its last pages.
             for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
                 if (entry.path().filename().string().rfind("page-file.hash-", 0) == 0)
                     std::filesystem::remove(entry.path());
             m_Pictures[3].rgba[0] ^= 0x20;
         }},
        {"a hole made in the image with the mesh collider, its size kept",
         [&] {
             // Clears alpha alone in a block of 15 x 10 pixels inside the picture. The kept
             // rectangle does not change, but the outline of the mesh collider gets a hole.
             for (int y = 40; y < 50; ++y)
                 for (int x = 30; x < 45; ++x)
                     m_Pictures[0].rgba[(size_t(y) * 100 + x) * 4 + 3] = 0;
         }},
        {"an unchanged image given a mesh collider",
         [&] {
             // The text has to match the entry of "thin" in m_Images character for character. If
             // it were not found, replace would throw. The scene is then written again, as the
             // loop below writes pictures alone.
             const std::string box = R"("collider": "Box", "colliderDepth": 3)";
             m_Images.replace(m_Images.find(box), box.size(), R"("collider": "Mesh", "colliderDepth": 3)");
             WriteContent(content);
         }},
    };
    for (const Case& c : changes)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        // All pictures are written, changed or not, so the unchanged ones get new file times with
        // the same bytes.
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            WritePicture(content / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
        build(out.Path(), cache.Path());
        build(fresh.Path(), "");
        EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
    }

    // A page's file that has another name as well (here linked from outside the Data folder)
    // keeps that name's bytes when the page is drawn again.
    TemporaryFolder elsewhere;
    std::string linked[2];
    for (size_t i = 0; i < 2; ++i)
    {
        // A hard link is a second name for the same stored file. Writing into the page in place
        // would change both names, while putting a new file under the page's name leaves this one
        // as it was.
        std::filesystem::create_hard_link(pages[i], elsewhere / ("page" + std::to_string(i)));
        ASSERT_TRUE(ReadTextFile(pages[i], linked[i]));
    }
    // Pixels of "big_b" and "thin" are changed to have pages drawn again while they are linked.
    // Flipping a colour bit keeps the trimmed sizes.
    m_Pictures[1].rgba[(size_t(50) * 90 + 45) * 4] ^= 0x40;
    m_Pictures[4].rgba[(size_t(20) * 3 + 1) * 4 + 1] ^= 0x40;
    for (size_t i : {1, 4})
        WritePicture(content / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
    build(out.Path(), cache.Path());
    build(fresh.Path(), "");
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
    for (size_t i = 0; i < 2; ++i)
    {
        std::string bytes;
        ASSERT_TRUE(ReadTextFile(elsewhere / ("page" + std::to_string(i)), bytes));
        // Compared as a bool so that a failure does not print the whole page.
        EXPECT_TRUE(bytes == linked[i]) << "the other name of page " << i << " changed with the Data folder's";
    }

    // Back to the content before the changes, whose pages were drawn over since: made again, as
    // a full build makes them.
    m_Pictures = firstPictures;
    m_Images = firstImages;
    WriteContent(content);
    for (size_t i = 0; i < m_Pictures.size(); ++i)
        WritePicture(content / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
    // The cache has seen this content before, but the pages have been drawn over several times
    // since. The result must still equal a full build.
    build(out.Path(), cache.Path());
    build(fresh.Path(), "");
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
}

// A page stored in another format than the pixels' own (here of the same size) is made again in full
// after a change.
TEST_F(AtlasTest, APageInAnotherFormatIsMadeAgainInFullAfterAChange)
{
    TemporaryFolder content, cache, fresh, out;
    WriteContent(content, R"(, "format": "ARGB32")");
    // The same helper as in the test above, without jobs and without a count of written files.
    const auto build = [&](const std::string& output, const std::string& cacheFolder) {
        DataBuilder builder;
        builder.SetCacheFolder(cacheFolder);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, output)) << log.Text();
    };
    build(out.Path(), cache.Path());
    // A change of a colour bit that keeps the image's size, the kind of change for which a page
    // could otherwise be drawn over.
    m_Pictures[1].rgba[40] ^= 0x80;
    WritePicture(content / "b.png", m_Pictures[1]);
    build(out.Path(), cache.Path());
    build(fresh.Path(), "");
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());

    // The pages are stored in the format asked for.
    DataBuilder builder;
    LogCapture log;
    // Builds into the content folder itself, because ReadAtlasBack opens the files from the folder
    // it is given.
    ASSERT_TRUE(Build(content, builder, log)) << log.Text();
    SerializedFile file;
    size_t fileIndex = 0;
    MonoBehaviour* copy = ReadAtlasBack(builder, content, file, fileIndex);
    ASSERT_NE(copy, nullptr);
    MonoObject* textures = ManagedObjectField(copy->GetInstance(), "textures");
    std::vector<int> formats;
    for (size_t p = 0; p < ManagedArrayLength(textures); ++p)
    {
        // An entry that is not a loaded texture is noted as -1, so the comparison below fails with
        // the list instead of on a null pointer.
        auto* page = dynamic_cast<Texture2D*>(Object::FindLoaded(ManagedInstanceID(ManagedArrayObject(textures, p))));
        formats.push_back(page != nullptr ? int(page->GetTextureFormat()) : -1);
    }
    DestroyObjectNowLocked(copy);
    // Two entries with the same format, one for each page.
    EXPECT_EQ(formats, std::vector<int>(2, int(kTexFormatARGB32)));
}

// A redrawn page's hash is taken over the earlier page's bytes and the new rows without joining
// them; it must be the hash a full build takes of the same bytes, or the cache would see the
// page as damaged at its next use.
TEST(DerivedCacheTest, TheHashOfPiecesIsTheHashOfTheirBytesJoined)
{
    // 61 is not a multiple of 4 or 8, so the hash has to deal with a remainder at the end. The
    // values below differ from one another, so that swapped or skipped bytes change the result.
    std::vector<uint8_t> bytes(61);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    InputHash joined;
    joined.Add(bytes.data(), bytes.size());
    // Where the bytes are cut into three pieces: inside and across words, empty pieces, all in one.
    const std::pair<size_t, size_t> cuts[] = {{0, 0}, {0, 61}, {61, 61}, {1, 2}, {3, 11}, {8, 16}, {7, 9}, {13, 60}, {5, 5}};
    // The pieces are the bytes up to the first cut, between the cuts, and from the second to the
    // end. For {3, 11} they are 3, 8 and 50 bytes long, {5, 5} has an empty piece in the middle,
    // and {0, 61} has one at each end.
    for (const auto& [first, second] : cuts)
    {
        SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
        EXPECT_EQ(HashOfPieces({{bytes.data(), first},
                                {bytes.data() + first, second - first},
                                {bytes.data() + second, bytes.size() - second}}),
                  joined.value);
    }
}

// The checks are about rules and not about exact places, so the packing method may change as long
// as it keeps the padding and needs no more pages than the other packer.
TEST(AtlasPackerTest, RectanglesKeepTheirPaddingInsideTheirPagesAndNeedNoMorePagesThanTheReferencePacker)
{
    struct Case
    {
        int count, smallest, largest, page, padding;
    };
    // The limits are chosen to fit the page: in the fourth case a side of 250 with 3 pixels of
    // padding on both ends is exactly 256. The first case is a single pixel without padding.
    const Case cases[] = {{1, 1, 1, 16, 0}, {40, 4, 40, 128, 2}, {300, 2, 64, 256, 1}, {60, 50, 250, 256, 3},
                          {500, 8, 180, 2048, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The generator is seeded with the case's count, so a case has the same sizes in each run
        // with the same library.
        std::mt19937 random(uint32_t(c.count));
        std::uniform_int_distribution<int> side(c.smallest, c.largest);
        std::vector<std::pair<int, int>> sizes(size_t(c.count));
        for (auto& size : sizes)
            size = {side(random), side(random)};
        PackingResult packed;
        std::string error;
        ASSERT_TRUE(PackRectangles(sizes, c.page, c.padding, packed, error)) << error;
        ASSERT_EQ(packed.places.size(), sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            const PackedRect& a = packed.places[i];
            // Checked before the page is looked up. A negative page number becomes a huge one in
            // the cast and fails as well.
            ASSERT_LT(size_t(a.page), packed.pages.size());
            const PackedPage& page = packed.pages[size_t(a.page)];
            // The padding is kept on all four sides, so a rectangle does not touch the border of
            // its page.
            EXPECT_TRUE(a.x >= c.padding && a.y >= c.padding && a.x + sizes[i].first + c.padding <= page.width &&
                        a.y + sizes[i].second + c.padding <= page.height)
                << "rectangle " << i;
            for (size_t j = 0; j < i; ++j)
            {
                const PackedRect& b = packed.places[j];
                // Two rectangles are apart if they are on different pages or if one lies beyond
                // the other by at least the padding along x or along y. Each pair is tested once,
                // as j stays below i.
                const bool apart = a.page != b.page || a.x >= b.x + sizes[j].first + c.padding ||
                                   b.x >= a.x + sizes[i].first + c.padding ||
                                   a.y >= b.y + sizes[j].second + c.padding || b.y >= a.y + sizes[i].second + c.padding;
                EXPECT_TRUE(apart) << "rectangles " << j << " and " << i;
            }
        }
        const PackingResult peer = PackRectanglesWithPeer(sizes, c.page, c.padding);
        EXPECT_LE(packed.pages.size(), peer.pages.size());
        // The efficiency is a share, above 0 since each case has rectangles and at most 1.
        EXPECT_GT(packed.efficiency, 0.0);
        EXPECT_LE(packed.efficiency, 1.0);
    }
    PackingResult packed;
    std::string error;
    // 10 + 2 * 2 = 14 fits the page of 16, but 13 + 2 * 2 = 17 does not. The error has to name
    // rectangle 1 and not the first one.
    EXPECT_FALSE(PackRectangles({{10, 10}, {13, 5}}, 16, 2, packed, error));
    EXPECT_NE(error.find("rectangle 1 (13 x 5 pixels with 2 of padding) does not fit a page of 16 pixels"),
              std::string::npos)
        << error;
}

// The first table is refused when the project is parsed. The entries of the second pass the parser
// and fail when the objects are created, where the messages are logged instead of returned.
TEST_F(AtlasTest, DescriptionsTheToolkitWouldMisreadAndImagesThatCannotBePackedAreRefused)
{
    struct Case
    {
        const char* images;
        const char* expected;
    };
    // The expected texts give the place in the scene down to the key, so that an entry can be
    // found in a long list of images.
    const Case cases[] = {
        {R"([{"name": "a", "image": "a.png"}, {"name": "a", "image": "b.png"}])",
         "S.json: atlases[0].images[1].name: the sprite name \"a\" is given twice in the atlas (first as sprite 0)"},
        {R"([{"image": "a.png"}])", "atlases[0].images[0]: an image needs the \"name\" of its sprite"},
        {R"([{"name": "", "image": "a.png"}])", "atlases[0].images[0].name: an image needs the name of its sprite"},
        {R"([{"name": "a", "image": "a.png", "anchor": "Centre"}])", "images[0].anchor: expected [x, y] pixels"},
        {R"([{"name": "a", "image": "a.png", "collider": "Capsule"}])", "images[0].collider: expected Unset, None, Box or Mesh"},
        {R"([{"name": "a", "image": "../a.png"}])", "images[0].image: expected a path inside the content folder"},
        {R"([])", "atlases[0].images: expected a non-empty array of images"},
        {R"([{"name": "a", "image": "a.png", "attachPoints": {"name": "M"}}])",
         "images[0].attachPoints: expected an array of attach points"},
        {R"([{"name": "a", "image": "a.png", "attachPoints": [{"position": [1, 2]}]}])",
         "images[0].attachPoints[0].name: an attach point needs a non-empty name"},
        {R"([{"name": "a", "image": "a.png", "attachPoints": [{"name": "M"}]}])",
         "images[0].attachPoints[0]: an attach point needs its \"position\""},
        {R"([{"name": "a", "image": "a.png", "attachPoints": [{"name": "M", "position": [1]}]}])",
         "images[0].attachPoints[0].position: expected an array of 2 finite numbers"},
        {R"([{"name": "a", "image": "a.png", "attachPoints": [{"name": "M", "position": [1, 2], "angle": "up"}]}])",
         "images[0].attachPoints[0].angle: expected a finite number of degrees"},
        {R"([{"name": "a", "image": "a.png", "attachPoints": [{"name": "M", "position": [1, 2], "turn": 3}]}])",
         "images[0].attachPoints[0]: unknown key \"turn\""},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        // No picture is written into the folder, and the shader "X" does not exist either: these
        // faults have to be found from the description alone.
        WriteTextFile(folder / "S.json", std::string(R"({"atlases": [{"name": "F", "shader": "X", "images": )") +
                                             c.images + "}]}");
        ProjectDescription project;
        std::string error;
        EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["S.json"]})", "Project.json", folder.Path(), project, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }

    // Found when the atlas is packed: a missing or unreadable image, one too large for a page, a
    // page format the builder cannot write and a mesh collider of an image without opaque pixels.
    const struct
    {
        // The keys are pasted after the shader and start with a comma of their own.
        const char* keys;
        // The text includes the closing quote of the file name, which lets a case add further keys
        // behind it, as the one with the mesh collider does.
        const char* image;
        const char* expected;
    } packing[] = {
        {"", "missing.png\"", "S.json: atlases[0].images[0].image: cannot read "},
        {"", "S.json\"", "S.json: atlases[0].images[0].image: "},
        {R"(, "maxPageSize": 64)", "a.png\"", "S.json: atlases[0].images[0]: the image (94 x 84 pixels after trimming, "
                                              "with 2 pixels of padding) does not fit a page of 64 pixels"},
        {R"(, "format": "PVRTC_RGBA4")", "a.png\"", "S.json: atlases[0].format: the builder cannot encode PVRTC_RGBA4"},
        {"", R"(clear.png", "collider": "Mesh")",
         "S.json: atlases[0].images[0].collider: a mesh collider follows the image's opaque pixels, and "},
        // Its page material would draw nothing of the page.
        {"", "a.png\"", "S.json: atlases[0]: no shader is named \"X\""},
    };
    for (const auto& c : packing)
    {
        TemporaryFolder folder;
        WritePicture(folder / "a.png", m_Pictures[0]);
        // With a border of 2 the 6 x 4 picture has no rows left for the pattern, so none of its
        // pixels is opaque.
        WritePicture(folder / "clear.png", MakePicture(6, 4, 2, 0));
        WriteTextFile(folder / "S.json", std::string(R"({"atlases": [{"name": "F", "shader": "X")") + c.keys +
                                             R"(, "images": [{"name": "a", "image": ")" + c.image + R"(}]}]})");
        ProjectDescription project;
        // The parse has to succeed, otherwise the test would not reach the faults that appear
        // while packing.
        ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, R"(["Assembly-CSharp.dll"])"));
        DataBuilder builder;
        LogCapture log;
        // All of these scenes name the shader "X", which none defines. The last case is about
        // that, and in the others the log has to contain the image's or the format's own fault.
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.expected)) << c.expected << "\n" << log.Text();
    }
}

// A sprite is named by its atlas and its name in the scene and stored as its index in the atlas.
// The test checks this for the frames of a clip and for a plain script field, then the names that
// lead nowhere.
TEST_F(AtlasTest, ClipLibrariesAndFieldsNameThePackedSpritesByAtlasAndName)
{
    TemporaryFolder folder;
    // The three sprites share one picture, as only their names and their order matter here.
    for (const char* name : {"swim_01", "swim_00", "idle"})
        WritePicture(folder / (std::string(name) + ".png"), m_Pictures[3]);
    WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
    // The images are listed with swim_01 before swim_00, so the order of the frames cannot come
    // out right by following the list.
    WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}],
        "atlases": [{"name": "Fish", "shader": "Sprites/Plain", "images": [
            {"name": "swim_01", "image": "swim_01.png"}, {"name": "swim_00", "image": "swim_00.png"},
            {"name": "idle", "image": "idle.png"}]}],
        "clipLibraries": [{"name": "FishClips", "class": "qirnSpriteAnimationClipLibrary", "atlas": "Fish",
            "clips": [{"name": "swim", "fps": 8}]}],
        "gameObjects": [{"name": "Counter", "scripts": [{"class": "BuilderTests.EveryKind",
            "fields": {"count": {"sprite": "idle", "atlas": "Fish"}}}]}]})");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project,
                                        R"(["Assembly-CSharp.dll", "BuilderTestScripts.dll"])", R"(, {"class": "ScriptMapper"})"));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    std::string clips;
    // A start value that no sprite index can have, so a field that was not found fails the
    // comparison.
    int count = -1;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
            {
                // The live objects are examined here. WriteFiles is not called, so there is
                // nothing to read back.
                if (behaviour->GetScriptClassName() == "qirnSpriteAnimationClipLibrary")
                    clips = DescribeClips(behaviour->GetInstance());
                if (behaviour->GetScriptClassName() == "EveryKind")
                    count = ManagedValueField<int>(behaviour->GetInstance(), "count");
            }
    // The clip gives no frames, so they are taken from the sprite names in the order of their
    // numbers: swim_00 is sprite 1 and swim_01 is sprite 0.
    EXPECT_EQ(clips, "swim 8 Repeat 0 [ Fish:1 Fish:0 ];");
    // "idle" is the third image of the atlas, so the integer field receives 2.
    EXPECT_EQ(count, 2);

    // These are refused by the parser, before an image is opened: a.png is not in the folder.
    const struct
    {
        const char* scene;
        const char* expected;
    } refused[] = {
        {R"({"atlases": [{"name": "Fish", "shader": "X", "images": [{"name": "a", "image": "a.png"}]}],
             "gameObjects": [{"name": "C", "scripts": [{"class": "EveryKind", "fields": {"count": {"sprite": "b", "atlas": "Fish"}}}]}]})",
         "gameObjects[0].scripts[0].fields.count.sprite: the atlas \"Fish\" has no sprite \"b\""},
        {R"({"gameObjects": [{"name": "C", "scripts": [{"class": "EveryKind", "fields": {"count": {"sprite": "b", "atlas": "Fish"}}}]}]})",
         "fields.count.atlas: the scene has no atlas \"Fish\" (its atlases: none)"},
        {R"({"atlases": [{"name": "Fish", "shader": "X", "images": [{"name": "a_0", "image": "a.png"}]}],
             "clipLibraries": [{"name": "L", "class": "C", "atlas": "Fish", "sprites": ["a_0"], "clips": []}]})",
         "clipLibraries[0].sprites: the sprites of a packed atlas come from its images"},
        // The animator plays a clip by its name.
        {R"({"atlases": [{"name": "Fish", "shader": "X", "images": [{"name": "a_0", "image": "a.png"}]}],
             "clipLibraries": [{"name": "L", "class": "C", "atlas": "Fish", "clips": [{"name": "a"}, {"name": "a", "fps": 4}]}]})",
         "clipLibraries[0].clips[1].name: a second clip is named \"a\" (the first is clips[0])"},
    };
    for (const auto& c : refused)
    {
        // Overwrites the scene of the successful build above. The text is parsed into a project of
        // its own, which leaves the one the builder used alone.
        WriteTextFile(folder / "S.json", c.scene);
        std::string error;
        ProjectDescription other;
        EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["S.json"]})", "Project.json", folder.Path(), other, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}
} // namespace
