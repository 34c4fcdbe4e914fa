// VORTA_OWN_UNIT: its N() and Scoped are defined by other tests of this folder too.
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Shading/CGProgram.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/MaterialPropertyBlock.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Materials/MaterialsTestSupport.h"
#include "Tests/Runtime/Shading/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The tests rely on these values: green 0.5 in _Color, 2 for _Glow, and the Transparent queue,
// which they expect to be 3000. Changing the text means changing those checks.
const char kTintedText[] = "Shader \"Test/Tinted\" { Properties { _Color (\"c\", Color) = (1,0.5,0,1) "
                           "_Glow (\"g\", Float) = 2 _MainTex (\"t\", 2D) = \"white\" {} } "
                           "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { SetTexture[_MainTex] { "
                           "combine texture } } } }";

FastPropertyName N(const char* name)
{
    return FastPropertyName(name);
}

// Objects made from code, destroyed with the test.
template <class T>
struct Scoped
{
    T* object;
    explicit Scoped(T* made) : object(made) {}
    ~Scoped()
    {
        // A test that destroys the object itself sets the pointer to null, and then nothing is
        // left to do here.
        if (object)
            DestroyObjectNow(object);
    }
    T* operator->() const { return object; }
};

// A script mapper of its own installed for one test; the one before comes back when the test
// ends, an assertion that stops it early included.
struct InstalledScriptMapper
{
    // Members are initialized in declaration order, so the new mapper exists and the old one has
    // been noted before the constructor body changes the slot.
    Scoped<ScriptMapper> mapper{CreateObjectFromCode<ScriptMapper>(kMemManager)};
    Object* previous = ManagerTable::GetManager(kScriptMapperSlot);
    InstalledScriptMapper() { ManagerTable::SetManager(kScriptMapperSlot, mapper.object); }
    // The destructor body runs before the members are destroyed, so the slot already points at the
    // previous manager when this mapper goes away. A null previous is put back just the same.
    ~InstalledScriptMapper() { ManagerTable::SetManager(kScriptMapperSlot, previous); }
    ScriptMapper* operator->() const { return mapper.object; }
    ScriptMapper& operator*() const { return *mapper.object; }
};

// Ignores the result of SetScript on purpose of use: text that cannot be parsed still yields a
// shader object, which the fallback test examines. The caller owns the result.
Shader* NewShader(const char* text)
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    shader->SetScript(LabeledString(text));
    return shader;
}

class MaterialTest : public ::testing::Test
{
protected:
    // The caps are global, and whether a shader is supported depends on them. Setting them before
    // each test keeps the outcome independent of the tests that ran earlier.
    void SetUp() override { GetGraphicsCaps() = ShadingTest::GLES20Caps(); }
};
} // namespace

