#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/dynamic_array.h"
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

void ParticleSystem::AddToPlayingList()
{
    if (m_PlayingIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    m_PlayingIndex = static_cast<int>(systems.size());
    systems.push_back(this);
}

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
    // World collision does not run yet, so no system casts budgeted rays: every system has a
    // budget of 0 and goes to the background group.
    for (ParticleSystem* system : systems)
    {
        system->m_State.raycastBudget = 0;
        system->m_JobDeltaTime = dt;
    }
    const int n = static_cast<int>(systems.size());
    playing.otherGroup = -1;
    if (n == 0)
        return;
    if (playing.useJobs)
        playing.otherGroup = GetJobScheduler().CreateGroup(n);
    if (playing.otherGroup < 0)
    {
        // Without a job group the systems step here, on the calling thread.
        for (ParticleSystem* system : systems)
            system->Step(system->m_JobDeltaTime, kParticleStepFrame, 0);
        return;
    }
    for (ParticleSystem* system : systems)
        if (!GetJobScheduler().SubmitJob(
                playing.otherGroup,
UpdateJob, system, nullptr))
            system->Step(system->m_JobDeltaTime, kParticleStepFrame, 0);
}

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

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    dynamic_array<ParticleSystem*>& systems = GetPlayingSystems().systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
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
