#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/Math/SortKey.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/ForwardLightSetup.h"
#include "Runtime/Scene/ForwardShadows.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/PrePassRenderLoop.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CustomPropertiesOverride.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ShadowKeywords.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Scene/VertexLitRenderLoop.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
    // Sort mode 2 sorts by view depth, 1 by distance, 0 (default) as the projection suggests.
    const int sortMode = m_Camera->GetSortMode();
    m_SortByViewDepth = sortMode == 2 || (sortMode != 1 && m_Camera->GetOrthographic());
    m_SkipRenderables = skipRenderables;
    m_HasReplacementShader = hasReplacementShader;
    m_OpaqueObjects.resize_uninitialized(0);
    m_TransparentObjects.resize_uninitialized(0);
}

void RenderLoop::AddTempTexture(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    m_TempTextures.push_back(texture);
}

void RenderLoop::ReleaseTempTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (RenderTexture* texture : m_TempTextures)
        if (pool != nullptr)
            pool->ReleaseTemporary(texture);
    m_TempTextures.resize_uninitialized(0);
}

QueueRenderables::QueueRenderables(const RenderLoop& loop) : m_Loop(loop), m_CurrentQueue(loop.m_QueueFirst)
{
    if (!loop.m_SkipRenderables && loop.m_CullResults != nullptr)
    {
        m_Renderables = &GetCameraManager().GetRenderables();
        m_Next = m_Renderables->begin();
    }
}

bool QueueRenderables::BeforeQueue(int queue, BatchRenderer& batch)
{
    if (m_Renderables == nullptr || queue <= m_CurrentQueue)
        return false;
    batch.Flush();
    m_CurrentQueue = queue;
    return InvokeUpTo(queue);
}

bool QueueRenderables::AtEnd()
{
    return m_Renderables != nullptr && InvokeUpTo(m_Loop.m_QueueEnd - 1);
}

bool QueueRenderables::InvokeUpTo(int lastQueue)
{
    bool invoked = false;
    while (m_Next != m_Renderables->end() && m_Next->first <= lastQueue)
    {
        Renderable* renderable = m_Next->second;
        const int queue = m_Next->first;
        ++m_Next;
        if (queue < m_Loop.m_QueueFirst)
            continue;
        renderable->RenderRenderable(*m_Loop.m_CullResults);
        invoked = true;
    }
    return invoked;
}

void BuildRenderObjects(RenderLoop& loop, CullResults& results)
{
    const Matrix4x4f& view = loop.m_WorldToCameraMatrix;
    Shader* replacement =
        results.replacementShader != 0 ? ObjectCast<Shader>(Object::FindLoaded(results.replacementShader)) : nullptr;
    const Glyphon::RuntimeShader* replacementRuntime =
        replacement != nullptr ? replacement->GetRuntimeShader() : nullptr;
    if (replacement != nullptr && (replacementRuntime == nullptr || replacementRuntime->subShaders.empty()))
        return;
    // Objects mostly share a few materials: the look-ups of each, and what its objects' entries
    // take from it (the shader drawn with, its subshader and queue, or that they are not drawn),
    // are kept for the objects after it, in a slot chosen by its ID (nothing is destroyed or
    // changed while the lists are built). Instance IDs step by two and objects made together (a
    // texture and its material, say) step further, so the slot comes from the ID's bits mixed
    // rather than from its lowest ones.
    struct MaterialSlot
    {
        bool valid = false;
        int id = 0;
        // Null when the material's entries are left out: no material, no shader, or no
        // subshader of the replacement for the shader's tag.
        Material* material = nullptr;
        Shader* shader = nullptr;
        int subShader = -1;
        int queue = 0;
    };
    const auto fillSlot = [&](MaterialSlot& slot, int materialID) {
        slot = MaterialSlot{};
        slot.id = materialID;
        slot.valid = true;
        Material* material = ObjectCast<Material>(Object::FindLoaded(materialID));
        if (material == nullptr)
            material = Material::GetDefaultMaterial();
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (shader == nullptr)
            return;
        int subShader = -1;
        int queue = 0;
        if (replacement != nullptr)
        {
            subShader = 0;
            if (results.useReplacementTag)
            {
                const Glyphon::RuntimeShader* own = shader->GetRuntimeShader();
                const int value = own != nullptr ? own->GetTag(results.replacementTag, true) : -1;
                if (value < 0)
                    return;
                subShader = replacement->GetSubShaderWithTagValue(results.replacementTag, value);
                if (subShader < 0)
                    return;
            }
            queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue()
                                                          : replacementRuntime->GetSubShaderQueue(subShader);
            shader = replacement;
        }
        else
            queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue() : shader->GetRenderQueue();
        slot.material = material;
        slot.shader = shader;
        slot.subShader = subShader;
        slot.queue = queue;
    };
    constexpr int kMaterialSlotBits = 3;
    MaterialSlot materialSlots[1 << kMaterialSlotBits];
    const size_t visibleCount = results.visibleNodes.size();
    for (size_t n = 0; n < visibleCount; ++n)
    {
        // The lists read the renderer (and the material list of one with several materials),
        // nothing else through it.
        if (n + kRendererPrefetchDistance < visibleCount)
            PrefetchSceneNodeRenderer(results.visibleNodes[n + kRendererPrefetchDistance].renderer);
        if (n + kRendererPrefetchDistance / 2 < visibleCount)
            if (const SceneNodeRenderer* ahead = results.visibleNodes[n + kRendererPrefetchDistance / 2].renderer)
                ahead->PrefetchMaterialList();
        const VisibleNode& node = results.visibleNodes[n];
        // A node without a renderer is one a script destroyed after the culling.
        if (!std::isfinite(node.invScale) || node.renderer == nullptr)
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
        RendererListKeys keys;
        renderer->GetListKeys(keys);
        const float sortDistance = SortKeyWithNaNLowest(distance - keys.sortingFudge);
        const uint16_t lightmapIndex = renderer->GetLightmapIndexRaw();
        const uint32_t sortingKey = renderer->GetSortingKey();
        for (int i = 0; i < keys.materialCount; ++i)
        {
            const int materialID = i == 0 ? keys.firstMaterialID : renderer->GetMaterialInstanceID(i);
            MaterialSlot& cached =
                materialSlots[(static_cast<uint32_t>(materialID) * 0x9E3779B9U) >> (32 - kMaterialSlotBits)];
            if (!cached.valid || cached.id != materialID)
                fillSlot(cached, materialID);
            Material* material = cached.material;
            if (material == nullptr)
                continue;
            Shader* shader = cached.shader;
            const int subShader = cached.subShader;
            const int queue = cached.queue;
            RenderObjectData* slot = (queue <= kLastOpaqueQueue ? loop.m_OpaqueObjects : loop.m_TransparentObjects).push_back();
            if (slot == nullptr)
                continue;
            RenderObjectData& data = *slot;
            data.material = material;
            data.queue = static_cast<int16_t>(std::clamp(queue, -32768, 32767));
            data.subsetIndex = static_cast<uint16_t>(i == 0 ? keys.firstSubsetIndex : renderer->GetSubsetIndex(i));
            data.subShaderIndex = static_cast<int16_t>(subShader);
            data.materialIndex = static_cast<uint16_t>(i);
            data.lightmapIndex = lightmapIndex;
            data.staticBatchKey = keys.staticBatchKey;
            data.sortDistance = sortDistance;
            data.viewDepth = -viewZ;
            data.node = &node;
            data.shader = shader;
            data.sortingKey = sortingKey;
            data.renderer = renderer;
        }
    }
}