// Follows a value through its two homes: the saved maps, which persist, and the property sheet,
// which is rebuilt from them and the shader's defaults.
TEST_F(MaterialTest, PropertiesComeFromTheShaderDefaultsAndSettersKeepSavedEntriesOnly)
{
    Scoped<Shader> shader(NewShader(kTintedText));
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader->GetShaderName(), "Test/Tinted");
    Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
    EXPECT_STREQ(material->GetName(), "Test/Tinted");
    EXPECT_EQ(material->GetFloat(N("_Glow")), 2.0f);
    EXPECT_EQ(material->GetColor(N("_Color")).g, 0.5f);
    // The shader's declared properties were added to the saved maps, the texture's helpers not.
    VortaPropertySheet& saved = material->GetSavedProperties();
    // saved is a reference to the material's own maps, so the checks after the setters see their
    // effect without fetching it again.
    EXPECT_EQ(saved.m_Floats.count(N("_Glow")), 1u);
    EXPECT_EQ(saved.m_Colors.count(N("_Color")), 1u);
    EXPECT_EQ(saved.m_TexEnvs.count(N("_MainTex")), 1u);
    EXPECT_EQ(saved.m_Colors.count(N("_MainTex_ST")), 0u);

    // A setter writes to the sheet and updates a saved entry only where one exists. _Glow is
    // declared and has one; _Undeclared has none and so lives in the sheet alone.
    material->SetFloat(N("_Glow"), 5.0f);
    material->SetFloat(N("_Undeclared"), 7.0f);
    EXPECT_EQ(saved.m_Floats[N("_Glow")], 5.0f);
    // Tested with count, since the subscript used for _Glow would insert the missing entry and
    // change what is being checked.
    EXPECT_EQ(saved.m_Floats.count(N("_Undeclared")), 0u);
    EXPECT_EQ(material->GetFloat(N("_Undeclared")), 7.0f);
    // Rebuilding starts from the saved entries: _Glow keeps 5, while _Undeclared has no entry to
    // come back from and reads as 0.
    material->BuildProperties();
    EXPECT_EQ(material->GetFloat(N("_Glow")), 5.0f);
    EXPECT_EQ(material->GetFloat(N("_Undeclared")), 0.0f); // gone with the rebuilt sheet
    EXPECT_TRUE(material->HasProperty(N("_MainTex")));

    ScopedTexture2D texture(4, 2);
    material->SetTexture(N("_MainTex"), texture.texture);
    material->SetTextureScale(N("_MainTex"), Vector2f(2, 3));
    EXPECT_EQ(material->GetTexture(N("_MainTex")), texture.texture);
    EXPECT_EQ(material->GetTextureScale(N("_MainTex")).y, 3.0f);
    // The scale and offset reach the sheet as one _ST vector whose first component is the x scale,
    // here 2.
    EXPECT_EQ(material->GetPropertySheet()->GetVector(N("_MainTex_ST"))[0], 2.0f);
    // No custom queue is set yet, so the number comes from the shader's Transparent tag.
    EXPECT_EQ(material->GetActualRenderQueue(), 3000);
    // Zero is a real queue and must override the tag; the value for "no custom queue" is -1, as
    // the copy test shows.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(material->GetActualRenderQueue(), 0);
    EXPECT_EQ(material->GetTag("Queue", false, "none"), "Transparent");
    // The shader has no RenderType tag, so the caller's fallback text comes back.
    EXPECT_EQ(material->GetTag("RenderType", true, "none"), "none");
}

// Writes a material to bytes and reads them into a fresh one, which must then agree in shader,
// keywords, queue and property values.
TEST_F(MaterialTest, SavedPropertiesKeywordsAndQueueSurviveWritingAndReading)
{
    Scoped<Shader> shader(NewShader(kTintedText));
    Scoped<Material> source(Material::CreateMaterial(shader.object, 0));
    source->SetFloat(N("_Glow"), 4.0f);
    source->SetColor(N("_Color"), ColorRGBAf{0.25f, 0.5f, 0.75f, 1.0f});
    source->SetTextureOffset(N("_MainTex"), Vector2f(0.5f, 0.25f));
    // Goes straight to the saved map, because SetFloat does not create a saved entry for an
    // undeclared name. This stands for a value saved when the shader still declared the property.
    source->GetSavedProperties().m_Floats[N("_NoLongerDeclared")] = 9.0f;
    source->EnableKeyword("FIRST_ON");
    source->EnableKeyword("SECOND_ON");
    source->SetCustomRenderQueue(2500);

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*source.object, bytes, 0));
    Scoped<Material> read(CreateObjectFromCode<Material>());
    ASSERT_TRUE(ReadObjectFromMemory(*read.object, bytes, 0));
    // Completes the object after its fields are read; the checks on the sheet values and the
    // keyword mask come after this step.
    read->AwakeAfterLoad(0);
    // The shader is stored as a reference, not by content, so it resolves to the same live object
    // and has to outlive the reading.
    EXPECT_EQ(read->GetShaderPPtr(), PPtr<Shader>(shader.object));
    EXPECT_EQ(read->GetShaderKeywords(), (std::vector<std::string>{"FIRST_ON", "SECOND_ON"}));
    EXPECT_EQ(read->GetKeywordMask(), source->GetKeywordMask());
    // Two empty masks would also compare equal, so this makes the check above meaningful.
    EXPECT_NE(read->GetKeywordMask(), 0u);
    EXPECT_EQ(read->GetCustomRenderQueue(), 2500);
    EXPECT_EQ(read->GetFloat(N("_Glow")), 4.0f);
    EXPECT_EQ(read->GetColor(N("_Color")).b, 0.75f);
    EXPECT_EQ(read->GetTextureOffset(N("_MainTex")).x, 0.5f);
    // An entry the shader does not declare is kept but reaches no sheet.
    EXPECT_EQ(read->GetSavedProperties().m_Floats[N("_NoLongerDeclared")], 9.0f);
    EXPECT_FALSE(read->HasProperty(N("_NoLongerDeclared")));
}

