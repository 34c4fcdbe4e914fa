#pragma once

#include "Runtime/Core/Behaviour.h"

#include <map>

// Registered behaviours in queues by execution order. Behaviours may be enabled, disabled,
// created and destroyed from inside the calls a tick makes: none is called twice or after its
// removal, and one added during a tick is first called on the next tick.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends the node to the pending-add list of the order's queue.
    void QueueAdd(BehaviourListNode& node, int executionOrder);
    // Unlinks the node from whatever list holds it.
    void Remove(BehaviourListNode& node);

    size_t QueueCount() const { return m_Queues.size(); }

protected:
    void MergePendingAdds();
    void RunQueues(void (Behaviour::*method)());

private:
    struct Queue
    {
        List<Behaviour> main;
        List<Behaviour> pending;
    };
    std::map<int, Queue*> m_Queues;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { RunQueues(&Behaviour::Update); }
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { RunQueues(&Behaviour::FixedUpdate); }
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { RunQueues(&Behaviour::LateUpdate); }
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override { RunQueues(&Behaviour::Update); }
};

// Process-wide; they exist between the Behaviour class initialiser and its cleanup.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
