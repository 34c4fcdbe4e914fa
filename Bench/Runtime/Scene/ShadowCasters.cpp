// One directional light's shadow-caster pass over 1,000 cube casters in one cascade: the
// engine's RenderShadowMap (caster culling, sort keys, batching, draws) against a plain reference
// doing the same work.
//
// The casters are real mesh renderers of a started engine (unit cubes, each scaled and placed at
// random in a 50 x 50 field, all of one material whose shader has a depth-only caster pass),
// seen by a perspective camera; the quality level's close fit, one cascade, a 1024 x 1024 map on
// this renderer. The reference takes the same boxes, world matrices, mesh and material keys and
// the same culling planes (made once by the engine's own plane setup) and, in plain loops, culls
// the boxes, builds and sorts the same keys, transforms the cubes into batches of the engine's
// size and issues through the device's entry-point table exactly the GL calls the device trace
// records for the engine's pass, into a depth target of the same size.
// Before timing, each side's pass runs under the device trace: the two call lists must be equal
// (object names by first use), and both maps, encoded into colours by one blit, equal byte for
// byte; the program stops with status 1 otherwise.
//
// Rows: BM_Engine/0 and BM_Reference/0 measure the passes as they are issued; /1 adds glFinish
// to each pass, so that the driver's drawing of the map is inside the time of both. The ratios
// printed: rows /0 by the calling thread's CPU time (the engine's culling, keys, sort, batching
// and GL calls; the driver rasterises on threads of its own), and rows /0 and /1 by real time.
//
//   taskset -c 0,1 BenchShadowCasters --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// The medians, their ratio and its spread are printed after the table.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallTrace.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Scene/ShadowCasterCulling.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Scene/DepthProbe.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <random>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr int kCasters = 1000;

// A depth-only caster pass.
const char kCasterShader[] =
    "Shader \"Bench/Caster\" { SubShader { Pass { Color (1,1,1,1) }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" }"
    " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n\" } }"
    " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";

// What the reference knows of one caster: its world box and matrix and the keys of its renderer.
struct PlainCaster
{
    Vector3f center;
    Vector3f extent;
    // The drawing matrix (position, rotation) and the scale the engine splits off it, which a
    // batch multiplies back in.
    Matrix4x4f world;
    Matrix4x4f scale;
    uint32_t transformType;
    uint32_t meshKey;
    uint32_t materialKey;
};

// The sort record, as the engine's.
struct PlainRecord
{
    uint32_t key0;
    uint32_t key1;
    uint32_t caster;
    uint32_t part;
};

// The engine's dynamic batches hold at most this many indices (32,000 of them, whole meshes).
constexpr uint32_t kBatchIndices = 32000;

struct Reference
{
    std::vector<PlainCaster> casters;
    ShadowCullPlaneSet planes;
    Matrix4x4f worldToClip;
    Matrix4x4f mvp;
    GLint mvpLocation = -1;
    Vector3f cubeVertices[8];
    uint16_t cubeIndices[36];
    RenderTexture* target = nullptr;
    int width = 0;
    int height = 0;
    GLuint vertexBuffers[2] = {};
    GLuint indexBuffers[2] = {};
    std::vector<uint32_t> visible;
    std::vector<PlainRecord> records;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
};

struct Scene
{
    std::unique_ptr<HeadlessDisplaySurface> display;
    Shader* casterShader = nullptr;
    Material* material = nullptr;
    Mesh* cube = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    QualitySettings* quality = nullptr;
    CullResults results;
    ActiveLight active;
    MinMaxAABB receivers;
    ShadowCascadeData cascades;
    std::vector<MeshRenderer*> renderers;
    Shader* probeShader = nullptr;
    Reference reference;
};
Scene* s_Scene = nullptr;

Shader* MakeShader(const char* text)
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    if (!shader->SetScript(LabeledString(text)) || !shader->IsSupported())
    {
        std::fprintf(stderr, "a shader of the benchmark does not build\n");
        return nullptr;
    }
    return shader;
}

