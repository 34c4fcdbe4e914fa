// VORTA_OWN_UNIT: its helpers share names with other builder tests'.
#include "Tools/DataBuilder/AtlasPacker.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DerivedCache.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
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
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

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

void WritePicture(const std::string& path, const Picture& picture)
{
    OwnedPixelImage image(picture.width, picture.height, kTexFormatRGBA32);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.At(0, y), size_t(picture.width) * 4, image.GetRowPtr(picture.height - 1 - y));
    ASSERT_TRUE(EncodeImageToPNGFile(image, path));
}

struct Vec2
{
    float x, y;
};
struct Vec3
{
    float x, y, z;
};

class AtlasTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }

    // The five fixture pictures and the scene that packs them, on pages of 128 pixels at most
    // (the two large ones cannot share a page).
    void WriteContent(TemporaryFolder& folder, const std::string& extraAtlasKeys = "")
    {
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            WritePicture(folder / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
        WriteTextFile(folder / "Plain.shader", "Shader \"Sprites/Plain\" { SubShader { Pass { } } }");
        WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}],
            "atlases": [{"name": "Fish", "shader": "Sprites/Plain",
            "maxPageSize": 128, "padding": 2, "orthoSize": 2, "targetHeight": 200, "resourcePath": "atlases/fish")" +
                                             extraAtlasKeys + R"(,
            "images": [
              {"name": "big_a", "image": "a.png"},
              {"name": "big_b", "image": "b.png", "anchor": "LowerLeft", "collider": "Box", "physics": "Physics2D"},
              {"name": "small", "image": "c.png", "anchor": [10, 5], "trim": false},
              {"name": "dot", "image": "d.png", "anchor": "UpperRight"},
              {"name": "thin", "image": "e.png", "collider": "Box", "colliderDepth": 3}]}]})");
    }

    // Builds the folder's content into itself, or into `output`.
    bool Build(TemporaryFolder& folder, DataBuilder& builder, LogCapture& log, const std::string& output = "")
    {
        ProjectDescription project;
        if (!ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project,
                                     R"(["Assembly-CSharp.dll", "BuilderTestScripts.dll"])",
                                     R"(, {"class": "ResourceManager"}, {"class": "ScriptMapper"})"))
            return false;
        return builder.CreateObjects(project) && builder.WriteFiles(output.empty() ? folder.Path() : output) &&
               !log.AnyMessageContains("error");
    }

    // 100 x 90 with a border of 3; 90 x 100; 20 x 12 with a border of 2 kept (not trimmed);
    // 1 x 1; 3 x 40 with a border of 1.
    std::vector<Picture> m_Pictures{MakePicture(100, 90, 3, 1), MakePicture(90, 100, 0, 2), MakePicture(20, 12, 2, 3),
                                    MakePicture(1, 1, 0, 4), MakePicture(3, 40, 1, 5)};
};

