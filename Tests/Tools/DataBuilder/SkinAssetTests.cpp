/*
 * Builds small projects around a JSON skin description and checks the scripted skin object that
 * the builder makes from it. Each test writes its description and pictures to a temporary folder,
 * runs CreateObjects and inspects the result in memory, without writing or loading level files.
 * The accepting test goes from the builder's file list to the behaviour, and from its Mono fields
 * to the native style records behind them. The refusing test feeds in a table of bad descriptions
 * and expects a failed build with a message that points at the bad entry.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class SkinAssetTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test reaches the Mono calls
    // without a running script runtime.
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }

    // An empty one-level project whose content folder holds the skin description and two of the
    // skin's pictures.
    static void WriteContent(TemporaryFolder& folder, const std::string& skin, ProjectDescription& project)
    {
        WriteTextFile(folder / "S.json", R"({"gameObjects": [{"name": "Nothing"}]})");
        std::filesystem::create_directories(std::string(folder / "Skin"));
        // Descriptions name pictures relative to Art: "GameSkin/button.png" is the file
        // Art/GameSkin/button.png.
        std::filesystem::create_directories(std::string(folder / "Art/GameSkin"));
        WriteTextFile(folder / "Skin/GameSkin.json", skin);
        // 8 x 4 pixels of four bytes make 128 bytes, 32 to a row. Width and height differ so that
        // swapping them would show in the size checks.
        std::vector<uint8_t> pixels(8 * 4 * 4, 200);
        EncodeImageToPNGFile(PixelImage(8, 4, 32, kTexFormatRGBA32, pixels.data()), folder / "Art/GameSkin/button.png");
        EncodeImageToPNGFile(PixelImage(8, 4, 32, kTexFormatRGBA32, pixels.data()), folder / "Art/GameSkin/box.png");
        // ASSERT_TRUE works only in a function returning void, so the project is handed back
        // through the parameter.
        ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project));
    }

    // Looks up the managed field by name, reads the object in it and unwraps that to the native
    // record. A missing field or an empty one gives null, so callers check before use. The cast is
    // not verified: the field named must hold a GUIStyle.
    static const GUIStyle* StyleField(MonoBehaviour& skin, const char* field)
    {
        MonoClassField* found = mono_class_get_field_from_name(skin.GetClass(), field);
        MonoObject* wrapper = found != nullptr ? ScriptFieldTransferDetail::GetFieldObject(skin.GetInstance(), found) : nullptr;
        return wrapper != nullptr ? static_cast<const GUIStyle*>(ScriptFieldTransferDetail::GetWrappedNativeRecord(wrapper))
                                  : nullptr;
    }
};

MonoBehaviour* BuiltinSkinOf(const DataBuilder& builder)
{
    // Walks each file's entries and returns the first loaded behaviour whose path id is 11000. The
    // type is tested as well as the number, so an object of another kind with that id is passed
    // over. Null means that no skin was built.
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (entry.pathID == 11000)
                    return behaviour;
    return nullptr;
}

TEST_F(SkinAssetTest, TheDescribedSkinIsABehaviourOfTheSkinClassWithItsStylesPicturesAndSettings)
{
    TemporaryFolder folder;
    ProjectDescription project;
    WriteContent(folder, R"({"name": "GameSkin", "font": null,
      "settings": {"cursorFlashSpeed": 0.5, "selectionColor": [0.1, 0.2, 0.3, 1]},
      "styles": [
        {"name": "button", "normal": {"background": "GameSkin/button.png", "textColor": [0.9, 0.8, 0.7, 1]},
         "hover": {"background": null, "textColor": [1, 1, 1, 1]},
         "border": [6, 5, 4, 3], "padding": [1, 2, 3, 4], "alignment": 4, "wordWrap": true, "stretchWidth": false,
         "fixedHeight": 22.5, "contentOffset": [1, -1], "fontSize": 12},
        {"name": "box", "normal": {"background": "GameSkin/box.png"}}
      ],
      "customStyles": [{"name": "pill", "margin": [2, 2, 2, 2]}, null]})",
                 project);
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    MonoBehaviour* skin = BuiltinSkinOf(builder);
    ASSERT_NE(skin, nullptr);
    auto* script = ObjectCast<MonoScript>(skin->GetScript().Deref());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptClassName(), "GUISkin");
    const GUIStyle* button = StyleField(*skin, "m_Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_Name, "button");
    // The description's order is left, right, top, bottom. The four numbers all differ, so any two
    // sides swapped would fail.
    EXPECT_EQ((std::vector<int>{button->m_Border.m_Left, button->m_Border.m_Right, button->m_Border.m_Top,
                                button->m_Border.m_Bottom}),
              (std::vector<int>{6, 5, 4, 3}));
    // Padding [1, 2, 3, 4] follows the same order, so the fourth number is the bottom.
    EXPECT_EQ(button->m_Padding.m_Bottom, 4);
    EXPECT_EQ(button->m_Alignment, 4);
    EXPECT_TRUE(button->m_WordWrap);
    EXPECT_FALSE(button->m_StretchWidth);
    EXPECT_FLOAT_EQ(button->m_FixedHeight, 22.5F);
    EXPECT_FLOAT_EQ(button->m_ContentOffset.y, -1.0F);
    EXPECT_EQ(button->m_FontSize, 12);
    EXPECT_FLOAT_EQ(button->m_Normal.m_TextColor.g, 0.8F);
    // A background of null in the description is accepted and leaves an empty reference, unlike a
    // picture name that cannot be found.
    EXPECT_EQ(button->m_Hover.m_Background.GetInstanceID(), 0);
    auto* picture = ObjectCast<Texture2D>(Object::FindLoaded(button->m_Normal.m_Background.GetInstanceID()));
    ASSERT_NE(picture, nullptr);
    // The texture's name is the path as the description writes it, with folder and extension.
    EXPECT_EQ(std::string(picture->GetName()), "GameSkin/button.png");
    EXPECT_EQ(picture->GetDataWidth(), 8);
    EXPECT_EQ(picture->GetDataHeight(), 4);
    const GUIStyle* box = StyleField(*skin, "m_Box");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->m_Normal.m_Background.GetInstanceID(), 0);
    EXPECT_FLOAT_EQ(box->m_Normal.m_TextColor.r, 0.0F) << "an unnamed colour keeps the record's default";
    MonoClassField* customField = mono_class_get_field_from_name(skin->GetClass(), "m_CustomStyles");
    // A managed array is itself an object, so the field getter returns it as one and the cast
    // gives access to its elements.
    auto* customs = reinterpret_cast<MonoArray*>(ScriptFieldTransferDetail::GetFieldObject(skin->GetInstance(), customField));
    ASSERT_NE(customs, nullptr);
    // The null entry counts towards the length: pill takes index 0 and the empty slot index 1.
    ASSERT_EQ(mono_array_length(customs), 2u);
    MonoObject* pill = mono_array_get(customs, MonoObject*, 0);
    ASSERT_NE(pill, nullptr);
    // Array elements are managed wrappers like the named style fields, so they are unwrapped the
    // same way.
    EXPECT_EQ(static_cast<const GUIStyle*>(ScriptFieldTransferDetail::GetWrappedNativeRecord(pill))->m_Margin.m_Top, 2);
    EXPECT_EQ(mono_array_get(customs, MonoObject*, 1), nullptr) << "an empty slot stays empty";
}

TEST_F(SkinAssetTest, DescriptionsThatNameNoStyleOrPictureAreRefusedWithTheEntry)
{
    // skin is the whole text of GameSkin.json; expected is a part of the log that must appear word
    // for word.
    struct Case
    {
        const char* skin;
        const char* expected;
    };
    // Indices in the messages count from 0, so a repeated box is reported at styles[1], the second
    // one. The two border cases separate two checks: [1, 2, 3] fails on the count, while [1, 2,
    // 3.5, 4] has four numbers and fails on the fraction.
    const Case cases[] = {
        {R"({"styles": [{"name": "buton"}]})",
         "Skin/GameSkin.json: styles[0].name: \"buton\" is no built-in style (custom styles go in customStyles)"},
        {R"({"styles": [{"name": "box"}, {"name": "box"}]})",
         "Skin/GameSkin.json: styles[1].name: the style \"box\" is described twice"},
        {R"({"styles": [{"name": "box", "normal": {"background": "GameSkin/missing.png"}}]})",
         "Skin/GameSkin.json: styles[0].normal.background: names no picture of the skin"},
        {R"({"styles": [{"name": "box", "colour": 3}]})", "property colour is no style property"},
        {R"({"styles": [{"name": "box", "normal": {"tint": [1, 1, 1, 1]}}]})", "property normal.tint is no part of a style state"},
        {R"({"styles": [{"name": "box", "border": [1, 2, 3]}]})", "property border expects 4 components"},
        {R"({"styles": [{"name": "box", "border": [1, 2, 3.5, 4]}]})", "property border expects whole pixels"},
        {R"({"font": "Comic.ttf"})", "Skin/GameSkin.json: font: a skin's font is null (the built-in font) or \"Arial.ttf\""},
        {R"({"settings": {"blink": 1}})", "Skin/GameSkin.json: settings.blink: is no text-editing setting"},
        {R"({"colours": []})", "Skin/GameSkin.json: colours: is no entry of a skin description"},
        {R"([1, 2])", "Skin/GameSkin.json: cannot be read as a JSON object"},
    };
    for (const Case& testCase : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        WriteContent(folder, testCase.skin, project);
        // Opened once the content is written and parsed, so a match below can only come from the
        // builder.
        LogCapture log;
        {
            // The inner block destroys the builder before the log is read, so each case also runs
            // the clean-up after a failed build.
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.skin;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
    }
}
} // namespace