// Sets the two ways of duplicating a material against each other: a copy drops keywords and custom
// queue, an instance keeps the keywords.
TEST_F(MaterialTest, KeywordsCopiesAndInstancesFollowTheirRules)
{
    Scoped<Shader> shader(NewShader(kTintedText));
    Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
    material->EnableKeyword("TINT_ON");
    const uint64_t mask = material->GetKeywordMask();
    // Enabling a keyword twice must leave one entry in the list and the same mask, so that a
    // single disable clears it.
    material->EnableKeyword("TINT_ON");
    EXPECT_EQ(material->GetShaderKeywords().size(), 1u);
    EXPECT_EQ(material->GetKeywordMask(), mask);
    material->DisableKeyword("TINT_ON");
    EXPECT_EQ(material->GetKeywordMask(), 0u);
    // Gives the original a keyword and a queue, so that their absence from the copy below means
    // something.
    material->EnableKeyword("TINT_ON");
    material->SetCustomRenderQueue(1000);

    Scoped<Material> copy(Material::CreateMaterialCopy(material.object, 0));
    EXPECT_TRUE(copy->GetShaderKeywords().empty());
    // -1 means no custom queue, so the copy takes its queue from the shader again.
    EXPECT_EQ(copy->GetCustomRenderQueue(), -1);
    EXPECT_EQ(copy->GetShaderPPtr(), material->GetShaderPPtr());

    ObjectLog log;
    // The first call for owner 77 makes a new material with " (Instance)" added to the name.
    // Asking again with that instance and the same owner returns it unchanged, so repeated access
    // does not pile up copies.
    Scoped<Material> instance(Material::GetInstantiated(material.object, 77, true));
    ASSERT_NE(instance.object, material.object);
    EXPECT_STREQ(instance->GetName(), "Test/Tinted (Instance)");
    EXPECT_EQ(instance->GetShaderKeywords(), material->GetShaderKeywords());
    EXPECT_EQ(Material::GetInstantiated(instance.object, 77, true), instance.object);
    // The instance has its own property values: it goes to 8 while the original stays at the
    // shader's default of 2.
    instance->SetFloat(N("_Glow"), 8.0f);
    EXPECT_EQ(material->GetFloat(N("_Glow")), 2.0f);
    // The shader keeps a set of the materials using it, and an instance has to be entered there
    // like any other.
    EXPECT_EQ(shader->GetMaterialUsers().count(instance.object), 1u);
}

// Unusable text must still leave a shader that can be drawn with, a name to find it by and a
// message on the console.
TEST_F(MaterialTest, TextThatCannotBeUsedFallsBackToTheMagentaDefaultShader)
{
    struct Case
    {
        const char* text;
        const char* name;
    } cases[] = {
        {"", ""},
        // A syntax error after the name keeps the name, for the message and lookups by name.
        {"Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }", "Broken"},
        {"Shader \"Two Words\" {\n SubShader {\n", "Two Words"},
    };
    for (const Case& c : cases)
    {
        ObjectLog log;
        Scoped<Shader> shader(NewShader(c.text));
        EXPECT_FALSE(shader->IsSupported()) << c.text;
        EXPECT_EQ(shader->GetShaderName(), c.name);
        EXPECT_STREQ(shader->GetName(), c.name);
        // For the second case the message searched for is "Unsupported: Broken" and a line break.
        // The break makes the name match to its end.
        const std::string message = std::string("Unsupported: ") + c.name + "\n";
        EXPECT_TRUE(log.Console().find(message) != std::string::npos) << c.text << ": " << log.Console();
        ASSERT_NE(shader->GetRuntimeShader(), nullptr);
        // Compares pointers: the failed shader shares the default's runtime shader and does not
        // hold an equal one of its own.
        EXPECT_EQ(shader->GetRuntimeShader(), GetDefaultShader()->GetRuntimeShader());
        // A material on it draws the default's constant magenta on culling off.
        Scoped<Material> material(Material::CreateMaterial(shader.object, 0));
        EXPECT_EQ(material->GetPassCount(), 1);
    }
    // Pins the exact length of the default text, so an edit to it has to be repeated here.
    EXPECT_EQ(std::strlen(GetDefaultShaderText()), 150u);
}

