#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Networking/NetBitStream.h"
#include "Runtime/Networking/NetworkViewID.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The one serializer of network view state and remote call arguments, reading or writing one bit
// stream. Given the record of the values of the last message, it delta-compresses: an unchanged
// value costs one flag bit, and the record of this message's values is built for the next one.
// A packer lives for one message; the caller owns the stream and both records.
class StatePacker
{
public:
    // The longest text a packed string may carry.
    static constexpr uint32_t kMaxStringCharacters = 4096;

    // Delta mode: `nextRecord` receives this message's record (cleared first), `previousRecord`
    // (may be null) is the last one.
    StatePacker(NetBitStream& stream, std::vector<uint8_t>* nextRecord, const uint8_t* previousRecord,
                uint32_t previousSize, bool reading);
    StatePacker(NetBitStream& stream, bool reading);

    void SerializeBool(bool& value);
    void SerializeChar(char& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float tolerance);
    void SerializeVector3(Vector3f& value, float tolerance);
    void SerializeQuaternion(Quaternionf& value, float tolerance);
    void SerializeViewID(NetworkViewID& value);
    void SerializeString(std::string& value);
    // Exactly `count` bytes, never delta-compressed; the caller sends the count. A negative count
    // is refused (a read then fails).
    void SerializeBytes(uint8_t* bytes, int32_t count);

    bool IsReading() const { return reading; }
    bool IsWriting() const { return !reading; }
    bool HasChanged() const { return changed; }
    bool ReadOK() const { return readOK; }
    // True once a value could not be written (a view identifier outside the compact form): the
    // stream then lacks it, and the message must not be sent.
    bool HasWriteFailed() const { return writeFailed; }

private:
    bool InDeltaMode() const { return nextRecord != nullptr; }
    // The previous value of the type, read as its bytes, or zero when the previous record ends
    // before it; the cursor moves on by its size either way.
    template <typename T>
    T FetchPrevious()
    {
        T value;
        constexpr uint32_t width = sizeof(T);
        if (previousReadPosition <= previousSize && previousSize - previousReadPosition >= width)
            std::memcpy(static_cast<void*>(&value), previousRecord + previousReadPosition, width);
        else
            std::memset(static_cast<void*>(&value), 0, width);
        previousReadPosition = previousReadPosition > UINT32_MAX - width ? UINT32_MAX : previousReadPosition + width;
        return value;
    }
    bool FetchPreviousString(std::string& value);
    // Room for `width` more bytes in the next record, the cursor moved past it; null outside
    // delta mode. One call covers all the values of a vector or rotation.
    uint8_t* RecordSlot(uint32_t width)
    {
        if (nextRecord == nullptr)
            return nullptr;
        const size_t end = static_cast<size_t>(nextWritePosition) + width;
        if (nextRecord->size() < end)
            nextRecord->resize(end);
        uint8_t* slot = nextRecord->data() + nextWritePosition;
        nextWritePosition += width;
        return slot;
    }
    template <typename T>
    static void Record(uint8_t* slot, const T& value)
    {
        std::memcpy(slot, static_cast<const void*>(&value), sizeof(T));
    }
    void AppendString(const std::string& value);

    // `slot`: where the value is recorded, null outside delta mode. Inlined into each kind's
    // serializer: a transform's state runs it ten times a message.
    template <typename T, typename Writer, typename Reader, typename Equal>
    __attribute__((always_inline)) inline void SerializeFlagged(T& value, uint8_t* slot, Writer write, Reader read, Equal equal);
    void SerializeFloatAt(float& value, float tolerance, uint8_t* slot);
    // Reading `Count` floats in delta mode, as their bits, recorded at `slot`: a transform's state
    // reads ten a message.
    template <int Count>
    void ReadFlaggedFloats(uint32_t (&bits)[Count], uint8_t* slot);

    NetBitStream* stream;
    uint32_t previousReadPosition = 0;
    const uint8_t* previousRecord = nullptr;
    uint32_t previousSize = 0;
    std::vector<uint8_t>* nextRecord = nullptr;
    uint32_t nextWritePosition = 0;
    bool changed = false;
    bool reading;
    bool readOK = true;
    bool writeFailed = false;
};