const int32_t kCubeTriangles[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

Mesh* MakeBoxMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    Vector3f corners[8];
    GetAABBVertices(AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)), corners);
    mesh->SetVertices(corners, 8);
    if (!mesh->SetIndicesFromScript(kCubeTriangles, 36, 0, kPrimitiveTriangles))
        return nullptr;
    mesh->RecalculateBounds();
    return mesh;
}

bool MakeScene(Scene& scene)
{
    GetCameraManager().SetWindowRect(Rectf{0, 0, 256, 256});
    if (GetTempRenderTexturePool() == nullptr)
        CreateTempRenderTexturePool();
    scene.quality = CreateObjectFromCode<QualitySettings>();
    scene.quality->m_QualitySettings.assign(1, QualitySetting());
    scene.quality->m_QualitySettings[0].shadowDistance = 120.0F;
    scene.quality->m_QualitySettings[0].shadowResolution = 3;
    scene.quality->m_QualitySettings[0].shadowProjection = 0;
    ManagerTable::SetManager(kQualitySettingsSlot, scene.quality);
    GetGraphicsCaps().hasShadowSamplers = false;

    scene.casterShader = MakeShader(kCasterShader);
    scene.probeShader = MakeShader(DepthProbe::kShader);
    if (scene.casterShader == nullptr || scene.probeShader == nullptr)
        return false;
    scene.material = Material::CreateMaterial(scene.casterShader, 0);
    scene.cube = MakeBoxMesh();
    if (scene.cube == nullptr)
        return false;

    GameObject* cameraObject = CreateGameObjectWithFlags("Camera", 1, 0, {"Transform"});
    cameraObject->GetTransform()->SetPosition(Vector3f(0, 25, -45));
    Quaternionf look;
    LookRotationToQuaternion(Vector3f(0, -25, 45), Vector3f(0, 1, 0), look);
    cameraObject->GetTransform()->SetRotation(look);
    scene.camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
    scene.camera->SetNear(0.5F);
    scene.camera->SetFar(200.0F);

    std::mt19937 random(84U);
    std::uniform_real_distribution<float> spread(-25.0F, 25.0F);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    for (int i = 0; i < kCasters; ++i)
    {
        GameObject* object = CreateGameObjectWithFlags("Caster", 1, 0, {"Transform"});
        const Vector3f size(0.5F + unit(random), 0.5F + 2.0F * unit(random), 0.5F + unit(random));
        const Vector3f at(spread(random), size.y * 0.5F, spread(random));
        object->GetTransform()->SetPosition(at);
        object->GetTransform()->SetLocalScale(size);
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*object, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*object, "MeshRenderer", nullptr));
        filter->SetMesh(scene.cube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(scene.material->GetInstanceID(), 0);
        scene.renderers.push_back(renderer);
        scene.receivers.Encapsulate(at - size * 0.5F);
        scene.receivers.Encapsulate(at + size * 0.5F);
    }
    scene.receivers.Encapsulate(Vector3f(-60, 0, -60));
    scene.receivers.Encapsulate(Vector3f(60, 0, 60));

    GameObject* lightObject = CreateGameObjectWithFlags("Light", 1, 0, {"Transform"});
    Quaternionf rotation;
    LookRotationToQuaternion(Vector3f(0.4F, -1.0F, 0.3F), Vector3f(0, 1, 0), rotation);
    lightObject->GetTransform()->SetRotation(rotation);
    scene.light = static_cast<Light*>(AddComponentByClassName(*lightObject, "Light", nullptr));
    scene.light->SetType(kDirectionalLight);
    scene.light->SetShadows(1);

    FlushRendererUpdates();
    GetCameraManager().SetCurrentCamera(scene.camera);
    scene.camera->Cull(scene.results);
    for (const ActiveLight& found : scene.results.activeLights.lights)
        if (found.light == scene.light)
            scene.active = found;
    return scene.active.light != nullptr;
}

