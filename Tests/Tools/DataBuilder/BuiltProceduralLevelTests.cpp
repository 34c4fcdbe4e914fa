// A built level with procedural materials, loaded by the engine's level loading on the real device
// with the real kit on the procedural worker, and driven by the real player loop: what each
// material's texture holds on the device is drawn and read back, and compared with the kit's model
// (Tests/Tools/DataBuilder/procedural_level_model.py writes the package and the expected outputs).
// A script of the level (Scripts/ProceduralLevelDriver.cs) changes the materials through the
// managed API as a game's script would.

#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/PVRTCDecoder.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/WebCache.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"
#include "Tests/Runtime/Scene/PlayerFrameSteps.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TextureDrawing.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The GL driver keeps blocks of its own until the process ends: BuiltTextureLoadTests.cpp turns the
// sanitizer build's leak check off for this whole program (one definition a program links).

namespace BuiltProceduralLevel
{
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The first `size` bytes of a model output: its largest level.
std::vector<uint8_t> Largest(const std::vector<uint8_t>& levels, size_t size)
{
    return std::vector<uint8_t>(levels.begin(), levels.begin() + std::ptrdiff_t(std::min(size, levels.size())));
}

// Waiting (behaviour 0) and AtLoad (1) show the model's fill and checker; Cached (4) the checker
// in PVRTC through the disk cache; Baked (3) its baked fill, its package reference cleared before
// the files are written; Animated (1, animated) a fill that takes "$time" every 42 ms; PairPlain
// and PairReadable (0x1000) two fills of one colour input each; Seeded noise whose seed its
// linked binary fixes (0x20); CheckerReadable and CheckerCompressed (0x1000) the checker raw and
// compressed; Picture (0x1000) the images of its three texture inputs. The Driver's script lists the
// materials it changes.
constexpr const char* kScene = R"({"shaders": [{"file": "Plain.shader"}],
    "proceduralPackages": [{"name": "Level", "file": "Level.vpkg"}],
    "meshes": [{"name": "Quad", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3]}],
    "proceduralMaterials": [
        {"name": "Waiting", "package": "Level", "prototype": "Fill", "shader": "Test/Plain",
         "textures": {"_MainTex": {"texture": "Diffuse"}},
         "inputs": {"Tint": [0.2, 0.4, 0.6, 0.8], "$outputsize": [2, 1]}, "outputs": {"Diffuse": {"Format": 1}},
         "fields": {"m_LoadingBehavior": 0}},
        {"name": "AtLoad", "package": "Level", "prototype": "Checker", "shader": "Test/Plain",
         "outputs": {"Diffuse": {"Format": 1}}},
        {"name": "Cached", "package": "Level", "prototype": "Checker", "shader": "Test/Plain",
         "outputs": {"Diffuse": {"Format": 0}}, "fields": {"m_LoadingBehavior": 4}},
        {"name": "Baked", "package": "Level", "prototype": "Fill", "shader": "Test/Plain",
         "inputs": {"Tint": [0.2, 0.4, 0.6, 0.8], "$outputsize": [2, 1]}, "outputs": {"Diffuse": {"Format": 1}},
         "fields": {"m_LoadingBehavior": 3}},
        {"name": "Animated", "package": "Level", "prototype": "Fill", "shader": "Test/Plain",
         "outputs": {"Diffuse": {"Format": 1}}, "fields": {"m_Flags": 4, "m_AnimationUpdateRate": 42}},
        {"name": "PairPlain", "package": "Level", "prototype": "Pair", "shader": "Test/Plain",
         "outputs": {"A": {"Format": 1}, "B": {"Format": 1}}},
        {"name": "PairReadable", "package": "Level", "prototype": "Pair", "shader": "Test/Plain",
         "outputs": {"A": {"Format": 1}, "B": {"Format": 1}}, "fields": {"m_Flags": 4096}},
        {"name": "Seeded", "package": "Level", "prototype": "Noise", "shader": "Test/Plain",
         "outputs": {"Grain": {"Format": 1}}, "fields": {"m_Flags": 32}},
        {"name": "CheckerReadable", "package": "Level", "prototype": "Checker", "shader": "Test/Plain",
         "outputs": {"Diffuse": {"Format": 1}}, "fields": {"m_Flags": 4096}},
        {"name": "CheckerCompressed", "package": "Level", "prototype": "Checker", "shader": "Test/Plain",
         "outputs": {"Diffuse": {"Format": 0}}, "fields": {"m_Flags": 4096}},
        {"name": "Picture", "package": "Level", "prototype": "Picture", "shader": "Test/Plain",
         "outputs": {"Plain": {"Format": 1}, "Wide": {"Format": 1}, "WideRgb": {"Format": 1}}, "fields": {"m_Flags": 4096}}],
    "gameObjects": [{"name": "Shown", "components": [{"class": "MeshFilter", "fields": {"mesh": "Quad"}},
                                                     {"class": "MeshRenderer", "fields": {"materials": ["Waiting"]}}]},
                    {"name": "Driver", "scripts": [{"class": "BuilderTests.ProceduralLevelDriver", "fields": {"materials":
                        [{"asset": "Waiting"}, {"asset": "AtLoad"}, {"asset": "CheckerReadable"},
                         {"asset": "CheckerCompressed"}, {"asset": "Picture"}]}}]}]})";

class BuiltProceduralLevelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartBuilderScriptRuntime());
        const std::string model = std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/procedural_level_model.py";
        ASSERT_EQ(std::system(("python3 '" + model + "' '" + m_Folder.Path() + "'").c_str()), 0);
        WriteTextFile(m_Folder / "Plain.shader", "Shader \"Test/Plain\" { SubShader { Pass { } } }");
        WriteTextFile(m_Folder / "S.json", kScene);
        ProjectDescription project;
        ASSERT_TRUE(ParseBuilderTestProject(m_Folder.Path(), R"(["S.json"])", project, R"(["BuilderTestScripts.dll"])",
                                            R"(, {"class": "ScriptMapper"})"));
        {
            LogCapture quiet;
            ASSERT_TRUE(m_Builder.CreateObjects(project)) << quiet.Text();
            for (const BuiltFile& built : m_Builder.GetFiles())
                for (const BuiltFile::Entry& entry : built.objects)
                    if (auto* material = dynamic_cast<ProceduralMaterial*>(Object::FindLoaded(entry.instanceID)))
                        if (std::string(material->GetName()) == "Baked")
                            material->SetSubstancePackage(PPtr<SubstanceArchive>());
            ASSERT_TRUE(m_Builder.WriteFiles(m_Folder.Path())) << quiet.Text();
        }
        // The load's objects are told from the builder's (which share their names) by this.
        m_Before = std::make_unique<ObjectsBefore>();

        // The disk cache in a Library folder of the test's own.
        s_Library = m_Library.Path();
        m_SavedServices = GetHostServices();
        HostServices services = m_SavedServices;
        services.getLibraryFolder = [] { return s_Library; };
        SetHostServices(services);
        DestroyWebCacheManager();
        const WebCache& cache = GetWebCacheManager().GetActiveCache();
        for (int i = 0; i < 4000 && !cache.IsReady(); ++i)
            usleep(2500);
        ASSERT_TRUE(cache.IsReady());

        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(16, 16, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        m_SavedCaps = g_DeviceCaps;
        {
            LogCapture quiet;
            ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        }
        SubstanceSystem::DestroyInstance();
        SubstanceSystem::CreateInstance(&m_Kit, PackSubstances);
        m_Time->SetRealTimeSource([this] { return m_Now; });
        m_Time->ResetTime();
        ManagerTable::SetManager(kTimeManagerSlot, m_Time.get());
        m_Steps = std::make_unique<ScopedPlayerFrameSteps>();

        m_Base = std::make_unique<BaseFolderScope>(m_Folder.Path());
        m_PreviousFiles = GetPersistentManagerPtr();
        m_Files = new PathNamePersistentManager(2);
        LogCapture log;
        ASSERT_TRUE(LoadBuiltLevelAdditively());
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
    }

    void TearDown() override
    {
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->StopRebuilds();
        m_Kit.Release();
        if (m_Before != nullptr)
            m_Before->DestroyMadeSince();
        // The loop's steps go back to what they were before the system goes.
        m_Steps.reset();
        SubstanceSystem::DestroyInstance();
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        if (m_Files != nullptr)
        {
            delete m_Files;
            SetPersistentManager(m_PreviousFiles);
        }
        m_Base.reset();
        if (m_Surface != nullptr)
            DestroyGfxDeviceGLES20();
        m_Surface.reset();
        g_DeviceCaps = m_SavedCaps;
        if (!s_Library.empty())
        {
            DestroyWebCacheManager();
            SetHostServices(m_SavedServices);
            s_Library.clear();
        }
    }

    ProceduralMaterial* Loaded(const std::string& name) const
    {
        for (Object* object : m_Before->MadeSince(ProceduralMaterial::kClassID))
            if (name == object->GetName())
                return static_cast<ProceduralMaterial*>(object);
        ADD_FAILURE() << "no material " << name << " was loaded";
        return nullptr;
    }
    static ProceduralTexture& TextureOf(ProceduralMaterial& material) { return *material.GetLoadedTextures().at(0); }
    // What the device holds for the texture, drawn over a width x height corner.
    std::vector<uint8_t> Draw(ProceduralTexture& texture, int width, int height)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        std::vector<uint8_t> pixels = DrawTextureAndRead(TextureIdMap::Find(texture.GetTextureID()), width, height);
        static_cast<GfxDeviceGLES20&>(GetGfxDevice()).InvalidateState();
        return pixels;
    }
    std::vector<uint8_t> Model(const char* name) const { return ReadBytes(m_Folder / (std::string(name) + ".out")); }
    static void Set(ProceduralMaterial& material, const char* name, std::initializer_list<float> values)
    {
        float value[4] = {0, 0, 0, 0};
        std::copy(values.begin(), values.end(), value);
        material.SetNamedValue(name, value);
    }

    // The level's driver script.
    MonoBehaviour* Driver() const
    {
        for (Object* object : m_Before->MadeSince(MonoBehaviour::kClassID))
        {
            auto* behaviour = static_cast<MonoBehaviour*>(object);
            if (behaviour->GetClass() != nullptr && std::strcmp(GetScriptingClassName(behaviour->GetClass()), "ProceduralLevelDriver") == 0)
                return behaviour;
        }
        ADD_FAILURE() << "the level's driver script was not loaded";
        return nullptr;
    }
    // Calls a method of the driver script: strings are given as text, numbers by address.
    MonoObject* Script(const char* method, std::vector<void*> arguments)
    {
        MonoBehaviour* driver = Driver();
        if (driver == nullptr || driver->GetInstance() == nullptr)
            return nullptr;
        MonoMethod* found = mono_class_get_method_from_name(driver->GetClass(), method, int(arguments.size()));
        if (found == nullptr)
        {
            ADD_FAILURE() << "the driver has no method " << method;
            return nullptr;
        }
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(found, driver->GetInstance(), arguments.data(), &exception);
        if (exception != nullptr)
        {
            ExceptionInfo info;
            ExtractManagedExceptionInfo(exception, info);
            ADD_FAILURE() << method << " threw: " << info.message;
            return nullptr;
        }
        return result;
    }
    static void* Text(const char* text) { return NewScriptingString(text); }
    void SetColor(const char* material, const char* input, float r, float g, float b, float a)
    {
        Script("SetColor", {Text(material), Text(input), &r, &g, &b, &a});
    }
    void SetFloat(const char* material, const char* input, float value) { Script("SetFloat", {Text(material), Text(input), &value}); }
    void Rebuild(const char* material) { Script("Rebuild", {Text(material)}); }
    void RebuildNow(const char* material) { Script("RebuildNow", {Text(material)}); }
    // What the script's GetPixels32 of the output gives for the block, as RGBA bytes.
    std::vector<uint8_t> ScriptRead(const char* material, const char* output, int x, int y, int width, int height)
    {
        auto* bytes = reinterpret_cast<MonoArray*>(Script("Read", {Text(material), Text(output), &x, &y, &width, &height}));
        if (bytes == nullptr)
            return {};
        const auto* first = static_cast<const uint8_t*>(GetScriptingArrayElementAddress(bytes, 0, 1));
        return std::vector<uint8_t>(first, first + GetScriptingArrayLength(bytes));
    }
    // Gives the material's texture input a new texture of the RGBA bytes, readable or not.
    void ScriptSource(const char* material, const char* input, const std::vector<uint8_t>& rgba, int width, int height, bool readable)
    {
        MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), rgba.size());
        std::memcpy(GetScriptingArrayElementAddress(bytes, 0, 1), rgba.data(), rgba.size());
        MonoBoolean keep = readable ? 1 : 0;
        Script("SetSource", {Text(material), Text(input), bytes, &width, &height, &keep});
    }

    static inline std::string s_Library;
    TemporaryFolder m_Library;
    TemporaryFolder m_Folder;
    DataBuilder m_Builder;
    std::unique_ptr<ObjectsBefore> m_Before;
    HostServices m_SavedServices;
    DeviceCapabilities m_SavedCaps;
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    RecordingSubstanceKit m_Kit;
    ScopedManager<TimeManager> m_Time;
    double m_Now = 0.0;
    std::unique_ptr<ScopedPlayerFrameSteps> m_Steps;
    std::unique_ptr<BaseFolderScope> m_Base;
    PersistentManagerInterface* m_PreviousFiles = nullptr;
    PathNamePersistentManager* m_Files = nullptr;
};
} // namespace BuiltProceduralLevel

