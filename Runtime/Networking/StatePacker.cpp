#include "Runtime/Networking/StatePacker.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Networking/StringCompressor.h"

#include <cmath>
#include <cstring>

StatePacker::StatePacker(NetBitStream& stream_, std::vector<uint8_t>* nextRecord_, const uint8_t* previousRecord_,
                         uint32_t previousSize_, bool reading_)
    : stream(&stream_), previousRecord(previousRecord_), previousSize(previousRecord_ != nullptr ? previousSize_ : 0),
      nextRecord(nextRecord_), reading(reading_)
{
    if (nextRecord != nullptr)
    {
        nextRecord->clear();
        // The record of a message usually holds what the last one held.
        nextRecord->reserve(previousSize);
    }
}

StatePacker::StatePacker(NetBitStream& stream_, bool reading_) : stream(&stream_), reading(reading_)
{
}

// A recorded string: its 32-bit length, then its bytes. A length that is not there gives the empty
// string without moving on; bytes that are not all there, or more than a text may hold (no side
// records a longer one, so the record is damaged), give the empty string.
bool StatePacker::FetchPreviousString(std::string& value)
{
    value.clear();
    if (previousReadPosition > previousSize || previousSize - previousReadPosition < 4)
        return false;
    uint32_t length = 0;
    std::memcpy(&length, previousRecord + previousReadPosition, 4);
    previousReadPosition += 4;
    const uint32_t start = previousReadPosition;
    // Held at the largest position, so that a damaged length cannot wrap the cursor to the front.
    const uint64_t end = static_cast<uint64_t>(start) + length;
    previousReadPosition = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
    if (length <= previousSize - start && length <= kMaxStringCharacters)
        value.assign(reinterpret_cast<const char*>(previousRecord + start), length);
    return true;
}

void StatePacker::AppendString(const std::string& value)
{
    const uint32_t length = static_cast<uint32_t>(value.size());
    uint8_t* slot = RecordSlot(4 + length);
    Record(slot, length);
    if (length != 0)
        std::memcpy(slot + 4, value.data(), length);
}

// The shared rule of every flagged kind: in delta mode a flag bit, then the value only when it
// changed; both sides record the value they hold as current. `write` and `read` move one value
// through the stream; `equal` says whether a written value counts as unchanged.
template <typename T, typename Writer, typename Reader, typename Equal>
inline void StatePacker::SerializeFlagged(T& value, uint8_t* slot, Writer write, Reader read, Equal equal)
{
    if (slot == nullptr)
    {
        if (reading)
        {
            if (!read(value))
                readOK = false;
        }
        else
        {
            write(value);
            changed = true;
        }
        return;
    }
    const T previous = FetchPrevious<T>();
    if (reading)
    {
        bool flag = false;
        if (!stream->ReadBit(flag))
        {
            readOK = false;
            value = previous;
        }
        else if (flag)
        {
            T received = previous;
            if (read(received))
                value = received;
            else
            {
                readOK = false;
                value = previous;
            }
        }
        else
            value = previous;
        Record(slot, value);
        return;
    }
    if (equal(value, previous))
    {
        stream->WriteBit(false);
        Record(slot, previous);
        return;
    }
    stream->WriteBit(true);
    write(value);
    Record(slot, value);
    changed = true;
}

void StatePacker::SerializeBool(bool& value)
{
    if (!InDeltaMode())
    {
        if (reading)
        {
            if (!stream->ReadBit(value))
                readOK = false;
        }
        else
        {
            stream->WriteBit(value);
            changed = true;
        }
        return;
    }
    const bool previous = FetchPrevious<uint8_t>() != 0;
    if (reading)
    {
        if (!stream->ReadBit(value))
        {
            readOK = false;
            value = previous;
        }
    }
    else
    {
        stream->WriteBit(value);
        if (value != previous)
            changed = true;
    }
    const uint8_t byte = value ? 1 : 0;
    Record(RecordSlot(1), byte);
}

void StatePacker::SerializeChar(char& value)
{
    SerializeFlagged(
        value, RecordSlot(sizeof(value)), [this](char v) { stream->WriteUInt8(static_cast<uint8_t>(v)); },
        [this](char& v) {
            uint8_t byte;
            if (!stream->ReadUInt8(byte))
                return false;
            v = static_cast<char>(byte);
            return true;
        },
        [](char a, char b) { return a == b; });
}

void StatePacker::SerializeShort(int16_t& value)
{
    SerializeFlagged(
        value, RecordSlot(sizeof(value)), [this](int16_t v) { stream->WriteUInt16(static_cast<uint16_t>(v)); },
        [this](int16_t& v) {
            uint16_t bits;
            if (!stream->ReadUInt16(bits))
                return false;
            v = static_cast<int16_t>(bits);
            return true;
        },
        [](int16_t a, int16_t b) { return a == b; });
}

void StatePacker::SerializeInt(int32_t& value)
{
    SerializeFlagged(
        value, RecordSlot(sizeof(value)), [this](int32_t v) { stream->WriteUInt32(static_cast<uint32_t>(v)); },
        [this](int32_t& v) {
            uint32_t bits;
            if (!stream->ReadUInt32(bits))
                return false;
            v = static_cast<int32_t>(bits);
            return true;
        },
        [](int32_t a, int32_t b) { return a == b; });
}

void StatePacker::SerializeFloat(float& value, float tolerance)
{
    SerializeFloatAt(value, tolerance, RecordSlot(4));
}