RenderTexture* EnginePass(Scene& scene, Matrix4x4f matrices[4])
{
    return RenderShadowMap(scene.results, scene.cascades, scene.active, scene.receivers, false, matrices);
}

// The reference's inputs, read once from the scene the engine drew: the boxes, matrices and keys
// of the casters in the culling scene's order, the planes the engine's setup makes for this
// camera and light, the cascade's matrices as the engine's pass left them on the device.
bool PrepareReference(Scene& scene)
{
    Reference& ref = scene.reference;
    // In the culling scene's order, which the engine's caster list keeps (the sort's ties
    // keep it too), with the scene's boxes.
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = scene.results.categories[category];
        for (size_t index = 0; index < input.count; ++index)
        {
            BaseRenderer* renderer =
                input.nodes[index].renderer != nullptr ? input.nodes[index].renderer->AsBaseRenderer() : nullptr;
            const auto own = std::find_if(scene.renderers.begin(), scene.renderers.end(),
                                          [renderer](MeshRenderer* r) { return r->AsBaseRenderer() == renderer; });
            if (renderer == nullptr || own == scene.renderers.end())
                continue;
            const TransformInfo& info = renderer->GetTransformInfo();
            PlainCaster caster;
            caster.center = input.bounds[index].m_Center;
            caster.extent = input.bounds[index].m_Extent;
            caster.world = info.worldMatrix;
            Matrix4x4f unscaled;
            float uniformScale = 1.0F;
            (*own)->GetGameObject()->GetTransform()->GetLocalToWorldMatrixSplitScale(unscaled, caster.scale,
                                                                                     uniformScale);
            caster.transformType = info.transformType;
            caster.meshKey = renderer->GetMeshDataKey();
            caster.materialKey = scene.material->GetShadowCasterHash();
            ref.casters.push_back(caster);
        }
    }
    if (ref.casters.size() != scene.renderers.size())
    {
        std::fprintf(stderr, "the culling scene holds %zu of the %zu casters\n", ref.casters.size(),
                     scene.renderers.size());
        return false;
    }
    // The cascade's matrices as the engine's pass leaves them on the device.
    RenderTexture* engineMap = nullptr;
    {
        Matrix4x4f matrices[4];
        engineMap = EnginePass(scene, matrices);
    }
    if (engineMap == nullptr)
        return false;
    const ShadowCullData& cull = scene.results.shadowCullData;
    SetupShadowCullPlanes(cull.cullPlanes, cull.cullClipToWorld, cull.eyePosition, 1.0F, cull.shadowDistanceRatio,
                          *scene.light, ref.planes);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view;
    Matrix4x4f projection;
    memcpy(view.m_Data, device.GetViewMatrix(), sizeof(view.m_Data));
    memcpy(projection.m_Data, device.GetDeviceProjectionMatrix(), sizeof(projection.m_Data));
    MultiplyMatrices4x4(&projection, &view, &ref.mvp);
    // The sort's depth keys use the cascade's world-to-clip matrix, made of the projection as
    // given (before the device's own adjustment).
    Matrix4x4f givenProjection;
    memcpy(givenProjection.m_Data, device.GetProjectionMatrix(), sizeof(givenProjection.m_Data));
    ref.worldToClip = givenProjection * view;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ref.mvpLocation = glGetUniformLocation(static_cast<GLuint>(program), "glstate_matrix_mvp");
    GetAABBVertices(AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)), ref.cubeVertices);
    for (int i = 0; i < 36; ++i)
        ref.cubeIndices[i] = static_cast<uint16_t>(kCubeTriangles[i]);

    ref.width = engineMap->GetWidth();
    ref.height = engineMap->GetHeight();
    // Held while the program runs, so the engine's passes take the other one.
    ref.target = GetTempRenderTexturePool()->GetTemporary(ref.width, ref.height, kDepthFormat16,
                                                          engineMap->GetColorFormat(), 0, 0, 1);
    GetTempRenderTexturePool()->ReleaseTemporary(engineMap);
    if (ref.target == nullptr || (!ref.target->IsCreated() && !ref.target->Create()))
        return false;
    glGenBuffers(2, ref.vertexBuffers);
    glGenBuffers(2, ref.indexBuffers);
    for (int i = 0; i < 2; ++i)
    {
        glBindBuffer(GL_ARRAY_BUFFER, ref.vertexBuffers[i]);
        glBufferData(GL_ARRAY_BUFFER, 65536 * 12, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ref.indexBuffers[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, kBatchIndices * 2, nullptr, GL_STREAM_DRAW);
    }
    ref.visible.reserve(ref.casters.size());
    ref.records.reserve(ref.casters.size());
    ref.vertices.resize(static_cast<size_t>(kBatchIndices) / 36 * 8 * 3 + 24);
    ref.indices.resize(kBatchIndices);
    return ref.mvpLocation >= 0;
}

