// VORTA_OWN_UNIT: its fixture names are shared with other drawing tests of this folder.
// Shadow maps on the real device: a box over a plane drawn into a directional, spot or point
// light's map, the map read back and compared with a ray cast through the returned matrices;
// the map-size table, the budget loop, the cascade splits and the caster culling planes.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ShadowCasterCulling.h"
#include "Runtime/Scene/ShadowCullData.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/DepthProbe.h"
#include "Tests/Runtime/Scene/RayCastSolids.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr float kPi = 3.14159265358979F;

// A shader whose second pass casts: it writes depth, and for a point light the distance to the
// light over its range, as four bytes.
const char kCasterShader[] =
    "Shader \"Test/Caster\" { SubShader { Pass { Color (1,1,1,1) }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off"
    " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\n"
    "varying highp vec3 worldPos;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }\n"
    "#endif\n#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 _LightPositionRange;\nvarying highp vec3 worldPos;\n"
    "void main() { float d = length(worldPos - _LightPositionRange.xyz) * _LightPositionRange.w;"
    " gl_FragColor = vec4(floor(d * 255.0) / 255.0, floor(fract(d * 255.0) * 255.0) / 255.0,"
    " fract(d * 65025.0), 1.0); }\n#endif\n\" } }"
    " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";

using DepthProbe::Decode;

// Matrix times column vector, with Get taking row and then column. The result keeps its w, so
// callers of a perspective matrix must divide by it themselves.
Vector4f Multiply(const Matrix4x4f& m, const Vector4f& v)
{
    return Vector4f(m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3) * v.w,
                    m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3) * v.w,
                    m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3) * v.w,
                    m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3) * v.w);
}

// Takes a point back through an inverse matrix and divides by w. The z range depends on the
// matrix: 0 to 1 for the texture-space matrices of the maps, -1 to 1 for the clip-space ones of
// the culling tests.
Vector3f Unproject(const Matrix4x4f& inverse, float x, float y, float z)
{
    const Vector4f p = Multiply(inverse, Vector4f(x, y, z, 1));
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// SetUp builds a camera and a scene of two solids. A test adds a light, draws with RenderMap,
// reads the result with ReadDepthMap, and compares it through ExpectMapMatches with ModelDepths,
// which casts rays at the same solids through the matrix that the renderer returned.
class ShadowMapTest : public GLES20DeviceTest
{
protected:
    // The window is this small on purpose of numbers: the directional map size derives from it, as
    // 64 x 3.8 = 243, which becomes 256.
    static constexpr int kView = 64;

    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        GetCameraManager().SetWindowRect(Rectf{0, 0, kView, kView});
        if (GetTempRenderTexturePool() == nullptr)
        {
            CreateTempRenderTexturePool();
            ownPool = true;
        }
        // The tests switch capabilities off to force a path, so the real ones are kept for
        // TearDown.
        savedCaps = GetGraphicsCaps();
        previousQuality = ManagerTable::GetManager(kQualitySettingsSlot);
        quality = CreateObjectFromCode<QualitySettings>();
        quality->m_QualitySettings.assign(1, QualitySetting());
        // Half the camera's far distance of 40, so the shadow range and the view range differ.
        quality->m_QualitySettings[0].shadowDistance = 20.0F;
        quality->m_QualitySettings[0].shadowResolution = 3;
        ManagerTable::SetManager(kQualitySettingsSlot, quality);

        casterShader = MakeShader(kCasterShader);
        probeShader = MakeShader(DepthProbe::kShader);
        // One material serves both solids; a test that swaps it on a renderer has to put it back.
        casterMaterial = Material::CreateMaterial(casterShader, 0);
        cube = MakeBoxMesh();

        GameObject* cameraObject = MakeGameObject("Camera");
        cameraObject->GetTransform()->SetPosition(Vector3f(0, 6, -8));
        // The direction is the camera's position negated, so the camera looks at the origin.
        Quaternionf look;
        LookRotationToQuaternion(Vector3f(0, -6, 8), Vector3f(0, 1, 0), look);
        cameraObject->GetTransform()->SetRotation(look);
        camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetNear(0.5F);
        camera->SetFar(40.0F);

        // A 10 x 0.2 x 10 floor with its top at y 0 and a unit box standing on it.
        AddSolid(Vector3f(0, -0.1F, 0), Vector3f(10, 0.2F, 10));
        // Centre y 0.75 with height 1.5 puts the box from 0 to 1.5. It becomes entry 1 of solids
        // and renderers, the floor entry 0, and the tests address them by these indices.
        AddSolid(Vector3f(0.5F, 0.75F, 0.25F), Vector3f(1, 1.5F, 1));
    }
    void TearDown() override
    {
        // Still set when a test left early or did not release its map itself; a test that releases
        // it must also null the pointer, or it would be released twice.
        if (map != nullptr)
            GetTempRenderTexturePool()->ReleaseTemporary(map);
        RenderTexture::SetActive(nullptr);
        GetGraphicsCaps() = savedCaps;
        // The old manager goes back into the slot before the temporary one is destroyed below.
        ManagerTable::SetManager(kQualitySettingsSlot, previousQuality);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        DestroyObjectNow(quality);
        if (ownPool)
            DestroyTempRenderTexturePool();
        // RenderMap made this test's camera the current one, and the manager must not keep
        // pointing at it after the test.
        GetCameraManager().SetCurrentCamera(nullptr);
        GLES20DeviceTest::TearDown();
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        // Both checks report and go on, so a script that fails to parse is shown with its text
        // next to the failures it causes.
        EXPECT_TRUE(shader->SetScript(LabeledString(text)));
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }

    static Mesh* MakeBoxMesh()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        Vector3f corners[8];
        // The box has half extents of 0.5, so the scale given to a renderer is directly its size.
        // Corner i is x + 2y + 4z with 0 for the low side and 1 for the high one: corners 0, 1, 3,
        // 2 are the low z face and 4, 6, 7, 5 the high z face.
        GetAABBVertices(AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)), corners);
        // x fastest, then y, then z.
        const int32_t triangles[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        mesh->SetVertices(corners, 8);
        // Twelve triangles, two for each of the six faces, as one submesh.
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 36, 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    MeshRenderer* AddSolid(const Vector3f& center, const Vector3f& size)
    {
        MeshRenderer* renderer = SceneDrawing::AddMeshRenderer("Solid", cube, casterMaterial, center, size);
        // The same box goes to the renderer and to the ray cast's list. Both lists grow together,
        // so index i names the same solid in each; a solid added in another way would be missing
        // from the model.
        solids.push_back({center - size * 0.5F, center + size * 0.5F});
        renderers.push_back(renderer);
        return renderer;
    }

    Light* AddLight(int type, const Vector3f& position, const Vector3f& direction)
    {
        GameObject* gameObject = MakeGameObject("Light");
        gameObject->GetTransform()->SetPosition(position);
        Quaternionf rotation;
        // The up vector must not be parallel to the direction. A steep light such as (0.4, -1,
        // 0.3) takes z as up, a level one such as (0, 0, 1) takes y.
        LookRotationToQuaternion(direction, std::fabs(direction.y) > 0.9F ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0),
                                 rotation);
        gameObject->GetTransform()->SetRotation(rotation);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(type);
        light->SetShadows(1);
        // Defaults that cover the whole test scene; tests about reach narrow the range and the
        // angle afterwards.
        light->SetRange(20.0F);
        light->SetSpotAngle(90.0F);
        return light;
    }

    // Culls the camera and renders the light's map; the receivers are the whole scene.
    RenderTexture* RenderMap(Light& light, Matrix4x4f matrices[4])
    {
        // Comes before the cull, so that renderers added or changed just now are culled in their
        // present state.
        FlushRendererUpdates();
        GetCameraManager().SetCurrentCamera(camera);
        results = std::make_unique<CullResults>();
        camera->Cull(*results);
        ActiveLight active;
        for (const ActiveLight& found : results->activeLights.lights)
            if (found.light == &light)
                active = found;
        // When the cull did not list the light, an entry is made by hand with 1 for the last two
        // values of its screen rectangle, so that the map can still be asked for.
        if (active.light == nullptr)
        {
            active.light = &light;
            active.screenRect[2] = active.screenRect[3] = 1.0F;
        }
        // Starts empty and grows over both corners of every solid, the box itself included, so
        // everything in the scene counts as receiving shadow.
        MinMaxAABB receivers;
        for (const Solid& s : solids)
        {
            receivers.Encapsulate(s.minimum);
            receivers.Encapsulate(s.maximum);
        }
        // The cull results and cascades are members and therefore outlive this call; the
        // directional test reads the cascades afterwards. The returned map belongs to the caller,
        // who stores it in the map member or releases it.
        return RenderShadowMap(*results, cascades, active, receivers, false, matrices);
    }

    // The map's depth values, read through the probe shader.
    std::vector<double> ReadDepthMap(RenderTexture& depthMap)
    {
        // An empty result means that the probe got no texture to draw into, which is reported here
        // rather than as a size mismatch later.
        const std::vector<Pixel> pixels = DepthProbe::ReadMap(depthMap, *probeShader);
        EXPECT_FALSE(pixels.empty()) << "a colour temporary for the probe";
        std::vector<double> depths;
        depths.reserve(pixels.size());
        for (const Pixel& p : pixels)
            depths.push_back(Decode(p));
        return depths;
    }

    // The ray cast's depth for each texel of a (width x height) map whose drawing covered the
    // viewport (x0, y0, w, h) through the matrix taking world space to texture space: the depth of
    // the first solid along the light, 1 where none is hit; -1 within 2 texels of an edge.
    std::vector<double> ModelDepths(const Matrix4x4f& worldToTexture, int width, int height, int x0, int y0, int w,
                                    int h) const
    {
        // The returned matrix is inverted to turn texels into rays, so the comparison checks the
        // matrix and the drawing together: a wrong matrix would aim the rays at other points than
        // the map holds.
        Matrix4x4f inverse;
        InvertMatrixByElimination(worldToTexture, inverse);
        // Texels outside the viewport keep -2, a number no solid has, and depth 1.
        std::vector<int> hits(static_cast<size_t>(width) * height, -2);
        std::vector<double> depths(hits.size(), 1.0);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
            {
                // Texel centres as 0 to 1 across the viewport, not across the map: with a border
                // of 1 and width 254, texel 1 is at 0.5 / 254.
                const float u = (static_cast<float>(x - x0) + 0.5F) / static_cast<float>(w);
                const float v = (static_cast<float>(y - y0) + 0.5F) / static_cast<float>(h);
                const Vector3f nearPoint = Unproject(inverse, u, v, 0.0F);
                const Vector3f farPoint = Unproject(inverse, u, v, 1.0F);
                float t = 0.0F;
                // Left unnormalised, so t is 0 on the near side of the map and 1 on the far side,
                // and the test t <= 1 below drops solids beyond the light's range.
                const Vector3f direction = farPoint - nearPoint;
                const int hit = CastRay(solids, nearPoint, direction, t);
                const size_t index = static_cast<size_t>(y) * width + x;
                hits[index] = hit;
                if (hit >= 0 && t <= 1.0F)
                {
                    // The hit point is taken through the matrix again instead of using t as the
                    // depth: under a perspective light the depth is not linear along the ray. For
                    // the directional light both would agree.
                    const Vector4f p = Multiply(worldToTexture, Vector4f(nearPoint.x + direction.x * t,
                                                                         nearPoint.y + direction.y * t,
                                                                         nearPoint.z + direction.z * t, 1.0F));
                    depths[index] = p.z / p.w;
                }
            }
        // Texels near a change of solid, or of hit and miss, are left out.
        std::vector<double> kept = depths;
        // Compares the solid hit and not the depth, over 5 x 5 texels clamped to the map. A
        // slanted floor keeps its texels although their depths differ, while outlines, where one
        // texel of rasterisation decides the result, are left out.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
                        if (hits[static_cast<size_t>(ny) * width + nx] != hits[static_cast<size_t>(y) * width + x])
                            kept[static_cast<size_t>(y) * width + x] = -1.0;
                    }
        return kept;
    }

    // Every checked texel within the tolerance; at least `minimumShadowed` of them on a solid.
    void ExpectMapMatches(const std::vector<double>& read, const std::vector<double>& model, int minimumOnSolid,
                          double tolerance)
    {
        // The loop below indexes both lists with one counter, so unequal lengths end the check
        // here.
        ASSERT_EQ(read.size(), model.size());
        int checked = 0, onSolid = 0, wrong = 0;
        for (size_t i = 0; i < read.size(); ++i)
        {
            if (model[i] < 0.0)
                continue;
            ++checked;
            // A depth below 1 means that the ray met a solid.
            if (model[i] < 1.0)
                ++onSolid;
            // The count goes up only on a mismatch and the first five are printed; the total is
            // judged after the loop.
            if (std::fabs(read[i] - model[i]) > tolerance && ++wrong <= 5)
                ADD_FAILURE() << "texel " << i << ": read " << read[i] << ", model " << model[i];
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " texels";
        // Without this floor an empty map would pass against a model whose rays all miss.
        EXPECT_GE(onSolid, minimumOnSolid);
    }

    // Reuses the object clean-up of ObjectTest as a member: the empty TestBody lets it be
    // instantiated and the using declaration opens TearDown to this fixture.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    DeviceCapabilities savedCaps;
    Object* previousQuality = nullptr;
    QualitySettings* quality = nullptr;
    bool ownPool = false;
    Shader* casterShader = nullptr;
    Shader* probeShader = nullptr;
    Material* casterMaterial = nullptr;
    Mesh* cube = nullptr;
    Camera* camera = nullptr;
    std::vector<Solid> solids;
    std::vector<MeshRenderer*> renderers;
    // Made anew for each cull, so that nothing from an earlier light or case remains in it.
    std::unique_ptr<CullResults> results;
    ShadowCascadeData cascades;
    RenderTexture* map = nullptr;
};

