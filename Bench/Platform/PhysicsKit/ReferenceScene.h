/*
 * Supplies what a paired physics timing needs: a repeatable list of starting bodies, a Bullet
 * world built from it, and templates that time two sides against each other. A caller makes the
 * list once, builds both sides from it, and passes them to StepPairedWindow, which needs nothing
 * from a side but Step(). Each window adds one entry to PairedTimes, and Quantile sums up the
 * entries. BulletSide must be built before it is stepped or asked for its counts, since those
 * calls use the world that Build creates.
 */
#pragma once

// The benchmarks' shared scene: 500 dynamic unit boxes and spheres dropped on a static plane (a
// third resting on it, a third dropped onto them, a third thrown in sideways from higher up), and
// the same scene built directly on Bullet with the settings the physics kit gives its worlds
// (solver iterations, bounce threshold, split impulse, damping, sleep thresholds and time, the
// materials' friction).

#include "Bench/Support/ThreadClock.h"
#include "Platform/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace PhysicsBench
{
using namespace PhysicsKit;

constexpr int kBodies = 500;
// Must stay a multiple of kBlock: the window runs kWindow / kBlock = 30 whole blocks, yet times
// are divided by kWindow to get one step.
constexpr int kWindow = 300;
constexpr int kBlock = 10;
constexpr float kStep = 0.02F;
constexpr float kFriction = 0.6F;
constexpr int kSolverIterations = 6;
constexpr float kAngularDamping = 0.05F;
constexpr float kMaxAngularVelocity = 7.0F;

struct StartBody
{
    bool box;
    Vector3f position;
    Vector3f velocity;
};

// Uses no random numbers, so each call returns the same list. Three consecutive bodies share a
// grid cell, 13 cells to a row. Body 40 is a box in cell 13, at x = -8 and z = -6.7; as 40 % 3 is
// 1, it is shifted to -7.8 and -6.8 and starts at height 2 + 5 * 0.4 = 4.
inline std::vector<StartBody> MakeStart()
{
    std::vector<StartBody> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        StartBody body;
        body.box = (i % 2) == 0;
        int cell = i / 3;
        float x = (cell % 13) * 1.3F - 8.0F;
        float z = (cell / 13) * 1.3F - 8.0F;
        body.velocity = Vector3f(0, 0, 0);
        switch (i % 3)
        {
        case 0:
            // The plane's top is at y = 0 and each body reaches 0.5 from its centre, so this
            // height just touches it.
            body.position = Vector3f(x, 0.5F, z);
            break;
        case 1:
            body.position = Vector3f(x + 0.2F, 2.0F + (i % 7) * 0.4F, z - 0.1F);
            break;
        default:
            body.position = Vector3f(x - 0.3F, 5.0F + (i % 5) * 0.5F, z + 0.4F);
            body.velocity = Vector3f((i % 4) - 1.5F, 0, (i % 3) - 1.0F);
            break;
        }
        bodies.push_back(body);
    }
    return bodies;
}

inline int SleepingCount(btDiscreteDynamicsWorld& world)
{
    int count = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i)
    {
        btCollisionObject* object = world.getCollisionObjectArray()[i];
        if (!object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING)
            ++count;
    }
    return count;
}

// Counts a manifold once, however many of its points qualify, and skips manifolds without a close
// enough point. Distances are negative when shapes overlap, so with a limit of 0.025 both an
// overlap and a gap of 0.02 count.
inline int TouchingPairs(btDispatcher& dispatcher, float distance)
{
    int count = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            if (manifold->getContactPoint(p).getDistance() <= distance)
            {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The same scene on the library alone.
class BulletSide
{
public:
    ~BulletSide() { Clear(); }

    // copyPoses: after each step every awake body's pose goes into a plain array.
    void Build(const std::vector<StartBody>& start, bool walkManifolds, float skinWidth, bool copyPoses = false)
    {
        Clear();
        m_CopyPoses = copyPoses;
        m_WalkManifolds = walkManifolds;
        m_SkinWidth = skinWidth;
        m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
        m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
        m_Broadphase = std::make_unique<btDbvtBroadphase>();
        m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                            m_Configuration.get());
        m_World->setGravity(btVector3(0, -9.81F, 0));
        Bullet::ApplyWorldSettings(*m_World, -2.0F, kSolverIterations);
        m_Box = std::make_unique<btBoxShape>(btVector3(0.5F, 0.5F, 0.5F));
        m_Sphere = std::make_unique<btSphereShape>(0.5F);
        m_Plane = std::make_unique<btBoxShape>(btVector3(50, 1, 50));
        // The library multiplies two frictions; each side carries the square root of the kit's.
        float friction = std::sqrt(kFriction);
        Add(*m_Plane, 0.0F, btVector3(0, -1, 0), btVector3(0, 0, 0), friction);
        for (const StartBody& body : start)
            Add(body.box ? static_cast<btCollisionShape&>(*m_Box) : *m_Sphere, 1.0F, Bullet::ToBt(body.position),
                Bullet::ToBt(body.velocity), friction);
        // One pose per body under the same index; the ground is added first and takes index 0.
        m_Poses.assign(m_Bodies.size(), Pose());
    }

    void Step()
    {
        // The kit holds every awake body to its maximum angular velocity before the step.
        for (auto& body : m_Bodies)
        {
            if (!body->isActive() || body->getInvMass() == 0.0F)
                continue;
            btVector3 w = body->getAngularVelocity();
            float speed = w.length();
            // Scaling the whole vector keeps the spin axis: (0, 14, 0) becomes (0, 7, 0).
            if (speed > kMaxAngularVelocity)
                body->setAngularVelocity(w * (kMaxAngularVelocity / speed));
        }
        // With zero substeps allowed, Bullet advances by exactly the time given, in one step,
        // instead of saving up time for fixed substeps. Each call therefore does one step's work.
        m_World->stepSimulation(kStep, 0, kStep);
        if (m_CopyPoses)
        {
            // What a front end does with the result: every awake body's pose into a plain array.
            for (size_t i = 0; i < m_Bodies.size(); ++i)
            {
                const btRigidBody& body = *m_Bodies[i];
                if (body.getInvMass() == 0.0F || !body.isActive())
                    continue;
                const btTransform& transform = body.getWorldTransform();
                const btQuaternion rotation = transform.getRotation();
                m_Poses[i].position = Bullet::FromBt(transform.getOrigin());
                m_Poses[i].rotation = Quaternionf(rotation.x(), rotation.y(), rotation.z(), rotation.w());
            }
        }
        if (!m_WalkManifolds)
            return;
        for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i)
        {
            btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                if (manifold->getContactPoint(p).getDistance() <= m_SkinWidth)
                    ++m_Points;
            }
        }
    }
    int Sleeping() { return SleepingCount(*m_World); }
    int Pairs() { return TouchingPairs(*m_Dispatcher, m_SkinWidth); }

