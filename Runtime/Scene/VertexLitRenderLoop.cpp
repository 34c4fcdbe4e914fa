#include "Runtime/Scene/VertexLitRenderLoop.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CustomPropertiesOverride.h"
#include "Runtime/Scene/ForwardLightSetup.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VertexLitRenderLoop
{
namespace
{
constexpr uint32_t kSoftVegetationOption = 1U;
// The device has no RGBM lightmaps (a device with two texture units or fewer would never use them).
constexpr bool kRGBMLightmaps = false;

// Stricter than the forward loop's test: the lightmap must exist and have its texture.
bool HasLightmapTexture(const LightmapSettings* settings, int lightmapIndex)
{
    if (settings == nullptr || lightmapIndex >= 254)
        return false;
    const std::vector<LightmapData>& lightmaps = settings->GetLightmaps();
    return lightmapIndex < static_cast<int>(lightmaps.size()) &&
           lightmaps[static_cast<size_t>(lightmapIndex)].m_Lightmap.GetInstanceID() != 0;
}

BaseRenderer* RendererOf(const RenderObjectData& object)
{
    if (object.renderer != nullptr)
        return object.renderer;
    return object.node != nullptr && object.node->renderer != nullptr ? object.node->renderer->AsBaseRenderer()
                                                                      : nullptr;
}

const Vector4f& LightmapST(const RenderObjectData& object, const BaseRenderer& renderer)
{
    static const Vector4f kIdentity(1, 1, 0, 0);
    return object.staticBatchKey != 0 ? kIdentity : renderer.GetLightmapTilingOffset();
}

void Perform(RenderLoop& loop, const dynamic_array<RenderObjectData>& objects, const Prepared& prepared,
             bool sRGBWrite, bool clearFirst)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    device.SetSRGBWrite(sRGBWrite);
    if (clearFirst)
        loop.m_Camera->ClearNoSkybox(false, loop.m_RenderRect);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const int deviceLights = GetGraphicsCaps().maxLights;
    QueueRenderables renderables(loop);
    BatchRenderer batch;
    ::VertexChannelMap channels;
    StateKey previous;
    bool havePrevious = false;
    bool passApplied = false;
    const Matrix4x4f identity;
    for (const PassEntry& entry : prepared.passes)
    {
        const RenderObjectData& object = objects[static_cast<size_t>(entry.object)];
        if (renderables.BeforeQueue(object.queue, batch))
        {
            havePrevious = false;
            device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
        }
        BaseRenderer* renderer = RendererOf(object);
        if (renderer == nullptr)
            continue;
        const ObjectEntry& objectEntry = prepared.objects[static_cast<size_t>(entry.object)];
        StateKey key;
        key.rendererType = renderer->GetRendererType();
        key.transformType = static_cast<int>(object.node->transformType);
        key.invScale = objectEntry.invScale;
        key.lodFade = objectEntry.lodFade;
        key.material = object.material;
        key.shader = object.shader;
        key.subShader = objectEntry.subShader;
        key.pass = entry.PassIndex();
        key.lights = reinterpret_cast<const VertexLitLightsBlock*>(prepared.lights.data() + objectEntry.lightOffset);
        key.lightmapIndex = object.lightmapIndex;
        key.lightmapST = LightmapST(object, *renderer);
        key.customPropertiesHash = renderer->GetPropertyBlockHash();
        // Each pass of a two-pass object is applied anew (the other pass came between them),
        // unless a static batch draws the object.
        const bool changed = object.staticBatchKey == 0 && (entry.flags & kMultiPassFlag) != 0
                                 ? true
                                 : !havePrevious || !VertexLitBatchKeyEquals(previous, key);
        if (changed)
        {
            batch.Flush();
            previous = key;
            havePrevious = true;
        }
        device.SetWorldMatrix(identity.m_Data);
        if (renderSettings != nullptr)
            renderSettings->SetupAmbient();
        SetLODFade(device, key.lodFade, key.invScale);
        if (changed)
        {
            const float tilingOffset[4] = {key.lightmapST.x, key.lightmapST.y, key.lightmapST.z, key.lightmapST.w};
            SetupObjectLightmaps(lightmapSettings, object.lightmapIndex, tilingOffset, true);
            SetupVertexLitLights(key.lights->lightCount, key.lights->GetLights(), deviceLights, nullptr);
            const Glyphon::VertexChannelMap* passChannels = nullptr;
            {
                // The renderer's block over the material while the pass is applied.
                const CustomPropertiesOverride customProperties(*renderer, *object.material, object.shader,
                                                                key.subShader, key.pass);
                passChannels = object.material->SetPassWithShader(key.pass, object.shader, key.subShader);
            }
            passApplied = passChannels != nullptr;
            if (passApplied)
                Glyphon::ToDeviceChannelMap(*passChannels, channels);
        }
        if (passApplied)
            batch.Add(*renderer, object.subsetIndex, channels, object.node->worldMatrix,
                      static_cast<int>(object.node->transformType));
    }
    batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    renderables.AtEnd();
}
} // namespace