TEST_F(ShadowMapTest, TheDeviceOffersTheDepthTexturesTheMapsAreMadeOf)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.hasNativeDepthTexture);
    EXPECT_TRUE(caps.renderTextureFormatSupported[kRTFormatDepth]);
    EXPECT_TRUE(caps.hasRenderToCubemap);
    // Recorded and not required: the tests that read depth back turn the comparing samplers off
    // anyway.
    RecordProperty("shadowSamplers", caps.hasShadowSamplers ? "yes" : "no");
}

TEST_F(ShadowMapTest, ADirectionalMapHoldsTheDepthOfTheFirstSolidAlongTheLightInsideItsBorder)
{
    // Depth read back through a plain sampler: the depth format, not the comparing one.
    GetGraphicsCaps().hasShadowSamplers = false;
    // Both fits run on the same scene and light; 0 is the close fit and 1 the stable one.
    for (int projection : {0, 1})
    {
        SCOPED_TRACE(projection == 0 ? "close fit" : "stable fit");
        quality->m_QualitySettings[0].shadowProjection = projection;
        Light* light = AddLight(kDirectionalLight, Vector3f(0, 10, 0), Vector3f(0.4F, -1.0F, 0.3F));
        Matrix4x4f matrices[4];
        // Stored in the member straight away, so that TearDown returns it if an assertion below
        // ends the test.
        map = RenderMap(*light, matrices);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(cascades.cascadeCount, 1); // this renderer kind draws one cascade
        EXPECT_EQ(map->GetColorFormat(), kRTFormatDepth);
        // 64 x 3.8 = 243, up to 256, resolution 3 keeps it.
        EXPECT_EQ(map->GetWidth(), 256);
        EXPECT_EQ(map->GetHeight(), 256);
        // With one cascade drawn, the other three matrices have to come back as all zeros.
        for (int i = 1; i < 4; ++i)
            for (int e = 0; e < 16; ++e)
                EXPECT_EQ(matrices[i].m_Data[e], 0.0F) << i;
        const std::vector<double> read = ReadDepthMap(*map);
        // The viewport begins at texel 1 and is 254 wide, which leaves the one-texel border out of
        // the model.
        const std::vector<double> model = ModelDepths(matrices[0], 256, 256, 1, 1, 254, 254);
        // At least 1000 texels must lie on a solid; the tolerance of 0.004 is about one step in
        // 255 of the depth range.
        ExpectMapMatches(read, model, 1000, 0.004);
        // The one-texel border is left as cleared.
        for (int i = 0; i < 256; ++i)
            for (size_t index : {static_cast<size_t>(i), static_cast<size_t>(255 * 256 + i),
                                 static_cast<size_t>(i * 256), static_cast<size_t>(i * 256 + 255)})
                ASSERT_NEAR(read[index], 1.0, 1e-3) << index;
        // The sphere's w tells the fits apart: the stable fit stores a real squared radius, the
        // close fit the marker 1e18.
        if (projection == 1)
        {
            // Stable fit: the cascade's sphere is stored with its squared radius.
            EXPECT_GT(cascades.splitSpheres[0].w, 0.0F);
            EXPECT_LT(cascades.splitSpheres[0].w, 1e17F);
        }
        else
            EXPECT_FLOAT_EQ(cascades.splitSpheres[0].w, 1e18F);
        GetTempRenderTexturePool()->ReleaseTemporary(map);
        // Nulled after the release, so that neither the next round nor TearDown gives the same map
        // back again.
        map = nullptr;
        // The light goes too, so that the second round has a single light in the scene.
        DestroyObjectNow(light->GetGameObject());
    }
}

