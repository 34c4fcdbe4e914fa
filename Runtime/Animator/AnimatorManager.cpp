/*
 * Drives listed animators through a first and a second pass, called from player loop hooks, with
 * one list following the frame delta and the other the fixed delta. Each pass alternates job
 * groups, which evaluate and write, with main-thread stretches that run callbacks. Since a
 * callback can destroy or disable an animator, instance IDs are carried across those stretches and
 * pointers are looked up again. A shared nesting depth marks a running pass, and run-time changes
 * queued meanwhile are applied once the outermost pass has ended.
 */
#include "Runtime/Animator/AnimatorManager.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Owned by Create and Destroy. The hooks test it for null because they are plain functions that
// can stay installed when no manager exists.
AnimatorManager* s_Manager = nullptr;
// Nesting of the stretches in which callbacks run between an animator list's job groups.
int s_PassDepth = 0;
// Animators whose run-time change waits for the passes' end, by instance ID.
std::vector<int> s_PendingChanges;
// The supported-messages bit of a game object whose scripts take "OnAnimatorIK".
constexpr std::uint32_t kSupportsOnAnimatorIK = 128;

void FixedFirstPassHook()
{
    if (s_Manager != nullptr)
        s_Manager->FixedUpdateFirstPass();
}
void FixedSecondPassHook()
{
    if (s_Manager != nullptr)
        s_Manager->FixedUpdateSecondPass();
}
void FirstPassHook()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateFirstPass();
}
void SecondPassHook()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateSecondPass();
}
// Whether a pass has an animator to play: the player loop times the animation step only then.
bool FrameListHasAnimators()
{
    return s_Manager != nullptr && !s_Manager->GetFrameList().empty();
}
bool FixedStepListHasAnimators()
{
    return s_Manager != nullptr && !s_Manager->GetFixedStepList().empty();
}

// One animator of a pass: its instance ID (the callbacks may destroy it) and, while it is known to
// be alive, its object and its owner's transform.
struct PassEntry
{
    // The ID is the lasting key. The two pointers below hold only until the next callback stretch,
    // after which RefreshEntries has to renew them before a job uses them.
    int instanceID = 0;
    Animator* animator = nullptr;
    Transform* owner = nullptr;
};

// The animator still exists, plays and can be evaluated: checked before every step, since the
// callbacks of the steps before may have destroyed, disabled, unlisted or unbound it.
Animator* FindLiveAnimator(int instanceID)
{
    auto* animator = ObjectCast<Animator>(Object::FindLoaded(instanceID));
    if (animator == nullptr || !animator->GetEnabled() || !animator->IsListed() || !animator->IsBound())
        return nullptr;
    return animator;
}

// Drops the entries whose animators are gone and refreshes the others' pointers.
void RefreshEntries(std::vector<PassEntry>& entries)
{
    size_t kept = 0;
    for (PassEntry& entry : entries)
    {
        entry.animator = FindLiveAnimator(entry.instanceID);
        if (entry.animator == nullptr)
            continue;
        Vorta::GameObject* gameObject = entry.animator->GetGameObject();
        entry.owner = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        entries[kept++] = entry;
    }
    entries.resize(kept);
}

using Step = void (*)(PassEntry& entry);

// The user data points into the job vector local to RunJobs, so it is valid only until that
// function returns.
uint32_t RunStep(void* userData)
{
    auto* job = static_cast<std::pair<Step, PassEntry*>*>(userData);
    job->first(*job->second);
    return 0;
}

// One job per entry; returns when all have run. Nothing else touches the entries' run-time sets
// meanwhile.
void RunJobs(std::vector<PassEntry>& entries, Step step)
{
    if (entries.empty())
        return;
    std::vector<std::pair<Step, PassEntry*>> jobs;
    jobs.reserve(entries.size());
    for (PassEntry& entry : entries)
        jobs.emplace_back(step, &entry);
    JobScheduler* scheduler = GetJobSchedulerPtr();
    // Without a scheduler or a free group the steps run one after another on the calling thread,
    // so callers get the same finished result either way.
    const int group = scheduler != nullptr ? scheduler->CreateGroup(int(jobs.size())) : -1;
    if (group < 0)
    {
        for (auto& job : jobs)
            RunStep(&job);
        return;
    }
    // A job the scheduler refuses is run here at once, so no entry misses its step.
    for (auto& job : jobs)
        if (!scheduler->SubmitJob(group, RunStep, &job, nullptr))
            RunStep(&job);
    // The wait must come before the return: queued jobs hold pointers into the local vector and
    // into the caller's entries.
    scheduler->CompleteGroup(group);
}

