/*
 * Unloads what nothing reaches, by a mark-and-sweep over the loaded objects. Collect lists them
 * and marks the roots, then maps the instance IDs of the rest to their indexes in m_Objects,
 * because references arrive as IDs. Marked entries wait on m_MarkStack until their own references
 * are followed, and what is still unmarked when the stack runs dry is destroyed. Indexes tie the
 * tables and the stack to the list, so m_Objects must keep its order from the mapping until the
 * sweep.
 */
#include "Runtime/Loading/GenericSlowGarbageCollector.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/InstanceIDMap.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/EngineServices.h"

#include <chrono>

namespace
{
constexpr int kStayLoadedHideFlag = 4;

double MillisecondsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}
} // namespace

// The bucket count starts at a power of two and only doubles, so that size minus one works as a
// mask. A key of -1 means an empty bucket.
GenericSlowGarbageCollector::CandidateTable::CandidateTable() : m_Buckets(32, Bucket{-1, -1})
{
}

void GenericSlowGarbageCollector::CandidateTable::Grow()
{
    std::vector<Bucket> old;
    old.swap(m_Buckets);
    m_Buckets.assign(old.size() * 2, Bucket{-1, -1});
    // Insert counts the entries again. It cannot call Grow from here, since the doubled table ends
    // up at most a quarter full.
    m_Used = 0;
    for (const Bucket& bucket : old)
    {
        if (bucket.key != -1 && bucket.key != -2)
            Insert(bucket.key, bucket.value);
    }
}

void GenericSlowGarbageCollector::CandidateTable::Insert(int instanceID, int index)
{
    // Keeps the table at most half full: with 32 buckets the 17th key gives 34 > 32 and doubles it
    // to 64. Find depends on this, because its search for an absent key ends only at an empty
    // bucket.
    if ((m_Used + 1) * 2 > m_Buckets.size())
        Grow();
    const size_t mask = m_Buckets.size() - 1;
    size_t slot = InstanceIDMap::Hash(static_cast<uint32_t>(instanceID)) & mask;
    for (size_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[slot];
        if (bucket.key == instanceID)
        {
            bucket.value = index;
            return;
        }
        if (bucket.key == -1)
        {
            bucket = Bucket{instanceID, index};
            ++m_Used;
            return;
        }
        // The step grows by one each time, so the probes lie 0, 1, 3, 6 and so on from the first
        // bucket; with a power-of-two size they reach every bucket before repeating.
        slot = (slot + step) & mask;
    }
}

int GenericSlowGarbageCollector::CandidateTable::Find(int instanceID) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t slot = InstanceIDMap::Hash(static_cast<uint32_t>(instanceID)) & mask;
    for (size_t step = 1;; ++step)
    {
        const Bucket& bucket = m_Buckets[slot];
        if (bucket.key == instanceID)
            return bucket.value;
        if (bucket.key == -1)
            return -1;
        slot = (slot + step) & mask;
    }
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(bool includeManagedReferences)
    : m_IncludeManagedReferences(includeManagedReferences)
{
}

// Classes whose references are not followed. Such an object can be marked but keeps nothing else
// alive: a loaded AssetBundle, though itself a root, does not hold on to its assets.
bool GenericSlowGarbageCollector::IsLeafClass(int classID)
{
    switch (classID)
    {
    case 27:  // Texture
    case 28:  // Texture2D
    case 43:  // Mesh
    case 78:  // TagManager
    case 84:  // RenderTexture
    case 89:  // Cubemap
    case 94:  // ScriptMapper
    case 115: // MonoScript
    case 117: // Texture3D
    case 142: // AssetBundle
    case 147: // ResourceManager
    case 149: // NetworkManager
    case 150: // PreloadData
    case 158: // WebCamTexture
        return true;
    default:
        return false;
    }
}

void GenericSlowGarbageCollector::MarkEntry(int index)
{
    Entry& entry = m_Objects[index];
    // An entry gets past here once, so it is pushed at most once and cycles of references end.
    if ((entry.flags & kMarkedBit) != 0)
        return;
    entry.flags |= kMarkedBit;
    if (!IsLeafClass(static_cast<int>(entry.flags & kClassIDMask)))
        m_MarkStack.push_back(index);
}

