#pragma once

#include <string>
#include <vector>

class Object;
namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

// Component rules. Built on first use from declarations by class name; classes that are not
// registered are left out.
const std::vector<int>& GetRequiredComponents(int classID);
const std::vector<int>& GetConflictingComponents(int classID);
bool AllowsMultipleInstances(int classID);
bool CanAddComponent(Vorta::GameObject& gameObject, int classID);

// Created empty at start-up, freed at shut-down.
void InitializeComponentRequirementTable();
void CleanupComponentRequirementTable();
