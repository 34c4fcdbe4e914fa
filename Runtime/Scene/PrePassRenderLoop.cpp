/*
 * Draws a camera's objects in three passes that share the target's depth and stencil. The base
 * pass writes normals and a stencil value per object, the lighting pass adds each light into a
 * light buffer where that stencil lets it, and the final pass draws the objects again with the
 * buffer bound. Render sorts the objects, then runs the passes in that order on one PrePass
 * struct, which carries the state they share. Objects without a pre-pass subshader go to the
 * leftovers list for forward drawing. Temporary textures end up with the loop or back in the pool.
 */
#include "Runtime/Scene/PrePassRenderLoop.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/PrimitiveMeshes.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CustomPropertiesOverride.h"
#include "Runtime/Scene/DrawMeshNow.h"
#include "Runtime/Scene/ForwardLightSetup.h"
#include "Runtime/Scene/ForwardShadows.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ShadowCullData.h"
#include "Runtime/Scene/ShadowKeywords.h"
#include "Runtime/Scene/ShadowMaps.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
constexpr int kBuiltinHideFlags = 13;
constexpr int kRendererTypeIntermediate = 9;
// Passed when a colour buffer is bound over depth and stencil that earlier draws wrote and later
// draws still have to test.
constexpr uint32_t kSurfaceFlagDepthOnTarget = 4;

// The key packs two signed 16-bit numbers, the layer in the low half and the order in the high
// half. Key 0xFFFF0002 gives layer 2 and order -1; without the casts to int16_t that order would
// read as 65535 and sort last instead of first.
int16_t SortingLayer(uint32_t key) { return static_cast<int16_t>(key & 0xFFFF); }
int16_t SortingOrder(uint32_t key) { return static_cast<int16_t>(key >> 16); }

// What the loop keeps for the process: its three materials and three meshes, each made again
// when the object it names is gone.
struct PersistentResources
{
    // Instance IDs rather than pointers, so that an object destroyed elsewhere is noticed by the
    // lookup instead of being reached through a dangling pointer. 0 stands for not made yet.
    int lighting = 0, collector = 0, combine = 0;
    int icosphere = 0, icosahedron = 0, pyramid = 0;
};
PersistentResources s_Resources;

// Looks the cached ID up first and makes the material only when that object is gone. The ID is
// cleared before the steps that can fail, so a missing or unsupported shader returns null now and
// is tried again on the next call; callers must handle the null.
Material* EnsureMaterial(int& id, const char* shaderName)
{
    if (auto* material = ObjectCast<Material>(Object::FindLoaded(id)))
        return material;
    id = 0;
    Shader* shader = FindBuiltinShader(shaderName);
    if (shader == nullptr || !shader->IsSupported())
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kBuiltinHideFlags);
    if (material != nullptr)
        id = material->GetInstanceID();
    return material;
}

// The built-in resource of that name, or (where the built-in resources are not loaded, as in a
// program without the player's data) the same geometry made here.
Mesh* EnsureMesh(int& id, const char* name)
{
    if (auto* mesh = ObjectCast<Mesh>(Object::FindLoaded(id)))
        return mesh;
    id = 0;
    Mesh* mesh = nullptr;
    if (!GetBuiltinResourceTable().entries.empty())
        mesh = ResourceManager::GetBuiltinResource<Mesh>(name);
    if (mesh == nullptr)
    {
        mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->SetHideFlags(kBuiltinHideFlags);
        mesh->SetName(name);
        // A mesh whose geometry cannot be built is destroyed before the return and the ID stays 0,
        // so no empty mesh is cached under this name.
        if (!BuildPrimitiveMesh(*mesh, name))
        {
            DestroyObjectNow(mesh);
            return nullptr;
        }
    }
    id = mesh->GetInstanceID();
    return mesh;
}

// Without quality settings, or with settings that hold no level, the struct's own defaults come
// back. The level count is checked before GetCurrent, which needs a level to return.
const ShadowQualityInfo CurrentShadowQuality()
{
    ShadowQualityInfo quality;
    if (const QualitySettings* settings = GetQualitySettingsPtr(); settings != nullptr && settings->GetLevelCount() > 0)
    {
        quality.shadows = settings->GetCurrent().shadows;
        quality.shadowProjection = settings->GetCurrent().shadowProjection;
        quality.shadowDistance = settings->GetCurrent().shadowDistance;
    }
    return quality;
}

// The object's own renderer wins over its node's. Null comes back when neither is set, and the
// passes then skip the object or hand it on as a leftover.
BaseRenderer* RendererOf(const RenderObjectData& object)
{
    if (object.renderer != nullptr)
        return object.renderer;
    return object.node != nullptr && object.node->renderer != nullptr ? object.node->renderer->AsBaseRenderer()
                                                                      : nullptr;
}

// A true result means that the renderer is a Renderer in the C++ sense too. The final pass relies
// on this when it casts to Renderer by reference, a cast that would throw for another type.
bool UsesLightProbes(const BaseRenderer& renderer)
{
    if (renderer.GetRendererType() == kRendererTypeIntermediate)
        return false;
    const auto* full = dynamic_cast<const Renderer*>(&renderer);
    return full != nullptr && full->GetUseLightProbes();
}

// The minimum and maximum corners are enough, because both boxes are aligned to the same axes.
void Encapsulate(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

void SetGlobalVector(const char* name, float x, float y, float z, float w)
{
    Glyphon::GetGlobalPropertySheet().SetVectorValues(FastPropertyName(name), x, y, z, w);
}

// The fade, ambient and shadow values are the device's built-in ones: a shader reads those
// names from the built-in block, never from the global sheet.
void SetBuiltin(const char* name, float x, float y, float z, float w)
{
    SetBuiltinVector(name, Vector4f(x, y, z, w));
}

// Front and back faces get the same operations. Mind the argument order, pass then fail then
// zFail: it decides which event changes the stencil. The reference value is not part of this state
// and is given to SetStencilState instead.
const CachedStencilState* MakeStencil(GfxDevice& device, bool enable, uint8_t readMask, uint8_t writeMask, int func,
                                      int pass, int fail, int zFail)
{
    StencilStateDesc desc{};
    desc.stencilEnable = enable;
    desc.readMask = readMask;
    desc.writeMask = writeMask;
    desc.stencilFuncFront = desc.stencilFuncBack = func;
    desc.stencilPassOpFront = desc.stencilPassOpBack = pass;
    desc.stencilFailOpFront = desc.stencilFailOpBack = fail;
    desc.stencilZFailOpFront = desc.stencilZFailOpBack = zFail;
    return device.CreateStencilState(desc);
}

// The depth surface comes separately from the colour texture because the loop's colour temporaries
// have none of their own. Binding the target's depth here is what lets the lighting pass test the
// depth and stencil that the base pass wrote.
void Activate(RenderTexture& colour, RenderSurfaceHandle depth, uint32_t flags)
{
    if (!colour.IsCreated())
        colour.Create();
    RenderSurfaceHandle colourSurface = colour.GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &colourSurface, depth, &colour, 0, -1, flags);
}

// Depth is cleared to 1 and stencil to 0 only on request. A clear of colour alone keeps what the
// base pass stored for the lights.
void ClearColour(GfxDevice& device, float r, float g, float b, float a, bool depthAndStencil = false)
{
    const float colour[4] = {r, g, b, a};
    device.Clear(depthAndStencil ? kClearColor | kClearDepth | kClearStencil : kClearColor, colour, 1.0F, 0);
}