void BuildPasses(const dynamic_array<RenderObjectData>& objects, bool opaque, const CullResults* results,
                 Prepared& out)
{
    out.objects.clear();
    out.passes.clear();
    out.lights.resize_uninitialized(0);
    const uint32_t enabledOptions = IsSoftVegetationEnabled() ? kSoftVegetationOption : 0U;
    const DeviceCapabilities& caps = GetGraphicsCaps();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    static const ActiveLights kNoLights;
    const ActiveLights& activeLights = results != nullptr ? results->activeLights : kNoLights;
    const bool perObjectLights =
        results != nullptr && results->lightOffsets.size() == results->visibleNodes.size() + 1;
    out.objects.resize(objects.size());
    // One record per object, most with few lights: room for the device's lights each, up front.
    out.lights.reserve(objects.size() * (sizeof(VertexLitLightsBlock) +
                                         static_cast<size_t>(std::max(caps.maxLights, 0)) * sizeof(void*)));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        ObjectEntry& entry = out.objects[i];
        const Glyphon::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->subShaders.empty())
            continue;
        const bool lightmapped = HasLightmapTexture(lightmapSettings, object.lightmapIndex);
        int subShader = object.subShaderIndex;
        if (subShader == -1)
            subShader = runtime->perPathSubShader[lightmapped ? Glyphon::kRenderPathLightmappedVertexLit
                                                               : Glyphon::kRenderPathVertexLit];
        if (subShader < 0 || subShader >= static_cast<int>(runtime->subShaders.size()))
            continue;
        entry.subShader = subShader;
        entry.invScale = object.node->invScale;
        entry.lodFade = object.node->lodFade;
        const int* indices = nullptr;
        int lightCount = 0;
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
        entry.lightOffset = static_cast<uint32_t>(PrepareVertexLitLights(
            indices, lightCount, activeLights, object.node->worldAABB.GetCenter(), caps.maxLights, out.lights));

        const Glyphon::SubShader& sub = *runtime->subShaders[static_cast<size_t>(subShader)];
        int accepted[2];
        int count = 0;
        for (int p = 0; p < static_cast<int>(sub.passes.size()) && count < 2; ++p)
        {
            const Glyphon::Pass& pass = *sub.passes[static_cast<size_t>(p)];
            if (ShouldDrawVertexLitPass(enabledOptions, pass.lightModeAndOptions & 0xFFFFU,
                                        static_cast<int>(pass.lightModeAndOptions >> 16), lightmapped, kRGBMLightmaps))
                accepted[count++] = p;
        }
        for (int k = 0; k < count; ++k)
            out.passes.push_back(PassEntry{static_cast<int>(i), static_cast<uint32_t>(accepted[k]) |
                                                                    (k == 0 ? kFirstPassFlag : 0U) |
                                                                    (count == 2 ? kMultiPassFlag : 0U)});
    }
    if (opaque)
        std::sort(out.passes.begin(), out.passes.end(),
                  [&](const PassEntry& a, const PassEntry& b) { return VertexLitOpaqueLess(objects, a, b); });
    else
        std::sort(out.passes.begin(), out.passes.end(),
                  [&](const PassEntry& a, const PassEntry& b) { return VertexLitTransparentLess(objects, a, b); });
}

void Prepare(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque,
             const ActiveLights& activeLights, bool linearColorSpace, bool clearFirst)
{
    (void)activeLights;
    if (GetGfxDevicePtr() == nullptr)
        return;
    // The results carry the active lights and each node's slice of them.
    Prepared prepared;
    BuildPasses(objects, opaque, loop.m_CullResults, prepared);
    RenderTexture* target = loop.m_Camera->GetCurrentTargetTexture();
    const bool sRGBWrite = linearColorSpace && (target == nullptr || target->GetSRGB());
    Perform(loop, objects, prepared, sRGBWrite, clearFirst);
}
} // namespace VertexLitRenderLoop