using namespace BuiltProceduralLevel;

TEST_F(BuiltProceduralLevelTest, EachMaterialShowsThePlaceholderItsBakedPixelsOrTheModelsOutputAfterTheLoad)
{
    // Generated during the load, which waited for it.
    ProceduralMaterial* atLoad = Loaded("AtLoad");
    ASSERT_NE(atLoad, nullptr);
    EXPECT_TRUE(TextureOf(*atLoad).HasBeenGenerated());
    EXPECT_EQ(Draw(TextureOf(*atLoad), 8, 8), Largest(Model("checker-raw"), 8 * 8 * 4));

    // Nothing generated at load: one opaque blue pixel (ARGB32 FF 00 00 FF).
    ProceduralMaterial* waiting = Loaded("Waiting");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(TextureOf(*waiting).GetState(), ProceduralTexture::kStatePlaceholder);
    EXPECT_EQ(TextureOf(*waiting).GetDataWidth(), 1);
    EXPECT_EQ(Draw(TextureOf(*waiting), 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The renderer of the level draws with it.
    MeshRenderer* renderer = nullptr;
    for (Object* object : m_Before->MadeSince(MeshRenderer::kClassID))
        renderer = static_cast<MeshRenderer*>(object);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), waiting->GetInstanceID());

    // Baked pixels without a package; a rebuild changes nothing.
    ProceduralMaterial* baked = Loaded("Baked");
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->GetResolvedPackage(), nullptr);
    EXPECT_FALSE(baked->IsInvalid());
    EXPECT_EQ(TextureOf(*baked).GetState(), ProceduralTexture::kStateBaked);
    EXPECT_EQ(Draw(TextureOf(*baked), 4, 2), Largest(Model("fill-start"), 4 * 2 * 4));
    m_Kit.ClearCalls();
    Set(*baked, "Tint", {1, 1, 1, 1});
    baked->RebuildTextures();
    EXPECT_FALSE(SubstanceSystem::Get()->IsMaterialBusy(baked));
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(m_Kit.Count("Start"), 0);
    EXPECT_EQ(TextureOf(*baked).GetState(), ProceduralTexture::kStateBaked);
    EXPECT_EQ(Draw(TextureOf(*baked), 4, 2), Largest(Model("fill-start"), 4 * 2 * 4));
}

