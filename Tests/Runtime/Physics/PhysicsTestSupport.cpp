/*
 * Sets up what the physics tests run on: the kit and classes of the test program, the fixture's
 * manager and scene, and small helpers for objects, steps and meshes. Physics messages pass from
 * the dispatch table to a handler that writes them as text into the recorder on the receiving
 * object, where Take collects and clears them. The kit has to be installed before the physics
 * classes are registered, and the recorder enrolled before MakeObject can add one. After each test
 * the objects are destroyed first and the scene is renewed afterwards.
 */
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/GraphicsSettings.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <memory>

namespace
{
// The class registered for a message's parameter decides how its data may be read: as a collider,
// a contact record or a whole number. For anything else, such as the float of a joint break, the
// result is empty and the caller records the bare message name.
std::string OtherName(int messageID, MessageData& data)
{
    const int parameter = GetMessageDispatchTable().GetParameterClass(messageID);
    if (parameter == Collider::kClassID)
    {
        auto* collider = data.GetObject<Collider>();
        // A question mark shows that the other side was missing, which keeps it apart from a
        // message that has no other side.
        return collider != nullptr && collider->GetGameObject() != nullptr ? collider->GetGameObject()->GetName()
                                                                          : "?";
    }
    if (parameter == kMessageParameterCollision)
    {
        auto* record = data.GetObject<ContactRecord>();
        // The receiving side is 0 or 1, so 1 minus it picks the other collider. A lookup that
        // finds nothing stays null through the cast and ends as a question mark.
        auto* collider = dynamic_cast<Collider*>(Object::FindLoaded(record->collider[1 - record->receivingSide]));
        return collider != nullptr && collider->GetGameObject() != nullptr ? collider->GetGameObject()->GetName()
                                                                          : "?";
    }
    if (parameter == kMessageParameterInt)
        return std::to_string(data.GetInt());
    return "";
}

void OnPhysicsMessage(Object* receiver, int messageID, MessageData& data)
{
    // The cast holds because this handler is registered under the recorder's own class ID.
    auto* recorder = static_cast<PhysicsMessageRecorder*>(receiver);
    const std::string name = GetMessageDispatchTable().GetMessageName(messageID);
    const std::string other = OtherName(messageID, data);
    // The entry is stored before the callback runs, so a callback that looks at the list finds its
    // own message there.
    recorder->received.push_back(other.empty() ? name : name + " " + other);
    if (recorder->onMessage)
        recorder->onMessage(name);
}
} // namespace