// Per-render state the three passes share.
struct PrePass
{
    // Render fills this struct by position, so a field that is added, removed or moved here needs
    // the same change in that initialiser.
    RenderLoop& loop;
    Camera& camera;
    GfxDevice& device;
    dynamic_array<RenderObjectData>& objects;
    RenderTexture& target;
    RenderSurfaceHandle targetDepth;
    int width = 0, height = 0;
    // The stencil bit that stands for each layer: 8, 4, 2 or 1, or 0 for a layer without one. The
    // base pass writes it and DrawLight tests it, so both must read the same table.
    uint8_t layerBits[32] = {};
    uint32_t excludedLayers = 0;
    // Where the base pass drew objects within the shadow range (for the shadow casters' culling).
    MinMaxAABB drawnBounds;
    bool hdr = false;
    bool linear = false;
    int lightmapsMode = kSingleLightmapsMode;
    Vector4f fade;
    // Runs parallel to objects: entry i is the subshader of object i, or -1 when it has none for
    // this path. Reordering the objects after it is filled would pair them with the wrong
    // subshaders.
    std::vector<int> subShaders;
    // Shadows: whether the device and the quality level draw them at all, the level's shadows
    // (1 hard only), soft filtering allowed, and the cascade values of this camera's maps.
    bool shadowsWanted = false;
    int qualityShadows = 0;
    bool softShadows = false;
    ShadowCascadeData cascades;

    // The texture is handed to the loop at once, so callers must not release it themselves. Null
    // means that there is no pool or that the pool had nothing to give.
    RenderTexture* Temporary(int w, int h, int colourFormat)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        RenderTexture* texture = pool != nullptr ? pool->GetTemporary(w, h, kDepthFormatNone, colourFormat, 0, 0, 1)
                                                 : nullptr;
        if (texture != nullptr)
            loop.AddTempTexture(texture);
        return texture;
    }

    // An index already chosen for the object wins. Otherwise the shader's entry for the pre-pass
    // path is used, and -1 sends the object to the leftovers.
    int PrePassSubShader(const RenderObjectData& object) const
    {
        if (object.subShaderIndex != -1)
            return object.subShaderIndex;
        const Glyphon::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        return runtime != nullptr ? runtime->perPathSubShader[Glyphon::kRenderPathPrePass] : -1;
    }

    void ApplyObjectState(const RenderObjectData& object)
    {
        SetLODFade(device, object.node->lodFade, object.node->invScale);
    }

    RenderTexture* RenderBasePass(dynamic_array<RenderObjectData>& leftovers);
    RenderTexture* RenderLighting(const ActiveLights& lights, RenderTexture& normals, RenderTexture*& lightBuffer);
    // Adds the light into the light buffer (made by the first light); the main light's shadow
    // texture comes back (the caller keeps it), the others' go back to the pool.
    RenderTexture* RenderLight(const ActiveLight& light, RenderTexture*& lightBuffer, Material& material,
                               bool mainLight);
    // The light's shadows for its draws (its map, or a directional light's collected texture),
    // with the keywords and values its draws read; null, keywords off, when it has none. The
    // light buffer is the target again after.
    RenderTexture* RenderLightShadows(const ActiveLight& light, RenderTexture& lightBuffer, Material& material);
    // The map's shadows as the screen shows them, in a new temporary; the map goes back to the
    // pool. Null without the collector shader.
    RenderTexture* CollectDirectionalShadows(RenderTexture& map);
    void DrawLight(const ActiveLight& light, Material& material, int lightLightmapMode, const Vector3f& position,
                   const Matrix4x4f& lightToWorld, bool asQuad);
    void DrawLightGeometry(const ActiveLight& light, const Vector3f& position, const Matrix4x4f& lightToWorld,
                           bool asQuad, const ::VertexChannelMap& channels);
    void RenderFinalPass(RenderTexture* lightBuffer);
};

// Draws the objects' passes of one light mode, batching equal state; returns nothing drawn.
template <class StateOf, class Apply>
void DrawPasses(PrePass& pass, int lightMode, StateOf stateOf, Apply apply)
{
    // The batch collects neighbours and draws them on Flush under whatever state is set at that
    // moment. It therefore has to be flushed before a state change and once more after the last
    // object, or draws would use the wrong state or be lost.
    BatchRenderer batch;
    ::VertexChannelMap channels;
    bool haveState = false;
    uint64_t previousState = 0;
    bool applied = false;
    for (size_t i = 0; i < pass.objects.size(); ++i)
    {
        const int subShader = pass.subShaders[i];
        if (subShader < 0)
            continue;
        const RenderObjectData& object = pass.objects[i];
        BaseRenderer* renderer = RendererOf(object);
        const Glyphon::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (renderer == nullptr || runtime == nullptr || subShader >= static_cast<int>(runtime->subShaders.size()))
            continue;
        const Glyphon::SubShader& sub = *runtime->subShaders[static_cast<size_t>(subShader)];
        for (int p = 0; p < static_cast<int>(sub.passes.size()); ++p)
        {
            // The light mode sits in the upper 16 bits of the packed value and the options in the
            // lower ones. Only passes of the requested mode are drawn, so one subshader can serve
            // both the base and the final pass.
            if (static_cast<int>(sub.passes[static_cast<size_t>(p)]->lightModeAndOptions >> 16) != lightMode)
                continue;
            // The callback gets a reference into pass.objects, not a copy. The base pass depends
            // on that, since it works out the object's index from its address.
            const uint64_t state = stateOf(object, *renderer, p);
            // Only a statically batched renderer continues the batch of equal state.
            if (!haveState || state != previousState || object.staticBatchKey == 0)
            {
                batch.Flush();
                pass.ApplyObjectState(object);
                const Glyphon::VertexChannelMap* passChannels = apply(object, *renderer, subShader, p);
                // Kept for the objects that continue this batch: they get no apply call of their
                // own and are drawn with what its first object set. When the pass could not be
                // applied, they are skipped along with it.
                applied = passChannels != nullptr;
                if (applied)
                    Glyphon::ToDeviceChannelMap(*passChannels, channels);
                previousState = state;
                haveState = true;
            }
            if (applied)
                batch.Add(*renderer, object.subsetIndex, channels, object.node->worldMatrix,
                          static_cast<int>(object.node->transformType));
        }
    }
    batch.Flush();
}

// Returns the vertex channels the pass reads, or null when it could not be applied. The override
// has to be a named local: it then lives until the return expression has been evaluated, while an
// unnamed temporary would be gone before the pass is set.
const Glyphon::VertexChannelMap* ApplyPass(const RenderObjectData& object, BaseRenderer& renderer, int subShader,
                                           int pass)
{
    // The renderer's block over the material while the pass is applied.
    const CustomPropertiesOverride customProperties(renderer, *object.material, object.shader, subShader, pass);
    return object.material->SetPassWithShader(pass, object.shader, subShader);
}

