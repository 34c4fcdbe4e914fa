/*
 * Runs the physics scenes and carries their results to game objects. Class callbacks start and
 * stop the kit, and player loop hooks then drive the manager. A fixed update saves the old poses,
 * steps the main scene under the world lock, writes the new poses to transforms and only then
 * sends the trigger, contact and joint messages recorded during the step. Between steps, bodies
 * are shown at interpolated poses, which ResetInterpolations takes back. Skinned cloths live in a
 * separate pool of scenes stepped by jobs. The kit and scene pointers are shared by the whole file
 * and are null when physics could not start.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr float kDefaultFriction = 0.6F;

// Set once by InitializePhysics and null when the kit did not load, which is why the methods below
// test it before use.
PhysicsKit::Kit* s_SDK = nullptr;
// RecreateSceneIfEmpty replaces this scene, so fetch it through GetDynamicsScene instead of
// keeping the pointer across a level change.
PhysicsKit::Scene* s_MainScene = nullptr;
PhysicsKit::Scene* s_InactiveScene = nullptr;
// False while this file itself writes poses to transforms, so that those writes can be told from
// moves made elsewhere.
bool s_ColliderTransformMessages = true;

// A scene of the skinned-cloth pool (null: the slot is empty) with the cloths in it, and what its
// step needs of the frame.
struct SkinnedClothSlot
{
    PhysicsKit::Scene* scene = nullptr;
    // Not owned: cloths enter through AddSkinnedCloth and must leave through RemoveSkinnedCloth
    // before they die.
    std::vector<SkinnedCloth*> cloths;
    float frameTime = 0.0F;
    float timeRatio = 1.0F;
    Vector3f gravity;
};
// Jobs receive the addresses of these slots, so the vector must not be resized while a job group
// is running.
std::vector<SkinnedClothSlot> s_SkinnedClothPool;
// 0 means that no frame time has been taken in yet.
float s_SmoothedClothFrameTime = 0.0F;
int s_SkinnedClothJobGroup = -1;

// One pooled scene's step, on a job worker: the gravity and the cloths' accelerations are scaled
// from the fixed step to the smoothed frame time the scene is stepped by.
uint32_t StepSkinnedClothScene(void* data)
{
    auto& slot = *static_cast<SkinnedClothSlot*>(data);
    // Scaling gives each frame the velocity change of one fixed step. With a fixed step of 0.02
    // and a frame time of 0.01 the ratio is 2: gravity of -9.81 becomes -19.62, and over 0.01
    // seconds that adds -0.1962, the same as -9.81 over 0.02.
    slot.scene->SetGravity(slot.gravity * slot.timeRatio);
    // The scaled value replaces the one in the kit cloth, so the unscaled acceleration has to be
    // set again before the next step.
    for (SkinnedCloth* cloth : slot.cloths)
        if (PhysicsKit::Cloth* kitCloth = cloth->GetKitCloth())
            kitCloth->SetExternalAcceleration(kitCloth->GetExternalAcceleration() * slot.timeRatio);
    slot.scene->Simulate(slot.frameTime);
    for (SkinnedCloth* cloth : slot.cloths)
        cloth->WriteSkinnedVertices();
    return 0;
}

// The cloths of every pooled scene, taken out of it (their kit cloths released), and the scenes
// released: the cloths are made again in new scenes by the caller when it wants them back.
std::vector<SkinnedCloth*> ReleaseSkinnedClothPool()
{
    // The pointers are gathered into a separate list first, so the cleanup loop stays valid even
    // if Cleanup changes the slots' own lists.
    std::vector<SkinnedCloth*> cloths;
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
        cloths.insert(cloths.end(), slot.cloths.begin(), slot.cloths.end());
    // The kit cloths live in the pooled scenes and so have to go before the scenes do.
    for (SkinnedCloth* cloth : cloths)
        cloth->Cleanup();
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
    {
        if (slot.scene != nullptr)
            s_SDK->ReleaseScene(*slot.scene);
        // The slot is emptied but stays in the pool, ready for CreateSkinnedClothScene to fill
        // again.
        slot = SkinnedClothSlot();
    }
    return cloths;
}
bool s_RigidbodyTransformMessages = true;

PhysicsKit::MaterialDesc DefaultMaterialDesc()
{
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = kDefaultFriction;
    desc.staticFriction = kDefaultFriction;
    return desc;
}

void CreateMainScene()
{
    PhysicsKit::SceneDesc desc;
    // Made only once, before the cloth flag is set; it survives when RecreateSceneIfEmpty makes
    // the main scene again.
    if (s_InactiveScene == nullptr)
        s_InactiveScene = s_SDK->CreateScene(desc);
    // Interactive cloths live in the main scene.
    desc.cloth = true;
    s_MainScene = s_SDK->CreateScene(desc);
    if (s_MainScene == nullptr)
        return;
    const int processors = HostProcessorCount();
    // Four slots for each processor, at most 32, and a single slot on a one-processor machine: 2
    // processors give 8 slots, 16 give 32. The slots start without scenes, which are created on
    // demand. Assigning drops the old slots without releasing their scenes, so
    // ReleaseSkinnedClothPool has to run before this.
    s_SkinnedClothPool.assign(processors <= 1 ? 1 : std::min(4 * processors, 32), SkinnedClothSlot());
    s_MainScene->SetGravity(Vector3f(0.0F, -9.81F, 0.0F));
    // Group 0 reports nothing, 1 the start and end of touch, 2 continued touch as well; a pair
    // reports what either side asks for.
    const uint32_t reports[3] = {0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                 PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch |
                                     PhysicsKit::kNotifyOnTouch};
    // Group 0 against group 2 gives 0 | reports[2], so the pair still reports all three events.
    // The OR is the same both ways round, so (i, j) and (j, i) agree.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s_MainScene->SetActorGroupPairFlags(i, j, reports[i] | reports[j]);
    // Holds until ApplyLayerCollisionMatrix writes the same pair from row 3, bit 3 of the layer
    // matrix.
    s_MainScene->SetGroupCollisionFlag(3, 3, false);
    // Despite the variable's name, the first material has the descriptor's defaults; the flag that
    // disables friction is set only for the second. Both are created before any PhysicMaterial
    // gets its index in the new scene, so their order decides which indices they hold.
    PhysicsKit::MaterialDesc frictionless;
    s_MainScene->CreateMaterial(frictionless);
    frictionless.flags = PhysicsKit::kMaterialDisableFriction;
    s_MainScene->CreateMaterial(frictionless);
}

bool LayerInRange(int layer)
{
    // Guards both the row index into the layer matrix and the shift by the layer number.
    return layer >= 0 && layer < PhysicsManager::kLayerCount;
}

// The player loop hooks are plain functions, so this and the ones below look the manager up on
// each call and do nothing while there is none.
void RunFixedUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}
void RunSimulatePaused()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SimulatePaused();
}
void RunResetInterpolations()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolations();
}
void RunInterpolate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InterpolateRigidbodies();
}
void RunSkinnedClothStep()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // Starting and finishing happen back to back, so the cloth jobs are done when this hook
        // returns.
        manager->BeginSkinnedClothSimulation();
        manager->EndSkinnedClothSimulation();
    }
}

void RunRecreateSceneIfEmpty()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateSceneIfEmpty();
}

Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
{
    // The cast is unchecked: a shape's user data must be its Collider or null.
    return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}

// 0 stands for no object. Reports keep IDs instead of pointers because message handlers may
// destroy objects before later records are read.
int IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Turns a recorded ID back into an object. Null for 0, for an object that is no longer loaded and
// for one of another class, so a stale record is simply skipped.
template <typename T>
T* Resolve(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(Object::FindLoaded(instanceID)) : nullptr;
}

void SendTo(Vorta::GameObject* gameObject, const MessageDescriptor& message, MessageData data)
{
    if (gameObject != nullptr)
        gameObject->SendMessageToComponents(message, data);
}
} // namespace

// Records the step's reports into the manager's buffers; nothing else happens during the step.
class PhysicsReportSink : public PhysicsKit::ReportSink
{
public:
    void OnTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, int status) override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->m_TriggerBuffer.push_back(
                {status, IDOf(ColliderOfShape(&triggerShape)), IDOf(ColliderOfShape(&otherShape))});
    }

    void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t events) override
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr)
            return;
        // Records (and their point lists) are kept between steps and reused.
        if (manager->m_ContactCount == manager->m_ContactBuffer.size())
            manager->m_ContactBuffer.emplace_back();
        // m_ContactCount tells how many records are in use and may be smaller than the buffer.
        // With 3 records in the buffer and a count of 1, the next contact takes index 1; with a
        // count of 3, a fourth record is added first.
        ContactRecord& record = manager->m_ContactBuffer[manager->m_ContactCount++];
        record.events = events;
        record.receivingSide = 0;
        record.points.clear();
        Vector3f velocity[2];
        for (int side = 0; side < 2; ++side)
        {
            PhysicsKit::Actor* actor = pair.actors[side];
            record.rigidbody[side] = actor != nullptr ? IDOf(static_cast<Rigidbody*>(actor->GetUserData())) : 0;
            // The first shape's collider stands in as the receiver when this side has no
            // rigidbody; each contact point records its own colliders below.
            record.collider[side] =
                actor != nullptr && actor->GetShapeCount() > 0 ? IDOf(ColliderOfShape(actor->GetShape(0))) : 0;
            // Static and kinematic actors count as standing still. A dynamic body moving at 3
            // along x against a wall gives a relative velocity of 3, and against a dynamic one
            // coming at -2 it gives 5.
            velocity[side] = actor != nullptr && actor->IsDynamic() && !actor->IsKinematic()
                                 ? actor->GetLinearVelocity()
                                 : Vector3f(0, 0, 0);
        }
        record.relativeVelocity = velocity[0] - velocity[1];
        for (const PhysicsKit::ContactShapePair& shapes : pair.shapePairs)
        {
            // A deleted shape's user data must not be read, so its collider is recorded as none.
            const int c0 = shapes.deleted[0] ? 0 : IDOf(ColliderOfShape(shapes.shapes[0]));
            const int c1 = shapes.deleted[1] ? 0 : IDOf(ColliderOfShape(shapes.shapes[1]));
            for (const PhysicsKit::ContactPoint& point : shapes.points)
                record.points.push_back({c0, c1, point.point, point.normal});
        }
    }

    bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint& joint) override
    {
        // The kit releases the joint on return: its component lets go of it now.
        auto* owner = static_cast<Object*>(joint.GetUserData());
        // The component lets go only if it still holds this very joint; one that has since made
        // another kit joint keeps it.
        if (auto* component = dynamic_cast<Vorta::Joint*>(owner); component != nullptr && component->GetKitJoint() == &joint)
            component->ForgetKitJoint();
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->m_JointBreakBuffer.push_back({breakingImpulse, IDOf(owner)});
        return true;
    }
};

namespace
{
std::unique_ptr<PhysicsReportSink> s_ReportSink;

void InstallReportCallbacks()
{
    if (s_MainScene == nullptr)
        return;
    // One sink serves every main scene in turn, so it is created on the first call and attached
    // again after the scene is replaced.
    if (!s_ReportSink)
        s_ReportSink = std::make_unique<PhysicsReportSink>();
    s_MainScene->SetReportSink(s_ReportSink.get());
}

void RemoveReportCallbacks()
{
    if (s_MainScene != nullptr)
        s_MainScene->SetReportSink(nullptr);
}
} // namespace

PhysicsKit::Kit* GetPhysicsSDK()
{
    return s_SDK;
}

PhysicsKit::Scene* GetDynamicsScene()
{
    return s_MainScene;
}

PhysicsKit::Scene* GetInactiveActorScene()
{
    return s_InactiveScene;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    // Null until the manager sits in its table slot, which is later than its constructor.
    return dynamic_cast<PhysicsManager*>(ManagerTable::GetManager(kPhysicsManagerSlot));
}

bool ColliderTransformMessagesEnabled()
{
    return s_ColliderTransformMessages;
}

bool RigidbodyTransformMessagesEnabled()
{
    return s_RigidbodyTransformMessages;
}

void InitializePhysics()
{
    // Lets data stored under the spelling "m_BounceTreshold" load into m_BounceThreshold.
    if (SerializationRenames::Get() != nullptr)
        RegisterFieldNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    CreatePhysicsModule();
    s_SDK = GetPhysicsKit();
    // Without a kit no hook is installed, so the player loop never enters physics.
    if (s_SDK == nullptr)
    {
        VORTA_ERROR("Couldn't load physics");
        return;
    }
    s_SDK->SetParameter(PhysicsKit::kImprovedSpringSolver, 0.0F);
    CreateMainScene();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsFixedUpdate = RunFixedUpdate;
    hooks.physicsSimulatePaused = RunSimulatePaused;
    hooks.physicsResetInterpolations = RunResetInterpolations;
    hooks.physicsInterpolate = RunInterpolate;
    hooks.clothUpdate = RunSkinnedClothStep;
    GlobalCallbacks::Get().didUnloadPreviousLevel.Register(RunRecreateSceneIfEmpty);
    InstallPhysicsRaycastInterface();
}

void CleanupPhysics()
{
    // The entry points from outside are removed first, so nothing calls into physics while it is
    // taken apart.
    RemovePhysicsRaycastInterface();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsFixedUpdate = nullptr;
    hooks.physicsSimulatePaused = nullptr;
    hooks.physicsResetInterpolations = nullptr;
    hooks.physicsInterpolate = nullptr;
    hooks.clothUpdate = nullptr;
    GlobalCallbacks::Get().didUnloadPreviousLevel.Unregister(RunRecreateSceneIfEmpty);
    DestroyPhysicsModule();
    if (s_SDK == nullptr)
        return;
    // The scene has to drop its pointer to the sink before the sink is destroyed.
    RemoveReportCallbacks();
    s_ReportSink.reset();
    // Held to the end so that a query on another thread cannot use a scene while it is being
    // released.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    ReleaseSkinnedClothPool();
    s_SkinnedClothPool.clear();
    if (s_MainScene != nullptr)
        s_SDK->ReleaseScene(*s_MainScene);
    if (s_InactiveScene != nullptr)
        s_SDK->ReleaseScene(*s_InactiveScene);
    s_MainScene = nullptr;
    s_InactiveScene = nullptr;
    s_SDK = nullptr;
}

PhysicsManager::PhysicsManager(MemLabelId label, int mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    if (s_SDK == nullptr)
        return;
    s_SDK->SetParameter(PhysicsKit::kSkinWidth, 0.01F);
    s_SDK->SetParameter(PhysicsKit::kContinuousCollisionDetection, 1.0F);
    s_SDK->SetParameter(PhysicsKit::kCCDEpsilon, 0.01F);
    // The manager is made before its table slot is filled: material 0 gets the built-in default.
    if (s_MainScene != nullptr)
        s_MainScene->SetMaterial(0, DefaultMaterialDesc());
    // The scene was created in InitializePhysics without a sink; reports start to arrive only from
    // here on.
    InstallReportCallbacks();
}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "PhysicsManager", sizeof(PhysicsManager),
                              ProduceObject<PhysicsManager>, false);
    ::RegisterTransferFunctions<PhysicsManager>();
}

void PhysicsManager::InitializeClass()
{
    InitializePhysics();
}

void PhysicsManager::CleanupClass()
{
    CleanupPhysics();
}

void PhysicsManager::EnrolClass()
{
    // Start-up and shutdown of the whole physics system hang on this class's initialise and
    // cleanup callbacks.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (s_SDK == nullptr)
        return;
    m_Gravity = Vector3f(0.0F, -9.81F, 0.0F);
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    // The skin width is stored in the kit and not in a field, so it has to be reset there.
    s_SDK->SetParameter(PhysicsKit::kSkinWidth, 0.01F);
}

void PhysicsManager::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    if (s_SDK == nullptr || s_MainScene == nullptr)
        return;
    // Sends the stored settings to the scene, after loading and again when RecreateSceneIfEmpty
    // has made a new one.
    s_MainScene->SetGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    // While the table slot is still empty, material 0 keeps the built-in default that the
    // constructor gave it.
    if (ManagerTable::GetManager(kPhysicsManagerSlot) != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    if (s_MainScene == nullptr)
        return;
    // Only the half with j >= i is read: a clear bit 5 in row 2 turns off collisions between
    // layers 2 and 5, while bit 2 in row 5 is not looked at. IgnoreLayerCollision keeps both
    // halves equal.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            s_MainScene->SetGroupCollisionFlag(i, j, ((m_LayerCollisionMatrix[i] >> j) & 1u) != 0);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    if (s_MainScene == nullptr)
        return;
    // An empty reference or an object of another class selects the built-in default. A real
    // material is copied from its fields, so it works even before it has a kit material of its
    // own.
    if (auto* material = dynamic_cast<PhysicMaterial*>(static_cast<Object*>(m_DefaultMaterial)))
        material->CopyToDefaultMaterial();
    else
        s_MainScene->SetMaterial(0, DefaultMaterialDesc());
}

void PhysicsManager::SetDefaultMaterial(PPtr<Object> material)
{
    m_DefaultMaterial = material;
    ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Setting the same gravity again returns early and so does not wake every body.
    if (gravity == m_Gravity)
        return;
    // Stored even without a scene; AwakeAfterLoad passes it on once there is one.
    m_Gravity = gravity;
    if (s_MainScene == nullptr)
        return;
    s_MainScene->SetGravity(gravity);
    // Sleeping bodies would otherwise stay at rest and not react to the new gravity.
    WakeUpAllRigidbodies();
}

void PhysicsManager::WakeUpAllRigidbodies()
{
    for (List<Rigidbody>& list : m_DepthLists)
        for (ListNode<Rigidbody>* node = list.Begin(); node != list.End(); node = node->GetNext())
            if (PhysicsKit::Actor* actor = node->GetOwner()->GetActor(); actor != nullptr && actor->IsDynamic())
                actor->WakeUp(0.4F);
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit keeps this threshold negated: a value of 2 is stored there as -2 and turned back
    // here.
    return s_SDK != nullptr ? -s_SDK->GetParameter(PhysicsKit::kBounceThreshold) : 2.0F;
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    if (s_SDK != nullptr)
        s_SDK->SetParameter(PhysicsKit::kBounceThreshold, -threshold);
}

float PhysicsManager::GetSleepVelocity() const
{
    // The kit stores the square: 0.15 is kept as 0.0225, and the root brings it back. The angular
    // velocity below works the same way.
    return s_SDK != nullptr ? std::sqrt(s_SDK->GetParameter(PhysicsKit::kDefaultSleepLinearVelocitySquared)) : 0.15F;
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    if (s_SDK != nullptr)
        s_SDK->SetParameter(PhysicsKit::kDefaultSleepLinearVelocitySquared, velocity * velocity);
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return s_SDK != nullptr ? std::sqrt(s_SDK->GetParameter(PhysicsKit::kDefaultSleepAngularVelocitySquared))
                            : 0.14F;
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    if (s_SDK != nullptr)
        s_SDK->SetParameter(PhysicsKit::kDefaultSleepAngularVelocitySquared, velocity * velocity);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return s_SDK != nullptr ? s_SDK->GetParameter(PhysicsKit::kMaxAngularVelocity) : 7.0F;
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    if (s_SDK != nullptr)
        s_SDK->SetParameter(PhysicsKit::kMaxAngularVelocity, velocity);
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    // This setting is the kit's skin width, the same parameter that the constructor and Reset set
    // to 0.01.
    return s_SDK != nullptr ? s_SDK->GetParameter(PhysicsKit::kSkinWidth) : 1.0F;
}

void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    if (s_SDK != nullptr)
        s_SDK->SetParameter(PhysicsKit::kSkinWidth, value);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // Limited to 1 to 100, so 0 becomes 1 and 500 becomes 100. Without a kit the field does not
    // change.
    if (s_SDK != nullptr)
        m_SolverIterationCount = std::clamp(count, 1, 100);
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!LayerInRange(layer1) || !LayerInRange(layer2))
    {
        VORTA_ERROR("layer numbers must be between 0 and %d", kLayerCount);
        return;
    }
    // The kit's flag says that the layers collide, so it is the opposite of ignore.
    if (s_MainScene != nullptr)
        s_MainScene->SetGroupCollisionFlag(layer1, layer2, !ignore);
    // Both halves of the matrix change together to keep it symmetric. Ignoring layers 2 and 5
    // clears bit 5 in row 2 and bit 2 in row 5; when both layers are the same, the two lines touch
    // the same bit.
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

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!LayerInRange(layer1) || !LayerInRange(layer2))
    {
        VORTA_ERROR("layer numbers must be between 0 and %d", kLayerCount);
        return false;
    }
    if (s_MainScene == nullptr)
        return false;
    // Read from the scene and not from the matrix, so without a scene the answer is false.
    return !s_MainScene->GetGroupCollisionFlag(layer1, layer2);
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // The setting belongs to the pair of kit shapes, so both have to exist. The manager keeps no
    // copy of it.
    if (a.GetShape() == nullptr || b.GetShape() == nullptr || s_MainScene == nullptr)
    {
        VORTA_ERROR("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    s_MainScene->SetShapePairFlags(*a.GetShape(), *b.GetShape(), ignore ? PhysicsKit::kIgnorePair : 0);
}

void PhysicsManager::LinkRigidbodyAtDepth(int depth, ListNode<Rigidbody>& link)
{
    if (depth >= kDepthListCount - 1)
    {
        if (depth > kDepthListCount - 1)
            VORTA_ERROR("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        // The last list takes every body at its own depth or deeper. Lists are walked from shallow
        // to deep, so a parent is normally handled before its child; within this last list only
        // the order of linking counts, hence the warning.
        depth = kDepthListCount - 1;
    }
    m_DepthLists[std::max(depth, 0)].PushBack(link);
}

void PhysicsManager::FixedUpdate()
{
    if (s_SDK == nullptr || s_MainScene == nullptr)
        return;
    // Messages go out only after the step is over and the world lock released, so handlers do not
    // run inside the kit's simulation.
    StepAndRecord();
    ProcessRecordedReports();
}

void PhysicsManager::StepAndRecord()
{
    if (s_SDK == nullptr || s_MainScene == nullptr)
        return;
    for (ListNode<InterpolationNode>* node = m_InterpolationList.Begin(); node != m_InterpolationList.End();
         node = node->GetNext())
    {
        InterpolationNode& interpolation = *node->GetOwner();
        // Cleared for every body in the list, whatever its mode, so that InterpolateRigidbodies
        // starts to move it after its first step.
        interpolation.notSteppedYet = false;
        if (interpolation.rigidbody->GetInterpolation() == Rigidbody::kInterpolate)
            if (PhysicsKit::Actor* actor = interpolation.rigidbody->GetActor())
            {
                // The pose has to be taken before Simulate; afterwards it would equal the new pose
                // and leave nothing to blend.
                const PhysicsKit::Pose pose = actor->GetGlobalPose();
                interpolation.previousPosition = pose.position;
                interpolation.previousRotation = pose.rotation;
            }
    }
    if (s_InactiveScene != nullptr)
        s_InactiveScene->FlushCaches();
    TimeManager* time = GetTimeManagerPtr();
    {
        // The lock covers only the step itself, so queries on other threads do not have to wait
        // for the transform updates below.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        s_MainScene->Simulate(time != nullptr ? time->GetFixedDeltaTime() : 0.02F);
    }

    s_ColliderTransformMessages = false;
    // Shallow bodies come first: moving a parent's transform carries its children along, and a
    // child's own pose, written later, then puts the child right.
    for (List<Rigidbody>& list : m_DepthLists)
        for (ListNode<Rigidbody>* node = list.Begin(); node != list.End(); node = node->GetNext())
        {
            Rigidbody& body = *node->GetOwner();
            // Done before the checks below so that skipped bodies lose their pending moves too.
            body.ForgetPendingMoves();
            PhysicsKit::Actor* actor = body.GetActor();
            if (actor == nullptr || actor->IsSleeping() || body.GetKinematicMoved())
                continue;
            Vorta::GameObject* gameObject = body.GetGameObject();
            Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
            if (transform == nullptr)
                continue;
            const PhysicsKit::Pose pose = actor->GetGlobalPose();
            transform->SetPositionAndRotation(pose.position, pose.rotation);
            if ((gameObject->GetSupportedMessages() & 0x20u) != 0)
            {
                // The message carries the address of this local variable, so a receiver may read
                // it only during the call and must copy what it wants to keep.
                Vector3f velocity = actor->GetLinearVelocity();
                MessageData data = MessageData::Object(kMessageParameterVelocityChange, &velocity);
                gameObject->SendMessageToComponents(kOnDidVelocityChange, data);
            }
        }
    s_ColliderTransformMessages = true;
}

void PhysicsManager::SimulatePaused()
{
    if (s_SDK == nullptr || s_MainScene == nullptr)
        return;
    {
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        // A step of zero time moves nothing, so no poses are written back; reports it records are
        // still sent below, after the lock is released.
        s_MainScene->Simulate(0.0F);
        s_MainScene->FlushCaches();
    }
    ProcessRecordedReports();
}

void PhysicsManager::ResetInterpolations()
{
    for (ListNode<InterpolationNode>* node = m_InterpolationList.Begin(); node != m_InterpolationList.End();
         node = node->GetNext())
    {
        // Puts the simulated pose back in place of the one InterpolateRigidbodies showed, so that
        // code running next reads the true position.
        Rigidbody& body = *node->GetOwner()->rigidbody;
        PhysicsKit::Actor* actor = body.GetActor();
        Vorta::GameObject* gameObject = body.GetGameObject();
        if (actor == nullptr || actor->IsSleeping() || gameObject == nullptr || gameObject->GetTransform() == nullptr)
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        Transform* transform = gameObject->GetTransform();
        // Going back to the actor's own pose is not a move, so listeners are not told of it.
        transform->SetPositionAndRotationWithoutNotification(pose.position, pose.rotation);
        // The setter keeps the world matrices cached for the shown pose; they must not outlive it.
        transform->MarkHierarchyChanged();
    }
}

void PhysicsManager::InterpolateRigidbodies()
{
    if (m_InterpolationList.IsEmpty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // Both kinds of transform messages are off here, since the poses written are only for display
    // and must not be taken for moves of the body.
    s_ColliderTransformMessages = false;
    s_RigidbodyTransformMessages = false;
    const double elapsed = time->GetCurTime() - time->GetFixedTime();
    const float delta = time->GetFixedDeltaTime();
    // The share of the current fixed step that has passed: with the last step at 1.00, the time
    // now 1.015 and a step of 0.02, t is 0.75. A step length of zero gives 1, the newest pose.
    const float t = delta > 0.0F ? std::clamp(static_cast<float>(elapsed / delta), 0.0F, 1.0F) : 1.0F;
    const float e = static_cast<float>(elapsed);
    for (ListNode<InterpolationNode>* node = m_InterpolationList.Begin(); node != m_InterpolationList.End();
         node = node->GetNext())
    {
        InterpolationNode& interpolation = *node->GetOwner();
        Rigidbody& body = *interpolation.rigidbody;
        PhysicsKit::Actor* actor = body.GetActor();
        Vorta::GameObject* gameObject = body.GetGameObject();
        // Before its first step a body has no previous pose to blend from.
        if (interpolation.notSteppedYet || actor == nullptr || actor->IsSleeping() || gameObject == nullptr ||
            gameObject->GetTransform() == nullptr)
            continue;
        const PhysicsKit::Pose pose = actor->GetGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // Blends between the last two simulated poses, so the body is shown up to one step
            // late: from x = 1 to x = 2 at t = 0.75 it appears at 1.75.
            position = pose.position * t + interpolation.previousPosition * (1.0F - t);
            rotation = Slerp(interpolation.previousRotation, pose.rotation, t);
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Runs ahead of the last pose by the elapsed seconds, which are not clamped: at a
            // speed of 4 and 0.015 seconds the body is shown 0.06 further on.
            position = pose.position + actor->GetLinearVelocity() * e;
            rotation = pose.rotation;
            const Vector3f w = actor->GetAngularVelocity();
            const float s = Magnitude(w);
            // Below this speed the turn is left out, as the division by s would be by nearly zero.
            if (s > 1e-5F)
            {
                // A quaternion holds half the angle: 2 radians per second over 0.015 seconds turn
                // the body by 0.03, so half is 0.015. Dividing w by s makes it a unit axis, which
                // the sine then scales.
                const float half = s * e * 0.5F;
                const Vector3f axis = w * (std::sin(half) / s);
                // This quaternion hides the outer delta, the fixed step length, inside the block.
                Quaternionf delta(axis.x, axis.y, axis.z, std::cos(half));
                const float length = Magnitude(delta);
                delta = length < 1e-5F ? Quaternionf::identity() : delta / length;
                rotation = delta * pose.rotation;
            }
        }
        else
            continue;
        gameObject->GetTransform()->SetPositionAndRotation(position, rotation);
    }
    s_ColliderTransformMessages = true;
    s_RigidbodyTransformMessages = true;
}

void PhysicsManager::ProcessRecordedReports()
{
    // The guard stays up while handlers run and is lifted only around the joint destruction
    // further down.
    SetImmediateDestructionGuard(true);
    for (const TriggerRecord& record : m_TriggerBuffer)
    {
        Collider* trigger = Resolve<Collider>(record.triggerCollider);
        Collider* other = Resolve<Collider>(record.otherCollider);
        // The record is dropped when either collider has gone since the step.
        if (trigger == nullptr || other == nullptr)
            continue;
        // Any status other than enter or leave is sent as a stay message.
        const MessageDescriptor& message = record.status == PhysicsKit::kTriggerOnEnter   ? kOnTriggerEnter
                                           : record.status == PhysicsKit::kTriggerOnLeave ? kOnTriggerExit
                                                                                          : kOnTriggerStay;
        Rigidbody* triggerBody = trigger->GetRigidbody();
        Rigidbody* otherBody = other->GetRigidbody();
        Vorta::GameObject* triggerObject = trigger->GetGameObject();
        Vorta::GameObject* otherObject = other->GetGameObject();
        // A collider without a rigidbody stands in with its own object, so the comparisons below
        // find the two equal and do not send to it twice.
        Vorta::GameObject* triggerBodyObject = triggerBody != nullptr ? triggerBody->GetGameObject() : triggerObject;
        Vorta::GameObject* otherBodyObject = otherBody != nullptr ? otherBody->GetGameObject() : otherObject;
        // Up to four sends follow in a fixed order: the trigger's object, the other side's body
        // object, the other collider's own object if it differs and is itself a trigger, and last
        // the trigger's body object if it differs.
        SendTo(triggerObject, message, MessageData::Object(Collider::kClassID, other));
        // A handler may have destroyed either side by now: look them up again.
        if (Resolve<Collider>(record.triggerCollider) == nullptr)
            continue;
        SendTo(otherBodyObject, message, MessageData::Object(Collider::kClassID, trigger));
        if (Resolve<Collider>(record.otherCollider) != nullptr && otherBodyObject != otherObject &&
            other->GetIsTrigger())
            SendTo(otherObject, message, MessageData::Object(Collider::kClassID, trigger));
        if (Resolve<Collider>(record.triggerCollider) != nullptr && triggerBodyObject != triggerObject &&
            Resolve<Collider>(record.otherCollider) != nullptr)
            SendTo(triggerBodyObject, message, MessageData::Object(Collider::kClassID, other));
    }
    m_TriggerBuffer.clear();

    // Only the first m_ContactCount records belong to this step; those beyond are left from
    // earlier ones.
    for (size_t i = 0; i < m_ContactCount; ++i)
    {
        ContactRecord& record = m_ContactBuffer[i];
        // Matched by index with the bits below. A record with several bits set sends several
        // messages, in the order enter, exit, stay, each to both sides.
        const MessageDescriptor* messages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
        const uint32_t bits[3] = {PhysicsKit::kNotifyOnStartTouch, PhysicsKit::kNotifyOnEndTouch,
                                  PhysicsKit::kNotifyOnTouch};
        for (int m = 0; m < 3; ++m)
        {
            if ((record.events & bits[m]) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // Both sides receive the same record, so this field is what tells a receiver which
                // side it is. It has to be set before each send.
                record.receivingSide = side;
                // Looked up anew for each message, as an earlier handler may have destroyed the
                // receiver. The rigidbody comes first and the collider is used only when there is
                // none.
                Object* receiver = Resolve<Rigidbody>(record.rigidbody[side]);
                if (receiver == nullptr)
                    receiver = Resolve<Collider>(record.collider[side]);
                if (receiver == nullptr)
                    continue;
                // The record is only lent: it changes with the next receiver and is reused in the
                // next step, so handlers must copy what they want to keep.
                SendTo(static_cast<Vorta::Component*>(receiver)->GetGameObject(), *messages[m],
                       MessageData::Object(kMessageParameterCollision, &record));
            }
        }
    }
    // Resetting the count instead of clearing the buffer keeps the records and the memory of their
    // point lists for the next step.
    m_ContactCount = 0;

    for (const BrokenJointRecord& record : m_JointBreakBuffer)
    {
        auto* joint = dynamic_cast<Vorta::Component*>(Object::FindLoaded(record.joint));
        // An inactive object gets no message, but its broken joint is still destroyed below.
        if (joint != nullptr && joint->GetGameObject() != nullptr && joint->GetGameObject()->IsActive())
        {
            // The float travels as raw bits in an integer message whose class is then changed to
            // float. An impulse of 1.0 is sent as 1065353216 (0x3F800000); a plain conversion to
            // int would send 1 and be read back as a tiny number.
            int32_t bits = 0;
            std::memcpy(&bits, &record.breakingImpulse, sizeof(bits));
            MessageData data = MessageData::Int(bits);
            data.parameterClass = kMessageParameterFloat;
            joint->GetGameObject()->SendMessageToComponents(kOnJointBreak, data);
        }
        // Looked up again because the handler may have destroyed the joint already.
        joint = dynamic_cast<Vorta::Component*>(Object::FindLoaded(record.joint));
        if (joint != nullptr && joint->GetGameObject() != nullptr)
        {
            SetImmediateDestructionGuard(false);
            DestroyObjectImmediateChecked(joint, false);
            SetImmediateDestructionGuard(true);
        }
    }
    m_JointBreakBuffer.clear();
    SetImmediateDestructionGuard(false);
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (s_SDK == nullptr || s_MainScene == nullptr)
        return;
    // One remaining actor, static shape, joint or cloth keeps the scene. Skinned cloths do not
    // count here, as they live in the pooled scenes.
    if (s_MainScene->GetActorCount() > 0 || s_MainScene->GetStaticShapeCount() > 0 ||
        s_MainScene->GetJointCount() > 0 || s_MainScene->GetClothCount() > 0)
        return;
    // The materials' kit materials go with the scene and are made again in the new one.
    std::vector<Object*> materials;
    Object::FindObjectsOfTypeArray(PhysicMaterial::kClassID, &materials, 0);
    // A query on another thread takes the scene under the world lock: it sees the old scene or
    // the new one, never one being released.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    RemoveReportCallbacks();
    // The pooled scenes go too; their skinned cloths are made again in new ones.
    const std::vector<SkinnedCloth*> skinnedCloths = ReleaseSkinnedClothPool();
    s_SDK->ReleaseScene(*s_MainScene);
    // Cleared so that a failed creation leaves null behind and not the address of the released
    // scene.
    s_MainScene = nullptr;
    CreateMainScene();
    InstallReportCallbacks();
    // CreateMainScene has assigned fresh slots to the pool, so the cloths can only be made again
    // after it.
    for (SkinnedCloth* cloth : skinnedCloths)
        cloth->Create();
    for (Object* object : materials)
    {
        auto* material = static_cast<PhysicMaterial*>(object);
        // With the old index kept, the awake would overwrite whatever holds that index in the new
        // scene instead of creating a material.
        material->ForgetKitMaterial();
        material->AwakeAfterLoad(kAwakeDefault);
        if (material->GetMaterialIndex() < 0)
            VORTA_ERROR("Invalid physics material %s", material->GetName());
    }
    // Brings gravity, layer matrix and default material into the new scene, which so far has only
    // its built-in values.
    AwakeAfterLoad(kAwakeDefault);
}

PhysicsKit::Scene* PhysicsManager::CreateSkinnedClothScene()
{
    if (s_SDK == nullptr)
        return nullptr;
    SkinnedClothSlot* chosen = nullptr;
    uint64_t fewest = 0;
    // An empty slot or a scene without particles is taken as soon as it is met. Only when every
    // slot is busy does the scene with the fewest particles win: of 100, 40 and 70 it is the one
    // with 40, and on a tie the earlier slot.
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
    {
        if (slot.scene == nullptr)
        {
            PhysicsKit::SceneDesc desc;
            desc.cloth = true;
            // Only a starting value: StepSkinnedClothScene sets the gravity again before each
            // step.
            desc.gravity = Vector3f(0.0F, -9.81F, 0.0F);
            slot.scene = s_SDK->CreateScene(desc);
            // Null when creation failed; the slot then stays empty and is tried again next time.
            return slot.scene;
        }
        uint64_t particles = 0;
        for (SkinnedCloth* cloth : slot.cloths)
            particles += cloth->GetKitCloth() != nullptr ? cloth->GetKitCloth()->GetParticleCount() : 0;
        if (slot.cloths.empty() || particles == 0)
            return slot.scene;
        if (chosen == nullptr || particles < fewest)
        {
            chosen = &slot;
            fewest = particles;
        }
    }
    return chosen != nullptr ? chosen->scene : nullptr;
}

void PhysicsManager::AddSkinnedCloth(SkinnedCloth& cloth)
{
    // Finds the slot by the cloth's scene, so the cloth must already hold the scene from
    // CreateSkinnedClothScene. This has to happen before the next BeginSkinnedClothSimulation,
    // which releases scenes without cloths.
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
        if (slot.scene != nullptr && slot.scene == cloth.GetKitScene())
            slot.cloths.push_back(&cloth);
}

void PhysicsManager::RemoveSkinnedCloth(SkinnedCloth& cloth)
{
    // Searches every slot, so it does not depend on the cloth still knowing its scene, and a cloth
    // that was never added does no harm. It must not run while the jobs are reading these lists.
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
        slot.cloths.erase(std::remove(slot.cloths.begin(), slot.cloths.end(), &cloth), slot.cloths.end());
}

float PhysicsManager::GetSmoothedClothFrameTime() const
{
    return s_SmoothedClothFrameTime;
}

PhysicsKit::Scene* PhysicsManager::GetSkinnedClothScene(size_t slot) const
{
    return slot < s_SkinnedClothPool.size() ? s_SkinnedClothPool[slot].scene : nullptr;
}

size_t PhysicsManager::GetSkinnedClothPoolSize() const
{
    return s_SkinnedClothPool.size();
}

void PhysicsManager::BeginSkinnedClothSimulation()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
    // The first frame time is taken whole, and later ones count for one hundredth: 0.02 followed
    // by a frame of 0.03 gives 0.0201. One long frame therefore hardly changes the cloth's step.
    s_SmoothedClothFrameTime = s_SmoothedClothFrameTime == 0.0F ? dt : 0.99F * s_SmoothedClothFrameTime + 0.01F * dt;
    if (s_SDK == nullptr || s_SkinnedClothPool.empty())
        return;
    // The renderers that carry a skinned cloth skin their meshes and hand the vertices over.
    if (ISkinnedMeshModule* module = GetISkinnedMeshModule())
        module->SkinRenderersWithCloth();
    // Counts the scenes to step and releases those without cloths in the same pass. Each scene
    // left has cloths, so the second loop starts exactly as many steps as the group was created
    // for.
    int jobs = 0;
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
    {
        if (slot.scene == nullptr)
            continue;
        if (!slot.cloths.empty())
        {
            ++jobs;
            continue;
        }
        s_SDK->ReleaseScene(*slot.scene);
        slot.scene = nullptr;
    }
    if (jobs == 0)
        return;
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.0F;
    JobScheduler& scheduler = GetJobScheduler();
    s_SkinnedClothJobGroup = scheduler.CreateGroup(jobs);
    for (SkinnedClothSlot& slot : s_SkinnedClothPool)
    {
        if (slot.scene == nullptr)
            continue;
        // A worker gets nothing but the slot's address, so everything it needs of this frame is
        // copied into the slot before the job is submitted.
        slot.frameTime = s_SmoothedClothFrameTime;
        // A frame of no time steps nothing; its scaling would divide by zero.
        slot.timeRatio = s_SmoothedClothFrameTime > 0.0F ? fixedStep / s_SmoothedClothFrameTime : 1.0F;
        slot.gravity = m_Gravity;
        // When there is no group or the scheduler refuses the job, the scene is stepped right
        // here, so its cloths do not miss a frame.
        if (s_SkinnedClothJobGroup < 0 ||
            !scheduler.SubmitJob(s_SkinnedClothJobGroup, StepSkinnedClothScene, &slot, nullptr))
            StepSkinnedClothScene(&slot);
    }
}

void PhysicsManager::EndSkinnedClothSimulation()
{
    // Waits for the workers, since the vertices they write are uploaded below. Until this returns,
    // the slots and their cloths must stay untouched.
    if (s_SkinnedClothJobGroup >= 0)
        GetJobScheduler().CompleteGroup(s_SkinnedClothJobGroup);
    // Marks the group as finished, so that a second call does not wait for it again.
    s_SkinnedClothJobGroup = -1;
    if (s_SDK == nullptr || s_SkinnedClothPool.empty())
        return;
    if (ISkinnedMeshModule* module = GetISkinnedMeshModule())
        module->UploadClothSkinning();
}
