#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <mutex>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
void* KitAlignedAllocate(size_t size, int alignment)
{
    return MallocWithLabel(size, kMemPhysics, alignment < 16 ? 16 : static_cast<size_t>(alignment), __FILE__,
                           __LINE__);
}

void KitAlignedFree(void* pointer)
{
    FreeWithLabel(pointer, kMemPhysics);
}

// The kit shape a wrapper stands for: the innermost shape of ours on its parent chain (a mesh's
// triangles and compound shapes carry none).
KitShape* ShapeOfWrapper(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper != nullptr; wrapper = wrapper->m_parent)
    {
        if (wrapper->m_shape != nullptr && wrapper->m_shape->getUserPointer() != nullptr)
            return static_cast<KitShape*>(wrapper->m_shape->getUserPointer());
    }
    return nullptr;
}

int ChildIndexOf(const ObjectRecord& record, const KitShape* shape)
{
    for (size_t i = 0; i < record.shapes.size(); ++i)
    {
        if (record.shapes[i] == shape)
            return static_cast<int>(i);
    }
    return 0;
}

float Combine(float a, float b, int mode)
{
    switch (mode)
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return (a + b) * 0.5F;
    }
}

// A point on one triangle of a smooth mesh takes the normal of the surface the neighbouring
// triangles make, so that a sphere rolling over an inner edge is not pushed back by it. The
// library puts a mesh's triangles second in their points, and its utility finds the mesh through
// a collision object whose frame is the mesh's: it is shown the point through a stand-in object at
// the mesh's frame, whether the mesh is a static actor's own object, a body's only shape or one
// child of a body's compound.
void SmoothInnerEdge(btManifoldPoint& point, const btCollisionObjectWrapper* otherWrapper,
                     const btCollisionObjectWrapper* meshWrapper, int partId, int index, const KitShape& mesh)
{
    if (meshWrapper->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
        return;
    const btTransform& meshFrame = meshWrapper->getWorldTransform();
    btCollisionObject standIn;
    standIn.setCollisionShape(mesh.m_Collision.get());
    standIn.setWorldTransform(meshFrame);
    const btCollisionObjectWrapper meshView(nullptr, meshWrapper->getCollisionShape(), &standIn, meshFrame, partId,
                                            index);
    // The utility works in the mesh's frame and puts the point on the mesh back there.
    point.m_localPointB = meshFrame.invXform(point.m_positionWorldOnB);
    btAdjustInternalEdgeContacts(point, &meshView, otherWrapper, partId, index);
    point.m_localPointB = meshWrapper->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnB);
}

// A point between a probe (a swept capsule) and another shape, made again from the probe's ray:
// the contact lies where the ray from the probe's start meets the other shape and pushes the
// probe back along its axis by what of it lies past there. A point the ray does not explain is
// dropped: it is moved far apart, where it pushes nothing and the next refresh removes it.
void AlongProbe(btManifoldPoint& point, const KitShape& probe, const btCollisionObjectWrapper* probeWrapper,
                const KitShape& other, const btCollisionObjectWrapper* otherWrapper, bool probeIsA)
{
    const btTransform pose = probe.GetWorldTransform();
    const btVector3 axis = pose.getBasis() * btVector3(0, 1, 0);
    const float length = probe.m_Height + 2.0F * probe.m_Radius;
    const btVector3 start = pose * btVector3(0, -0.5F * length, 0);
    RaycastHit hit;
    if (!other.Raycast(FromBt(start), FromBt(axis), length, hit))
    {
        point.m_distance1 = BT_LARGE_FLOAT;
        return;
    }
    const float depth = length - hit.distance;
    const btVector3 onOther = ToBt(hit.point);
    const btVector3 onProbe = onOther + axis * depth;
    // The normal on B points towards A.
    point.m_normalWorldOnB = probeIsA ? -axis : axis;
    point.m_distance1 = -depth;
    point.m_positionWorldOnA = probeIsA ? onProbe : onOther;
    point.m_positionWorldOnB = probeIsA ? onOther : onProbe;
    const btCollisionObjectWrapper* a = probeIsA ? probeWrapper : otherWrapper;
    const btCollisionObjectWrapper* b = probeIsA ? otherWrapper : probeWrapper;
    point.m_localPointA = a->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = b->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnB);
}

// The scene whose world steps on this thread (scenes step on threads of their own).
thread_local const KitScene* tSteppingScene = nullptr;

void CombineMaterials(btManifoldPoint& point, const MaterialDesc& a, const MaterialDesc& b)
{
    // Of two combine modes the higher one wins: max, then multiply, then min, then average.
    int frictionMode = std::max(a.frictionCombineMode, b.frictionCombineMode);
    int restitutionMode = std::max(a.restitutionCombineMode, b.restitutionCombineMode);
    bool noFriction = ((a.flags | b.flags) & kMaterialDisableFriction) != 0;
    point.m_combinedFriction = noFriction ? 0.0F : Combine(a.dynamicFriction, b.dynamicFriction, frictionMode);
    point.m_combinedRestitution = Combine(a.restitution, b.restitution, restitutionMode);
}