RenderTexture* PrePass::RenderBasePass(dynamic_array<RenderObjectData>& leftovers)
{
    const float shadowDistance =
        loop.m_CullResults != nullptr ? loop.m_CullResults->shadowCullData.shadowDistance : 0.0F;
    const LightProbes* probes = GetLightProbes();
    const bool probeLit = probes != nullptr && probes->GetProbeCount() >= 1 && lightmapsMode != kDualLightmapsMode;
    RenderTexture* normals = Temporary(width, height, kRTFormatARGB32);
    if (normals == nullptr)
        return nullptr;
    normals->SetFilterMode(kTexFilterNearest);
    // A camera that clears nothing goes on with the depth already in the target, so only the
    // colour is cleared then. In the other cases depth and stencil start afresh with the normals.
    const bool keepDepth = camera.GetClearFlags() == kCameraClearNothing;
    Activate(*normals, targetDepth, keepDepth ? kSurfaceFlagDepthOnTarget : 12);
    ClearColour(device, 0, 0, 0, 0, !keepDepth);
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);

    const Matrix4x4f& view = loop.m_WorldToCameraMatrix;
    // The absolute values of the view matrix's depth row. Their dot product with a box's half-size
    // is how far the box reaches along the view direction. With row (0, 0.6, -0.8) and half-size
    // (1, 2, 5) that is 1.2 + 4 = 5.2, so an object centred at depth 44 still counts as within a
    // shadow distance of 40, since 44 - 5.2 = 38.8.
    const Vector3f viewAxis(std::fabs(view.Get(2, 0)), std::fabs(view.Get(2, 1)), std::fabs(view.Get(2, 2)));
    std::vector<uint8_t> stencilValues(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        BaseRenderer* renderer = RendererOf(object);
        const float extent = Dot(viewAxis, object.node->worldAABB.GetExtent());
        const bool inShadowRange =
            object.viewDepth <= shadowDistance || object.viewDepth - extent <= shadowDistance;
        if (subShaders[i] < 0 || renderer == nullptr)
        {
            if (RenderObjectData* copy = leftovers.push_back())
                *copy = object;
            // An object left for the forward path still widens the bounds if it can show shadows,
            // because the main light's shadow texture is kept for those objects and has to cover
            // them.
            if (renderer != nullptr && inShadowRange && renderer->GetReceiveShadows())
                Encapsulate(drawnBounds, object.node->worldAABB);
            continue;
        }
        // One byte tells the lights about the pixel: 128 drawn by the base pass, 64 lit by neither
        // lightmap nor probes, 32 beyond the shadow distance, and the low four bits for its layer.
        // An unlightmapped object in range, on a layer whose bit is 8, gets 128 + 64 + 8 = 200
        // (0xC8). The largest sum is 239, which leaves bit 4 free.
        int stencil = 128;
        if (!renderer->IsLightmapped() && !(probeLit && UsesLightProbes(*renderer)))
            stencil += 64;
        if (!inShadowRange)
            stencil += 32;
        const int layer = object.node->renderer->GetLayer();
        stencil += layer >= 0 && layer < 32 ? layerBits[layer] : 0;
        stencilValues[i] = static_cast<uint8_t>(stencil);
        Encapsulate(drawnBounds, object.node->worldAABB);
    }
    // Write mask 0xEF leaves out bit 4, which belongs to the lighting pass: DrawLight sets and
    // clears it to mark the pixels inside a light's volume.
    const CachedStencilState* stencilState =
        MakeStencil(device, true, 0xFF, 0xEF, kFuncAlways, kStencilOpReplace, kStencilOpReplace, kStencilOpReplace);
    // Equal state: the stencil value with the material, shader and pass (the batch compares the
    // rest of an object's state through its static batch).
    auto stateOf = [&](const RenderObjectData& object, BaseRenderer&, int p) {
        // Valid because DrawPasses hands over references into this same array; a copy of the
        // object would give a meaningless index here and in apply below.
        const size_t index = static_cast<size_t>(&object - objects.begin());
        return static_cast<uint64_t>(stencilValues[index]) << 56 ^
               static_cast<uint64_t>(static_cast<uint32_t>(object.material->GetInstanceID())) << 16 ^
               static_cast<uint64_t>(p);
    };
    auto apply = [&](const RenderObjectData& object, BaseRenderer& renderer, int subShader, int p) {
        const size_t index = static_cast<size_t>(&object - objects.begin());
        device.SetStencilState(stencilState, stencilValues[index]);
        return ApplyPass(object, renderer, subShader, p);
    };
    DrawPasses(*this, Glyphon::kLightModePrePassBase, stateOf, apply);
    return normals;
}

// Draws the shape that covers the light's pixels: a sphere-like mesh for a point light, a pyramid
// for a spot light, otherwise a rectangle on the screen. DrawLight calls it to mark the volume and
// again for the lit draws, and both must produce the same shape. If a mesh is not available,
// nothing is drawn.
void PrePass::DrawLightGeometry(const ActiveLight& light, const Vector3f& position, const Matrix4x4f& lightToWorld,
                                bool asQuad, const ::VertexChannelMap& channels)
{
    const Light& source = *light.light;
    if (!asQuad && light.type == kPointLight)
    {
        // The comparison with a string_view is by characters. Comparing the two pointers would
        // depend on whether the compiler merges equal literals.
        Mesh* mesh = PrePassRenderLoop::PointLightVolumeMesh(light.screenRect[3]) == std::string_view("icosphere.fbx")
                         ? EnsureMesh(s_Resources.icosphere, "icosphere.fbx")
                         : EnsureMesh(s_Resources.icosahedron, "icosahedron.fbx");
        if (mesh == nullptr)
            return;
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(source.GetRange(), source.GetRange(), source.GetRange()));
        matrix.Get(0, 3) = position.x;
        matrix.Get(1, 3) = position.y;
        matrix.Get(2, 3) = position.z;
        DrawMeshWithTransform(channels, *mesh, matrix, -1, 0);
        return;
    }
    if (!asQuad && light.type == kSpotLight)
    {
        Mesh* mesh = EnsureMesh(s_Resources.pyramid, "pyramid.fbx");
        if (mesh == nullptr)
            return;
        const float range = source.GetRange();
        // Dividing by the cotangent multiplies by the tangent of the half angle, which gives the
        // half-width of the cone at its far end. Range 10 with a half angle of 30 degrees
        // (cotangent 1.732) gives 5.77. The lower limit prevents a division by zero as the half
        // angle nears 90 degrees.
        const float side = range / std::max(source.GetCotanHalfSpotAngle(), 1e-4F);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, range));
        Matrix4x4f matrix;
        // The scale is applied first, in the light's own space, and the light's matrix then turns
        // and places the result. In the other order the pyramid would be stretched along the world
        // axes.
        MultiplyMatrices4x4(&lightToWorld, &scale, &matrix);
        DrawMeshWithTransform(channels, *mesh, matrix, -1, 0);
        return;
    }
    // The rectangle needs an orthographic projection, while the volumes of other lights need the
    // camera's. The saved matrices must be put back, or the next light's mesh would land in the
    // wrong place.
    DeviceMVPMatricesState saved(device);
    LoadFullScreenOrthoMatrix(device, 0.0F, camera.GetFar(), true);
    const float x = light.screenRect[0], y = light.screenRect[1], w = light.screenRect[2], h = light.screenRect[3];
    // The screen rectangle is x, y, width and height in viewport units. The order of the corners
    // fixes which way the quad faces, and DrawLight culls back faces when it draws one, so
    // reversing it could make the light vanish.
    const float corners[4][2] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    const float nearDistance = camera.GetNear() * 1.001F;
    device.ImmediateBegin(kImmediateQuads);
    for (const auto& corner : corners)
    {
        const Vector3f ray = camera.ViewportToCameraPoint(Vector3f(corner[0], corner[1], nearDistance));
        // Each corner carries its camera-space point just beyond the near plane as a texture
        // coordinate. Interpolated across the quad, it gives each pixel its own view ray.
        device.ImmediateTexCoordAll(ray.x, ray.y, ray.z);
        device.ImmediateVertex(corner[0], corner[1], 0.0F);
    }
    device.ImmediateEnd();
    saved.Restore();
}

