// VORTA_OWN_UNIT: its kPi and Quad are defined by other tests of this folder too.
// Cameras' depth and depth-normals textures on the real device, drawn with the project's own
// depth shaders and read back; the transparent sort modes; the renderer's property block on
// replacement draws.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Support/ExtensionList.h"
#include "Tests/Support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr float kPi = 3.14159265358979F;

// A one-pass program shader: its tags, pass state and fragment body (which may read _Color,
// _CameraDepthTexture and _ScreenParams).
std::string ProgramShader(const std::string& name, const std::string& tags, const std::string& state,
                          const std::string& fragment)
{
    return "Shader \"" + name + "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Tags { " + tags +
           " } Pass { " + state +
           " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
           "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 _Color;\nuniform highp sampler2D _CameraDepthTexture;\n"
           "uniform vec4 _ScreenParams;\nvoid main() { " +
           fragment +
           " }\n#endif\n\" } } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";
}

// Writes the depth texture's value under the pixel as three bytes: d = r + g / 255 + b / 255^2.
const char kDepthProbeFragment[] =
    "float d = texture2D(_CameraDepthTexture, gl_FragCoord.xy / _ScreenParams.xy).r;"
    " gl_FragColor = vec4(floor(d * 255.0) / 255.0, floor(fract(d * 255.0) * 255.0) / 255.0,"
    " fract(d * 65025.0), 1.0);";

double DecodeProbe(const Pixel& p)
{
    return p[0] / 255.0 + p[1] / 65025.0 + p[2] / 16581375.0;
}

// One quad facing the camera (or turned about y), its centre, size and distance in front.
struct Quad
{
    float x, y, distance, size;
    bool opaque = true;
    float turnDegrees = 0.0F;
};

struct View
{
    const char* name;
    bool orthographic;
};

