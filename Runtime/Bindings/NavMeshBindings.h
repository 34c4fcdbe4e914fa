#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed NavMeshAgent, OffMeshLinkData, NavMesh,
// OffMeshLink, NavMeshPath and NavMeshObstacle.
void RegisterNavMeshBindings();
// Every internal call of the navigation binding file, in registration order.
const std::deque<std::string>& GetNavMeshBindingNames();