// The atlas behaviour of the built shared assets, read back from the file.
MonoBehaviour* ReadAtlasBack(const DataBuilder& builder, const TemporaryFolder& folder, SerializedFile& file,
                             size_t& fileIndex)
{
    for (size_t f = 0; f < builder.GetFiles().size(); ++f)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[f].objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (behaviour->GetScriptClassName() == "qirnSpriteAtlas")
                {
                    fileIndex = f;
                    EXPECT_EQ(builder.GetFiles()[f].fileName, "sharedassets0.assets");
                    if (!file.OpenFromPath(folder / builder.GetFiles()[f].fileName, nullptr,
                                           kSerializedFileCacheBlockSize, 2, 0, 0))
                        return nullptr;
                    BuiltReferences references(builder, file, f);
                    return ReadBack<MonoBehaviour>(file, *file.FindObject(entry.pathID));
                }
    return nullptr;
}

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
    EXPECT_FLOAT_EQ(ManagedValueField<float>(atlas, "orthoSizeReciprocal"), 0.5F);
    EXPECT_FLOAT_EQ(ManagedValueField<float>(atlas, "targetHalfHeight"), 100.0F);
    const int stamp = ManagedValueField<int>(atlas, "buildStamp");
    EXPECT_GE(stamp, 0);
    EXPECT_LE(stamp, 2147483646);
    EXPECT_EQ(ManagedStringField(atlas, "atlasName"), "Fish");
    MonoObject* materials = ManagedObjectField(atlas, "materials");
    MonoObject* textures = ManagedObjectField(atlas, "textures");
    ASSERT_EQ(ManagedArrayLength(materials), 2u);
    ASSERT_EQ(ManagedArrayLength(textures), 2u);
    std::vector<Texture2D*> pages;
    for (size_t p = 0; p < 2; ++p)
    {
        auto* material = dynamic_cast<Material*>(Object::FindLoaded(ManagedInstanceID(ManagedArrayObject(materials, p))));
        auto* page = dynamic_cast<Texture2D*>(Object::FindLoaded(ManagedInstanceID(ManagedArrayObject(textures, p))));
        ASSERT_NE(material, nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex")), page) << "material " << p;
        EXPECT_EQ(page->GetTextureFormat(), kTexFormatRGBA32);
        pages.push_back(page);
    }

    MonoObject* definitions = ManagedObjectField(atlas, "definitions");
    ASSERT_EQ(ManagedArrayLength(definitions), m_Pictures.size());
    const char* const names[] = {"big_a", "big_b", "small", "dot", "thin"};
    // Kept rectangles (x, y, width, height, y from the top) and anchors in pixels, y from the top.
    const int kept[][4] = {{3, 3, 94, 84}, {0, 0, 90, 100}, {0, 0, 20, 12}, {0, 0, 1, 1}, {1, 1, 1, 38}};
    const float anchors[][2] = {{50, 45}, {0, 100}, {10, 5}, {1, 0}, {1, 20}};
    const float s = 0.02F;
    for (size_t i = 0; i < m_Pictures.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        MonoObject* definition = ManagedArrayObject(definitions, i);
        EXPECT_EQ(ManagedStringField(definition, "name"), names[i]);
        const int materialId = ManagedValueField<int>(definition, "materialId");
        ASSERT_TRUE(materialId == 0 || materialId == 1);
        EXPECT_EQ(ManagedInstanceID(ManagedObjectField(definition, "material")),
                  ManagedInstanceID(ManagedArrayObject(materials, size_t(materialId))));
        const Vec2 texel = ManagedValueField<Vec2>(definition, "texelSize");
        EXPECT_FLOAT_EQ(texel.x, s);
        EXPECT_FLOAT_EQ(texel.y, s);

        // The quad covers the kept pixels at one texel each, placed from the anchor.
        MonoObject* positions = ManagedObjectField(definition, "positions");
        MonoObject* uvs = ManagedObjectField(definition, "uvs");
        ASSERT_EQ(ManagedArrayLength(positions), 4u);
        ASSERT_EQ(ManagedArrayLength(uvs), 4u);
        EXPECT_EQ(ManagedArrayLength(ManagedObjectField(definition, "indices")), 6u);
        const Vec3 lowerLeft = ManagedArrayValue<Vec3>(positions, 0);
        const Vec3 upperRight = ManagedArrayValue<Vec3>(positions, 3);
        const auto [kx, ky, kw, kh] = kept[i];
        EXPECT_NEAR(lowerLeft.x, (kx - anchors[i][0]) * s, 1e-5);
        EXPECT_NEAR(upperRight.y, (anchors[i][1] - ky) * s, 1e-5);
        EXPECT_NEAR(upperRight.x - lowerLeft.x, kw * s, 1e-5);
        EXPECT_NEAR(upperRight.y - lowerLeft.y, kh * s, 1e-5);
        MonoObject* meshBounds = ManagedObjectField(definition, "meshBounds");
        MonoObject* frameBounds = ManagedObjectField(definition, "fullFrameBounds");
        ASSERT_EQ(ManagedArrayLength(meshBounds), 2u);
        ASSERT_EQ(ManagedArrayLength(frameBounds), 2u);
        EXPECT_NEAR(ManagedArrayValue<Vec3>(meshBounds, 1).x, kw * s, 1e-5);
        EXPECT_NEAR(ManagedArrayValue<Vec3>(meshBounds, 0).y, (lowerLeft.y + upperRight.y) / 2, 1e-5);
        const Vec3 frameCentre = ManagedArrayValue<Vec3>(frameBounds, 0), frameSize = ManagedArrayValue<Vec3>(frameBounds, 1);
        EXPECT_NEAR(frameSize.x, m_Pictures[i].width * s, 1e-5);
        EXPECT_NEAR(frameSize.y, m_Pictures[i].height * s, 1e-5);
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
                const float u = uvLowerLeft.x + (x + 0.5F) / kw * (uvUpperRight.x - uvLowerLeft.x);
                const float v = uvUpperRight.y - (y + 0.5F) / kh * (uvUpperRight.y - uvLowerLeft.y);
                const int tx = int(std::floor(u * pageWidth)), ty = int(std::floor(v * pageHeight));
                ASSERT_TRUE(tx >= 0 && tx < pageWidth && ty >= 0 && ty < pageHeight) << x << ", " << y;
                const uint8_t* texel = pixels + (size_t(ty) * pageWidth + tx) * 4;
                wrong += !std::equal(texel, texel + 4, m_Pictures[i].At(kx + x, ky + y));
            }
        EXPECT_EQ(wrong, 0);
    }
    // Box colliders: the trimmed bounds' centre and half size; a 2-D box has no depth.
    const Vec3 boxHalf2D = ManagedArrayValue<Vec3>(ManagedObjectField(ManagedArrayObject(definitions, 1), "colliderPoints"), 1);
    EXPECT_NEAR(boxHalf2D.x, 45 * s, 1e-5);
    EXPECT_EQ(boxHalf2D.z, 0.0F);
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 1), "physicsMode"), 1);
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 1), "colliderKind"), 2);
    const Vec3 boxHalf3D = ManagedArrayValue<Vec3>(ManagedObjectField(ManagedArrayObject(definitions, 4), "colliderPoints"), 1);
    EXPECT_NEAR(boxHalf3D.y, 19 * s, 1e-5);
    EXPECT_FLOAT_EQ(boxHalf3D.z, 1.5F);
    EXPECT_EQ(ManagedValueField<int>(ManagedArrayObject(definitions, 0), "colliderKind"), 0);
    DestroyObjectNowLocked(copy);

    // The resource manager lists the atlas; the report compares the packing with the reference packer.
    bool listed = false;
    for (const BuiltFile::Entry& entry : builder.GetFiles()[0].objects)
        if (auto* resources = dynamic_cast<ResourceManager*>(Object::FindLoaded(entry.instanceID)))
            for (const auto& [path, asset] : resources->GetContainer())
                listed = listed || path == "atlases/fish";
    EXPECT_TRUE(listed);
    ASSERT_EQ(builder.GetReports().size(), 1u);
    EXPECT_NE(builder.GetReports()[0].find("Fish: 5 sprites on 2 pages"), std::string::npos) << builder.GetReports()[0];
    EXPECT_NE(builder.GetReports()[0].find("stb_rect_pack: 2 pages"), std::string::npos) << builder.GetReports()[0];
}