// The reference's GL state before its passes: what the engine's pass leaves (its caster
// program, depth and raster state, vertex arrays), which the reference's calls, like the
// engine's own second pass, take as set; then the reference's target bound.
void UseReferenceTarget(Scene& scene)
{
    Matrix4x4f matrices[4];
    GetTempRenderTexturePool()->ReleaseTemporary(EnginePass(scene, matrices));
    RenderTexture::SetActive(scene.reference.target);
}

// The engine's device forgets what the reference left bound.
void UseEngineState()
{
    RenderTexture::SetActive(nullptr);
    GetGfxDevice().InvalidateState();
}

uint32_t DepthKey(const Matrix4x4f& m, const Vector3f& c)
{
    const float z = m.Get(2, 0) * c.x + m.Get(2, 1) * c.y + m.Get(2, 2) * c.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * c.x + m.Get(3, 1) * c.y + m.Get(3, 2) * c.z + m.Get(3, 3);
    const float depth = w != 0.0F ? z / w : 0.0F;
    if (depth > 1.0F)
        return 0x3FFFU;
    return static_cast<uint32_t>(std::max(0.0F, depth) * 16383.0F) & 0x3FFFU;
}

void DrawBatch(Reference& ref, int slot, uint32_t vertexCount, uint32_t indexCount)
{
    const GLESFunctions& gl = g_GLES;
    gl.BindBuffer(GL_ARRAY_BUFFER, ref.vertexBuffers[slot]);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount) * 12, ref.vertices.data());
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ref.indexBuffers[slot]);
    gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexCount) * 2, ref.indices.data());
    gl.UniformMatrix4fv(ref.mvpLocation, 1, GL_FALSE, ref.mvp.m_Data);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
}

// The target's texture settings as the engine's pass gives them: the pool's defaults, then the
// nearest filter twice.
void SetTargetTextureParameters()
{
    const GLESFunctions& gl = g_GLES;
    const GLint filters[3] = {GL_LINEAR, GL_NEAREST, GL_NEAREST};
    for (GLint filter : filters)
    {
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0F);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
}