// Every point of our objects passes here when it is found: it learns which kit shape of each
// object it belongs to, and the materials' combined friction and restitution.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                    const btCollisionObjectWrapper* wrapper1, int partId1, int index1)
{
    // Two objects of one plain shape each, in the scene stepping here: nothing to search.
    const int material0 = PlainContactMaterial(wrapper0->getCollisionObject());
    const int material1 = PlainContactMaterial(wrapper1->getCollisionObject());
    if (material0 >= 0 && material1 >= 0 && tSteppingScene != nullptr)
    {
        point.m_index0 = 0;
        point.m_index1 = 0;
        CombineMaterials(point, tSteppingScene->MaterialAt(material0), tSteppingScene->MaterialAt(material1));
        return true;
    }
    const ObjectRecord* record0 = RecordOf(wrapper0->getCollisionObject());
    const ObjectRecord* record1 = RecordOf(wrapper1->getCollisionObject());
    if (record0 == nullptr || record1 == nullptr)
        return false;
    // An object of one shape needs no search.
    KitShape* shape0 = record0->shapes.size() == 1 ? record0->shapes[0] : ShapeOfWrapper(wrapper0);
    KitShape* shape1 = record1->shapes.size() == 1 ? record1->shapes[0] : ShapeOfWrapper(wrapper1);
    point.m_index0 = record0->shapes.size() == 1 ? 0 : ChildIndexOf(*record0, shape0);
    point.m_index1 = record1->shapes.size() == 1 ? 0 : ChildIndexOf(*record1, shape1);
    if (shape0 == nullptr || shape1 == nullptr)
        return false;
    // (A trigger meets a probe as any capsule.)
    if (shape0->IsProbe() != shape1->IsProbe() && !shape0->IsTrigger() && !shape1->IsTrigger())
        AlongProbe(point, shape0->IsProbe() ? *shape0 : *shape1, shape0->IsProbe() ? wrapper0 : wrapper1,
                   shape0->IsProbe() ? *shape1 : *shape0, shape0->IsProbe() ? wrapper1 : wrapper0, shape0->IsProbe());
    if (shape1->SmoothsInnerEdges())
        SmoothInnerEdge(point, wrapper0, wrapper1, partId1, index1, *shape1);
    const KitScene& scene = record0->actor->m_Scene;
    const MaterialDesc& a = scene.MaterialAt(shape0->MaterialOfTriangle(wrapper0, index0));
    const MaterialDesc& b = scene.MaterialAt(shape1->MaterialOfTriangle(wrapper1, index1));
    CombineMaterials(point, a, b);
    return true;
}

// The pair of objects the step looks at on this thread (scenes step on threads of their own).
thread_local const btCollisionObject* tPairObjects[2] = {nullptr, nullptr};

// The kit shape of a library shape met in a pair: a compound's child names its own; a shared
// shape is the only shape of the pair's object made of it.
const KitShape* KitShapeOf(const btCollisionShape* shape)
{
    if (shape->getUserPointer() != nullptr)
        return static_cast<const KitShape*>(shape->getUserPointer());
    for (const btCollisionObject* object : tPairObjects)
    {
        const ObjectRecord* record = RecordOf(object);
        if (record != nullptr && object->getCollisionShape() == shape && record->shapes.size() == 1)
            return record->shapes[0];
    }
    return nullptr;
}

bool CompoundChildrenInteract(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const KitShape* a = KitShapeOf(shape0);
    const KitShape* b = KitShapeOf(shape1);
    if (a == nullptr || b == nullptr)
        return true;
    return a->m_Actor.m_Scene.ShapesInteract(*a, *b);
}

void InstallLibraryHooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        btAlignedAllocSetCustomAligned(KitAlignedAllocate, KitAlignedFree);
        gContactAddedCallback = OnContactAdded;
        gCompoundChildShapePairCallback = CompoundChildrenInteract;
        gCompoundCompoundChildShapePairCallback = CompoundChildrenInteract;
        gDeactivationTime = kDefaultWakeCounter;
    });
}

uint64_t PairKey(uint32_t a, uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool IsGroup(int group)
{
    return group >= 0 && group < 32;
}
} // namespace

bool IsUsableRotation(const Quaternionf& q)
{
    if (!IsFinite(q))
        return false;
    float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::isfinite(lengthSquared) && lengthSquared > 1e-12F;
}

bool IsUsablePose(const Pose& pose)
{
    return IsFinite(pose.position) && IsUsableRotation(pose.rotation);
}

btQuaternion ToBt(const Quaternionf& q)
{
    btQuaternion result(q.x, q.y, q.z, q.w);
    btScalar length = result.length();
    return length > 0.0F ? result / length : btQuaternion::getIdentity();
}

float DampingFactor(float rate)
{
    return rate > 0.0F ? 1.0F - std::exp(-rate) : 0.0F;
}

void ApplyWorldSettings(btDiscreteDynamicsWorld& world, float bounceThreshold, int solverIterations)
{
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = solverIterations;
    info.m_restitutionVelocityThreshold = std::fabs(bounceThreshold);
    // Penetration of any depth is pushed out apart from the velocities, so that it adds no
    // energy to a bounce.
    info.m_splitImpulse = true;
    info.m_splitImpulsePenetrationThreshold = 0.0F;
}

std::unique_ptr<btBoxShape> MakeBoxShape(const btVector3& halfExtents)
{
    auto box = std::make_unique<btBoxShape>(halfExtents);
    float smallest = std::min(halfExtents.x(), std::min(halfExtents.y(), halfExtents.z()));
    if (smallest < kDefaultMargin)
    {
        // The library keeps the extents less the margin: set the margin before it subtracts.
        box->setMargin(smallest);
        box->setImplicitShapeDimensions(halfExtents - btVector3(smallest, smallest, smallest));
    }
    return box;
}

// ---------------------------------------------------------------------------------------------
// Filtering

bool KitBroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    // Static actors never move against each other; the rest is decided each step.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
        return false;
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterGroup & kOwnObjectsGroup) == 0)
        return true;
    const ObjectRecord* a = RecordOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const ObjectRecord* b = RecordOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    return a == nullptr || b == nullptr || a->actor != b->actor;
}

void UpdatePlainContactMaterial(btCollisionObject& object)
{
    const ObjectRecord* record = RecordOf(&object);
    int material = -1;
    if (record != nullptr && record->shapes.size() == 1 && record->shapes[0]->HasPlainContacts())
        material = record->shapes[0]->m_Material;
    object.setUserIndex2(material + 1);
}

btCollisionAlgorithm* KitDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap,
                                                   btPersistentManifold* sharedManifold,
                                                   ebtDispatcherQueryType queryType)
{
    // The step's pairs come as whole objects; the parts of a compound or a mesh met within an
    // allowed pair, and the queries' closest points, are not the rules' business.
    if (queryType == BT_CONTACT_POINT_ALGORITHMS && body0Wrap->m_parent == nullptr && body1Wrap->m_parent == nullptr &&
        !PairAllowed(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject()))
        return nullptr;
    return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
}