namespace
{
constexpr uint32_t kFirstPassFlag = 1U << 24;
constexpr uint32_t kMultiPassFlag = 1U << 25;
// The object is in the shadow range and its renderer receives shadows (set only while the loop
// draws shadows).
constexpr uint32_t kReceivesShadowsFlag = 1U << 26;

// What the draw loop reads of a pass, in draw order: four to a cache line, so that a loop whose
// draw order skips through the list (objects of a few materials mixed, drawn material by
// material) reads few lines for them. The sort keys live apart (PassSortKey), read only by the
// sort.
struct PassEntry
{
    int object;
    uint32_t flags;
    // Where the object's light record sits in the light buffer (a few hundred bytes an object,
    // far below 4 GB) and its subshader.
    uint32_t lightOffset = 0;
    int subShader = -1;
    int PassIndex() const { return static_cast<int>(flags & 0xFF); }
    int LightMode() const { return static_cast<int>((flags >> 8) & 0xFF); }
    bool First() const { return (flags & kFirstPassFlag) != 0; }
};
static_assert(sizeof(PassEntry) == 16, "a pass entry no longer fits four to a cache line");

// The draw order's keys of a pass, made once per entry rather than at every comparison: sorting
// layer, order and queue; the distance; then the state keys (first pass, lightmap, static
// batch, material slot; shader; material and pass), each word compared as a whole; last the
// object, for ties.
struct PassSortKey
{
    uint64_t layerOrderQueue = 0;
    uint64_t state[3] = {0, 0, 0};
    float distance = 0.0F;
    int object = 0;
};

int16_t SortingLayer(uint32_t key) { return static_cast<int16_t>(key & 0xFFFF); }
int16_t SortingOrder(uint32_t key) { return static_cast<int16_t>(key >> 16); }

// Signed values as unsigned ones in the same order.
uint64_t Ordered16(int16_t value) { return static_cast<uint16_t>(value) ^ 0x8000U; }
uint64_t Ordered32(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000U; }

// The sort keys of a pass. Draw order: sorting layer, sorting order, queue; transparent objects
// back to front; the first pass of an object before second passes; lightmap index; larger
// static-batch key first, then (outside static batches) the material slot; shader, material and
// pass by instance ID and index; opaque objects front to back; last the list order.
void MakeSortKeys(const RenderObjectData& object, const PassEntry& pass, PassSortKey& entry)
{
    entry.object = pass.object;
    entry.layerOrderQueue = Ordered16(SortingLayer(object.sortingKey)) << 32 |
                            Ordered16(SortingOrder(object.sortingKey)) << 16 | Ordered16(object.queue);
    entry.distance = object.sortDistance;
    // A larger static-batch key goes first; the material slot counts only outside static batches.
    const uint64_t staticBatch = ~Ordered32(object.staticBatchKey) & 0xFFFFFFFFU;
    const uint64_t materialSlot = object.staticBatchKey == 0 ? object.materialIndex : 0;
    entry.state[0] = static_cast<uint64_t>(pass.First() ? 0 : 1) << 48 |
                     static_cast<uint64_t>(object.lightmapIndex) << 32 | staticBatch;
    entry.state[1] = materialSlot << 32 | Ordered32(object.shader->GetInstanceID());
    entry.state[2] = Ordered32(object.material->GetInstanceID()) << 32 | static_cast<uint64_t>(pass.PassIndex());
}

template <bool Opaque>
bool PassSortKeyLess(const PassSortKey& a, const PassSortKey& b)
{
    if (a.layerOrderQueue != b.layerOrderQueue)
        return a.layerOrderQueue < b.layerOrderQueue;
    if (!Opaque && a.distance != b.distance)
        return a.distance < b.distance;
    for (int k = 0; k < 3; ++k)
        if (a.state[k] != b.state[k])
            return a.state[k] < b.state[k];
    if (Opaque && a.distance != b.distance)
        return a.distance > b.distance;
    return a.object < b.object;
}

// The state a pass entry is drawn with; consecutive entries with equal keys share one
// application of the pass and may share one draw call.
struct ForwardStateKey
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    // The pass index in the low byte, its light mode in the next, as in the pass entry's flags.
    uint32_t passAndLightMode = 0;
    uint32_t transformType = 0;
    uint32_t customPropertiesHash = 0;
    float invScale = 0.0F;
    float lodFade = 0.0F;
    Vector4f lightmapST;
    const ForwardLightsBlock* lights = nullptr;
    uint16_t lightmapIndex = 0;
    uint8_t rendererType = 0;
    bool receiveShadows = false;

    int Pass() const { return static_cast<int>(passAndLightMode & 0xFF); }
    int LightMode() const { return static_cast<int>(passAndLightMode >> 8); }

    // A static batch has its lightmap tiling baked into its vertices.
    static const Vector4f& LightmapST(const RenderObjectData& object, const BaseRenderer& renderer)
    {
        static constexpr Vector4f kIdentity(1, 1, 0, 0);
        return object.staticBatchKey != 0 ? kIdentity : renderer.GetLightmapTilingOffset();
    }

    static ForwardStateKey Make(const RenderObjectData& object, const PassEntry& entry, const BaseRenderer& renderer,
                                const ForwardLightsBlock& entryLights, bool receives)
    {
        ForwardStateKey key;
        key.material = object.material;
        key.shader = object.shader;
        key.subShader = entry.subShader;
        key.passAndLightMode = entry.flags & 0xFFFFU;
        key.transformType = object.node->transformType;
        key.customPropertiesHash = renderer.GetPropertyBlockHash();
        key.invScale = object.node->invScale;
        key.lodFade = object.node->lodFade;
        key.lightmapST = LightmapST(object, renderer);
        key.lights = &entryLights;
        key.lightmapIndex = object.lightmapIndex;
        key.rendererType = renderer.GetRendererType();
        key.receiveShadows = receives;
        return key;
    }

    static bool LightsEqual(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        if (a->mainLight != b->mainLight || a->pixelLightCount != b->pixelLightCount ||
            a->vertexLightCount != b->vertexLightCount)
            return false;
        const int count = a->GetLightCount();
        for (int i = 0; i < count; ++i)
            if (a->GetLights()[i] != b->GetLights()[i])
                return false;
        for (int i = 0; i < kSHCoefficientFloats; ++i)
            if (a->sh[i] != b->sh[i])
                return false;
        return std::fabs(a->lastPixelLightFade - b->lastPixelLightFade) <= 1e-6F &&
               std::fabs(a->lastVertexLightFade - b->lastVertexLightFade) <= 1e-6F;
    }

    // Whether Make would give a key equal to this one (scale and fade within their tolerances,
    // lights alike), compared field by field as they are read: the draw loop asks this of every
    // pass, and most passes match the one before.
    bool Matches(const RenderObjectData& object, const PassEntry& entry, const BaseRenderer& renderer,
                 const ForwardLightsBlock& entryLights, bool receives) const
    {
        if (object.material != material || object.shader != shader || entry.subShader != subShader ||
            (entry.flags & 0xFFFFU) != passAndLightMode || renderer.GetRendererType() != rendererType ||
            object.lightmapIndex != lightmapIndex || receiveShadows != receives ||
            renderer.GetPropertyBlockHash() != customPropertiesHash)
            return false;
        const VisibleNode& node = *object.node;
        if (node.transformType != transformType || !(std::fabs(node.invScale - invScale) <= 1e-6F) ||
            !(std::fabs(node.lodFade - lodFade) <= 0.0625F))
            return false;
        const Vector4f& st = LightmapST(object, renderer);
        if (!(st.x == lightmapST.x && st.y == lightmapST.y && st.z == lightmapST.z && st.w == lightmapST.w))
            return false;
        return LightsEqual(&entryLights, lights);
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

bool ShouldDrawForwardPass(uint32_t passOptions, int lightMode, bool vertexLitFallback, bool lightmapped,
                           bool hasAdditiveLights)
{
    using namespace Glyphon;
    if (!IsPassEnabledByRequiredOptions(passOptions))
        return false;
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
        case kLightModeAlways: return true;
        case kLightModeVertex: return !lightmapped;
        // The device has no RGBM lightmaps.
        case kLightModeVertexLM: return lightmapped;
        default: return false;
        }
    }
    if (lightMode == kLightModeForwardAdd)
        return hasAdditiveLights;
    return lightMode == kLightModeAlways || lightMode == kLightModeForwardBase;
}
} // namespace

