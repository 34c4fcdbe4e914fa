/*
 * Enrols the classes that this test program's scene, animator and animation tests work with, and
 * defines the enrolment of the test component AnimatableFields. EnrolTestProgramClasses calls each
 * class's own enrol function and then the animator's enrolment functions, some of which are
 * defined beside the tests that need them. AnimatableFields takes part in the same way as the
 * engine's classes.
 */
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/Projector.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/LensFlare.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/Halo.h"
#include "Runtime/Scene/HaloManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Scene/GraphicsSettings.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/GUIElement.h"
#include "Runtime/Scene/GUIText.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Scene/TextMesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Scene/TrailRenderer.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Scene/AnimatableFields.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animation/AnimationClip.h"

// Tests/Runtime/Animator/AnimatorTests.cpp.
void EnrolAnimatorTestClasses();
void EnrolAnimatorScriptTestClasses();

// The scene module's classes in place of the core's stand-ins, as the module enrols them.
void EnrolTestProgramClasses()
{
    // Tests create components by name, such as "MeshRenderer" or "OcclusionPortal", so a class has
    // to be enrolled here before a test can ask for it. Renderer comes ahead of the renderers
    // built on it; keep a base class before its derived ones when adding a line.
    Mesh::EnrolClass();
    WindZone::EnrolClass();
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    Font::EnrolClass();
    TextMesh::EnrolClass();
    LineRenderer::EnrolClass();
    TrailRenderer::EnrolClass();
    SpriteRenderer::EnrolClass();
    SkinnedMeshRenderer::EnrolClass();
    Sprite::EnrolClass();
    GUIElement::EnrolClass();
    GUILayer::EnrolClass();
    GUIText::EnrolClass();
    GUITexture::EnrolClass();
    Camera::EnrolClass();
    GraphicsSettings::EnrolClass();
    RenderTexture::EnrolClass();
    Texture2D::EnrolClass();
    Cubemap::EnrolClass();
    RenderSettings::EnrolClass();
    Skybox::EnrolClass();
    Light::EnrolClass();
    SceneSettings::EnrolClass();
    OcclusionArea::EnrolClass();
    OcclusionPortal::EnrolClass();
    LightmapSettings::EnrolClass();
    Shader::EnrolClass();
    Material::EnrolClass();
    LODGroup::EnrolClass();
    Projector::EnrolClass();
    Halo::EnrolClass();
    HaloLayer::EnrolClass();
    HaloManager::EnrolClass();
    Flare::EnrolClass();
    LensFlare::EnrolClass();
    FlareLayer::EnrolClass();
    LightProbes::EnrolClass();
    AnimatableFields::Enrol();
    // The animator and its assets, with the test classes of its tests.
    EnrolAnimatorClasses();
    EnrolAnimatorTestClasses();
    EnrolAnimatorScriptTestClasses();
    // The clips that sampling and the animator's tests play.
    AnimationClip::EnrolClass();
}

// Hands the class ID over together with a callback that does the actual type registration. The
// lambda captures nothing, which lets it serve as a plain function pointer. The other three
// callbacks are null because this class supplies none.
void AnimatableFields::Enrol()
{
    Object::RegisterClassCallbacks(
        kClassID,
        [] {
            // The type is registered as a child of Component under the name that tests look it up
            // by. The size comes from sizeof, so fields added to the class need no change here.
            Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "AnimatableFields", sizeof(AnimatableFields),
                                      ProduceObject<AnimatableFields>, false);
            ::RegisterTransferFunctions<AnimatableFields>();
        },
        nullptr, nullptr, nullptr);
}
