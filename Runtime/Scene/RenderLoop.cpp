#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CustomPropertiesOverride.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>
#include <cmath>
#include <memory>

void RenderLoop::PrepareForRender(bool skipRenderables, bool hasReplacementShader)
{
    m_WorldToCameraMatrix = m_Camera->GetWorldToCameraMatrix();
    const Matrix4x4f cameraToWorld = m_Camera->GetCameraToWorldMatrix();
    m_CameraPosition = Vector3f(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    RenderTexture* current = m_Camera->GetCurrentTargetTexture();
    if (current != nullptr && current != m_Camera->GetTargetTexture())
        m_RenderRect = Rectf{0, 0, static_cast<float>(current->GetWidth()), static_cast<float>(current->GetHeight())};
    else
        m_RenderRect = m_Camera->GetPixelRect();
    m_SortByViewDepth = m_Camera->GetOrthographic();
    m_SkipRenderables = skipRenderables;
    m_HasReplacementShader = hasReplacementShader;
    m_OpaqueObjects.resize_uninitialized(0);
    m_TransparentObjects.resize_uninitialized(0);
}

void BuildRenderObjects(RenderLoop& loop, CullResults& results)
{
    const Matrix4x4f& view = loop.m_WorldToCameraMatrix;
    for (const VisibleNode& node : results.visibleNodes)
    {
        if (!std::isfinite(node.invScale))
            continue;
        auto* renderer = dynamic_cast<BaseRenderer*>(node.renderer);
        if (renderer == nullptr)
            continue;
        const Vector3f& centre = node.worldAABB.GetCenter();
        const float viewZ =
            view.Get(2, 0) * centre.x + view.Get(2, 1) * centre.y + view.Get(2, 2) * centre.z + view.Get(2, 3);
        float distance;
        if (loop.m_SortByViewDepth)
            distance = viewZ;
        else
        {
            const Vector3f offset = centre - loop.m_CameraPosition;
            distance = -(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        }
        const int count = renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
        {
            Material* material = dynamic_cast<Material*>(Object::FindLoaded(renderer->GetMaterialInstanceID(i)));
            if (material == nullptr)
                material = Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr)
                continue;
            const int queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue()
                                                                     : shader->GetRenderQueue();
            RenderObjectData data;
            data.material = material;
            data.queue = static_cast<int16_t>(std::clamp(queue, -32768, 32767));
            data.subsetIndex = static_cast<uint16_t>(renderer->GetSubsetIndex(i));
            data.subShaderIndex = -1;
            data.materialIndex = static_cast<uint16_t>(i);
            data.lightmapIndex = renderer->GetLightmapIndexRaw();
            data.staticBatchKey = renderer->GetStaticBatchKey();
            data.sortDistance = distance - renderer->GetSortingFudge();
            data.viewDepth = -viewZ;
            data.node = &node;
            data.shader = shader;
            data.sortingKey = renderer->GetSortingKey();
            (queue <= kLastOpaqueQueue ? loop.m_OpaqueObjects : loop.m_TransparentObjects).push_back(data);
        }
    }
}

namespace
{
constexpr uint32_t kFirstPassFlag = 1U << 24;
constexpr uint32_t kMultiPassFlag = 1U << 25;

struct PassEntry
{
    int object;
    uint32_t flags;
    int PassIndex() const { return static_cast<int>(flags & 0xFF); }
    int LightMode() const { return static_cast<int>((flags >> 8) & 0xFF); }
    bool First() const { return (flags & kFirstPassFlag) != 0; }
};

int16_t SortingLayer(uint32_t key) { return static_cast<int16_t>(key & 0xFFFF); }
int16_t SortingOrder(uint32_t key) { return static_cast<int16_t>(key >> 16); }

// Negative when a goes first, positive when b does, 0 on a tie: the keys after the distance.
int CompareStateKeys(const RenderObjectData& a, const RenderObjectData& b, const PassEntry& pa, const PassEntry& pb)
{
    if (pa.First() != pb.First())
        return pa.First() ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    const int shaderA = a.shader->GetInstanceID(), shaderB = b.shader->GetInstanceID();
    if (shaderA != shaderB)
        return shaderA < shaderB ? -1 : 1;
    const int materialA = a.material->GetInstanceID(), materialB = b.material->GetInstanceID();
    if (materialA != materialB)
        return materialA < materialB ? -1 : 1;
    if (pa.PassIndex() != pb.PassIndex())
        return pa.PassIndex() < pb.PassIndex() ? -1 : 1;
    return 0;
}

int CompareLayerOrderQueue(const RenderObjectData& a, const RenderObjectData& b)
{
    if (SortingLayer(a.sortingKey) != SortingLayer(b.sortingKey))
        return SortingLayer(a.sortingKey) < SortingLayer(b.sortingKey) ? -1 : 1;
    if (SortingOrder(a.sortingKey) != SortingOrder(b.sortingKey))
        return SortingOrder(a.sortingKey) < SortingOrder(b.sortingKey) ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    return 0;
}

// The state a pass entry is drawn with; consecutive entries with equal keys share one
// application of the pass and may share one draw call.
struct ForwardStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = -1;
    int lightMode = 10;
    uint8_t rendererType = 0;
    uint32_t transformType = 0;
    float invScale = 0.0F;
    float lodFade = 0.0F;
    uint16_t lightmapIndex = 0;
    bool receiveShadows = false;
    Vector4f lightmapST;
    uint32_t customPropertiesHash = 0;

    bool operator==(const ForwardStateKey& o) const
    {
        return material == o.material && shader == o.shader && subShader == o.subShader && pass == o.pass &&
               lightMode == o.lightMode && rendererType == o.rendererType && transformType == o.transformType &&
               std::fabs(invScale - o.invScale) <= 1e-6F && std::fabs(lodFade - o.lodFade) <= 0.0625F &&
               lightmapIndex == o.lightmapIndex && receiveShadows == o.receiveShadows &&
               lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y && lightmapST.z == o.lightmapST.z &&
               lightmapST.w == o.lightmapST.w && customPropertiesHash == o.customPropertiesHash;
    }
};

// The subshader the forward loop draws an object with; -1 for none.
int ChooseForwardSubShader(const RenderObjectData& object, const Glyphon::RuntimeShader& shader, bool lightmapped,
                           bool& vertexLitFallback)
{
    vertexLitFallback = false;
    if (object.subShaderIndex != -1)
        return object.subShaderIndex;
    if (shader.perPathSubShader[Glyphon::kRenderPathForward] >= 0)
        return shader.perPathSubShader[Glyphon::kRenderPathForward];
    vertexLitFallback = true;
    const int path = lightmapped ? Glyphon::kRenderPathLightmappedVertexLit : Glyphon::kRenderPathVertexLit;
    return shader.perPathSubShader[path];
}

bool ShouldDrawForwardPass(int lightMode, bool vertexLitFallback, bool lightmapped)
{
    using namespace Glyphon;
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
        case kLightModeAlways: return true;
        case kLightModeVertex: return !lightmapped;
        case kLightModeVertexLM: return lightmapped;
        default: return false;
        }
    }
    // Additive passes need additive lights, which this loop does not set up.
    return lightMode == kLightModeAlways || lightMode == kLightModeForwardBase;
}
} // namespace

