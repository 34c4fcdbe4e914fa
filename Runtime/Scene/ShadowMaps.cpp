/*
 * Renders the shadow map of one light and produces the matrices that take world positions into it.
 * RenderShadowMap drives the work: it picks the cascade splits, sizes the map and shrinks it to
 * the memory budget, takes it from the temporary pool, gathers the casters, then draws six cube
 * faces, one spot view or up to four directional tiles. Each view sets the device matrices first
 * and then calls RenderShadowCasters, which sorts the casters into batches and draws them.
 * Directional cascades are fitted by FitCascade before the casters are sorted into them. The draw
 * counter is the file's one piece of state that lasts between calls.
 */
#include "Runtime/Scene/ShadowMaps.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Renderer kinds that draw a directional light's shadow in one cascade whatever the quality
// level asks: this device's and the other mobile one.
constexpr int kOneCascadeRenderers[2] = {kGfxRendererOpenGLES20, 11};
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Counts sort records, one per caster part and view, not batches. It grows until
// ResetShadowCasterDrawCount is called.
uint32_t s_ShadowCasterDrawCount = 0;

// Maps clip space -1..1 to texture space 0..1 in x, y and z.
Matrix4x4f TextureScaleBias()
{
    // Each axis becomes 0.5 * v + 0.5, so -1 goes to 0, 0 to 0.5 and 1 to 1.
    Matrix4x4f m;
    m.SetScale(Vector3f(0.5F, 0.5F, 0.5F));
    m.Get(0, 3) = 0.5F;
    m.Get(1, 3) = 0.5F;
    m.Get(2, 3) = 0.5F;
    return m;
}

// 100 gives 128 and 128 stays 128; zero and negative values give 1. The cap at 1 << 30 keeps the
// shift from overflowing an int.
int RoundUpToPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Does the perspective divide. When w is almost zero the undivided point is returned, which avoids
// infinities but is not a projected position.
Vector3f TransformPointProjected(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) > 1e-7F)
        return Vector3f(x / w, y / w, z / w);
    return Vector3f(x, y, z);
}

void SetGlobalVector(const char* name, const Vector4f& value)
{
    Glyphon::GetGlobalPropertySheet().SetVectorValues(FastPropertyName(name), value.x, value.y, value.z, value.w);
}

// The applied shadow-caster pass of a part: its sub-shader's own, else the shader's shared one.
const Glyphon::VertexChannelMap* ApplyCasterPass(const ShadowCasterPart& part)
{
    // Null from this function means there is no pass to draw with; RenderShadowCasters then skips
    // the part.
    const Glyphon::RuntimeShader* runtime = part.shader->GetRuntimeShader();
    if (runtime == nullptr || part.subShaderIndex < 0 ||
        part.subShaderIndex >= static_cast<int>(runtime->subShaders.size()))
        return nullptr;
    int subShader = part.subShaderIndex;
    int pass = runtime->subShaders[static_cast<size_t>(subShader)]->shadowCasterPass;
    if (pass < 0)
    {
        // The shared pass sits in one of the sub-shaders: find where.
        const Glyphon::Pass* shared = part.shader->GetShadowCasterPass();
        // The outer condition also tests pass, because the break leaves just the inner loop. The
        // sub-shader index must move along with the pass index, since a pass number has meaning
        // only within its own sub-shader.
        for (size_t s = 0; s < runtime->subShaders.size() && pass < 0; ++s)
        {
            const std::vector<Glyphon::Pass*>& passes = runtime->subShaders[s]->passes;
            for (size_t p = 0; p < passes.size(); ++p)
                if (passes[p] == shared)
                {
                    subShader = static_cast<int>(s);
                    pass = static_cast<int>(p);
                    break;
                }
        }
        if (pass < 0)
            return nullptr;
    }
    return part.material->SetPassWithShader(pass, part.shader, subShader);
}

// What stays the same for the cascades of one light; FitCascade gets the cascade index separately.
// The axes are the light's, in world space, and the tile size is in texels.
struct CascadeFitInput
{
    const ShadowCullData* cull = nullptr;
    const ShadowCascadeData* cascades = nullptr;
    // Set only for a perspective camera, while projection holds the raw quality value. An
    // orthographic camera under stable fit therefore has false here and 1 there, and is fitted to
    // its slice corners.
    bool stableFit = false;
    int projection = 0;
    MinMaxAABB casterBounds;
    MinMaxAABB receiverBounds;
    Vector3f right, up, forward;
    int tileWidth = 0;
    int tileHeight = 0;
};

