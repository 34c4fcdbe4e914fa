/*
 * Draws the sky cube in one of two ways, chosen by the pass count of the shader's active
 * subshader. Both share one set-up: checks that return before any device state changes, a snapshot
 * of the device matrices, then a world and a projection matrix built from the camera. Six passes
 * go face by face through the dynamic vertex buffer, while other counts send the whole cube
 * through immediate mode once per pass. Both ways end at the same restore of the snapshot.
 */
#include "Runtime/Scene/SkyboxDrawing.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include <cstring>

namespace
{
// Per face four vertices of x, y, z, u, v.
const float kSkyboxFaces[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};
} // namespace

void RenderSkybox(Material* material, Camera& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;
    Shader* shader = material->GetShader();
    Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return;
    // Taken before the first matrix is set. The returns above come earlier, so they have nothing
    // to restore.
    DeviceMVPMatricesState saved(*device);

    const float nearPlane = camera.GetNear() * 0.01F;
    const float scale = camera.GetFar() * 10.0F;
    // The camera's own projection (a script may have set it) with the far plane moved to
    // infinity; orthographic cameras draw the sky through a fixed matrix.
    Matrix4x4f projection;
    if (!camera.GetOrthographic())
        projection = camera.GetProjectionMatrixForNear(nearPlane);
    // For a usual perspective matrix, stored by columns, these entries give clip z = -0.999999 * z
    // - 1.999999 * nearPlane and w = -z. At z = -nearPlane the depth is -1; far away it approaches
    // 0.999999, just inside the limit of 1, so the distant cube is not clipped.
    projection.m_Data[10] = -0.999999F;
    projection.m_Data[11] = -1.0F;
    projection.m_Data[14] = nearPlane * -1.999999F;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    // Takes over the camera's position but not its rotation, so the cube stays aligned to the
    // world axes while the camera turns. A far plane of 1000 gives a scale of 10000.
    world.m_Data[12] = cameraToWorld.m_Data[12];
    world.m_Data[13] = cameraToWorld.m_Data[13];
    world.m_Data[14] = cameraToWorld.m_Data[14];
    device->SetWorldMatrix(world.m_Data);
    device->SetProjectionMatrix(projection.m_Data);

    const int passCount = static_cast<int>(runtime->GetActiveSubShader().passes.size());
    if (passCount == 6)
    {
        DynamicVBO* dynamic = device->GetDynamicVBOPtr();
        constexpr uint32_t kChannels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelTexCoord0);
        for (int face = 0; face < 6 && dynamic != nullptr; ++face)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            if (!dynamic->GetChunk(kChannels, 4, 0, kDrawQuads, &vertices, &indices))
                continue;
            // Copies 80 bytes, four vertices of five floats, which matches the position and
            // texture coordinate channels requested above.
            std::memcpy(vertices, kSkyboxFaces[face], sizeof(kSkyboxFaces[face]));
            dynamic->ReleaseChunk(4, 0);
            const Glyphon::VertexChannelMap* channels = material->SetPassWithShader(face, shader);
            // A pass that cannot be set loses just its own face; the loop goes on with the next.
            if (channels == nullptr)
                continue;
            ::VertexChannelMap deviceChannels;
            ToDeviceChannelMap(*channels, deviceChannels);
            dynamic->DrawChunk(deviceChannels);
        }
    }
    else
    {
        for (int pass = 0; pass < passCount; ++pass)
        {
            if (material->SetPassWithShader(pass, shader) == nullptr)
                continue;
            device->ImmediateBegin(kImmediateQuads);
            for (const auto& face : kSkyboxFaces)
                for (const auto& v : face)
                {
                    device->ImmediateTexCoordAll(v[0], v[1], v[2]);
                    device->ImmediateVertex(v[0], v[1], v[2]);
                }
            device->ImmediateEnd();
        }
    }
    saved.Restore();
}