TEST_F(AtlasTest, TheBuildStampFollowsTheContentAndNothingElse)
{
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
    m_Pictures[2].rgba[(size_t(5) * 20 + 7) * 4] ^= 1;
    WriteContent(changed);
    const int stamp = stampOf(first);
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
    scene.insert(scene.rfind('}'), R"(, "bitmapFonts": [{"name": "Digits", "system": "truetype/dejavu/DejaVuSans.ttf",
        "characters": "0123456789", "shader": "Sprites/Plain"}])");
    WriteTextFile(content / "S.json", scene);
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
    const std::string uncached = build(fresh.Path(), "", made, taken);
    EXPECT_EQ(made + taken, 0u);
    EXPECT_EQ(build(cached.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(build(cached.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(taken, 2u);

    // A damaged artefact counts as absent and is made again; a changed image remakes its atlas.
    for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
        std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
    EXPECT_EQ(build(changed.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 2u);
    m_Pictures[1].rgba[40] ^= 1;
    WritePicture(content / "b.png", m_Pictures[1]);
    EXPECT_NE(build(changed.Path(), cache.Path(), made, taken), uncached);
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(taken, 1u);
}

// Every file of a Data folder by name, with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(ReadTextFile(entry.path().string(), files[entry.path().filename().string()]));
    return files;
}

// The names of the files two Data folders do not hold alike (the bytes are too many to show).
std::vector<std::string> DifferingFiles(const std::string& folder, const std::string& other)
{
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

TEST_F(AtlasTest, PagesAreFilesOfTheirOwnThatTheCacheGivesBackAndAChangeRewritesOnlyTheirOwn)
{
    TemporaryFolder content, cache, fresh, out;
    WriteContent(content);
    const auto build = [&](const std::string& output, const std::string& cacheFolder) {
        DataBuilder builder;
        builder.SetCacheFolder(cacheFolder);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, output)) << log.Text();
        return builder.GetFilesWritten();
    };
    build(fresh.Path(), "");
    const std::map<std::string, std::string> uncached = FolderContents(fresh.Path());
    const std::string pages[] = {out / "sharedassets0.atlas0.page0.assets", out / "sharedassets0.atlas0.page1.assets"};
    ASSERT_EQ(uncached.count("sharedassets0.atlas0.page0.assets") + uncached.count("sharedassets0.atlas0.page1.assets"),
              2u)
        << "the two pages of the atlas, each in a file of its own";
    build(out.Path(), cache.Path());
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());

    // Untouched while nothing changed; given back from the cache when the Data folder lost or
    // changed a page; made again from the content when the cache's copy is damaged.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto age = [&] {
        for (const std::string& page : pages)
            std::filesystem::last_write_time(page, old);
    };
    age();
    EXPECT_EQ(build(out.Path(), cache.Path()), 0u);
    for (const std::string& page : pages)
        EXPECT_EQ(std::filesystem::last_write_time(page), old) << page;
    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a page edited in the Data folder",
         [&] {
             std::string bytes;
             ASSERT_TRUE(ReadTextFile(pages[0], bytes));
             bytes[bytes.size() / 2] ^= 1;
             WriteTextFile(pages[0], bytes);
         }},
        {"a page removed from the Data folder", [&] { std::filesystem::remove(pages[1]); }},
        {"the cache's copies of the pages damaged",
         [&] {
             for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
                 if (entry.path().filename().string().rfind("page-file-", 0) == 0)
                     std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) - 1);
             std::filesystem::remove(pages[0]);
             std::filesystem::remove(pages[1]);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        build(out.Path(), cache.Path());
        EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
    }

    // One changed image rewrites its own page and the atlas's record, not the other page.
    age();
    m_Pictures[1].rgba[40] ^= 1;
    WritePicture(content / "b.png", m_Pictures[1]);
    build(out.Path(), cache.Path());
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
        for (int y = 0; y < picture.height; ++y)
            for (int x = picture.width - 1; x >= 0; --x)
                for (int c = 0; c < 4; ++c)
                    picture.rgba[(size_t(y) * picture.width + x) * 4 + c] =
                        x == 0 ? 0 : picture.rgba[(size_t(y) * picture.width + x - 1) * 4 + c];
    };
    const Case changes[] = {
        {"edge pixels of an image changed, its size kept",
         [&] {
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
             for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
                 if (entry.path().filename().string().rfind("page-file.hash-", 0) == 0)
                     std::filesystem::remove(entry.path());
             m_Pictures[3].rgba[0] ^= 0x20;
         }},
    };
    for (const Case& c : changes)
    {
        SCOPED_TRACE(c.what);
        c.damage();
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            WritePicture(content / (std::string(1, char('a' + i)) + ".png"), m_Pictures[i]);
        build(out.Path(), cache.Path());
        build(fresh.Path(), "");
        EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
    }
}