// One pass: cull the boxes against the planes, key and sort them, batch and draw.
void ReferencePass(Reference& ref)
{
    ref.visible.clear();
    const int planeCount = ref.planes.count;
    for (uint32_t i = 0; i < ref.casters.size(); ++i)
    {
        const PlainCaster& caster = ref.casters[i];
        bool inside = true;
        for (int k = 0; k < planeCount && inside; ++k)
        {
            const Plane& plane = ref.planes.planes[k];
            const Vector3f& n = plane.m_Normal;
            const float distance = n.x * caster.center.x + n.y * caster.center.y + n.z * caster.center.z +
                                   plane.m_Distance + std::fabs(n.x) * caster.extent.x +
                                   std::fabs(n.y) * caster.extent.y + std::fabs(n.z) * caster.extent.z;
            inside = !(distance < 0.0F);
        }
        if (inside)
            ref.visible.push_back(i);
    }

    ref.records.clear();
    for (uint32_t index : ref.visible)
    {
        const PlainCaster& caster = ref.casters[index];
        const uint32_t key0 =
            DepthKey(ref.worldToClip, caster.center) | ((caster.transformType & 3U) << 14) | (caster.meshKey << 16);
        ref.records.push_back(PlainRecord{key0, caster.materialKey, index, 0});
    }
    std::sort(ref.records.begin(), ref.records.end(), [](const PlainRecord& a, const PlainRecord& b) {
        return a.key1 != b.key1 ? a.key1 < b.key1 : a.key0 < b.key0;
    });

    const GLESFunctions& gl = g_GLES;
    SetTargetTextureParameters();
    gl.ClearDepthf(1.0F);
    gl.ClearStencil(0);
    gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.Viewport(1, 1, ref.width - 2, ref.height - 2);

    // Runs of one key (all of this scene's casters share theirs) in batches of whole cubes.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int slot = 0;
    uint32_t lastKey0 = 0;
    uint32_t lastKey1 = 0;
    bool first = true;
    for (const PlainRecord& record : ref.records)
    {
        const bool sameRun = !first && (record.key0 & 0xFFFFC000U) == (lastKey0 & 0xFFFFC000U) && record.key1 == lastKey1;
        if (indexCount > 0 && (!sameRun || indexCount + 36 > kBatchIndices))
        {
            DrawBatch(ref, slot, vertexCount, indexCount);
            slot ^= 1;
            vertexCount = 0;
            indexCount = 0;
        }
        first = false;
        lastKey0 = record.key0;
        lastKey1 = record.key1;
        const PlainCaster& caster = ref.casters[record.caster];
        Matrix4x4f m;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                m.m_Data[column * 4 + row] = caster.world.m_Data[row] * caster.scale.m_Data[column * 4] +
                                             caster.world.m_Data[4 + row] * caster.scale.m_Data[column * 4 + 1] +
                                             caster.world.m_Data[8 + row] * caster.scale.m_Data[column * 4 + 2] +
                                             caster.world.m_Data[12 + row] * caster.scale.m_Data[column * 4 + 3];
        float* out = ref.vertices.data() + static_cast<size_t>(vertexCount) * 3;
        for (const Vector3f& v : ref.cubeVertices)
        {
            out[0] = m.m_Data[0] * v.x + m.m_Data[4] * v.y + m.m_Data[8] * v.z + m.m_Data[12];
            out[1] = m.m_Data[1] * v.x + m.m_Data[5] * v.y + m.m_Data[9] * v.z + m.m_Data[13];
            out[2] = m.m_Data[2] * v.x + m.m_Data[6] * v.y + m.m_Data[10] * v.z + m.m_Data[14];
            out += 3;
        }
        uint16_t* indexOut = ref.indices.data() + indexCount;
        for (int i = 0; i < 36; ++i)
            indexOut[i] = static_cast<uint16_t>(ref.cubeIndices[i] + vertexCount);
        vertexCount += 8;
        indexCount += 36;
    }
    if (indexCount > 0)
        DrawBatch(ref, slot, vertexCount, indexCount);
}