// The same text finds its fallback in different places: through the script mapper before storing,
// in the stored dependency list after reading.
TEST_F(MaterialTest, ShadersAreStoredAsBakedWithTheirDependencies)
{
    Scoped<Shader> dependency(NewShader(kTintedText));
    Scoped<Shader> shader(NewShader("Shader \"Uses\" { SubShader { Pass { } } Fallback \"Test/Tinted\" }"));
    // The dependency is added by hand, as this test registers no shader with a mapper for the
    // Fallback name to be found in.
    shader->GetDependencies().push_back(PPtr<Shader>(dependency.object));
    EXPECT_FALSE(shader->IsBaked());
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*shader.object, bytes, 0));
    Scoped<Shader> read(CreateObjectFromCode<Shader>(kMemShader));
    ASSERT_TRUE(ReadObjectFromMemory(*read.object, bytes, 0));
    // The shader was not baked before writing; reading it back is what sets the mark.
    EXPECT_TRUE(read->IsBaked());
    ASSERT_EQ(read->GetDependencies().size(), 1u);
    read->AwakeAfterLoad(0);
    // Baked: the fallback is found in the dependency list, without a script mapper.
    EXPECT_TRUE(read->IsSupported());
    EXPECT_EQ(read->GetShaderName(), "Uses");
    // One sub-shader of its own plus the one of the "Test/Tinted" fallback make two.
    EXPECT_EQ(read->GetRuntimeShader()->subShaders.size(), 2u);
}

// Covers lookup by exact name, by alias, among duplicates and after a round trip through bytes.
TEST_F(MaterialTest, ScriptMapperFindsByNameThroughOneAliasStepAndHideFlags)
{
    InstalledScriptMapper mapper;
    Scoped<Shader> transparent(NewShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }"));
    Scoped<Shader> first(NewShader("Shader \"Dup\" { SubShader { Pass { } } }"));
    Scoped<Shader> second(NewShader("Shader \"Dup\" { SubShader { Pass { } } }"));
    mapper->AddShader(transparent.object, "Transparent/Diffuse");
    mapper->AddShader(first.object, "Dup");
    mapper->AddShader(second.object, "Dup");

    EXPECT_EQ(GetScriptMapper()->FindShader("Transparent/Diffuse"), transparent.object);
    // "Alpha/Diffuse" was never added; the alias table turns it into "Transparent/Diffuse", which
    // was.
    EXPECT_EQ(GetScriptMapper()->FindShader("Alpha/Diffuse"), transparent.object);
    // Neither names nor aliases ignore case, so the lower-case spelling finds nothing.
    EXPECT_EQ(GetScriptMapper()->FindShader("alpha/diffuse"), nullptr);
    EXPECT_STREQ(FindShaderNameAlias(" Diffuse (fast)"), "Legacy Shaders/Diffuse Fast");
    EXPECT_EQ(FindShaderNameAlias("Diffuse (fast)"), nullptr); // the leading space is part of the name
    // The later of the two in instance-ID order wins, unless it is hidden and not saved.
    Shader* later = first->GetInstanceID() > second->GetInstanceID() ? first.object : second.object;
    // Instance IDs decide which duplicate wins, not the order of the AddShader calls, so the test
    // works out the two roles at run time.
    Shader* earlier = later == first.object ? second.object : first.object;
    EXPECT_EQ(GetScriptMapper()->FindShader("Dup"), later);
    // Takes the winner out of the search, which must then give the other "Dup" and not fail.
    later->SetHideFlags(13);
    EXPECT_EQ(GetScriptMapper()->FindShader("Dup"), earlier);

    // Stored and read back: the name map is rebuilt; entries that no longer resolve give null.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*mapper, bytes, 0));
    Scoped<ScriptMapper> read(CreateObjectFromCode<ScriptMapper>(kMemManager));
    ASSERT_TRUE(ReadObjectFromMemory(*read.object, bytes, 0));
    EXPECT_EQ(read->FindShader("Alpha/Diffuse"), transparent.object);
    DestroyObjectNow(transparent.object);
    // The shader is already destroyed, so the holder must forget it or it would be destroyed a
    // second time at the end of the scope.
    transparent.object = nullptr;
    // The mapper still has the entry, but its reference resolves to nothing, and the lookup has to
    // report null and not a dangling pointer.
    EXPECT_EQ(read->FindShader("Transparent/Diffuse"), nullptr);

    // Not baked: a fallback is found through the mapper and joins the dependency list.
    Scoped<Shader> user(NewShader("Shader \"User\" { SubShader { Pass { } } Fallback \"Dup\" }"));
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    // The later duplicate is still hidden, so the parse picks the earlier one, just as a direct
    // lookup does.
    EXPECT_EQ(user->GetDependencies()[0], PPtr<Shader>(earlier));
}

