/*
 * Keeps the project-wide 2-D physics values and passes gravity on to the live Box2D world. After
 * loading, the awake step clamps the iteration counts and sends gravity through the ordinary
 * setter, so stored and scripted values take the same path. The class callbacks tie the 2-D
 * manager's lifetime to this class; while there is no world, gravity is only stored. The layer
 * matrix holds one 32-bit word per layer and is edited in mirrored pairs, which lets a query read
 * a single word.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <box2d/box2d.h>

namespace
{
bool LayerInRange(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kLayerCount;
}
} // namespace

Physics2DSettings* GetPhysics2DSettings()
{
    // Every query asks: the checked cast is made again only when the slot holds another object.
    static Object* s_Seen = nullptr;
    static int s_SeenID = 0;
    static Physics2DSettings* s_Settings = nullptr;
    Object* manager = ManagerTable::GetManager(kPhysics2DSettingsSlot);
    // A new object can be given the address of a destroyed one, so the instance ID is compared as
    // well as the pointer. A manager of another type is remembered as null until the slot changes.
    if (manager != s_Seen || (manager != nullptr && manager->GetInstanceID() != s_SeenID))
    {
        s_Seen = manager;
        s_SeenID = manager != nullptr ? manager->GetInstanceID() : 0;
        s_Settings = dynamic_cast<Physics2DSettings*>(manager);
    }
    return s_Settings;
}

Physics2DSettings::Physics2DSettings(MemLabelId label, int mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
}

void Physics2DSettings::RegisterClass()
{
    // The base must be known before this class names it as its parent, whatever order the classes
    // are registered in.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "Physics2DSettings", sizeof(Physics2DSettings),
                              ProduceObject<Physics2DSettings>, false);
    ::RegisterTransferFunctions<Physics2DSettings>();
}

void Physics2DSettings::InitializeClass()
{
    CreatePhysics2DManager();
}

void Physics2DSettings::CleanupClass()
{
    DestroyPhysics2DManager();
}

void Physics2DSettings::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_Gravity = Vector2f(0.0F, -9.81F);
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // A count of 0 or below becomes 1, so the solver gets at least one pass per step.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
}

void Physics2DSettings::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    // Uses the setter rather than the field, because the field alone would leave the world on its
    // old gravity.
    SetGravity(m_Gravity);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // A gravity that is not finite would poison every body at the next step.
    const b2Vec2 value(gravity.x, gravity.y);
    if (!value.IsValid())
    {
        VORTA_ERROR("2D gravity must be a finite vector; it stays (%g, %g).", world->GetGravity().x,
                    world->GetGravity().y);
        m_Gravity = Vector2f(world->GetGravity().x, world->GetGravity().y);
        return;
    }
    world->SetGravity(value);
    // Box2D does not integrate sleeping bodies, so without the loop below they would hang still
    // under the new gravity. Zero gravity pulls on nothing, and sleepers are left alone.
    if (gravity.x == 0.0F && gravity.y == 0.0F)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0F && !body->IsAwake())
            body->SetAwake(true);
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    if (iterations != m_VelocityIterations)
        m_VelocityIterations = std::max(iterations, 1);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    if (iterations != m_PositionIterations)
        m_PositionIterations = std::max(iterations, 1);
}

void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!LayerInRange(layer1) || !LayerInRange(layer2))
    {
        VORTA_ERROR("layer numbers must be between 0 and %d", kLayerCount);
        return;
    }
    // Both words change together to keep the matrix symmetric: for layers 3 and 8, bit 8 of word 3
    // and bit 3 of word 8. For a layer paired with itself, both lines touch the same bit.
    const uint32_t bit2 = 1u << layer2;
    const uint32_t bit1 = 1u << layer1;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~bit2;
        m_LayerCollisionMatrix[layer2] &= ~bit1;
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= bit2;
        m_LayerCollisionMatrix[layer2] |= bit1;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!LayerInRange(layer1) || !LayerInRange(layer2))
    {
        VORTA_ERROR("layer numbers must be between 0 and %d", kLayerCount);
        return false;
    }
    // A set bit means the pair collides, so the answer is the inverted bit.
    return ((m_LayerCollisionMatrix[layer1] >> layer2) & 1u) == 0;
}