RenderTexture* PrePass::CollectDirectionalShadows(RenderTexture& map)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    Material* collector = EnsureMaterial(s_Resources.collector, "Hidden/Internal-PrePassCollectShadows");
    Vorta::GameObject* cameraObject = camera.GetGameObject();
    Transform* transform = cameraObject != nullptr ? cameraObject->GetComponent<Transform>() : nullptr;
    // The screen texture is requested only when the collector, the pool and the camera's transform
    // are all there, so none has to be returned when one of them is missing. It comes straight
    // from the pool and is not registered with the loop: whoever receives it has to release it or
    // hand it on.
    RenderTexture* screen = collector != nullptr && pool != nullptr && transform != nullptr
                                ? pool->GetTemporary(width, height, kDepthFormatNone, kRTFormatARGB32, 0, 0, 1)
                                : nullptr;
    if (screen != nullptr && !RenderTexture::SetActive(screen))
    {
        pool->ReleaseTemporary(screen);
        screen = nullptr;
    }
    if (screen != nullptr)
    {
        ClearColour(device, 1, 1, 1, 1);
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0F, 100.0F, false);
        static const FastPropertyName kShadowMap("_ShadowMapTexture");
        collector->SetTexture(kShadowMap, &map);
        if (collector->SetPass(0) != nullptr)
        {
            // Each corner carries the way from the camera to the far plane there, in the camera's
            // own frame (+z ahead): the collector scales it by the pixel's depth.
            const Matrix4x4f worldToCamera = transform->GetWorldToLocalMatrixNoScale();
            const float far = camera.GetFar();
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            device.ImmediateBegin(kImmediateQuads);
            for (const auto& corner : corners)
            {
                const Vector3f ray =
                    worldToCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], far)));
                device.ImmediateTexCoordAll(ray.x, ray.y, ray.z);
                device.ImmediateVertex(corner[0], corner[1], 0.0F);
            }
            device.ImmediateEnd();
        }
        // The material outlives this call, while the map is about to go back to the pool, so the
        // reference has to be dropped first.
        collector->SetTexture(kShadowMap, nullptr);
        saved.Restore();
    }
    // Runs on failure too: the caller gives the map up in either case and must not use it after
    // this call.
    if (pool != nullptr)
        pool->ReleaseTemporary(&map);
    return screen;
}

// Returns the texture that the light's draws sample, which the caller then owns. The early return
// happens before any target or matrix changes; past it, the light buffer, the matrices and the
// world matrix are put back whether or not a map was made.
RenderTexture* PrePass::RenderLightShadows(const ActiveLight& record, RenderTexture& lightBuffer, Material& material)
{
    const Light& light = *record.light;
    // A light set to cast no shadows casts none, whatever the quality level's shadows are.
    if (!shadowsWanted || !record.shadowsInView || drawnBounds.IsEmpty() || light.GetShadows() == 0 ||
        loop.m_CullResults == nullptr)
    {
        SetNoShadowsKeywords();
        return nullptr;
    }
    // Quality level 1 allows hard shadows only, so a light set to 2 (soft) is drawn as 1 there.
    // Other levels leave the light's own setting alone.
    const int shadowType = qualityShadows == 1 ? 1 : light.GetShadows();
    SetShadowsKeywords(record.type, shadowType, false, softShadows);
    // Rendering the map needs the light's own view and projection. The camera's are saved here
    // because the light's volume is drawn with them straight afterwards.
    DeviceViewProjectionMatricesState savedMatrices(device);
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    device.SetStencilState(MakeStencil(device, false, 0xFF, 0xFF, kFuncAlways, kStencilOpKeep, kStencilOpKeep,
                                       kStencilOpKeep),
                           0);
    device.AfterColorOnlyClear();
    Matrix4x4f matrices[4];
    // Lightmapped casters cast too: the pre-pass lights lightmapped pixels within the shadow
    // distance again.
    RenderTexture* map = RenderShadowMap(*loop.m_CullResults, cascades, record, drawnBounds, false, matrices);
    RenderTexture* shadows = map;
    if (map != nullptr)
    {
        // The first component is the light that remains in full shadow: strength 0.8 leaves 0.2.
        // DrawLight sets this value again with the fade terms, so this one serves the steps before
        // it, such as the collector.
        SetBuiltin("_LightShadowData", 1.0F - light.GetShadowStrength(), 0.0F, 0.0F, 0.0F);
        if (record.type != kPointLight)
            SetBuiltinMatrix("_World2Shadow", matrices[0]);
        if (record.type == kDirectionalLight)
        {
            SetCascadedShadowShaderParams(matrices, cascades.splitDistances, cascades.splitSpheres);
            // The collector reads the map itself and runs with soft filtering off. The keywords
            // are switched again right after it, because the lighting draws read the collected
            // screen texture instead of the map.
            SetShadowsKeywords(kDirectionalLight, shadowType, false, false);
            shadows = CollectDirectionalShadows(*map);
            SetShadowsKeywords(kDirectionalLight, shadowType, true, softShadows);
            // Softness for a directional light comes from blurring the collected texture. If the
            // blur gives nothing back, the sharp texture is used.
            if (shadows != nullptr && shadowType == 2 && softShadows)
                if (RenderTexture* blurred = BlurScreenShadowMap(shadows, camera.GetFar(), light.GetShadowSoftness(),
                                                                 light.GetShadowSoftnessFade()))
                    shadows = blurred;
        }
    }
    if (shadows != nullptr)
    {
        // Half a texel each way, so the four offsets point at the corners of a texel: for a
        // texture 1024 wide, 0.5 / 1024 is about 0.00049. The size is that of the texture really
        // sampled, which for a directional light is the screen texture and not the map.
        const float w = 0.5F / static_cast<float>(std::max(shadows->GetWidth(), 1));
        const float h = 0.5F / static_cast<float>(std::max(shadows->GetHeight(), 1));
        SetBuiltin("_ShadowOffsets0", -w, -h, 0.0F, 0.0F);
        SetBuiltin("_ShadowOffsets1", w, -h, 0.0F, 0.0F);
        SetBuiltin("_ShadowOffsets2", -w, h, 0.0F, 0.0F);
        SetBuiltin("_ShadowOffsets3", w, h, 0.0F, 0.0F);
        material.SetTexture(FastPropertyName("_ShadowMapTexture"), shadows);
    }
    else
        SetNoShadowsKeywords();
    // Drawing the map and collecting it bound other targets. The light buffer goes back over the
    // target's depth without a clear, since earlier lights are already in it.
    Activate(lightBuffer, targetDepth, kSurfaceFlagDepthOnTarget);
    savedMatrices.Restore();
    const Matrix4x4f identity;
    device.SetWorldMatrix(identity.m_Data);
    return shadows;
}