namespace
{
// The accepted passes of every object (at most two each), sorted in draw order; the subshader
// each object draws with (-1: not drawn).
void BuildForwardPasses(const dynamic_array<RenderObjectData>& objects, bool opaque, std::vector<PassEntry>& passes,
                        std::vector<int>& subShaders)
{
    passes.clear();
    subShaders.assign(objects.size(), -1);
    passes.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        Glyphon::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr || runtime->subShaders.empty())
            continue;
        const bool lightmapped = object.lightmapIndex < 254;
        bool fallback = false;
        const int subShader = ChooseForwardSubShader(object, *runtime, lightmapped, fallback);
        if (subShader < 0 || subShader >= static_cast<int>(runtime->subShaders.size()))
            continue;
        subShaders[i] = subShader;
        const Glyphon::SubShader& sub = *runtime->subShaders[static_cast<size_t>(subShader)];
        int accepted[2];
        int lightModes[2];
        int count = 0;
        for (int p = 0; p < static_cast<int>(sub.passes.size()) && count < 2; ++p)
        {
            Glyphon::Pass& pass = *sub.passes[static_cast<size_t>(p)];
            const int mode = static_cast<int>(pass.lightModeAndOptions >> 16);
            if (ShouldDrawForwardPass(mode, fallback, lightmapped))
            {
                accepted[count] = p;
                lightModes[count] = mode;
                ++count;
            }
        }
        for (int k = 0; k < count; ++k)
            passes.push_back({static_cast<int>(i), static_cast<uint32_t>(accepted[k]) |
                                                       (static_cast<uint32_t>(lightModes[k]) << 8) |
                                                       (k == 0 ? kFirstPassFlag : 0) | (count == 2 ? kMultiPassFlag : 0)});
    }

    std::sort(passes.begin(), passes.end(), [&](const PassEntry& pa, const PassEntry& pb) {
        const RenderObjectData& a = objects[static_cast<size_t>(pa.object)];
        const RenderObjectData& b = objects[static_cast<size_t>(pb.object)];
        if (int c = CompareLayerOrderQueue(a, b))
            return c < 0;
        if (!opaque && a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        if (int c = CompareStateKeys(a, b, pa, pb))
            return c < 0;
        if (opaque && a.sortDistance != b.sortDistance)
            return a.sortDistance > b.sortDistance;
        return pa.object < pb.object;
    });

}
} // namespace

void ForwardDrawOrder(const dynamic_array<RenderObjectData>& objects, bool opaque, std::vector<int>& order)
{
    std::vector<PassEntry> passes;
    std::vector<int> subShaders;
    BuildForwardPasses(objects, opaque, passes, subShaders);
    order.clear();
    for (const PassEntry& entry : passes)
        order.push_back(entry.object);
}