// A page stored in another format than the pixels' own (here of the same size) is made again in full
// after a change.
TEST_F(AtlasTest, APageInAnotherFormatIsMadeAgainInFullAfterAChange)
{
    TemporaryFolder content, cache, fresh, out;
    WriteContent(content, R"(, "format": "ARGB32")");
    const auto build = [&](const std::string& output, const std::string& cacheFolder) {
        DataBuilder builder;
        builder.SetCacheFolder(cacheFolder);
        LogCapture log;
        EXPECT_TRUE(Build(content, builder, log, output)) << log.Text();
    };
    build(out.Path(), cache.Path());
    m_Pictures[1].rgba[40] ^= 0x80;
    WritePicture(content / "b.png", m_Pictures[1]);
    build(out.Path(), cache.Path());
    build(fresh.Path(), "");
    EXPECT_EQ(DifferingFiles(out.Path(), fresh.Path()), std::vector<std::string>());
}

// A redrawn page's hash is taken over the earlier page's bytes and the new rows without joining
// them; it must be the hash a full build takes of the same bytes, or the cache would see the
// page as damaged at its next use.
TEST(DerivedCacheTest, TheHashOfPiecesIsTheHashOfTheirBytesJoined)
{
    std::vector<uint8_t> bytes(61);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    InputHash joined;
    joined.Add(bytes.data(), bytes.size());
    // Where the bytes are cut into three pieces: inside and across words, empty pieces, all in one.
    const std::pair<size_t, size_t> cuts[] = {{0, 0}, {0, 61}, {61, 61}, {1, 2}, {3, 11}, {8, 16}, {7, 9}, {13, 60}, {5, 5}};
    for (const auto& [first, second] : cuts)
    {
        SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
        EXPECT_EQ(HashOfPieces({{bytes.data(), first},
                                {bytes.data() + first, second - first},
                                {bytes.data() + second, bytes.size() - second}}),
                  joined.value);
    }
}