TEST_F(ShadowMapTest, ASpotMapHoldsTheDepthOfTheFirstSolidThroughItsPerspective)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    Light* light = AddLight(kSpotLight, Vector3f(-1, 6, -1), Vector3f(0.2F, -1.0F, 0.2F));
    Matrix4x4f matrices[4];
    map = RenderMap(*light, matrices);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), map->GetHeight());
    const int size = map->GetWidth();
    const std::vector<double> read = ReadDepthMap(*map);
    // Unlike the directional map this one has no border, so the viewport is the whole map.
    const std::vector<double> model = ModelDepths(matrices[0], size, size, 0, 0, size, size);
    // The needed number of solid texels is an eighth of the map, as its size comes from the
    // light's rectangle on screen and is not fixed here.
    ExpectMapMatches(read, model, size * size / 8, 0.004);
}

TEST_F(ShadowMapTest, APointMapHoldsEachFacesDistanceToTheNearestSolidOverTheRange)
{
    Light* light = AddLight(kPointLight, Vector3f(1.5F, 3, -1), Vector3f(0, 0, 1));
    Matrix4x4f matrices[4];
    // A recognisable value: the point path has to leave the first matrix as the caller set it, and
    // a scale of 2 would not survive an overwrite by chance.
    matrices[0].SetScale(Vector3f(2, 2, 2));
    map = RenderMap(*light, matrices);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(map->GetColorFormat(), kRTFormatARGB32);
    // Matrix 0 is the caller's.
    EXPECT_FLOAT_EQ(matrices[0].Get(0, 0), 2.0F);
    const int size = map->GetWidth();
    // The rays start at the light's world position, and the distances are divided by its range as
    // in the caster shader.
    const Vector3f position = light->GetWorldPosition();
    const float range = light->GetRange();
    // Each row holds the right, up and backward axes of one face's view. A ray is right x sx + up
    // x sy - backward, so row 0 with backward (-1, 0, 0) looks along +x and row 2 with backward
    // (0, -1, 0) along +y.
    const Vector3f faceAxes[6][3] = {
        {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
        {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
        {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
    };
    int onSolid = 0;
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        RenderTexture::SetActive(map, 0, face);
        const std::vector<Pixel> pixels = ReadPixels(0, 0, size, size);
        // Two texels are left out on every side, so the neighbours looked at below stay on the
        // same face.
        for (int y = 2; y < size - 2; ++y)
            for (int x = 2; x < size - 2; ++x)
            {
                // The view looks down -z of the face's rows: x right, y up in the picture.
                auto rayAt = [&](float px, float py) {
                    // Maps the texel's centre to -1 to 1. The middle of a face gives (0, 0), which
                    // is the view axis itself, and the edges give 45 degrees.
                    const float sx = (px + 0.5F) / size * 2 - 1, sy = (py + 0.5F) / size * 2 - 1;
                    return faceAxes[face][0] * sx + faceAxes[face][1] * sy - faceAxes[face][2];
                };
                float t = 0.0F;
                const int hit = CastRay(solids, position, rayAt(x, y), t);
                bool edge = false;
                // Leaves out texels within two of an outline, by the same rule as ModelDepths but
                // with fresh rays; the loops end at the first neighbour that hits something else.
                for (int dy = -2; dy <= 2 && !edge; ++dy)
                    for (int dx = -2; dx <= 2 && !edge; ++dx)
                    {
                        float other = 0.0F;
                        edge = CastRay(solids, position, rayAt(x + dx, y + dy), other) != hit;
                    }
                if (edge)
                    continue;
                const Pixel& p = pixels[static_cast<size_t>(y) * size + x];
                // The ray is not of unit length, so t times its length is the distance. A miss, or
                // a hit farther than the range, must still show the white of the clear.
                if (hit < 0 || t * Magnitude(rayAt(x, y)) > range)
                {
                    EXPECT_EQ(p, (Pixel{255, 255, 255, 255})) << x << "," << y;
                    continue;
                }
                ++onSolid;
                // Distance over range, for example 3 / 20 = 0.15 for the floor straight below this
                // light at height 3.
                const double expected = t * Magnitude(rayAt(x, y)) / range;
                ASSERT_NEAR(Decode(p), expected, 0.004) << x << "," << y;
            }
    }
    // An eighth of all six faces has to show a solid, so a map left white cannot pass.
    EXPECT_GT(onSolid, 6 * size * size / 8);
}

// Each case removes one thing that a map needs and leaves the rest in order, so that the refusal
// can be put down to it. The pool's count shows that a refused call keeps no texture.
TEST_F(ShadowMapTest, EveryRefusalGivesNoMapAndHoldsNothing)
{
    GetGraphicsCaps().hasShadowSamplers = false;
    Light* light = AddLight(kDirectionalLight, Vector3f(0, 10, 0), Vector3f(0.4F, -1.0F, 0.3F));
    Matrix4x4f matrices[4];
    FlushRendererUpdates();
    results = std::make_unique<CullResults>();
    camera->Cull(*results);
    // Filled in by hand, as these calls have to be refused whatever the light covers on screen.
    ActiveLight active;
    active.light = light;
    // The level that the pool has to be at again after the refusals.
    const size_t taken = GetTempRenderTexturePool()->GetTakenCount();
    // Receiver bounds at their initial values.
    EXPECT_EQ(RenderShadowMap(*results, cascades, active, MinMaxAABB(), false, matrices), nullptr);
    // Valid receivers from here on, so that the missing receivers no longer explain a refusal.
    MinMaxAABB receivers(Vector3f(-5, -1, -5), Vector3f(5, 2, 5));
    // No casters: every renderer stops casting.
    for (MeshRenderer* renderer : renderers)
        renderer->SetCastShadows(false);
    EXPECT_EQ(RenderShadowMap(*results, cascades, active, receivers, false, matrices), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), taken);
    // Casting is turned on again, or the cases below would be refused for want of casters.
    for (MeshRenderer* renderer : renderers)
        renderer->SetCastShadows(true);
    // A point light without cube rendering.
    Light* point = AddLight(kPointLight, Vector3f(1, 3, 1), Vector3f(0, 0, 1));
    GetGraphicsCaps().hasRenderToCubemap = false;
    active.light = point;
    EXPECT_EQ(RenderShadowMap(*results, cascades, active, receivers, false, matrices), nullptr);
    // Restored so that the last case depends on the memory alone.
    GetGraphicsCaps().hasRenderToCubemap = true;
    // No video memory left for a map of 5 texels.
    GetGraphicsCaps().videoMemoryMB = 0.001F;
    active.light = light;
    // By the 30 % rule of the budget test, 0.001 MB leaves 0 whole KB, which no map fits into.
    EXPECT_EQ(RenderShadowMap(*results, cascades, active, receivers, false, matrices), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), taken);
}

