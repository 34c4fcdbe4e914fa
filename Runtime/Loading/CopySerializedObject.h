#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTree.h"

#include <cstdint>
#include <set>

class Object;

// Copies the serialized state of source into destination, an existing object of the same
// class, through a memory buffer (transfer flags 0x4000: references stay instance IDs, owner and
// hierarchy links are not copied), then awakes the destination with mode 4. False (logged, the
// destination untouched and not awoken) when the classes or, for classes with an
// instance-dependent layout, the type trees differ; false (logged, not awoken) when the write or
// the read fails.
bool CopySerializedObject(Object& source, Object& destination);

// Empties the array and writes the object's fields into it. False (logged "Error while writing
// serialized data.") when the writer fails or does not end at the array's size.
bool WriteObjectToMemory(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags);
// Reads the object's fields from the whole array. False (logged "Error while reading serialized
// data.") when the read runs past the array or finds counts it cannot hold.
bool ReadObjectFromMemory(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags);

// Resets root and describes the object's fields into it: the root is named "Base" with the
// class's name as its type.
void GenerateTypeTreeOf(Object& object, TypeTree& root, uint32_t flags);

// Collects the instance IDs of the references it sees with metaflag 0x40 and, depth first, of
// everything those objects strongly reference. The set stays the caller's.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>& collected) : m_Collected(collected) {}
    int GenerateID(int instanceID, uint32_t metaFlags) override;

private:
    std::set<int>& m_Collected;
};

// The object itself and every object reachable from it through strong references (loading
// those not loaded yet). Main thread.
void CollectStronglyReferencedObjects(Object& object, std::set<int>& collected);