RenderTexture* PrePass::RenderLight(const ActiveLight& record, RenderTexture*& lightBuffer, Material& material,
                                    bool mainLight)
{
    const Light& light = *record.light;
    // 0 means that the light is fully realtime; any other value makes DrawLight treat lightmapped
    // pixels apart from the rest. Area lights are given 2 whatever their own setting is.
    const int lightLightmapMode =
        record.type == kAreaLight ? 2 : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);
    const Vector3f position = light.GetWorldPosition();
    const Matrix4x4f worldToLight = light.GetWorldToLocalMatrix();
    Matrix4x4f lightToWorld;
    InvertAffineMatrix(worldToLight, lightToWorld);
    // The buffer is made by the first light that gets here, so a view without lights does not pay
    // for one at full size. If it cannot be had, the light is skipped and the next one tries
    // again.
    if (lightBuffer == nullptr)
    {
        lightBuffer = Temporary(width, height, hdr ? device.DefaultHDRRenderTextureFormat() : kRTFormatARGB32);
        if (lightBuffer == nullptr)
            return nullptr;
        lightBuffer->SetFilterMode(kTexFilterNearest);
        Activate(*lightBuffer, targetDepth, kSurfaceFlagDepthOnTarget);
        // The starting value stands for no light: 0 with HDR and 1 without. The two buffers add
        // light up differently, which is why DrawLight also picks another pass for HDR.
        ClearColour(device, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F);
    }
    light.SetLightKeyword();
    const ColorRGBAf colour = ColorInActiveColorSpace(light.GetColor());
    const float intensity = light.GetIntensity() * 2.0F;

    // The light's matrix: a spot light's projection of its cone onto [0, 1], a cookie's tiling.
    Matrix4x4f lightMatrix = worldToLight;
    if (record.type == kSpotLight)
    {
        // The signs of the flip and of the projection cancel in the divide, so a point in light
        // space lands at 0.5 + 0.5 * cot * x / z. With a half angle of 45 degrees (cot 1), the
        // point (2, 0, 4) becomes x = -3 with w = -4, which is 0.75, and the cone's axis lands at
        // 0.5.
        const float cot = light.GetCotanHalfSpotAngle();
        Matrix4x4f projection;
        for (int k = 0; k < 16; ++k)
            projection.m_Data[k] = 0.0F;
        projection.m_Data[0] = cot;
        projection.m_Data[5] = cot;
        projection.m_Data[10] = -1.0F;
        projection.m_Data[11] = -1.0F;
        Matrix4x4f toTexture;
        toTexture.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(-0.5F, -0.5F, 1.0F));
        Matrix4x4f a, b;
        MultiplyMatrices4x4(&toTexture, &projection, &a);
        MultiplyMatrices4x4(&a, &flip, &b);
        MultiplyMatrices4x4(&b, &worldToLight, &lightMatrix);
    }
    else if (record.type == kDirectionalLight && record.hasCookie)
    {
        // The size is the width in world units that one copy of the cookie covers, centred on the
        // light: with size 10, a point 5 units to the side maps to 0.5 + 0.5 = 1. Size 0 counts as
        // 1, to avoid dividing by zero.
        const float size = light.GetCookieSize() != 0.0F ? light.GetCookieSize() : 1.0F;
        Matrix4x4f toTexture;
        toTexture.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0F / size, 1.0F / size, 0.0F));
        Matrix4x4f a;
        MultiplyMatrices4x4(&toTexture, &scale, &a);
        MultiplyMatrices4x4(&a, &worldToLight, &lightMatrix);
    }
    SetBuiltinMatrix("_LightMatrix0", lightMatrix);
    Texture* cookie = light.GetCookie();
    // A spot light without a cookie gets the built-in one. The other types pass null on, which
    // also removes the cookie the previous light left in the shared material.
    if (cookie == nullptr && record.type == kSpotLight)
        cookie = GetBuiltinSpotCookieTexture();
    material.SetTexture(FastPropertyName("_LightTexture0"), cookie);
    // The cookie is read at its finest level: where its projected coordinates jump (a cone's edge,
    // a tiled cookie's seam) the level the derivatives pick would blur it over the whole light.
    if (Glyphon::PropertySheet* sheet = material.GetPropertySheet(); sheet != nullptr)
        if (Glyphon::TexEnv* slot = sheet->GetTexEnv(FastPropertyName("_LightTexture0")); slot != nullptr)
            slot->SetSamplerValue(-8.0F);
    material.SetTexture(FastPropertyName("_LightTextureB0"), GetBuiltinAttenuationTexture());

    // A volume that crosses both clip planes loses front faces to the near plane and back faces to
    // the far one, so neither side covers all its pixels. The screen rectangle does.
    const bool asQuad = record.type == kDirectionalLight || (record.crossesNearPlane && record.crossesFarPlane);
    Glyphon::PropertySheet& globals = Glyphon::GetGlobalPropertySheet();
    globals.SetFloat(FastPropertyName("_LightAsQuad"), asQuad ? 1.0F : 0.0F);
    const float range = light.GetRange();
    // The last component is one over the squared range: range 10 gives 0.01. A range of zero or
    // less gives 0 instead of a division by zero.
    SetGlobalVector("_LightPos", position.x, position.y, position.z, range > 0.0F ? 1.0F / (range * range) : 0.0F);
    const Vector3f forward = light.GetWorldForward();
    SetGlobalVector("_LightDir", forward.x, forward.y, forward.z, 0.0F);
    SetGlobalVector("_LightColor", colour.r * intensity, colour.g * intensity, colour.b * intensity,
                    colour.a * intensity);
    // Has to come before DrawLight, which samples the texture and runs under the keywords set
    // here. It also comes after the light buffer exists, because that is the target it binds
    // again.
    RenderTexture* shadows = RenderLightShadows(record, *lightBuffer, material);
    DrawLight(record, material, lightLightmapMode, position, lightToWorld, asQuad);
    // A light's shadows are done with its draws; the main light's stay for the forward objects.
    if (shadows != nullptr && !mainLight)
    {
        // The texture is taken out of the material before it returns to the pool, so that the next
        // light cannot sample a texture that has since been reused.
        material.SetTexture(FastPropertyName("_ShadowMapTexture"), nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTemporary(shadows);
        shadows = nullptr;
    }
    return shadows;
}