TEST(AtlasPackerTest, RectanglesKeepTheirPaddingInsideTheirPagesAndNeedNoMorePagesThanTheReferencePacker)
{
    struct Case
    {
        int count, smallest, largest, page, padding;
    };
    const Case cases[] = {{1, 1, 1, 16, 0}, {40, 4, 40, 128, 2}, {300, 2, 64, 256, 1}, {60, 50, 250, 256, 3},
                          {500, 8, 180, 2048, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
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
            ASSERT_LT(size_t(a.page), packed.pages.size());
            const PackedPage& page = packed.pages[size_t(a.page)];
            EXPECT_TRUE(a.x >= c.padding && a.y >= c.padding && a.x + sizes[i].first + c.padding <= page.width &&
                        a.y + sizes[i].second + c.padding <= page.height)
                << "rectangle " << i;
            for (size_t j = 0; j < i; ++j)
            {
                const PackedRect& b = packed.places[j];
                const bool apart = a.page != b.page || a.x >= b.x + sizes[j].first + c.padding ||
                                   b.x >= a.x + sizes[i].first + c.padding ||
                                   a.y >= b.y + sizes[j].second + c.padding || b.y >= a.y + sizes[i].second + c.padding;
                EXPECT_TRUE(apart) << "rectangles " << j << " and " << i;
            }
        }
        const PackingResult peer = PackRectanglesWithPeer(sizes, c.page, c.padding);
        EXPECT_LE(packed.pages.size(), peer.pages.size());
        EXPECT_GT(packed.efficiency, 0.0);
        EXPECT_LE(packed.efficiency, 1.0);
    }
    PackingResult packed;
    std::string error;
    EXPECT_FALSE(PackRectangles({{10, 10}, {13, 5}}, 16, 2, packed, error));
    EXPECT_NE(error.find("rectangle 1 (13 x 5 pixels with 2 of padding) does not fit a page of 16 pixels"),
              std::string::npos)
        << error;
}

