#include "Runtime/Loading/BinaryReadTransfer.h"

#include "Runtime/Core/InstanceIDMap.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Prefetch.h"

#include <algorithm>
#include <cstddef>

bool BinaryReadTransfer::RefuseCount(int64_t count, size_t minimumElementSize, const char* what)
{
    if (m_Reader.HasFailed())
        return false;
    const size_t left = GetBytesLeft();
    VORTA_ERROR("The file '%s' is corrupted! Remove it and launch vorta again!\n"
                "[%s of %lld elements of at least %zu bytes at position %zu, but only %zu bytes are left in "
                "the object]",
                m_Reader.GetSourceName(), what, static_cast<long long>(count), minimumElementSize,
                m_Reader.GetPosition(), left);
    m_Reader.MarkFailed();
    return false;
}

namespace
{
// How much of a name's block is asked for ahead of its copy: a page. More would only queue
// behind the misses already asked for.
constexpr size_t kNamePrefetchBytes = 4096;
} // namespace

void BinaryReadTransfer::TransferInternedName(InternedString& name, uint32_t metaFlags, MemLabelId label)
{
    if (m_Reader.HasActiveResourceImage())
    {
        LabeledString text;
        Transfer(text, "m_Name", metaFlags);
        if (!HasFailed())
            name.Assign(text.c_str(), label);
        return;
    }
    char* text = nullptr;
    int32_t count = 0;
    m_Reader.Read4(&count);
    if (CheckCount(count, MinimumStoredSize<char>::kValue))
    {
        text = InternedString::AllocateText(static_cast<size_t>(count), label);
        if (text == nullptr)
            FailAllocation(count);
        else if (count != 0)
        {
            // The block is fresh and mostly out of the cache: its lines are asked for together
            // before the copy, instead of one store miss after another during it.
            PrefetchAroundForWrite(text, 0, std::min(static_cast<size_t>(count), kNamePrefetchBytes));
            m_Reader.Read(text, static_cast<size_t>(count));
        }
    }
    // The string's own padding, then the field's.
    Align();
    if ((metaFlags & kAlignBytesMetaFlag) != 0)
        Align();
    if (text == nullptr)
        return;
    if (HasFailed())
    {
        InternedString::FreeText(text);
        return;
    }
    name.AdoptText(text);
}

void BinaryReadTransfer::FailAllocation(int64_t count)
{
    VORTA_ERROR("Could not allocate %lld elements while reading '%s'", static_cast<long long>(count),
                m_Reader.GetSourceName());
    m_Reader.MarkFailed();
}

int BinaryReadTransfer::ReadReference()
{
    // The file ID and the path ID are read together when both lie in the current block.
    FileIdentifier identifier = {0, 0};
    static_assert(sizeof(FileIdentifier) == 8 && offsetof(FileIdentifier, pathID) == 4);
    if (!m_Reader.ReadIfInBlock(&identifier, sizeof(identifier)))
    {
        m_Reader.Read4(&identifier.fileID);
        m_Reader.Read4(&identifier.pathID);
    }
    if (m_Reader.HasFailed())
        return 0;
    if (!IsReadingFileForm())
        return identifier.fileID;
    if (identifier.pathID == 0)
        return 0;
    int instanceID = 0;
    if (!FileIDAndPathIDToInstanceID(identifier, instanceID))
        return 0;
    // The reference is looked up when its holder wakes, shortly after the read: the lookup then
    // finds its entry in the cache instead of waiting on memory.
    if ((m_Flags & kReadOnLoadingThread) == 0)
        PrefetchLoadedInstanceID(instanceID);
    return instanceID;
}

const uint8_t* BinaryReadTransfer::FetchFromResourceImage(size_t elementSize, uint32_t& count)
{
    uint32_t offset = 0;
    m_Reader.Read4(&count);
    m_Reader.Read4(&offset);
    const uint8_t* bytes =
        m_Reader.HasFailed() ? nullptr : m_Reader.FetchResourceImageData(offset, static_cast<size_t>(count) * elementSize);
    m_Reader.ClearActiveResourceImage();
    if (bytes == nullptr)
    {
        count = 0;
        m_Reader.MarkFailed();
    }
    return bytes;
}

void BinaryReadTransfer::TransferTypelessSize(uint32_t& size)
{
    m_Reader.Read4(&size);
    if (!CheckCount(size, 1, "data block"))
        size = 0;
}

void BinaryReadTransfer::TransferTypelessData(uint32_t size, void* destination)
{
    if (size == 0)
        return;
    if (destination != nullptr)
        m_Reader.Read(destination, size);
    else
        m_Reader.Skip(size);
    m_Reader.Align4();
}