TEST_F(BuiltProceduralLevelTest, ACachedMaterialsFileHoldsTheModelsPvrtcBlocksWhichTheDeviceShowsDecoded)
{
    ProceduralMaterial* cached = Loaded("Cached");
    ASSERT_NE(cached, nullptr);
    ProceduralTexture& texture = TextureOf(*cached);
    EXPECT_TRUE(texture.HasBeenGenerated());
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_EQ(cached->GetLoadingBehavior(), ProceduralMaterial::kGenerate) << "a cache save makes it 1";
    const std::vector<uint8_t> file =
        ReadBytes(cached->GetCacheFolder() + "/" + ProceduralMaterial::GetCacheFileName(texture));
    ASSERT_GT(file.size(), 16U);
    EXPECT_EQ(file[8], ISubstanceKit::kFormatPVRTC4);
    const std::vector<uint8_t> blocks(file.begin() + 16, file.end());
    const std::vector<uint8_t> model = Model("checker-pvrtc");
    EXPECT_EQ(blocks, model);
    std::vector<uint8_t> decoded(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(false, model.data(), 32, 8, 8, decoded.data()));
    EXPECT_EQ(Draw(texture, 8, 8), decoded);
}

// When a new value shows is the script test's below; here, what the device is asked to do.
TEST_F(BuiltProceduralLevelTest, ANewSizeRecreatesTheDeviceTextureAndTheSameSizeReplacesItInPlace)
{
    ProceduralMaterial* waiting = Loaded("Waiting");
    ASSERT_NE(waiting, nullptr);
    ProceduralTexture& texture = TextureOf(*waiting);

    // The placeholder's 1 x 1 to 4 x 2: made anew.
    std::unique_ptr<GLESCallCounter> calls = std::make_unique<GLESCallCounter>();
    Set(*waiting, "Tint", {1.0F, 0.5F, 0.25F, 1.0F});
    waiting->RebuildTextures();
    SubstanceSystem::Get()->WaitForMaterial(waiting);
    EXPECT_TRUE(texture.HasBeenGenerated());
    EXPECT_EQ(texture.GetDataWidth(), 4);
    EXPECT_EQ(Draw(texture, 4, 2), Largest(Model("fill-tinted"), 4 * 2 * 4));
    EXPECT_EQ(calls->Count("glDeleteTextures"), 1U) << "1 x 1 to 4 x 2: made anew; " << calls->Describe();

    // The same size: the device texture is replaced in place.
    calls->Reset();
    Set(*waiting, "Tint", {0.2F, 0.4F, 0.6F, 0.8F});
    waiting->RebuildTextures();
    SubstanceSystem::Get()->WaitForMaterial(waiting);
    EXPECT_EQ(Draw(texture, 4, 2), Largest(Model("fill-start"), 4 * 2 * 4));
    EXPECT_EQ(calls->Count("glDeleteTextures"), 0U) << calls->Describe();
    EXPECT_EQ(calls->Count("glGenTextures"), 0U) << calls->Describe();

    // A new "$outputsize": made anew at 8 x 4.
    calls->Reset();
    Set(*waiting, "Tint", {1.0F, 0.5F, 0.25F, 1.0F});
    Set(*waiting, "$outputsize", {3, 2});
    waiting->RebuildTextures();
    SubstanceSystem::Get()->WaitForMaterial(waiting);
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_EQ(Draw(texture, 8, 4), Largest(Model("fill-larger"), 8 * 4 * 4));
    EXPECT_EQ(calls->Count("glDeleteTextures"), 1U) << calls->Describe();
    EXPECT_EQ(calls->Count("glGenTextures"), 1U) << calls->Describe();
}