class DepthTextureTest : public SceneDrawingTest
{
protected:
    static constexpr float kNear = 1.0F;
    static constexpr float kFar = 21.0F;
    static constexpr float kCameraZ = -10.0F;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        Prepare();
    }
    void TearDown() override
    {
        Finish();
        GLES20DeviceTest::TearDown();
    }

    void Prepare()
    {
        OpenScene(true);
        previousQuality = ManagerTable::GetManager(kQualitySettingsSlot);
        mapper = MakeManager<ScriptMapper>();
        previousMapper = ManagerTable::GetManager(kScriptMapperSlot);
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
        for (const char* file : {"Content/Shaders/Camera-DepthTexture.shader",
                                 "Content/Shaders/Camera-DepthNormalTexture.shader"})
        {
            Shader* shader = MakeShader(ReadProjectFile(file));
            mapper->AddShader(shader, shader->GetShaderName());
        }
        opaqueShader = MakeShader(ProgramShader("Test/Opaque", "\"RenderType\" = \"Opaque\"", "", "gl_FragColor = _Color;"));
        transparentShader = MakeShader(ProgramShader("Test/Transparent",
                                                     "\"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\"",
                                                     "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha",
                                                     "gl_FragColor = _Color;"));

        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        // Clockwise as the camera sees it: the face the default culling keeps.
        const int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        quad->SetVertices(positions, 4);
        quad->SetNormals(normals, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        quad->RecalculateBounds();

        camera = SceneDrawing::AddCamera(Vector3f(0, 0, kCameraZ), ColorRGBAf(0, 0, 0, 1));
        camera->SetNear(kNear);
        camera->SetFar(kFar);
        camera->SetOrthographicSize(4.0F);
    }
    void Finish()
    {
        // The slots get back what they held; the managers made here outlive the object cleanup.
        ManagerTable::SetManager(kScriptMapperSlot, previousMapper);
        ManagerTable::SetManager(kQualitySettingsSlot, previousQuality);
        CloseScene();
        for (Object* manager : madeManagers)
            DestroyObjectNow(manager);
        madeManagers.clear();
    }

    // A manager object the fixture destroys at the end (the test puts it in its slot).
    template <class T>
    T* MakeManager()
    {
        T* manager = CreateObjectFromCode<T>();
        madeManagers.push_back(manager);
        return manager;
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = SceneDrawingTest::MakeShader(text);
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }

    Material* MaterialWith(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }

    MeshRenderer* Add(const Quad& q, Material* material)
    {
        return SceneDrawing::AddMeshRenderer(
            "Quad", quad, material, Vector3f(q.x, q.y, kCameraZ + q.distance), Vector3f(q.size, q.size, q.size),
            AxisAngleToQuaternion(Vector3f(0, 1, 0), q.turnDegrees * kPi / 180.0F));
    }

    // Opaque quads drawn red, transparent ones green.
    void AddScene(const std::vector<Quad>& quads)
    {
        Material* red = MaterialWith(opaqueShader, ColorRGBAf(1, 0, 0, 1));
        Material* green = MaterialWith(transparentShader, ColorRGBAf(0, 1, 0, 0.5F));
        for (const Quad& q : quads)
            Add(q, q.opaque ? red : green);
    }

    void Render()
    {
        FlushRendererUpdates();
        RenderAllCameras();
    }

    // Half the view's width and height at a distance in front of the camera.
    void HalfExtents(float distance, float& halfWidth, float& halfHeight) const
    {
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        halfHeight = camera->GetOrthographic() ? camera->GetOrthographicSize()
                                               : distance * std::tan(camera->GetFieldOfView() * kPi / 360.0F);
        halfWidth = halfHeight * aspect;
    }

    // Whether a facing quad covers the pixel's centre: 1 yes, 0 no, -1 too near an edge to say.
    int Covers(const Quad& q, int px, int py) const
    {
        float halfWidth, halfHeight;
        HalfExtents(q.distance, halfWidth, halfHeight);
        const float pixelX = 2.0F * halfWidth / kWidth, pixelY = 2.0F * halfHeight / kHeight;
        const float x = -halfWidth + (static_cast<float>(px) + 0.5F) * pixelX;
        const float y = -halfHeight + (static_cast<float>(py) + 0.5F) * pixelY;
        const float dx = q.size / 2 - std::fabs(x - q.x), dy = q.size / 2 - std::fabs(y - q.y);
        if (std::fabs(dx) < 0.05F * pixelX || std::fabs(dy) < 0.05F * pixelY)
            return -1;
        return dx > 0 && dy > 0 ? 1 : 0;
    }

    // The nearest opaque facing quad at the pixel; null for none, false when an edge is too near.
    bool NearestOpaque(const std::vector<Quad>& quads, int px, int py, const Quad*& nearest) const
    {
        nearest = nullptr;
        for (const Quad& q : quads)
        {
            if (!q.opaque)
                continue;
            const int covers = Covers(q, px, py);
            if (covers < 0)
                return false;
            if (covers == 1 && (nearest == nullptr || q.distance < nearest->distance))
                nearest = &q;
        }
        return true;
    }

    // The depth buffer's value at a view depth: linear for orthographic cameras, 1/z-shaped for
    // perspective ones.
    double DepthBufferValue(double distance) const
    {
        const double n = kNear, f = kFar;
        if (camera->GetOrthographic())
            return (distance - n) / (f - n);
        return f / (f - n) * (1.0 - n / distance);
    }

    ScriptMapper* mapper = nullptr;
    Object* previousMapper = nullptr;
    Object* previousQuality = nullptr;
    std::vector<Object*> madeManagers;
    Shader* opaqueShader = nullptr;
    Shader* transparentShader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
};

// Three opaque quads at distances 5, 10 and 15 (the nearest hides part of another), a nearer
// transparent quad, which has no depth, and the probe over everything.
const std::vector<Quad> kDepthScene = {
    {-3.0F, 0.0F, 10.0F, 4.0F},
    {-1.5F, 0.5F, 5.0F, 1.5F},
    {3.0F, 0.0F, 15.0F, 6.0F},
    {0.5F, 0.0F, 2.0F, 1.0F, false},
};