// Fits an orthographic light view around one slice of the camera frustum. Enabled is set on the
// last line, after the matrices are complete, so an early return leaves the cascade at its reset
// state and RenderShadowMap skips it.
void FitCascade(const CascadeFitInput& in, int index, ShadowCascadeInfo& out)
{
    const ShadowCullData& cull = *in.cull;
    out = ShadowCascadeInfo();
    out.outerSphereCenter = Vector3f::zero;
    out.outerSphereRadius = -1e9F;
    const float cameraNear = cull.cameraNear;
    const float cameraFar = cull.cameraFar;
    Matrix4x4f inverseProjection;
    float t = 1.0F;
    if (in.stableFit)
    {
        // The slices must reach as far as the frustum's corner edges stay inside a sphere of
        // radius 1 - f centred f along the view axis, in units of the shadow distance. k is the
        // far corner's distance over the far clip, and t is the larger root of k*k*t*t - 2*f*t +
        // f*f = (1-f)*(1-f). With k = 1.25 and f = 0.4, s is about 0.687 and t about 0.70, so the
        // cascades end at 70 percent of the shadow distance.
        InvertMatrixByElimination(cull.camera.projection, inverseProjection);
        const Vector3f corner = TransformPointProjected(inverseProjection, Vector3f(1, 1, 1));
        const float k = cameraFar != 0.0F ? Magnitude(corner) / cameraFar : 0.0F;
        const float f = ComputeShadowSphereOffset(cull.camera.fieldOfView);
        const float s = std::sqrt(std::max(0.0F, k * k * (1 - f) * (1 - f) - k * k * f * f + f * f));
        t = k != 0.0F ? (s + f) / (k * k) : 1.0F;
    }
    const float range = cameraFar - cameraNear;
    // The share of the camera's near-to-far range that gets shadows. Near 0.3, far 1000, shadow
    // distance 50 and t = 1 give about 0.05. The negated comparison below also rejects NaN, as
    // well as a shadow distance that ends before the near plane.
    const float e = range != 0.0F ? (cull.shadowDistance * t - cameraNear) / range : 0.0F;
    if (!(e > 1e-5F))
        return;
    Vector3f corners[8];
    // The inverse projection gives corners in view space, the culling matrix gives them in world
    // space. Stable fit measures its sphere in view space and moves the centre to world space
    // afterwards.
    GetFrustumCorners(in.stableFit ? inverseProjection : cull.cullClipToWorld, corners);
    // Split fractions cover the shadow range alone, so they are scaled by e into fractions of the
    // whole frustum. For the second of four cascades with e = 0.3 the slice runs from 0.02 to
    // 0.06.
    const float f0 = in.cascades->splitFractions[index] * e;
    const float f1 = in.cascades->splitFractions[index + 1] * e;
    Vector3f slice[8];
    LerpFrustumSlice(corners, f0, f1, slice);
    out.minViewDistance = cameraNear + f0 * range;
    out.maxViewDistance = cameraNear + f1 * range;

    std::vector<Vector3f> hull;
    if (!in.stableFit)
    {
        // An empty result means this slice has nothing to fit. The cascade stays disabled, but its
        // view and projection still get valid values.
        CalculateFrustumBoxLightVolumePoints(slice, in.forward, in.receiverBounds, hull);
        if (hull.empty())
        {
            out.viewMatrix.SetIdentity();
            out.projectionMatrix.SetOrtho(-1, 1, -1, 1, 0.1F, 10.0F);
            return;
        }
    }

    const Vector3f c = (in.casterBounds.m_Min + in.casterBounds.m_Max) * 0.5F;
    const float q = Magnitude(in.casterBounds.m_Max - in.casterBounds.m_Min) * 0.5F;
    // The measuring origin lies 1.2 half diagonals before the casters' centre. No point of the
    // caster box is farther than q from that centre, so its casters have a depth of at least 0.2 *
    // q from here.
    const Vector3f origin = c - in.forward * (1.2F * q);
    Vector3f boxCorners[8];
    GetMinMaxAABBVertices(UnionMinMaxAABB(in.casterBounds, in.receiverBounds), boxCorners);
    // Receivers count in the depth range too, so that a receiver behind the last caster still
    // falls between the near and far planes.
    float zMin = kInfinity, zMax = -kInfinity;
    for (const Vector3f& p : boxCorners)
    {
        const float z = Dot(p - origin, in.forward);
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
    }
    const float zc = (zMin + zMax) * 0.5F;
    // A flat scene along the light still needs a depth range.
    const float h = std::max((zMax - zMin) * 0.5F, 1e-4F);

    float xMin = kInfinity, xMax = -kInfinity, yMin = kInfinity, yMax = -kInfinity;
    // Widens the rectangle across the light, measured from origin along the light's right and up
    // axes.
    auto grow = [&](const Vector3f& p) {
        const float x = Dot(p - origin, in.right);
        const float y = Dot(p - origin, in.up);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    // Close fit wraps the light volume's points; the next branch wraps the bare slice corners.
    // Both change size as the camera turns, unlike the sphere of the last branch.
    if (!in.stableFit && in.projection == 0)
        for (const Vector3f& p : hull)
            grow(p);
    else if (!in.stableFit)
        for (const Vector3f& p : slice)
            grow(p);
    else
    {
        // A sphere keeps its radius when the camera rotates. The map's extent, and with it the
        // world size of a texel, stays constant, which the snapping below needs to hold shadow
        // edges still.
        Vector3f center;
        float r = 0.0F;
        CalculateBoundingSphereOfFrustumSlice(slice, center, r);
        // The centre is in view space, where the camera looks down -z, so its distance ahead is
        // the absolute z. The cascade cannot reach beyond the sphere's far side.
        out.maxViewDistance = std::min(out.maxViewDistance, std::fabs(center.z) + r);
        const Vector3f world = cull.camera.cameraToWorld.MultiplyPoint3(center);
        out.outerSphereCenter = world;
        out.outerSphereRadius = r;
        const float x = Dot(world - origin, in.right);
        const float y = Dot(world - origin, in.up);
        xMin = x - r;
        xMax = x + r;
        yMin = y - r;
        yMax = y + r;
    }
    const float xExtent = xMax - xMin;
    const float yExtent = yMax - yMin;
    // Stops untouched infinite limits, a flat rectangle and NaN before they become a projection
    // with a zero width or height.
    if (!(xExtent > 0.0F) || !(yExtent > 0.0F))
        return;
    Vector3f center = origin + in.right * ((xMin + xMax) * 0.5F) + in.up * ((yMin + yMax) * 0.5F) + in.forward * zc;
    // Whole texels across the light, so a still light's map does not shimmer as the camera moves.
    const float texelX = xExtent / static_cast<float>(std::max(in.tileWidth, 1));
    const float texelY = yExtent / static_cast<float>(std::max(in.tileHeight, 1));
    // Removes the part of the centre that is not a whole number of texels. With a texel of 0.1, a
    // coordinate of 12.34 becomes 12.3; fmod keeps the sign, so -12.34 becomes -12.3. Depth along
    // the light is left alone.
    center -= in.right * std::fmod(Dot(in.right, center), texelX) + in.up * std::fmod(Dot(in.up, center), texelY);
    out.lightCenter = center;

    // Scene depth spans h on either side of the centre. For h = 10 the light starts 11 units
    // before it, near is 1 and far is 22, and the scene occupies 1 to 21: it begins exactly at the
    // near plane and has one unit spare at the back.
    const Vector3f lightOrigin = center - in.forward * (1.1F * h);
    out.projectionMatrix.SetOrtho(-xExtent * 0.5F, xExtent * 0.5F, -yExtent * 0.5F, yExtent * 0.5F, 0.1F * h,
                                  2.2F * h);
    out.lightMatrix.SetPositionAndBasis(lightOrigin, in.right, in.up, in.forward);
    Matrix4x4f view;
    InvertAffineMatrix(out.lightMatrix, view);
    // The light looks along its +z axis but the projection expects a view looking down -z, so the
    // depth row changes sign.
    for (int column = 0; column < 4; ++column)
        view.Get(2, column) = -view.Get(2, column);
    out.viewMatrix = view;
    out.worldToClipMatrix = out.projectionMatrix * out.viewMatrix;
    // Covers the full 0..1 square. RenderShadowMap later shrinks it into the cascade's tile.
    out.shadowMatrix = TextureScaleBias() * out.worldToClipMatrix;
    out.nearPlane = 0.1F * h;
    out.farPlane = 2.2F * h;
    out.enabled = true;
}

// Cube face rows: x, y and z of the view rotation.
const Vector3f kCubeFaceAxes[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

void SetMatricesAndPlanes(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection.m_Data);
    device.SetViewMatrix(view.m_Data);
    // Gets nothing but the device, so it must follow the two matrix calls.
    SetClippingPlanes(device);
}

// Depth 1 is the farthest value, so texels that no caster covers do not shadow anything.
void ClearShadowTarget(GfxDevice& device)
{
    const float white[4] = {1, 1, 1, 1};
    device.Clear(kClearAll, white, 1.0F, 0);
}
} // namespace

