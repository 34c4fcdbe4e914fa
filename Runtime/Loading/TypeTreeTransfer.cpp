/*
 * Records the calls of a Transfer function as a tree instead of moving data. m_Current is the open
 * node: BeginTransfer goes one level down, and EndTransfer returns to the father and hands it the
 * closed node's size and alignment mark. Each begin therefore needs its matching end, and a node's
 * size is final only once it has closed.
 */
#include "Runtime/Loading/TypeTreeTransfer.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

TypeTreeTransfer::TypeTreeTransfer(uint32_t flags, TypeTree& root, const void* objectAddress, size_t objectSize)
    : m_Flags(flags), m_Root(root), m_ObjectAddress(static_cast<const uint8_t*>(objectAddress)),
      m_ObjectSize(objectSize)
{
    EnsureCoreClassTransfersRegistered();
}

void TypeTreeTransfer::BeginTransfer(const char* name, std::string_view typeName, const void* data,
                                     uint32_t metaFlags)
{
    TypeTree* node;
    if (m_Current != nullptr)
    {
        node = &m_Current->AddChild();
        // Children inherit their parent's flags except the any-child-aligns mark, which only
        // travels upwards; otherwise a field opened after an aligned sibling would carry it too.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~static_cast<uint32_t>(kAnyChildUsesAlignBytesMetaFlag);
    }
    else
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // The ignore flag is inherited, so the descendants of a skipped field get -1 as well. Skipped
    // nodes use up no number.
    if ((node->m_MetaFlag & kIgnoreInIndexMetaFlag) != 0 && (m_Flags & kSkipFlaggedFieldsInIndex) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    m_Current = node;

    const uint8_t* address = static_cast<const uint8_t*>(data);
    // Array sizes and sample elements are described from local variables, whose addresses fall
    // outside the object, so their offset stays at the default -1.
    if (address != nullptr && m_ObjectAddress != nullptr && address >= m_ObjectAddress &&
        static_cast<size_t>(address - m_ObjectAddress) < m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(address - m_ObjectAddress);
    node->m_DirectPtr = data;
}

void TypeTreeTransfer::EndTransfer()
{
    VORTA_FAIL_COND(m_Current == nullptr, "EndTransfer without an open type-tree node");
    TypeTree* child = m_Current;
    m_Current = child->m_Father;
    if (m_Current == nullptr)
        return;
    // One child of varying size makes each enclosing node varying in turn, while two 4-byte
    // children add up to 8.
    if (child->m_ByteSize == -1 || m_Current->m_ByteSize == -1)
        m_Current->m_ByteSize = -1;
    else
        m_Current->m_ByteSize += child->m_ByteSize;
    if ((child->m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag) != 0)
        m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* size,
                                          uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginTransfer("size", "int", size, kNoMetaFlags);
    m_Current->m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeTransfer::EndArrayTransfer()
{
    VORTA_FAIL_COND(m_Current == nullptr, "EndArrayTransfer without an open type-tree node");
    // Replaces the sum of the size field and one sample element, since the array's real length
    // varies; EndTransfer then passes the -1 up.
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::AddMetaFlag(uint32_t metaFlags)
{
    if (m_Current != nullptr)
        m_Current->m_MetaFlag |= metaFlags;
}

void TypeTreeTransfer::Align()
{
    if (m_Current == nullptr)
        return;
    if (!m_Current->m_Children.empty())
        m_Current->m_Children.back()->m_MetaFlag |= kAlignBytesMetaFlag;
    m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeTransfer::TransferTypelessData(const char* name, uint32_t metaFlags)
{
    int32_t size = 0;
    BeginArrayTransfer(name, "TypelessData", &size, metaFlags);
    uint8_t element = 0;
    m_TypelessData = true;
    Transfer(element, "data");
    m_TypelessData = false;
    EndArrayTransfer();
    // The array is closed by now, so Align marks it as the last child of the enclosing node.
    Align();
}