bool KitDispatcher::PairAllowed(const btCollisionObject* body0, const btCollisionObject* body1) const
{
    const ObjectRecord* a = RecordOf(body0);
    const ObjectRecord* b = RecordOf(body1);
    if (a == nullptr || b == nullptr)
    {
        // A cloth keeps its collision group in the user index.
        if (a == nullptr && b != nullptr && body0->getInternalType() == btCollisionObject::CO_SOFT_BODY)
            return m_Scene.GroupsCollide(body0->getUserIndex(), b->groupBits);
        if (b == nullptr && a != nullptr && body1->getInternalType() == btCollisionObject::CO_SOFT_BODY)
            return m_Scene.GroupsCollide(body1->getUserIndex(), a->groupBits);
        return true;
    }
    return m_Scene.ObjectsInteract(*a, *b);
}

bool KitScene::ObjectsInteract(const ObjectRecord& a, const ObjectRecord& b) const
{
    if (a.actor == b.actor)
        return false;
    if (((a.actor->m_Flags | b.actor->m_Flags) & kActorDisableCollision) != 0)
        return false;
    if (a.trigger || b.trigger)
    {
        // Triggers meet everything, other triggers included, unless both actors are static.
        if (!a.actor->IsDynamic() && !b.actor->IsDynamic())
            return false;
    }
    else if (!a.actor->IsSimulatedBody() && !b.actor->IsSimulatedBody())
    {
        // Solid contacts need a body the solver moves.
        return false;
    }
    bool groups = false;
    for (uint32_t bits = a.groupBits; bits != 0; bits &= bits - 1)
    {
        if ((m_GroupCollision[__builtin_ctz(bits)] & b.groupBits) != 0)
        {
            groups = true;
            break;
        }
    }
    if (!groups)
        return false;
    if (a.shapes.size() == 1 && b.shapes.size() == 1 && !m_ShapePairFlags.empty())
        return (GetShapePairFlags(*a.shapes[0], *b.shapes[0]) & kIgnorePair) == 0;
    return true;
}

bool KitScene::ShapesInteract(const KitShape& a, const KitShape& b) const
{
    if (&a.m_Actor.m_Scene != this || &b.m_Actor.m_Scene != this)
        return true;
    if ((m_GroupCollision[a.m_Group] & (1U << b.m_Group)) == 0)
        return false;
    if (!m_ShapePairFlags.empty())
    {
        auto found = m_ShapePairFlags.find(PairKey(a.m_ID, b.m_ID));
        if (found != m_ShapePairFlags.end() && (found->second & kIgnorePair) != 0)
            return false;
    }
    return true;
}

namespace
{
// The step's look at one pair of objects the broadphase keeps, while a body has a compound: its
// children's callbacks learn the pair's objects.
void CompoundNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    tPairObjects[0] = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    tPairObjects[1] = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    tPairObjects[0] = nullptr;
    tPairObjects[1] = nullptr;
}

// Marks the scene whose world steps on this thread for the contact callback.
class SteppingScope
{
public:
    explicit SteppingScope(const KitScene& scene) : m_Previous(tSteppingScene) { tSteppingScene = &scene; }
    ~SteppingScope() { tSteppingScene = m_Previous; }
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;

private:
    const KitScene* m_Previous;
};
} // namespace

namespace
{
void WakeBodyOf(const btCollisionObject* object)
{
    const ObjectRecord* record = RecordOf(object);
    if (record != nullptr && record->actor != nullptr && record->actor->IsSimulatedBody())
        record->actor->WakeUp(kDefaultWakeCounter);
}

// Both sides of a pair asleep, touching: its points would be gone for good once dropped.
void WakeIfBothSleep(const btCollisionObject* object0, const btCollisionObject* object1, int contacts)
{
    if (contacts == 0 || object0->isActive() || object1->isActive())
        return;
    WakeBodyOf(object0);
    WakeBodyOf(object1);
}
} // namespace

void KitScene::RefreshPairs(const btCollisionObject* object)
{
    btOverlappingPairCache* cache = m_World->getPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    btManifoldArray manifolds;
    for (int i = 0; i < pairs.size(); ++i)
    {
        btBroadphasePair& pair = pairs[i];
        if (pair.m_algorithm == nullptr)
            continue;
        const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (object != nullptr && object0 != object && object1 != object)
            continue;
        if (!object0->isActive() && !object1->isActive())
        {
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            int contacts = 0;
            for (int m = 0; m < manifolds.size(); ++m)
                contacts += manifolds[m]->getNumContacts();
            WakeIfBothSleep(object0, object1, contacts);
        }
        cache->cleanOverlappingPair(pair, m_Dispatcher.get());
    }
}

void KitScene::WakeSleepingPairsOf(const KitActor& actor)
{
    const int count = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        const ObjectRecord* a = RecordOf(manifold->getBody0());
        const ObjectRecord* b = RecordOf(manifold->getBody1());
        if ((a != nullptr && a->actor == &actor) || (b != nullptr && b->actor == &actor))
            WakeIfBothSleep(manifold->getBody0(), manifold->getBody1(), manifold->getNumContacts());
    }
}

// ---------------------------------------------------------------------------------------------
// Scene

