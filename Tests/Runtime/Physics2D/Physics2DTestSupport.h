#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

// Receives the 2-D physics messages natively, as a script would, and records them as
// "<message> <name of the other side's game object>".
class Physics2DMessageRecorder : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kPhysics2DMessageRecorder;
    Physics2DMessageRecorder(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Without stays, no class of the program handles OnCollisionStay2D or OnTriggerStay2D.
    static void Enrol(bool withStays);
    static bool TakesStays();

    std::vector<std::string> received;
    // The collision record as this side saw it at its last collision message.
    ContactPair2D lastPair;
    bool lastPerspectiveA = false;
    std::function<void(const std::string& message)> onMessage;

protected:
    ~Physics2DMessageRecorder() override = default;
};

// The 2-D module's classes and the classes the 2-D tests use, the recorder with or without stays.
void EnrolPhysics2DTestClasses(bool recorderTakesStays);

// Every test starts on a fresh 2-D world with the settings in their table slot, reset and awake;
// the fixed step is 0.02 s (no time manager).
class Physics2DTest : public ObjectTest
{
protected:
    static constexpr float kStep = 0.02F;

    void SetUp() override;
    void TearDown() override;

    template <typename T>
    T* Add(Vorta::GameObject& gameObject, const char* className)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponentByClassName(gameObject, className, &error));
        if (component == nullptr)
            ADD_FAILURE() << className << ": " << error;
        return component;
    }
    // A game object at the position with a recorder and, when asked, a Rigidbody2D.
    Vorta::GameObject* MakeObject(const char* name, const Vector3f& position, bool withBody);
    static Physics2DMessageRecorder* RecorderOf(Vorta::GameObject& gameObject);
    static Rigidbody2D* BodyOf(Vorta::GameObject& gameObject)
    {
        return static_cast<Rigidbody2D*>(gameObject.FindComponentExact(Rigidbody2D::kClassID));
    }
    std::vector<std::string> Take(Vorta::GameObject& gameObject);
    void Step(int count = 1);
    static int BodyCount();

    Physics2DSettings* m_Settings = nullptr;
};