bool ShouldDrawVertexLitPass(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped,
                             bool rgbmLightmaps)
{
    using namespace Glyphon;
    if ((passOptions & 0xFFFFU & ~enabledOptions) != 0)
        return false;
    switch (lightMode)
    {
    case kLightModeAlways: return true;
    case kLightModeVertex: return !lightmapped;
    case kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
    case kLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
    default: return false;
    }
}

namespace
{
using VertexLitRenderLoop::kFirstPassFlag;
using VertexLitRenderLoop::PassEntry;

// -1, 0 or 1 over sorting layer, sorting order and queue.
int CompareLayerOrderQueue(const RenderObjectData& a, const RenderObjectData& b)
{
    const int16_t layerA = static_cast<int16_t>(a.sortingKey & 0xFFFF);
    const int16_t layerB = static_cast<int16_t>(b.sortingKey & 0xFFFF);
    if (layerA != layerB)
        return layerA < layerB ? -1 : 1;
    const int16_t orderA = static_cast<int16_t>(a.sortingKey >> 16);
    const int16_t orderB = static_cast<int16_t>(b.sortingKey >> 16);
    if (orderA != orderB)
        return orderA < orderB ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    return 0;
}

// -1, 0 or 1 over first pass, lightmap, static batch, material slot, material and pass.
int CompareState(const RenderObjectData& a, const PassEntry& pa, const RenderObjectData& b, const PassEntry& pb)
{
    const bool firstA = (pa.flags & kFirstPassFlag) != 0;
    const bool firstB = (pb.flags & kFirstPassFlag) != 0;
    if (firstA != firstB)
        return firstA ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey < b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    const int materialA = a.material->GetInstanceID();
    const int materialB = b.material->GetInstanceID();
    if (materialA != materialB)
        return materialA < materialB ? -1 : 1;
    if (pa.PassIndex() != pb.PassIndex())
        return pa.PassIndex() < pb.PassIndex() ? -1 : 1;
    return 0;
}
} // namespace

bool VertexLitOpaqueLess(const dynamic_array<RenderObjectData>& objects, const PassEntry& a, const PassEntry& b)
{
    const RenderObjectData& oa = objects[static_cast<size_t>(a.object)];
    const RenderObjectData& ob = objects[static_cast<size_t>(b.object)];
    if (const int c = CompareLayerOrderQueue(oa, ob))
        return c < 0;
    if (const int c = CompareState(oa, a, ob, b))
        return c < 0;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance > ob.sortDistance;
    return a.object < b.object;
}

bool VertexLitTransparentLess(const dynamic_array<RenderObjectData>& objects, const PassEntry& a,
                              const PassEntry& b)
{
    const RenderObjectData& oa = objects[static_cast<size_t>(a.object)];
    const RenderObjectData& ob = objects[static_cast<size_t>(b.object)];
    if (const int c = CompareLayerOrderQueue(oa, ob))
        return c < 0;
    if (oa.sortDistance != ob.sortDistance)
        return oa.sortDistance < ob.sortDistance;
    if (const int c = CompareState(oa, a, ob, b))
        return c < 0;
    return a.object < b.object;
}

bool VertexLitBatchKeyEquals(const VertexLitRenderLoop::StateKey& a, const VertexLitRenderLoop::StateKey& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    if (a.lights == nullptr || b.lights == nullptr || a.lights->lightCount != b.lights->lightCount)
        return false;
    for (int i = 0; i < a.lights->lightCount; ++i)
        if (a.lights->GetLights()[i] != b.lights->GetLights()[i])
            return false;
    if (a.subShader != b.subShader || a.pass != b.pass)
        return false;
    if (!(std::fabs(a.invScale - b.invScale) <= 1e-6F) || !(std::fabs(a.lodFade - b.lodFade) <= 0.0625F))
        return false;
    if (a.lightmapIndex != b.lightmapIndex)
        return false;
    const float sa[4] = {a.lightmapST.x, a.lightmapST.y, a.lightmapST.z, a.lightmapST.w};
    const float sb[4] = {b.lightmapST.x, b.lightmapST.y, b.lightmapST.z, b.lightmapST.w};
    if (std::memcmp(sa, sb, sizeof(sa)) != 0)
        return false;
    return a.customPropertiesHash == b.customPropertiesHash;
}
