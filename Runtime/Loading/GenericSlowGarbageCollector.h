#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

// One mark-and-sweep pass over every loaded object: run-time objects and file objects that no
// root reaches are destroyed in one batch. Lives on the stack of one collection.
class GenericSlowGarbageCollector
{
public:
    explicit GenericSlowGarbageCollector(bool includeManagedReferences);
    ~GenericSlowGarbageCollector() = default;
    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;

    // The reference visitor's functor: marks the referenced object and leaves the ID unchanged.
    int GenerateInstanceID(int instanceID, uint32_t metaFlags);
    void MarkInstanceID(int instanceID);
    void MarkObject(Object* object);

    void Collect();

    static bool IsLeafClass(int classID);

private:
    static constexpr uint32_t kClassIDMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kFileObjectBit = 1u << 30;
    static constexpr int kDirectTableLimit = 64000;

    struct Entry
    {
        Object* object;
        uint32_t flags;
    };

    // Instance ID -> candidate index; the instance-ID map's hash with triangular probing.
    class CandidateTable
    {
    public:
        CandidateTable();
        void Insert(int instanceID, int index);
        int Find(int instanceID) const;

    private:
        struct Bucket
        {
            int key;
            int value;
        };
        void Grow();
        std::vector<Bucket> m_Buckets;
        size_t m_Used = 0;
    };

    void FindRootsAndCandidates();
    void BuildObjectMapping();
    void MarkEntry(int index);
    int CandidateIndex(int instanceID) const;
    void CollectObjectReferences(int index);

    bool m_IncludeManagedReferences;
    // Open between the start and the end of marking, only with managed references.
    void* m_Liveness = nullptr;
    std::vector<Entry> m_Objects;
    std::vector<int> m_MarkStack;
    std::vector<int> m_DirectTable;
    bool m_UseDirectTable = false;
    CandidateTable m_HashTable;
};

// Runs one whole collection and prints its summary.
void UnloadUnusedAssetsCollect(bool includeManagedReferences);