ShadowCascadeData::ShadowCascadeData()
{
    // The w slot holds a squared radius. No squared distance is below minus infinity, so an unset
    // sphere contains no point.
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0, 0, 0, -kInfinity);
}

// Each cascade is twice as long as the one before. From 0 to 150, four cascades split at 10, 30
// and 70, and two split at 50. Counts other than 2 and 4 are treated as 1, and entries past the
// count are not written, so the caller has to fill them.
void CalculateCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float outDistances[5],
                            float outFractions[5])
{
    outFractions[0] = 0.0F;
    if (cascadeCount == 4)
    {
        outFractions[1] = 1.0F / 15.0F;
        outFractions[2] = 3.0F / 15.0F;
        outFractions[3] = 7.0F / 15.0F;
    }
    else if (cascadeCount == 2)
        outFractions[1] = 1.0F / 3.0F;
    const int count = cascadeCount == 2 || cascadeCount == 4 ? cascadeCount : 1;
    outFractions[count] = 1.0F;
    for (int i = 0; i <= count; ++i)
        outDistances[i] = nearPlane + (farPlane - nearPlane) * outFractions[i];
}

// Picks a size from the light's screen coverage, clamps it, rounds up to a power of two and then
// halves it once per shift step. For a directional light in a 1920 x 1080 view, 1920 * 3.8 is
// 7296, which clamps to 4096 where memory and device allow; a shift of 1 leaves 2048.
void CalculateShadowMapSize(const ShadowMapSizeInput& input, int& outWidth, int& outHeight)
{
    const bool large = input.videoMemoryMB >= 480.0F;
    const float w = input.viewWidth;
    const float h = input.viewHeight;
    int size = 128;
    int low = 128;
    int high = 128;
    switch (input.lightType)
    {
    case kSpotLight:
        size = static_cast<int>(2.0F * std::max(input.lightRectWidth * w, input.lightRectHeight * h));
        low = 16;
        high = std::min(input.maxRenderTextureSize, large ? 2048 : 1024);
        break;
    case kDirectionalLight:
        size = static_cast<int>(static_cast<float>(static_cast<int>(std::max(w, h))) * 3.8F);
        low = 32;
        high = std::min(input.maxRenderTextureSize, large ? 4096 : 2048);
        break;
    case kPointLight:
        size = static_cast<int>(std::max(input.lightRectWidth * w, input.lightRectHeight * h));
        low = 16;
        high = std::min(input.maxCubemapSize, large ? 1024 : 512);
        break;
    default: break;
    }
    // The lower bound is itself capped, since std::clamp requires low not to exceed high and a
    // device limit could be smaller than 16 or 32.
    size = std::clamp(size, std::min(low, high), high);
    size = RoundUpToPowerOfTwo(size) >> std::clamp(input.resolutionShift, 0, 3);
    outWidth = size;
    // Two cascades lie side by side, so half the height keeps their tiles square: 2048 x 1024
    // holds two of 1024 x 1024.
    outHeight = input.cascadeCount == 2 ? size / 2 : size;
}