// One callback registers the type and the other its message handlers. The parameter class given
// with each handler is the one OtherName looks up later, so a wrong one here would make it misread
// the data.
void PhysicsMessageRecorder::Enrol()
{
    Object::RegisterClassCallbacks(
        kClassID,
        [] {
            Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "PhysicsMessageRecorder",
                                      sizeof(PhysicsMessageRecorder), ProduceObject<PhysicsMessageRecorder>, false);
        },
        [] {
            MessageDispatchTable& table = GetMessageDispatchTable();
            for (const MessageDescriptor* message : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
                table.RegisterClassHandler(kClassID, *message, OnPhysicsMessage, Collider::kClassID);
            for (const MessageDescriptor* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
                table.RegisterClassHandler(kClassID, *message, OnPhysicsMessage, kMessageParameterCollision);
            table.RegisterClassHandler(kClassID, kOnJointBreak, OnPhysicsMessage, kMessageParameterFloat);
            table.RegisterClassHandler(kClassID, kOnTerrainChanged, OnPhysicsMessage, kMessageParameterInt);
        },
        nullptr, nullptr);
}

// The player's physics kit, installed before the class initialisers start the module.
void EnrolTestProgramClasses()
{
    // The kit is set as a bare pointer, so the static owner keeps it alive until the program ends.
    static std::unique_ptr<PhysicsKit::Kit> s_Kit = CreateBulletPhysicsKit();
    SetPhysicsKit(s_Kit.get());
    RegisterPhysicsClasses();
    Mesh::EnrolClass();
    TimeManager::EnrolClass();
    // What the cloth renderer's drawing tests draw with.
    Renderer::EnrolClass();
    // The skinned cloth's partner renderer.
    SkinnedMeshRenderer::EnrolClass();
    // Joints, mesh colliders and bounds read the mesh of a game object's mesh filter.
    MeshFilter::EnrolClass();
    Camera::EnrolClass();
    GraphicsSettings::EnrolClass();
    RenderSettings::EnrolClass();
    Texture2D::EnrolClass();
    Shader::EnrolClass();
    Material::EnrolClass();
    PhysicsMessageRecorder::Enrol();
    EnrolTestProgramModuleClasses();
}

// Being weak, this empty version gives way to a normal definition linked into the program, and
// programs without extra classes still link.
__attribute__((weak)) void EnrolTestProgramModuleClasses() {}

void PhysicsTest::SetUp()
{
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    m_Manager = GetPhysicsManagerPtr();
    // The manager is made by the first test that finds none and is reused from its slot
    // afterwards.
    if (m_Manager == nullptr)
    {
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        ManagerTable::SetManager(kPhysicsManagerSlot, m_Manager);
    }
    // The reset comes first so that awakening works from the reset values.
    m_Manager->Reset();
    m_Manager->AwakeAfterLoad(kAwakeDefault);
}

void PhysicsTest::TearDown()
{
    // The objects have to go first, because a scene with a collider left in it is not made again.
    ObjectTest::TearDown();
    // Everything the test made is gone: the next test starts on a new main scene.
    m_Manager->RecreateSceneIfEmpty();
    // An actor left behind fails the test that left it, not the one that runs next.
    EXPECT_EQ(GetDynamicsScene()->GetActorCount(), 0);
}

Vorta::GameObject* PhysicsTest::MakeObject(const char* name, const Vector3f& position, BodyKind kind, uint32_t mask)
{
    Vorta::GameObject* gameObject = MakeGameObject(name);
    gameObject->GetTransform()->SetPosition(position);
    Add<PhysicsMessageRecorder>(*gameObject, "PhysicsMessageRecorder")->mask = mask;
    // The mask was set after the component was added, so the object has to gather its supported
    // messages again.
    gameObject->UpdateSupportedMessages();
    if (kind != kStatic)
    {
        Rigidbody* body = Add<Rigidbody>(*gameObject, "Rigidbody");
        // Without gravity a body stays where the test put it until the test switches gravity on.
        body->SetUseGravity(false);
        body->SetIsKinematic(kind == kKinematic);
    }
    return gameObject;
}

std::vector<std::string> PhysicsTest::Take(Vorta::GameObject& gameObject)
{
    std::vector<std::string> messages;
    // The swap leaves the recorder's list empty, so the next call returns only what arrived since
    // this one.
    messages.swap(RecorderOf(gameObject)->received);
    return messages;
}

void PhysicsTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        m_Manager->FixedUpdate();
}

Mesh* MakeTestMesh(const std::vector<Vector3f>& positions, const std::vector<int32_t>& indices, int topology)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(positions.data(), positions.size());
    if (!indices.empty())
    {
        // A non-fatal check is used because a fatal one cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(mesh->SetIndicesFromScript(indices.data(), indices.size(), 0, topology));
    }
    return mesh;
}

Mesh* MakeTestBoxMesh(const Vector3f& size)
{
    const Vector3f h = size * 0.5F;
    std::vector<Vector3f> corners;
    // Bits 0, 1 and 2 of the corner number choose the positive side in x, y and z. Corner 5, for
    // instance, is (+x, -y, +z). The triangle list relies on this numbering.
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Outward winding, two triangles a face.
    const std::vector<int32_t> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return MakeTestMesh(corners, triangles);
}