// A static shape moved by its pose (a collider without a body, moved with its object each frame)
// would otherwise be taken out of the broadphase tree, put back and tested against both trees at
// every move. When it leaves the bounds the tree holds for it, they are stored stretched ahead of
// it by half its size along each axis it moved on, so that the next moves stay inside them and
// change nothing in the tree. Only this stored reach grows: contacts, triggers and query results
// are decided on the shape itself, and bodies keep the library's own bounds.
void KitScene::UpdateMovedStaticBounds(btCollisionObject& object)
{
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy == nullptr || proxy->leaf == nullptr)
        return;
    btVector3 minimum;
    btVector3 maximum;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), minimum, maximum);
    // The margin the library's own bounds update adds for contacts kept while bodies part.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    minimum -= threshold;
    maximum += threshold;
    const bool inside = proxy->stage != btDbvtBroadphase::STAGECOUNT &&
                        proxy->leaf->volume.Contain(btDbvtVolume::FromMM(minimum, maximum));
    if (!inside)
    {
        const btVector3 reach = (maximum - minimum) * 0.5F;
        btVector3 stretchedMinimum = minimum;
        btVector3 stretchedMaximum = maximum;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (minimum[axis] > proxy->m_aabbMin[axis])
                stretchedMaximum[axis] += reach[axis];
            else if (minimum[axis] < proxy->m_aabbMin[axis])
                stretchedMinimum[axis] -= reach[axis];
        }
        m_Broadphase->setAabb(proxy, stretchedMinimum, stretchedMaximum, m_Dispatcher.get());
    }
    // The proxy keeps the shape's own bounds (the step and the queries read them); inside the
    // stored ones this changes nothing in the tree.
    m_Broadphase->setAabb(proxy, minimum, maximum, m_Dispatcher.get());
}

KitScene::KitScene(BulletKit& kit, const SceneDesc& desc)
    : m_Kit(kit), m_Gravity(desc.gravity), m_ClothScene(desc.cloth)
{
    if (m_ClothScene)
        m_Configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    else
        m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<KitDispatcher>(m_Configuration.get(), *this);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    if (m_ClothScene)
    {
        auto world = std::make_unique<btSoftRigidDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                                m_Solver.get(), m_Configuration.get());
        btSoftBodyWorldInfo& info = world->getWorldInfo();
        info.m_broadphase = m_Broadphase.get();
        info.m_dispatcher = m_Dispatcher.get();
        info.m_gravity = ToBt(m_Gravity);
        info.m_sparsesdf.Initialize();
        m_World = std::move(world);
    }
    else
    {
        m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                            m_Configuration.get());
    }
    m_World->getPairCache()->setOverlapFilterCallback(&m_BroadphaseFilter);
    m_World->setGravity(ToBt(m_Gravity));
    ApplyWorldSettings(*m_World, kit.m_BounceThreshold, 4);
    for (auto& word : m_GroupCollision)
        word = 0xFFFFFFFFU;
    for (auto& row : m_ActorGroupFlags)
        for (auto& flags : row)
            flags = 0;
    m_Materials.emplace_back();
    m_MaterialUsed.push_back(true);
}

KitScene::~KitScene()
{
    while (!m_Cloths.empty())
        ReleaseCloth(*m_Cloths.back());
    while (!m_Controllers.empty())
        ReleaseController(*m_Controllers.back());
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
    m_World.reset();
}

void KitScene::SetGravity(const Vector3f& gravity)
{
    if (!IsFinite(gravity))
    {
        VORTA_ERROR("Physics kit: gravity must be finite.");
        return;
    }
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    if (m_ClothScene)
        static_cast<btSoftRigidDynamicsWorld*>(m_World.get())->getWorldInfo().m_gravity = ToBt(gravity);
    for (KitActor* actor : m_Actors)
    {
        if (actor->m_Body && (actor->m_BodyFlags & kBodyDisableGravity) == 0)
            actor->m_Body->setGravity(ToBt(gravity));
    }
}

Actor* KitScene::CreateActor(const ActorDesc& desc)
{
    if (!IsUsablePose(desc.globalPose))
    {
        VORTA_ERROR("Physics kit: an actor's pose must be finite.");
        return nullptr;
    }
    if (desc.group < 0 || desc.group >= 32)
    {
        VORTA_ERROR("Physics kit: actor group %d is outside 0..31.", desc.group);
        return nullptr;
    }
    if (desc.body != nullptr)
    {
        const BodyDesc& body = *desc.body;
        bool finite = IsFinite(body.mass) && IsUsablePose(body.massLocalPose) && IsFinite(body.massSpaceInertia) &&
                      IsFinite(body.linearVelocity) && IsFinite(body.angularVelocity) &&
                      IsFinite(body.wakeUpCounter) && IsFinite(body.linearDamping) &&
                      IsFinite(body.angularDamping) && IsFinite(body.maxAngularVelocity) &&
                      IsFinite(body.sleepLinearVelocity) && IsFinite(body.sleepAngularVelocity) &&
                      IsFinite(body.ccdMotionThreshold);
        if (!finite)
        {
            VORTA_ERROR("Physics kit: a body descriptor holds a value that is not finite.");
            return nullptr;
        }
        if (body.mass <= 0.0F || body.massSpaceInertia.x < 0.0F || body.massSpaceInertia.y < 0.0F ||
            body.massSpaceInertia.z < 0.0F || body.linearDamping < 0.0F || body.angularDamping < 0.0F ||
            body.wakeUpCounter < 0.0F || body.solverIterationCount < 1)
        {
            VORTA_ERROR("Physics kit: a body needs a mass above 0, and inertia, damping, wake-up counter and "
                        "solver iterations in range.");
            return nullptr;
        }
    }
    KitActor* actor = m_ActorPool.Create(*this, desc, m_NextActorID++);
    for (const ShapeDesc& shapeDesc : desc.shapes)
    {
        if (actor->CreateShape(shapeDesc) == nullptr)
        {
            m_ActorPool.Destroy(actor);
            return nullptr;
        }
    }
    m_Actors.push_back(actor);
    actor->Rebuild();
    if (actor->m_Body)
    {
        if (desc.body->sleeping)
            actor->PutToSleep();
        else
            actor->WakeUp(desc.body->wakeUpCounter);
        UpdateSolverIterations();
    }
    return actor;
}

