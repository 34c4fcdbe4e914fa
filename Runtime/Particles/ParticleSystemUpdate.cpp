/*
 * Steps the listed particle systems once a frame, in two halves. The first half drops inactive
 * systems, shares out the frame's collision rays and submits one job per system; systems that hold
 * rays are waited for at once, the rest run on until SyncJobs. The second half waits for those,
 * finishes the systems on the calling thread, sends collision messages and unlists systems that
 * have run dry. Both halves share one static PlayingSystems record, and a listed system keeps its
 * own slot number in m_PlayingIndex, so list and indices must change together.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <vector>

namespace
{
// The systems stepped every frame; each records its position in its playing index.
struct PlayingSystems
{
    dynamic_array<ParticleSystem*> systems{kMemDynamicArray};
    // A negative handle means that no group is open. This one is back at -1 before BeginUpdateAll
    // returns, while otherGroup stays set until SyncJobs has waited for it.
    int budgetedGroup = -1;
    int otherGroup = -1;
    bool jobsPending = false;
    bool useJobs = true;
    PlayingSystems() { systems.reserve(32); }
};

PlayingSystems& GetPlayingSystems()
{
    static PlayingSystems s_Playing;
    return s_Playing;
}

// Without a time manager the delta is 0, which BeginUpdateAll takes as a frame with nothing to
// step.
float FrameDelta()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// One job: the step of one listed system over the frame's delta.
uint32_t UpdateJob(void* userData)
{
    static_cast<ParticleSystem*>(userData)->RunUpdateJob();
    return 0;
}
} // namespace

// Takes effect at the next BeginUpdateAll. A group already submitted is still waited for, because
// SyncJobs goes by the handle and not by this flag.
void ParticleSystem::SetUseJobs(bool use)
{
    GetPlayingSystems().useJobs = use;
}

size_t ParticleSystem::GetPlayingCount()
{
    return GetPlayingSystems().systems.size();
}

ParticleSystem* ParticleSystem::GetPlaying(size_t index)
{
    PlayingSystems& playing = GetPlayingSystems();
    return index < playing.systems.size() ? playing.systems[index] : nullptr;
}

// A negative m_PlayingIndex means unlisted, so a second call changes nothing and a system cannot
// be listed twice.
void ParticleSystem::AddToPlayingList()
{
    if (m_PlayingIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    m_PlayingIndex = static_cast<int>(systems.size());
    systems.push_back(this);
}

// Fills the gap with the last entry, so removal takes constant time but changes the order.
// Removing B from A, B, C, D pops D, writes it to slot 1 and sets its index to 1, leaving A, D, C.
// A loop that removes while walking must therefore look at the same slot again.
void ParticleSystem::RemoveFromPlayingList()
{
    if (m_PlayingIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    const size_t index = static_cast<size_t>(m_PlayingIndex);
    m_PlayingIndex = -1;
    ParticleSystem* last = systems.back();
    systems.pop_back();
    if (last != this)
    {
        systems[index] = last;
        last->m_PlayingIndex = static_cast<int>(index);
    }
}

// Gives each entry an equal share capped by its particle count, then hands the unused rest out in
// list order. With a total of 100 and counts 10, 80, 60 the share is 33, the first pass gives 10,
// 33, 33 and leaves 24, and the second raises the middle one to 57. A total smaller than the count
// makes the share 0, so the earliest entries take everything.
void DistributeRaycastShares(int total, const int* particleCounts, int* budgets, int count)
{
    if (count <= 0)
        return;
    const int share = std::max(0, total / count);
    for (int i = 0; i < count; ++i)
    {
        budgets[i] = std::min(particleCounts[i], share);
        total = std::max(0, total - budgets[i]);
    }
    for (int i = 0; i < count; ++i)
    {
        const int more = std::min(particleCounts[i] - budgets[i], total);
        budgets[i] += more;
        total -= more;
    }
}

bool ParticleSystem::UsesBudgetedWorldCollision() const
{
    return IsActiveInHierarchy() && m_Collision->enabled && m_Collision->type != 0 && m_CollisionCountdown == 0;
}

void ParticleSystem::DistributeRaycastBudget()
{
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    std::vector<ParticleSystem*> sharing;
    for (ParticleSystem* system : systems)
    {
        const int quality = system->m_Collision->quality;
        if (quality != system->m_CollisionQualitySeen)
        {
            // Quality 2 starts at 4 and counts down one per stepped frame, so such a system casts
            // rays on every fifth one. The other qualities keep an interval of 0 and take part
            // each time.
            system->m_CollisionInterval = system->m_CollisionCountdown = quality == 2 ? 4 : 0;
            system->m_CollisionQualitySeen = quality;
        }
        // Cleared before the test, so a system that is skipped below carries no rays over from the
        // last frame and lands in the background group.
        system->m_State.raycastBudget = 0;
        if (!system->UsesBudgetedWorldCollision())
            continue;
        const size_t count = std::min<size_t>(system->m_Particles.Count(), INT32_MAX);
        // Quality 0 gets one ray per particle outside the shared total; only the other qualities
        // compete for it.
        if (quality == 0)
            system->m_State.raycastBudget = static_cast<int>(count);
        else
            sharing.push_back(system);
    }
    if (!sharing.empty())
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const int total = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
        std::vector<int> counts(sharing.size()), budgets(sharing.size());
        for (size_t i = 0; i < sharing.size(); ++i)
            counts[i] = static_cast<int>(std::min<size_t>(sharing[i]->m_Particles.Count(), INT32_MAX));
        DistributeRaycastShares(total, counts.data(), budgets.data(), static_cast<int>(sharing.size()));
        for (size_t i = 0; i < sharing.size(); ++i)
            sharing[i]->m_State.raycastBudget = budgets[i];
    }
    // Advances only after the budgets are set, since UsesBudgetedWorldCollision reads the
    // countdown of the current frame.
    for (ParticleSystem* system : systems)
        system->m_CollisionCountdown =
            system->m_CollisionCountdown == 0 ? system->m_CollisionInterval : system->m_CollisionCountdown - 1;
}

void ParticleSystem::BeginUpdateAll()
{
    PlayingSystems& playing = GetPlayingSystems();
    const float dt = FrameDelta();
    if (dt < 0.0001f)
        return;
    dynamic_array<ParticleSystem*>& systems = playing.systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        if (!system->IsActiveInHierarchy())
        {
            // The system moved into this slot is examined next.
            system->RemoveFromPlayingList();
            continue;
        }
        system->m_State.collectEvents = true;
        system->UpdateEmitterTransform(dt);
        ++i;
    }
    playing.jobsPending = true;
    DistributeRaycastBudget();
    for (ParticleSystem* system : systems)
        system->m_JobDeltaTime = dt;
    // Both handles must be negative before submit runs, because it reads a negative handle as
    // having no group.
    playing.budgetedGroup = -1;
    playing.otherGroup = -1;
    if (systems.empty())
        return;
    // The systems that cast world-collision rays finish here; the others run in the background.
    std::vector<ParticleSystem*> budgeted, other;
    for (ParticleSystem* system : systems)
        (system->m_State.raycastBudget > 0 ? budgeted : other).push_back(system);
    // Only a player that steps its systems in jobs has a scheduler.
    JobScheduler* scheduler = playing.useJobs ? &GetJobScheduler() : nullptr;
    auto submit = [&](const std::vector<ParticleSystem*>& group, int& handle) {
        if (group.empty())
            return;
        if (scheduler != nullptr)
            handle = scheduler->CreateGroup(static_cast<int>(group.size()));
        // The handle is tested first, so a null scheduler is never dereferenced: without one the
        // handle stays at -1. A refused job is stepped here as well, so no system misses its
        // frame.
        for (ParticleSystem* system : group)
            if (handle < 0 || !scheduler->SubmitJob(handle, UpdateJob, system, nullptr))
                // Without a job group the system steps here, on the calling thread.
                system->RunUpdateJob();
    };
    submit(budgeted, playing.budgetedGroup);
    if (playing.budgetedGroup >= 0)
    {
        scheduler->CompleteGroup(playing.budgetedGroup);
        playing.budgetedGroup = -1;
    }
    submit(other, playing.otherGroup);
}

// Calling this more than once a frame is harmless: once the systems are finished jobsPending is
// false and later calls return at once. The wait comes before FinishUpdate so that no job is still
// stepping a system while it is being finished.
void ParticleSystem::SyncJobs()
{
    PlayingSystems& playing = GetPlayingSystems();
    if (!playing.jobsPending)
        return;
    if (playing.otherGroup >= 0)
    {
        GetJobScheduler().CompleteGroup(playing.otherGroup);
        playing.otherGroup = -1;
    }
    if (FrameDelta() < 0.0001f)
        return;
    // Finishing can start or stop other systems: walk a copy.
    playing.jobsPending = false;
    std::vector<ParticleSystem*> listed(playing.systems.begin(), playing.systems.end());
    for (ParticleSystem* system : listed)
    {
        system->m_State.collectEvents = false;
        system->FinishUpdate();
    }
}

void ParticleSystem::SendCollisionMessages()
{
    // Every list is swapped before any message goes out: a receiver may destroy any system, and
    // a destroyed system leaves its slot to the last listed one.
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    // Instance IDs are kept instead of pointers, because a pointer would dangle once a receiver
    // destroys the system; an ID that no longer resolves gives null and is skipped.
    std::vector<int> senders;
    for (ParticleSystem* system : systems)
        if (system->IsActiveInHierarchy() && system->m_Collision->collisionMessages)
        {
            system->m_Particles.collisionEvents.Swap();
            senders.push_back(system->GetInstanceID());
        }
    for (int id : senders)
    {
        auto* system = dynamic_cast<ParticleSystem*>(Object::FindLoaded(id));
        // Checked again because an earlier receiver may have unlisted or deactivated this system
        // since its events were swapped.
        if (system == nullptr || system->m_PlayingIndex < 0 || !system->IsActiveInHierarchy())
            continue;
        system->m_Particles.collisionEvents.SendMessages(id);
    }
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    SendCollisionMessages();
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        // Stopping emission alone does not unlist a system; it stays until its last particle has
        // died.
        if (system->m_Particles.Count() == 0 && system->m_State.playing && system->m_State.stopEmitting)
        {
            system->m_State.playing = false;
            system->RemoveFromPlayingList();
            continue;
        }
        ++i;
    }
}

void ParticleSystem::UpdateAll()
{
    BeginUpdateAll();
    EndUpdateAll();
}
