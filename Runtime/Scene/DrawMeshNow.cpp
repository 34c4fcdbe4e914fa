/*
 * Draws a mesh immediately through the graphics device, outside any renderer. Both DrawMeshNow
 * overloads end in DrawMeshWithTransform, which saves the device's view and world matrices, sets
 * its own, draws and puts the saved ones back.
 */
#include "Runtime/Scene/DrawMeshNow.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/ObjectRenderSetup.h"

void DrawMeshWithTransform(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& worldMatrix,
                           int subMeshIndex, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    CameraManager* cameras = GetCameraManagerPtr();
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    // Copies, taken before either matrix is changed, so the restore at the end does not depend on
    // the device's current state. Without a current camera the view already set on the device is
    // used.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    if (camera != nullptr)
    {
        const Matrix4x4f view = camera->GetWorldToCameraMatrix();
        device.SetViewMatrix(view.m_Data);
    }
    ApplyObjectTransform(worldMatrix, transformType);
    if (subMeshIndex == -1)
    {
        for (size_t index = 0; index < mesh.GetSubMeshCount(); ++index)
            DrawMeshSubMesh(channels, mesh, static_cast<int>(index));
    }
    else
        DrawMeshSubMesh(channels, mesh, subMeshIndex);
    device.SetViewMatrix(savedView.m_Data);
    device.SetWorldMatrix(savedWorld.m_Data);
}

void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                 int subMeshIndex)
{
    Matrix4x4f matrix;
    // Unit scale, so transform type 0 is passed; the matrix overload passes 1 because its matrix
    // may carry scale.
    matrix.SetTRS(position, rotation, Vector3f(1, 1, 1));
    DrawMeshWithTransform(channels, mesh, matrix, subMeshIndex, 0);
}

void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
{
    DrawMeshWithTransform(channels, mesh, matrix, subMeshIndex, 1);
}
