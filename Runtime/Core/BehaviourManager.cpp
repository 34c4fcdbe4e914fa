#include "Runtime/Core/BehaviourManager.h"

#include "Runtime/Core/MemoryManager.h"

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

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, queue] : m_Queues)
    {
        queue->~Queue();
        VORTA_FREE(kMemBaseObject, queue);
    }
}

void BaseBehaviourManager::QueueAdd(BehaviourListNode& node, int executionOrder)
{
    auto found = m_Queues.find(executionOrder);
    if (found == m_Queues.end())
        found = m_Queues.emplace(executionOrder, new (VORTA_MALLOC(kMemBaseObject, sizeof(Queue))) Queue()).first;
    found->second->pending.PushBack(node);
}

void BaseBehaviourManager::Remove(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::MergePendingAdds()
{
    for (auto& [order, queue] : m_Queues)
        queue->main.AppendAllFrom(queue->pending);
}

void BaseBehaviourManager::RunQueues(void (Behaviour::*method)())
{
    MergePendingAdds();
    for (auto& [order, queue] : m_Queues)
    {
        List<Behaviour> pass;
        pass.AppendAllFrom(queue->main);
        while (BehaviourListNode* node = pass.First())
        {
            queue->main.PushBack(*node);
            (node->GetOwner()->*method)();
        }
    }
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