bool FitShadowMapToBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                          uint64_t usedBytes)
{
    const int64_t usedKB = static_cast<int64_t>(usedBytes / 1024);
    // The map may use under 30 percent of the memory still free: 512 MB with 112 MB in use leaves
    // 400 MB and a budget of 122880 KB. Signed arithmetic keeps an overdrawn total negative
    // instead of wrapping to a huge budget.
    const int64_t budgetKB =
        static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(videoMemoryMB * 1024.0F) - usedKB) * 0.3);
    while (static_cast<int64_t>(RenderTexture::EstimateMemorySize(width, height, 1, colorFormat, kDepthFormat16,
                                                                  cube ? kTexDimCUBE : kTexDim2D, false) /
                                1024) >= budgetKB)
    {
        // Tested before halving, so a map already below 10 on a side is halved one last time and
        // then fails the minimum of 5. This also ends the loop when the budget is zero or
        // negative.
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}

// Quantises projected depth to 14 bits for sorting: 0.5 gives 8191. Depths below 0 share key 0 and
// depths above 1 share the largest key, so order is lost out there but the key never spills into
// the bits above.
uint32_t ShadowCasterDepthKey(const Matrix4x4f& worldToClip, const Vector3f& center)
{
    const float z = worldToClip.Get(2, 0) * center.x + worldToClip.Get(2, 1) * center.y +
                    worldToClip.Get(2, 2) * center.z + worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * center.x + worldToClip.Get(3, 1) * center.y +
                    worldToClip.Get(3, 2) * center.z + worldToClip.Get(3, 3);
    const float depth = w != 0.0F ? z / w : 0.0F;
    if (depth > 1.0F)
        return 0x3FFFU;
    return static_cast<uint32_t>(std::max(0.0F, depth) * 16383.0F) & 0x3FFFU;
}