namespace
{
// The probes' light at a probe-lit renderer's probe position (its anchor, else its bounds'
// centre), starting from the cell the renderer's last query ended in; false for any other object.
bool InterpolateRendererProbes(const LightProbes& probes, const RenderObjectData& object, float out[27])
{
    SceneNodeRenderer* nodeRenderer = object.node->renderer;
    BaseRenderer* base = nodeRenderer != nullptr ? nodeRenderer->AsBaseRenderer() : nullptr;
    auto* renderer = base != nullptr && base->GetRendererType() != 9 ? dynamic_cast<Renderer*>(base) : nullptr;
    if (renderer == nullptr || !renderer->GetUseLightProbes())
        return false;
    const Vector3f position = renderer->GetLightProbePosition(object.node->worldAABB.GetCenter());
    int cell = -1;
    float weights[4];
    float extrusion = 0.0F;
    probes.GetInterpolatedLightProbe(position, renderer, out, cell, weights, extrusion);
    return true;
}

// What the objects of an opaque list ask of shadows, gathered while their passes are made.
struct ForwardShadowGather
{
    // The camera's shadow range; null while the loop draws no shadows.
    const ShadowCullData* cull = nullptr;
    // Spot and point lights may cast too, through the additive passes.
    bool additionalLights = false;
    // The first shadow-casting main light of a receiving object, and the bounds of the
    // receivers it lights.
    const ActiveLight* mainLight = nullptr;
    MinMaxAABB mainReceiverBounds;
    // The additive lights that cast onto receivers, with their receivers' bounds.
    std::vector<ShadowLightEntry> lights;

    void Reset(const ShadowCullData* shadowRange, bool additional)
    {
        cull = shadowRange;
        additionalLights = additional;
        mainLight = nullptr;
        mainReceiverBounds = MinMaxAABB();
        lights.clear();
    }

    // The object receives: its main light (the first that casts becomes the main shadow light)
    // and its shadow-casting additive lights take its bounds.
    void AddReceiver(const AABB& bounds, const ForwardLightsBlock& block, bool additivePassUsesShadows)
    {
        if (block.mainLight != nullptr && block.mainLight->light != nullptr && block.mainLight->light->GetShadows() != 0)
        {
            if (mainLight == nullptr)
                mainLight = block.mainLight;
            if (block.mainLight == mainLight)
                MergeShadowBounds(mainReceiverBounds, bounds);
        }
        if (!additionalLights || !additivePassUsesShadows)
            return;
        for (int k = 0; k < block.pixelLightCount; ++k)
        {
            const ActiveLight* light = block.GetLights()[k];
            if (light->light == nullptr || light->light->GetShadows() == 0)
                continue;
            auto found = std::find_if(lights.begin(), lights.end(),
                                      [light](const ShadowLightEntry& e) { return e.light == light; });
            if (found != lights.end())
            {
                MergeShadowBounds(found->receiverBounds, bounds);
                continue;
            }
            // A light whose range ends before the shadow distance along the view starts.
            if (light->type != kDirectionalLight &&
                Dot(light->light->GetWorldPosition() - cull->eyePosition, cull->viewDirection) -
                        light->light->GetRange() >
                    cull->shadowDistance)
                continue;
            ShadowLightEntry entry;
            entry.light = light;
            MergeShadowBounds(entry.receiverBounds, bounds);
            lights.push_back(entry);
        }
    }
};

struct ForwardPrepared
{
    // In list order; drawn in the order of At.
    dynamic_array<PassEntry> passes;
    // The passes' sort keys, index for index.
    dynamic_array<PassSortKey> keys;
    dynamic_array<uint8_t> lights;
    bool ordered = false;
    // The passes' indices in draw order (the first), when that is not the list order: the passes
    // are sorted by index and read through it rather than moved. After it, the draw orders the
    // last sorts found, most recent first, each kept for the next sort of a list of its length
    // (the few lists a frame sorts, opaque and transparent of each camera, share these lists):
    // objects that keep their places in the list and change a few places in the draw order are
    // sorted again in about one comparison a pass.
    static constexpr size_t kKeptOrders = 4;
    std::array<std::vector<uint32_t>, kKeptOrders> orders;
    // The draw loop's batch queue, kept with its capacity from frame to frame.
    std::vector<BatchInstance> batchInstances;
    ForwardShadowGather shadows;

    size_t Count() const { return passes.size(); }
    const PassEntry& At(size_t drawIndex) const { return passes[ordered ? orders[0][drawIndex] : drawIndex]; }

    const ForwardLightsBlock& LightsAt(size_t offset) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(lights.data() + offset);
    }
};

// Sorts order, whose entries before sortedUpTo are in order, by insertion while it moves at most
// maxMoves entries; false, with order still a permutation of what it held, when it would move more.
template <class Less>
bool InsertionSortWithin(std::vector<uint32_t>& order, size_t sortedUpTo, Less less, size_t maxMoves)
{
    size_t moves = 0;
    for (size_t i = sortedUpTo; i < order.size(); ++i)
    {
        const uint32_t entry = order[i];
        size_t at = i;
        for (; at > 0 && less(entry, order[at - 1]); --at)
        {
            if (++moves > maxMoves)
            {
                order[at] = entry;
                return false;
            }
            order[at] = order[at - 1];
        }
        order[at] = entry;
    }
    return true;
}

template <bool Opaque>
void SortPassesIn(ForwardPrepared& out)
{
    const dynamic_array<PassSortKey>& keys = out.keys;
    out.ordered = false;
    // A list already in order (a scene that did not change its order since the last frame, say)
    // costs one comparison a pass.
    if (std::is_sorted(keys.begin(), keys.end(), PassSortKeyLess<Opaque>))
        return;
    // The order is total (ties go by object), so there is one sorted order, whatever order the
    // sort starts from. It starts from the order the last sort of a list of this length found
    // (the same objects listed alike, frame after frame, most of them keeping their places), and
    // falls back to a full sort when that start is far from sorted.
    auto less = [&](uint32_t a, uint32_t b) { return PassSortKeyLess<Opaque>(keys[a], keys[b]); };
    std::array<std::vector<uint32_t>, ForwardPrepared::kKeptOrders>& kept = out.orders;
    size_t slot = 0;
    while (slot + 1 < kept.size() && kept[slot].size() != keys.size())
        ++slot;
    // The slot used goes first; an unmatched length takes the least recently used one.
    const auto used = kept.begin() + static_cast<std::ptrdiff_t>(slot);
    std::rotate(kept.begin(), used, used + 1);
    std::vector<uint32_t>& order = kept[0];
    if (order.size() != keys.size())
    {
        order.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
    }
    // A full sort of n passes makes about n log n comparisons; a start with more than a few
    // misplaced passes a pass is not worth sorting by insertion.
    constexpr size_t kMovesPerPass = 4;
    const auto sortedUpTo = static_cast<size_t>(std::is_sorted_until(order.begin(), order.end(), less) - order.begin());
    if (!InsertionSortWithin(order, sortedUpTo, less, kMovesPerPass * keys.size()))
        std::sort(order.begin(), order.end(), less);
    out.ordered = true;
}