TEST_F(DepthTextureTest, TheDepthTextureHoldsTheDepthBufferValueOfTheNearestOpaqueQuad)
{
    const View views[] = {{"perspective", false}, {"orthographic", true}};
    Shader* probe = MakeShader(
        ProgramShader("Test/DepthProbe", "\"Queue\" = \"Overlay\"", "Cull Off ZTest Always ZWrite Off", kDepthProbeFragment));
    AddScene(kDepthScene);
    Add({0.0F, 0.0F, 1.5F, 20.0F}, MaterialWith(probe, ColorRGBAf(1, 1, 1, 1)));
    camera->SetDepthTextureMode(1);
    for (const View& view : views)
    {
        camera->SetOrthographic(view.orthographic);
        Render();
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        // This device's depth textures hold 16 bits: steps of 1.5e-5, so half a step off at most;
        // the probe's three bytes keep 3e-8.
        constexpr double kTolerance = 8e-6;
        int checked = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Quad* nearest = nullptr;
                if (!NearestOpaque(kDepthScene, px, py, nearest))
                    continue;
                const double want = nearest != nullptr ? DepthBufferValue(nearest->distance) : 1.0;
                EXPECT_NEAR(DecodeProbe(pixels[static_cast<size_t>(py * kWidth + px)]), want, kTolerance)
                    << view.name << " pixel " << px << ", " << py;
                ++checked;
            }
        EXPECT_GT(checked, kWidth * kHeight / 2) << view.name;
        EXPECT_EQ(camera->GetDepthTexture(), nullptr) << "released after the render";
    }
}

// The depth-normals texture as its shader documents it: normals (0.5, 0.5) facing the camera,
// depth / far in two bytes, the clear colour where nothing opaque is.
TEST_F(DepthTextureTest, TheDepthNormalsTextureHoldsEachQuadsViewNormalAndLinearDepth)
{
    const float turn = 30.0F;
    std::vector<Quad> scene = kDepthScene;
    // Turned about y: its view normal is (-sin, 0, cos) of the turn.
    const Quad turned{5.5F, 2.0F, 8.0F, 2.0F, true, turn};
    AddScene(scene);
    Add(turned, MaterialWith(opaqueShader, ColorRGBAf(1, 0, 0, 1)));
    // The texture the camera rendered, seen while it renders.
    struct Recorder : Renderable
    {
        int texture = 0;
        void RenderRenderable(const CullResults&) override
        {
            RenderTexture* t = GetCameraManager().GetCurrentCamera()->GetDepthNormalsTexture();
            texture = t != nullptr ? t->GetInstanceID() : 0;
        }
    } recorder;
    GetCameraManager().AddRenderable(2000, &recorder);
    // Taken out again however the test ends: a failed assertion returns early, and a recorder left
    // registered would be called from the stack of later tests.
    struct Unregister
    {
        Renderable* renderable;
        ~Unregister() { GetCameraManager().RemoveRenderable(renderable); }
    } unregister{&recorder};
    camera->SetDepthTextureMode(2);
    const double s = std::sin(turn * kPi / 180.0), c = std::cos(turn * kPi / 180.0);
    const double turnedX = (-s / ((c + 1.0) * 1.7777)) * 0.5 + 0.5;
    const View views[] = {{"perspective", false}, {"orthographic", true}};
    for (const View& view : views)
    {
        camera->SetOrthographic(view.orthographic);
        Render();
        auto* texture = dynamic_cast<RenderTexture*>(Object::FindLoaded(recorder.texture));
        ASSERT_NE(texture, nullptr) << view.name;
        EXPECT_EQ(texture->GetWidth(), kWidth);
        RenderTexture::SetActive(texture);
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        RenderTexture::SetActive(nullptr);
        float halfWidth, halfHeight;
        HalfExtents(turned.distance, halfWidth, halfHeight);
        int facing = 0, turnedSeen = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                // Well inside the turned quad (its screen width shrinks by the cosine), only its
                // normal is checked; near it nothing is.
                const float x = -halfWidth + (px + 0.5F) * 2.0F * halfWidth / kWidth;
                const float y = -halfHeight + (py + 0.5F) * 2.0F * halfHeight / kHeight;
                const float u = std::fabs(x - turned.x) / (turned.size / 2 * static_cast<float>(c));
                const float v = std::fabs(y - turned.y) / (turned.size / 2);
                if (u < 1.6F && v < 1.6F)
                {
                    if (view.orthographic && u < 0.6F && v < 0.6F)
                    {
                        EXPECT_NEAR(got[0], turnedX * 255.0, 1.0) << view.name << " turned " << px << ", " << py;
                        EXPECT_NEAR(got[1], 127.5, 1.0) << view.name << " turned " << px << ", " << py;
                        ++turnedSeen;
                    }
                    continue;
                }
                const Quad* nearest = nullptr;
                if (!NearestOpaque(scene, px, py, nearest))
                    continue;
                EXPECT_NEAR(got[0], 127.5, 1.0) << view.name << " " << px << ", " << py;
                EXPECT_NEAR(got[1], 127.5, 1.0) << view.name << " " << px << ", " << py;
                if (nearest == nullptr)
                {
                    EXPECT_EQ(got[2], 255) << view.name << " clear " << px << ", " << py;
                    EXPECT_EQ(got[3], 255) << view.name << " clear " << px << ", " << py;
                    continue;
                }
                // Two bytes hold depth to 1/255^2; half of that is lost to rounding.
                EXPECT_NEAR(got[2] / 255.0 + got[3] / 65025.0, nearest->distance / kFar, 2e-5)
                    << view.name << " " << px << ", " << py;
                ++facing;
            }
        EXPECT_GT(facing, 8) << view.name;
        if (view.orthographic)
        {
            EXPECT_GT(turnedSeen, 0);
        }
    }
}