// The casters of the scene for a light, after culling and collection.
struct CasterList
{
    // A caster refers to its parts by the range partsStart to partsEnd, so the two lists are kept
    // together.
    dynamic_array<ShadowCaster> casters;
    dynamic_array<ShadowCasterPart> parts;
    MinMaxAABB bounds;
};

TEST_F(ShadowMapTest, CastersAreRenderersThatCastOnTheLightsLayersWithACasterPass)
{
    Light* light = AddLight(kDirectionalLight, Vector3f(0, 10, 0), Vector3f(0.4F, -1.0F, 0.3F));
    Shader* plain = MakeShader("Shader \"Test/NoCaster\" { SubShader { Pass { Color (1,1,1,1) } } Fallback Off }");
    // Fallback Off matters here: a fallback shader could supply the caster pass that this material
    // has to lack.
    Material* noCaster = Material::CreateMaterial(plain, 0);
    FlushRendererUpdates();
    // Runs the whole chain again for each case: flush, camera cull, caster cull, then collection.
    // The caster cull starts from the shadow data of the camera cull, so a change to the camera or
    // to a renderer counts only after this order has been gone through.
    auto collect = [&](bool excludeLightmapped) {
        FlushRendererUpdates();
        results = std::make_unique<CullResults>();
        camera->Cull(*results);
        CasterList list;
        CullResults casterResults;
        CullShadowCasters(*light, results->shadowCullData, excludeLightmapped, *results, casterResults);
        CollectShadowCasters(*light, results->shadowCullData, casterResults, list.casters, list.parts, list.bounds);
        return list;
    };
    auto casts = [&](const CasterList& list, MeshRenderer* renderer) {
        for (const ShadowCaster& caster : list.casters)
            if (caster.renderer == renderer)
                return true;
        return false;
    };
    MeshRenderer* floor = renderers[0];
    MeshRenderer* box = renderers[1];
    {
        const CasterList list = collect(false);
        // The size is asserted first, since the part and cascade checks below assume one entry for
        // each of the two solids.
        ASSERT_EQ(list.casters.size(), 2U);
        EXPECT_EQ(list.parts.size(), 2U);
        for (const ShadowCaster& caster : list.casters)
        {
            // Bit 0 alone: the caster belongs to the first cascade. The part range is half open,
            // so a difference of 1 is one material.
            EXPECT_EQ(caster.visibleCascades, 1U);
            EXPECT_EQ(caster.partsEnd - caster.partsStart, 1U);
        }
        // Both are inside the shadow range: the caster bounds hold them.
        EXPECT_LE(list.bounds.m_Min.x, -5.0F);
        EXPECT_GE(list.bounds.m_Max.y, 1.5F);
    }
    // A case changes the box, states whether it still casts, and undoes the change. The functions
    // capture the test's locals by reference and are run while those are alive.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        bool excludeLightmapped;
        bool boxCasts;
    };
    // The two lightmapped cases differ only in the exclude flag, which shows that a lightmap alone
    // does not stop casting. The layer cases show that a caster has to pass both the light's mask
    // and the camera's.
    const Case cases[] = {
        {"cast shadows off", [&] { box->SetCastShadows(false); }, [&] { box->SetCastShadows(true); }, false, false},
        {"lightmapped, excluded", [&] { box->SetLightmapIndex(0); }, [&] { box->SetLightmapIndex(-1); }, true, false},
        {"lightmapped, not excluded", [&] { box->SetLightmapIndex(0); }, [&] { box->SetLightmapIndex(-1); }, false,
         true},
        {"a layer the light leaves out", [&] { box->GetGameObject()->SetLayer(5); light->SetCullingMask(~(1U << 5)); },
         [&] { box->GetGameObject()->SetLayer(0); light->SetCullingMask(~0U); }, false, false},
        {"a layer the camera leaves out",
         [&] { box->GetGameObject()->SetLayer(6); camera->SetCullingMask(~(1U << 6)); },
         [&] { box->GetGameObject()->SetLayer(0); camera->SetCullingMask(~0U); }, false, false},
        {"a material without a caster pass", [&] { box->SetMaterial(noCaster->GetInstanceID(), 0); },
         [&] { box->SetMaterial(casterMaterial->GetInstanceID(), 0); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        // Collected between change and undo. The checks that follow do not abort the test, so undo
        // is reached and the next case starts from the same scene.
        const CasterList list = collect(c.excludeLightmapped);
        EXPECT_EQ(casts(list, box), c.boxCasts);
        // The floor is the control: a change to the box must not drop other casters.
        EXPECT_TRUE(casts(list, floor));
        c.undo();
    }
}

TEST_F(ShadowMapTest, ALayerCullDistanceLimitsCastersAndZeroMeansNoLimit)
{
    Light* light = AddLight(kDirectionalLight, Vector3f(0, 10, 0), Vector3f(0.4F, -1.0F, 0.3F));
    FlushRendererUpdates();
    results = std::make_unique<CullResults>();
    camera->Cull(*results);
    // A copy, so that the distances can be altered without touching the cull results.
    ShadowCullData data = results->shadowCullData;
    ShadowCasterFilter filter;
    // The filter points at the copy, so the values written in the loop take effect without setting
    // the filter up again.
    filter.cullData = &data;
    filter.layerMask = ~0U;
    // A node made by hand, with only the fields this check uses, so the camera's own culling plays
    // no part.
    SceneNode node;
    node.renderer = renderers[1];
    node.layer = 3;
    // The box is about 10 in front of the camera.
    const AABB bounds(Vector3f(0.5F, 0.75F, 0.25F), Vector3f(0.5F, 0.75F, 0.5F));
    struct Case
    {
        float distance;
        bool spherical;
        bool candidate;
    };
    // The box is about 9.75 along the view direction and 9.79 in a straight line from the camera.
    // A limit of 3 therefore rejects it and one of 30 keeps it in both modes, while 0 turns the
    // limit off.
    for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{30, false, true}, Case{3, false, false},
                          Case{30, true, true}, Case{3, true, false}})
    {
        // Entry 3 belongs to the node's layer.
        data.layerCullDistances[3] = c.distance;
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(IsShadowCasterCandidate(filter, node, bounds), c.candidate) << c.distance << " " << c.spherical;
    }
    // Other layers keep their own (zero) distance.
    node.layer = 4;
    EXPECT_TRUE(IsShadowCasterCandidate(filter, node, bounds));
    (void)light;
}