TEST_F(BuiltProceduralLevelTest, AnAnimatedMaterialTakesTheTimeAtItsRateAlsoWhenTheClockGoesBack)
{
    ProceduralMaterial* animated = Loaded("Animated");
    ASSERT_NE(animated, nullptr);
    SubstanceSystem* system = SubstanceSystem::Get();
    // Frames 10 ms apart on the driven clock; after each, the "$time" the worker stored (a wait
    // does not drive the clock).
    const auto frame = [&] {
        PlayerLoop();
        system->WaitForMaterial(animated);
        return animated->FindInput("$time")->value.scalar[0];
    };
    std::vector<float> taken;
    for (int i = 0; i < 30; ++i)
    {
        m_Now += 0.01;
        const float value = frame();
        if (taken.empty() || value != taken.back())
            taken.push_back(value);
    }
    ASSERT_GE(taken.size(), 4U);
    for (size_t i = 1; i < taken.size(); ++i)
    {
        // Never again within 42 ms, and at the first frame after.
        EXPECT_GT(taken[i] - taken[i - 1], 0.042F) << i;
        EXPECT_LE(taken[i] - taken[i - 1], 0.0521F) << i;
    }
    // A level load resets the clock: the earlier time is taken at once.
    m_Time->ResetTime();
    m_Now += 0.01;
    EXPECT_LT(frame(), taken.back());
}