void SortPasses(ForwardPrepared& out, bool opaque)
{
    if (opaque)
        SortPassesIn<true>(out);
    else
        SortPassesIn<false>(out);
}

// Every object's accepted passes (at most two each), each with the object's subshader and light
// record, sorted in draw order. Without results the objects have no lights. With shadows, the
// receivers' lights are gathered into out.shadows.
void BuildForwardPasses(const dynamic_array<RenderObjectData>& objects, bool opaque, const CullResults* results,
                        bool shadows, ForwardPrepared& out)
{
    const bool gatherShadows = shadows && results != nullptr && results->cullLights;
    // Spot and point lights cast whenever shadows are on at all.
    out.shadows.Reset(gatherShadows ? &results->shadowCullData : nullptr, gatherShadows);
    static const ActiveLights kNoLights;
    const ActiveLights& activeLights = results != nullptr ? results->activeLights : kNoLights;
    const bool perObjectLights =
        results != nullptr && results->lightOffsets.size() == results->visibleNodes.size() + 1;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int pixelLightLimit =
        quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().pixelLightCount : 0;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dualLightmaps = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const ColorRGBAf ambient =
        renderSettings != nullptr ? renderSettings->GetAmbientInActiveColorSpace() : ColorRGBAf(0, 0, 0, 0);

    // Emptied, not freed: the storage serves again next frame.
    out.lights.resize_uninitialized(0);
    // Most objects have a record without lights; those with lights grow it further.
    out.lights.reserve(objects.size() * sizeof(ForwardLightsBlock));
    // Room for the most passes the objects can have (two each), filled in place and cut to what
    // was filled at the end.
    size_t passCount = 0;
    if (!out.passes.resize_uninitialized(2 * objects.size()) || !out.keys.resize_uninitialized(2 * objects.size()))
    {
        out.passes.resize_uninitialized(0);
        out.keys.resize_uninitialized(0);
        out.ordered = false;
        return;
    }
    size_t previousLightOffset = 0;
    size_t previousLightBytes = 0;
    constexpr size_t kNoRecord = ~size_t{0};
    size_t ambientOnlyOffset = kNoRecord;
    // What the test below gives an object without lights that does not fall back to vertex
    // lighting (most objects): it then depends on the active lights alone.
    const bool ambientOnlyWithoutLights = IsAmbientOnlyLighting(0, activeLights, false, false);
    // The scene's light probes, when it has a set holding probes.
    const LightProbes* sceneProbes = GetLightProbes();
    if (sceneProbes != nullptr && sceneProbes->GetProbeCount() == 0)
        sceneProbes = nullptr;
    float probeLight[LightProbeCoefficients::kCount];
    // Neighbours mostly draw with one shader: the last object's choice of subshader and passes
    // serves again while nothing it depends on differs.
    struct LastChoice
    {
        const Glyphon::RuntimeShader* runtime = nullptr;
        int requested = 0;
        bool lightmapped = false;
        int subShader = -1;
        bool fallback = false;
        bool passesChosen = false;
        bool additiveLights = false;
        int count = 0;
        int accepted[2] = {0, 0};
        int lightModes[2] = {0, 0};
    } last;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        Glyphon::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr || runtime->subShaders.empty())
            continue;
        const bool lightmapped = object.lightmapIndex < 254;
        if (runtime != last.runtime || object.subShaderIndex != last.requested || lightmapped != last.lightmapped)
        {
            last = LastChoice();
            last.runtime = runtime;
            last.requested = object.subShaderIndex;
            last.lightmapped = lightmapped;
            last.subShader = ChooseForwardSubShader(object, *runtime, lightmapped, last.fallback);
        }
        const bool fallback = last.fallback;
        const int subShader = last.subShader;
        if (subShader < 0 || subShader >= static_cast<int>(runtime->subShaders.size()))
            continue;
        const Glyphon::SubShader& sub = *runtime->subShaders[static_cast<size_t>(subShader)];

        const int* indices = nullptr;
        int lightCount = 0;
        size_t lightOffset = 0;
        if (perObjectLights)
        {
            const size_t node = static_cast<size_t>(object.node - results->visibleNodes.data());
            if (node < results->visibleNodes.size())
            {
                const int first = results->lightOffsets[node];
                lightCount = results->lightOffsets[node + 1] - first;
                indices = results->lightIndices.data() + first;
            }
        }
        const bool usesProbes = sceneProbes != nullptr && InterpolateRendererProbes(*sceneProbes, object, probeLight);
        const bool ambientOnly = lightCount == 0 && !fallback && !usesProbes
                                     ? ambientOnlyWithoutLights
                                     : IsAmbientOnlyLighting(lightCount, activeLights, usesProbes, fallback);
        if (ambientOnly && ambientOnlyOffset != kNoRecord)
        {
            // Unlit objects (a scene of sprites, say) all share the one record of the ambient.
            lightOffset = ambientOnlyOffset;
        }
        else
        {
            ForwardLightNode lightNode;
            lightNode.worldBounds = object.node->worldAABB;
            lightNode.localBounds = object.node->localAABB;
            lightNode.invScale = object.node->invScale;
            if (const SceneNodeRenderer* renderer = object.node->renderer)
                lightNode.layer = renderer->GetLayer();
            if (const BaseRenderer* base =
                    object.node->renderer != nullptr ? object.node->renderer->AsBaseRenderer() : nullptr)
                lightNode.rendererType = base->GetRendererType();
            lightNode.useLightProbes = usesProbes;
            ForwardLightSettings settings;
            settings.probeCoefficients = usesProbes ? probeLight : nullptr;
            settings.lightmapped = lightmapped;
            settings.dualLightmaps = dualLightmaps;
            settings.vertexLitFallback = fallback;
            settings.pixelLightLimit = pixelLightLimit;
            settings.noAdditivePass = !fallback && !sub.hasAdditivePass;
            settings.ambient = ambient;
            lightOffset = PrepareForwardLights(indices, lightCount, activeLights, lightNode, settings, out.lights);
            // A record equal to the one before (neighbours lit alike) is shared, so that the draw
            // loop sees equal lights at a glance.
            const size_t lightBytes = out.lights.size() - lightOffset;
            if (lightBytes != 0 && lightBytes == previousLightBytes &&
                std::memcmp(out.lights.data() + previousLightOffset, out.lights.data() + lightOffset,
                            lightBytes) == 0)
            {
                out.lights.resize_uninitialized(lightOffset);
                lightOffset = previousLightOffset;
            }
            else
            {
                previousLightOffset = lightOffset;
                previousLightBytes = lightBytes;
            }
            if (ambientOnly)
                ambientOnlyOffset = lightOffset;
        }
        const bool additiveLights = out.LightsAt(lightOffset).pixelLightCount > 0;
        uint32_t receivesFlag = 0;
        if (gatherShadows && IsInShadowRange(results->shadowCullData, object.node->worldAABB))
        {
            const BaseRenderer* base =
                object.renderer != nullptr
                    ? object.renderer
                    : (object.node->renderer != nullptr ? object.node->renderer->AsBaseRenderer() : nullptr);
            if (base != nullptr && base->GetReceiveShadows())
            {
                receivesFlag = kReceivesShadowsFlag;
                out.shadows.AddReceiver(object.node->worldAABB, out.LightsAt(lightOffset), sub.additivePassUsesShadows);
            }
        }

        if (!last.passesChosen || additiveLights != last.additiveLights)
        {
            last.passesChosen = true;
            last.additiveLights = additiveLights;
            last.count = 0;
            for (int p = 0; p < static_cast<int>(sub.passes.size()) && last.count < 2; ++p)
            {
                Glyphon::Pass& pass = *sub.passes[static_cast<size_t>(p)];
                const int mode = static_cast<int>(pass.lightModeAndOptions >> 16);
                if (ShouldDrawForwardPass(pass.lightModeAndOptions & 0xFFFFu, mode, fallback, lightmapped,
                                          additiveLights))
                {
                    last.accepted[last.count] = p;
                    last.lightModes[last.count] = mode;
                    ++last.count;
                }
            }
        }
        for (int k = 0; k < last.count; ++k)
        {
            PassEntry& pass = out.passes[passCount];
            pass.object = static_cast<int>(i);
            pass.flags = static_cast<uint32_t>(last.accepted[k]) | (static_cast<uint32_t>(last.lightModes[k]) << 8) |
                         (k == 0 ? kFirstPassFlag : 0) | (last.count == 2 ? kMultiPassFlag : 0) | receivesFlag;
            pass.lightOffset = static_cast<uint32_t>(lightOffset);
            pass.subShader = subShader;
            MakeSortKeys(object, pass, out.keys[passCount]);
            ++passCount;
        }
    }
    out.passes.resize_uninitialized(passCount);
    out.keys.resize_uninitialized(passCount);

    SortPasses(out, opaque);
}

