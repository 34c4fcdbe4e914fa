/*
 * Drives the legacy Animation components from the player loop through one shared manager. Create
 * installs two static hooks that forward to the manager, and Destroy takes them out again. Update
 * picks one of two intrusive lists by the current time step and runs its components.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;
} // namespace

void AnimationManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new AnimationManager();
    GetPlayerLoopHooks().legacyAnimationUpdate = UpdateHook;
    GetPlayerLoopHooks().legacyAnimationHasWork = HasWorkHook;
    AnimationStateNetworkProvider::Install();
}

void AnimationManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    // The nodes belong to components that outlive the manager, so the lists are emptied before
    // their heads are freed.
    for (List<Animation>& list : s_Manager->m_Lists)
        list.Clear();
    delete s_Manager;
    s_Manager = nullptr;
    // A hook is reset only while it is still this one, so a replacement installed since then
    // stays.
    if (GetPlayerLoopHooks().legacyAnimationUpdate == UpdateHook)
        GetPlayerLoopHooks().legacyAnimationUpdate = nullptr;
    if (GetPlayerLoopHooks().legacyAnimationHasWork == HasWorkHook)
        GetPlayerLoopHooks().legacyAnimationHasWork = nullptr;
    AnimationStateNetworkProvider::Uninstall();
}

AnimationManager* AnimationManager::Get()
{
    return s_Manager;
}

void AnimationManager::Add(Animation& animation, bool animatePhysics)
{
    m_Lists[animatePhysics ? 1 : 0].PushBack(animation.GetManagerNode());
}

void AnimationManager::UpdateHook()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

bool AnimationManager::HasWorkHook()
{
    return s_Manager != nullptr && !(s_Manager->m_Lists[0].IsEmpty() && s_Manager->m_Lists[1].IsEmpty());
}

void AnimationManager::Update()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    const double time = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    List<Animation>& list = m_Lists[timeManager != nullptr && timeManager->IsUsingFixedTimeStep() ? 1 : 0];
    if (list.IsEmpty())
        return;
    // Draining a separate list keeps the pass sound while updates add or remove components. With
    // A, B and C pending, if A's update removes B, the next First() yields C.
    List<Animation> pending;
    pending.AppendAllFrom(list);
    while (ListNode<Animation>* node = pending.First())
    {
        // Linked back before its update, since the update may remove the component and the node is
        // not touched afterwards.
        list.PushBack(*node);
        // The next component's binding records miss the cache while this one updates.
        if (ListNode<Animation>* next = pending.First())
            next->GetOwner()->PrefetchTargets();
        node->GetOwner()->UpdateAnimation(time);
    }
}