void KitScene::ReleaseActor(Actor& actor)
{
    auto* kitActor = static_cast<KitActor*>(&actor);
    auto found = std::find(m_Actors.begin(), m_Actors.end(), kitActor);
    if (found == m_Actors.end())
    {
        VORTA_ERROR("Physics kit: the actor to release is not in this scene.");
        return;
    }
    for (const KitController* controller : m_Controllers)
    {
        if (&controller->m_Actor == kitActor)
        {
            VORTA_ERROR("Physics kit: a controller's actor goes with its controller.");
            return;
        }
    }
    OnActorReleased(*kitActor);
    for (KitCloth* cloth : m_Cloths)
        cloth->DropAnchorsOf(*kitActor);
    // Its joints stay until released, broken and without actors.
    for (KitJoint* joint : m_Joints)
    {
        if (joint->Involves(*kitActor))
            joint->Detach();
    }
    m_Actors.erase(found);
    m_ActorPool.Destroy(kitActor);
    UpdateSolverIterations();
}

int KitScene::GetStaticShapeCount() const
{
    int count = 0;
    for (const KitActor* actor : m_Actors)
    {
        if (!actor->IsDynamic())
            count += actor->GetShapeCount();
    }
    return count;
}

void KitScene::UpdateSolverIterations()
{
    // Iterations are the world's, not each body's: the world takes the most any body asks for.
    int iterations = 1;
    for (const KitActor* actor : m_Actors)
    {
        if (actor->m_Body)
            iterations = std::max(iterations, actor->m_SolverIterations);
    }
    m_World->getSolverInfo().m_numIterations = iterations;
}

void KitScene::SetGroupCollisionFlag(int group1, int group2, bool collide)
{
    if (!IsGroup(group1) || !IsGroup(group2))
    {
        VORTA_ERROR("Physics kit: collision groups must lie in 0..31.");
        return;
    }
    uint32_t bit1 = 1U << group1;
    uint32_t bit2 = 1U << group2;
    if (collide)
    {
        m_GroupCollision[group1] |= bit2;
        m_GroupCollision[group2] |= bit1;
    }
    else
    {
        m_GroupCollision[group1] &= ~bit2;
        m_GroupCollision[group2] &= ~bit1;
    }
    RefreshPairs();
}

bool KitScene::GetGroupCollisionFlag(int group1, int group2) const
{
    if (!IsGroup(group1) || !IsGroup(group2))
        return false;
    return (m_GroupCollision[group1] & (1U << group2)) != 0;
}

void KitScene::SetActorGroupPairFlags(int group1, int group2, uint32_t flags)
{
    if (!IsGroup(group1) || !IsGroup(group2))
    {
        VORTA_ERROR("Physics kit: actor groups must lie in 0..31.");
        return;
    }
    m_ReportedGroupPairs += (flags != 0) - (m_ActorGroupFlags[group1][group2] != 0);
    m_ActorGroupFlags[group1][group2] = flags;
    m_ActorGroupFlags[group2][group1] = flags;
}

uint32_t KitScene::GetActorGroupPairFlags(int group1, int group2) const
{
    if (!IsGroup(group1) || !IsGroup(group2))
        return 0;
    return m_ActorGroupFlags[group1][group2];
}

void KitScene::SetShapePairFlags(Shape& shape1, Shape& shape2, uint32_t flags)
{
    auto& a = static_cast<KitShape&>(shape1);
    auto& b = static_cast<KitShape&>(shape2);
    uint64_t key = PairKey(a.m_ID, b.m_ID);
    if (flags == 0)
        m_ShapePairFlags.erase(key);
    else
        m_ShapePairFlags[key] = flags;
    RefreshPairs();
}

uint32_t KitScene::GetShapePairFlags(Shape& shape1, Shape& shape2) const
{
    const auto& a = static_cast<const KitShape&>(shape1);
    const auto& b = static_cast<const KitShape&>(shape2);
    auto found = m_ShapePairFlags.find(PairKey(a.m_ID, b.m_ID));
    return found != m_ShapePairFlags.end() ? found->second : 0;
}

namespace
{
bool IsUsableMaterial(const MaterialDesc& desc)
{
    bool finite = IsFinite(desc.dynamicFriction) && IsFinite(desc.staticFriction) && IsFinite(desc.restitution) &&
                  IsFinite(desc.dynamicFrictionV) && IsFinite(desc.staticFrictionV) &&
                  IsFinite(desc.anisotropyDirection);
    if (!finite)
    {
        VORTA_ERROR("Physics kit: a material holds a value that is not finite.");
        return false;
    }
    if (desc.dynamicFriction < 0.0F || desc.staticFriction < 0.0F || desc.restitution < 0.0F ||
        desc.restitution > 1.0F || desc.frictionCombineMode < kCombineAverage ||
        desc.frictionCombineMode > kCombineMax || desc.restitutionCombineMode < kCombineAverage ||
        desc.restitutionCombineMode > kCombineMax)
    {
        VORTA_ERROR("Physics kit: a material needs frictions of 0 or more, a restitution in 0..1 and known "
                    "combine modes.");
        return false;
    }
    return true;
}
} // namespace

int KitScene::CreateMaterial(const MaterialDesc& desc)
{
    if (!IsUsableMaterial(desc))
        return -1;
    for (size_t i = 1; i < m_Materials.size(); ++i)
    {
        if (!m_MaterialUsed[i])
        {
            m_Materials[i] = desc;
            m_MaterialUsed[i] = true;
            return static_cast<int>(i);
        }
    }
    if (m_Materials.size() >= 0xFFFF)
    {
        VORTA_ERROR("Physics kit: no more materials.");
        return -1;
    }
    m_Materials.push_back(desc);
    m_MaterialUsed.push_back(true);
    return static_cast<int>(m_Materials.size() - 1);
}

void KitScene::ReleaseMaterial(int index)
{
    // Material 0 is the scene's default and stays.
    if (index > 0 && index < static_cast<int>(m_Materials.size()))
    {
        m_MaterialUsed[index] = false;
        m_Materials[index] = m_Materials[0];
    }
}

bool KitScene::SetMaterial(int index, const MaterialDesc& desc)
{
    if (index < 0 || index >= static_cast<int>(m_Materials.size()) || !m_MaterialUsed[index])
    {
        VORTA_ERROR("Physics kit: there is no material %d.", index);
        return false;
    }
    if (!IsUsableMaterial(desc))
        return false;
    m_Materials[index] = desc;
    return true;
}