// Guards against a dependency list that only grows when a shader's text is replaced.
TEST_F(MaterialTest, AShaderNotBakedStoresOnlyTheShadersItsCurrentTextNames)
{
    InstalledScriptMapper mapper;
    Scoped<Shader> first(NewShader("Shader \"First\" { SubShader { Pass { } } }"));
    Scoped<Shader> second(NewShader("Shader \"Second\" { SubShader { Pass { } } }"));
    mapper->AddShader(first.object, "First");
    mapper->AddShader(second.object, "Second");

    struct Case
    {
        const char* text;
        // The dependencies expected after this text has been parsed, in order.
        std::vector<Shader*> stored;
    } cases[] = {
        {"Shader \"User\" { SubShader { Pass { } } Fallback \"First\" }", {first.object}},
        {"Shader \"User\" { SubShader { Pass { } } Fallback \"Second\" }", {second.object}},
        {"Shader \"User\" { SubShader { Pass { } } }", {}},
    };
    // One shader whose text changes: each parse lists what that text names, nothing earlier.
    Scoped<Shader> user(NewShader(""));
    for (const Case& c : cases)
    {
        // The same shader is parsed again each time. After the second text the list must hold only
        // "Second", and after the third, which has no fallback, it must be empty.
        user->SetScript(LabeledString(c.text));
        std::vector<Shader*> stored;
        for (const PPtr<Shader>& dependency : user->GetDependencies())
            stored.push_back(dependency);
        EXPECT_EQ(stored, c.stored) << c.text;
    }
}

// Add appends without looking for an existing name, Set replaces a value of the same shape, and
// the getters return the first entry that matches.
TEST(MaterialPropertyBlockTest, AddSetAndFindKeepShapesAndFirstMatches)
{
    MaterialPropertyBlock block;
    block.AddFloat(N("_F"), 1.0f);
    block.AddFloat(N("_F"), 2.0f);
    EXPECT_EQ(block.GetProperties().size(), 2u);
    // Both entries named _F are kept, but a lookup stops at the first and gives 1, not 2.
    EXPECT_EQ(*block.GetFloat(N("_F")), 1.0f);
    {
        ObjectLog log;
        const float v[4] = {1, 2, 3, 4};
        // _F is stored as a single float, so setting four components does not fit. The call is
        // reported and the stored value stays 1.
        block.SetVector(N("_F"), v);
        EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
    }
    EXPECT_EQ(*block.GetFloat(N("_F")), 1.0f);
    // The name is new, so a vector of 4 is created with zeros and only component 2 is written,
    // giving 0, 0, 0.5, 0.
    block.SetComponent(N("_V"), 0.5f, 4, 2);
    ASSERT_NE(block.GetVector(N("_V")), nullptr);
    EXPECT_EQ((std::vector<float>(block.GetVector(N("_V")), block.GetVector(N("_V")) + 4)),
              (std::vector<float>{0, 0, 0.5f, 0}));
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    block.AddMatrix(N("_M"), m);
    // A getter checks the shape as well as the name, so a matrix is not handed out as a vector.
    EXPECT_EQ(block.GetVector(N("_M")), nullptr);
    EXPECT_EQ(block.GetMatrix(N("_M"))[12], 5.0f);
    block.SetTexture(N("_T"), 2, 99);
    EXPECT_EQ(block.GetTexture(N("_T")), 99u);
    // A float's name is no texture, and the result is 0, not the float's bits read as an ID.
    EXPECT_EQ(block.GetTexture(N("_F")), 0u);
    // Name and shape both match, so the ID is replaced in place: 99 becomes 100.
    block.SetTexture(N("_T"), 2, 100);
    EXPECT_EQ(block.GetTexture(N("_T")), 100u);
    block.SetFloat(N("_F"), 3.0f);
    EXPECT_EQ(*block.GetFloat(N("_F")), 3.0f);
    block.Clear();
    EXPECT_EQ(block.GetFloat(N("_F")), nullptr);
}

