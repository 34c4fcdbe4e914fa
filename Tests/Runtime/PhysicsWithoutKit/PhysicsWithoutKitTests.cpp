/*
 * Runs the physics classes with no kit installed and checks that fields held by the components and
 * the manager are stored and answered, while whatever needs a kit object answers null, a rest
 * value or nothing found. The fixture stops a test if a kit is present, then fetches or creates
 * the manager and resets it before the test body runs. Its Add helper attaches components by class
 * name, and MakeTriangleMesh supplies the mesh for cooking and for the mesh collider. The tests
 * cover module start-up, the components, and the manager with its step and queries.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// The physics classes, and no kit: the host of this program installs none.
void EnrolTestProgramClasses()
{
    RegisterPhysicsClasses();
    // MakeTriangleMesh creates Mesh objects from code, so this class has to be enrolled as well.
    Mesh::EnrolClass();
}

namespace
{
// Builds one triangle in the z = 0 plane from three points and the indices 0, 1, 2. A refused
// index list is recorded as a failure, but the mesh is still returned.
Mesh* MakeTriangleMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int32_t triangle[] = {0, 1, 2};
    mesh->SetVertices(points, 3);
    EXPECT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
    return mesh;
}

class PhysicsWithoutKitTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no expectation below is ever
        // judged with a kit present.
        ASSERT_EQ(GetPhysicsKit(), nullptr);
        m_Manager = GetPhysicsManagerPtr();
        // A manager already in the table is reused, and one is created and put in its slot only
        // when there is none. Reset and AwakeAfterLoad then run in both cases.
        if (m_Manager == nullptr)
        {
            m_Manager = CreateObjectFromCode<PhysicsManager>();
            ManagerTable::SetManager(kPhysicsManagerSlot, m_Manager);
        }
        m_Manager->Reset();
        m_Manager->AwakeAfterLoad(kAwakeDefault);
    }

    // The cast is unchecked, so T has to be the class that className names. On failure the error
    // text is recorded and null is returned, which callers must test before they use the result.
    template <typename T>
    T* Add(Vorta::GameObject& gameObject, const char* className)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
        if (component == nullptr)
            ADD_FAILURE() << className << ": " << error;
        return component;
    }

    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsWithoutKitTest, StartingTheModuleSaysPhysicsCouldNotLoadAndInstallsNoStep)
{
    // The log is opened before the module is restarted so that it catches the start-up message.
    ObjectLog log;
    CleanupPhysics();
    InitializePhysics();
    EXPECT_EQ(log.Count("Couldn't load physics"), 1);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetDynamicsScene(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().physicsFixedUpdate, nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().physicsInterpolate, nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr) << "no world to cast rays in";
    // Other modules still find the module interface; it answers without kit objects.
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    Mesh* mesh = MakeTriangleMesh();
    EXPECT_EQ(physics->CookAndCreateKitMesh(*mesh, false, Matrix4x4f(), 0), nullptr);
    EXPECT_EQ(mesh->GetTriangleCollisionMesh(), nullptr);
    EXPECT_EQ(mesh->GetConvexCollisionMesh(), nullptr);
    // Releasing a null mesh has to be accepted, since null is what cooking has just answered.
    physics->ReleaseTriangleMesh(nullptr);
    EXPECT_EQ(log.Count("Couldn't load physics"), 1) << "said once, at start-up";
}

// Every component stores what it is given and answers it; what lives only in the kit answers
// its rest value, and nothing reads a kit object that is not there.
TEST_F(PhysicsWithoutKitTest, ComponentsKeepTheirFieldsWithoutKitObjects)
{
    Vorta::GameObject* gameObject = MakeGameObject("Crate");
    // A position away from the origin lets the check further down tell an untouched transform from
    // one set to zero or to the body's 5, 5, 5.
    gameObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    auto* body = Add<Rigidbody>(*gameObject, "Rigidbody");
    auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
    auto* sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
    auto* capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
    auto* meshCollider = Add<MeshCollider>(*gameObject, "MeshCollider");
    ASSERT_TRUE(body && box && sphere && capsule && meshCollider);
    EXPECT_EQ(body->GetActor(), nullptr);

    // Each row writes value and expects answer. The first three come back unchanged, while the
    // last three answer 0 whatever was written, for example 9 in and 0 out for the maximum angular
    // velocity.
    const struct
    {
        const char* name;
        void (Rigidbody::*set)(float);
        float (Rigidbody::*get)() const;
        float value, answer;
    } floats[] = {
        {"mass", &Rigidbody::SetMass, &Rigidbody::GetMass, 4.0F, 4.0F},
        {"drag", &Rigidbody::SetDrag, &Rigidbody::GetDrag, 0.5F, 0.5F},
        {"angular drag", &Rigidbody::SetAngularDrag, &Rigidbody::GetAngularDrag, 0.25F, 0.25F},
        // Settings only the kit body holds.
        {"max angular velocity", &Rigidbody::SetMaxAngularVelocity, &Rigidbody::GetMaxAngularVelocity, 9.0F, 0.0F},
        {"sleep velocity", &Rigidbody::SetSleepVelocity, &Rigidbody::GetSleepVelocity, 0.3F, 0.0F},
        {"sleep angular velocity", &Rigidbody::SetSleepAngularVelocity, &Rigidbody::GetSleepAngularVelocity, 0.4F, 0.0F},
    };
    for (const auto& f : floats)
    {
        (body->*f.set)(f.value);
        EXPECT_FLOAT_EQ((body->*f.get)(), f.answer) << f.name;
    }
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    body->SetConstraints(0xFF);
    body->SetSolverIterationCount(12);
    body->SetInterpolation(1);
    body->SetCollisionDetectionMode(2);
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_TRUE(body->GetIsKinematic());
    // Bits 1 to 6 are kept: 0xFF is 1111 1111 and 0x7E is 0111 1110, so bit 0 and bit 7 are
    // dropped.
    EXPECT_EQ(body->GetConstraints(), 0x7E);
    EXPECT_EQ(body->GetSolverIterationCount(), 0) << "the kit holds the iteration count";
    EXPECT_EQ(body->GetInterpolation(), 1);
    EXPECT_EQ(body->GetCollisionDetectionMode(), 2);
    body->SetCenterOfMass(Vector3f(0, 1, 0));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0, 0, 0)) << "the kit holds the centre of mass";
    // These calls are made while GetActor is null. They have to return normally and leave no
    // trace: the velocity stays zero and the position given here does not reach the transform.
    body->SetVelocity(Vector3f(1, 0, 0));
    body->AddForce(Vector3f(0, 10, 0), 0);
    body->AddExplosionForce(10, Vector3f(0, 0, 0), 5, 0, 0);
    body->SetPosition(Vector3f(5, 5, 5));
    body->WakeUp();
    EXPECT_EQ(body->GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(gameObject->GetTransform()->GetPosition(), Vector3f(1, 2, 3)) << "nothing moved it";

    box->SetSize(Vector3f(2, 3, 4));
    box->SetCenter(Vector3f(0, 1, 0));
    sphere->SetRadius(2.0F);
    capsule->SetRadius(0.25F);
    capsule->SetHeight(3.0F);
    capsule->SetDirection(0);
    // The module interface writes the same height as the collider's own setter, so the 5 given
    // here replaces the 3 and is what is read below.
    GetIPhysics()->SetCapsuleHeight(*capsule, 5.0F);
    PhysicMaterial* material = CreateObjectFromCode<PhysicMaterial>();
    material->Reset();
    material->AwakeAfterLoad(kAwakeDefault);
    material->SetBounciness(0.5F);
    box->SetMaterial(PPtr<Object>(material->GetInstanceID()));
    box->SetIsTrigger(true);
    meshCollider->SetSharedMesh(PPtr<Mesh>(MakeTriangleMesh()->GetInstanceID()));
    // The shapes are checked after the sizes, the material and the mesh were set, because none of
    // those changes may create one.
    for (Collider* collider : std::vector<Collider*>{box, sphere, capsule, meshCollider})
        EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(2, 3, 4));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 1, 0));
    EXPECT_TRUE(box->GetIsTrigger());
    EXPECT_EQ(box->GetMaterial().GetInstanceID(), material->GetInstanceID());
    EXPECT_FLOAT_EQ(material->GetBounciness(), 0.5F);
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 2.0F);
    EXPECT_FLOAT_EQ(capsule->GetRadius(), 0.25F);
    EXPECT_FLOAT_EQ(capsule->GetHeight(), 5.0F);
    EXPECT_EQ(capsule->GetDirection(), 0);
    EXPECT_NE(meshCollider->GetSharedMesh().GetInstanceID(), 0);

    // Switching the object off and on again makes no kit objects either.
    gameObject->Deactivate(kDeactivateNormal);
    gameObject->Activate();
    EXPECT_EQ(body->GetActor(), nullptr);
    EXPECT_EQ(box->GetShape(), nullptr);
    DestroyGameObjectHierarchy(*gameObject);
}

TEST_F(PhysicsWithoutKitTest, TheManagerStoresItsSettingsAndItsStepAndQueriesFindNothing)
{
    Vorta::GameObject* gameObject = MakeGameObject("Ball");
    Add<Rigidbody>(*gameObject, "Rigidbody");
    Add<SphereCollider>(*gameObject, "SphereCollider");

    m_Manager->SetGravity(Vector3f(0, -20, 0));
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0, -20, 0));
    EXPECT_EQ(GetIPhysics()->GetGravity(), Vector3f(0, -20, 0));
    // The settings the kit holds answer their defaults; the layer matrix is the manager's own.
    m_Manager->SetBounceThreshold(3.0F);
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 2.0F);
    // Ignoring a pair clears one bit in both rows: layer 4 loses bit 9, giving 0xFFFFFDFF, and
    // layer 9 loses bit 4, giving 0xFFFFFFEF.
    m_Manager->IgnoreLayerCollision(4, 9, true);
    EXPECT_EQ(m_Manager->GetLayerCollisionMask(4), ~(1u << 9));
    EXPECT_EQ(m_Manager->GetLayerCollisionMask(9), ~(1u << 4));
    m_Manager->IgnoreLayerCollision(4, 9, false);

    // The step functions are called directly here, since start-up without a kit leaves the player
    // loop hooks null.
    m_Manager->FixedUpdate();
    m_Manager->SimulatePaused();
    EXPECT_EQ(gameObject->GetTransform()->GetPosition(), Vector3f(0, 0, 0)) << "no step moves the body";
    // The ray runs from 10 above the origin straight down for 100, through the place where the
    // ball stands. The full layer mask filters nothing out, so a miss can come only from there
    // being no world to query.
    const Ray ray(Vector3f(0, 10, 0), Vector3f(0, -1, 0));
    RaycastHit hit;
    EXPECT_FALSE(m_Manager->RaycastTest(ray, 100, 0xFFFFFFFFu));
    EXPECT_FALSE(m_Manager->Raycast(ray, 100, hit, 0xFFFFFFFFu));
    EXPECT_TRUE(m_Manager->OverlapSphere(Vector3f(0, 0, 0), 5, 0xFFFFFFFFu).empty());
    DestroyGameObjectHierarchy(*gameObject);
}
} // namespace