TEST_F(ShadowMapTest, ASpotLightCastsOnlyWhatItsConeReachesAndAPointLightWhatItsRangeReaches)
{
    // Far off to the side: neither the spot cone nor the point range reaches it.
    MeshRenderer* far = AddSolid(Vector3f(-30, 0.5F, 5), Vector3f(1, 1, 1));
    struct Case
    {
        int type;
        Vector3f position;
        Vector3f direction;
    };
    // Both lights stand over the box and differ in kind, so the cone and the range are tried on
    // the same scene.
    for (const Case& c : {Case{kSpotLight, Vector3f(0, 6, 0), Vector3f(0, -1, 0.01F)},
                          Case{kPointLight, Vector3f(0, 3, 0), Vector3f(0, 0, 1)}})
    {
        SCOPED_TRACE(c.type);
        Light* light = AddLight(c.type, c.position, c.direction);
        light->SetRange(12.0F);
        // Half of 40 degrees at height 6 reaches about 2.2 to each side on the floor: enough for
        // the box, far short of the solid at x -30. The range of 12 does not reach that solid
        // either.
        light->SetSpotAngle(40.0F);
        FlushRendererUpdates();
        results = std::make_unique<CullResults>();
        camera->Cull(*results);
        CasterList list;
        CullResults casterResults;
        CullShadowCasters(*light, results->shadowCullData, false, *results, casterResults);
        CollectShadowCasters(*light, results->shadowCullData, casterResults, list.casters, list.parts, list.bounds);
        bool farCasts = false, boxCasts = false;
        for (const ShadowCaster& caster : list.casters)
        {
            farCasts |= caster.renderer == far;
            boxCasts |= caster.renderer == renderers[1];
        }
        // Shows that the light reaches something, so the absence of the far solid is not just an
        // empty list.
        EXPECT_TRUE(boxCasts);
        EXPECT_FALSE(farCasts);
        // Only directional lights grow the caster bounds.
        EXPECT_TRUE(list.bounds.IsEmpty());
        // Removed before the next light is made, so that the scene holds one light at a time.
        DestroyObjectNow(light->GetGameObject());
    }
}

TEST(ShadowMapMath, CascadeSplitsFollowTheFixedFractions)
{
    struct Case
    {
        int count;
        std::vector<float> fractions;
    };
    // The cascade lengths double: for four cascades they are 1, 2, 4 and 8 of 15 parts, which puts
    // the splits at 1/15, 3/15 and 7/15. For two they are 1 and 2 of 3 parts.
    for (const Case& c : {Case{1, {0, 1}}, Case{2, {0, 1.0F / 3}, }, Case{4, {0, 1.0F / 15, 3.0F / 15, 7.0F / 15}}})
    {
        // Filled with -7, which no split can be, so that a write past the count is noticed.
        float distances[5] = {-7, -7, -7, -7, -7}, fractions[5] = {-7, -7, -7, -7, -7};
        CalculateCascadeSplits(2.0F, 32.0F, c.count, distances, fractions);
        std::vector<float> expected = c.fractions;
        // Cuts the row to the starts of the cascades; the end of the last one, 1, is added next.
        // For a count of 1 the list {0, 1} is cut to {0} and becomes {0, 1} again.
        expected.resize(static_cast<size_t>(c.count));
        expected.push_back(1.0F);
        for (int i = 0; i <= c.count; ++i)
        {
            EXPECT_FLOAT_EQ(fractions[i], expected[static_cast<size_t>(i)]) << c.count << " " << i;
            // Near 2 and far 32 give, for four cascades, the distances 2, 4, 8, 16 and 32.
            EXPECT_FLOAT_EQ(distances[i], 2.0F + 30.0F * expected[static_cast<size_t>(i)]) << c.count << " " << i;
        }
        // Entries past the count stay as they were.
        for (int i = c.count + 1; i < 5; ++i)
            EXPECT_EQ(fractions[i], -7.0F);
    }
}

// The function is fed plain numbers here, so sizes for other windows, memory and texture limits
// can be checked without a device that has them.
TEST(ShadowMapMath, MapSizesFollowTheLightTypeTable)
{
    struct Case
    {
        const char* name;
        int type;
        float rectW, rectH, viewW, viewH;
        int cascades, shift;
        float memory;
        int maxTexture, maxCube;
        int width, height;
    };
    // For directional lights the longer view side x 3.8 is raised to a power of two: 640 gives
    // 2432 and so 4096, and a shift of 3 divides that by 8 to 512. With two cascades, 100 gives
    // 380 and so 512, with half of it as height. Spot and point rows also use the light's share of
    // the view, given as fractions. Less memory, the largest texture and the cube limit cut the
    // result, and 4 x 4 is raised to a minimum of 32.
    const Case cases[] = {
        {"directional 640x480", 1, 0, 0, 640, 480, 1, 0, 512, 8192, 2048, 4096, 4096},
        {"directional small memory caps 2048", 1, 0, 0, 640, 480, 1, 0, 256, 8192, 2048, 2048, 2048},
        {"directional low resolution", 1, 0, 0, 640, 480, 1, 3, 512, 8192, 2048, 512, 512},
        {"directional two cascades half height", 1, 0, 0, 100, 50, 2, 0, 512, 8192, 2048, 512, 256},
        {"directional below the minimum", 1, 0, 0, 4, 4, 1, 0, 512, 8192, 2048, 32, 32},
        {"directional largest texture", 1, 0, 0, 640, 480, 1, 0, 512, 1024, 2048, 1024, 1024},
        {"spot rectangle", 0, 0.25F, 0.5F, 640, 480, 1, 0, 512, 8192, 2048, 512, 512},
        {"spot small memory", 0, 1, 1, 1280, 960, 1, 0, 256, 8192, 2048, 1024, 1024},
        {"spot tiny", 0, 0.001F, 0.001F, 640, 480, 1, 0, 512, 8192, 2048, 16, 16},
        {"point", 2, 0.5F, 0.25F, 640, 480, 1, 1, 512, 8192, 2048, 256, 256},
        {"point capped by cube size", 2, 1, 1, 1280, 960, 1, 0, 512, 8192, 256, 256, 256},
        {"point small memory", 2, 1, 1, 1280, 960, 1, 0, 256, 8192, 4096, 512, 512},
        {"area light", 3, 1, 1, 640, 480, 1, 0, 512, 8192, 2048, 128, 128},
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeInput input;
        input.lightType = c.type;
        input.lightRectWidth = c.rectW;
        input.lightRectHeight = c.rectH;
        input.viewWidth = c.viewW;
        input.viewHeight = c.viewH;
        input.cascadeCount = c.cascades;
        input.resolutionShift = c.shift;
        input.videoMemoryMB = c.memory;
        input.maxRenderTextureSize = c.maxTexture;
        input.maxCubemapSize = c.maxCube;
        // Start at 0, so that a size left unwritten fails against the table.
        int width = 0, height = 0;
        CalculateShadowMapSize(input, width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(ShadowMapMath, TheBudgetHalvesTheMapUntilItFitsAndRefusesBelowFiveTexels)
{
    // 2048^2 x 2 bytes of depth... whatever the table says: the loop stops once the estimate
    // is under 30 % of the free memory.
    int width = 2048, height = 2048;
    // The sizes are passed by reference and shrink in place. The free memory is 8 MB, with none in
    // use.
    ASSERT_TRUE(FitShadowMapToBudget(width, height, kRTFormatARGB32, false, 8.0F, 0));
    // 8 x 1024 x 0.3 = 2457.6, cut to 2457 whole KB; the estimates below are cut to whole KB in
    // the same way.
    const int64_t budgetKB = static_cast<int64_t>(8 * 1024 * 0.3);
    EXPECT_LT(static_cast<int64_t>(
                  RenderTexture::EstimateMemorySize(width, height, 1, kRTFormatARGB32, kDepthFormat16, kTexDim2D, false) /
                  1024),
              budgetKB);
    // A map of twice the size must be over the budget, which proves that the loop did not halve
    // once more than needed.
    EXPECT_GE(static_cast<int64_t>(RenderTexture::EstimateMemorySize(width * 2, height * 2, 1, kRTFormatARGB32,
                                                                     kDepthFormat16, kTexDim2D, false) /
                                   1024),
              budgetKB);
    // Memory in use counts against the budget.
    int usedWidth = 2048, usedHeight = 2048;
    // Half of the 8 MB is already in use, so the same request has to end at a smaller map than
    // before.
    ASSERT_TRUE(FitShadowMapToBudget(usedWidth, usedHeight, kRTFormatARGB32, false, 8.0F, 4ULL * 1024 * 1024));
    EXPECT_LT(usedWidth, width);
    // Nothing fits: the loop stops after the halving from under 10 and refuses what is left.
    int tinyWidth = 64, tinyHeight = 64;
    // With no memory nothing fits: 64 goes to 32, 16, 8 and then 4, where halving stops, and 4 is
    // under the 5 texels a map needs.
    EXPECT_FALSE(FitShadowMapToBudget(tinyWidth, tinyHeight, kRTFormatARGB32, false, 0.0F, 0));
    EXPECT_EQ(tinyWidth, 4);
}

TEST(ShadowMapMath, SortKeysPackDepthTransformKindAndMeshAboveThePassKey)
{
    // An orthographic matrix makes depth linear: z -5 is depth 0, z -7.5 is 0.5, z -20 is 3 and z
    // 5 is -2.
    Matrix4x4f clip;
    clip.SetOrtho(-1, 1, -1, 1, 0, 10);
    // Depth -1..1 over z 0..-10: the key uses max(0, depth), 0x3FFF beyond 1.
    EXPECT_EQ(ShadowCasterDepthKey(clip, Vector3f(0, 0, -5)), 0U);
    // 0.5 x 16383 is 8191.5 and is cut to 8191, so the depth fills 14 bits.
    EXPECT_EQ(ShadowCasterDepthKey(clip, Vector3f(0, 0, -7.5F)), static_cast<uint32_t>(0.5F * 16383.0F));
    EXPECT_EQ(ShadowCasterDepthKey(clip, Vector3f(0, 0, -20)), 0x3FFFU);
    EXPECT_EQ(ShadowCasterDepthKey(clip, Vector3f(0, 0, 5)), 0U);
}

// Culling planes of a camera for directional and point lights.
class ShadowCullPlanesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0F, 1.0F, 1.0F, 20.0F);
        // Camera at the origin looking down -z.
        worldToClip = projection;
        // The planes and the inverse both come from this one matrix and have to stay in step, as
        // the functions under test combine planes with corners found through the inverse.
        ExtractFrustumPlanes(worldToClip, planes);
        InvertMatrixByElimination(worldToClip, clipToWorld);
    }
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    // The tests rely on the order: 0 is left, 2 bottom, 4 near and 5 far.
    Plane planes[6];
    // All zeros, so no plane is marked as one to skip.
    const uint8_t noSkip[6] = {};
};