void SetZeroSH()
{
    // The built-in names never move: looked up once, not at every draw.
    constexpr int kCount = 7;
    static const std::array<int, kCount> kIndices = [] {
        static const char* const kNames[kCount] = {"vorta_SHAr", "vorta_SHAg", "vorta_SHAb", "vorta_SHBr",
                                                   "vorta_SHBg", "vorta_SHBb", "vorta_SHC"};
        std::array<int, kCount> indices{};
        for (int i = 0; i < kCount; ++i)
        {
            int index = -1;
            indices[static_cast<size_t>(i)] =
                IsBuiltinVectorParam(kNames[i], index) && index >= 0 && index < kShaderVecCount ? index : -1;
        }
        return indices;
    }();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const int index : kIndices)
        if (index >= 0)
            values.vectors[index] = BuiltinVector4{0.0F, 0.0F, 0.0F, 0.0F};
}


void SetWorldIdentity(GfxDevice& device)
{
    const Matrix4x4f identity;
    device.SetWorldMatrix(identity.m_Data);
}
} // namespace

void SetLODFade(GfxDevice& device, float fade, float invScale)
{
    // Not a built-in keyword: its index can change when the engine starts again.
    static ShaderKeywordHandle s_LODFadeKeyword("ENABLE_LOD_FADE");
    const int lodFadeKeyword = s_LODFadeKeyword.Index();
    device.SetObjectScale(invScale);
    device.GetBuiltinParamValues().instanceScale = BuiltinVector4{0.0F, 0.0F, fade, invScale};
    // Only an object that is actually fading (its fade between 0 and 1) takes the fading variant.
    if (fade > 0.0F && fade < 0.999F)
        g_ShaderKeywords.Enable(lodFadeKeyword);
    else
        g_ShaderKeywords.Disable(lodFadeKeyword);
}

void ForwardDrawOrder(const dynamic_array<RenderObjectData>& objects, bool opaque, std::vector<int>& order)
{
    ForwardPrepared prepared;
    BuildForwardPasses(objects, opaque, nullptr, false, prepared);
    order.clear();
    for (size_t p = 0; p < prepared.Count(); ++p)
        order.push_back(prepared.At(p).object);
}

namespace
{
int s_ForwardLoopDepth = 0;

std::unique_ptr<ForwardPrepared>& SharedForwardLists()
{
    static std::unique_ptr<ForwardPrepared> s_Lists;
    return s_Lists;
}
} // namespace