TEST_F(BuiltProceduralLevelTest, AReadableMaterialRegeneratesEveryOutputAnotherOnlyWhatItsChangedInputAlters)
{
    struct Case
    {
        const char* material;
        int outputs;
    };
    for (const Case& c : {Case{"PairPlain", 1}, Case{"PairReadable", 2}})
    {
        SCOPED_TRACE(c.material);
        ProceduralMaterial* material = Loaded(c.material);
        ASSERT_NE(material, nullptr);
        ASSERT_EQ(material->GetLoadedTextures().size(), 2U);
        std::vector<uint8_t> red, blue;
        for (int i = 0; i < 4; ++i)
        {
            red.insert(red.end(), {255, 0, 0, 255});
            blue.insert(blue.end(), {0, 0, 255, 255});
        }
        EXPECT_EQ(Draw(*material->GetLoadedTextures()[0], 2, 2), red);
        m_Kit.ClearCalls();
        Set(*material, "Left", {0, 0, 1, 1});
        material->RebuildTextures();
        SubstanceSystem::Get()->WaitForMaterial(material);
        EXPECT_EQ(m_Kit.Count("GetOutput"), c.outputs);
        EXPECT_EQ(Draw(*material->GetLoadedTextures()[0], 2, 2), blue);
    }
}

TEST_F(BuiltProceduralLevelTest, AJobWithNothingToRegenerateEndsWithoutStartingAndItsRequestIsDropped)
{
    ProceduralMaterial* material = Loaded("PairPlain");
    ASSERT_NE(material, nullptr);
    m_Kit.ClearCalls();
    material->RebuildTextures();
    EXPECT_TRUE(SubstanceSystem::Get()->IsMaterialBusy(material));
    SubstanceSystem::Get()->WaitForMaterial(material);
    // A change of the active budget restarts the handle (resources, then a start), but nothing
    // is pushed and the job never starts.
    const std::vector<std::string> calls = m_Kit.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "End");
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == "Start")
            EXPECT_TRUE(i > 0 && calls[i - 1] == "SetResources") << "a start of the job at call " << i;
    EXPECT_EQ(m_Kit.Count("End"), 1);
    EXPECT_EQ(m_Kit.Count("PushOutputs"), 0);
    EXPECT_EQ(m_Kit.Count("PushOutputsHint"), 0);
    EXPECT_EQ(m_Kit.Count("GetOutput"), 0);
    EXPECT_FALSE(SubstanceSystem::Get()->IsMaterialBusy(material));
    EXPECT_TRUE(material->GetLoadedTextures()[0]->HasBeenGenerated());
}

TEST_F(BuiltProceduralLevelTest, SettingTheSeedThatTheLinkedBinaryFixesLinksTheMaterialAgainBeforeTheJob)
{
    ProceduralMaterial* seeded = Loaded("Seeded");
    ASSERT_NE(seeded, nullptr);
    EXPECT_TRUE(seeded->HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed));
    EXPECT_EQ(Draw(TextureOf(*seeded), 4, 4), Largest(Model("noise-seed-7"), 4 * 4 * 4));
    m_Kit.ClearCalls();
    Set(*seeded, "$randomseed", {9});
    seeded->RebuildTextures();
    SubstanceSystem::Get()->WaitForMaterial(seeded);
    const std::vector<std::string> calls = m_Kit.Calls();
    const auto link = std::find(calls.begin(), calls.end(), "Link");
    const auto start = std::find(calls.begin(), calls.end(), "Start");
    ASSERT_NE(link, calls.end());
    ASSERT_NE(start, calls.end());
    EXPECT_LT(link, start);
    EXPECT_FALSE(seeded->HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed));
    EXPECT_EQ(Draw(TextureOf(*seeded), 4, 4), Largest(Model("noise-seed-9"), 4 * 4 * 4));
}

