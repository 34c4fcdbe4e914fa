#pragma once

// The loop of the targets that read an input as one object's stored bytes: a fresh object of each
// class, under each set of transfer flags, the input read into it, then handed to the target to
// use as the engine would after a load, then destroyed.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/CopySerializedObject.h"

#include <cstddef>
#include <cstdint>
#include <span>

// use(object, read) is called with whether the read succeeded; a target that only uses what read
// cleanly checks it. False, at once, when a class cannot be created (the target did not enrol it).
template <class Use>
bool ReadIntoEachClass(const uint8_t* data, size_t size, std::span<const int> classIDs,
                       std::span<const uint32_t> flagSets, Use use)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    for (int classID : classIDs)
        for (uint32_t flags : flagSets)
        {
            Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            if (object == nullptr)
                return false;
            const bool read = ReadObjectFromMemory(*object, bytes, flags);
            use(*object, read);
            DestroyObjectNow(object);
        }
    return true;
}