void ForwardRenderLoopPrepare(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque,
                              bool clearFirst, const ForwardLoopExtras& extras)
{
    using namespace Glyphon;
    GfxDevice& device = GetGfxDevice();
    // The outermost loop's lists keep their storage from frame to frame; a loop started inside
    // another (a renderable rendering a camera, say) has lists of its own.
    std::unique_ptr<ForwardPrepared>& shared = SharedForwardLists();
    std::unique_ptr<ForwardPrepared> own;
    if (s_ForwardLoopDepth > 0)
        own = std::make_unique<ForwardPrepared>();
    else if (!shared)
        shared = std::make_unique<ForwardPrepared>();
    ForwardPrepared& prepared = own ? *own : *shared;
    struct DepthGuard
    {
        DepthGuard() { ++s_ForwardLoopDepth; }
        ~DepthGuard() { --s_ForwardLoopDepth; }
    } depthGuard;
    // Only the opaque list receives shadows.
    const bool shadows = opaque && loop.m_CullResults != nullptr && AreShadowsWanted();
    BuildForwardPasses(objects, opaque, loop.m_CullResults, shadows, prepared);

    // The additive passes scissor each light's screen rectangle; what was in force comes back.
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4] = {0, 0, 0, 0};
    device.GetScissorRect(savedScissor);
    auto restoreScissor = [&] {
        if (scissorWasOn)
            device.SetScissorRect(savedScissor[0], savedScissor[1], savedScissor[2], savedScissor[3]);
        else
            device.DisableScissor();
    };
    const RectInt renderRect = RoundRectToInt(loop.m_RenderRect);
    const int viewport[4] = {renderRect.x, renderRect.y, renderRect.width, renderRect.height};
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const RenderSettings* renderSettings = GetRenderSettingsPtr();

    // The shadow maps the receivers read, drawn before the camera's target is cleared.
    SetNoShadowsKeywords();
    const bool softShadows = AreSoftShadowsEnabled(GetShadowDeviceInfo(), GetShadowQualityInfo());
    ForwardShadowGather& gathered = prepared.shadows;
    ShadowLightEntry mainShadow;
    mainShadow.light = gathered.mainLight;
    const bool shadowsActive = gathered.mainLight != nullptr || !gathered.lights.empty();
    if (shadowsActive)
    {
        ShadowCascadeData cascades;
        const CullResults& results = *loop.m_CullResults;
        if (mainShadow.light != nullptr && extras.externalShadowTexture == nullptr)
        {
            mainShadow.receiverBounds = gathered.mainReceiverBounds;
            mainShadow.receiverBounds.Expand(0.01F);
            const bool dualInForward = lightmapSettings != nullptr &&
                                       lightmapSettings->GetLightmapsMode() == kDualLightmapsMode &&
                                       lightmapSettings->GetUseDualLightmapsInForward();
            RenderForwardShadowMap(results, cascades, mainShadow, loop.m_WorldToCameraMatrix, softShadows,
                                   dualInForward);
            if (mainShadow.map == nullptr)
                mainShadow.light = nullptr;
        }
        else if (mainShadow.light != nullptr)
            mainShadow.map = extras.externalShadowTexture;
        for (ShadowLightEntry& entry : gathered.lights)
        {
            entry.receiverBounds.Expand(0.01F);
            RenderForwardShadowMap(results, cascades, entry, loop.m_WorldToCameraMatrix, softShadows, false);
        }
        loop.m_Camera->SetupRender(kRenderFlagSetRenderTarget);
        SetNoShadowsKeywords();
    }
    // The base passes read a map of the main light through its matrix, or the pre-pass's
    // texture of its shadows by their screen position.
    static const FastPropertyName kScreenShadows("_ShadowMapInScreenSpace");
    Glyphon::GetGlobalPropertySheet().SetFloat(
        kScreenShadows, mainShadow.map != nullptr && mainShadow.map == extras.externalShadowTexture ? 1.0F : 0.0F);
    const ActiveLight* const mainShadowLight = mainShadow.light;
    const ShadowCullData* const shadowRange = shadowsActive ? &loop.m_CullResults->shadowCullData : nullptr;
    auto shadowEntryOf = [&](const ActiveLight* light) -> const ShadowLightEntry* {
        for (const ShadowLightEntry& entry : gathered.lights)
            if (entry.light == light)
                return entry.map != nullptr ? &entry : nullptr;
        return nullptr;
    };

    // In linear colour space the loop writes sRGB into the back buffer and sRGB textures.
    RenderTexture* currentTarget = loop.m_Camera->GetCurrentTargetTexture();
    device.SetSRGBWrite(GetActiveColorSpace() == 1 && (currentTarget == nullptr || currentTarget->GetSRGB()));
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    if (clearFirst)
        loop.m_Camera->ClearNoSkybox(false, loop.m_RenderRect);
    else
        device.AfterColorOnlyClear();

    BatchRenderer batch(prepared.batchInstances);
    ::VertexChannelMap channels;
    // The pass's channels in the device's form, converted again only when they differ from what
    // was converted last (draw after draw mostly uses one map); the device form depends on
    // nothing else.
    Glyphon::VertexChannelMap convertedChannels;
    bool haveConvertedChannels = false;
    auto convertChannels = [&](const Glyphon::VertexChannelMap& map) {
        if (haveConvertedChannels && map.inputMask == convertedChannels.inputMask &&
            std::memcmp(map.sourceForInput, convertedChannels.sourceForInput, sizeof(map.sourceForInput)) == 0)
            return;
        ToDeviceChannelMap(map, channels);
        convertedChannels = map;
        haveConvertedChannels = true;
    };
    ForwardStateKey previous;
    bool havePrevious = false;
    bool passApplied = false;

    QueueRenderables renderables(loop);

    const size_t passCount = prepared.Count();
    auto objectOfPass = [&](size_t pass) -> const RenderObjectData& {
        return objects[static_cast<size_t>(prepared.At(pass).object)];
    };
    for (size_t p = 0; p < passCount; ++p)
    {
        // The draw order visits the objects, their nodes and their renderers out of memory order
        // (material by material, say): each is asked for ahead, each stage reading only what an
        // earlier stage asked for, so that working out an address never waits on memory. The
        // list entry first, then the node, then what the loop reads of the renderer (the batch
        // drawing asks for the rest of it itself).
        if (p + 3 * kRendererPrefetchDistance < passCount)
            __builtin_prefetch(&objectOfPass(p + 3 * kRendererPrefetchDistance));
        if (p + 2 * kRendererPrefetchDistance < passCount)
            PrefetchAroundFixed<0, sizeof(VisibleNode)>(objectOfPass(p + 2 * kRendererPrefetchDistance).node);
        if (p + kRendererPrefetchDistance < passCount)
        {
            const RenderObjectData& ahead = objectOfPass(p + kRendererPrefetchDistance);
            if (ahead.renderer != nullptr)
                ahead.renderer->PrefetchDrawState();
            else
                PrefetchSceneNodeRenderer(ahead.node->renderer);
        }
        const PassEntry& entry = prepared.At(p);
        const RenderObjectData& object = objects[static_cast<size_t>(entry.object)];
        if (renderables.BeforeQueue(object.queue, batch))
        {
            havePrevious = false;
            device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
        }
        BaseRenderer* base = object.renderer != nullptr ? object.renderer : object.node->renderer->AsBaseRenderer();
        if (base == nullptr)
            continue;
        const ForwardLightsBlock& lights = prepared.LightsAt(entry.lightOffset);
        const bool additive = entry.LightMode() == kLightModeForwardAdd;
        const bool receives = shadowsActive && (entry.flags & kReceivesShadowsFlag) != 0;
        if (!additive && havePrevious && previous.Matches(object, entry, *base, lights, receives))
        {
            // A second pass, a pre-pass leftover or a caster under a shadowed main light draws
            // on its own.
            if (object.staticBatchKey == 0 &&
                ((entry.flags & kMultiPassFlag) != 0 || extras.prePassLeftovers ||
                 (mainShadowLight != nullptr && base->GetCastShadows())))
                batch.Flush();
            if (passApplied)
                batch.AddLikeLast(*base, object.subsetIndex, channels, object.node->worldMatrix,
                                  static_cast<int>(object.node->transformType));
            continue;
        }
        batch.Flush();
        previous = ForwardStateKey::Make(object, entry, *base, lights, receives);
        havePrevious = true;
        const ForwardStateKey& key = previous;
        const float invScale = key.invScale;
        const float lodFade = key.lodFade;

        if (renderSettings != nullptr)
            renderSettings->SetupAmbient();
        SetLODFade(device, lodFade, invScale);
        const float tilingOffset[4] = {key.lightmapST.x, key.lightmapST.y, key.lightmapST.z, key.lightmapST.w};

        if (additive)
        {
            // One draw per additive light, each added onto what the base pass left.
            passApplied = false;
            for (int k = 0; k < lights.pixelLightCount; ++k)
            {
                const ActiveLight& light = *lights.GetLights()[k];
                const float scale = k == lights.pixelLightCount - 1 ? lights.lastPixelLightFade : 1.0F;
                SetupForwardAddLight(light, scale);
                const bool scissored = light.type != kDirectionalLight;
                if (scissored)
                    SetLightScissorRect(
                        Rectf{light.screenRect[0], light.screenRect[1], light.screenRect[2], light.screenRect[3]},
                        viewport, false, device);
                const ShadowLightEntry* lightShadow =
                    receives && light.light->GetShadows() != 0 ? shadowEntryOf(&light) : nullptr;
                if (lightShadow != nullptr)
                {
                    SetShadowMapForLight(*shadowRange, light, lightShadow->map, &lightShadow->worldToShadow, false);
                    SetShadowsKeywords(light.type, light.light->GetShadows(), light.type == kDirectionalLight,
                                       softShadows);
                }
                const Glyphon::VertexChannelMap* passChannels = nullptr;
                {
                    // The renderer's block over the material while the pass is applied.
                    const CustomPropertiesOverride customProperties(*base, *object.material, object.shader,
                                                                    key.subShader, key.Pass());
                    passChannels = object.material->SetPassWithShader(key.Pass(), object.shader, key.subShader);
                }
                if (passChannels != nullptr)
                {
                    convertChannels(*passChannels);
                    batch.Add(*base, object.subsetIndex, channels, object.node->worldMatrix,
                              static_cast<int>(object.node->transformType));
                    batch.Flush();
                }
                if (lightShadow != nullptr)
                    SetNoShadowsKeywords();
                if (scissored)
                    restoreScissor();
            }
            continue;
        }

        bool baseShadowed = false;
        switch (key.LightMode())
        {
        case kLightModeForwardBase:
            SetWorldIdentity(device);
            SetupForwardBaseLights(lights);
            SetupObjectLightmaps(lightmapSettings, object.lightmapIndex, tilingOffset, false);
            if (receives && mainShadowLight != nullptr && lights.mainLight == mainShadowLight)
            {
                SetShadowMapForLight(*shadowRange, *mainShadowLight, mainShadow.map, &mainShadow.worldToShadow,
                                     false);
                SetShadowsKeywords(mainShadowLight->type, mainShadowLight->light->GetShadows(), true, softShadows);
                baseShadowed = true;
            }
            break;
        case kLightModeVertex:
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            SetWorldIdentity(device);
            SetupObjectLightmaps(lightmapSettings, object.lightmapIndex, tilingOffset, true);
            SetupVertexLitLights(lights.vertexLightCount, lights.GetLights() + lights.pixelLightCount, 8, nullptr);
            break;
        default:
            DeviceDisableLights(0);
            SetZeroSH();
            SetupObjectLightmaps(lightmapSettings, object.lightmapIndex, tilingOffset, false);
            break;
        }
        const Glyphon::VertexChannelMap* passChannels = nullptr;
        {
            // The renderer's block over the material while the pass is applied.
            const CustomPropertiesOverride customProperties(*base, *object.material, object.shader, key.subShader,
                                                            key.Pass());
            passChannels = object.material->SetPassWithShader(key.Pass(), object.shader, key.subShader);
        }
        passApplied = passChannels != nullptr;
        if (passApplied)
        {
            convertChannels(*passChannels);
            batch.Add(*base, object.subsetIndex, channels, object.node->worldMatrix,
                      static_cast<int>(object.node->transformType));
        }
        if (baseShadowed)
            SetNoShadowsKeywords();
    }
    batch.Flush();
    SetNoShadowsKeywords();
    restoreScissor();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool != nullptr)
    {
        if (mainShadow.map != nullptr && mainShadow.map != extras.externalShadowTexture)
            pool->ReleaseTemporary(mainShadow.map);
        for (ShadowLightEntry& entry : gathered.lights)
            if (entry.map != nullptr)
                pool->ReleaseTemporary(entry.map);
    }
    gathered.lights.clear();
    renderables.AtEnd();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
}