void GenericSlowGarbageCollector::FindRootsAndCandidates()
{
    m_Objects.clear();
    std::vector<Object*> loaded;
    Object::FindObjectsOfTypeArray(Object::kClassID, &loaded, 0);
    m_Objects.reserve(loaded.size());
    for (Object* object : loaded)
    {
        const uint32_t classID = static_cast<uint32_t>(object->GetCachedClassID()) & kClassIDMask;
        m_Objects.push_back(Entry{object, classID | (object->IsPersistent() ? kFileObjectBit : 0)});
    }

    for (size_t k = 0; k < m_Objects.size();)
    {
        Entry& entry = m_Objects[k];
        Object* object = entry.object;
        const int classID = static_cast<int>(entry.flags & kClassIDMask);
        const bool stays = (object->GetHideFlags() & kStayLoadedHideFlag) != 0;
        bool root = false;
        if ((entry.flags & kFileObjectBit) == 0)
        {
            if (classID == Vorta::GameObject::kClassID || classID == Transform::kClassID)
            {
                // Run-time game objects and transforms leave the list, so they are no candidates
                // and their references are not followed. The last entry takes the slot, and k
                // stays put so that it is examined next. Indexes already on the mark stack are
                // below k and keep their entries.
                entry = m_Objects.back();
                m_Objects.pop_back();
                continue;
            }
            if (classID == kMonoBehaviourClassID)
                root = stays || static_cast<Vorta::Component*>(object)->GetGameObject() != nullptr;
            else
                root = Object::IsDerivedFrom(classID, Vorta::Component::kClassID) || classID == kAssetBundleClassID ||
                       stays;
        }
        else
        {
            // An object from a file, even a component, has to be referenced to stay, unless it is
            // a bundle or carries the stay-loaded flag.
            root = classID == kAssetBundleClassID || stays;
        }
        if (root)
            MarkEntry(static_cast<int>(k));
        ++k;
    }
}

void GenericSlowGarbageCollector::BuildObjectMapping()
{
    int largestPositive = -1;
    for (size_t k = 0; k < m_Objects.size(); ++k)
    {
        // Roots are left out: looking one up gives -1 and the reference is dropped, which is right
        // because a root is already marked.
        if ((m_Objects[k].flags & kMarkedBit) != 0)
            continue;
        const int instanceID = m_Objects[k].object->GetInstanceID();
        if (instanceID < 0)
            m_HashTable.Insert(instanceID, static_cast<int>(k));
        else if (instanceID > largestPositive)
            largestPositive = instanceID;
    }
    // The largest ID decides which table serves the positive ones: 63999 gives a direct table of
    // 64000 slots, while 64000 sends them to the hash table. Negative IDs cannot index an array
    // and went to the hash table above.
    m_UseDirectTable = largestPositive < kDirectTableLimit;
    if (m_UseDirectTable && largestPositive >= 0)
        m_DirectTable.assign(static_cast<size_t>(largestPositive) + 1, -1);
    for (size_t k = 0; k < m_Objects.size(); ++k)
    {
        if ((m_Objects[k].flags & kMarkedBit) != 0)
            continue;
        const int instanceID = m_Objects[k].object->GetInstanceID();
        if (instanceID <= 0)
            continue;
        if (m_UseDirectTable)
            m_DirectTable[static_cast<size_t>(instanceID)] = static_cast<int>(k);
        else
            m_HashTable.Insert(instanceID, static_cast<int>(k));
    }
}

int GenericSlowGarbageCollector::CandidateIndex(int instanceID) const
{
    if (instanceID > 0 && m_UseDirectTable)
        return static_cast<size_t>(instanceID) < m_DirectTable.size() ? m_DirectTable[static_cast<size_t>(instanceID)]
                                                                       : -1;
    return m_HashTable.Find(instanceID);
}

void GenericSlowGarbageCollector::MarkInstanceID(int instanceID)
{
    if (instanceID == 0)
        return;
    const int index = CandidateIndex(instanceID);
    if (index >= 0)
        MarkEntry(index);
}

void GenericSlowGarbageCollector::MarkObject(Object* object)
{
    if (object != nullptr)
        MarkInstanceID(object->GetInstanceID());
}

int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, uint32_t metaFlags)
{
    MarkInstanceID(instanceID);
    return instanceID;
}