// Each side's second pass in a row under the trace (the first brings the device's caches and
// buffer rings to how the timed passes find them): equal call lists and equal maps.
bool Agree(Scene& scene)
{
    // The engine's buffer rings reach their sizes within a few dozen passes.
    for (int i = 0; i < 80; ++i)
    {
        Matrix4x4f matrices[4];
        GetTempRenderTexturePool()->ReleaseTemporary(EnginePass(scene, matrices));
    }
    std::vector<GLESTracedCall> engineCalls;
    RenderTexture* engineMap = nullptr;
    {
        GLESCallTrace trace;
        Matrix4x4f matrices[4];
        engineMap = EnginePass(scene, matrices);
        engineCalls = trace.Take();
    }
    if (engineMap == nullptr)
    {
        std::fprintf(stderr, "the engine made no map\n");
        return false;
    }
    const std::vector<DepthProbe::Texel> engineTexels = DepthProbe::ReadMap(*engineMap, *scene.probeShader);
    GetTempRenderTexturePool()->ReleaseTemporary(engineMap);

    UseReferenceTarget(scene);
    ReferencePass(scene.reference);
    std::vector<GLESTracedCall> referenceCalls;
    {
        GLESCallTrace trace;
        ReferencePass(scene.reference);
        referenceCalls = trace.Take();
    }
    const std::vector<DepthProbe::Texel> referenceTexels =
        DepthProbe::ReadMap(*scene.reference.target, *scene.probeShader);
    UseEngineState();

    int draws = 0;
    for (const GLESTracedCall& call : engineCalls)
        draws += call.function == kGLES_DrawElements ? 1 : 0;
    std::printf("casters: %zu, in the cascade %zu, batches %d; GL calls: engine %zu, reference %zu\n",
                scene.reference.casters.size(), scene.reference.records.size(), draws, engineCalls.size(),
                referenceCalls.size());
    const std::string difference = GLESCallTrace::FirstDifference(engineCalls, referenceCalls);
    if (!difference.empty())
    {
        std::fprintf(stderr, "the GL calls differ (engine against reference) at %s\n", difference.c_str());
        if (std::getenv("SHADOW_CASTERS_LIST_CALLS") != nullptr)
            for (const GLESTracedCall& call : GLESCallTrace::WithNamesByFirstUse(engineCalls))
                std::fprintf(stderr, "  %s\n", GLESCallTrace::Describe(call).c_str());
        return false;
    }
    if (engineTexels.empty() || engineTexels != referenceTexels)
    {
        std::fprintf(stderr, "the maps differ\n");
        return false;
    }
    size_t covered = 0;
    for (const DepthProbe::Texel& texel : engineTexels)
        covered += texel[0] != 255 || texel[1] != 0 ? 1 : 0;
    std::printf("maps equal: %zu of %zu texels nearer than the far plane\n", covered, engineTexels.size());
    return covered > 0 && draws > 1;
}

void BM_Engine(benchmark::State& state)
{
    Scene& scene = *s_Scene;
    const bool finish = state.range(0) != 0;
    UseEngineState();
    for (auto _ : state)
    {
        Matrix4x4f matrices[4];
        RenderTexture* map = EnginePass(scene, matrices);
        GetTempRenderTexturePool()->ReleaseTemporary(map);
        if (finish)
            glFinish();
    }
    if (!finish)
        glFinish();
    state.SetItemsProcessed(state.iterations() * kCasters);
}

void BM_Reference(benchmark::State& state)
{
    Scene& scene = *s_Scene;
    const bool finish = state.range(0) != 0;
    UseReferenceTarget(scene);
    for (auto _ : state)
    {
        ReferencePass(scene.reference);
        if (finish)
            glFinish();
    }
    if (!finish)
        glFinish();
    UseEngineState();
    state.SetItemsProcessed(state.iterations() * kCasters);
}

BENCHMARK(BM_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    bench::StartEngine(bench::EngineConsole::kDiscarded);
    std::string error;
    s_Scene = new Scene();
    // The device's video memory estimate comes from the physical memory given here (256 MB),
    // which the map's memory budget reads.
    s_Scene->display = HeadlessDisplaySurface::Create(64, 64, &error);
    if (s_Scene->display == nullptr || !InitializeGfxDevice(GfxDeviceSetup{s_Scene->display.get(), 1024, nullptr}))
    {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        return 1;
    }
    InitializeEngineGraphics();
    if (!MakeScene(*s_Scene) || !PrepareReference(*s_Scene))
    {
        std::fprintf(stderr, "the scene could not be made\n");
        return 1;
    }
    if (!Agree(*s_Scene))
    {
        std::fprintf(stderr, "the engine and the reference disagree\n");
        return 1;
    }
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"BM_Engine/0/real_time", "BM_Reference/0/real_time", 1.3, true},
                                           {"BM_Engine/0/real_time", "BM_Reference/0/real_time", 1.3},
                                           {"BM_Engine/1/real_time", "BM_Reference/1/real_time", 1.3}});
}