bool KitScene::GetMaterial(int index, MaterialDesc& outDesc) const
{
    if (index < 0 || index >= static_cast<int>(m_Materials.size()) || !m_MaterialUsed[index])
        return false;
    outDesc = m_Materials[index];
    return true;
}

std::shared_ptr<btCollisionShape>
KitScene::SharedShape(const SharedShapeKey& key, std::unique_ptr<btCollisionShape> (*make)(const SharedShapeKey&))
{
    std::weak_ptr<btCollisionShape>& entry = m_SharedShapes[key];
    std::shared_ptr<btCollisionShape> shape = entry.lock();
    if (shape)
        return shape;
    auto* shapes = &m_SharedShapes;
    shape = std::shared_ptr<btCollisionShape>(make(key).release(), [shapes, key](btCollisionShape* released) {
        shapes->erase(key);
        delete released;
    });
    entry = shape;
    return shape;
}

const MaterialDesc& KitScene::MaterialAt(int index) const
{
    // A released material's shapes fall back on the default.
    if (index < 0 || index >= static_cast<int>(m_Materials.size()) || !m_MaterialUsed[index])
        return m_Materials[0];
    return m_Materials[index];
}

// ---------------------------------------------------------------------------------------------
// Stepping and reports

void KitScene::Simulate(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0F)
    {
        VORTA_ERROR("Physics kit: a step must be finite and 0 or more, not %g.", dt);
        return;
    }
    m_CCDStarts.clear();
    const bool continuous = m_Kit.m_ContinuousCollisionDetection != 0.0F && dt > 0.0F;
    const bool syncShapeObjects = m_BodiesWithShapeObjects > 0;
    const float maxAngularVelocity = m_Kit.m_MaxAngularVelocity;
    for (KitActor* actor : m_Actors)
    {
        // Static actors need nothing before the step.
        btRigidBody* body = actor->m_Body.get();
        if (body == nullptr)
            continue;
        if (syncShapeObjects)
            actor->SyncShapeObjects();
        if (dt > 0.0F && (actor->m_BodyFlags & kBodyKinematic) != 0)
            actor->UpdateKinematicActivity();
        if (body->isActive())
        {
            actor->ClampAngularVelocity(maxAngularVelocity);
            if (continuous && actor->UsesCCD())
                m_CCDStarts.emplace_back(actor, body->getWorldTransform());
        }
        // Wheels push their bodies before the step.
        if (actor->m_HasWheels && dt > 0.0F)
            actor->UpdateWheels(dt);
    }
    // Nothing pushes a trigger's overlaps apart, and the library's kept points only follow the
    // normal they were found with: a trigger's pairs start each step with the points found then.
    int manifoldCount = m_TriggerObjects > 0 ? m_Dispatcher->getNumManifolds() : 0;
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        const ObjectRecord* a = RecordOf(manifold->getBody0());
        const ObjectRecord* b = RecordOf(manifold->getBody1());
        if ((a != nullptr && a->trigger) || (b != nullptr && b->trigger))
            manifold->clearManifold();
    }
    m_Dispatcher->setNearCallback(m_CompoundBodies > 0 ? CompoundNearCallback
                                                       : btCollisionDispatcher::defaultNearCallback);
    if (dt > 0.0F)
    {
        for (KitJoint* joint : m_Joints)
            joint->PrepareStep(dt);
        for (KitCloth* cloth : m_Cloths)
            cloth->ApplyAccelerations();
        {
            SteppingScope stepping(*this);
            m_World->stepSimulation(dt, 0, dt);
        }
        for (const auto& [actor, start] : m_CCDStarts)
            actor->ApplyCCD(start);
        // In the order the joints were made, so that a chain built from its root is projected
        // link by link from there.
        for (KitJoint* joint : m_Joints)
            joint->Project();
        for (KitCloth* cloth : m_Cloths)
        {
            cloth->ApplyConstraints();
            cloth->Tear();
            cloth->WriteMeshData();
        }
    }
    else
    {
        // The library finds no contacts in a step of no time: look for them alone.
        SteppingScope stepping(*this);
        m_World->performDiscreteCollisionDetection();
    }
    if (m_BodiesWithShapeObjects > 0)
    {
        for (KitActor* actor : m_Actors)
            actor->SyncShapeObjects();
    }
    BuildReports();
    DeliverTriggers();
    DeliverContacts();
    if (dt > 0.0F)
        DeliverJointBreaks();
}

void KitScene::DeliverJointBreaks()
{
    // A joint released by the sink leaves the list: walk a copy.
    std::vector<KitJoint*> joints = m_Joints;
    for (KitJoint* joint : joints)
    {
        float impulse = 0.0F;
        if (!joint->CheckBreak(impulse))
            continue;
        if (m_Sink != nullptr && m_Sink->OnJointBreak(impulse, *joint))
            ReleaseJoint(*joint);
    }
}