private:
    void Add(btCollisionShape& shape, float mass, const btVector3& position, const btVector3& velocity,
             float friction)
    {
        btVector3 inertia(0, 0, 0);
        // Mass 0 leaves the inertia at zero, which makes the body static to Bullet.
        if (mass > 0.0F)
            shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = friction;
        info.m_restitution = 0.0F;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(velocity);
        body->setDamping(0.0F, Bullet::DampingFactor(kAngularDamping));
        body->setSleepingThresholds(0.15F, 0.14F);
        // All bits set in group and mask let a dynamic body collide with anything that accepts it.
        // The overload without masks gives the ground Bullet's own filter for static bodies.
        if (mass > 0.0F)
            m_World->addRigidBody(body.get(), -1, -1);
        else
            m_World->addRigidBody(body.get());
        m_Bodies.push_back(std::move(body));
    }

    // Lets Build run again for each repetition. The world holds plain pointers, so bodies leave it
    // before they are freed, and the world goes before the solver, broadphase and dispatcher it
    // uses. The shapes stay until Build replaces them, when no body refers to them any more.
    void Clear()
    {
        if (m_World)
        {
            for (auto& body : m_Bodies)
                m_World->removeRigidBody(body.get());
        }
        m_Bodies.clear();
        m_World.reset();
        m_Solver.reset();
        m_Broadphase.reset();
        m_Dispatcher.reset();
        m_Configuration.reset();
    }

    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btBoxShape> m_Box;
    std::unique_ptr<btSphereShape> m_Sphere;
    std::unique_ptr<btBoxShape> m_Plane;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
    std::vector<Pose> m_Poses;
    bool m_WalkManifolds = false;
    bool m_CopyPoses = false;
    float m_SkinWidth = 0.0F;
    size_t m_Points = 0;
};

// Interpolates between the two nearest sorted values; q runs from 0 to 1 and the list must not be
// empty. For 1, 2, 3, 4 and q = 0.25 the position is 0.75, giving 1.75. The limit on above matters
// at q = 1, where no later element exists.
inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double position = q * (values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}

// Reads the calling thread's CPU time, so moments when the thread is not scheduled do not count,
// and neither does work done on other threads.
template <typename Side>
double TimeBlock(Side& side)
{
    double begin = bench::ThreadCpuMicroseconds();
    for (int i = 0; i < kBlock; ++i)
        side.Step();
    return bench::ThreadCpuMicroseconds() - begin;
}
// One window of steps of two sides built from the same start, in alternating blocks (the side
// that goes first alternating too); appends each side's time per step and their ratio.
struct PairedTimes
{
    std::vector<double> firstPerStep;
    std::vector<double> secondPerStep;
    std::vector<double> ratios;
};

// Adding the repetition to the block number also swaps which side opens the window from one
// repetition to the next. Over 30 blocks each side goes first 15 times.
template <typename First, typename Second>
void StepPairedWindow(First& first, Second& second, int repetition, PairedTimes& times)
{
    double firstTime = 0.0;
    double secondTime = 0.0;
    for (int block = 0; block < kWindow / kBlock; ++block)
    {
        if ((block + repetition) % 2 == 0)
        {
            firstTime += TimeBlock(first);
            secondTime += TimeBlock(second);
        }
        else
        {
            secondTime += TimeBlock(second);
            firstTime += TimeBlock(first);
        }
    }
    times.firstPerStep.push_back(firstTime / kWindow);
    times.secondPerStep.push_back(secondTime / kWindow);
    // The ratio of whole-window totals, not a mean of block ratios; above 1 means the first side
    // was slower.
    times.ratios.push_back(firstTime / secondTime);
}
} // namespace PhysicsBench