void AddReplacementObject(std::vector<ReplacementObject>& objects, Material* material, Shader& replacement,
                          bool noTag, int tagID, const VisibleNode& node, int materialIndex, uint32_t sortingKey,
                          float sortDistance)
{
    if (material == nullptr)
        material = Material::GetDefaultMaterial();
    if (material == nullptr)
        return;
    int subShader = 0;
    if (!noTag)
    {
        const Shader* own = material->GetShader();
        const Glyphon::RuntimeShader* runtime = own != nullptr ? own->GetRuntimeShader() : nullptr;
        const int value = runtime != nullptr ? runtime->GetTag(tagID, true) : -1;
        if (value < 0)
            return;
        subShader = replacement.GetSubShaderWithTagValue(tagID, value);
        if (subShader < 0)
            return;
    }
    ReplacementObject object;
    object.sortDistance = SortKeyWithNaNLowest(sortDistance);
    object.subShaderIndex = subShader;
    object.material = material;
    object.node = &node;
    object.shader = &replacement;
    object.materialIndex = materialIndex;
    object.sortingKey = sortingKey;
    objects.push_back(object);
}

bool ReplacementObjectLess(const ReplacementObject& a, const ReplacementObject& b)
{
    if (SortingLayer(a.sortingKey) != SortingLayer(b.sortingKey))
        return SortingLayer(a.sortingKey) < SortingLayer(b.sortingKey);
    if (SortingOrder(a.sortingKey) != SortingOrder(b.sortingKey))
        return SortingOrder(a.sortingKey) < SortingOrder(b.sortingKey);
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    return a.sortDistance > b.sortDistance;
}

void DrawReplacementObjects(const Matrix4x4f& worldToCamera, std::vector<ReplacementObject>& objects)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    std::sort(objects.begin(), objects.end(), ReplacementObjectLess);
    device->SetViewMatrix(worldToCamera.m_Data);
    BatchRenderer batch;
    ::VertexChannelMap deviceChannels;
    for (const ReplacementObject& object : objects)
    {
        device->SetObjectScale(1.0F);
        auto* renderer = dynamic_cast<BaseRenderer*>(object.node->renderer);
        const Glyphon::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (renderer == nullptr || runtime == nullptr ||
            object.subShaderIndex >= static_cast<int>(runtime->subShaders.size()))
            continue;
        const int passCount =
            static_cast<int>(runtime->subShaders[static_cast<size_t>(object.subShaderIndex)]->passes.size());
        for (int pass = 0; pass < passCount; ++pass)
        {
            const Glyphon::VertexChannelMap* channels = nullptr;
            {
                // The renderer's block over the material while the pass is applied.
                const CustomPropertiesOverride customProperties(*renderer, *object.material, object.shader,
                                                                object.subShaderIndex, pass);
                channels = object.material->SetPassWithShader(pass, object.shader, object.subShaderIndex);
            }
            if (channels == nullptr)
                continue;
            ToDeviceChannelMap(*channels, deviceChannels);
            batch.Add(*renderer, renderer->GetSubsetIndex(object.materialIndex), deviceChannels,
                      object.node->worldMatrix, static_cast<int>(object.node->transformType));
            batch.Flush();
        }
    }
}

namespace
{
Matrix4x4f CurrentWorldToCamera()
{
    Camera* camera = GetCameraManager().GetCurrentCamera();
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f();
}
} // namespace

void RenderObjectsWithReplacement(const dynamic_array<RenderObjectData>& objects, Shader& replacement,
                                  const std::string& tagName)
{
    const bool noTag = tagName.empty();
    const int tagID = noTag ? 0 : Glyphon::GetShaderTagID(tagName);
    std::vector<ReplacementObject> list;
    list.reserve(objects.size() / 4);
    for (const RenderObjectData& entry : objects)
    {
        auto* renderer = dynamic_cast<BaseRenderer*>(entry.node->renderer);
        if (renderer == nullptr)
            continue;
        auto* material = dynamic_cast<Material*>(Object::FindLoaded(renderer->GetMaterialInstanceID(entry.materialIndex)));
        AddReplacementObject(list, material, replacement, noTag, tagID, *entry.node, entry.materialIndex,
                             renderer->GetSortingKey(), entry.sortDistance);
    }
    DrawReplacementObjects(CurrentWorldToCamera(), list);
}

void RenderNodesWithReplacement(const dynamic_array<VisibleNode>& nodes, Shader& replacement,
                                const std::string& tagName)
{
    const bool noTag = tagName.empty();
    const int tagID = noTag ? 0 : Glyphon::GetShaderTagID(tagName);
    const Matrix4x4f view = CurrentWorldToCamera();
    std::vector<ReplacementObject> list;
    list.reserve(nodes.size() / 4);
    for (const VisibleNode& node : nodes)
    {
        auto* renderer = dynamic_cast<BaseRenderer*>(node.renderer);
        if (renderer == nullptr)
            continue;
        const Vector3f& c = node.worldAABB.GetCenter();
        const float viewZ = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            auto* material = dynamic_cast<Material*>(Object::FindLoaded(renderer->GetMaterialInstanceID(i)));
            AddReplacementObject(list, material, replacement, noTag, tagID, node, i, renderer->GetSortingKey(), viewZ);
        }
    }
    DrawReplacementObjects(view, list);
}

