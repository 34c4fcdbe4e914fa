/*
 * Copies one object's serialized state onto another by writing it to a byte array and reading it
 * back, and gathers instance IDs by following strong references. The copy hands the same transfer
 * flags to the write and the read, so that both agree on which fields the bytes hold. A failure at
 * any step ends the copy before the destination is awoken.
 */
#include "Runtime/Loading/CopySerializedObject.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

bool WriteObjectToMemory(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    CachedBlockWriter& writer = transfer.GetWriter();
    writer.Open(&sink);
    object.SerializeWrite(transfer);
    const size_t position = writer.GetPosition();
    const bool finished = writer.Finish();
    // The position is taken before Finish and the array's size after it: 120 bytes counted against
    // an array of 128 is a failure even when Finish reports success.
    if (!finished || position != bytes.size())
    {
        VORTA_ERROR("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromMemory(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags);
    CachedBlockReader& reader = transfer.GetReader();
    reader.Open(&source, 0, bytes.size());
    // A reader that failed on opening skips the fields, but still goes through End and the logging
    // below.
    if (!reader.HasFailed())
        object.SerializeRead(transfer);
    const size_t end = reader.End();
    if (reader.HasFailed() || end > bytes.size())
    {
        VORTA_ERROR("Error while reading serialized data.");
        return false;
    }
    return true;
}

void GenerateTypeTreeOf(Object& object, TypeTree& root, uint32_t flags)
{
    root = TypeTree();
    const ClassInfo* info = Object::FindClassInfo(object.GetClassID());
    TypeTreeTransfer transfer(flags, root, &object, info != nullptr ? info->size : 0);
    transfer.BeginTransfer("Base", Object::ClassNameOf(object.GetClassID()), nullptr, kNoMetaFlags);
    object.SerializeTypeTree(transfer);
    transfer.EndTransfer();
}

bool CopySerializedObject(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        VORTA_ERROR("Source and Destination Types do not match");
        return false;
    }
    // For these classes an equal class ID does not prove equal fields, so the layouts are compared
    // under the flags the copy uses, before the destination is written to.
    if (source.HasInstanceDependentLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        GenerateTypeTreeOf(source, sourceTree, kCopyThroughMemory);
        GenerateTypeTreeOf(destination, destinationTree, kCopyThroughMemory);
        if (!TypeTree::IsEqual(sourceTree, destinationTree))
        {
            VORTA_ERROR("Source and Destination Types do not match");
            return false;
        }
    }

    dynamic_array<uint8_t> buffer;
    // A destination awoken with half its fields would run on data nobody wrote.
    if (!WriteObjectToMemory(source, buffer, kCopyThroughMemory))
        return false;
    if (!ReadObjectFromMemory(destination, buffer, kCopyThroughMemory))
        return false;
    destination.AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return true;
}

int IDCollectorFunctor::GenerateID(int instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMetaFlag) == 0)
        return instanceID;
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr)
        return instanceID;
    // Inserting before descending is what ends cycles: with A -> B -> A, the second visit to A
    // finds it in the set and returns.
    if (!m_Collected.insert(instanceID).second)
        return instanceID;
    // The transfer gets this functor, so the object's own references come back through GenerateID,
    // which returns them unchanged.
    PPtrRemapTransfer transfer(kNoTransferFlags, false, this);
    object->SerializeRemap(transfer);
    return instanceID;
}

void CollectStronglyReferencedObjects(Object& object, std::set<int>& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateID(object.GetInstanceID(), kStrongPPtrMetaFlag);
}
