// The navigation manager's frame step over 200 agents walking BH's serpentine maze (the crowd
// update, every agent's hold and re-path step, and every agent's position and turned heading
// written to its Transform with the change notification), against a hand-written loop over the
// same crowd records: NavCrowd::Update, the same hold and re-path rule, and the same base point
// and heading written to plain Transforms.
//
// Each iteration builds both sides afresh (untimed) and times 120 frames of 1/30 s. Before any
// timing the two sides run the same 120 frames and every Transform's position must be the same on
// both, bit for bit; otherwise the program stops with an error.
//
//   BenchAgentUpdate --benchmark_repetitions=9
//
// Goal: the manager's step at most 1.15x the hand-written loop.

#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Tests/Support/BuildPaths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kAgents = 200;
constexpr int kFrames = 120;
constexpr float kFrameRate = 30.0F;
constexpr float kCellSize = 1.25F;
constexpr int kColumns = 32;
constexpr int kRows = 8;

int Quiet(int, const char*, va_list)
{
    return 0;
}

std::vector<uint8_t> MazeBytes()
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/maze.bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Walk
{
    Vector3f start;
    Vector3f target;
};

// Seeded walks from cell centres to other cells, a few rows apart.
std::vector<Walk> Walks()
{
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> column(0, kColumns - 1), row(0, kRows - 1);
    std::uniform_real_distribution<float> inside(0.25F, 0.75F);
    std::vector<Walk> walks;
    for (int i = 0; i < kAgents; ++i)
    {
        const Vector3f start((column(random) + inside(random)) * kCellSize, 0.0F, (row(random) + inside(random)) * kCellSize);
        const Vector3f target((column(random) + inside(random)) * kCellSize, 0.0F, (row(random) + inside(random)) * kCellSize);
        walks.push_back({start, target});
    }
    return walks;
}

// Frame times from 0 at the capture rate (resetting the clock also clears that rate).
void RestartClock()
{
    GetTimeManager().ResetTime();
    GetTimeManager().SetCaptureFramerate(static_cast<int>(kFrameRate));
}

// The object system with the navigation classes, once for the program.
NavMesh* StartWorld()
{
    static NavMesh* s_Asset = nullptr;
    if (s_Asset != nullptr)
        return s_Asset;
    SetConsolePrintHook(Quiet);
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    InitializeTagTables();
    RegisterAllCoreClasses();
    TimeManager::EnrolClass();
    RegisterNavigationClasses();
    Object::RegisterAllClassTypes();
    InitializeManagerTableClassIDs();
    MessageDispatchTable::Create();
    Object::CallClassInitializers();
    Object::CallClassPostInitializers();
    GetMessageDispatchTable().Finalize();

    TimeManager* time = CreateObjectFromCode<TimeManager>();
    ManagerTable::SetManager(kTimeManagerSlot, time);
    RestartClock();
    s_Asset = CreateObjectFromCode<NavMesh>();
    s_Asset->SetMeshData(MazeBytes());
    s_Asset->AwakeAfterLoad(kAwakeDefault);
    NavMeshSettings* settings = CreateObjectFromCode<NavMeshSettings>();
    ManagerTable::SetManager(kNavMeshSettingsSlot, settings);
    settings->SetNavMesh(PPtr<NavMesh>(s_Asset));
    return s_Asset;
}

Vorta::GameObject* MakeWalker(const Vector3f& position, bool withAgent)
{
    Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Walker", {"Transform"});
    gameObject->GetTransform()->SetPosition(position);
    if (withAgent)
        AddComponentByClassName(*gameObject, "NavMeshAgent", nullptr);
    return gameObject;
}

// The manager's agents: the level's settings wake the crowd on the maze, each walker's agent
// joins it and is sent to its target.
class ManagerSide
{
public:
    bool Build(const std::vector<Walk>& walks)
    {
        Clear();
        StartWorld();
        GetNavMeshSettings()->AwakeAfterLoad(kAwakeDefault);
        for (const Walk& walk : walks)
        {
            Vorta::GameObject* walker = MakeWalker(walk.start, true);
            m_Walkers.push_back(walker);
            auto* agent = static_cast<NavMeshAgent*>(walker->FindComponentExact(NavMeshAgent::kClassID));
            if (agent == nullptr || !agent->SetDestination(walk.target))
                return false;
        }
        return true;
    }
    void Frame()
    {
        GetTimeManager().Update();
        GetNavMeshManager()->Update();
    }
    void Clear()
    {
        for (Vorta::GameObject* walker : m_Walkers)
            DestroyGameObjectHierarchy(*walker);
        m_Walkers.clear();
    }
    const std::vector<Vorta::GameObject*>& Walkers() const { return m_Walkers; }

private:
    std::vector<Vorta::GameObject*> m_Walkers;
};