void KitScene::BuildReports()
{
    m_Triggers.clear();
    m_Touching.clear();
    m_ContactCount = 0;
    if (m_TriggerObjects == 0 && m_ReportedGroupPairs == 0)
        return;
    // Touching solid shapes may stand a skin width apart; triggers overlap only when they meet.
    const float touchDistance = m_Kit.m_SkinWidth;
    int manifoldCount = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        int pointCount = manifold->getNumContacts();
        if (pointCount == 0)
            continue;
        const ObjectRecord* a = RecordOf(manifold->getBody0());
        const ObjectRecord* b = RecordOf(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->shapes.empty() || b->shapes.empty())
            continue;
        if (a->trigger || b->trigger)
        {
            // Two triggers make one report, the trigger of the lower shape ID first, whichever
            // order the library finds them in.
            bool triggerFirst = a->trigger && (!b->trigger || a->shapes[0]->m_ID < b->shapes[0]->m_ID);
            const ObjectRecord& trigger = triggerFirst ? *a : *b;
            const ObjectRecord& other = triggerFirst ? *b : *a;
            for (int p = 0; p < pointCount; ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > 0.0F)
                    continue;
                int index = triggerFirst ? point.m_index1 : point.m_index0;
                KitShape* otherShape = other.shapes[index >= 0 && index < static_cast<int>(other.shapes.size())
                                                        ? index
                                                        : 0];
                KitShape* triggerShape = trigger.shapes[0];
                m_Triggers.push_back({triggerShape->m_ID, otherShape->m_ID, triggerShape, otherShape});
            }
            continue;
        }
        // Pairs whose actor groups ask for nothing are not followed.
        if (m_ActorGroupFlags[a->actor->m_Group][b->actor->m_Group] == 0)
            continue;
        bool touching = false;
        for (int p = 0; p < pointCount && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() <= touchDistance;
        if (touching)
            m_Touching.push_back({PairKey(a->actor->m_ID, b->actor->m_ID), i});
    }
    std::sort(m_Triggers.begin(), m_Triggers.end());
    m_Triggers.erase(std::unique(m_Triggers.begin(), m_Triggers.end()), m_Triggers.end());
    std::sort(m_Touching.begin(), m_Touching.end());

    // One pair state per actor pair, from all its manifolds; the states' storage is kept.
    for (size_t t = 0; t < m_Touching.size();)
    {
        uint64_t key = m_Touching[t].key;
        if (m_ContactCount == m_Contacts.size())
            m_Contacts.emplace_back();
        ContactPairState& state = m_Contacts[m_ContactCount++];
        state.key = key;
        size_t shapePairCount = 0;
        bool first = true;
        for (; t < m_Touching.size() && m_Touching[t].key == key; ++t)
        {
            btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m_Touching[t].manifold);
            const ObjectRecord* a = RecordOf(manifold->getBody0());
            const ObjectRecord* b = RecordOf(manifold->getBody1());
            bool swap = a->actor->m_ID > b->actor->m_ID;
            if (swap)
                std::swap(a, b);
            if (first)
            {
                state.pair.actors[0] = a->actor;
                state.pair.actors[1] = b->actor;
                state.flags = m_ActorGroupFlags[a->actor->m_Group][b->actor->m_Group];
                first = false;
            }
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > touchDistance)
                    continue;
                int indexA = swap ? point.m_index1 : point.m_index0;
                int indexB = swap ? point.m_index0 : point.m_index1;
                KitShape* shapeA = a->shapes[indexA >= 0 && indexA < static_cast<int>(a->shapes.size()) ? indexA : 0];
                KitShape* shapeB = b->shapes[indexB >= 0 && indexB < static_cast<int>(b->shapes.size()) ? indexB : 0];
                ContactShapePair* shapePair = nullptr;
                for (size_t k = 0; k < shapePairCount; ++k)
                {
                    ContactShapePair& existing = state.pair.shapePairs[k];
                    if (existing.shapes[0] == shapeA && existing.shapes[1] == shapeB)
                    {
                        shapePair = &existing;
                        break;
                    }
                }
                if (shapePair == nullptr)
                {
                    if (shapePairCount == state.pair.shapePairs.size())
                        state.pair.shapePairs.emplace_back();
                    shapePair = &state.pair.shapePairs[shapePairCount++];
                    shapePair->shapes[0] = shapeA;
                    shapePair->shapes[1] = shapeB;
                    shapePair->deleted[0] = false;
                    shapePair->deleted[1] = false;
                    shapePair->points.clear();
                }
                // The library's normal points from its second object to its first.
                btVector3 normal = swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                ContactPoint contact;
                contact.point = FromBt(swap ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
                contact.normal = FromBt(normal);
                contact.separation = point.getDistance();
                shapePair->points.push_back(contact);
            }
        }
        state.pair.shapePairs.resize(shapePairCount);
    }
}

void KitScene::DeliverTriggers()
{
    // A pair seen now and not before enters, seen both times stays, seen before only leaves.
    size_t i = 0;
    size_t j = 0;
    while (i < m_Triggers.size() || j < m_LastTriggers.size())
    {
        if (j == m_LastTriggers.size() || (i < m_Triggers.size() && m_Triggers[i] < m_LastTriggers[j]))
        {
            if (m_Sink && (m_Triggers[i].trigger->m_Flags & kShapeTriggerOnEnter))
                m_Sink->OnTrigger(*m_Triggers[i].trigger, *m_Triggers[i].other, kTriggerOnEnter);
            ++i;
        }
        else if (i == m_Triggers.size() || m_LastTriggers[j] < m_Triggers[i])
        {
            if (m_Sink && (m_LastTriggers[j].trigger->m_Flags & kShapeTriggerOnLeave))
                m_Sink->OnTrigger(*m_LastTriggers[j].trigger, *m_LastTriggers[j].other, kTriggerOnLeave);
            ++j;
        }
        else
        {
            if (m_Sink && (m_Triggers[i].trigger->m_Flags & kShapeTriggerOnStay))
                m_Sink->OnTrigger(*m_Triggers[i].trigger, *m_Triggers[i].other, kTriggerOnStay);
            ++i;
            ++j;
        }
    }
    std::swap(m_Triggers, m_LastTriggers);
}

void KitScene::DeliverContacts()
{
    size_t i = 0;
    size_t j = 0;
    while (i < m_ContactCount || j < m_LastContactCount)
    {
        if (j == m_LastContactCount || (i < m_ContactCount && m_Contacts[i].key < m_LastContacts[j].key))
        {
            if (m_Sink && (m_Contacts[i].flags & kNotifyOnStartTouch))
                m_Sink->OnContactNotify(m_Contacts[i].pair, kNotifyOnStartTouch);
            ++i;
        }
        else if (i == m_ContactCount || m_LastContacts[j].key < m_Contacts[i].key)
        {
            ContactPairState& ended = m_LastContacts[j];
            // The groups the actors are in now decide.
            const auto* actor0 = static_cast<const KitActor*>(ended.pair.actors[0]);
            const auto* actor1 = static_cast<const KitActor*>(ended.pair.actors[1]);
            uint32_t flags = m_ActorGroupFlags[actor0->m_Group][actor1->m_Group];
            if (m_Sink && (flags & kNotifyOnEndTouch))
            {
                for (ContactShapePair& shapePair : ended.pair.shapePairs)
                    shapePair.points.clear();
                m_Sink->OnContactNotify(ended.pair, kNotifyOnEndTouch);
            }
            ++j;
        }
        else
        {
            if (m_Sink && (m_Contacts[i].flags & kNotifyOnTouch))
                m_Sink->OnContactNotify(m_Contacts[i].pair, kNotifyOnTouch);
            ++i;
            ++j;
        }
    }
    std::swap(m_Contacts, m_LastContacts);
    std::swap(m_ContactCount, m_LastContactCount);
}