void PrePass::DrawLight(const ActiveLight& record, Material& material, int lightLightmapMode, const Vector3f& position,
                        const Matrix4x4f& lightToWorld, bool asQuad)
{
    const Light& light = *record.light;

    // Only layers that some light leaves out have a stencil bit, so the others are masked away
    // here. A light that leaves out a layer whose bit is 8 gets 8 as excludedBits.
    const uint32_t excluded = ~record.cullingMask & excludedLayers;
    uint8_t excludedBits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((excluded & (1U << layer)) != 0)
            excludedBits = static_cast<uint8_t>(excludedBits | layerBits[layer]);

    const int passIndex = hdr && material.GetPassCount() >= 2 ? 1 : 0;
    // Applied here first to learn the vertex channels, which the marking draw needs before any lit
    // draw, and to give up early when the pass cannot be set.
    const Glyphon::VertexChannelMap* passChannels = material.SetPass(passIndex);
    if (passChannels == nullptr)
        return;
    ::VertexChannelMap channels;
    Glyphon::ToDeviceChannelMap(*passChannels, channels);

    // Marking needs the whole volume between the clip planes, since it counts front and back
    // faces. Lights with a lightmap mode go without it.
    const bool markVolume = record.type != kDirectionalLight && !record.crossesNearPlane && !record.crossesFarPlane &&
                            lightLightmapMode == 0;
    if (markVolume)
    {
        // Bit 4 set where the volume's back faces lie behind the surface and its front faces do
        // not: the pixels inside the volume.
        const bool anyExcluded = excludedBits != 0;
        // Inverting on a depth failure counts faces modulo two. A pixel of 0xC0 in front of the
        // volume fails against both faces and goes to 0xD0 and back, one inside fails only against
        // the back face and stays at 0xD0, and one behind fails against neither. With excluded
        // layers, a pixel holding exactly those bits plus 0xC0 is passed over and never marked.
        const CachedStencilState* mark =
            MakeStencil(device, true, 0xFF, 0x10, anyExcluded ? kFuncNotEqual : kFuncAlways, kStencilOpKeep,
                        kStencilOpKeep, kStencilOpInvert);
        device.SetStencilState(mark, anyExcluded ? (excludedBits | 0xC0) : 0);
        const BlendStateDesc noColour{kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOpAdd, 0, 0, false};
        device.SetBlendState(device.CreateBlendState(noColour), 0.0F);
        DepthStateDesc depth{false, kFuncLEqual};
        device.SetDepthState(device.CreateDepthState(depth));
        // Culling is off because both faces have to be counted in this one draw.
        RasterStateDesc raster{kCullOff, 0, 0.0F};
        device.SetRasterState(device.CreateRasterState(raster));
        DrawLightGeometry(record, position, lightToWorld, false, channels);
        // Colour writes come back with the lighting pass's own state, applied for each draw.
    }

    // A light with mode 0 treats all pixels alike in one draw. Mode 1 outside dual lightmaps draws
    // only the pixels without baked light; the remaining cases add a second draw for those that
    // have it.
    const int draws = lightLightmapMode == 0 ? 1 : (lightLightmapMode == 1 && lightmapsMode != kDualLightmapsMode ? 1 : 2);
    const bool insideVolume = record.type != kDirectionalLight && record.crossesNearPlane && !record.crossesFarPlane;
    for (int k = 0; k < draws; ++k)
    {
        int reference = 0x80;
        int readMask = 0x80;
        if (lightLightmapMode != 0)
        {
            // The first draw asks for 128 and 64 both set: pixels lit by neither lightmap nor
            // probes. The second asks for 128 set with 64 and 32 clear: pixels with baked light
            // inside the shadow range. No pixel can pass both tests, so none gets the light twice.
            reference = k == 0 ? 0xC0 : 0x80;
            readMask = k == 0 ? 0xC0 : 0xE0;
        }
        // These bits join the mask but not the reference, so they must be 0 in the pixel. With
        // excludedBits 8 and a marked volume the mask is 0x98 and the reference 0x90: a marked
        // pixel 0xD0 passes, while 0xC8 gives 0x88 and is left unlit.
        readMask |= excludedBits;
        if (markVolume)
        {
            reference |= 0x10;
            readMask |= 0x10;
        }
        const bool second = k == 1;
        SetBuiltin("vorta_LightmapFade", fade.x, fade.y, second ? fade.z : 0.0F, second ? fade.w : 0.0F);
        SetBuiltin("_LightShadowData", 1.0F - light.GetShadowStrength(), fade.y, second ? 0.0F : fade.z,
                   second ? 0.0F : fade.w);
        // Set again for each draw, after the fade values it is to use. The stencil, depth and
        // raster states have to follow it, because applying the pass brings in the material's own.
        passChannels = material.SetPass(passIndex);
        if (passChannels == nullptr)
            return;
        // The mark is zeroed on pass, fail and depth failure alike. The front faces drawn here
        // cover the same area as the marked volume, so bit 4 is clear again for the next light.
        const int op = markVolume ? kStencilOpZero : kStencilOpKeep;
        const CachedStencilState* test = MakeStencil(device, true, static_cast<uint8_t>(readMask),
                                                     markVolume ? 0x10 : 0x00, kFuncEqual, op, op, op);
        device.SetStencilState(test, reference);
        // With the camera inside the volume the near plane cuts front faces away, so the back
        // faces are drawn instead and pass where they lie behind the surface. From outside, front
        // faces pass where they lie in front of it.
        DepthStateDesc depth{false, insideVolume ? kFuncGreater : kFuncLEqual};
        device.SetDepthState(device.CreateDepthState(depth));
        RasterStateDesc raster{insideVolume ? kCullFront : kCullBack, 0, 0.0F};
        device.SetRasterState(device.CreateRasterState(raster));
        DrawLightGeometry(record, position, lightToWorld, asQuad, channels);
    }
}

RenderTexture* PrePass::RenderLighting(const ActiveLights& lights, RenderTexture& normals,
                                       RenderTexture*& lightBuffer)
{
    Material* material = EnsureMaterial(s_Resources.lighting, "Hidden/Internal-PrePassLighting");
    // The margin gives flat geometry some thickness: a floor at height 0 then reaches from -0.01
    // to 0.01. Empty bounds are left alone, since growing them could hide that they are empty,
    // which RenderLightShadows uses to skip shadows.
    if (!drawnBounds.IsEmpty())
        drawnBounds = MinMaxAABB(drawnBounds.m_Min - Vector3f(0.01F, 0.01F, 0.01F),
                                 drawnBounds.m_Max + Vector3f(0.01F, 0.01F, 0.01F));
    const DeviceCapabilities& caps = GetGraphicsCaps();
    Glyphon::PropertySheet& globals = Glyphon::GetGlobalPropertySheet();
    // The target's own depth can be sampled directly only when the device supports both kinds of
    // depth texture and the target exposes an ID for it. Otherwise the global texture is left as
    // it was.
    if (caps.hasNativeDepthTexture && caps.hasPackedDepthStencilTexture && target.GetDepthTextureID() != 0)
        globals.SetTextureWithID(FastPropertyName("_CameraDepthTexture"), target.GetDepthTextureID(), normals.GetWidth(),
                                 normals.GetHeight(), 1.0F / static_cast<float>(normals.GetWidth()),
                                 1.0F / static_cast<float>(normals.GetHeight()), 1.0F, 1.0F);
    globals.SetTexture(FastPropertyName("_CameraNormalsTexture"), &normals);
    // Light volumes and quads have to be filled to reach their pixels, even when the scene is
    // drawn as wireframe. The setting is put back before the return.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const Matrix4x4f identity;
    device.SetWorldMatrix(identity.m_Data);
    RenderTexture* mainLightShadows = nullptr;
    if (material != nullptr)
    {
        const int mainLight = lights.hasMainLight ? 0 : -1;
        for (size_t i = 0; i < lights.lights.size(); ++i)
            if (static_cast<int>(i) != mainLight && lights.lights[i].onScreen && lights.lights[i].light != nullptr)
                RenderLight(lights.lights[i], lightBuffer, *material, false);
        // The main light comes last, so that no other light overwrites the shadow values it sets.
        // Its shadow texture then goes to the loop, which keeps it beyond this pass for the
        // forward objects.
        if (mainLight == 0 && !lights.lights.empty() && lights.lights[0].light != nullptr)
            mainLightShadows = RenderLight(lights.lights[0], lightBuffer, *material, true);
        if (mainLightShadows != nullptr)
            loop.AddTempTexture(mainLightShadows);
        material->SetTexture(FastPropertyName("_ShadowMapTexture"), nullptr);
    }
    SetNoShadowsKeywords();
    // The lights changed these values draw by draw, so they are set here once more for the final
    // pass.
    const bool dual = lightmapsMode == kDualLightmapsMode;
    SetBuiltin("vorta_LightmapFade", fade.x, fade.y, dual ? fade.z : 1.0F, dual ? fade.w : 1.0F);
    device.SetStencilState(MakeStencil(device, false, 0xFF, 0xFF, kFuncAlways, kStencilOpKeep, kStencilOpKeep,
                                       kStencilOpKeep),
                           0);
    // No light made a buffer, so a small one filled with the value for no light takes its place.
    // It is bound without the target's depth, and the device is told that this depth is still
    // needed.
    if (lightBuffer == nullptr)
    {
        lightBuffer = Temporary(16, 16, kRTFormatARGB32);
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer);
            ClearColour(device, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F);
            device.MarkRestoreExpected(targetDepth);
        }
    }
    device.SetWireframe(wireframe);
    return mainLightShadows;
}