void DropDestroyedObjects(const DestroyedObjectWatch& watch, CullResults& results, RenderLoop* loop)
{
    if (!watch.AnyDestroyed())
        return;
    const std::vector<const void*> destroyed = watch.SortedAddresses();
    auto isDestroyed = [&destroyed](const void* address) {
        return address != nullptr && std::binary_search(destroyed.begin(), destroyed.end(), address);
    };
    for (VisibleNode& node : results.visibleNodes)
        if (isDestroyed(node.renderer))
            node.renderer = nullptr;
    const dynamic_array<ActiveLight>& lights = results.activeLights.lights;
    if (std::any_of(lights.begin(), lights.end(), [&](const ActiveLight& light) { return isDestroyed(light.light); }))
        CullLightsForVisibleNodes(results);
    if (loop == nullptr)
        return;
    // The opaque list is drawn by then; the transparent one is what the render goes on with.
    dynamic_array<RenderObjectData>& list = loop->m_TransparentObjects;
    RenderObjectData* kept = list.begin();
    for (const RenderObjectData& entry : list)
    {
        if (entry.node->renderer == nullptr || isDestroyed(entry.renderer) || isDestroyed(entry.material) ||
            isDestroyed(entry.shader))
            continue;
        *kept++ = entry;
    }
    list.resize_uninitialized(static_cast<size_t>(kept - list.begin()));
}

void RenderSceneWithPath(RenderLoop& loop, int renderingPath, CullResults& results, bool skipRenderables)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    loop.m_CullResults = &results;
    // Whatever the loops do to it, the wireframe switch is back as it was after the render.
    const bool wireframe = device.GetWireframe();
    loop.PrepareForRender(skipRenderables, results.replacementShader != 0);
    BuildRenderObjects(loop, results);
    const bool linear = GetActiveColorSpace() == 1;
    loop.m_QueueFirst = 0;
    loop.m_QueueEnd = kLastOpaqueQueue + 1;
    const bool vertexLit = renderingPath == 0;
    PrePassRenderLoop::Outputs prePass;
    if (renderingPath == 2)
    {
        dynamic_array<RenderObjectData> leftovers;
        PrePassRenderLoop::Render(loop, loop.m_OpaqueObjects, leftovers, prePass, results.activeLights, linear);
        if (!leftovers.empty())
        {
            ForwardLoopExtras extras;
            extras.prePassLeftovers = true;
            extras.externalShadowTexture = prePass.mainLightShadows;
            ForwardRenderLoopPrepare(loop, leftovers, true, false, extras);
            RenderDepthTexturesForForwardObjects(*loop.m_Camera, prePass.normalsBuffer, prePass.depthNormals,
                                                 leftovers, true, true);
        }
    }
    else if (vertexLit)
        VertexLitRenderLoop::Prepare(loop, loop.m_OpaqueObjects, true, results.activeLights, linear, true);
    else
        ForwardRenderLoopPrepare(loop, loop.m_OpaqueObjects, true, true);
    if (loop.m_Camera->GetClearFlags() == kCameraClearSkybox)
    {
        device.SetSRGBWrite(linear);
        Object* skybox = Object::FindLoaded(ChooseSkyboxMaterialInstanceID(loop.m_Camera->GetGameObject()));
        RenderSkybox(dynamic_cast<Material*>(skybox), *loop.m_Camera);
        device.SetSRGBWrite(false);
    }
    // Filters that want the opaque picture; the transparent objects draw over their result.
    Camera* const camera = loop.m_Camera;
    const int cameraID = camera->GetInstanceID();
    {
        DestroyedObjectWatch watch;
        camera->RenderImageFilters(camera->GetTargetTexture(), true);
        // Their scripts may destroy the camera: its picture then ends here.
        if (Object::FindLoaded(cameraID) != camera)
        {
            loop.m_CullResults = nullptr;
            device.SetWireframe(wireframe);
            return;
        }
        // Or what the transparent objects are drawn with.
        DropDestroyedObjects(watch, results, &loop);
    }
    loop.m_QueueFirst = kLastOpaqueQueue + 1;
    loop.m_QueueEnd = 5000;
    if (vertexLit)
        VertexLitRenderLoop::Prepare(loop, loop.m_TransparentObjects, false, results.activeLights, linear, false);
    else
        ForwardRenderLoopPrepare(loop, loop.m_TransparentObjects, false, false);
    // Only the pre-pass path has a normals buffer for the transparent objects' depth.
    RenderDepthTexturesForForwardObjects(*loop.m_Camera, prePass.normalsBuffer, prePass.depthNormals,
                                         loop.m_TransparentObjects, false, false);
    loop.m_CullResults = nullptr;
    device.SetWireframe(wireframe);
}

void RenderDepthTexturesForForwardObjects(Camera& camera, RenderTexture* normalsBuffer,
                                          RenderTexture* depthNormals, const dynamic_array<RenderObjectData>& objects,
                                          bool skipDepth, bool firstCall)
{
    if (normalsBuffer == nullptr || objects.empty())
        return;
    const uint32_t restoreFlags = firstCall ? kRenderFlagSetRenderTarget
                                            : kRenderFlagSetRenderTarget | kRenderFlagAlternateTarget;
    const DeviceCapabilities& caps = GetGraphicsCaps();
    ScriptMapper* mapper = GetScriptMapper();
    auto find = [mapper](const char* name) -> Shader* {
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    };
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The objects' depth goes into the target's depth buffer, which stands as the depth texture.
    const RenderSurfaceHandle depth = target != nullptr ? target->GetDepthSurface() : RenderSurfaceHandle();
    if (!depth.IsValid())
        return;
    auto drawInto = [&](RenderTexture& texture, Shader& shader) {
        if (!texture.IsCreated() && !texture.Create())
            return;
        RenderSurfaceHandle color = texture.GetColorSurface();
        if (!color.IsValid())
            return;
        RenderTexture::SetActiveSurfaces(1, &color, depth, &texture, 0, -1, 0);
        RenderObjectsWithReplacement(objects, shader, "RenderType");
        camera.SetupRender(restoreFlags);
    };
    if (!skipDepth && caps.hasNativeDepthTexture && caps.hasPackedDepthStencilTexture &&
        (camera.GetDepthTextureMode() & 1) != 0)
        if (Shader* shader = find("Hidden/Camera-DepthTexture"))
            drawInto(*normalsBuffer, *shader);
    if (depthNormals != nullptr && (camera.GetDepthTextureMode() & 2) != 0)
        if (Shader* shader = find("Hidden/Camera-DepthNormalTexture"))
            drawInto(*depthNormals, *shader);
}

namespace
{
// One loop serves the cameras and keeps its lists' storage between them.
std::unique_ptr<RenderLoop>& SharedRenderLoop()
{
    static std::unique_ptr<RenderLoop> s_Loop;
    return s_Loop;
}
} // namespace

void RenderCameraScene(Camera& camera, CullResults& results, int renderingPath)
{
    std::unique_ptr<RenderLoop>& loop = SharedRenderLoop();
    // A camera rendered from a script inside another camera's scene (an opaque filter's) gets a
    // loop of its own: the shared one still holds the outer camera's lists.
    if (loop && loop->m_CullResults != nullptr)
    {
        RenderLoop nested(camera);
        RenderSceneWithPath(nested, renderingPath, results, false);
        nested.ReleaseTempTextures();
        return;
    }
    if (!loop)
        loop = std::make_unique<RenderLoop>(camera);
    loop->m_Camera = &camera;
    RenderSceneWithPath(*loop, renderingPath, results, false);
    // The pre-pass's buffers live to the end of the camera's scene.
    loop->ReleaseTempTextures();
}

void InstallForwardRenderPath()
{
    SetRenderSceneHook(&RenderCameraScene);
}

void UninstallForwardRenderPath()
{
    SetRenderSceneHook(nullptr);
    SharedRenderLoop().reset();
    SharedForwardLists().reset();
}
