#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/GraphicsSettings.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

// The scene module's classes in place of the core's stand-ins, as the module enrols them.
void EnrolTestProgramClasses()
{
    Mesh::EnrolClass();
    WindZone::EnrolClass();
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    Camera::EnrolClass();
    GraphicsSettings::EnrolClass();
    RenderTexture::EnrolClass();
}