// Skips null slots and animators whose EnsureRuntime fails. EnsureRuntime comes before the
// visibility test, so an invisible animator is still asked for its run-time set. The owner is null
// when there is no game object.
std::vector<PassEntry> CollectBound(Animator* const* animators, size_t count, bool visibleOnly)
{
    std::vector<PassEntry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        Animator* animator = animators[i];
        if (animator == nullptr || !animator->EnsureRuntime() || (visibleOnly && !animator->IsVisible()))
            continue;
        Vorta::GameObject* gameObject = animator->GetGameObject();
        entries.push_back({animator->GetInstanceID(), animator, gameObject != nullptr ? gameObject->GetTransform() : nullptr});
    }
    return entries;
}

// The changes callbacks made to run-time sets during the passes take effect now (a change may
// ask for another, which then waits for nothing).
void ApplyPendingChanges()
{
    // A pass started from inside a callback ends at depth 1 or more and leaves the queue to the
    // outer pass, whose entries still use the run-time sets.
    if (s_PassDepth != 0)
        return;
    std::vector<int> pending;
    // Swapping empties the shared queue first, so an ID added while a change is applied goes into
    // the fresh queue and can't disturb this loop. IDs whose objects are gone are passed over, and
    // one queued twice is applied again only if it still reports a pending change.
    pending.swap(s_PendingChanges);
    for (int instanceID : pending)
        if (auto* animator = dynamic_cast<Animator*>(Object::FindLoaded(instanceID)))
            if (animator->HasPendingRuntimeChange())
                animator->ApplyPendingRuntimeChange();
}

std::vector<int> InstanceIDs(const std::vector<PassEntry>& entries)
{
    std::vector<int> ids;
    ids.reserve(entries.size());
    for (const PassEntry& entry : entries)
        ids.push_back(entry.instanceID);
    return ids;
}

// Takes invisible animators too, so their events and root motion go on while the second pass
// leaves them out. The early return comes before the depth is raised, which keeps the count
// balanced.
void FirstPass(Animator* const* animators, size_t count, float deltaTime)
{
    std::vector<PassEntry> entries = CollectBound(animators, count, false);
    if (entries.empty())
        return;
    const std::vector<int> ids = InstanceIDs(entries);
    ++s_PassDepth;
    for (PassEntry& entry : entries)
        entry.animator->PrepareFrame(deltaTime);
    RunJobs(entries, [](PassEntry& entry) { entry.animator->EvaluateFirstPass(); });
    // Works by ID because an event of one animator may destroy another. Each animator is looked up
    // again between its events and its root motion, since its own events may have ended it.
    for (int instanceID : ids)
    {
        if (Animator* animator = FindLiveAnimator(instanceID))
            animator->FireAnimationEvents();
        if (Animator* animator = FindLiveAnimator(instanceID))
            animator->ApplyRootMotion();
    }
    --s_PassDepth;
    ApplyPendingChanges();
}

std::uint32_t LayerCount(const Animator& animator)
{
    auto& set = const_cast<Animator&>(animator).GetRuntimeSet();
    return set.m_ControllerConstant != nullptr ? set.m_ControllerConstant->m_LayerCount : 0u;
}

// The range test matters because SecondPass loops up to the largest layer count among its
// animators, so shorter controllers are asked about layers they lack and answer false.
bool LayerHasIKPass(Animator& animator, std::uint32_t layer)
{
    const auto* constant = animator.GetRuntimeSet().m_ControllerConstant;
    if (constant == nullptr || layer >= constant->m_LayerCount)
        return false;
    const auto* record = constant->m_LayerArray.Get()[layer].Get();
    return record != nullptr && record->m_IKPass;
}

