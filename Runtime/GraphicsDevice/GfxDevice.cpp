#include "Runtime/GraphicsDevice/GfxDevice.h"

#include "Runtime/GraphicsDevice/TextureIdMap.h"

#include <atomic>
#include <cstring>

namespace
{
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
    m_BuiltinParamValues.matrices[kShaderMatViewProj] = m_BuiltinParamValues.matrices[kShaderMatProj] * view;
    m_World.SetIdentity();
}

void GfxDevice::SetProjectionMatrix(const float matrix[16])
{
    memcpy(m_Projection.m_Data, matrix, sizeof(m_Projection.m_Data));
    m_BuiltinParamValues.matrices[kShaderMatProj] = m_Projection;
}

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
    return static_cast<uint32_t>(width) <= limit && static_cast<uint32_t>(height) <= limit;
}

uint32_t GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1) + 1;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

bool IsGfxDevicePresent()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}

void ReloadGfxResources(uint32_t flags)
{
    if (s_ReloadHook != nullptr)
        s_ReloadHook(flags);
}

void SetReloadGfxResourcesHook(ReloadGfxResourcesHook hook)
{
    s_ReloadHook = hook;
}

Matrix4x4f CalculateGPUProjectionMatrix(const Matrix4x4f& matrix, bool isOpenGL, bool invertY)
{
    if (isOpenGL)
        return matrix;
    Matrix4x4f result = matrix;
    for (int column = 0; column < 4; ++column)
    {
        if (invertY)
            result.Get(1, column) = -result.Get(1, column);
        result.Get(2, column) = result.Get(2, column) * 0.5f + result.Get(3, column) * 0.5f;
    }
    return result;
}
