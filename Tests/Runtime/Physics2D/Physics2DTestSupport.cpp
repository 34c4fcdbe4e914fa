/*
 * Turns 2-D physics messages into strings that tests can compare, and gives each test a fresh
 * world to run in. Enrolment registers the recorder's type and its message handlers; a delivered
 * message is then resolved to its name and the name of the object on the other side, and appended
 * to the receiver's list until Take empties it. SetUp rebuilds the world and resets the settings,
 * Step runs fixed updates, and TearDown checks that no body was left behind.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
std::string OtherName(int messageID, MessageData& data, Physics2DMessageRecorder& recorder)
{
    // The parameter class the message was registered with decides how the payload is read: a
    // collider for triggers, a contact pair for collisions.
    const int parameter = GetMessageDispatchTable().GetParameterClass(messageID);
    if (parameter == Collider2D::kClassID)
    {
        auto* collider = data.GetObject<Collider2D>();
        return collider != nullptr && collider->GetGameObject() != nullptr ? collider->GetGameObject()->GetName()
                                                                          : "?";
    }
    if (parameter == kMessageParameterCollision2D)
    {
        auto* pair = data.GetObject<ContactPair2D>();
        // Copied by value, so a test can look at the pair after the message has been delivered.
        recorder.lastPair = *pair;
        recorder.lastPerspectiveA = pair->perspectiveA;
        // A receiver on side A has the other object on side B, and the reverse.
        Collider2D* other = pair->perspectiveA ? pair->colliderB : pair->colliderA;
        return other != nullptr && other->GetGameObject() != nullptr ? other->GetGameObject()->GetName() : "?";
    }
    return "";
}

void OnPhysics2DMessage(Object* receiver, int messageID, MessageData& data)
{
    auto* recorder = static_cast<Physics2DMessageRecorder*>(receiver);
    const std::string name = GetMessageDispatchTable().GetMessageName(messageID);
    const std::string other = OtherName(messageID, data, *recorder);
    // A collision with an object named C is stored as "OnCollisionEnter2D C"; without another side
    // the bare message name is stored.
    recorder->received.push_back(other.empty() ? name : name + " " + other);
    // Runs after the message is appended, so the callback already finds it in the list. An empty
    // std::function would throw if called, hence the test.
    if (recorder->onMessage)
        recorder->onMessage(name);
}


// The handler registration callback captures nothing and reads the choice from here, so one value
// holds for the whole program.
bool s_RecorderTakesStays = true;
} // namespace

void Physics2DMessageRecorder::Enrol(bool withStays)
{
    s_RecorderTakesStays = withStays;
    Object::RegisterClassCallbacks(
        kClassID,
        [] {
            Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Physics2DMessageRecorder",
                                      sizeof(Physics2DMessageRecorder), ProduceObject<Physics2DMessageRecorder>,
                                      false);
        },
        [] {
            MessageDispatchTable& table = GetMessageDispatchTable();
            // Messages are told apart by address, so the loop has to run over the descriptors
            // themselves and not over copies.
            for (const MessageDescriptor* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
                if (s_RecorderTakesStays || message != &kOnTriggerStay2D)
                    table.RegisterClassHandler(kClassID, *message, OnPhysics2DMessage, Collider2D::kClassID);
            for (const MessageDescriptor* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
                if (s_RecorderTakesStays || message != &kOnCollisionStay2D)
                    table.RegisterClassHandler(kClassID, *message, OnPhysics2DMessage, kMessageParameterCollision2D);
        },
        nullptr, nullptr);
}

bool Physics2DMessageRecorder::TakesStays()
{
    return s_RecorderTakesStays;
}

void EnrolPhysics2DTestClasses(bool recorderTakesStays)
{
    EnrolPhysics2DClasses();
    Mesh::EnrolClass();
    MeshFilter::EnrolClass();
    Texture2D::EnrolClass();
    Sprite::EnrolClass();
    Renderer::EnrolClass();
    SpriteRenderer::EnrolClass();
    TimeManager::EnrolClass();
    Physics2DMessageRecorder::Enrol(recorderTakesStays);
}

void Physics2DTest::SetUp()
{
    // A fresh world: Box2D's proxy and contact order depend on what earlier tests did.
    DestroyPhysics2DManager();
    CreatePhysics2DManager();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    m_Settings = GetPhysics2DSettings();
    // Settings already in the slot are reused; the reset below then removes whatever an earlier
    // test changed in them.
    if (m_Settings == nullptr)
    {
        m_Settings = CreateObjectFromCode<Physics2DSettings>();
        ManagerTable::SetManager(kPhysics2DSettingsSlot, m_Settings);
    }
    m_Settings->Reset();
    m_Settings->SetRaycastsHitTriggers(true);
    m_Settings->SetDefaultMaterial(PPtr<PhysicsMaterial2D>());
    // Comes last so that it works on the values set above and on the new world.
    m_Settings->AwakeAfterLoad(kAwakeDefault);
}

void Physics2DTest::TearDown()
{
    // The base class has to clean up first, since the count below holds only once the test's
    // objects are gone.
    ObjectTest::TearDown();
    // Only the ground body is left once every component is gone.
    EXPECT_EQ(BodyCount(), 1);
}

int Physics2DTest::BodyCount()
{
    return GetPhysics2DWorld()->GetBodyCount();
}

Vorta::GameObject* Physics2DTest::MakeObject(const char* name, const Vector3f& position, bool withBody)
{
    Vorta::GameObject* gameObject = MakeGameObject(name);
    gameObject->GetTransform()->SetPosition(position);
    Add<Physics2DMessageRecorder>(*gameObject, "Physics2DMessageRecorder");
    if (withBody)
        Add<Rigidbody2D>(*gameObject, "Rigidbody2D");
    return gameObject;
}

Physics2DMessageRecorder* Physics2DTest::RecorderOf(Vorta::GameObject& gameObject)
{
    // The lookup is by exact class ID, which makes the cast valid. Take dereferences the result,
    // so its object needs a recorder, as MakeObject gives it.
    return static_cast<Physics2DMessageRecorder*>(gameObject.FindComponentExact(Physics2DMessageRecorder::kClassID));
}

std::vector<std::string> Physics2DTest::Take(Vorta::GameObject& gameObject)
{
    std::vector<std::string> messages;
    // The swap leaves the recorder's list empty, so the next call returns only what arrived since
    // this one.
    messages.swap(RecorderOf(gameObject)->received);
    return messages;
}

void Physics2DTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysics2DManager()->FixedUpdate();
}
