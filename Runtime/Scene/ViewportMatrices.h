#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scene/RectInt.h"

class GfxDevice;

// Rectangles and matrices between cameras, the screen and the graphics device.

// Edges rounded, so that rectangles sharing an edge in floats share it in pixels.
RectInt RoundRectToInt(const Rectf& rect);
// The corner rounded and the size rounded on its own; then flipped for the device and set as
// its viewport.
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);
// Turns a rectangle with its origin at the bottom left into the device's window coordinates:
// flipped on the screen's height while the device inverts its projections and draws into the
// display (this engine's devices all put the window origin at the bottom left).
RectInt FlipScreenRectForDevice(GfxDevice& device, const RectInt& rect);
// True while the device draws into a render texture rather than the display.
bool IsRenderTextureActive(GfxDevice& device);

// Orthographic projection of the rectangle in pixels, depth -1..100.
Matrix4x4f CalculatePixelMatrix(const Rectf& rect);
// Moves the projection by half a pixel on devices that sample texel corners.
void ApplyHalfTexelOffset(GfxDevice& device, bool flipped, Matrix4x4f& matrix);
void LoadPixelMatrix(GfxDevice& device, const Rectf& rect, bool setViewToIdentity, bool flipped);
// Projection 0..1 in x and y with the given depth range; the view becomes the identity.
void LoadFullScreenOrthoMatrix(GfxDevice& device, float zNear, float zFar, bool noHalfTexelOffset);
// Writes the frustum planes of the device's current view and projection into the built-in
// vectors "vorta_CameraWorldClipPlanes0" to "vorta_CameraWorldClipPlanes5".
void SetClippingPlanes(GfxDevice& device);

// Saves the device's world, view and projection matrices; Restore puts them back (view,
// world, projection) and refreshes the clipping planes.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    void Restore();

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for the view and projection alone.
class DeviceViewProjectionMatricesState
{
public:
    explicit DeviceViewProjectionMatricesState(GfxDevice& device);
    void Restore();

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