void PrePass::RenderFinalPass(RenderTexture* lightBuffer)
{
    RenderTexture::SetActive(&target, 0, -1, 1);
    const RectInt rect = RoundRectToInt(loop.m_RenderRect);
    device.SetViewport(rect.x, rect.y, rect.width, rect.height);
    // Conversion on write applies only when linear colours go straight into an sRGB target; an HDR
    // target keeps linear values. It is switched off again at the end, so that later drawing does
    // not inherit it.
    device.SetSRGBWrite(!hdr && linear && target.GetSRGB());
    camera.ClearNoSkybox(true, loop.m_RenderRect);
    // The fallback has to match what the lighting pass clears to: black is no light with HDR and
    // white is no light without it.
    Glyphon::GetGlobalPropertySheet().SetTexture(
        FastPropertyName("_LightBuffer"),
        lightBuffer != nullptr ? static_cast<Texture*>(lightBuffer)
                               : (hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture()));
    static const int kHDRKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (hdr)
        g_ShaderKeywords.Enable(kHDRKeyword);
    else
        g_ShaderKeywords.Disable(kHDRKeyword);
    const LightProbes* probes = GetLightProbes();
    const bool useProbes = probes != nullptr && probes->GetProbeCount() > 0;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientInActiveColorSpace() : ColorRGBAf(0, 0, 0, 0);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
    auto stateOf = [&](const RenderObjectData& object, BaseRenderer& renderer, int p) {
        return static_cast<uint64_t>(static_cast<uint32_t>(object.material->GetInstanceID())) << 24 ^
               static_cast<uint64_t>(object.lightmapIndex) << 8 ^ static_cast<uint64_t>(p) ^
               static_cast<uint64_t>(renderer.GetPropertyBlockHash()) << 40;
    };
    auto apply = [&](const RenderObjectData& object, BaseRenderer& renderer, int subShader, int p) {
        static const Vector4f kIdentity(1, 1, 0, 0);
        // Objects in a static batch can share a single apply call, so they take the identity
        // instead of one renderer's own tiling and offset.
        const Vector4f& st = object.staticBatchKey != 0 ? kIdentity : renderer.GetLightmapTilingOffset();
        const float tilingOffset[4] = {st.x, st.y, st.z, st.w};
        SetupObjectLightmaps(lightmapSettings, object.lightmapIndex, tilingOffset, false);
        float sh[kSHCoefficientFloats] = {};
        if (useProbes && UsesLightProbes(renderer))
        {
            // Cast by reference, which throws on a mismatch. UsesLightProbes has just confirmed
            // the type, so that test must stay in front of it.
            auto& full = dynamic_cast<Renderer&>(renderer);
            int cell = -1;
            float weights[4];
            float extrusion = 0.0F;
            probes->GetInterpolatedLightProbe(full.GetLightProbePosition(object.node->worldAABB.GetCenter()), &full, sh,
                                              cell, weights, extrusion);
        }
        // Two times the square root of pi: the constant term that evaluates to the ambient.
        constexpr float kAmbientScale = 3.544908F;
        // Added to what the probe gave, or to zero without probes. The constant term is later
        // multiplied by about 0.2821, so an ambient of 0.2 is stored as 0.709 and evaluates to 0.2
        // again.
        sh[0] += ambient.r * kAmbientScale;
        sh[1] += ambient.g * kAmbientScale;
        sh[2] += ambient.b * kAmbientScale;
        SetSHShaderParams(sh);
        return ApplyPass(object, renderer, subShader, p);
    };
    DrawPasses(*this, Glyphon::kLightModePrePassFinal, stateOf, apply);
    device.SetSRGBWrite(false);
}
} // namespace

