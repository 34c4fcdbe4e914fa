#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <functional>
#include <string>
#include <vector>

// Called at the end of this support's EnrolTestProgramClasses; a program built on the physics
// tests that adds module classes of its own (the terrain tests) defines it.
void EnrolTestProgramModuleClasses();

// Receives the physics messages natively, as a script would, and records them as
// "<message> <name of the other side's game object>" (collisions: the collider of the other side);
// "OnTerrainChanged" as "OnTerrainChanged <flags>".
class PhysicsMessageRecorder : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kPhysicsMessageRecorder;
    PhysicsMessageRecorder(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Bit 0: "OnCollisionStay" is handled; bit 1: "OnCollisionEnter" or "OnCollisionExit".
    uint32_t GetSupportedMessagesMask() override { return mask; }

    static void Enrol();

    uint32_t mask = 0;
    std::vector<std::string> received;
    std::function<void(const std::string& message)> onMessage;

protected:
    ~PhysicsMessageRecorder() override = default;
};

// A mesh of the points, with one sub-mesh of the indices when there are any.
Mesh* MakeTestMesh(const std::vector<Vector3f>& positions, const std::vector<int32_t>& indices,
                   int topology = kPrimitiveTriangles);
// A closed box of 8 corners and 12 triangles around the origin.
Mesh* MakeTestBoxMesh(const Vector3f& size);

// Every test starts with the physics manager in its table slot, reset and awake, on a fresh
// main scene; the fixed step is 0.02 s (no time manager).
class PhysicsTest : public ObjectTest
{
protected:
    static constexpr float kStep = 0.02F;

    void SetUp() override;
    void TearDown() override;

    enum BodyKind
    {
        kStatic,
        kKinematic,
        kDynamic,
    };

    // A game object at the position, with a recorder (mask as given) and, unless static, a rigid
    // body without gravity.
    Vorta::GameObject* MakeObject(const char* name, const Vector3f& position, BodyKind kind, uint32_t mask = 0);
    template <typename T>
    T* Add(Vorta::GameObject& gameObject, const char* className)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
        if (component == nullptr)
            ADD_FAILURE() << className << ": " << error;
        return component;
    }
    static PhysicsMessageRecorder* RecorderOf(Vorta::GameObject& gameObject)
    {
        return static_cast<PhysicsMessageRecorder*>(gameObject.FindComponentExact(PhysicsMessageRecorder::kClassID));
    }
    static Rigidbody* BodyOf(Vorta::GameObject& gameObject)
    {
        return static_cast<Rigidbody*>(gameObject.FindComponentExact(Rigidbody::kClassID));
    }
    std::vector<std::string> Take(Vorta::GameObject& gameObject);
    void Step(int count = 1);

    PhysicsManager* m_Manager = nullptr;
};
