// Procedural packages and materials of a scene description, as the builder writes them and the
// engine reads them back.

#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Fills in what the inputs have in common and leaves the rest at the struct's initial values; the
// tests count on defaults of 0 for an input like Dark. The type is the package's own number, which
// can differ from the one the material stores: Picture is 5 here and becomes type 8 with internal
// type 5.
SubstanceFormat::Input ProceduralKitInput(uint32_t id, const char* name, int type)
{
    SubstanceFormat::Input input;
    input.id = id;
    input.name = name;
    input.label = std::string(name) + " label";
    input.group = "Looks";
    input.internalType = type;
    return input;
}

// The parameters are ids of inputs, not their positions, and their order has a meaning: for the
// checker 10, 11, 12 are Light, Dark and Count. The list must fit the fixed parameter array, whose
// remaining slots keep their initial values.
SubstanceFormat::Output ProceduralKitOutput(uint32_t id, const char* name, int usage, int operation,
                                            std::vector<uint32_t> parameters)
{
    SubstanceFormat::Output output;
    output.id = id;
    output.name = name;
    output.usage = usage;
    output.operation = operation;
    for (size_t i = 0; i < parameters.size(); ++i)
        output.parameters[i] = parameters[i];
    return output;
}

// A package of two graphs. "Spare" (two inputs) comes first, so the inputs of "Tiles" start at
// index 2 of a handle of the whole package. "Tiles": a checker "Diffuse" (usage 1) of Light and
// Dark with Count tiles, a fill "Mask" (usage 5) of Light, an image input and the size input.
std::vector<uint8_t> TilesPackage()
{
    SubstanceFormat::Graph spare;
    spare.prototype = "Spare";
    spare.log2Width = spare.log2Height = 1;
    // These two inputs exist to shift the numbering: without a graph in front, an index within the
    // graph and one within the package would be equal, and mixing them up would go unnoticed.
    spare.inputs = {ProceduralKitInput(1, "Grey", 0), ProceduralKitInput(2, "Unused", 4)};
    spare.outputs = {ProceduralKitOutput(3, "Flat", 0, SubstanceFormat::kOperationFill, {1})};
    SubstanceFormat::Graph tiles;
    tiles.prototype = "Tiles";
    tiles.log2Width = tiles.log2Height = 2;
    SubstanceFormat::Input light = ProceduralKitInput(10, "Light", 3);
    // The range is what turns the scene's 1.5 and -1 into 1 and 0. The colour goes beyond it on
    // both sides to show both limits.
    light.hasRange = true;
    light.minimum = 0;
    light.maximum = 1;
    light.defaults[0] = light.defaults[1] = light.defaults[2] = light.defaults[3] = 1;
    SubstanceFormat::Input count = ProceduralKitInput(12, "Count", 4);
    count.defaults[0] = 2;
    SubstanceFormat::Input picture = ProceduralKitInput(13, "Picture", 5);
    picture.imageFormat = 0;
    SubstanceFormat::Input style = ProceduralKitInput(15, "Style", 4);
    style.propertyType = 7;
    // The item values 3 and 5 leave a gap, so the scene can ask for 4, which belongs to no item.
    style.enumValues = {{3, "Smooth"}, {5, "Rough"}};
    // The order sets the stored indexes: after the two inputs of Spare, Light gets 2 and Style,
    // the last, gets 7.
    tiles.inputs = {light, ProceduralKitInput(11, "Dark", 3), count, picture, ProceduralKitInput(14, "$outputsize", 8),
                    style};
    // The parameter lists also decide which textures an input alters: Light is used by both
    // outputs, Dark and Count by the checker only, Picture and Style by none. The size input
    // stands in no list and still alters both.
    tiles.outputs = {ProceduralKitOutput(20, "Diffuse", 1, SubstanceFormat::kOperationChecker, {10, 11, 12}),
                     ProceduralKitOutput(21, "Mask", 5, SubstanceFormat::kOperationFill, {10})};
    SubstanceFormat::Package package;
    package.graphs = {spare, tiles};
    return SubstanceFormat::WritePackage(package);
}