// The same crowd made and stepped by hand, writing plain Transforms.
class HandSide
{
public:
    bool Build(const std::vector<Walk>& walks)
    {
        Clear();
        NavMesh* asset = StartWorld();
        // The manager keeps its crowd only while the settings are awake: this side stands alone.
        GetNavMeshManager()->UnloadNavMesh();
        asset->CreateRuntimeMesh();
        const NavTileMesh* mesh = asset->GetTileMesh();
        m_Crowd = new NavCrowd();
        if (mesh == nullptr || !m_Crowd->Init(4, 100) ||
            !m_Crowd->AttachMesh(mesh, 10.0F * mesh->TileAtIndex(0)->header->walkableRadius))
            return false;
        m_Crowd->SetJobScheduler(GetJobSchedulerPtr());
        const NavAvoidanceParams base = *m_Crowd->GetAvoidanceParams(0);
        const uint8_t patterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int slot = 1; slot <= 4; ++slot)
        {
            NavAvoidanceParams params = base;
            params.divisions = patterns[slot - 1][0];
            params.rings = patterns[slot - 1][1];
            params.depth = patterns[slot - 1][2];
            m_Crowd->SetAvoidanceParams(slot, params);
        }
        // An agent's defaults: radius 0.5, height 2, acceleration 8, speed 3.5, priority 99 - 50,
        // avoidance, links and braking, avoidance slot 4, every layer.
        const NavCrowdAgentParams params{0.5F, 2.0F, 8.0F, 3.5F, 49, 1 | 2 | 4, 4, 0xFFFFFFFFu};
        float costs[32];
        for (float& cost : costs)
            cost = 1.0F;
        for (const Walk& walk : walks)
        {
            Vorta::GameObject* walker = MakeWalker(walk.start, false);
            Slot slot;
            slot.transform = walker->GetTransform();
            if (!m_Crowd->AddAgent(slot.index, walk.start.GetPtr(), params))
                return false;
            m_Crowd->SetAgentAreaCosts(slot.index, costs, 32);
            slot.target = walk.target;
            slot.targetPolygon = m_Crowd->GetAgent(slot.index)->corridor.GetFirstPolygon();
            if (!Submit(slot))
                return false;
            m_Walkers.push_back(walker);
            m_Slots.push_back(slot);
        }
        return true;
    }
    void Frame()
    {
        GetTimeManager().Update();
        const float dt = GetTimeManager().GetDeltaTime();
        m_Crowd->Update(dt);
        for (Slot& slot : m_Slots)
        {
            // Stopping distance 0: never held. A broken path is asked for again.
            const float remaining = m_Crowd->RemainingDistance(slot.index);
            m_Crowd->ReleaseAgent(slot.index);
            const NavCrowdAgent& agent = *m_Crowd->GetAgent(slot.index);
            const uint8_t flags = agent.corridor.GetFlags();
            if ((flags & NavPathCorridor::kValid) == 0 ||
                (agent.state != kNavAgentOnLink && (flags & NavPathCorridor::kPartial) != 0 && agent.corridor.IsStale() &&
                 !(remaining > agent.params.radius)))
            {
                slot.targetPolygon = kNone;
                Submit(slot);
            }
        }
        for (Slot& slot : m_Slots)
        {
            const NavCrowdAgent& agent = *m_Crowd->GetAgent(slot.index);
            Transform& transform = *slot.transform;
            transform.SetPositionWithoutNotification(Vector3f(agent.position));
            if (slot.heading == std::numeric_limits<float>::infinity())
            {
                Vector3f angles;
                QuaternionToEuler(transform.GetRotation(), angles);
                slot.heading = angles.y;
            }
            const float vx = agent.velocity[0], vz = agent.velocity[2];
            const float speedSquared = vx * vx + vz * vz;
            if (speedSquared > 0.001F)
            {
                float delta = std::atan2(vx, vz) - slot.heading;
                delta -= std::floor(delta / 6.2831855F) * 6.2831855F;
                if (delta > 3.1415927F)
                    delta -= 6.2831855F;
                const float step = dt * std::min(120.0F / 360.0F * 6.2831855F, std::fabs(delta) * (std::sqrt(speedSquared) + 1.0F));
                slot.heading += (delta < 0.0F ? -1.0F : 1.0F) * std::min(step, std::fabs(delta));
            }
            transform.SetRotationWithoutNotification(Quaternionf(0.0F, std::sin(0.5F * slot.heading), 0.0F, std::cos(0.5F * slot.heading)));
            transform.NotifyTransformChanged(Transform::kPositionChanged | Transform::kRotationChanged);
        }
    }
    void Clear()
    {
        for (Vorta::GameObject* walker : m_Walkers)
            DestroyGameObjectHierarchy(*walker);
        m_Walkers.clear();
        m_Slots.clear();
        delete m_Crowd;
        m_Crowd = nullptr;
    }
    const std::vector<Vorta::GameObject*>& Walkers() const { return m_Walkers; }