namespace PrePassRenderLoop
{
// The argument is the light's height as a share of the viewport. Above a quarter the finer mesh is
// used, as its outline fits the sphere more closely; exactly 0.25 still gets the coarser one.
const char* PointLightVolumeMesh(float screenHeight)
{
    return screenHeight > 0.25F ? "icosphere.fbx" : "icosahedron.fbx";
}

void Render(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& leftovers,
            Outputs& outputs, const ActiveLights& activeLights, bool linearColorSpace)
{
    // Reset before the first return, so that the caller never sees textures from an earlier frame.
    outputs = Outputs();
    Camera& camera = *loop.m_Camera;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return;
    // Without a texture to draw into there is no depth to light from: everything draws forward.
    if (target == nullptr || (!target->IsCreated() && !target->Create()) || !target->GetDepthSurface().IsValid())
    {
        for (const RenderObjectData& object : objects)
            if (RenderObjectData* copy = leftovers.push_back())
                *copy = object;
        return;
    }
    GfxDevice& device = *devicePtr;
    // Sorts the caller's array in place. It has to happen before the subshader list and the
    // stencil values are built, because both refer to objects by index.
    std::sort(objects.begin(), objects.end(), PrePassObjectLess);
    // Initialised by position in the order of the struct's fields. The values that depend on the
    // camera, the quality level and the lightmaps are filled in below.
    PrePass pass{loop, camera, device, objects, *target, target->GetDepthSurface(), 0, 0, {}, 0, MinMaxAABB(),
                 false, false, kSingleLightmapsMode, Vector4f(), {}, false, 0, false, ShadowCascadeData()};
    pass.width = target->GetWidth();
    pass.height = target->GetHeight();
    pass.hdr = camera.GetUsingHDR();
    pass.linear = linearColorSpace;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    pass.lightmapsMode = lightmapSettings != nullptr ? lightmapSettings->GetLightmapsMode() : kSingleLightmapsMode;
    pass.shadowsWanted = AreShadowsWanted();
    pass.qualityShadows = GetShadowQualityInfo().shadows;
    pass.softShadows = AreSoftShadowsEnabled(GetShadowDeviceInfo(), GetShadowQualityInfo());
    pass.subShaders.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        pass.subShaders[i] = pass.PrePassSubShader(objects[i]);

    Vector4f centreAndType;
    if (loop.m_CullResults != nullptr)
        CalculateLightShadowFade(loop.m_CullResults->shadowCullData.camera, CurrentShadowQuality(), 1.0F, pass.fade,
                                 centreAndType);
    SetBuiltin("vorta_LightmapFade", pass.fade.x, pass.fade.y, pass.fade.z, pass.fade.w);
    SetBuiltin("vorta_ShadowFadeCenterAndType", centreAndType.x, centreAndType.y, centreAndType.z, centreAndType.w);
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientInActiveColorSpace() : ColorRGBAf(0, 0, 0, 0);
    SetBuiltin("vorta_Ambient", ambient.r, ambient.g, ambient.b, ambient.a);

    std::vector<uint32_t> masks;
    if (LightManager* lights = GetLightManagerPtr())
        for (ListNode<Light>* node = lights->GetAllLights().Begin(); node != lights->GetAllLights().End();
             node = node->GetNext())
            masks.push_back(node->GetOwner()->GetCullingMask());
    // Taken from all lights of the manager, not just those in view. The bits must be ready before
    // the base pass, which writes them into the stencil.
    pass.excludedLayers = ExcludedLightLayers(masks.data(), static_cast<int>(masks.size()));
    BuildLightLayerBits(pass.layerBits, pass.excludedLayers);
    // Until the matching call below, the stencil belongs to this loop: the base pass sets its
    // state before the material's pass is applied, and a pass with a stencil of its own must not
    // replace it. A return added between the two calls would leave it disallowed.
    Glyphon::SetStencilAllowed(false);

    // Fills the leftovers as it goes. Without a normals buffer lighting is skipped, and the final
    // pass reads the built-in texture for no light.
    RenderTexture* normals = pass.RenderBasePass(leftovers);
    outputs.normalsBuffer = normals;
    RenderTexture* lightBuffer = nullptr;
    if (normals != nullptr)
    {
        // The forward objects' depth joins the target's when the depth texture is asked for.
        const DeviceCapabilities& caps = GetGraphicsCaps();
        ScriptMapper* mapper = GetScriptMapper();
        Shader* depthShader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthTexture") : nullptr;
        const bool depthAsked = (camera.GetDepthTextureMode() & 1) != 0;
        const bool mainLightCasts = activeLights.hasMainLight && !activeLights.lights.empty() &&
                                    activeLights.lights[0].light != nullptr &&
                                    activeLights.lights[0].light->GetShadows() != 0;
        if (caps.hasNativeDepthTexture && caps.hasPackedDepthStencilTexture && (depthAsked || mainLightCasts) &&
            !leftovers.empty() && depthShader != nullptr && depthShader->IsSupported())
        {
            // For the main light's shadows alone only the forward objects that receive them
            // need their depth there (the collector reads it).
            dynamic_array<RenderObjectData> receivers;
            if (!depthAsked)
                for (const RenderObjectData& object : leftovers)
                {
                    const BaseRenderer* renderer = RendererOf(object);
                    const Glyphon::RuntimeShader* runtime =
                        object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
                    if (renderer != nullptr && renderer->GetReceiveShadows() && runtime != nullptr &&
                        runtime->perPathSubShader[Glyphon::kRenderPathForward] >= 0)
                        if (RenderObjectData* copy = receivers.push_back())
                            *copy = object;
                }
            // When the camera asks for the depth texture, the depth of all leftovers has to be in
            // it. It is drawn before the lighting pass, since the shadow collector works from the
            // finished depth.
            const dynamic_array<RenderObjectData>& drawn = depthAsked ? leftovers : receivers;
            if (!drawn.empty())
            {
                Activate(*normals, pass.targetDepth, 0);
                RenderObjectsWithReplacement(drawn, *depthShader, "RenderType");
            }
        }
        outputs.mainLightShadows = pass.RenderLighting(activeLights, *normals, lightBuffer);
    }
    Glyphon::SetStencilAllowed(true);
    // The stencil still holds the base pass's values. Cameras that ask for it get it zeroed, after
    // the last light has tested it and before materials may use their own stencil again. The
    // colour array is only there to fill the argument.
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float none[4] = {0, 0, 0, 0};
        device.Clear(kClearStencil, none, 1.0F, 0);
    }
    pass.RenderFinalPass(lightBuffer);
    if (lightBuffer != nullptr)
    {
        device.SetRenderSurfaceFlags(lightBuffer->GetColorSurface(), 0, static_cast<uint32_t>(-4));
        device.SetRenderSurfaceFlags(lightBuffer->GetDepthSurface(), 0, static_cast<uint32_t>(-4));
    }
    if ((camera.GetDepthTextureMode() & 2) != 0 && normals != nullptr)
        if (Material* combine = EnsureMaterial(s_Resources.combine, "Hidden/Internal-CombineDepthNormals"))
            if (RenderTexture* depthNormals = pass.Temporary(pass.width, pass.height, kRTFormatARGB32))
            {
                RenderTexture::SetActive(depthNormals);
                ClearColour(device, 0.5F, 0.5F, 1.0F, 1.0F);
                ImageFilters::BlitMaterial(nullptr, depthNormals, combine, 0, true);
                Glyphon::GetGlobalPropertySheet().SetTexture(FastPropertyName("_CameraDepthNormalsTexture"),
                                                             depthNormals);
                outputs.depthNormals = depthNormals;
                // The blit left another texture bound, so the target and the camera's viewport are
                // put back for whatever is drawn next.
                RenderTexture::SetActive(target, 0, -1, 1);
                const RectInt rect = RoundRectToInt(loop.m_RenderRect);
                device.SetViewport(rect.x, rect.y, rect.width, rect.height);
            }
    device.SetViewMatrix(loop.m_WorldToCameraMatrix.m_Data);
}
} // namespace PrePassRenderLoop

// The AND keeps the layers that every light reaches, and its complement gives those that at least
// one light leaves out. Masks 0xFFFFFFFF and 0xFFFFFEFF give 0x100, which is layer 8. A mask of 0
// counts as full, since it would otherwise mark all 32 layers, and with no lights the result is 0.
uint32_t ExcludedLightLayers(const uint32_t* cullingMasks, int count)
{
    uint32_t all = 0xFFFFFFFFU;
    for (int i = 0; i < count; ++i)
        all &= cullingMasks[i] == 0 ? 0xFFFFFFFFU : cullingMasks[i];
    return ~all;
}

// Hands out bits 3 down to 0 to the excluded layers in ascending order. If layers 8 and 10 are
// excluded, 8 gets the value 8 and 10 gets 4. There is room for four: from the fifth on, a layer
// gets 0 and the lights' stencil test cannot tell it apart. The bits stay below bit 4, which marks
// light volumes.
void BuildLightLayerBits(uint8_t layerBits[32], uint32_t excludedLayers)
{
    int nextBit = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        layerBits[layer] = 0;
        if ((excludedLayers & (1U << layer)) != 0 && nextBit >= 0)
            layerBits[layer] = static_cast<uint8_t>(1U << nextBit--);
    }
}

// Sorting layer, order and queue come first because they fix what is drawn before what. The next
// keys bring equal state together, since DrawPasses only joins neighbours, and larger batch keys
// go first, so unbatched objects (0) follow the batched ones. Among equals the greater
// sortDistance goes first. Equal objects compare false both ways, as std::sort requires, and both
// must have a material.
bool PrePassObjectLess(const RenderObjectData& a, const RenderObjectData& b)
{
    if (SortingLayer(a.sortingKey) != SortingLayer(b.sortingKey))
        return SortingLayer(a.sortingKey) < SortingLayer(b.sortingKey);
    if (SortingOrder(a.sortingKey) != SortingOrder(b.sortingKey))
        return SortingOrder(a.sortingKey) < SortingOrder(b.sortingKey);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    const int materialA = a.material->GetInstanceID(), materialB = b.material->GetInstanceID();
    if (materialA != materialB)
        return materialA < materialB;
    return a.sortDistance > b.sortDistance;
}
