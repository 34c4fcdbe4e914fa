#include "Runtime/Networking/NetworkViewID.h"

#include <cstdio>

namespace
{
// The compact layouts: leading bits, then the fields as right-aligned bit fields, prefix first.
constexpr int kSmallSceneIDBits = 10;
constexpr int kSmallPrefixBits = 4;
constexpr int kSmallAllocatedIDBits = 14;
constexpr int kLargeSceneIDBits = 14;
constexpr int kLargePrefixBits = 15;
constexpr int kLargeAllocatedIDBits = 29;
constexpr uint32_t kLargestSmallSceneID = 1023;
constexpr uint32_t kLargestSmallPrefix = 15;
constexpr uint32_t kLargestSmallAllocatedID = 16383;
constexpr size_t kSmallLayoutBits = 16;
}

bool NetworkViewID::IsWritable() const
{
    if (IsSceneID())
        return id <= kLargestSceneID && levelPrefix <= kLargestLevelPrefix;
    return type == 0 && id <= kLargestAllocatedID;
}

bool NetworkViewID::Write(NetBitStream& stream) const
{
    if (!IsWritable())
        return false;
    if (IsSceneID())
    {
        if (id <= kLargestSmallSceneID && levelPrefix <= kLargestSmallPrefix)
        {
            stream.WriteBits(0b00, 2);
            stream.WriteBits(levelPrefix, kSmallPrefixBits);
            stream.WriteBits(id, kSmallSceneIDBits);
        }
        else
        {
            stream.WriteBits(0b100, 3);
            stream.WriteBits(levelPrefix, kLargePrefixBits);
            stream.WriteBits(id, kLargeSceneIDBits);
        }
        return true;
    }
    if (id <= kLargestSmallAllocatedID)
    {
        stream.WriteBits(0b01, 2);
        stream.WriteBits(id, kSmallAllocatedIDBits);
    }
    else
    {
        stream.WriteBits(0b101, 3);
        stream.WriteBits(id, kLargeAllocatedIDBits);
    }
    return true;
}

bool NetworkViewID::Read(NetBitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetBitsRemaining() < kSmallLayoutBits)
        return false;
    bool large = false;
    stream.ReadBit(large);
    if (large)
    {
        bool reserved = false;
        stream.ReadBit(reserved);
        if (reserved)
            return stream.SkipBits(62);
        if (stream.GetBitsRemaining() < 30)
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    uint32_t prefix = 0;
    uint32_t number = 0;
    if (allocated)
        stream.ReadBits(number, large ? kLargeAllocatedIDBits : kSmallAllocatedIDBits);
    else
    {
        stream.ReadBits(prefix, large ? kLargePrefixBits : kSmallPrefixBits);
        stream.ReadBits(number, large ? kLargeSceneIDBits : kSmallSceneIDBits);
    }
    levelPrefix = prefix;
    id = number;
    type = allocated ? 0 : 1;
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[80];
    if (IsSceneID())
        std::snprintf(text, sizeof(text), "SceneID: %lu Level Prefix: %lu", static_cast<unsigned long>(id),
                      static_cast<unsigned long>(levelPrefix));
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %ld", static_cast<long>(id));
    return text;
}
