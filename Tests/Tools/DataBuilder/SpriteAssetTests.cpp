/*
 * Builds small projects holding sprites and checks what ends up in the built files. Build writes a
 * scene as S.json into a temporary folder, parses a project around it and runs the builder over
 * it. The first test then uses FindEntry to learn which file and path ID hold the sprite and its
 * renderer, reads both back and compares them with the description and with the objects still
 * loaded from the build. The second feeds in entries that cannot be made and expects the message
 * for each. WriteDisc has to run before Build, because the scenes name disc.png.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The inside of a JSON array without its brackets, which Build puts around it.
const char* kManagers = R"({"class": "PlayerSettings"}, {"class": "InputManager"}, {"class": "BuildSettings"},
                           {"class": "GraphicsSettings"}, {"class": "QualitySettings"}, {"class": "ScriptMapper"},
                           {"class": "TagManager"})";

// A 64 x 64 PNG whose texels inside a disc of radius 20 around the middle are opaque white.
void WriteDisc(TemporaryFolder& folder)
{
    // Zero in all four channels leaves the texels outside the disc fully transparent, which gives
    // the tight mesh something to cut away.
    std::vector<uint8_t> rgba(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Distances are taken from texel centres and compared with 20 squared. In row 32, x =
            // 12 gives 19.5² + 0.5² = 380.5 and is inside; x = 11 gives 420.5 and is outside.
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
            if (dx * dx + dy * dy <= 400.0f)
                for (int c = 0; c < 4; ++c)
                    rgba[(size_t(y) * 64 + x) * 4 + c] = 255;
        }
    ASSERT_TRUE(EncodeImageToPNGFile(PixelImage(64, 64, 64 * 4, kTexFormatRGBA32, rgba.data()), folder / "disc.png"));
}

// The caller passes the builder in, so its file list remains for lookups after the build. On a
// parse failure the error holds the parser's text; otherwise it holds whatever was logged while
// building, even on success.
bool Build(TemporaryFolder& folder, const std::string& sceneText, DataBuilder& builder, std::string& error)
{
    WriteTextFile(folder / "S.json", sceneText);
    ProjectDescription project;
    const std::string projectText = std::string(R"({"globalManagers": [)") + kManagers + R"(], "levels": ["S.json"]})";
    if (!ParseProjectDescription(projectText, "Project.json", folder.Path(), project, error))
        return false;
    LogCapture log;
    // Files are written only if every object could be created.
    const bool built = builder.CreateObjects(project) && builder.WriteFiles(folder.Path());
    error = log.Text();
    return built;
}

// Returns the first entry of the class, and sets fileIndex only when it finds one. The pointer
// leads into the builder's own list, so the builder must outlive it, and the listed objects must
// still be loaded because their class is asked of them.
const BuiltFile::Entry* FindEntry(const DataBuilder& builder, int classID, size_t& fileIndex)
{
    for (size_t f = 0; f < builder.GetFiles().size(); ++f)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[f].objects)
            if (Object::FindLoaded(entry.instanceID)->GetCachedClassID() == classID)
            {
                fileIndex = f;
                return &entry;
            }
    return nullptr;
}
} // namespace

TEST(DataBuilderSpriteTest, SpritesAreWrittenWithTheirGeometryAndRenderersNameThem)
{
    TemporaryFolder folder;
    WriteDisc(folder);
    DataBuilder builder;
    std::string error;
    ASSERT_TRUE(Build(folder, R"({"textures": [{"name": "Disc", "image": "disc.png", "format": "RGBA32"}],
        "sprites": [{"name": "Ball", "texture": "Disc", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.25],
                     "pixelsToUnits": 32, "extrude": 2}],
        "gameObjects": [{"name": "Shown", "components": [{"class": "SpriteRenderer",
                         "fields": {"m_Sprite": "Ball", "m_Color": [1, 0.5, 0, 1]}}]}]})",
                      builder, error))
        << error;

    size_t spriteFile = 0, rendererFile = 0;
    const BuiltFile::Entry* spriteEntry = FindEntry(builder, Sprite::kClassID, spriteFile);
    const BuiltFile::Entry* rendererEntry = FindEntry(builder, SpriteRenderer::kClassID, rendererFile);
    ASSERT_NE(spriteEntry, nullptr);
    ASSERT_NE(rendererEntry, nullptr);
    // The object made by the build, as opposed to the copy read from the file below; the mesh
    // checks compare the two.
    const auto* built = static_cast<const Sprite*>(Object::FindLoaded(spriteEntry->instanceID));

    SerializedFile assets;
    ASSERT_TRUE(assets.OpenFromPath(folder / builder.GetFiles()[spriteFile].fileName, nullptr,
                                    kSerializedFileCacheBlockSize, 2, 0, 0));
    // Declared outside the block so that the copy outlives the references object, which exists
    // just for the read.
    Sprite* sprite = nullptr;
    {
        BuiltReferences references(builder, assets, spriteFile);
        sprite = ReadBack<Sprite>(assets, *assets.FindObject(spriteEntry->pathID));
    }
    EXPECT_STREQ(sprite->GetName(), "Ball");
    EXPECT_EQ(sprite->GetRect(), (Rectf{0, 0, 64, 64}));
    // The offset is the pivot's distance from the middle of the rect in texels: (0.5 - 0.5) * 64 =
    // 0 and (0.25 - 0.5) * 64 = -16.
    EXPECT_EQ(sprite->GetOffset(), Vector2f(0, -16));
    EXPECT_EQ(sprite->GetPixelsToUnits(), 32.0f);
    EXPECT_EQ(sprite->GetExtrude(), 2u);
    // The tight mesh made when building is stored, not remade on loading.
    const SpriteRenderData& rd = sprite->GetRenderData();
    // More than four vertices rules out a plain quad, so the equal sizes below compare a real
    // outline.
    EXPECT_GT(rd.vertices.size(), 4u);
    EXPECT_EQ(rd.vertices.size(), built->GetRenderData().vertices.size());
    EXPECT_EQ(rd.indices, built->GetRenderData().indices);
    EXPECT_EQ(rd.textureRect, built->GetRenderData().textureRect);
    // The disc starts at texel 32 - 20 = 12 and two texels of extrusion reach 10, so a rect
    // starting at or below 8 would be too wide.
    EXPECT_GT(rd.textureRect.x, 8.0f) << "the disc and its extrusion, not the whole texture";
    EXPECT_NE(rd.texture.GetInstanceID(), 0);

    SerializedFile level;
    ASSERT_TRUE(level.OpenFromPath(folder / builder.GetFiles()[rendererFile].fileName, nullptr,
                                   kSerializedFileCacheBlockSize, 2, 0, 0));
    SpriteRenderer* renderer = nullptr;
    {
        BuiltReferences references(builder, level, rendererFile);
        renderer = ReadBack<SpriteRenderer>(level, *level.FindObject(rendererEntry->pathID));
    }
    // The reference resolves to the sprite of the build, whose instance ID the entry carries, not
    // to the copy read above.
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), spriteEntry->instanceID);
    EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 0.5f, 0, 1));
    // Both copies came from ReadBack and belong to the test, so it destroys them itself.
    DestroyObjectNowLocked(sprite);
    DestroyObjectNowLocked(renderer);
}

TEST(DataBuilderSpriteTest, SpriteEntriesThatCannotBeMadeAreRefusedWithTheirEntry)
{
    TemporaryFolder folder;
    WriteDisc(folder);
    // Ends in a comma because the "sprites" key is appended straight after it.
    const std::string texture = R"("textures": [{"name": "Disc", "image": "disc.png"}], )";
    struct Case
    {
        // The JSON array for the "sprites" key; the message beside it is a part of the expected
        // error, not all of it.
        std::string sprites;
        const char* message;
    } cases[] = {
        {R"([{"name": "A", "texture": "Nothing", "rect": [0, 0, 8, 8]}])",
         "sprites[0].texture: the scene has no texture named \"Nothing\""},
        {R"([{"name": "A", "texture": "Disc"}])", "a sprite needs a \"rect\""},
        {R"([{"name": "A", "texture": "Disc", "rect": [0, 0, 0, 8]}])", "the width and height must be above 0"},
        {R"([{"name": "A", "texture": "Disc", "rect": [0, 0, 8, 8], "pixelsToUnits": 0}])",
         "expected a number of texels per unit above 0"},
        {R"([{"name": "A", "texture": "Disc", "rect": [0, 0, 8, 8], "meshType": 2}])", "expected a whole number from 0 to 1"},
        {R"([{"name": "A", "texture": "Disc", "rect": [0, 0, 8, 8]}, {"name": "A", "texture": "Disc", "rect": [0, 0, 8, 8]}])",
         "a second sprite is named \"A\""},
    };
    for (const Case& c : cases)
    {
        // A fresh builder for each case, so that no objects or names carry over from the case
        // before.
        DataBuilder builder;
        std::string error;
        EXPECT_FALSE(Build(folder, "{" + texture + R"("sprites": )" + c.sprites + "}", builder, error)) << c.sprites;
        // Build returns parser errors and logged errors through the same string, so this check
        // need not know which stage refused the entry.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.sprites << ": " << error;
    }
}
