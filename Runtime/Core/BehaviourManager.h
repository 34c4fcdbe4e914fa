#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"

#include <cstdint>
#include <map>

struct BehaviourQueue;

// A behaviour's place in one behaviour manager, embedded in the behaviour: first in the pending
// list of its queue, then in the queue's call array. Unlinks itself when destroyed.
class BehaviourManagerNode
{
public:
    explicit BehaviourManagerNode(Behaviour* owner) : m_Owner(owner), m_PendingLink(this) {}
    ~BehaviourManagerNode() { RemoveFromManager(); }
    BehaviourManagerNode(const BehaviourManagerNode&) = delete;
    BehaviourManagerNode& operator=(const BehaviourManagerNode&) = delete;

    Behaviour* GetOwner() const { return m_Owner; }
    bool IsInManager() const { return m_Queue != nullptr || m_PendingLink.IsInList(); }
    // Constant time; nothing when not registered.
    void RemoveFromManager();
    // Drops the direct call the manager was handed: the behaviour's method is called again, and
    // the behaviour asked again after that call.
    void ResetDirectCall();

private:
    friend class BaseBehaviourManager;

    Behaviour* m_Owner;
    ListNode<BehaviourManagerNode> m_PendingLink;
    BehaviourQueue* m_Queue = nullptr; // set while the node is in a call array
    uint32_t m_Slot = 0;
};

// Registered behaviours in queues by execution order. Behaviours may be enabled, disabled,
// created and destroyed from inside the calls a tick makes: none is called twice or after its
// removal, and one added during a tick is first called on the next tick.
//
// Each queue keeps, in call order, a dense array of what a call needs; a behaviour that hands the
// manager a direct call (after its method has run once) is then called through it without
// touching the behaviour. Removal leaves a hole that the next tick closes before it calls anyone.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending-add list of the order's queue (unlinking it first).
    void QueueAdd(BehaviourManagerNode& node, int executionOrder);
    // Unlinks the node from whatever holds it.
    void Remove(BehaviourManagerNode& node) { node.RemoveFromManager(); }

    size_t QueueCount() const { return m_Queues.size(); }
    // False when a pass would call nobody: no behaviour registered or waiting to join.
    bool HasBehaviours() const;

protected:
    void MergePendingAdds();
    void ReleaseRetiredSlots();
    // One pass calling Method (a constant, so that each call is the behaviour's own virtual call).
    template <void (Behaviour::*Method)()>
    void RunQueuesOf(BehaviourCall call);

private:
    std::map<int, BehaviourQueue*> m_Queues;
    int m_PassDepth = 0;
    bool m_HasRetiredSlots = false;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Process-wide; they exist between the Behaviour class initialiser and its cleanup.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