void KitScene::OnShapeReleased(KitShape& shape)
{
    for (KitActor* actor : m_Actors)
    {
        if (!actor->m_HasWheels)
            continue;
        for (auto& wheel : actor->m_Shapes)
        {
            if (wheel->m_Contact.shape == &shape)
                wheel->m_Contact = WheelContact();
        }
    }
    // Triggers of a released shape end without a report; contact pairs keep it as deleted.
    m_LastTriggers.erase(std::remove_if(m_LastTriggers.begin(), m_LastTriggers.end(),
                                        [&](const TriggerPairState& pair) {
                                            return pair.trigger == &shape || pair.other == &shape;
                                        }),
                         m_LastTriggers.end());
    for (size_t i = 0; i < m_LastContactCount; ++i)
    {
        ContactPairState& state = m_LastContacts[i];
        for (ContactShapePair& shapePair : state.pair.shapePairs)
        {
            for (int k = 0; k < 2; ++k)
            {
                if (shapePair.shapes[k] == &shape)
                {
                    shapePair.shapes[k] = nullptr;
                    shapePair.deleted[k] = true;
                }
            }
        }
    }
}

void KitScene::OnActorReleased(KitActor& actor)
{
    auto end = std::remove_if(m_LastContacts.begin(), m_LastContacts.begin() + m_LastContactCount,
                              [&](const ContactPairState& state) {
                                  return state.pair.actors[0] == &actor || state.pair.actors[1] == &actor;
                              });
    m_LastContactCount = static_cast<size_t>(end - m_LastContacts.begin());
}

// ---------------------------------------------------------------------------------------------
// SDK

BulletKit::BulletKit()
{
    InstallLibraryHooks();
}

BulletKit::~BulletKit()
{
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
}

bool BulletKit::SetParameter(int parameter, float value)
{
    if (!std::isfinite(value))
    {
        VORTA_ERROR("Physics kit: parameter %d must be finite.", parameter);
        return false;
    }
    switch (parameter)
    {
    case kSkinWidth:
        if (value < 0.0F)
            break;
        m_SkinWidth = value;
        return true;
    case kDefaultSleepLinearVelocitySquared:
        if (value < 0.0F)
            break;
        m_SleepLinearVelocitySquared = value;
        for (KitScene* scene : m_Scenes)
            for (KitActor* actor : scene->m_Actors)
                actor->ApplySleepThresholds();
        return true;
    case kDefaultSleepAngularVelocitySquared:
        if (value < 0.0F)
            break;
        m_SleepAngularVelocitySquared = value;
        for (KitScene* scene : m_Scenes)
            for (KitActor* actor : scene->m_Actors)
                actor->ApplySleepThresholds();
        return true;
    case kBounceThreshold:
        m_BounceThreshold = value;
        for (KitScene* scene : m_Scenes)
            scene->m_World->getSolverInfo().m_restitutionVelocityThreshold = std::fabs(value);
        return true;
    case kMaxAngularVelocity:
        if (value < 0.0F)
            break;
        m_MaxAngularVelocity = value;
        return true;
    case kContinuousCollisionDetection:
        m_ContinuousCollisionDetection = value;
        return true;
    case kCCDEpsilon:
        m_CCDEpsilon = value;
        return true;
    case kImprovedSpringSolver:
        m_ImprovedSpringSolver = value;
        return true;
    default:
        VORTA_ERROR("Physics kit: there is no parameter %d.", parameter);
        return false;
    }
    VORTA_ERROR("Physics kit: parameter %d cannot be %g.", parameter, value);
    return false;
}

float BulletKit::GetParameter(int parameter) const
{
    switch (parameter)
    {
    case kSkinWidth:
        return m_SkinWidth;
    case kDefaultSleepLinearVelocitySquared:
        return m_SleepLinearVelocitySquared;
    case kDefaultSleepAngularVelocitySquared:
        return m_SleepAngularVelocitySquared;
    case kBounceThreshold:
        return m_BounceThreshold;
    case kMaxAngularVelocity:
        return m_MaxAngularVelocity;
    case kContinuousCollisionDetection:
        return m_ContinuousCollisionDetection;
    case kCCDEpsilon:
        return m_CCDEpsilon;
    case kImprovedSpringSolver:
        return m_ImprovedSpringSolver;
    default:
        return 0.0F;
    }
}

Scene* BulletKit::CreateScene(const SceneDesc& desc)
{
    if (!IsFinite(desc.gravity))
    {
        VORTA_ERROR("Physics kit: a scene's gravity must be finite.");
        return nullptr;
    }
    auto* scene = new KitScene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

void BulletKit::ReleaseScene(Scene& scene)
{
    auto* kitScene = static_cast<KitScene*>(&scene);
    auto found = std::find(m_Scenes.begin(), m_Scenes.end(), kitScene);
    if (found == m_Scenes.end())
    {
        VORTA_ERROR("Physics kit: the scene to release is not this kit's.");
        return;
    }
    m_Scenes.erase(found);
    delete kitScene;
}
} // namespace Bullet
} // namespace PhysicsKit

std::unique_ptr<PhysicsKit::Kit> CreateBulletPhysicsKit()
{
    return std::make_unique<PhysicsKit::Bullet::BulletKit>();
}