// Visible animators only. Human avatars get a pose, IK and write round first, then one IK and
// write round per layer. After that every surviving animator has a write step, followed by the
// main-thread notifications and generic values.
void SecondPass(Animator* const* animators, size_t count, float deltaTime)
{
    std::vector<PassEntry> all = CollectBound(animators, count, true);
    if (all.empty())
        return;
    const std::vector<int> ids = InstanceIDs(all);
    ++s_PassDepth;
    std::vector<PassEntry> humans;
    std::uint32_t layers = 0;
    for (PassEntry& entry : all)
    {
        entry.animator->m_WritePassFlag = true;
        // The shared maximum lets one loop serve all humans. With controllers of 1 and 3 layers it
        // runs layers 0, 1 and 2, and the one-layer animator has its flags cleared for layers 1
        // and 2.
        layers = std::max(layers, LayerCount(*entry.animator));
        if (entry.animator->IsHumanAvatar())
        {
            entry.animator->m_IKPassFlag = true;
            humans.push_back(entry);
        }
    }
    // Three separate groups rather than one combined job: each group finishes for every human
    // before the next begins, so IK starts from completed poses and the write from completed IK.
    RunJobs(humans, [](PassEntry& entry) { entry.animator->EvaluateAvatarPose(); });
    RunJobs(humans, [](PassEntry& entry) { entry.animator->EvaluateIK(); });
    RunJobs(humans, [](PassEntry& entry) { entry.animator->WriteValues(entry.owner); });
    for (std::uint32_t layer = 0; layer < layers; ++layer)
    {
        for (const PassEntry& entry : humans)
        {
            Animator* animator = FindLiveAnimator(entry.instanceID);
            if (animator == nullptr)
                continue;
            const bool ikPass = LayerHasIKPass(*animator, layer);
            Vorta::GameObject* gameObject = animator->GetGameObject();
            if (ikPass && gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsOnAnimatorIK) != 0)
            {
                // The message carries the layer index. Its receivers are scripts that may destroy
                // or disable this animator, hence the new lookup before the flags are touched.
                MessageData data = MessageData::Int(int(layer));
                gameObject->SendMessageToComponents(kOnAnimatorIK, data);
                animator = FindLiveAnimator(entry.instanceID);
                if (animator == nullptr)
                    continue;
            }
            // Both flags follow the layer, so they are set before this layer's jobs start and are
            // overwritten on the next round. With no layers at all they keep the true set at the
            // top.
            animator->m_IKPassFlag = ikPass;
            animator->m_WritePassFlag = ikPass;
        }
        // Callbacks for one human may have removed another already visited in this round, so the
        // whole list is renewed before jobs use the pointers.
        RefreshEntries(humans);
        RunJobs(humans, [](PassEntry& entry) { entry.animator->EvaluateIK(); });
        RunJobs(humans, [](PassEntry& entry) { entry.animator->WriteValues(entry.owner); });
    }
    // This list has not been renewed since it was collected, while the callbacks above ran, so its
    // pointers can't be used before this.
    RefreshEntries(all);
    RunJobs(all, [](PassEntry& entry) { entry.animator->WriteValues(entry.owner); });
    for (int instanceID : ids)
    {
        Animator* animator = FindLiveAnimator(instanceID);
        Vorta::GameObject* gameObject = animator != nullptr ? animator->GetGameObject() : nullptr;
        // An inactive game object skips all the closing steps below, EndSecondPass included.
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        animator->NotifyWrittenTransforms();
        // Looked up before each step because the one before it can run code that ends the
        // animator.
        if ((animator = FindLiveAnimator(instanceID)) != nullptr)
            animator->WriteGenericFloats();
        if ((animator = FindLiveAnimator(instanceID)) != nullptr)
            animator->WriteGenericPPtrs();
        if ((animator = FindLiveAnimator(instanceID)) != nullptr)
            animator->EndSecondPass(deltaTime);
    }
    --s_PassDepth;
    ApplyPendingChanges();
}

void RunListPass(const std::vector<Animator*>& list, float deltaTime, bool firstPass, bool secondPass)
{
    // A zero delta skips the pass entirely, callbacks included. The delta helpers return zero when
    // there is no time manager, so that case ends here too.
    if (list.empty() || deltaTime == 0.0f)
        return;
    // The callbacks may add to or take from the list: the pass runs over a copy.
    const std::vector<Animator*> animators = list;
    AnimatorManager::UpdateAnimatorList(animators.data(), animators.size(), deltaTime, firstPass, secondPass);
}

float FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
}
} // namespace

// A second call keeps the existing manager and leaves the hooks untouched.
void AnimatorManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new AnimatorManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.animatePhysicsAnimatorsPass1 = FixedFirstPassHook;
    hooks.animatePhysicsAnimatorsPass2 = FixedSecondPassHook;
    hooks.animatorsPass1 = FirstPassHook;
    hooks.animatorsPass2 = SecondPassHook;
    hooks.animatorsHaveWork = FrameListHasAnimators;
    hooks.animatePhysicsAnimatorsHaveWork = FixedStepListHasAnimators;
}