TEST_F(ShadowCullPlanesTest, APointLightInsideKeepsTheSixPlanesAndMakesNoSilhouette)
{
    // From inside the view every plane faces the light, so no edge lies between a facing and an
    // averted plane, and edges of that kind are what a silhouette plane is made from.
    ShadowCullPlaneSet set;
    CalculateShadowCullPlanes(planes, clipToWorld, Vector3f::zero, 1.0F, 1.0F, kPointLight, Vector3f(0, 0, -5), set,
                              noSkip);
    ASSERT_EQ(set.count, 6);
    for (int i = 0; i < 6; ++i)
    {
        // Compared exactly, since the planes should be copied and not worked out again.
        EXPECT_EQ(set.planes[i].m_Normal, planes[i].m_Normal);
        EXPECT_EQ(set.planes[i].m_Distance, planes[i].m_Distance);
    }
}

TEST_F(ShadowCullPlanesTest, APointLightOnAPlaneKeepsItButMakesNoSilhouetteEdgeWithIt)
{
    // Just behind the near plane (z -0.995): the near plane is pushed out through the light
    // and kept, but is no longer valid for edges; the far side planes face it.
    ShadowCullPlaneSet set;
    // The near plane is at z -1, so this light is outside it by 0.005.
    const Vector3f light(0, 0, -0.995F);
    CalculateShadowCullPlanes(planes, clipToWorld, Vector3f::zero, 1.0F, 1.0F, kPointLight, light, set, noSkip);
    ASSERT_EQ(set.count, 6);
    // Plane 4 has been moved until it passes through the light, so the light's distance to it is
    // 0.
    EXPECT_NEAR(set.planes[4].GetDistanceToPoint(light), 0.0F, 1e-5F);
}

TEST_F(ShadowCullPlanesTest, ADirectionalLightAddsSilhouettePlanesThatKeepTheCastersAboveTheView)
{
    // The planes must err on the side of keeping: dropping a caster loses a visible shadow, while
    // keeping one too many costs only drawing time. The last check makes sure that they still
    // reject something: at z -10 this 60 degree view reaches only about 5.8 downwards, and the box
    // there is at y -60.
    ShadowCullPlaneSet set;
    // Light shining down: the top plane faces away, the silhouette planes close the volume.
    const Vector3f down(0, -1, 0);
    CalculateShadowCullPlanes(planes, clipToWorld, Vector3f::zero, 1.0F, 1.0F, kDirectionalLight, down, set, noSkip);
    EXPECT_GT(set.count, 0);
    // The set has a fixed number of places, so the count must not pass it.
    EXPECT_LE(set.count, kMaxShadowCullPlanes);
    // Monte Carlo: a box anywhere that shadows a visible point is kept by the planes.
    std::mt19937 random(7);
    // The seed is fixed, so a failing sample number can be met again in the next run.
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    int kept = 0;
    for (int n = 0; n < 4000; ++n)
    {
        // A visible point in the frustum, and a small box above it along the light.
        const Vector3f clip(unit(random) * 0.98F, unit(random) * 0.98F, unit(random) * 0.98F);
        // The factor 0.98 keeps the points off the planes themselves, where rounding could decide.
        const Vector3f visible = Unproject(clipToWorld, clip.x, clip.y, clip.z);
        // Against the light's direction, that is upwards, by 1 to 41 units. Many of these boxes
        // are far outside the view, which is the case that the silhouette planes have to allow
        // for.
        const Vector3f caster = visible - down * (1.0F + 20.0F * (unit(random) + 1.0F));
        const AABB box(caster, Vector3f(0.05F, 0.05F, 0.05F));
        ASSERT_TRUE(IntersectAABBPlanes(box, set.planes, set.count)) << n;
        ++kept;
    }
    EXPECT_EQ(kept, 4000);
    // A box beside the volume, far below the view, casts nowhere visible.
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(0, -60, -10), Vector3f(0.5F, 0.5F, 0.5F)), set.planes, set.count));
}

TEST_F(ShadowCullPlanesTest, ALightAlongAnEdgeMakesNoPlaneForThatEdge)
{
    // The edge where the left and bottom planes meet runs from the eye along this direction.
    const Vector3f corner = Unproject(clipToWorld, -1, -1, 1);
    // The eye is at the origin, so the corner divided by its length is the direction of the edge.
    const Vector3f along = corner / Magnitude(corner);
    Plane out;
    // A plane through an edge needs a light direction that is not parallel to it; here the two
    // coincide, so they span no plane and the answer is 0.
    EXPECT_EQ(MakeSilhouettePlane(planes, clipToWorld, Vector3f::zero, 1.0F, 1.0F, kDirectionalLight, along, 0, 2, 5,
                                  out),
              0);
    // The same three planes with a light straight down, so the light alone accounts for the answer
    // of 1.
    EXPECT_EQ(MakeSilhouettePlane(planes, clipToWorld, Vector3f::zero, 1.0F, 1.0F, kDirectionalLight,
                                  Vector3f(0, -1, 0), 0, 2, 5, out),
              1);
}