// Makes one record per part of each caster visible in the given cascade bit. Records carry indices
// into both arrays, so those must not change before the records are drawn.
void BuildShadowCasterSortRecords(int bitIndex, const dynamic_array<ShadowCaster>& casters,
                                  const dynamic_array<ShadowCasterPart>& parts, const Matrix4x4f& worldToClip,
                                  dynamic_array<ShadowCasterSortRecord>& out)
{
    out.clear();
    const uint32_t bit = 1U << bitIndex;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        if ((caster.visibleCascades & bit) == 0 || caster.renderer == nullptr)
            continue;
        const TransformInfo& info = caster.renderer->GetTransformInfo();
        const uint32_t depthKey = ShadowCasterDepthKey(worldToClip, caster.worldAABB.m_Center);
        // Depth takes bits 0 to 13, the transform type bits 14 and 15, and the mesh key starts at
        // bit 16. Sorting by this number groups equal meshes first, then transform types, then
        // runs near to far.
        const uint32_t key0 = depthKey | ((info.transformType & 3U) << 14) | (caster.renderer->GetMeshDataKey() << 16);
        for (uint32_t p = caster.partsStart; p < caster.partsEnd && p < parts.size(); ++p)
        {
            ShadowCasterSortRecord record;
            record.key0 = key0;
            record.key1 = parts[p].material != nullptr ? parts[p].material->GetShadowCasterHash() : 0;
            record.casterIndex = static_cast<uint32_t>(c);
            record.partIndex = p;
            out.push_back(record);
        }
    }
    // The material hash comes first because a change of it forces a new pass. Equal records may
    // come out in either order, as std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const ShadowCasterSortRecord& a, const ShadowCasterSortRecord& b) {
        return a.key1 != b.key1 ? a.key1 < b.key1 : a.key0 < b.key0;
    });
}

// Draws with the matrices already on the device. The worldToClip argument serves just the sort
// depth, so the caller must set matching matrices beforehand.
void RenderShadowCasters(int bitIndex, const dynamic_array<ShadowCaster>& casters,
                         const dynamic_array<ShadowCasterPart>& parts, const Matrix4x4f& worldToClip)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    device->SetObjectScale(1.0F);
    dynamic_array<ShadowCasterSortRecord> records;
    BuildShadowCasterSortRecords(bitIndex, casters, parts, worldToClip, records);
    s_ShadowCasterDrawCount += static_cast<uint32_t>(records.size());
    {
        BatchRenderer batch;
        ::VertexChannelMap deviceChannels;
        bool haveChannels = false;
        bool first = true;
        uint32_t lastKey0 = 0;
        uint32_t lastKey1 = 0;
        uint32_t lastBlock = 0;
        for (const ShadowCasterSortRecord& record : records)
        {
            const ShadowCaster& caster = casters[record.casterIndex];
            const ShadowCasterPart& part = parts[record.partIndex];
            BaseRenderer& renderer = *caster.renderer;
            const TransformInfo& info = renderer.GetTransformInfo();
            renderer.ApplyCustomProperties(*device);
            const uint32_t block = renderer.GetPropertyBlockHash();
            // The mask drops the 14 depth bits, so casters that differ in depth alone stay in one
            // batch. A change of mesh, transform type, material hash or property block starts a
            // new one.
            if (first || (record.key0 & 0xFFFFC000U) != (lastKey0 & 0xFFFFC000U) || record.key1 != lastKey1 ||
                block != lastBlock)
            {
                // Queued draws belong to the previous pass, so they must go out before the next
                // pass is applied.
                batch.Flush();
                const Glyphon::VertexChannelMap* channels = ApplyCasterPass(part);
                // Without a usable pass, this record and the following ones with the same state
                // are skipped until a state change tries again.
                haveChannels = channels != nullptr;
                if (haveChannels)
                    ToDeviceChannelMap(*channels, deviceChannels);
                first = false;
                lastKey0 = record.key0;
                lastKey1 = record.key1;
                lastBlock = block;
            }
            if (haveChannels)
                batch.Add(renderer, part.subMeshIndex, deviceChannels, info.worldMatrix,
                          static_cast<int>(info.transformType));
        }
        batch.Flush();
    }
    device->SetViewMatrix(savedView.m_Data);
    device->SetWorldMatrix(savedWorld.m_Data);
}

