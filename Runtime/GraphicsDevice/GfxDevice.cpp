/*
 * Holds the device state that does not depend on a graphics API, plus the process-wide pointer to
 * the current device. Setters store transforms, viewport, scissor and lights, partly as built-in
 * shader parameters. Order matters: SetViewMatrix combines the view with the projection stored so
 * far and resets the world matrix, and SetupVertexLight transforms lights by the current view. So
 * the projection comes first, then the view, then lights and world matrices. Texture and compute
 * buffer IDs come from atomic counters shared by all devices, while the device pointer and the
 * hooks are plain globals without locking.
 */
#include "Runtime/GraphicsDevice/GfxDevice.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Not owned: SetGfxDevice replaces the pointer and does not delete the old device.
GfxDevice* s_Device = nullptr;
// Texture IDs 1 to 10 are never produced here.
std::atomic<TextureID> s_TextureIDCounter{10};
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};
ReloadGfxResourcesHook s_ReloadHook = nullptr;
} // namespace

GfxDevice::GfxDevice()
{
    m_BuiltinParamValues.matrices[kShaderMatView].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatProj].SetIdentity();
    m_BuiltinParamValues.matrices[kShaderMatViewProj].SetIdentity();
}

const CachedBlendState* GfxDevice::CreateBlendState(const BlendStateDesc& desc)
{
    return m_BlendStates.GetOrCreate(desc);
}

const CachedDepthState* GfxDevice::CreateDepthState(const DepthStateDesc& desc)
{
    return m_DepthStates.GetOrCreate(desc);
}

const CachedStencilState* GfxDevice::CreateStencilState(const StencilStateDesc& desc)
{
    return m_StencilStates.GetOrCreate(desc);
}

const CachedRasterState* GfxDevice::CreateRasterState(const RasterStateDesc& desc)
{
    return m_RasterStates.GetOrCreate(desc);
}

// Splits the transform type in two: the masked bits select the normalization, and the
// odd-negative-scale bit says that the matrix mirrors the mesh, which reverses the winding of its
// triangles.
void GfxDevice::SetWorldMatrixWithScaleKind(const float matrix[16], TransformType type)
{
    SetWorldMatrix(matrix);
    SetNormalizationBackface(static_cast<int>(type & kTransformNormalizationMask),
                             (type & kTransformOddNegativeScale) != 0);
}

void GfxDevice::SetWorldMatrix(const float matrix[16])
{
    memcpy(m_World.m_Data, matrix, sizeof(m_World.m_Data));
}

void GfxDevice::SetViewMatrix(const float matrix[16])
{
    Matrix4x4f& view = m_BuiltinParamValues.matrices[kShaderMatView];
    memcpy(view.m_Data, matrix, sizeof(view.m_Data));
    // Uses the projection held at this moment. A projection set later enters this product at the
    // next call of SetViewMatrix.
    m_BuiltinParamValues.matrices[kShaderMatViewProj] = m_BuiltinParamValues.matrices[kShaderMatProj] * view;
    // A world matrix set before the view is lost here, so it has to be set again after each view
    // change.
    m_World.SetIdentity();
}

void GfxDevice::SetProjectionMatrix(const float matrix[16])
{
    // Stored twice: m_Projection is what the getters return, and the built-in parameter is what
    // the view-projection product reads.
    memcpy(m_Projection.m_Data, matrix, sizeof(m_Projection.m_Data));
    m_BuiltinParamValues.matrices[kShaderMatProj] = m_Projection;
}

// Computed on each call and not cached. The world matrix is on the right, so it is applied to a
// point before the view.
void GfxDevice::GetWorldViewMatrix(float outMatrix[16]) const
{
    const Matrix4x4f worldView = m_BuiltinParamValues.matrices[kShaderMatView] * m_World;
    memcpy(outMatrix, worldView.m_Data, sizeof(worldView.m_Data));
}

const float* GfxDevice::GetWorldMatrix() const
{
    return m_World.m_Data;
}

const float* GfxDevice::GetViewMatrix() const
{
    return m_BuiltinParamValues.matrices[kShaderMatView].m_Data;
}

const float* GfxDevice::GetProjectionMatrix() const
{
    return m_Projection.m_Data;
}

const float* GfxDevice::GetDeviceProjectionMatrix() const
{
    return GetProjectionMatrix();
}

// The scale travels in the w component; x, y and z are zero.
void GfxDevice::SetObjectScale(float scale)
{
    m_BuiltinParamValues.instanceScale = BuiltinVector4{0.0f, 0.0f, 0.0f, scale};
}

void GfxDevice::SetViewport(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    memcpy(m_Viewport, rect, sizeof(rect));
}