// The scene's shader, its package file and the project around the scene text.
bool ParseProceduralProject(TemporaryFolder& folder, const std::string& sceneText, ProjectDescription& project)
{
    // The scene refers to the shader and the package by file name, so both must lie in the folder
    // before the builder looks for them.
    WriteTextFile(folder / "Plain.shader", "Shader \"Test/Plain\" { SubShader { Pass { } } }");
    const std::vector<uint8_t> package = TilesPackage();
    // Built from a pair of iterators, so zero bytes inside the package do not end the string.
    WriteTextFile(folder / "Tiles.vpkg", std::string(package.begin(), package.end()));
    WriteTextFile(folder / "S.json", sceneText);
    // Succeeds also for scenes whose procedural entries are wrong: those are looked at when
    // CreateObjects runs, which the test of refusals depends on.
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", R"(, {"class": "ScriptMapper"})");
}

// Same holds the values that Tiled's should become once clamped and rounded, and is otherwise
// alike in what the hash covers; Darker differs in its inputs. Each of the three makes a Diffuse
// and a Mask of its own, and a search by name takes the first it meets, so Tiled has to stay in
// front.
constexpr const char* kTilesScene = R"({"shaders": [{"file": "Plain.shader"}],
    "proceduralPackages": [{"name": "Tiles", "file": "Tiles.vpkg"}],
    "meshes": [{"name": "Quad", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3]}],
    "proceduralMaterials": [
        {"name": "Tiled", "package": "Tiles", "prototype": "Tiles", "shader": "Test/Plain",
         "textures": {"_MainTex": {"texture": "Diffuse"}},
         "inputs": {"Light": [1.5, 0.5, -1, 1], "Count": 2.5, "$outputsize": [3, 2], "Style": 4},
         "outputs": {"Diffuse": {"Format": 1}, "Mask": {"AlphaSource": 1}},
         "fields": {"m_Flags": 4101, "m_LoadingBehavior": 0, "m_AnimationUpdateRate": 100}},
        {"name": "Same", "package": "Tiles", "prototype": "Tiles", "shader": "Test/Plain",
         "inputs": {"Light": [1, 0.5, 0, 1], "Count": 3, "$outputsize": [3, 2], "Style": 4},
         "outputs": {"Diffuse": {"Format": 1}, "Mask": {"AlphaSource": 1}},
         "fields": {"m_Flags": 4101, "m_LoadingBehavior": 0, "m_AnimationUpdateRate": 100}},
        {"name": "Darker", "package": "Tiles", "prototype": "Tiles", "shader": "Test/Plain",
         "inputs": {"Light": [0.5, 0.5, 0, 1]}}],
    "gameObjects": [{"name": "Shown", "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                                                     {"class": "MeshRenderer", "fields": {"materials": ["Tiled"]}}]}]})";

// The built object of the class and name, and where it is stored.
Object* FindBuilt(const DataBuilder& builder, int classID, const std::string& name, size_t& fileIndex, int32_t& pathID)
{
    // The file index is the caller's variable, so it still points at the right file when the
    // search returns from within the loop. When nothing is found it equals the number of files and
    // pathID is left as it was, so test the result before using either. The class is compared too,
    // since objects of different classes may share a name, as the package Tiles and its graph's
    // name suggest.
    for (fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
        for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        {
            Object* object = Object::FindLoaded(entry.instanceID);
            if (object != nullptr && object->GetCachedClassID() == classID && name == object->GetName())
            {
                pathID = entry.pathID;
                return object;
            }
        }
    return nullptr;
}

// FindBuilt gives the builder's live object; this opens the file that object was written to and
// reads a second one from its bytes, so WriteFiles must have run. With rewritten given, stored
// must be given as well: it receives the bytes in the file, and rewritten those of the copy
// written again. The caller has to destroy the copy.
template <typename T>
T* ReadBuiltProcedural(const DataBuilder& builder, TemporaryFolder& folder, const std::string& name,
                       std::vector<uint8_t>* rewritten = nullptr, std::vector<uint8_t>* stored = nullptr)
{
    size_t fileIndex = 0;
    int32_t pathID = 0;
    if (FindBuilt(builder, T::kClassID, name, fileIndex, pathID) == nullptr)
    {
        // A fatal assertion needs a function returning void, so the failure is recorded and null
        // returned; the callers assert on that.
        ADD_FAILURE() << "no " << Object::ClassNameOf(T::kClassID) << " " << name << " was built";
        return nullptr;
    }
    SerializedFile file;
    EXPECT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                  kSerializedFileCacheBlockSize, 2, 0, 0));
    // Set up before the read, so references stored in the file lead to the builder's objects. The
    // tests compare instance IDs of the two on that ground.
    BuiltReferences references(builder, file, fileIndex);
    T* copy = ReadBack<T>(file, *file.FindObject(pathID));
    if (rewritten != nullptr)
    {
        // Uses the references of the same file, because the stored form of a reference depends on
        // the file it stands in; with others the bytes could not be compared.
        EXPECT_TRUE(WriteObjectBytes(*copy, ReferencesOfFile(builder, file, fileIndex), *rewritten,
                                     builder.GetFiles()[fileIndex].fileName));
        *stored = StoredBytes(file, *file.FindObject(pathID));
    }
    return copy;
}

// Build comes first in a test, then Read or FindBuilt. The builder is a member, so its objects and
// file list last for the whole test.
class ProceduralAssetTest : public testing::Test
{
protected:
    // A fatal failure in here leaves this method only, and the test goes on; the null checks after
    // each Read or FindBuilt then stop it.
    void Build(const std::string& scene)
    {
        ProjectDescription project;
        ASSERT_TRUE(ParseProceduralProject(m_Folder, scene, project));
        LogCapture quiet;
        ASSERT_TRUE(m_Builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(m_Builder.WriteFiles(m_Folder.Path())) << quiet.Text();
    }
    // The copies made by Read are not in the builder's lists, so they are destroyed here. TearDown
    // also runs when an assertion has ended the test early, and before the members are destroyed.
    void TearDown() override
    {
        for (Object* object : m_Read)
            DestroyObjectNowLocked(object);
    }
    template <typename T>
    T* Read(const std::string& name, std::vector<uint8_t>* rewritten = nullptr, std::vector<uint8_t>* stored = nullptr)
    {
        // Only copies that exist are remembered for TearDown, so its loop needs no null check.
        T* copy = ReadBuiltProcedural<T>(m_Builder, m_Folder, name, rewritten, stored);
        if (copy != nullptr)
            m_Read.push_back(copy);
        return copy;
    }

    TemporaryFolder m_Folder;
    DataBuilder m_Builder;
    std::vector<Object*> m_Read;
};
} // namespace

// Follows one material from the scene text to the stored object: the inputs with their normalised
// values, a texture for each output, and the references between package, material and textures.
TEST_F(ProceduralAssetTest, AMaterialTakesItsGraphsInputsAndOutputsInTheFormReadingGives)
{
    Build(kTilesScene);
    ProceduralMaterial* material = Read<ProceduralMaterial>("Tiled");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetPrototypeName(), "Tiles");
    // The scene gives 4101, which is 0x1005; with bit 0x1 removed 0x1004 is left.
    EXPECT_EQ(material->GetFlags(), 0x1004U) << "flag 0x1 is never stored";
    EXPECT_EQ(material->GetLoadingBehavior(), 0);
    EXPECT_EQ(material->GetAnimationUpdateRate(), 100);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    Object* package = FindBuilt(m_Builder, SubstanceArchive::kClassID, "Tiles", fileIndex, pathID);
    ASSERT_NE(package, nullptr);
    // The material was read from the file and the package is the builder's, so equal IDs show that
    // the stored reference leads back to the right object.
    EXPECT_EQ(material->GetSubstancePackagePPtr().GetInstanceID(), package->GetInstanceID());

    const std::vector<SubstanceInput>& inputs = material->GetInputs();
    // Fatal, because the loop below uses the same index for the inputs and the table of six rows.
    ASSERT_EQ(inputs.size(), 6U);
    // The index counts through the whole package, the identifier is the id from the package, and
    // altered holds the ids of the outputs that depend on the input.
    struct Expected
    {
        const char* name;
        int type, internalType;
        uint32_t index, identifier;
        std::vector<float> scalars;
        std::set<uint32_t> altered;
        bool ranged;
    };
    // Light is clamped to its range, Count rounds half up, the enumeration keeps its first item
    // for a value no item has; the image input is a texture property of kit type 5.
    const Expected expected[] = {
        {"Light", 0, 3, 2, 10, {1, 0.5F, 0, 1}, {20, 21}, true},
        {"Dark", 0, 3, 3, 11, {0, 0, 0, 0}, {20}, false},
        {"Count", 0, 4, 4, 12, {3, 0, 0, 0}, {20}, false},
        {"Picture", 8, 5, 5, 13, {0, 0, 0, 0}, {}, false},
        {"$outputsize", 0, 8, 6, 14, {3, 2, 0, 0}, {20, 21}, false},
        {"Style", 7, 4, 7, 15, {3, 0, 0, 0}, {}, false},
    };
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const SubstanceInput& input = inputs[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(input.name, expected[i].name);
        EXPECT_EQ(input.label, std::string(expected[i].name) + " label");
        EXPECT_EQ(input.group, "Looks");
        EXPECT_EQ(input.type, expected[i].type);
        EXPECT_EQ(input.internalType, expected[i].internalType);
        EXPECT_EQ(input.internalIndex, expected[i].index);
        EXPECT_EQ(input.internalIdentifier, expected[i].identifier);
        // Compared exactly: clamping gives 1 and 0, 0.5 has an exact float form, and the rest are
        // whole numbers, so no tolerance is needed.
        for (size_t c = 0; c < expected[i].scalars.size(); ++c)
            EXPECT_EQ(input.value.scalar[c], expected[i].scalars[c]) << "component " << c;
        EXPECT_EQ(input.alteredTexturesUID, expected[i].altered);
        EXPECT_EQ((input.flags & SubstanceInput::kHasRange) != 0, expected[i].ranged);
        EXPECT_NE(input.flags & SubstanceInput::kReapply, 0U);
        EXPECT_EQ(input.flags & SubstanceInput::kCached, 0U);
    }
    ASSERT_EQ(inputs[5].enumValues.size(), 2U);
    EXPECT_EQ(inputs[5].enumValues[1].value, 5);
    EXPECT_EQ(inputs[5].enumValues[1].text, "Rough");

    // One texture per output, named after it, pointing back at the material.
    ASSERT_EQ(material->GetTextures().size(), 2U);
    ProceduralTexture* diffuse = Read<ProceduralTexture>("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    // This search and the ones after it overwrite fileIndex and pathID; only the object found
    // matters here.
    EXPECT_EQ(material->GetTextures()[0].GetInstanceID(), FindBuilt(m_Builder, ProceduralTexture::kClassID, "Diffuse",
                                                                     fileIndex, pathID)->GetInstanceID());
    EXPECT_EQ(diffuse->GetSubstanceMaterialPPtr().GetInstanceID(),
              FindBuilt(m_Builder, ProceduralMaterial::kClassID, "Tiled", fileIndex, pathID)->GetInstanceID());
    // The output's id, 20, stands in both halves of the 64-bit value: 20 * 2^32 + 20 =
    // 85899345940.
    EXPECT_EQ(diffuse->GetSubstanceTextureUID(), (uint64_t(20) << 32) | 20U);
    // The type is the usage given in the package, 1 for Diffuse and 5 for Mask.
    EXPECT_EQ(diffuse->GetType(), 1);
    EXPECT_EQ(diffuse->GetFormat(), ProceduralTexture::kFormatRaw);
    EXPECT_TRUE(diffuse->GetBakedData().empty()) << "only baked materials carry pixels";
    ProceduralTexture* mask = Read<ProceduralTexture>("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetType(), 5);
    EXPECT_EQ(mask->GetAlphaSource(), 1);
    // Mask sets only its alpha source in the scene, so this is the format an output gets when none
    // is given; Diffuse asked for format 1 and is raw.
    EXPECT_EQ(mask->GetFormat(), ProceduralTexture::kFormatCompressed);

    // The material's own texture slot shows its output.
    const VortaPropertySheet& saved = material->GetSavedProperties();
    // The scene fills this slot with the name "Diffuse", which is no texture of the scene but an
    // output of the material itself.
    auto slot = saved.m_TexEnvs.find(FastPropertyName("_MainTex"));
    ASSERT_NE(slot, saved.m_TexEnvs.end());
    EXPECT_EQ(slot->second.m_Texture.GetInstanceID(), material->GetTextures()[0].GetInstanceID());
}

// The hash must depend on the inputs as stored and not as written in the scene, so two materials
// that end up with equal values share it.
TEST_F(ProceduralAssetTest, TheHashFollowsTheValuesAfterNormalisationAndARendererNamesTheMaterial)
{
    Build(kTilesScene);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    // The cast is allowed because FindBuilt compared the class, and a null result stays null for
    // the checks below.
    auto* tiled = static_cast<ProceduralMaterial*>(FindBuilt(m_Builder, ProceduralMaterial::kClassID, "Tiled", fileIndex, pathID));
    auto* same = static_cast<ProceduralMaterial*>(FindBuilt(m_Builder, ProceduralMaterial::kClassID, "Same", fileIndex, pathID));
    auto* darker = static_cast<ProceduralMaterial*>(FindBuilt(m_Builder, ProceduralMaterial::kClassID, "Darker", fileIndex, pathID));
    ASSERT_NE(tiled, nullptr);
    ASSERT_NE(same, nullptr);
    ASSERT_NE(darker, nullptr);
    // Copied into a vector so that all 16 bytes are compared by value and printed when they
    // differ.
    const auto bytes = [](const ProceduralMaterial* m) {
        return std::vector<uint8_t>(m->GetHash().bytes, m->GetHash().bytes + 16);
    };
    // Two hashes left at zero would also be equal, so this check gives the next one its meaning.
    EXPECT_NE(bytes(tiled), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(bytes(tiled), bytes(same)) << "1.5 is stored as 1 and 2.5 as 3";
    EXPECT_NE(bytes(tiled), bytes(darker));
    ProceduralMaterial* read = Read<ProceduralMaterial>("Tiled");
    ASSERT_NE(read, nullptr);
    // The hash is stored with the material and not lost on the way through the file.
    EXPECT_EQ(bytes(read), bytes(tiled));

    MeshRenderer* renderer = nullptr;
    // The scene has one renderer, so it does not matter that the loop keeps the last one found.
    for (const BuiltFile& built : m_Builder.GetFiles())
        for (const BuiltFile::Entry& entry : built.objects)
            if (auto* found = dynamic_cast<MeshRenderer*>(Object::FindLoaded(entry.instanceID)))
                renderer = found;
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), tiled->GetInstanceID());
}

// A field that is read but not written, or written in another form, would change the bytes.
// Comparing the whole object finds that without naming the fields.
TEST_F(ProceduralAssetTest, PackagesMaterialsAndTexturesReadWithoutAwakeAreWrittenBackByteForByte)
{
    Build(kTilesScene);
    std::vector<uint8_t> rewritten, stored;
    ASSERT_NE(Read<SubstanceArchive>("Tiles", &rewritten, &stored), nullptr);
    // Two empty buffers would compare equal, so the stored bytes must first be shown to exist.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(rewritten, stored) << "SubstanceArchive";
    ASSERT_NE(Read<ProceduralMaterial>("Tiled", &rewritten, &stored), nullptr);
    EXPECT_EQ(rewritten, stored) << "ProceduralMaterial";
    ASSERT_NE(Read<ProceduralTexture>("Mask", &rewritten, &stored), nullptr);
    EXPECT_EQ(rewritten, stored) << "ProceduralTexture";
}

// The size is given as powers of two: [2, 1] means 4 x 2 pixels and takes the place of the graph's
// own 4 x 4. Both outputs are baked, one in an uncompressed and one in a compressed format.
TEST_F(ProceduralAssetTest, ABakedMaterialCarriesTheKitsPixelsOfEveryOutput)
{
    Build(R"({"shaders": [{"file": "Plain.shader"}],
        "proceduralPackages": [{"name": "Tiles", "file": "Tiles.vpkg"}],
        "proceduralMaterials": [{"name": "Baked", "package": "Tiles", "prototype": "Tiles", "shader": "Test/Plain",
            "inputs": {"Light": [0.2, 0.4, 0.6, 0.8], "$outputsize": [2, 1]},
            "outputs": {"Diffuse": {"Format": 0}, "Mask": {"Format": 1}},
            "fields": {"m_LoadingBehavior": 3}}]})");
    ProceduralTexture* mask = Read<ProceduralTexture>("Mask");
    ASSERT_NE(mask, nullptr);
    // 4 x 2 of the fill colour (type 5: alpha from red), and its 2 x 1 and 1 x 1 levels.
    const TextureParameters& parameters = mask->GetBakedParameters();
    EXPECT_EQ(parameters.width, 4);
    EXPECT_EQ(parameters.height, 2);
    EXPECT_EQ(parameters.mipLevels, 3);
    EXPECT_EQ(parameters.textureFormat, kTexFormatRGBA32);
    // Light times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153. Its own alpha of 0.8 would be
    // 204, but the alpha is taken from red and is 51 again.
    const uint8_t pixel[4] = {51, 102, 153, 51};
    // The three levels have 8, 2 and 1 pixels, 11 in all, which at 4 bytes each is 44 bytes.
    ASSERT_EQ(mask->GetBakedData().size(), size_t((8 + 2 + 1) * 4));
    // One pattern fits all levels, since scaling down a single colour does not change it and each
    // level is a whole number of pixels. The check is fatal so that a wrong colour reports one
    // byte and not 44.
    for (size_t i = 0; i < mask->GetBakedData().size(); ++i)
        ASSERT_EQ(mask->GetBakedData()[i], pixel[i % 4]) << "byte " << i;
    ProceduralTexture* diffuse = Read<ProceduralTexture>("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetBakedParameters().textureFormat, kTexFormatPVRTC_RGBA4);
    EXPECT_EQ(diffuse->GetBakedParameters().mipLevels, 3);
    // The offset of level 3, one past the last level 0 to 2, is the size of the levels before it
    // and so of the whole data.
    EXPECT_EQ(int64_t(diffuse->GetBakedData().size()), CalculateMipMapOffset(4, 2, kTexFormatPVRTC_RGBA4, 3));
}

// The project parses in each case; the mistake comes to light in CreateObjects, which must fail
// and log both the entry and the reason.
TEST_F(ProceduralAssetTest, DescriptionsTheBuilderCannotMakeAreRefusedWithTheirPlace)
{
    // The material text is a fragment without outer braces; the loop puts it into a scene that is
    // otherwise valid.
    struct Case
    {
        const char* material;
        const char* message;
    };
    // Covers unknown names of packages, graphs, inputs, outputs and textures, values of the wrong
    // shape, and fields the builder fills by itself. A number input refuses a list that is too
    // long and a name with the same message, while an image input takes nothing but the name of a
    // texture.
    const Case cases[] = {
        {R"("package": "Nope", "prototype": "Tiles")", "the scene has no procedural package named \"Nope\""},
        {R"("package": "Tiles", "prototype": "Nope")", "the package \"Tiles\" has no graph named \"Nope\""},
        {R"("package": "Tiles", "prototype": "Tiles", "inputs": {"Shine": 1})", "has no input named \"Shine\""},
        {R"("package": "Tiles", "prototype": "Tiles", "inputs": {"Count": [1, 2]})", "Count: the input takes 1 number at most"},
        {R"("package": "Tiles", "prototype": "Tiles", "inputs": {"Count": "Photo"})",
         "Count: the input takes 1 number at most"},
        {R"("package": "Tiles", "prototype": "Tiles", "inputs": {"Picture": 1})",
         "Picture: expected the name of a texture of the scene"},
        {R"("package": "Tiles", "prototype": "Tiles", "inputs": {"Picture": "Photo"})",
         "the scene has no texture named \"Photo\""},
        {R"("package": "Tiles", "prototype": "Tiles", "fields": {"m_Inputs": []})",
         "fields.m_Inputs: the builder fills it from the package"},
        {R"("package": "Tiles", "prototype": "Tiles", "outputs": {"Normal": {"Format": 1}})",
         "has no output named \"Normal\""},
        {R"("package": "Tiles", "prototype": "Tiles", "outputs": {"Mask": {"m_BakedData": []}})",
         "outputs.Mask.m_BakedData: the builder fills it"},
        {R"("package": "Tiles", "prototype": "Tiles", "textures": {"_MainTex": {"texture": "Nope"}})",
         "the scene has no texture named \"Nope\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material);
        TemporaryFolder folder;
        ProjectDescription project;
        // The closing text ends the material, the material list and the scene, in this order, so a
        // case has to close the braces it opens itself.
        ASSERT_TRUE(ParseProceduralProject(folder, std::string(R"({"shaders": [{"file": "Plain.shader"}],
            "proceduralPackages": [{"name": "Tiles", "file": "Tiles.vpkg"}],
            "proceduralMaterials": [{"name": "M", "shader": "Test/Plain", )") + c.material + "}]}",
                                           project));
        DataBuilder builder;
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        // Place and reason are checked apart, so the text between them may change without breaking
        // the test.
        EXPECT_TRUE(log.AnyMessageContains("S.json: proceduralMaterials[0]")) << log.Text();
        EXPECT_TRUE(log.AnyMessageContains(c.message)) << log.Text();
    }

    // A file that is not a package, and a second material of a name.
    TemporaryFolder folder;
    WriteTextFile(folder / "Bad.vpkg", "VPKG not really");
    ProjectDescription project;
    // The parse does not look into the package, so a file with the wrong contents gets as far as
    // CreateObjects.
    ASSERT_TRUE(ParseProceduralProject(folder, R"({"proceduralPackages": [{"name": "Bad", "file": "Bad.vpkg"}]})", project));
    {
        DataBuilder builder;
        LogCapture log;
        EXPECT_FALSE(builder.CreateObjects(project));
        EXPECT_TRUE(log.AnyMessageContains("proceduralPackages[0]: \"Bad.vpkg\" is not a procedural package")) << log.Text();
    }
    // Writes S.json anew in the same folder and reads it into the same project. The first M is an
    // ordinary material and the second a procedural one: both kinds share one set of names, since
    // a renderer names its material without saying which kind it is.
    ASSERT_TRUE(ParseProceduralProject(folder, R"({"shaders": [{"file": "Plain.shader"}],
        "materials": [{"name": "M", "shader": "Test/Plain"}],
        "proceduralPackages": [{"name": "Tiles", "file": "Tiles.vpkg"}],
        "proceduralMaterials": [{"name": "M", "shader": "Test/Plain", "package": "Tiles", "prototype": "Tiles"}]})",
                                       project));
    DataBuilder builder;
    LogCapture log;
    EXPECT_FALSE(builder.CreateObjects(project));
    EXPECT_TRUE(log.AnyMessageContains("a second material is named \"M\"")) << log.Text();
}