// Received floats in delta mode: each one's flag and, when set, its bits, read together; each
// value taken (the previous one unless it arrived whole) is recorded. The values travel as bits,
// so what is recorded is exactly what was received or kept.
template <int Count>
inline void StatePacker::ReadFlaggedFloats(uint32_t (&bits)[Count], uint8_t* slot)
{
    constexpr uint32_t width = 4 * Count;
    if (previousReadPosition <= previousSize && previousSize - previousReadPosition >= width)
    {
        std::memcpy(bits, previousRecord + previousReadPosition, width);
        previousReadPosition += width;
    }
    else
        for (uint32_t& value : bits)
            value = FetchPrevious<uint32_t>();
    for (uint32_t& value : bits)
    {
        bool flag = false;
        uint32_t received = 0;
        if (!stream->ReadFlaggedUInt32(flag, received))
            readOK = false;
        else if (flag)
            value = received;
    }
    std::memcpy(slot, bits, width);
}

void StatePacker::SerializeFloatAt(float& value, float tolerance, uint8_t* slot)
{
    if (reading && slot != nullptr)
    {
        uint32_t bits[1];
        ReadFlaggedFloats(bits, slot);
        std::memcpy(&value, &bits[0], sizeof(value));
        return;
    }
    // Strictly below the tolerance counts as unchanged, so a tolerance of 0 sends every value; the
    // record then keeps the old value and slow drift builds up until it crosses the tolerance.
    SerializeFlagged(
        value, slot, [this](float v) { stream->WriteFloat(v); }, [this](float& v) { return stream->ReadFloat(v); },
        [tolerance](float a, float b) { return std::fabs(a - b) < tolerance; });
}

void StatePacker::SerializeVector3(Vector3f& value, float tolerance)
{
    uint8_t* slot = RecordSlot(12);
    if (reading && slot != nullptr)
    {
        uint32_t bits[3];
        ReadFlaggedFloats(bits, slot);
        std::memcpy(&value.x, &bits[0], sizeof(float));
        std::memcpy(&value.y, &bits[1], sizeof(float));
        std::memcpy(&value.z, &bits[2], sizeof(float));
        return;
    }
    SerializeFloatAt(value.x, tolerance, slot);
    SerializeFloatAt(value.y, tolerance, slot != nullptr ? slot + 4 : nullptr);
    SerializeFloatAt(value.z, tolerance, slot != nullptr ? slot + 8 : nullptr);
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float tolerance)
{
    uint8_t* slot = RecordSlot(16);
    if (reading && slot != nullptr)
    {
        uint32_t bits[4];
        ReadFlaggedFloats(bits, slot);
        std::memcpy(&value.x, &bits[0], sizeof(float));
        std::memcpy(&value.y, &bits[1], sizeof(float));
        std::memcpy(&value.z, &bits[2], sizeof(float));
        std::memcpy(&value.w, &bits[3], sizeof(float));
        return;
    }
    SerializeFloatAt(value.x, tolerance, slot);
    SerializeFloatAt(value.y, tolerance, slot != nullptr ? slot + 4 : nullptr);
    SerializeFloatAt(value.z, tolerance, slot != nullptr ? slot + 8 : nullptr);
    SerializeFloatAt(value.w, tolerance, slot != nullptr ? slot + 12 : nullptr);
}

void StatePacker::SerializeViewID(NetworkViewID& value)
{
    if (!reading && !value.IsWritable())
    {
        // The compact form cannot carry it: writing the flag alone would shift every later value.
        VORTA_ERROR("The network view identifier %s cannot be sent: its number is too large", value.ToString().c_str());
        writeFailed = true;
        return;
    }
    SerializeFlagged(
        value, RecordSlot(sizeof(value)), [this](const NetworkViewID& v) { v.Write(*stream); },
        [this](NetworkViewID& v) { return v.Read(*stream); },
        [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; });
}

void StatePacker::SerializeString(std::string& value)
{
    if (!InDeltaMode())
    {
        if (reading)
        {
            // Text that cannot be decoded reads as empty; the rest of the message may still be good.
            if (!StringCompressor::DecodeString(value, kMaxStringCharacters, *stream))
                value.clear();
        }
        else
        {
            StringCompressor::EncodeString(value, kMaxStringCharacters, *stream);
            changed = true;
        }
        return;
    }
    std::string previous;
    FetchPreviousString(previous);
    if (reading)
    {
        bool flag = false;
        if (!stream->ReadBit(flag))
        {
            readOK = false;
            value = previous;
        }
        else if (!flag || !StringCompressor::DecodeString(value, kMaxStringCharacters, *stream))
            value = previous;
        AppendString(value);
        return;
    }
    // Both sides must record the same text, so a text cut at the limit is recorded as sent.
    const std::string sent = value.size() > kMaxStringCharacters ? value.substr(0, kMaxStringCharacters) : value;
    if (sent == previous)
    {
        stream->WriteBit(false);
        AppendString(previous);
        return;
    }
    stream->WriteBit(true);
    StringCompressor::EncodeString(sent, kMaxStringCharacters, *stream);
    AppendString(sent);
    changed = true;
}

void StatePacker::SerializeBytes(uint8_t* bytes, int32_t count)
{
    if (count < 0)
    {
        if (reading)
            readOK = false;
        return;
    }
    if (reading)
    {
        if (!stream->ReadBytes(bytes, static_cast<size_t>(count)))
            readOK = false;
        return;
    }
    stream->WriteBytes(bytes, static_cast<size_t>(count));
    changed = true;
}
