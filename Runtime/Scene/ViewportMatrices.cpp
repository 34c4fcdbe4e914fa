/*
 * Rounds rectangles to pixels and builds the projections that go with them, working on the matrix
 * and viewport state of the device passed in. A viewport is rounded, flipped if need be, then set;
 * a projection is built, shifted by half a pixel where the device asks for it, then loaded. The
 * clip planes are computed from the matrices the device holds at that moment, so they are
 * refreshed after those change. The two state classes copy matrices when constructed and write
 * them back when Restore is called; leaving the scope restores nothing.
 */
#include "Runtime/Scene/ViewportMatrices.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <cmath>

RectInt RoundRectToInt(const Rectf& rect)
{
    RectInt result;
    result.x = static_cast<int>(std::floor(rect.x + 0.5F));
    result.y = static_cast<int>(std::floor(rect.y + 0.5F));
    // The width comes from the rounded right edge, not from the width itself: x 0.4 and width 10.2
    // give x 0, right edge 11 and width 11, and a neighbour starting at 10.6 also starts at pixel
    // 11.
    result.width = static_cast<int>(rect.x + rect.width + 0.5F) - result.x;
    result.height = static_cast<int>(rect.y + rect.height + 0.5F) - result.y;
    return result;
}

bool IsRenderTextureActive(GfxDevice& device)
{
    RenderSurfaceHandle active = device.GetActiveRenderColorSurface(0);
    return active.IsValid() && !active.object->backBuffer;
}

RectInt FlipScreenRectForDevice(GfxDevice& device, const RectInt& rect)
{
    if (!device.GetInvertProjectionMatrix() || IsRenderTextureActive(device))
        return rect;
    const ScreenManager* screen = GetScreenManagerPtr();
    int h = screen != nullptr ? screen->GetHeight() : 0;
    int top = h - rect.y - rect.height;
    int bottom = h - rect.y;
    RectInt flipped = rect;
    // Ordering the two edges copes with a negative height, and the clamp cuts what falls below 0.
    // On a screen 600 high, y 100 and height 200 become y 300 and height 200; y 500 and height 200
    // become y 0 and height 100.
    flipped.y = std::max(0, std::min(top, bottom));
    flipped.height = std::max(top, bottom) - flipped.y;
    return flipped;
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    RectInt viewport;
    viewport.x = static_cast<int>(std::floor(rect.x + 0.5F));
    viewport.y = static_cast<int>(std::floor(rect.y + 0.5F));
    // Unlike in RoundRectToInt, the position has no influence on the size: x 0.4 and width 10.2
    // give 10 here, not 11.
    viewport.width = static_cast<int>(rect.width + 0.5F);
    viewport.height = static_cast<int>(rect.height + 0.5F);
    viewport = FlipScreenRectForDevice(device, viewport);
    device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

Matrix4x4f CalculatePixelMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0F, 100.0F);
    return matrix;
}

void ApplyHalfTexelOffset(GfxDevice& device, bool flipped, Matrix4x4f& matrix)
{
    if (!device.UsesHalfTexelOffset())
        return;
    float s = IsRenderTextureActive(device) ? 0.5F : -0.5F;
    if (flipped)
        s = -s;
    // The scale is 2 / width, so half of it is half a pixel in clip space: 0.00125 for a width of
    // 800, where a pixel is 0.0025 wide. The y shift changes sign with the target and with the
    // flip.
    matrix.Get(0, 3) -= 0.5F * matrix.Get(0, 0);
    matrix.Get(1, 3) -= s * matrix.Get(1, 1);
}

void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setViewToIdentity, bool flipped)
{
    Matrix4x4f matrix = CalculatePixelMatrix(rect);
    ApplyHalfTexelOffset(device, flipped, matrix);
    device.SetProjectionMatrix(matrix.GetPtr());
    if (setViewToIdentity)
        device.SetViewMatrix(Matrix4x4f().GetPtr());
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float zNear, float zFar, bool noHalfTexelOffset)
{
    float left = 0.0F, right = 1.0F, bottom = 0.0F, top = 1.0F;
    if (device.UsesHalfTexelOffset() && !noHalfTexelOffset)
    {
        int viewport[4];
        device.GetViewport(viewport);
        // Here the bounds move instead of the matrix, in units of the 0..1 range: 0.5 / 800 =
        // 0.000625 for a viewport 800 wide. An empty viewport gets no shift rather than a division
        // by zero.
        float dx = viewport[2] > 0 ? 0.5F / viewport[2] : 0.0F;
        float dy = viewport[3] > 0 ? 0.5F / viewport[3] : 0.0F;
        if (!IsRenderTextureActive(device))
            dy = -dy;
        left += dx;
        right += dx;
        bottom += dy;
        top += dy;
    }
    Matrix4x4f matrix;
    matrix.SetOrtho(left, right, bottom, top, zNear, zFar);
    device.SetProjectionMatrix(matrix.GetPtr());
    device.SetViewMatrix(Matrix4x4f().GetPtr());
}

void SetClippingPlanes(GfxDevice& device)
{
    Matrix4x4f view(device.GetViewMatrix());
    Matrix4x4f projection(device.GetDeviceProjectionMatrix());
    Plane planes[6];
    // Projection times view takes world space to clip space, so the planes come out in world
    // space.
    ExtractFrustumPlanes(projection * view, planes);
    // The built-in names never change once registered: the index is looked up once.
    static const int first = [] {
        int index = -1;
        return IsBuiltinVectorParam("vorta_CameraWorldClipPlanes0", index) ? index : -1;
    }();
    // A failed lookup is cached as well: if the name is unknown on the first call, later calls
    // write nothing either.
    if (first < 0)
        return;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The six vectors are addressed as consecutive indices from the first, so their names have to
    // be registered in a row.
    for (int i = 0; i < 6; ++i)
        values.vectors[first + i] =
            BuiltinVector4{planes[i].m_Normal.x, planes[i].m_Normal.y, planes[i].m_Normal.z, planes[i].m_Distance};
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

void DeviceMVPMatricesState::Restore()
{
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetWorldMatrix(m_World.GetPtr());
    m_Device.SetProjectionMatrix(m_Projection.GetPtr());
    // Has to come last, as it reads the view and projection back from the device.
    SetClippingPlanes(m_Device);
}

DeviceViewProjectionMatricesState::DeviceViewProjectionMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

void DeviceViewProjectionMatricesState::Restore()
{
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetProjectionMatrix(m_Projection.GetPtr());
    SetClippingPlanes(m_Device);
}