// Whether temporaries were taken for the textures, by the mode, the device and the shaders, and
// whether soft particles ("SOFTPARTICLES_ON") are on: only with a depth texture to read.
TEST_F(DepthTextureTest, DepthTexturesAreMadeOnlyWhenAskedForAndTheDeviceAndShadersAllowThem)
{
    struct Case
    {
        const char* what;
        int mode;
        bool nativeDepth;
        bool shaders;
        size_t textures;
        bool softParticles = false;
        bool keyword = false;
    };
    const Case cases[] = {
        {"not asked for", 0, true, true, 0},
        {"depth", 1, true, true, 1},
        {"depth-normals", 2, true, true, 1},
        {"both", 3, true, true, 2},
        {"depth without the depth shader", 1, true, false, 0},
        {"both without depth textures on the device", 3, false, true, 0},
        {"depth-normals without depth textures on the device", 2, false, true, 0},
        {"soft particles with a depth texture", 1, true, true, 1, true, true},
        {"soft particles without a depth texture", 2, true, true, 1, true, false},
        {"soft particles, not asked for", 0, true, true, 0, true, false},
        {"soft particles on a device without depth textures", 1, false, true, 0, true, false},
    };
    static const int kSoftParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    std::string driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const Case& c : cases)
    {
        Finish();
        SetGLExtensionStringOverride(c.nativeDepth ? nullptr : WithoutExtension(driver, "GL_OES_depth_texture").c_str());
        ReopenDevice();
        ASSERT_EQ(GetGraphicsCaps().hasNativeDepthTexture, c.nativeDepth) << c.what;
        Prepare();
        if (!c.shaders)
            ManagerTable::SetManager(kScriptMapperSlot, MakeManager<ScriptMapper>());
        QualitySettings* quality = MakeManager<QualitySettings>();
        quality->m_QualitySettings.assign(1, QualitySetting());
        quality->m_QualitySettings[0].softParticles = c.softParticles;
        ManagerTable::SetManager(kQualitySettingsSlot, quality);
        g_ShaderKeywords.Enable(kSoftParticles);
        AddScene(kDepthScene);
        camera->SetDepthTextureMode(c.mode);
        Render();
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        EXPECT_EQ(pool->GetTakenCount(), 0U) << c.what << ": all given back after the render";
        EXPECT_EQ(pool->GetFreeCount(), c.textures) << c.what;
        EXPECT_EQ(g_ShaderKeywords.IsEnabled(kSoftParticles), c.keyword) << c.what;
        // The scene itself is drawn either way.
        const Quad* nearest = nullptr;
        ASSERT_TRUE(NearestOpaque(kDepthScene, 5, 4, nearest));
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(ReadPixel(5, 4)[0], 255) << c.what;
    }
}