void AnimatorManager::Destroy()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // The first frame hook stands for the whole set: if something else has replaced it, none of
    // the six is cleared.
    if (hooks.animatorsPass1 == FirstPassHook)
    {
        hooks.animatePhysicsAnimatorsPass1 = nullptr;
        hooks.animatePhysicsAnimatorsPass2 = nullptr;
        hooks.animatorsPass1 = nullptr;
        hooks.animatorsPass2 = nullptr;
        hooks.animatorsHaveWork = nullptr;
        hooks.animatePhysicsAnimatorsHaveWork = nullptr;
    }
    AnimatorManager* manager = s_Manager;
    s_Manager = nullptr;
    if (manager != nullptr)
    {
        // An index other than -1 means "already listed" to AddAnimator, so without this reset
        // these animators could not join a later manager's list.
        for (Animator* animator : manager->m_FrameList)
            animator->SetNormalListIndex(-1);
        for (Animator* animator : manager->m_FixedStepList)
            animator->SetPhysicsListIndex(-1);
    }
    delete manager;
}

AnimatorManager* AnimatorManager::Get()
{
    return s_Manager;
}

// The stored index is both the animator's slot and its membership mark, so a repeated add to the
// same list does nothing. It is taken before the push: in a list of 2 the new animator gets index
// 2.
void AnimatorManager::AddAnimator(Animator& animator)
{
    if (animator.GetAnimatePhysics())
    {
        if (animator.GetPhysicsListIndex() != -1)
            return;
        animator.SetPhysicsListIndex(int(m_FixedStepList.size()));
        m_FixedStepList.push_back(&animator);
    }
    else
    {
        if (animator.GetNormalListIndex() != -1)
            return;
        animator.SetNormalListIndex(int(m_FrameList.size()));
        m_FrameList.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    // The last animator takes the hole.
    auto remove = [&animator](std::vector<Animator*>& list, int index, void (Animator::*setIndex)(int)) {
        // Checks that the slot really holds this animator, so a stale index can't remove another
        // one.
        if (index < 0 || size_t(index) >= list.size() || list[size_t(index)] != &animator)
            return;
        // Removing B from A, B, C puts C in slot 1 with index 1 and shortens the list to 2. When
        // the animator is itself the last, it is first given its own index again, so setting -1
        // has to come last.
        Animator* last = list.back();
        list[size_t(index)] = last;
        (last->*setIndex)(index);
        list.pop_back();
        (animator.*setIndex)(-1);
    };
    // Tries both lists by stored index instead of asking GetAnimatePhysics, so removal works even
    // if that setting changed after the add.
    remove(m_FrameList, animator.GetNormalListIndex(), &Animator::SetNormalListIndex);
    remove(m_FixedStepList, animator.GetPhysicsListIndex(), &Animator::SetPhysicsListIndex);
}

void AnimatorManager::FixedUpdateFirstPass()
{
    RunListPass(m_FixedStepList, FixedDeltaTime(), true, false);
}

void AnimatorManager::FixedUpdateSecondPass()
{
    RunListPass(m_FixedStepList, FixedDeltaTime(), false, true);
}

void AnimatorManager::UpdateFirstPass()
{
    RunListPass(m_FrameList, FrameDeltaTime(), true, false);
}

void AnimatorManager::UpdateSecondPass()
{
    RunListPass(m_FrameList, FrameDeltaTime(), false, true);
}

// Runs either pass or both over the given array, and does nothing when neither is asked for. The
// array's pointers are read for their IDs before the first pass, while they are still good.
void AnimatorManager::UpdateAnimatorList(Animator* const* animators, size_t count, float deltaTime, bool firstPass,
                                         bool secondPass)
{
    if (!secondPass)
    {
        if (firstPass)
            FirstPass(animators, count, deltaTime);
        return;
    }
    // The first pass's callbacks may destroy some of the animators: the second finds them again.
    std::vector<int> ids;
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (animators[i] != nullptr)
            ids.push_back(animators[i]->GetInstanceID());
    if (firstPass)
        FirstPass(animators, count, deltaTime);
    std::vector<Animator*> alive;
    alive.reserve(ids.size());
    for (int instanceID : ids)
        if (auto* animator = dynamic_cast<Animator*>(Object::FindLoaded(instanceID)))
            alive.push_back(animator);
    SecondPass(alive.data(), alive.size(), deltaTime);
}

// True from the start of an outermost pass until its last step, job groups included, and false
// again by the time queued changes are applied.
bool AnimatorManager::IsInPass()
{
    return s_PassDepth > 0;
}

// Only queues the ID. It is handled when a pass next ends at depth 0, so one added outside a pass
// waits for the next pass that has entries.
void AnimatorManager::AddPendingRuntimeChange(int instanceID)
{
    s_PendingChanges.push_back(instanceID);
}