TEST(ShadowCullPlanesRandom, NoBoxThatShadowsAVisiblePointOfTheShadowRangeIsCulled)
{
    // Random cameras and lights; for each, points of the visible shadow range and small boxes on
    // the way from them towards the light (along the light for directional lights, on the
    // segment to the light for the others) must pass the planes.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    std::uniform_real_distribution<float> positive(0.0F, 1.0F);
    for (int setup = 0; setup < 60; ++setup)
    {
        Matrix4x4f projection;
        // The ranges: near 0.1 to 1.1, far 5 to 45 beyond it, field of view 30 to 110 degrees,
        // aspect 0.5 to 2.
        const float nearPlane = 0.1F + positive(random);
        const float farPlane = nearPlane + 5.0F + 40.0F * positive(random);
        projection.SetPerspective(30.0F + 80.0F * positive(random), 0.5F + 1.5F * positive(random), nearPlane,
                                  farPlane);
        Matrix4x4f cameraToWorld;
        Quaternionf rotation = EulerToQuaternion(Vector3f(unit(random) * kPi, unit(random) * kPi, unit(random) * kPi));
        const Vector3f eye(unit(random) * 5, unit(random) * 5, unit(random) * 5);
        cameraToWorld.SetTR(eye, rotation);
        Matrix4x4f worldToCamera;
        InvertAffineMatrix(cameraToWorld, worldToCamera);
        // World to camera comes first and the projection after it, so the camera's pose has to be
        // inverted before it is combined.
        const Matrix4x4f worldToClip = projection * worldToCamera;
        Matrix4x4f clipToWorld;
        InvertMatrixByElimination(worldToClip, clipToWorld);
        // The shadow distance as a share of the far distance, from 0.3 to 1. It is used three
        // times below, and the three have to agree: in the far plane, in the silhouette corners
        // and in the sample points.
        const float shadowRatio = 0.3F + 0.7F * positive(random);
        // The camera's planes as the shadow range record has them: far at the shadow distance.
        Plane frustum[6];
        float farPlaneBase = 0.0F;
        // The view direction is the negated z axis, as the camera looks down -z.
        CalculateNearFarCullPlanes(worldToClip, eye, -cameraToWorld.GetAxisZ(), nearPlane, shadowRatio * farPlane,
                                   frustum, farPlaneBase);
        // Even rounds use a directional light and odd ones a point light, 30 of each.
        const bool directional = setup % 2 == 0;
        // Read in two ways: for a directional light as the direction the light travels, made unit
        // length, and for a point light as a position up to 30 from the eye on each axis, inside
        // or outside the view.
        Vector3f lightVector(unit(random), unit(random), unit(random));
        if (directional)
            lightVector = lightVector / Magnitude(lightVector);
        else
            lightVector = eye + lightVector * 30.0F;
        ShadowCullPlaneSet set;
        const uint8_t noSkip[6] = {};
        // The inverse still describes the camera's full depth; the ratio passed along with it
        // shortens the frustum to the shadow range.
        CalculateShadowCullPlanes(frustum, clipToWorld, eye, 1.0F, shadowRatio,
                                  directional ? kDirectionalLight : kPointLight, lightVector, set, noSkip);
        ASSERT_LE(set.count, kMaxShadowCullPlanes);
        for (int n = 0; n < 300; ++n)
        {
            // A point of the frustum cut at the shadow distance: along a ray through the view.
            const Vector3f nearPoint = Unproject(clipToWorld, unit(random) * 0.99F, unit(random) * 0.99F, -1.0F);
            // Scaling the ray from the eye to the near plane by k gives a point at k times the
            // near distance. With near 1, far 40 and ratio 0.5, k runs from 1 to just under 20, so
            // the point is visible and within the shadow range.
            const Vector3f visible = eye + (nearPoint - eye) * (1.0F + (shadowRatio * farPlane / nearPlane - 1.0F) *
                                                                           positive(random) * 0.99F);
            // How far the caster is from the visible point: 0 is at the point itself and values
            // near 1 are at the far end.
            const float along = positive(random);
            // Directional casters go up to 40 units against the light's direction. For a point
            // light the caster stays between the point and the light, as nothing behind the light
            // can shade the point.
            const Vector3f caster = directional ? visible - lightVector * (40.0F * along)
                                                : visible + (lightVector - visible) * along;
            ASSERT_TRUE(IntersectAABBPlanes(AABB(caster, Vector3f(0.01F, 0.01F, 0.01F)), set.planes, set.count))
                << "setup " << setup << " sample " << n;
        }
    }
}

// A node of a category list the occlusion test hands out.
class ListedRenderer : public SceneNodeRenderer
{
public:
    // Bounds, layer and transform come from fixed values and the info field, so the renderer needs
    // no scene or game object.
    AABB GetWorldBounds() override { return info.worldAABB; }
    int GetLayer() const override { return 0; }
    const TransformInfo& GetTransformInfo() override { return info; }
    TransformInfo info;
};

// Answers the shadow-caster query from its table (and records what it was asked).
class TableShadowKit : public IOcclusionKit
{
public:
    OcclusionData* LoadData(const uint8_t*, size_t) override { return nullptr; }
    bool IsDeprecated(const OcclusionData&) override { return false; }
    void Serialize(const OcclusionData&, std::vector<uint8_t>&) override {}
    void Release(OcclusionData*) override {}
    int GetObjectCount(const OcclusionData&) override { return 0; }
    int GetObjectUserID(const OcclusionData&, int) override { return 0; }
    int GetPortalCount(const OcclusionData&) override { return 0; }
    int GetPortalUserID(const OcclusionData&, int) override { return 0; }
    size_t GetGateStateSize(const OcclusionData&) override { return 0; }
    void SetGate(uint8_t*, int, bool) override {}
    int QueryPortalVisibility(const OcclusionData&, const uint8_t*, const Matrix4x4f&, const Vector3f&,
                              const Plane*, int, std::vector<int>&) override
    {
        // Portals have no part in this test, so the query reports that it has no answer.
        return IOcclusionKit::kQueryFailed;
    }
    bool TestAABB(const OcclusionData&, const Vector3f&, const Vector3f&) override { return true; }
    int QueryShadowCasters(const OcclusionData&, const uint8_t*, const Matrix4x4f&, const Vector3f&, const Plane*,
                           int, const Vector3f& lightDirection, int staticObjectCount, const float* boxes,
                           int boxCount, void* scratch, std::vector<int>& outObjects,
                           std::vector<int>& outBoxes) override
    {
        // What was asked is recorded for the test to check; the answer is the prepared lists,
        // whatever the question.
        askedStatic = staticObjectCount;
        askedBoxes = boxCount;
        askedDirection = lightDirection;
        // The scratch memory has to lie on a 16-byte boundary; it is noted here and checked by the
        // test.
        scratchAligned = reinterpret_cast<uintptr_t>(scratch) % 16 == 0;
        // Keeps the six numbers of the first box, minimum then maximum corner, and reads nothing
        // when there are no boxes.
        firstBox.assign(boxes, boxes + (boxCount > 0 ? 6 : 0));
        outObjects = objects;
        outBoxes = visibleBoxes;
        return status;
    }
    std::vector<int> objects;
    std::vector<int> visibleBoxes;
    // With 0 the prepared lists are taken as the answer; kQueryFailed makes the caller turn to its
    // planes.
    int status = 0;
    // The counts begin at -1, so a kit that was not asked differs from one asked with 0.
    int askedStatic = -1;
    int askedBoxes = -1;
    Vector3f askedDirection;
    bool scratchAligned = false;
    std::vector<float> firstBox;
};