TEST_F(BuiltProceduralLevelTest, AScriptsValuesShowAtTheFirstUpdateAfterTheWorkerFinishedAndAtOnceWhenItRebuildsImmediately)
{
    ProceduralMaterial* waiting = Loaded("Waiting");
    ProceduralMaterial* atLoad = Loaded("AtLoad");
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(atLoad, nullptr);
    ProceduralTexture& texture = TextureOf(*waiting);
    const std::vector<uint8_t> blue = {0, 0, 255, 255};

    // The script's colour and rebuild: nothing runs before the Update that wakes the worker,
    // which then stops in the job at its last call before the kit computes.
    m_Kit.ClearCalls();
    m_Kit.HoldCall("PushOutputsHint", 1);
    SetColor("Waiting", "Tint", 1.0F, 0.5F, 0.25F, 1.0F);
    Rebuild("Waiting");
    EXPECT_EQ(m_Kit.Count("PushOutputs"), 0) << "nothing runs before the Update that wakes the worker";
    EXPECT_EQ(Draw(texture, 1, 1), blue);
    PlayerLoop();
    m_Kit.WaitUntilHeld();

    // The script's float for a second material, whose job follows: its outputs pushed mean the
    // first job has finished and been handed back; that job is held in turn.
    SetFloat("AtLoad", "Tiles", 2.0F);
    Rebuild("AtLoad");
    PlayerLoop();
    EXPECT_EQ(Draw(texture, 1, 1), blue) << "the job has not ended";
    m_Kit.HoldCall("PushOutputsHint", 1);
    m_Kit.ReleaseHeld();
    m_Kit.WaitForCount("PushOutputs", 2);
    EXPECT_EQ(Draw(texture, 1, 1), blue) << "finished, but no Update has integrated it yet";
    PlayerLoop();
    EXPECT_EQ(Draw(texture, 4, 2), Largest(Model("fill-tinted"), 4 * 2 * 4)) << "the first Update after the job";
    EXPECT_EQ(Draw(TextureOf(*atLoad), 8, 8), Largest(Model("checker-raw"), 8 * 8 * 4)) << "its job is still held";
    m_Kit.Release();
    for (int frame = 0; frame < 2000 && SubstanceSystem::Get()->IsMaterialBusy(atLoad); ++frame)
    {
        PlayerLoop();
        usleep(1000);
    }
    EXPECT_EQ(Draw(TextureOf(*atLoad), 8, 8), Largest(Model("checker-tiles-2"), 8 * 8 * 4));

    // Rebuilt immediately: the device shows the new picture when the script returns, before any
    // Update.
    SetColor("Waiting", "Tint", 0.2F, 0.4F, 0.6F, 0.8F);
    RebuildNow("Waiting");
    EXPECT_EQ(Draw(texture, 4, 2), Largest(Model("fill-start"), 4 * 2 * 4));
    SetFloat("AtLoad", "Tiles", 4.0F);
    RebuildNow("AtLoad");
    EXPECT_EQ(Draw(TextureOf(*atLoad), 8, 8), Largest(Model("checker-raw"), 8 * 8 * 4));
}

TEST_F(BuiltProceduralLevelTest, AScriptReadsTheModelsBlockFromAReadableRawOutputAndOnlyAWarningFromOthers)
{
    const std::vector<uint8_t> checker = Largest(Model("checker-raw"), 8 * 8 * 4);
    const auto block = [](const std::vector<uint8_t>& image, int x, int y, int width, int height) {
        std::vector<uint8_t> out(size_t(width * height * 4), 0);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (x + column < 8 && y + row < 8)
                    std::memcpy(&out[size_t((row * width + column) * 4)], &image[size_t(((y + row) * 8 + x + column) * 4)], 4);
        return out;
    };
    // material | block | the one warning, or none and the model's pixels
    struct Case
    {
        const char* material;
        int x, y, width, height;
        const char* warning;
    };
    const Case cases[] = {
        {"CheckerReadable", 0, 0, 8, 8, nullptr},
        {"CheckerReadable", 2, 3, 3, 2, nullptr},
        {"CheckerReadable", 6, 7, 4, 2, nullptr},
        {"AtLoad", 1, 1, 2, 2,
         "The isReadable property of Substance AtLoad should be set to true in order to use GetPixels32 on its texture outputs."},
        {"CheckerCompressed", 1, 1, 2, 2,
         "Substance CheckerCompressed should be set to RAW in order to use GetPixels32 on its texture outputs."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.material) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        LogCapture log;
        const std::vector<uint8_t> read = ScriptRead(c.material, "Diffuse", c.x, c.y, c.width, c.height);
        if (c.warning == nullptr)
        {
            EXPECT_EQ(read, block(checker, c.x, c.y, c.width, c.height));
            EXPECT_TRUE(log.Texts().empty()) << log.Text();
        }
        else
        {
            EXPECT_EQ(read, std::vector<uint8_t>(size_t(c.width * c.height * 4), 0));
            EXPECT_EQ(log.Texts(kLogTypeWarning), std::vector<std::string>{c.warning});
            EXPECT_EQ(log.Texts().size(), 1U) << log.Text();
        }
    }

    // Rebuilt immediately from the script, the kept pixels are the new ones when it returns.
    SetFloat("CheckerReadable", "Tiles", 2.0F);
    RebuildNow("CheckerReadable");
    EXPECT_EQ(ScriptRead("CheckerReadable", "Diffuse", 0, 0, 8, 8), Largest(Model("checker-tiles-2"), 8 * 8 * 4));
}

