#pragma once

// What the tests that draw a scene through the cameras on the real device stand on: the display
// as the cameras' window, the forward render path, a pool of temporaries when the test program
// has none, the managers a test installs and the objects it makes, destroyed quietly at the end
// (the managers after the objects, in the reverse order of their installing). The cameras and
// mesh renderers are made by the free functions below, which fixtures on another footing use too.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SceneDrawing
{
// A camera on a game object of its own at the position (turned by the rotation), clearing to the
// background colour.
inline Camera* AddCamera(const Vector3f& position, const ColorRGBAf& background,
                         const Quaternionf& rotation = Quaternionf::identity())
{
    Vorta::GameObject* cameraObject = MakeGameObject("Camera");
    cameraObject->GetTransform()->SetPosition(position);
    cameraObject->GetTransform()->SetRotation(rotation);
    auto* camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(background);
    return camera;
}

// The orthographic camera at z = -10 looking along +z over y in [-2, 2]: x in [-4, 4] on the
// 16 x 8 display, two pixels per unit.
inline Camera* AddOrthographicCamera(const ColorRGBAf& background)
{
    Camera* camera = AddCamera(Vector3f(0, 0, -10), background);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0F);
    return camera;
}

// A 2 x 2 texture of one colour, uploaded (the object model's). Materials that sample a texture
// get one of these: what a sampler without one reads is whatever its unit held last.
inline Texture2D* MakeOneColourTexture(const ColorRGBAf& colour)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(0, x, y, colour);
    texture->Apply(false, false);
    return texture;
}

// A game object named `name` at the position, turned and scaled, drawing the mesh with the one
// material.
inline MeshRenderer* AddMeshRenderer(const char* name, Mesh* mesh, Material* material, const Vector3f& position,
                                     const Vector3f& scale = Vector3f(1, 1, 1),
                                     const Quaternionf& rotation = Quaternionf::identity())
{
    Vorta::GameObject* gameObject = MakeGameObject(name);
    gameObject->GetTransform()->SetPosition(position);
    gameObject->GetTransform()->SetRotation(rotation);
    gameObject->GetTransform()->SetLocalScale(scale);
    auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
    filter->SetMesh(mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    return renderer;
}
} // namespace SceneDrawing

class SceneDrawingTest : public GLES20DeviceTest
{
protected:
    // The display as the cameras' window and the forward path; with temporaryPool, a pool of
    // temporaries when the program has none (the fixture's own, destroyed by CloseScene).
    void OpenScene(bool temporaryPool)
    {
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        InstallForwardRenderPath();
        if (temporaryPool && GetTempRenderTexturePool() == nullptr)
        {
            CreateTempRenderTexturePool();
            ownPool = true;
        }
    }
    // Undoes OpenScene; destroys the objects the test made, then the managers it installed. The
    // device stays open (a test may reopen it and open the scene again).
    void CloseScene()
    {
        UninstallForwardRenderPath();
        RenderTexture::SetActive(nullptr);
        {
            ObjectLog quiet;
            objects.TearDown();
        }
        // Managers outlive the object cleanup: each test's go after it.
        for (auto it = managers.rbegin(); it != managers.rend(); ++it)
        {
            ManagerTable::SetManager(it->first, nullptr);
            DestroyObjectNow(it->second);
        }
        managers.clear();
        GetCameraManager().SetCurrentCamera(nullptr);
        if (ownPool)
            DestroyTempRenderTexturePool();
        ownPool = false;
    }

    // Puts the manager in its slot until CloseScene, which destroys it.
    void InstallManager(int slot, Object* manager)
    {
        ManagerTable::SetManager(slot, manager);
        managers.emplace_back(slot, manager);
    }

    // The scene's render settings, made and installed for the test.
    RenderSettings* InstallRenderSettings()
    {
        auto* made = static_cast<RenderSettings*>(
            Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewRuntimeInstanceID(made);
        InstallManager(kRenderSettingsSlot, made);
        return made;
    }
    // Quality settings of one level of defaults, the current one, installed for the test.
    QualitySettings* InstallQualitySettings()
    {
        auto* made = CreateObjectFromCode<QualitySettings>();
        made->m_QualitySettings.assign(1, QualitySetting());
        InstallManager(kQualitySettingsSlot, made);
        return made;
    }

    static Shader* MakeShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        EXPECT_TRUE(shader->SetScript(LabeledString(text.c_str()))) << text;
        return shader;
    }

    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
    std::vector<std::pair<int, Object*>> managers;
    bool ownPool = false;
};