void GfxDevice::GetViewport(int outRect[4]) const
{
    memcpy(outRect, m_Viewport, sizeof(m_Viewport));
}

void GfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    const int rect[4] = {x, y, width, height};
    memcpy(m_ScissorRect, rect, sizeof(rect));
    // Setting a rectangle also turns the scissor on. DisableScissor clears just the flag, so the
    // last rectangle can still be read.
    m_ScissorEnabled = true;
}

void GfxDevice::DisableScissor()
{
    m_ScissorEnabled = false;
}

bool GfxDevice::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

void GfxDevice::GetScissorRect(int outRect[4]) const
{
    memcpy(outRect, m_ScissorRect, sizeof(m_ScissorRect));
}

TextureID GfxDevice::CreateTextureID()
{
    return NextTextureID();
}

TextureID GfxDevice::NextTextureID()
{
    // fetch_add returns the value before the addition, so one is added again: with the counter at
    // 10 the first ID is 11. The atomic step keeps IDs distinct when several threads ask at once.
    return s_TextureIDCounter.fetch_add(1) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, uint32_t nativeName)
{
    TextureIdMap::Insert(texture, nativeName);
}

int GfxDevice::GetNativeTextureID(TextureID texture)
{
    return static_cast<int>(TextureIdMap::Find(texture));
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const auto limit = static_cast<uint32_t>(g_DeviceCaps.maxRenderTextureSize);
    // The casts make negative sizes fail the same test: -1 becomes 4294967295, which is above the
    // limit. A size of zero passes.
    return static_cast<uint32_t>(width) <= limit && static_cast<uint32_t>(height) <= limit;
}

uint32_t GfxDevice::CreateComputeBufferID()
{
    // The first ID is 1, which leaves 0 free until the 32-bit counter wraps.
    return s_ComputeBufferIDCounter.fetch_add(1) + 1;
}

void GfxDevice::ApplyTexEnvData(int unit, int samplerUnit, const TexEnvData& data)
{
    constexpr int kShaderFragment = 2;
    SetTexture(kShaderFragment, unit, samplerUnit, data.textureID, data.GetDimension(), data.mipBias);
    // Only units 0 to 7 have a texture transform; for other units the texture alone is set.
    if (unit >= 0 && unit < 8)
        SetTextureTransform(unit, data.GetDimension(), data.GetTexGenMode(), data.IsIdentityMatrix(), data.matrix);
}

// Writes one light into the built-in shader vectors, in view space. An index outside the range is
// ignored. The result is not updated when the view changes, so lights must be set again after
// SetViewMatrix.
void GfxDevice::SetupVertexLight(int index, const GfxVertexLight& light)
{
    if (index < 0 || index >= kMaxVertexLights)
        return;
    BuiltinVector4* vectors = m_BuiltinParamValues.vectors;
    const Matrix4x4f& view = m_BuiltinParamValues.matrices[kShaderMatView];
    vectors[kShaderVecLightColor0 + index] = BuiltinVector4{light.color[0], light.color[1], light.color[2], light.color[3]};

    const Vector3f position(light.position[0], light.position[1], light.position[2]);
    if (light.type == kLightDirectional)
    {
        // For a directional light the position field holds a direction. It is rotated without
        // translation and negated, and w = 0 marks it as a direction; other lights store a point
        // with w = 1.
        const Vector3f direction = view.MultiplyVector3(position);
        vectors[kShaderVecLightPosition0 + index] = BuiltinVector4{-direction.x, -direction.y, -direction.z, 0.0f};
    }
    else
    {
        const Vector3f point = view.MultiplyPoint3(position);
        vectors[kShaderVecLightPosition0 + index] = BuiltinVector4{point.x, point.y, point.z, 1.0f};
    }

    const float rangeSquared = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        const Vector3f spot =
            view.MultiplyVector3(Vector3f(light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]));
        vectors[kShaderVecSpotDirection0 + index] = BuiltinVector4{-spot.x, -spot.y, -spot.z, 0.0f};
        // The spot angle is the full cone in degrees. For 60 degrees, the cosines at 30 and 15
        // degrees are 0.866 and 0.966, and the falloff is 1 / 0.0999, about 10.
        const float angle = light.spotAngle * 2.0f * 3.1415927f / 360.0f;
        const float cosHalf = std::cos(angle * 0.5f);
        const float difference = std::cos(angle * 0.25f) - cosHalf;
        // For a very narrow cone both cosines round to 1, and the check avoids a division by zero.
        const float falloff = difference != 0.0f ? 1.0f / difference : 1.0f;
        vectors[kShaderVecLightAtten0 + index] = BuiltinVector4{cosHalf, falloff, light.quadAtten, rangeSquared};
    }
    else
    {
        // Values for a light without a cone: no cosine is below -1, so every direction counts as
        // inside.
        vectors[kShaderVecSpotDirection0 + index] = BuiltinVector4{0.0f, 0.0f, 1.0f, 0.0f};
        vectors[kShaderVecLightAtten0 + index] = BuiltinVector4{-1.0f, 1.0f, light.quadAtten, rangeSquared};
    }
}

