#include "Runtime/Core/BehaviourManager.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/dynamic_array.h"

#include <new>

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <typename T>
T* CreateManager()
{
    return new (VORTA_MALLOC(kMemBaseObject, sizeof(T))) T();
}

template <typename T>
void DestroyManager(T*& manager)
{
    if (manager == nullptr)
        return;
    manager->~T();
    VORTA_FREE(kMemBaseObject, manager);
    manager = nullptr;
}
} // namespace

// What one call needs, in call order. A removed behaviour leaves its slot with no node and no
// entry (its instance ID and handler stay, for an exception its own call reports after removing
// it); the next tick closes the hole. The owner is kept beside the node so that a call of the
// behaviour's method reads the behaviour only through its own virtual call.
struct BehaviourCallSlot
{
    void* object;
    BehaviourDirectCall::Entry entry; // null: call the behaviour's method
    BehaviourDirectCall::ExceptionHandler onException;
    BehaviourManagerNode* node;
    Behaviour* owner;
    int instanceID;
    uint32_t askedForDirectCall;
};

struct BehaviourQueue
{
    dynamic_array<BehaviourCallSlot> slots{kMemBaseObject};
    List<BehaviourManagerNode> pending;
    size_t holes = 0;
};

void BehaviourManagerNode::RemoveFromManager()
{
    m_PendingLink.RemoveFromList();
    if (m_Queue == nullptr)
        return;
    BehaviourCallSlot& slot = m_Queue->slots[m_Slot];
    slot.node = nullptr;
    slot.entry = nullptr;
    slot.object = nullptr;
    ++m_Queue->holes;
    m_Queue = nullptr;
}

void BehaviourManagerNode::ResetDirectCall()
{
    if (m_Queue == nullptr)
        return;
    BehaviourCallSlot& slot = m_Queue->slots[m_Slot];
    slot.entry = nullptr;
    slot.object = nullptr;
    slot.askedForDirectCall = 0;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, queue] : m_Queues)
    {
        for (BehaviourCallSlot& slot : queue->slots)
            if (slot.node != nullptr)
                slot.node->m_Queue = nullptr;
        queue->~BehaviourQueue();
        VORTA_FREE(kMemBaseObject, queue);
    }
}

void BaseBehaviourManager::QueueAdd(BehaviourManagerNode& node, int executionOrder)
{
    node.RemoveFromManager();
    auto found = m_Queues.find(executionOrder);
    if (found == m_Queues.end())
        found = m_Queues
                    .emplace(executionOrder,
                             new (VORTA_MALLOC(kMemBaseObject, sizeof(BehaviourQueue))) BehaviourQueue())
                    .first;
    found->second->pending.PushBack(node.m_PendingLink);
}

bool BaseBehaviourManager::HasBehaviours() const
{
    for (const auto& [order, queue] : m_Queues)
        if (queue->slots.size() != queue->holes || !queue->pending.IsEmpty())
            return true;
    return false;
}

void BaseBehaviourManager::MergePendingAdds()
{
    for (auto& [order, queue] : m_Queues)
    {
        dynamic_array<BehaviourCallSlot>& slots = queue->slots;
        // Slots move only while no pass is walking them.
        if (queue->holes != 0 && m_PassDepth == 0)
        {
            size_t kept = 0;
            for (size_t i = 0; i < slots.size(); ++i)
            {
                if (slots[i].node == nullptr)
                    continue;
                slots[kept] = slots[i];
                slots[kept].node->m_Slot = static_cast<uint32_t>(kept);
                ++kept;
            }
            slots.resize_uninitialized(kept);
            queue->holes = 0;
        }
        if (queue->pending.IsEmpty())
            continue;
        // On failure (logged) the behaviours stay pending and join at a later tick.
        if (!slots.reserve(slots.size() + queue->pending.Count()))
            continue;
        while (ListNode<BehaviourManagerNode>* link = queue->pending.First())
        {
            link->RemoveFromList();
            BehaviourManagerNode* node = link->GetOwner();
            node->m_Queue = queue;
            node->m_Slot = static_cast<uint32_t>(slots.size());
            Behaviour* owner = node->GetOwner();
            slots.push_back(BehaviourCallSlot{nullptr, nullptr, nullptr, node, owner, owner->GetInstanceID(), 0});
        }
    }
}

template <void (Behaviour::*Method)()>
void BaseBehaviourManager::RunQueuesOf(BehaviourCall call)
{
    MergePendingAdds();
    ++m_PassDepth;
    for (auto& [order, queue] : m_Queues)
    {
        // Behaviours joining during the pass wait in the pending list: the count is this pass's.
        // The array is indexed afresh after every call, which may have run a nested tick.
        dynamic_array<BehaviourCallSlot>& slots = queue->slots;
        const size_t count = slots.size();
        for (size_t i = 0; i < count; ++i)
        {
            // No behaviour ahead is asked for: a frame's slots and behaviours mostly stay in the
            // cache from the frame before, and the prefetch's own loads made the pass slower.
            const BehaviourCallSlot& slot = slots[i];
            if (slot.entry != nullptr)
            {
                void* exception = nullptr;
                slot.entry(slot.object, &exception);
                if (exception != nullptr)
                    slots[i].onException(exception, slots[i].instanceID);
                continue;
            }
            if (slot.node == nullptr)
                continue;
            (slot.owner->*Method)();
            // Asked already is the common case; it needs no look at the node.
            BehaviourCallSlot& after = slots[i];
            if (after.askedForDirectCall != 0 || after.node == nullptr)
                continue;
            after.askedForDirectCall = 1;
            BehaviourDirectCall direct;
            if (after.owner->GetDirectCall(call, direct) && direct.entry != nullptr && direct.onException != nullptr)
            {
                after.entry = direct.entry;
                after.object = direct.object;
                after.onException = direct.onException;
            }
        }
    }
    --m_PassDepth;
}

void BehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::Update>(BehaviourCall::kUpdate);
}

void FixedBehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::FixedUpdate>(BehaviourCall::kFixedUpdate);
}

void LateBehaviourManager::Update()
{
    RunQueuesOf<&Behaviour::LateUpdate>(BehaviourCall::kLateUpdate);
}

void UpdateManager::Update()
{
    RunQueuesOf<&Behaviour::Update>(BehaviourCall::kUpdate);
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = CreateManager<BehaviourManager>();
    s_FixedBehaviourManager = CreateManager<FixedBehaviourManager>();
    s_LateBehaviourManager = CreateManager<LateBehaviourManager>();
    s_UpdateManager = CreateManager<UpdateManager>();
}

void DestroyBehaviourManagers()
{
    DestroyManager(s_BehaviourManager);
    DestroyManager(s_FixedBehaviourManager);
    DestroyManager(s_LateBehaviourManager);
    DestroyManager(s_UpdateManager);
}