TEST_F(BuiltProceduralLevelTest, ImageInputsReachTheKitsJobWhiteWithoutASourceTheSourceFlippedAndWideChannelsTimes257)
{
    ProceduralMaterial* picture = Loaded("Picture");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetLoadedTextures().size(), 3U);
    const char* const outputs[] = {"Plain", "Wide", "WideRgb"};
    const auto shows = [&](const char* name) {
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(std::string(name) + " " + outputs[i]);
            EXPECT_EQ(Draw(*picture->GetLoadedTextures()[i], 2, 2),
                      Largest(Model((std::string("picture-") + name + "-" + outputs[i]).c_str()), 2 * 2 * 4));
        }
    };
    // Generated at load without sources.
    shows("white");

    // A script gives each input the same texture: the kit asks for each image through its
    // callback in the input's format and gets the texture's rows top first, 16-bit channels as
    // c x 257.
    const std::vector<uint8_t> source = ReadBytes(m_Folder / "source.rgba");
    ASSERT_EQ(source.size(), 16U);
    for (const char* input : {"Image", "Deep", "DeepRgb"})
        ScriptSource("Picture", input, source, 2, 2, true);
    m_Kit.ClearHandedImages();
    {
        LogCapture log;
        RebuildNow("Picture");
        EXPECT_TRUE(log.Texts(kLogTypeError).empty()) << log.Text();
    }
    shows("source");
    const std::vector<RecordingSubstanceKit::HandedImage> handed = m_Kit.HandedImages();
    ASSERT_EQ(handed.size(), 3U);
    // input | kit format
    const std::pair<const char*, int> inputs[] = {{"Image", 0}, {"Deep", 16}, {"DeepRgb", 24}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(inputs[i].first);
        const SubstanceInput* input = picture->FindInput(inputs[i].first);
        ASSERT_NE(input, nullptr);
        const auto found = std::find_if(handed.begin(), handed.end(), [&](const RecordingSubstanceKit::HandedImage& image) {
            return image.inputIndex == input->internalIndex;
        });
        ASSERT_NE(found, handed.end());
        EXPECT_EQ(found->format, inputs[i].second);
        EXPECT_EQ(found->width, 2);
        EXPECT_EQ(found->height, 2);
        EXPECT_EQ(found->bytes, ReadBytes(m_Folder / (std::string("handed-") + inputs[i].first + ".bin")));
    }

    // A source that keeps no pixels: opaque red, the material's message and the texture's.
    for (const char* input : {"Image", "Deep", "DeepRgb"})
        ScriptSource("Picture", input, source, 2, 2, false);
    LogCapture log;
    RebuildNow("Picture");
    shows("red");
    EXPECT_EQ(log.Count("Incorrect ProceduralMaterial input"), 3) << log.Text();
    EXPECT_EQ(log.Count("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport"), 3) << log.Text();
    const LoggedMessage* material = log.Find("Incorrect ProceduralMaterial input");
    const LoggedMessage* texture = log.Find("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(material->instanceID, picture->GetInstanceID());
    EXPECT_NE(texture->instanceID, picture->GetInstanceID());
    EXPECT_NE(texture->instanceID, 0);

    // A source the script destroys is no source: its image is white again when the readable
    // material next regenerates every output.
    for (const char* input : {"Image", "Deep", "DeepRgb"})
        ScriptSource("Picture", input, source, 2, 2, true);
    RebuildNow("Picture");
    shows("source");
    Script("DestroyLastSource", {});
    RebuildNow("Picture");
    EXPECT_EQ(Draw(*picture->GetLoadedTextures()[0], 2, 2), Largest(Model("picture-source-Plain"), 2 * 2 * 4));
    EXPECT_EQ(Draw(*picture->GetLoadedTextures()[2], 2, 2), Largest(Model("picture-white-WideRgb"), 2 * 2 * 4));
    EXPECT_EQ(picture->FindInput("DeepRgb")->value.texture.Deref(), nullptr);
}