// A replacement shader reading _Color shows each renderer's block over the shared material.
TEST_F(DepthTextureTest, AReplacementDrawShowsItsRenderersPropertyBlock)
{
    Material* white = MaterialWith(opaqueShader, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer* plain = Add({-2.0F, 0.0F, 5.0F, 2.0F}, white);
    MeshRenderer* blocked = Add({2.0F, 0.0F, 5.0F, 2.0F}, white);
    (void)plain;
    MaterialPropertyBlockData block;
    block.entries = {{static_cast<uint32_t>(FastPropertyName("_Color").index), 1, 4, 0}};
    block.values = {0.0F, 0.0F, 1.0F, 1.0F};
    blocked->SetPropertyBlock(&block);
    // A pass with a program reads the colour per draw; one without reads it when it is applied.
    Shader* program = MakeShader(ProgramShader("Test/Replacement", "\"RenderType\" = \"Opaque\"", "Cull Off",
                                               "gl_FragColor = _Color;"));
    Shader* fixedFunction = MakeShader(
        "Shader \"Test/FixedReplacement\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Tags { "
        "\"RenderType\" = \"Opaque\" } Pass { Cull Off SetTexture [_Dummy] { constantColor [_Color] combine constant "
        "} } } }");
    Shader* colorCommand = MakeShader(
        "Shader \"Test/ColorReplacement\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Tags { "
        "\"RenderType\" = \"Opaque\" } Pass { Cull Off Color [_Color] } } }");
    FlushRendererUpdates();
    struct Case
    {
        const char* what;
        Shader* shader;
        const char* tag;
    };
    for (const Case& c : {Case{"program", program, ""}, Case{"program", program, "RenderType"},
                          Case{"fixed function", fixedFunction, ""}, Case{"colour command", colorCommand, ""}})
    {
        camera->RenderWithShader(kRenderFlagSetRenderTarget, c.shader->GetInstanceID(), c.tag);
        float halfWidth, halfHeight;
        HalfExtents(5.0F, halfWidth, halfHeight);
        const int left = static_cast<int>((-2.0F + halfWidth) / (2 * halfWidth) * kWidth);
        const int right = static_cast<int>((2.0F + halfWidth) / (2 * halfWidth) * kWidth);
        EXPECT_EQ(ReadPixel(left, kHeight / 2), (Pixel{255, 255, 255, 255}))
            << c.what << ": the material's colour, tag " << c.tag;
        EXPECT_EQ(ReadPixel(right, kHeight / 2), (Pixel{0, 0, 255, 255}))
            << c.what << ": the block's colour, tag " << c.tag;
    }
}

// Two half-transparent quads whose order by distance from the camera and by view depth differ:
// red straight ahead at view depth 5, green off to the side at view depth 4.5 but farther away
// (5.41). Whichever is drawn last shows more of its colour where they overlap.
TEST_F(DepthTextureTest, TheSortModeChoosesDistanceOrViewDepthForTransparentObjects)
{
    struct Case
    {
        bool orthographic;
        int sortMode;
        bool greenOnTop;
    };
    const Case cases[] = {
        {true, 0, true},   {true, 1, false},  {true, 2, true},
        {false, 0, false}, {false, 1, false}, {false, 2, true},
    };
    Material* red = MaterialWith(transparentShader, ColorRGBAf(1, 0, 0, 0.5F));
    Material* green = MaterialWith(transparentShader, ColorRGBAf(0, 1, 0, 0.5F));
    Add({0.0F, 0.0F, 5.0F, 4.0F}, red);
    Add({3.0F, 0.0F, 4.5F, 4.0F}, green);
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetSortMode(c.sortMode);
        Render();
        // A point inside both: x = 1.5 on red's plane, which green covers at both projections.
        const Vector3f screen = camera->WorldToScreenPoint(Vector3f(1.5F, 0.0F, kCameraZ + 5.0F));
        const Pixel got = ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Over black: the top colour 0.5 + 0, the one below 0.25.
        const int top = 128, below = 64;
        EXPECT_NEAR(got[1], c.greenOnTop ? top : below, 2) << c.orthographic << " mode " << c.sortMode;
        EXPECT_NEAR(got[0], c.greenOnTop ? below : top, 2) << c.orthographic << " mode " << c.sortMode;
    }
}

