/*
 * Writes object references and raw byte blobs through the embedded writer, whose sink the caller
 * must have opened first.
 */
#include "Runtime/Loading/BinaryWriteTransfer.h"

#include "Runtime/Loading/PPtrRemapTransfer.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"

BinaryWriteTransfer::BinaryWriteTransfer(uint32_t flags) : m_Flags(flags)
{
    EnsureCoreClassTransfersRegistered();
}

void BinaryWriteTransfer::WriteReference(int instanceID)
{
    if (m_ReferenceObserver != nullptr)
        m_ReferenceObserver->GenerateID(instanceID, 0);
    FileIdentifier identifier = {instanceID, 0};
    if (IsWritingFileForm())
    {
        // An ID without a file location is written as the null reference.
        if (instanceID == 0 || !InstanceIDToFileIDAndPathID(instanceID, identifier))
            identifier = {0, 0};
    }
    m_Writer.Write4(&identifier.fileID);
    m_Writer.Write4(&identifier.pathID);
}

void BinaryWriteTransfer::TransferTypelessData(uint32_t size, const void* source)
{
    // An empty blob returns before the alignment and so adds no padding; 5 bytes written from an
    // aligned position are followed by 3 zero bytes.
    if (size == 0)
        return;
    m_Writer.Write(source, size);
    m_Writer.Align4();
}