// Matrix 0 is not set here. Five distances describe four ranges: the near vector takes entries 0
// to 3 and the far vector 1 to 4, so one cascade's far is the next one's near.
void SetCascadedShadowShaderParams(const Matrix4x4f matrices[4], const float splitDistances[5],
                                   const Vector4f splitSpheres[4])
{
    SetBuiltinMatrix("_World2Shadow1", matrices[1]);
    SetBuiltinMatrix("_World2Shadow2", matrices[2]);
    SetBuiltinMatrix("_World2Shadow3", matrices[3]);
    SetBuiltinVector("_LightSplitsNear", Vector4f(splitDistances[0], splitDistances[1], splitDistances[2],
                                                  splitDistances[3]));
    SetBuiltinVector("_LightSplitsFar", Vector4f(splitDistances[1], splitDistances[2], splitDistances[3],
                                                 splitDistances[4]));
    const char* const names[4] = {"vorta_ShadowSplitSpheres0", "vorta_ShadowSplitSpheres1",
                                  "vorta_ShadowSplitSpheres2", "vorta_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(names[i], splitSpheres[i]);
    // The same w values again in a single vector, so that four squared distances can be compared
    // at once.
    SetBuiltinVector("vorta_ShadowSplitSqRadii",
                     Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

uint32_t GetShadowCasterDrawCount()
{
    return s_ShadowCasterDrawCount;
}

void ResetShadowCasterDrawCount()
{
    s_ShadowCasterDrawCount = 0;
}

// Returns a map from the temporary pool that the caller must release, or null when the light gets
// no shadow. Failures after the map is taken release it here first. For a point light
// outMatrices[0] is left as passed in.
RenderTexture* RenderShadowMap(const CullResults& cameraResults, ShadowCascadeData& cascades,
                               const ActiveLight& activeLight, const MinMaxAABB& receiverBounds,
                               bool excludeLightmapped, Matrix4x4f outMatrices[4])
{
    Light* light = activeLight.light;
    GfxDevice* device = GetGfxDevicePtr();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (light == nullptr || device == nullptr || pool == nullptr)
        return nullptr;
    const ShadowCullData& cull = cameraResults.shadowCullData;
    // Minimum at plus infinity or maximum at minus infinity is what bounds hold before a point is
    // added: there are no receivers, so a map would be wasted.
    if ((receiverBounds.m_Min.x == kInfinity && receiverBounds.m_Min.y == kInfinity &&
         receiverBounds.m_Min.z == kInfinity) ||
        (receiverBounds.m_Max.x == -kInfinity && receiverBounds.m_Max.y == -kInfinity &&
         receiverBounds.m_Max.z == -kInfinity))
        return nullptr;

    const DeviceCapabilities& caps = GetGraphicsCaps();
    const QualitySettings* qualitySettings = GetQualitySettingsPtr();
    const bool haveQuality = qualitySettings != nullptr && qualitySettings->GetLevelCount() > 0;
    const int qualityCascades = haveQuality ? qualitySettings->GetCurrent().shadowCascades : 1;
    const int projection = haveQuality ? qualitySettings->GetCurrent().shadowProjection : 1;
    const bool stableFit = projection == 1;
    const int type = light->GetType();
    // A perspective projection has 0 in its last element, an orthographic one 1.
    const bool perspective = cull.camera.projection.Get(3, 3) == 0.0F;

    // Resolution 3 gives full size and 0 gives an eighth. CalculateShadowMapSize clamps shifts
    // outside 0 to 3.
    cascades.resolutionShift = 3 - light->GetShadowResolution();
    if (type == kDirectionalLight && perspective)
    {
        const int renderer = device->GetRenderer();
        int count = renderer == kOneCascadeRenderers[0] || renderer == kOneCascadeRenderers[1] ? 1 : qualityCascades;
        if (count != 2 && count != 4)
            count = 1;
        cascades.cascadeCount = count;
        CalculateCascadeSplits(cull.cameraNear, cull.shadowDistance, count, cascades.splitDistances,
                               cascades.splitFractions);
        // Unused entries keep rising past the last split so the shader gets defined values: one
        // cascade ending at 50 is followed by 55, 60.5 and 66.55.
        for (int i = count + 1; i <= 4; ++i)
        {
            cascades.splitDistances[i] = cascades.splitDistances[i - 1] * 1.1F;
            cascades.splitFractions[i] = cascades.splitFractions[i - 1] * 1.1F;
        }
    }
    else
    {
        cascades.cascadeCount = 1;
        cascades.splitDistances[0] = cull.cameraNear;
        cascades.splitDistances[1] = cull.shadowDistance;
        cascades.splitFractions[0] = 0.0F;
        cascades.splitFractions[1] = 1.0F;
    }
    for (Vector4f& sphere : cascades.splitSpheres)
        sphere = Vector4f(0, 0, 0, -kInfinity);
    // Clears what an earlier light with more cascades may have left behind.
    for (int i = cascades.cascadeCount; i < 4; ++i)
        outMatrices[i].SetZero();

    ShadowMapSizeInput size;
    size.lightType = type;
    size.lightRectWidth = activeLight.screenRect[2];
    size.lightRectHeight = activeLight.screenRect[3];
    size.viewWidth = cull.viewWidth;
    size.viewHeight = cull.viewHeight;
    size.cascadeCount = cascades.cascadeCount;
    size.resolutionShift = cascades.resolutionShift;
    size.videoMemoryMB = caps.videoMemoryMB;
    size.maxRenderTextureSize = caps.maxRenderTextureSize;
    size.maxCubemapSize = caps.maxCubemapSize;
    int width = 0;
    int height = 0;
    CalculateShadowMapSize(size, width, height);

    const bool cube = type == kPointLight;
    if (cube && !caps.hasRenderToCubemap)
        return nullptr;
    const int format = cube ? static_cast<int>(kRTFormatARGB32)
                            : static_cast<int>(caps.hasShadowSamplers ? kRTFormatShadowMap : kRTFormatDepth);
    if (!FitShadowMapToBudget(width, height, format, cube, caps.videoMemoryMB,
                              RenderTexture::GetTotalRegisteredMemory()))
        return nullptr;

    RenderTexture* map =
        pool->GetTemporary(width, height, kDepthFormat16, format, cube ? static_cast<uint32_t>(kTempRenderTextureCube) : 0U, 0, 1);
    if (map == nullptr)
        return nullptr;
    const bool soft = light->GetShadows() == 2;
    // Filtering is meant for the native shadow format. Averaging plain or packed depths would give
    // a depth that belongs to neither surface.
    map->SetFilterMode(format == kRTFormatShadowMap && (caps.collectsShadowsInScreenSpace || soft)
                           ? kTexFilterBilinear
                           : kTexFilterNearest);
    map->ApplySettings();
    // A pooled texture may already exist on the device; creation is tried only if it does not.
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    // The casters.
    MinMaxAABB casterBounds;
    std::unique_ptr<CullResults> casterResults = std::make_unique<CullResults>();
    CullShadowCasters(*light, cull, excludeLightmapped, cameraResults, *casterResults);
    dynamic_array<ShadowCaster> casters;
    dynamic_array<ShadowCasterPart> parts;
    casters.reserve(64);
    parts.reserve(64);
    CollectShadowCasters(*light, cull, *casterResults, casters, parts, casterBounds);
    // Found out only after the map was taken, so the map has to go back to the pool.
    if (casters.empty())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    // FitCascade derives its depth origin from this box, so it needs real limits even when the
    // gathered casters gave none.
    if (casterBounds.IsEmpty())
        casterBounds = receiverBounds;
    const Vector3f position = light->GetWorldPosition();
    const Matrix4x4f& worldToLight = light->GetWorldToLocalMatrix();
    // The rows of a world-to-local rotation are the light's own axes expressed in world space.
    const Vector3f right(worldToLight.Get(0, 0), worldToLight.Get(0, 1), worldToLight.Get(0, 2));
    const Vector3f up(worldToLight.Get(1, 0), worldToLight.Get(1, 1), worldToLight.Get(1, 2));
    const Vector3f forward(worldToLight.Get(2, 0), worldToLight.Get(2, 1), worldToLight.Get(2, 2));
    const float bias = light->GetShadowBias();
    const float range = light->GetRange();

    if (type == kPointLight)
    {
        SetBuiltinVector("_LightPositionRange",
                         Vector4f(position.x, position.y, position.z, range != 0.0F ? 1.0F / range : 0.0F));
        // The near plane shrinks for short ranges: range 10 gives 0.01 and 10.1, range 0.5 gives
        // 0.005 and 0.505.
        const float nearPlane = std::min(0.01F, 0.01F * range);
        const float farPlane = 1.01F * range;
        Matrix4x4f faceProjection;
        // Six square views of 90 degrees meet edge to edge and cover all directions around the
        // light.
        faceProjection.SetPerspective(90.0F, 1.0F, nearPlane, farPlane);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face);
            ClearShadowTarget(*device);
            Matrix4x4f rotation;
            rotation.SetBasisTransposed(kCubeFaceAxes[face][0], kCubeFaceAxes[face][1], kCubeFaceAxes[face][2]);
            Matrix4x4f translation;
            translation.SetTranslate(-position);
            const Matrix4x4f view = rotation * translation;
            SetMatricesAndPlanes(*device, faceProjection, view);
            SetGlobalVector("_ShadowProjectionParams", Vector4f(0, nearPlane, farPlane, 0));
            const Matrix4x4f faceClip = faceProjection * view;
            Plane planes[6];
            ExtractFrustumPlanes(faceClip, planes);
            // The cascade mask doubles as a per-face flag in bit 0, which is the bit drawn below,
            // and is rewritten for each face. Only the first four planes, the sides, are tested.
            for (ShadowCaster& caster : casters)
                caster.visibleCascades = IntersectAABBPlanes(caster.worldAABB, planes, 4) ? 1U : 0U;
            RenderShadowCasters(0, casters, parts, faceClip);
        }
    }
    else if (type == kSpotLight)
    {
        RenderTexture::SetActive(map);
        ClearShadowTarget(*device);
        Matrix4x4f flip;
        // Turns the light's +z viewing direction into the -z the projection expects.
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f view = flip * worldToLight;
        const float nearPlane = 0.04F * range;
        const float farPlane = range;
        Matrix4x4f spotProjection;
        spotProjection.SetPerspectiveFromCotangent(light->GetCotanHalfSpotAngle(), nearPlane, farPlane);
        SetMatricesAndPlanes(*device, spotProjection, view);
        SetBuiltinVector("vorta_LightShadowBias", Vector4f(bias, 0, 0, 0));
        const Matrix4x4f clip = spotProjection * view;
        outMatrices[0] = TextureScaleBias() * clip;
        SetGlobalVector("_ShadowProjectionParams", Vector4f(0, nearPlane, farPlane, 0));
        // This branch does not write the masks, so it draws the casters that have bit 0 set from
        // the gathering.
        RenderShadowCasters(0, casters, parts, clip);
    }
    else if (type == kDirectionalLight)
    {
        RenderTexture::SetActive(map);
        ClearShadowTarget(*device);
        const int count = cascades.cascadeCount;
        // One cascade fills the map, two sit in one row, and four form a 2 x 2 grid.
        const int columns = count == 1 ? 1 : 2;
        const int rows = count == 4 ? 2 : 1;
        const int tileWidth = width / columns;
        const int tileHeight = height / rows;
        CascadeFitInput fit;
        fit.cull = &cull;
        fit.cascades = &cascades;
        fit.stableFit = stableFit && perspective;
        fit.projection = projection;
        fit.casterBounds = casterBounds;
        fit.receiverBounds = receiverBounds;
        fit.right = right;
        fit.up = up;
        fit.forward = forward;
        fit.tileWidth = tileWidth;
        fit.tileHeight = tileHeight;
        ShadowCascadeInfo infos[4];
        // The fits run in a loop of their own because CullCastersByCascade needs the finished set
        // before the first tile is drawn.
        for (int i = 0; i < count; ++i)
        {
            FitCascade(fit, i, infos[i]);
            cascades.splitSpheres[i] =
                Vector4f(infos[i].outerSphereCenter.x, infos[i].outerSphereCenter.y, infos[i].outerSphereCenter.z,
                         infos[i].outerSphereRadius * infos[i].outerSphereRadius);
        }
        Matrix4x4f lightToWorld;
        lightToWorld.SetPositionAndBasis(position, right, up, forward);
        CullCastersByCascade(casters, infos, cull, count, fit.stableFit, lightToWorld);
        for (int i = 0; i < count; ++i)
        {
            const ShadowCascadeInfo& info = infos[i];
            // Nothing is drawn for this cascade, so its tile keeps the clear value.
            if (!info.enabled)
            {
                outMatrices[i].SetIdentity();
                continue;
            }
            SetMatricesAndPlanes(*device, info.projectionMatrix, info.viewMatrix);
            // Element 10 is the depth scale of a column-major projection, so the product turns a
            // bias in world units into clip depth. It is read back from the device because the
            // device's form of the matrix may differ from the one passed in.
            const float m22 = device->GetDeviceProjectionMatrix()[10];
            SetBuiltinVector("vorta_LightShadowBias", Vector4f(-m22 * bias, 1, 0, 0));
            SetGlobalVector("_ShadowProjectionParams", Vector4f(0, info.nearPlane, info.farPlane, 0));
            const int column = i % columns;
            const int row = i / columns;
            // Shrinks 0..1 coordinates into the cascade's tile. For cascade 3 of 4, column and row
            // are both 1, so u = 0.5 becomes 0.5 * 0.5 + 0.5 = 0.75.
            Matrix4x4f tile;
            tile.SetScale(Vector3f(1.0F / static_cast<float>(columns), 1.0F / static_cast<float>(rows), 1.0F));
            tile.Get(0, 3) = static_cast<float>(column) / static_cast<float>(columns);
            tile.Get(1, 3) = static_cast<float>(row) / static_cast<float>(rows);
            outMatrices[i] = tile * info.shadowMatrix;
            // A single map keeps a one-texel border at the clear value: a 1024 map is drawn from 1
            // to 1023. Tiles of several cascades use their full area.
            const int inset = count == 1 ? 1 : 0;
            device->SetViewport(column * tileWidth + inset, row * tileHeight + inset, tileWidth - 2 * inset,
                                tileHeight - 2 * inset);
            RenderShadowCasters(i, casters, parts, info.worldToClipMatrix);
        }
    }
    // Wireframe is put back, but the map is left as the active target and the viewport is not
    // reset, so the caller must set both before drawing elsewhere.
    device->SetWireframe(wireframe);
    return map;
}
