/*
 * Duplicates objects in two passes over one table of source and clone IDs. CollectClonesForObject
 * first creates the empty clones and records their pairs; CloneObjectWithRemap then copies each
 * source's data across and redirects the references in it. The table must be complete before the
 * first remap, since a reference to a source not yet recorded would keep pointing at the original.
 * ActivateClones comes last, when names, placement and references are settled.
 */
#include "Runtime/Loading/CloneObject.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Loading/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <string>

namespace
{
constexpr size_t kReservedPairs = 64;

Object* Resolve(int instanceID)
{
    return PPtr<Object>(instanceID).Deref();
}

// Writes the source into the reused block writer and reads the bytes back into the clone.
void CopyThroughMemory(Object& source, Object& clone, BlockMemoryCacheWriter& blocks)
{
    BinaryWriteTransfer write(kCopyThroughMemory);
    write.GetWriter().Open(&blocks);
    source.SerializeWrite(write);
    // Finish fixes the length that the reader and its window are built from, so it has to come
    // before both.
    write.GetWriter().Finish();

    MemoryCacherReadBlocks reader(blocks.GetBlocks(), blocks.GetLength(), BlockMemoryCacheWriter::kBlockSize);
    BinaryReadTransfer read(kCopyThroughMemory);
    read.GetReader().Open(&reader, 0, blocks.GetLength());
    clone.SerializeRead(read);
    read.GetReader().End();
}

void RenameAsClone(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}

Transform* RootTransformOf(Object& clone)
{
    if (auto* gameObject = ObjectCastToGameObject(&clone))
        return gameObject->GetTransform();
    if (auto* component = ObjectCastToComponent(&clone))
        if (Vorta::GameObject* owner = component->GetGameObject())
            return owner->GetTransform();
    return nullptr;
}
} // namespace

// The binary search keeps the pairs sorted for Find: with sources 10 and 30 stored, 20 goes in
// between them, and a second 10 changes nothing.
void TempRemapTable::Insert(int sourceID, int cloneID)
{
    auto at = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), sourceID,
                               [](const Pair& pair, int key) { return pair.first < key; });
    if (at != m_Pairs.end() && at->first == sourceID)
        return;
    m_Pairs.insert(at, Pair(sourceID, cloneID));
}

bool TempRemapTable::Find(int sourceID, int& cloneID) const
{
    auto at = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), sourceID,
                               [](const Pair& pair, int key) { return pair.first < key; });
    if (at == m_Pairs.end() || at->first != sourceID)
        return false;
    cloneID = at->second;
    return true;
}

// Returning the ID unchanged on a miss leaves references to objects outside the copied set shared
// with the source. With the pair (10, 50), 10 becomes 50 and 99 stays 99. The flags play no part.
int RemapFunctorTempRemapTable::GenerateID(int instanceID, uint32_t)
{
    int cloneID = 0;
    return m_Table.Find(instanceID, cloneID) ? cloneID : instanceID;
}

Vorta::GameObject* ObjectCastToGameObject(Object* object)
{
    return ObjectCast<Vorta::GameObject>(object);
}

Vorta::Component* ObjectCastToComponent(Object* object)
{
    return ObjectCast<Vorta::Component>(object);
}

Behaviour* ObjectCastToScriptBehaviour(Object* object)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetCachedClassID(), kMonoBehaviourClassID))
        return nullptr;
    return static_cast<Behaviour*>(object);
}

Object* CreateEmptyClone(Object& object)
{
    Object* clone = Object::CreateByClassID(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    // The clone is made with the source's class, so testing it decides for both. Without a host or
    // a script the clone is returned with none set.
    if (ObjectCastToScriptBehaviour(clone) != nullptr)
    {
        ScriptingHost* host = GetScriptingHost();
        Object* script = host != nullptr ? host->GetBehaviourScript(ObjectCastToComponent(&object)) : nullptr;
        if (script != nullptr)
            host->SetBehaviourScript(ObjectCastToComponent(clone), script->GetInstanceID());
    }
    return clone;
}

// Builds the empty hierarchy depth first: the game object, then its components, then the children
// through their Transforms. The result only serves to link a child to its parent; the clones
// themselves are reached through the table, so a null result doesn't mean that nothing was
// created.
Transform* CloneGameObjectRecursive(Vorta::GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    auto* clone = NewObject<Vorta::GameObject>(kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    // The clone needs its ID before the pair is recorded, because the table stores IDs, not
    // pointers.
    Object::AssignNewRuntimeInstanceID(clone);
    table.Insert(gameObject.GetInstanceID(), clone->GetInstanceID());

    Vorta::GameObject::Container& components = clone->GetComponentContainerInternal();
    components.reserve(gameObject.GetComponentCount());
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Vorta::Component* component = gameObject.GetComponentAt(i);
        // Empty slots and components that can't be cloned are left out, so the clone's list can be
        // shorter and its indices can differ from the source's.
        if (component == nullptr)
            continue;
        auto* componentClone = ObjectCastToComponent(CreateEmptyClone(*component));
        if (componentClone == nullptr)
            continue;
        components.push_back({gameObject.GetComponentClassIDAt(i), LazyPPtr<Vorta::Component>(componentClone)});
        componentClone->SetGameObjectInternal(clone);
        table.Insert(component->GetInstanceID(), componentClone->GetInstanceID());
    }

    if (transform == nullptr)
        return nullptr;
    auto* transformClone = static_cast<Transform*>(clone->FindComponentExact(Transform::kClassID));
    if (transformClone == nullptr)
        return nullptr;
    Transform::ChildContainer& children = transformClone->GetChildrenInternal();
    children.reserve(transform->GetChildrenCount());
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        Vorta::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childClone = CloneGameObjectRecursive(*childObject, child, table);
        if (childClone == nullptr)
            continue;
        childClone->SetFatherInstanceIDInternal(transformClone->GetInstanceID());
        children.push_back(LazyPPtr<Transform>(childClone));
    }
    return transformClone;
}