void ForwardRenderLoopPrepare(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque,
                              bool clearFirst)
{
    GfxDevice& device = GetGfxDevice();
    std::vector<PassEntry> passes;
    std::vector<int> subShaders;
    BuildForwardPasses(objects, opaque, passes, subShaders);

    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    if (clearFirst)
    {
        Camera& camera = *loop.m_Camera;
        const int flags = camera.GetClearFlags();
        const ColorRGBAf& background = camera.GetBackgroundColor();
        const float color[4] = {background.r, background.g, background.b, background.a};
        if (flags == kCameraClearSkybox || flags == kCameraClearSolidColor)
            device.Clear(kClearAll, color, 1.0F, 0);
        else if (flags == kCameraClearDepth)
            device.Clear(kClearDepth | kClearStencil, color, 1.0F, 0);
    }

    BatchRenderer batch;
    ::VertexChannelMap channels;
    ForwardStateKey previous;
    bool havePrevious = false;
    bool passApplied = false;
    for (const PassEntry& entry : passes)
    {
        const RenderObjectData& object = objects[static_cast<size_t>(entry.object)];
        auto* base = dynamic_cast<BaseRenderer*>(object.node->renderer);
        if (base == nullptr)
            continue;
        ForwardStateKey key;
        key.material = object.material;
        key.shader = object.shader;
        key.subShader = subShaders[static_cast<size_t>(entry.object)];
        key.pass = entry.PassIndex();
        key.lightMode = entry.LightMode();
        key.rendererType = base->GetRendererType();
        key.transformType = object.node->transformType;
        key.invScale = object.node->invScale;
        key.lodFade = object.node->lodFade;
        key.lightmapIndex = object.lightmapIndex;
        key.receiveShadows = false;
        key.lightmapST = base->GetLightmapTilingOffset();
        key.customPropertiesHash = base->GetPropertyBlockHash();

        const bool flushReason = object.staticBatchKey == 0 && (entry.flags & kMultiPassFlag) != 0;
        if (!havePrevious || !(key == previous))
        {
            batch.Flush();
            previous = key;
            havePrevious = true;
            // No lights are set up for objects in this loop: the scene's ambient light only.
            if (const RenderSettings* settings = GetRenderSettingsPtr())
                settings->SetupAmbient();
            DeviceDisableLights(0);
            // The renderer's block over the material while the pass is applied.
            const CustomPropertiesOverride customProperties(*base, *object.material, object.shader, key.subShader,
                                                            key.pass);
            const Glyphon::VertexChannelMap* passChannels =
                object.material->SetPassWithShader(key.pass, object.shader, key.subShader);
            passApplied = passChannels != nullptr;
            if (passApplied)
                ToDeviceChannelMap(*passChannels, channels);
        }
        else if (flushReason)
            batch.Flush();
        if (passApplied)
            batch.Add(*base, object.subsetIndex, channels, object.node->worldMatrix,
                      static_cast<int>(object.node->transformType));
    }
    batch.Flush();
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
}

void RenderSceneWithPath(RenderLoop& loop, int renderingPath, CullResults& results, bool skipRenderables)
{
    (void)renderingPath;
    if (GetGfxDevicePtr() == nullptr)
        return;
    loop.m_CullResults = &results;
    loop.PrepareForRender(skipRenderables, false);
    BuildRenderObjects(loop, results);
    loop.m_QueueFirst = 0;
    loop.m_QueueEnd = kLastOpaqueQueue + 1;
    ForwardRenderLoopPrepare(loop, loop.m_OpaqueObjects, true, true);
    if (loop.m_Camera->GetClearFlags() == kCameraClearSkybox)
    {
        Object* skybox = Object::FindLoaded(ChooseSkyboxMaterialInstanceID(loop.m_Camera->GetGameObject()));
        RenderSkybox(dynamic_cast<Material*>(skybox), *loop.m_Camera);
    }
    loop.m_QueueFirst = kLastOpaqueQueue + 1;
    loop.m_QueueEnd = 5000;
    ForwardRenderLoopPrepare(loop, loop.m_TransparentObjects, false, false);
    loop.m_CullResults = nullptr;
}

namespace
{
// Cameras render one at a time: one loop serves them all and keeps its lists' storage.
std::unique_ptr<RenderLoop>& SharedRenderLoop()
{
    static std::unique_ptr<RenderLoop> s_Loop;
    return s_Loop;
}
} // namespace

void RenderCameraScene(Camera& camera, CullResults& results, int renderingPath)
{
    std::unique_ptr<RenderLoop>& loop = SharedRenderLoop();
    if (!loop)
        loop = std::make_unique<RenderLoop>(camera);
    loop->m_Camera = &camera;
    RenderSceneWithPath(*loop, renderingPath, results, false);
}

void InstallForwardRenderPath() { SetRenderSceneHook(&RenderCameraScene); }

void UninstallForwardRenderPath()
{
    SetRenderSceneHook(nullptr);
    SharedRenderLoop().reset();
}