TEST_F(AtlasTest, DescriptionsTheToolkitWouldMisreadAndImagesThatCannotBePackedAreRefused)
{
    struct Case
    {
        const char* images;
        const char* expected;
    };
    const Case cases[] = {
        {R"([{"name": "a", "image": "a.png"}, {"name": "a", "image": "b.png"}])",
         "S.json: atlases[0].images[1].name: the sprite name \"a\" is given twice in the atlas (first as sprite 0)"},
        {R"([{"image": "a.png"}])", "atlases[0].images[0]: an image needs the \"name\" of its sprite"},
        {R"([{"name": "", "image": "a.png"}])", "atlases[0].images[0].name: an image needs the name of its sprite"},
        {R"([{"name": "a", "image": "a.png", "anchor": "Centre"}])", "images[0].anchor: expected [x, y] pixels"},
        {R"([{"name": "a", "image": "a.png", "collider": "Mesh"}])", "the packer makes no mesh colliders"},
        {R"([{"name": "a", "image": "../a.png"}])", "images[0].image: expected a path inside the content folder"},
        {R"([])", "atlases[0].images: expected a non-empty array of images"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        WriteTextFile(folder / "S.json", std::string(R"({"atlases": [{"name": "F", "shader": "X", "images": )") +
                                             c.images + "}]}");
        ProjectDescription project;
        std::string error;
        EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["S.json"]})", "Project.json", folder.Path(), project, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }

    // Found when the atlas is packed: a missing or unreadable image, one too large for a page and
    // a page format the builder cannot write.
    const struct
    {
        const char* keys;
        const char* image;
        const char* expected;
    } packing[] = {
        {"", "missing.png", "S.json: atlases[0].images[0].image: cannot read "},
        {"", "S.json", "S.json: atlases[0].images[0].image: "},
        {R"(, "maxPageSize": 64)", "a.png", "S.json: atlases[0].images[0]: the image (94 x 84 pixels after trimming, "
                                            "with 2 pixels of padding) does not fit a page of 64 pixels"},
        {R"(, "format": "PVRTC_RGBA4")", "a.png", "S.json: atlases[0].format: the builder cannot encode PVRTC_RGBA4"},
    };
    for (const auto& c : packing)
    {
        TemporaryFolder folder;
        WritePicture(folder / "a.png", m_Pictures[0]);
        WriteTextFile(folder / "S.json", std::string(R"({"atlases": [{"name": "F", "shader": "X")") + c.keys +
                                             R"(, "images": [{"name": "a", "image": ")" + c.image + R"("}]}]})");
        ProjectDescription project;
        ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, R"(["Assembly-CSharp.dll"])"));
        DataBuilder builder;
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains(c.expected)) << c.expected << "\n" << log.Text();
    }
}

TEST_F(AtlasTest, ClipLibrariesAndFieldsNameThePackedSpritesByAtlasAndName)
{
    TemporaryFolder folder;
    for (const char* name : {"swim_01", "swim_00", "idle"})
        WritePicture(folder / (std::string(name) + ".png"), m_Pictures[3]);
    WriteTextFile(folder / "S.json", R"({"atlases": [{"name": "Fish", "shader": "Sprites/Plain", "images": [
            {"name": "swim_01", "image": "swim_01.png"}, {"name": "swim_00", "image": "swim_00.png"},
            {"name": "idle", "image": "idle.png"}]}],
        "clipLibraries": [{"name": "FishClips", "class": "qirnSpriteAnimationClipLibrary", "atlas": "Fish",
            "clips": [{"name": "swim", "fps": 8}]}],
        "gameObjects": [{"name": "Counter", "scripts": [{"class": "BuilderTests.EveryKind",
            "fields": {"count": {"sprite": "idle", "atlas": "Fish"}}}]}]})");
    ProjectDescription project;
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project,
                                        R"(["Assembly-CSharp.dll", "BuilderTestScripts.dll"])"));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    std::string clips;
    int count = -1;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
            {
                if (behaviour->GetScriptClassName() == "qirnSpriteAnimationClipLibrary")
                    clips = DescribeClips(behaviour->GetInstance());
                if (behaviour->GetScriptClassName() == "EveryKind")
                    count = ManagedValueField<int>(behaviour->GetInstance(), "count");
            }
    EXPECT_EQ(clips, "swim 8 Repeat 0 [ Fish:1 Fish:0 ];");
    EXPECT_EQ(count, 2);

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
    };
    for (const auto& c : refused)
    {
        WriteTextFile(folder / "S.json", c.scene);
        std::string error;
        ProjectDescription other;
        EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["S.json"]})", "Project.json", folder.Path(), other, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}
} // namespace