// The step that adds objects drawn outside the pre-pass to its textures: nothing without a
// normals buffer or without objects; otherwise the objects' depth goes into the camera target's
// depth buffer (a farther quad drawn afterwards stays hidden behind them) and their normals and
// depth into the depth-normals texture.
TEST_F(DepthTextureTest, ForwardObjectsReachThePrePassTexturesOnlyWithABufferAndObjects)
{
    constexpr int kNearLayer = 8, kFarLayer = 9;
    Material* red = MaterialWith(opaqueShader, ColorRGBAf(1, 0, 0, 1));
    Add({0.0F, 0.0F, 7.0F, 2.0F}, red)->GetGameObject()->SetLayer(kNearLayer);
    Add({0.0F, 0.0F, 10.0F, 40.0F}, red)->GetGameObject()->SetLayer(kFarLayer);
    auto makeTexture = [](int depthFormat) {
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
        texture->Reset();
        texture->SetWidth(kWidth);
        texture->SetHeight(kHeight);
        texture->SetDepthFormat(depthFormat);
        texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        EXPECT_TRUE(texture->Create());
        return texture;
    };
    RenderTexture* target = makeTexture(kDepthFormat24);
    RenderTexture* normals = makeTexture(kDepthFormatNone);
    RenderTexture* depthNormals = makeTexture(kDepthFormatNone);
    camera->SetTargetTexture(target);
    camera->SetOrthographic(true);
    camera->SetCullingMask(1U << kNearLayer);
    // The near quad, listed as the render path lists what the camera sees.
    FlushRendererUpdates();
    CullResults results;
    camera->Cull(results);
    RenderLoop loop(*camera);
    GetCameraManager().SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetRenderTarget);
    loop.PrepareForRender(true, false);
    BuildRenderObjects(loop, results);
    ASSERT_EQ(loop.m_OpaqueObjects.size(), 1U);

    const float grey[4] = {0.25F, 0.25F, 0.25F, 0.25F};
    const float black[4] = {0, 0, 0, 1};
    RenderTexture::SetActive(depthNormals);
    GetGfxDevice().Clear(kClearColor, grey, 1.0F, 0);
    RenderTexture::SetActive(target);
    GetGfxDevice().Clear(kClearAll, black, 1.0F, 0);
    // Asked for both: only the missing buffer or the empty list stops it.
    camera->SetDepthTextureMode(3);
    const dynamic_array<RenderObjectData> none;
    RenderDepthTexturesForForwardObjects(*camera, nullptr, depthNormals, loop.m_OpaqueObjects, false, true);
    EXPECT_EQ(RenderTexture::GetActive(), target) << "no normals buffer: no target change";
    RenderDepthTexturesForForwardObjects(*camera, normals, depthNormals, none, false, true);
    EXPECT_EQ(RenderTexture::GetActive(), target) << "no objects: no target change";
    RenderTexture::SetActive(depthNormals);
    EXPECT_EQ(ReadPixel(7, 3), (Pixel{64, 64, 64, 64})) << "untouched so far";

    // Depth only: into the target's depth buffer.
    camera->SetDepthTextureMode(1);
    RenderTexture::SetActive(target);
    RenderDepthTexturesForForwardObjects(*camera, normals, depthNormals, loop.m_OpaqueObjects, false, true);
    EXPECT_EQ(RenderTexture::GetActive(), target) << "the camera's target again";
    RenderTexture::SetActive(depthNormals);
    EXPECT_EQ(ReadPixel(7, 3), (Pixel{64, 64, 64, 64})) << "not asked for the depth-normals texture";
    // The far quad into the same target without clearing it: hidden where the near quad's depth is.
    camera->SetDepthTextureMode(0);
    camera->SetCullingMask(1U << kFarLayer);
    camera->SetClearFlags(kCameraClearNothing);
    GetCameraManager().SetCurrentCamera(nullptr);
    Render();
    RenderTexture::SetActive(target);
    EXPECT_EQ(ReadPixel(7, 3), (Pixel{0, 0, 0, 255})) << "behind the near quad's depth";
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{0, 0, 0, 255})) << "behind the near quad's depth";
    EXPECT_EQ(ReadPixel(1, 1), (Pixel{255, 0, 0, 255})) << "elsewhere the far quad";

    // Depth-normals, the depth skipped: into the depth-normals texture.
    camera->SetDepthTextureMode(2);
    GetCameraManager().SetCurrentCamera(camera);
    RenderTexture::SetActive(target);
    GetGfxDevice().Clear(kClearDepth, black, 1.0F, 0);
    RenderDepthTexturesForForwardObjects(*camera, normals, depthNormals, loop.m_OpaqueObjects, true, true);
    EXPECT_EQ(RenderTexture::GetActive(), target) << "the camera's target again";
    RenderTexture::SetActive(depthNormals);
    const Pixel got = ReadPixel(7, 3);
    EXPECT_NEAR(got[0], 127.5, 1.0);
    EXPECT_NEAR(got[1], 127.5, 1.0);
    EXPECT_NEAR(got[2] / 255.0 + got[3] / 65025.0, 7.0 / kFar, 2e-5);
    EXPECT_EQ(ReadPixel(1, 1), (Pixel{64, 64, 64, 64})) << "where the quad is not";
    RenderTexture::SetActive(nullptr);
    camera->SetTargetTexture(nullptr);
}
} // namespace

// A render may keep any number of temporaries: none goes back to the pool, where the next request
// of its size would hand it out again while it is drawn into, before the render ends.
TEST_F(DepthTextureTest, ARenderKeepsEveryTemporaryItTakesUntilItEnds)
{
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderLoop loop(*camera);
    std::vector<RenderTexture*> kept;
    for (int i = 0; i < 12; ++i)
    {
        kept.push_back(pool.GetTemporary(16, 16, kDepthFormatNone, 0, 0, 0, 1));
        ASSERT_NE(kept.back(), nullptr);
        loop.AddTempTexture(kept.back());
    }
    EXPECT_EQ(pool.GetTakenCount(), kept.size());
    RenderTexture* next = pool.GetTemporary(16, 16, kDepthFormatNone, 0, 0, 0, 1);
    EXPECT_EQ(std::find(kept.begin(), kept.end(), next), kept.end()) << "a kept temporary was handed out again";
    pool.ReleaseTemporary(next);
    loop.ReleaseTempTextures();
    EXPECT_EQ(pool.GetTakenCount(), 0U);
}