void GfxDevice::BeginStatsTiming()
{
    m_Stats.timingActive = true;
    m_Stats.timingStart = HostTimeSinceStartup();
}

// Adds to the total, so several begin and end pairs accumulate. The sum is formed in double
// precision and then stored as a float.
void GfxDevice::EndStatsTiming()
{
    m_Stats.timingActive = false;
    m_Stats.timingSeconds =
        static_cast<float>(static_cast<double>(m_Stats.timingSeconds) + (HostTimeSinceStartup() - m_Stats.timingStart));
}

// There is one save slot, so a second save before the restore replaces the first. Only the draw
// statistics and the accumulated seconds are kept, not a timing in progress.
void GfxDevice::SaveDrawStats()
{
    m_SavedStats.GetDrawStats() = m_Stats.GetDrawStats();
    m_SavedStats.timingSeconds = m_Stats.timingSeconds;
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.GetDrawStats() = m_SavedStats.GetDrawStats();
    m_Stats.timingSeconds = m_SavedStats.timingSeconds;
}

// One call stands for one batch, whatever the number of draw calls merged into it.
void GfxDevice::AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls)
{
    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    ++stats.batches;
    stats.batchedTriangles += static_cast<uint32_t>(batchedTriangles);
    stats.batchedVertices += static_cast<uint32_t>(batchedVertices);
    stats.batchedCalls += static_cast<uint32_t>(batchedCalls);
}

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

// Needs a current device, as the pointer is dereferenced without a check; IsGfxDevicePresent tells
// whether there is one.
GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

bool IsGfxDevicePresent()
{
    return s_Device != nullptr;
}

namespace
{
constexpr int kMaxDeviceGoingHooks = 8;
GfxDeviceGoingHook s_DeviceGoingHooks[kMaxDeviceGoingHooks] = {};
} // namespace

// Stores each hook once. Slots fill from the front and are not released, so the first empty slot
// ends the search. With all eight taken by other hooks, the new one is not stored.
void AddGfxDeviceGoingHook(GfxDeviceGoingHook hook)
{
    for (GfxDeviceGoingHook& slot : s_DeviceGoingHooks)
    {
        if (slot == hook)
            return;
        if (slot == nullptr)
        {
            slot = hook;
            return;
        }
    }
}

void SetGfxDevice(GfxDevice* device)
{
    // The hooks run before the pointer changes, so they can still reach the outgoing device
    // through GetGfxDevice. Passing null counts as a change; setting the same device again, or the
    // first one, runs no hook.
    if (s_Device != nullptr && s_Device != device)
        for (GfxDeviceGoingHook hook : s_DeviceGoingHooks)
            if (hook != nullptr)
                hook();
    s_Device = device;
}

// Does nothing while no hook is set.
void ReloadGfxResources(uint32_t flags)
{
    if (s_ReloadHook != nullptr)
        s_ReloadHook(flags);
}

// Holds a single hook: a new one replaces the old, and null turns reloading off. A caller can read
// the old one first to put it back later.
void SetReloadGfxResourcesHook(ReloadGfxResourcesHook hook)
{
    s_ReloadHook = hook;
}

ReloadGfxResourcesHook GetReloadGfxResourcesHook()
{
    return s_ReloadHook;
}

// Adapts an OpenGL-style projection to the target API. The matrix is returned unchanged for
// OpenGL, and invertY has no effect there.
Matrix4x4f CalculateGPUProjectionMatrix(const Matrix4x4f& matrix, bool isOpenGL, bool invertY)
{
    if (isOpenGL)
        return matrix;
    Matrix4x4f result = matrix;
    for (int column = 0; column < 4; ++column)
    {
        // Negating row 1 flips the image vertically, because that row produces the clip-space y.
        if (invertY)
            result.Get(1, column) = -result.Get(1, column);
        // Maps clip depth from -w..w to 0..w by z' = (z + w) / 2. For w = 2, a depth of -2 becomes
        // 0 and a depth of 2 stays 2. Row 3, which yields w, is not changed.
        result.Get(2, column) = result.Get(2, column) * 0.5f + result.Get(3, column) * 0.5f;
    }
    return result;
}
