#pragma once

#include "Runtime/Core/LabelAllocator.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"

#include <cstddef>
#include <utility>
#include <vector>

class Object;
class Transform;
class Behaviour;
namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

// Pairs (source instance ID, clone instance ID), sorted by source, in temporary memory.
class TempRemapTable
{
public:
    using Pair = std::pair<int, int>;
    using Container = std::vector<Pair, LabelAllocator<Pair, kMemTempAlloc>>;

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    // A source already in the table keeps its first clone.
    void Insert(int sourceID, int cloneID);
    // The clone of the source; false when the source is not in the table.
    bool Find(int sourceID, int& cloneID) const;

    size_t Size() const { return m_Pairs.size(); }
    Container::const_iterator begin() const { return m_Pairs.begin(); }
    Container::const_iterator end() const { return m_Pairs.end(); }

private:
    Container m_Pairs;
};

// Maps a source in the table to its clone and any other instance ID to itself.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int GenerateID(int instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// Cloning a game object, or any component of one, copies the whole game object with all its
// components and its complete child hierarchy; any other object is copied alone. The copy runs
// each source's write transfer into memory and the clone's read transfer out of it, then
// redirects every reference into the copied set to the corresponding clone. The clones belong to
// the object model. Main thread only.

// The clone of the object (null for null) named "<name>(Clone)", shown and awoken (mode 4); null
// when a script destroyed it while it was awoken.
Object* CloneObject(Object& object);
// As CloneObject, with the root of the copied hierarchy placed at the world position and rotation.
Object* CloneObjectAt(Object& object, const Vector3f& position, const Quaternionf& rotation);
// The clones exist but are neither named nor awoken; ActivateClones finishes them.
Object* CloneObjectWithRemap(Object& object, TempRemapTable& table);
Object* CloneObjectAtWithRemap(Object& object, const Vector3f& position, const Quaternionf& rotation,
                               TempRemapTable& table);
// Clears the clones' hide flags and awakes them with mode 4.
void ActivateClones(const TempRemapTable& table);

// A new object of the object's class with a run-time instance ID and no data yet; a script
// behaviour gets the source's script first. Null for a class that cannot be made.
Object* CreateEmptyClone(Object& object);
void CollectClonesForObject(Object& object, TempRemapTable& table);
// The new game object's Transform, or null when the source had none.
Transform* CloneGameObjectRecursive(Vorta::GameObject& gameObject, Transform* transform, TempRemapTable& table);

// Null unless the object's class derives from the named one.
Vorta::GameObject* ObjectCastToGameObject(Object* object);
Vorta::Component* ObjectCastToComponent(Object* object);
Behaviour* ObjectCastToScriptBehaviour(Object* object);