private:
    struct Slot
    {
        Transform* transform = nullptr;
        int index = -1;
        Vector3f target;
        NavPolyRef targetPolygon = kNone;
        float heading = std::numeric_limits<float>::infinity();
    };
    static constexpr NavPolyRef kNone = ~NavPolyRef(0);
    // A new search, or only the path's end moved when the target stays in the polygon of a fresh
    // path, as an agent's destination does.
    bool Submit(Slot& slot)
    {
        NavPolyRef polygon = 0;
        Vector3f nearest;
        m_Crowd->GetPathQuery()->NearestPolygon(slot.target.GetPtr(), m_Crowd->GetQueryExtents(),
                                                *m_Crowd->GetAgentFilter(slot.index), &polygon, nearest.GetPtr());
        if (polygon == 0)
            return false;
        if (slot.targetPolygon != polygon || m_Crowd->GetAgent(slot.index)->corridor.IsStale())
        {
            slot.targetPolygon = polygon;
            return m_Crowd->SubmitTarget(slot.index, polygon, nearest.GetPtr());
        }
        return m_Crowd->ShiftTarget(slot.index, polygon, nearest.GetPtr());
    }

    NavCrowd* m_Crowd = nullptr;
    std::vector<Vorta::GameObject*> m_Walkers;
    std::vector<Slot> m_Slots;
};

ManagerSide s_Manager;
HandSide s_Hand;

// Both sides over the same frames: every Transform at the same place, bit for bit.
bool SidesAgree(const std::vector<Walk>& walks)
{
    if (!s_Manager.Build(walks))
        return false;
    RestartClock();
    for (int frame = 0; frame < kFrames; ++frame)
        s_Manager.Frame();
    std::vector<Vector3f> managed;
    for (Vorta::GameObject* walker : s_Manager.Walkers())
        managed.push_back(walker->GetTransform()->GetPosition());
    s_Manager.Clear();
    if (!s_Hand.Build(walks))
        return false;
    RestartClock();
    for (int frame = 0; frame < kFrames; ++frame)
        s_Hand.Frame();
    for (size_t i = 0; i < managed.size(); ++i)
    {
        const Vector3f hand = s_Hand.Walkers()[i]->GetTransform()->GetPosition();
        if (std::memcmp(&hand, &managed[i], sizeof(hand)) != 0)
        {
            std::fprintf(stderr, "walker %zu: (%g %g %g) by the manager, (%g %g %g) by hand\n", i, managed[i].x,
                         managed[i].y, managed[i].z, hand.x, hand.y, hand.z);
            return false;
        }
    }
    s_Hand.Clear();
    return true;
}

const std::vector<Walk>& SharedWalks()
{
    static const std::vector<Walk> walks = Walks();
    return walks;
}

bool Agreed()
{
    static const bool agree = SidesAgree(SharedWalks());
    return agree;
}

template <typename Side>
void RunFrames(benchmark::State& state, Side& side)
{
    const std::vector<Walk>& walks = SharedWalks();
    if (!Agreed())
    {
        state.SkipWithError("the two sides' transforms differ, or a side could not be built");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        const bool built = side.Build(walks);
        RestartClock();
        state.ResumeTiming();
        if (!built)
        {
            state.SkipWithError("a side could not be built");
            break;
        }
        for (int frame = 0; frame < kFrames; ++frame)
            side.Frame();
    }
    side.Clear();
    state.counters["agents"] = kAgents;
    state.counters["frames"] = kFrames;
}

void BM_ManagerAgentUpdate(benchmark::State& state)
{
    RunFrames(state, s_Manager);
}
BENCHMARK(BM_ManagerAgentUpdate)->Unit(benchmark::kMillisecond);

void BM_HandAgentUpdate(benchmark::State& state)
{
    RunFrames(state, s_Hand);
}
BENCHMARK(BM_HandAgentUpdate)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_ManagerAgentUpdate", "BM_HandAgentUpdate", 1.15}});
}