// A renderer's block reaches the device as entries over their own value words.
TEST(MaterialPropertyBlockTest, TheDeviceReceivesEveryValueWithItsShapeAndWords)
{
    MaterialPropertyBlock block;
    const float vector[4] = {1, 2, 3, 4};
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(10 + i);
    block.AddFloat(FastPropertyName("_BlockFloat"), 0.5f);
    block.AddTexture(FastPropertyName("_BlockTex"), 2, 1234u);
    block.AddMatrix(FastPropertyName("_BlockMatrix"), matrix);
    block.AddVector(FastPropertyName("_BlockVector"), vector);
    // The null device keeps what it receives as pending entries and words, where the test can read
    // them.
    NullGfxDevice device(4, 4);
    SetMaterialPropertiesOnDevice(device, block);
    const std::vector<ShaderPropertyEntry>& entries = device.GetPendingProperties();
    const std::vector<uint32_t>& words = device.GetPendingPropertyWords();
    ASSERT_EQ(entries.size(), 4u);
    // Values travel as 32-bit words, so a float is recovered by copying its bits, not by
    // converting the number. The bounds-checked at() stops a wrong offset from reading past the
    // list.
    auto floatAt = [&](const ShaderPropertyEntry& entry, int i) {
        float value;
        std::memcpy(&value, &words.at(size_t(entry.offset + i)), sizeof(value));
        return value;
    };
    // Entries arrive in the order they were added, with the name reduced to its index.
    EXPECT_EQ(entries[0].name, FastPropertyName("_BlockFloat").index);
    EXPECT_FLOAT_EQ(floatAt(entries[0], 0), 0.5f);
    EXPECT_EQ(entries[1].texDimension, 2);
    // A texture's word holds the ID as an integer, so it is read directly and not through floatAt.
    EXPECT_EQ(words.at(size_t(entries[1].offset)), 1234u);
    // Checks both dimensions at once: 4 rows times 10 plus 4 columns is 44.
    EXPECT_EQ((int(entries[2].rows) * 10 + entries[2].columns), 44);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(floatAt(entries[2], i), matrix[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(floatAt(entries[3], i), vector[i]);
    // 1 word for the float, 1 for the texture, 16 for the matrix and 4 for the vector make 22,
    // with no padding between them.
    EXPECT_EQ(words.size(), 22u);
}

// The sample points cover both parts of the sRGB curve: 0.04 lies on the straight part near black,
// value / 12.92, and 0.5 on the power part, ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.2140.
TEST(ColorSpaceTest, ConversionsFollowTheirCurves)
{
    struct Case
    {
        float gamma, linear;
    } cases[] = {{0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, 0.2140f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GammaToLinearSpace(c.gamma), c.linear, 0.0001f) << c.gamma;
        // The way back has a wider tolerance, since the curve is steep near black and enlarges
        // small errors in the linear value.
        EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 0.001f) << c.gamma;
    }
    // Negative input is clamped to 0 and not carried along the straight part.
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
}

// A program's text must survive writing and reading as a text asset's does, and the object must
// report its own class ID.
TEST(CGProgramTest, ReadsLikeATextAssetAndNamesNoScriptClass)
{
    Scoped<CGProgram> source(CreateObjectFromCode<CGProgram>(kMemTextAsset));
    source->SetScriptText(LabeledString("program text"), true);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*source.object, bytes, 0));
    Scoped<CGProgram> read(CreateObjectFromCode<CGProgram>(kMemTextAsset));
    ASSERT_TRUE(ReadObjectFromMemory(*read.object, bytes, 0));
    EXPECT_EQ(read->GetClassID(), 109);
    EXPECT_EQ(std::string(read->GetScript().c_str()), "program text");
    EXPECT_EQ(read->GetScriptClassName(), "");
}