void CollectClonesForObject(Object& object, TempRemapTable& table)
{
    table.Reserve(kReservedPairs);
    Vorta::GameObject* gameObject = ObjectCastToGameObject(&object);
    // A component stands for its whole game object; one without an owner falls through and is
    // cloned alone.
    if (gameObject == nullptr)
        if (Vorta::Component* component = ObjectCastToComponent(&object))
            gameObject = component->GetGameObject();
    if (gameObject != nullptr)
    {
        CloneGameObjectRecursive(*gameObject, gameObject->GetTransform(), table);
        return;
    }
    if (Object* clone = CreateEmptyClone(object))
        table.Insert(object.GetInstanceID(), clone->GetInstanceID());
}

Object* CloneObjectWithRemap(Object& object, TempRemapTable& table)
{
    CollectClonesForObject(object, table);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kCopyThroughMemory, true, &functor);
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* source = Resolve(pair.first);
        Object* clone = Resolve(pair.second);
        // Both sides are looked up by ID for each pair; if either is gone, the pair is skipped and
        // the rest are still copied.
        if (source == nullptr || clone == nullptr)
            continue;
        CopyThroughMemory(*source, *clone, blocks);
        // Has to follow the copy, which fills the clone with the source's own references.
        clone->SerializeRemap(remap);
    }

    int cloneID = 0;
    // Looks up the ID of the object passed in, so cloning a component returns that component's
    // clone, not its game object's. Null when the object itself couldn't be cloned.
    return table.Find(object.GetInstanceID(), cloneID) ? Resolve(cloneID) : nullptr;
}

Object* CloneObjectAtWithRemap(Object& object, const Vector3f& position, const Quaternionf& rotation,
                               TempRemapTable& table)
{
    Object* clone = CloneObjectWithRemap(object, table);
    if (clone == nullptr)
        return nullptr;
    Transform* root = RootTransformOf(*clone);
    // The name is set here, so CloneObjectAt doesn't add the suffix a second time.
    RenameAsClone(*clone);
    // Placement follows the copy, so that the copied data can't replace it, and precedes
    // activation, so that awake code finds the root in place. An object without a Transform is
    // returned unplaced.
    if (root != nullptr)
    {
        root->SetPosition(position);
        root->SetRotation(rotation);
    }
    return clone;
}

// Queues the whole set before AwakeAll, so the hide flags are already cleared on every clone still
// loaded when the first one wakes.
void ActivateClones(const TempRemapTable& table)
{
    AwakeQueue queue(kMemTempAlloc);
    queue.Reserve(table.Size());
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* clone = Resolve(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeAll(kAwakeCreatedAtRuntime);
}

namespace
{
// The clone's awake calls run scripts, which may destroy it: it is found again by ID afterwards.
Object* ActivateClonesOf(Object& clone, const TempRemapTable& table)
{
    const int cloneID = clone.GetInstanceID();
    ActivateClones(table);
    return Object::FindLoaded(cloneID);
}
} // namespace

Object* CloneObject(Object& object)
{
    TempRemapTable table;
    Object* clone = CloneObjectWithRemap(object, table);
    if (clone == nullptr)
        return nullptr;
    // Renaming precedes activation, so awake code sees the final name.
    RenameAsClone(*clone);
    return ActivateClonesOf(*clone, table);
}

Object* CloneObjectAt(Object& object, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneObjectAtWithRemap(object, position, rotation, table);
    return clone != nullptr ? ActivateClonesOf(*clone, table) : nullptr;
}