void GenericSlowGarbageCollector::CollectObjectReferences(int index)
{
    Object* object = m_Objects[index].object;
    const int classID = static_cast<int>(m_Objects[index].flags & kClassIDMask);
    if (classID == Vorta::GameObject::kClassID)
    {
        auto* gameObject = static_cast<Vorta::GameObject*>(object);
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            MarkObject(gameObject->GetComponentAt(i));
        return;
    }
    if (classID == Transform::kClassID)
    {
        auto* transform = static_cast<Transform*>(object);
        // Going both up and down keeps a hierarchy together: a reference to one child's transform
        // reaches the parent, the siblings and, through the game objects, their components.
        MarkObject(transform->GetGameObject());
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            MarkObject(transform->GetChild(i));
        MarkObject(transform->GetParent());
        return;
    }
    if (classID == kMonoBehaviourClassID && m_IncludeManagedReferences)
    {
        auto* behaviour = static_cast<Vorta::Component*>(object);
        MarkObject(behaviour->GetGameObject());
        const EngineServices::ReferenceVisitor mark = [this](int instanceID) { MarkInstanceID(instanceID); };
        EngineServices::VisitBehaviourManagedReferences(*behaviour, m_Liveness, mark);
        // The managed pass finds only what it watches, and it does not watch script components
        // of game objects: an atlas or a prefab's component that a script field references is
        // kept by the field itself.
        EngineServices::VisitSerializedReferences(*behaviour, mark);
        return;
    }
    // Script components also end up here when managed references are excluded.
    EngineServices::VisitObjectReferences(*object, [this](int instanceID) { GenerateInstanceID(instanceID, 0); });
}

void GenericSlowGarbageCollector::Collect()
{
    const size_t loadedBefore = Object::LoadedObjectCount();
    const auto start = std::chrono::steady_clock::now();

    FindRootsAndCandidates();
    const auto rootsFound = std::chrono::steady_clock::now();

    BuildObjectMapping();
    const auto mappingBuilt = std::chrono::steady_clock::now();

    // Managers are marked only now because MarkObject looks IDs up in the tables just built.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        MarkObject(ManagerTable::GetManager(slot));
    const EngineServices::ReferenceVisitor markFound = [this](int instanceID) { MarkInstanceID(instanceID); };
    if (m_IncludeManagedReferences)
    {
        // The callback is passed by address, so it has to outlive the liveness pass, which is
        // ended before this function returns.
        m_Liveness = EngineServices::BeginManagedLiveness(m_Objects.size(), &markFound);
        EngineServices::ManagedLivenessFromStatics(m_Liveness);
    }
    while (!m_MarkStack.empty())
    {
        const int index = m_MarkStack.back();
        m_MarkStack.pop_back();
        CollectObjectReferences(index);
    }
    if (m_Liveness != nullptr)
    {
        EngineServices::EndManagedLiveness(m_Liveness);
        m_Liveness = nullptr;
    }
    const auto marked = std::chrono::steady_clock::now();

    // Marking must not load anything: the list was taken beforehand, so a new object would be
    // missing from it. A changed count is reported, and the collection still goes on.
    if (Object::LoadedObjectCount() != loadedBefore)
        VORTA_ERROR("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");

    std::vector<int> unused;
    std::vector<int> unusedBehaviours;
    for (const Entry& entry : m_Objects)
    {
        if ((entry.flags & kMarkedBit) != 0)
            continue;
        const int instanceID = entry.object->GetInstanceID();
        unused.push_back(instanceID);
        if (static_cast<int>(entry.flags & kClassIDMask) == kMonoBehaviourClassID)
            unusedBehaviours.push_back(instanceID);
    }
    // The unused script objects are disabled before this collection deletes anything. Looking each
    // one up by ID, instead of keeping its pointer, skips one that an earlier callback destroyed.
    for (int instanceID : unusedBehaviours)
    {
        if (auto* behaviour = static_cast<Vorta::Component*>(Object::FindLoaded(instanceID)))
            EngineServices::CallDisableForUnload(*behaviour);
    }
    // The entries' pointers would dangle after the deletion.
    m_Objects.clear();
    DestroyObjectsByInstanceID(unused.data(), unused.size());
    const size_t loadedAfterDelete = Object::LoadedObjectCount();
    const auto deleted = std::chrono::steady_clock::now();

    EngineServices::UnloadUnusedSerializedFiles();

    // The first number is the drop in loaded objects, not the length of the unused list, so other
    // objects that came or went since the start affect it too.
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 static_cast<int>(loadedBefore) - static_cast<int>(loadedAfterDelete),
                 static_cast<int>(Object::LoadedObjectCount()));
    // The total stops at the deletion and leaves out unloading the serialized files. The
    // DeleteObjects share also covers gathering the unused IDs and the disable calls.
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                 "DeleteObjects: %f ms)\n\n",
                 MillisecondsBetween(start, deleted), MillisecondsBetween(start, rootsFound),
                 MillisecondsBetween(rootsFound, mappingBuilt), MillisecondsBetween(mappingBuilt, marked),
                 MillisecondsBetween(marked, deleted));
}

void UnloadUnusedAssetsCollect(bool includeManagedReferences)
{
    GenericSlowGarbageCollector collector(includeManagedReferences);
    collector.Collect();
}
