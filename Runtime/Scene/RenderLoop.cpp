#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/Camera.h"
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
        BaseRenderer* renderer = node.renderer->AsBaseRenderer();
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
            Material* material = ObjectCast<Material>(Object::FindLoaded(renderer->GetMaterialInstanceID(i)));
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

// One draw waiting in the batch.
struct BatchItem
{
    MeshRenderer* renderer;
    Mesh* mesh;
    const SubMesh* subMesh;
    const VisibleNode* node;
};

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

class ForwardBatch
{
public:
    void SetChannels(const Glyphon::VertexChannelMap& channels)
    {
        m_ShaderChannels = channels;
        ToDeviceChannelMap(channels, m_DeviceChannels);
        m_Wanted = channels.sourceMask | GfxChannelBit(kGfxChannelVertex);
    }
    void Add(MeshRenderer& renderer, int subset, const VisibleNode& node)
    {
        Mesh* mesh = renderer.GetRenderMesh();
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
            return;
        const SubMesh* subMesh = MeshRenderer::GetSubMeshForMaterial(*mesh, subset);
        if (subMesh == nullptr || subMesh->indexCount == 0)
            return;
        m_Items.push_back({&renderer, mesh, subMesh, &node});
    }
    void Flush();

private:
    static constexpr uint32_t kMaxBatchVertices = 300;
    void DrawOne(const BatchItem& item);
    bool CanBatch(const BatchItem& item, int topology, VertexBufferData& data);

    std::vector<BatchItem> m_Items;
    Glyphon::VertexChannelMap m_ShaderChannels;
    ::VertexChannelMap m_DeviceChannels;
    uint32_t m_Wanted = 0;
};

void ForwardBatch::DrawOne(const BatchItem& item)
{
    VBO* vbo = GetMeshSharedVBO(*item.mesh, m_Wanted);
    if (vbo == nullptr)
        return;
    ApplyObjectTransform(item.node->worldMatrix, static_cast<int>(item.node->transformType));
    vbo->DrawVBO(m_DeviceChannels, item.subMesh->firstByte, item.subMesh->indexCount, item.subMesh->topology,
                 item.subMesh->firstVertex, item.subMesh->vertexCount);
}

// Small meshes of triangle or quad sub-meshes whose first stream holds every wanted channel.
bool ForwardBatch::CanBatch(const BatchItem& item, int topology, VertexBufferData& data)
{
    if (item.subMesh->topology != topology || item.subMesh->vertexCount > kMaxBatchVertices)
        return false;
    if (topology != kTopologyTriangles && topology != kTopologyQuads)
        return false;
    GetMeshVertexBufferData(*item.mesh, data, m_Wanted);
    return (data.streams[0].channelMask & m_Wanted) == m_Wanted && data.channels[kGfxChannelVertex].offset == 0 &&
           data.data != nullptr;
}

void ForwardBatch::Flush()
{
    size_t i = 0;
    GfxDevice& device = GetGfxDevice();
    while (i < m_Items.size())
    {
        // A run of batchable items with one topology and transform kind goes in one draw.
        const int topology = m_Items[i].subMesh->topology;
        const uint32_t transformType = m_Items[i].node->transformType;
        VertexBufferData data;
        size_t end = i;
        uint32_t vertices = 0, indices = 0;
        while (end < m_Items.size() && m_Items[end].node->transformType == transformType &&
               CanBatch(m_Items[end], topology, data))
        {
            vertices += m_Items[end].subMesh->vertexCount;
            indices += m_Items[end].subMesh->indexCount;
            ++end;
        }
        if (end - i < 2 || vertices > 65535 ||
            !device.BeginDynamicBatching(m_DeviceChannels, m_Wanted, vertices, indices, topology))
        {
            DrawOne(m_Items[i]);
            ++i;
            continue;
        }
        for (size_t k = i; k < end; ++k)
        {
            const BatchItem& item = m_Items[k];
            GetMeshVertexBufferData(*item.mesh, data, m_Wanted);
            const uint16_t* indexMemory = reinterpret_cast<const uint16_t*>(item.mesh->GetIndexBuffer().data());
            device.DynamicBatchMesh(item.node->worldMatrix, data, item.subMesh->firstVertex,
                                    item.subMesh->vertexCount, &indexMemory, item.subMesh->firstByte,
                                    item.subMesh->indexCount);
            RecordMeshSyncPoint(*item.mesh);
        }
        device.EndDynamicBatching(transformType);
        i = end;
    }
    m_Items.clear();
}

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

    ForwardBatch batch;
    ForwardStateKey previous;
    bool havePrevious = false;
    bool passApplied = false;
    for (const PassEntry& entry : passes)
    {
        const RenderObjectData& object = objects[static_cast<size_t>(entry.object)];
        BaseRenderer* base = object.node->renderer->AsBaseRenderer();
        if (base == nullptr)
            continue;
        MeshRenderer* meshRenderer = base->ToMeshRenderer();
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
            const Glyphon::VertexChannelMap* channels =
                object.material->SetPassWithShader(key.pass, object.shader, key.subShader);
            passApplied = channels != nullptr;
            if (passApplied)
                batch.SetChannels(*channels);
        }
        else if (flushReason)
            batch.Flush();
        if (passApplied && meshRenderer != nullptr)
            batch.Add(*meshRenderer, object.subsetIndex, *object.node);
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