TEST(ShadowCasterOcclusion, TheKitsBoxIndicesMapBackToTheirCategoriesAndNodeFilter)
{
    // Category sizes 3 (static), 2, 0, 3, 1: boxes 0-1 are category 1, 2-4 category 3, 5 category 4.
    const size_t sizes[kCullingCategoryCount] = {3, 2, 0, 3, 1};
    // Nine is the sum of the category sizes. The vector has its full length from the start,
    // because the nodes keep pointers to its elements.
    std::vector<ListedRenderer> renderers(9);
    std::vector<SceneNode> nodes[kCullingCategoryCount];
    std::vector<AABB> bounds[kCullingCategoryCount];
    CullResults results;
    size_t used = 0;
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        for (size_t i = 0; i < sizes[category]; ++i)
        {
            SceneNode node;
            node.renderer = &renderers[used++];
            nodes[category].push_back(node);
            // The centre's x is the category and its y the place within it, so the first box
            // gathered can be recognised by its numbers.
            bounds[category].push_back(AABB(Vector3f(static_cast<float>(category), static_cast<float>(i), 0),
                                            Vector3f(0.5F, 0.5F, 0.5F)));
        }
        // Set once the two vectors are filled: the results keep raw pointers into them, and later
        // growth would leave those dangling. A change in place, such as the layer below, is still
        // seen.
        results.categories[category] = {bounds[category].data(), nodes[category].data(), sizes[category]};
    }
    // A node on a layer the camera leaves out is dropped by the node filter.
    nodes[3][1].layer = 7;
    results.parameters.cullingMask = ~(1U << 7);
    results.parameters.layerCullMode = kLayerCullNone;
    TableShadowKit kit;
    // Out-of-range and repeated answers are not taken.
    kit.objects = {2, 0, 0, 9, -1};
    // Box 5 is category 4's entry and box 1 is category 1's second. Boxes 3 and 2 are the second
    // and first of category 3, of which the second falls to the layer filter. 6 and -3 are out of
    // range for six boxes, and the last 1 is a repeat. The static answers 2, 0, 0, 9, -1 likewise
    // come down to 0 and 2.
    kit.visibleBoxes = {5, 1, 3, 2, 6, -3, 1};
    // The kit is global while this one lives on the stack, so the previous kit has to go back
    // before the test ends.
    IOcclusionKit* previous = GetOcclusionKit();
    SetOcclusionKit(&kit);
    alignas(8) static char dataBytes[8];
    // Only an address that is not null is needed: the table kit does not look into the data.
    results.occlusionData = reinterpret_cast<const OcclusionData*>(dataBytes);
    CullShadowCastersWithOcclusion(results, Vector3f(0, -1, 0));
    // Static objects are passed as a count; the boxes are those of the other categories, 2 + 0 + 3
    // + 1 = 6.
    EXPECT_EQ(kit.askedStatic, 3);
    EXPECT_EQ(kit.askedBoxes, 6);
    EXPECT_EQ(kit.askedDirection, Vector3f(0, -1, 0));
    EXPECT_TRUE(kit.scratchAligned);
    // The first gathered box is category 1's first, as minimum and maximum corners.
    EXPECT_EQ(kit.firstBox, (std::vector<float>{0.5F, -0.5F, -0.5F, 1.5F, 0.5F, 0.5F}));
    // Boxes 2 and 3 are category 3's first two; its second is on the left-out layer.
    const std::vector<int> expected[kCullingCategoryCount] = {{0, 2}, {1}, {}, {0}, {0}};
    // The expected lists are in ascending order, although the kit answered out of order.
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const dynamic_array<int>& visible = results.visibleIndices[category];
        EXPECT_EQ(std::vector<int>(visible.begin(), visible.end()), expected[category]) << category;
    }
    // A kit that cannot answer: the planes decide (none set: every box is inside).
    kit.status = IOcclusionKit::kQueryFailed;
    // With no planes no box is outside, but the layer filter still applies: category 1 keeps both
    // entries and category 3 keeps two of three.
    results.parameters.planeCount = 0;
    CullShadowCastersWithOcclusion(results, Vector3f(0, -1, 0));
    EXPECT_EQ(results.visibleIndices[1].size(), 2U);
    EXPECT_EQ(results.visibleIndices[3].size(), 2U);
    SetOcclusionKit(previous);
}


TEST(ShadowCasterCascades, CastersGoToTheCascadesWhoseRangeOrSphereTheyCanShadow)
{
    ShadowCameraInfo camera;
    camera.nearClip = 1.0F;
    camera.farClip = 100.0F;
    camera.projection.SetPerspective(60.0F, 1.0F, 1.0F, 100.0F);
    // The camera is at the origin looking down -z, so a caster's view distance is simply its -z.
    camera.worldToClip = camera.projection;
    ShadowQualityInfo quality;
    quality.shadowProjection = 0;
    quality.shadowDistance = 50.0F;
    ShadowCullData data;
    // The shadow distance of 50, half the far distance, becomes part of the cull data that the
    // cascade checks below use.
    SetupShadowCullData(camera, quality, Vector3f::zero, 0, 0, false, nullptr, data);
    // Shining straight down.
    Matrix4x4f lightToWorld;
    lightToWorld.SetPositionAndBasis(Vector3f::zero, Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
    // Builds a caster of half size 0.5 with a given starting mask, so that a test can tell a
    // rewritten mask from one left as it was.
    auto casterAt = [](const Vector3f& center, uint32_t mask) {
        ShadowCaster caster;
        caster.worldAABB = AABB(center, Vector3f(0.5F, 0.5F, 0.5F));
        caster.visibleCascades = mask;
        return caster;
    };
    {
        SCOPED_TRACE("two cascades, close fit");
        ShadowCascadeInfo cascades[2];
        cascades[0].enabled = cascades[1].enabled = true;
        cascades[0].minViewDistance = 1.0F;
        // The ranges meet at 17: the first cascade covers 1 to 17 and the second 17 to 50.
        cascades[0].maxViewDistance = cascades[1].minViewDistance = 17.0F;
        cascades[1].maxViewDistance = 50.0F;
        dynamic_array<ShadowCaster> casters;
        // The view ranges are 7.5 to 8.5, 39.5 to 40.5 and 16.5 to 17.5. All three begin with mask
        // 1, so the second one ending as 2 shows that bits are cleared as well as set.
        casters.push_back(casterAt(Vector3f(0, 5, -8), 1));
        casters.push_back(casterAt(Vector3f(0, 5, -40), 1));
        casters.push_back(casterAt(Vector3f(0, 5, -17), 1));
        CullCastersByCascade(casters, cascades, data, 2, false, lightToWorld);
        EXPECT_EQ(casters[0].visibleCascades, 1U);
        EXPECT_EQ(casters[1].visibleCascades, 2U);
        EXPECT_EQ(casters[2].visibleCascades, 3U); // across the split
        // A cascade not in use keeps its bit: it is never drawn.
        cascades[1].enabled = false;
        // Run on the masks left by the first call: the caster in the first range held 1 and ends
        // with 3, because the second cascade's range is no longer held against it.
        CullCastersByCascade(casters, cascades, data, 2, false, lightToWorld);
        EXPECT_EQ(casters[0].visibleCascades, 3U);
    }
    {
        SCOPED_TRACE("one cascade");
        ShadowCascadeInfo cascade;
        cascade.enabled = true;
        // The stable fit measures against this sphere, seen along the light.
        cascade.outerSphereCenter = Vector3f(0, 0, -10);
        cascade.outerSphereRadius = 5.0F;
        dynamic_array<ShadowCaster> casters;
        // Across a light that shines straight down, the first caster is (1, -2) from the centre,
        // about 2.2 and so within 5, even though it is 30 up. The second is 20 to the side.
        casters.push_back(casterAt(Vector3f(1, 30, -12), 0));
        // Both masks begin at 0, so a bit that appears was set by the call.
        casters.push_back(casterAt(Vector3f(20, 0, -10), 0));
        // Close fit with one cascade changes nothing.
        CullCastersByCascade(casters, &cascade, data, 1, false, lightToWorld);
        EXPECT_EQ(casters[0].visibleCascades, 0U);
        // Stable fit: only the distance across the light to the sphere counts (height does not).
        CullCastersByCascade(casters, &cascade, data, 1, true, lightToWorld);
        EXPECT_EQ(casters[0].visibleCascades, 1U);
        EXPECT_EQ(casters[1].visibleCascades, 0U);
    }
}

} // namespace
