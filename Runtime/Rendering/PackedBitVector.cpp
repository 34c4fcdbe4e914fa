/*
 * Packs floats, integers and rotations into dense bit streams and unpacks them again. BitWriter
 * and BitReader walk the bytes in the same bit order, and nothing in the stream marks where a
 * value starts, so each Unpack has to read the very widths its Pack wrote. Those widths come from
 * m_BitSize or, for rotations, from a fixed 32-bit layout. IsConsistent tells whether the stored
 * fields fit together in size.
 */
#include "Runtime/Rendering/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values of up to 32 bits, least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    // Sets bits but neither clears them nor grows the array, so the bytes must be zeroed and long
    // enough beforehand. Writing 5 in 3 bits at bit 6 sets bit 6 of byte 0 and bit 0 of byte 1.
    void Write(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_Bit)
            if ((value >> i) & 1u)
                m_Bytes[m_Bit >> 3] |= static_cast<uint8_t>(1u << (m_Bit & 7));
    }

private:
    std::vector<uint8_t>& m_Bytes;
    size_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& bytes, size_t firstBit) : m_Bytes(bytes), m_Bit(firstBit) {}
    // Bits past the stored bytes read as 0.
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++m_Bit)
        {
            const size_t byte = m_Bit >> 3;
            if (byte < m_Bytes.size() && ((m_Bytes[byte] >> (m_Bit & 7)) & 1u))
                value |= 1u << i;
        }
        return value;
    }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Bit;
};

// Rounds up to whole bytes: 3 items of 5 bits are 15 bits, and (15 + 7) / 8 = 2.
size_t StreamBytes(size_t items, int bits)
{
    return (items * size_t(bits) + 7) / 8;
}

uint32_t MaxValue(int bits)
{
    // A 32-bit value must not be shifted by 32, hence the separate case. 0 bits give 0.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}
} // namespace

void QuantizedFloatVector::Pack(const float* source, int itemsPerChunk, size_t chunkStride, size_t chunkCount,
                                int bitSize, bool adjust)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    // Copied with memcpy because the stride may put a float at an unaligned address.
    auto item = [&](size_t chunk, int i) {
        float value;
        memcpy(&value, bytes + chunk * chunkStride + sizeof(float) * size_t(i), sizeof(float));
        return value;
    };
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            // The running bound has to be the first argument: a comparison with NaN is false, so
            // min and max then keep the bound and ignore the NaN.
            smallest = std::min(smallest, item(c, i));
            largest = std::max(largest, item(c, i));
        }
    const float range = largest - smallest;
    // Keeps the step at about 2^-bitSize whatever the range. With 8 bits, a range of 10 adds
    // ceil(3.32) = 4 bits, and a range of 0.2 adds ceil(-2.32) = -2.
    if (adjust && range > 0 && std::isfinite(range))
        bitSize += static_cast<int>(std::ceil(std::log2(range)));
    bitSize = std::clamp(bitSize, 0, 32);

    m_Range = range;
    m_Start = smallest;
    m_NumItems = static_cast<uint32_t>(chunkCount * size_t(std::max(itemsPerChunk, 0)));
    m_BitSize = static_cast<uint8_t>(bitSize);
    m_Data.assign(StreamBytes(m_NumItems, bitSize), 0);

    // A double, because a float would round the 32-bit maximum up to 2^32, which no longer fits
    // the cast below.
    const double maxValue = MaxValue(bitSize);
    const float reciprocal = 1.0F / range;
    BitWriter writer(m_Data);
    for (size_t c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float scaled = (item(c, i) - smallest) * reciprocal;
            // When all items are equal, 0 times an infinite reciprocal is NaN. It is stored as 0,
            // as is an item that was NaN itself.
            if (std::isnan(scaled))
                scaled = 0;
            scaled = std::clamp(scaled, 0.0F, 1.0F);
            // The cast rounds down: 5 in a range of 0 to 10 at 8 bits is 127.5, stored as 127 and
            // decoded as about 4.98.
            writer.Write(static_cast<uint32_t>(double(scaled) * maxValue), bitSize);
        }
}

void QuantizedFloatVector::Unpack(float* destination, int itemsPerChunk, size_t chunkStride, size_t firstItem,
                                  ptrdiff_t chunkCount) const
{
    // Also keeps the unsigned subtraction below from wrapping round.
    if (itemsPerChunk <= 0 || firstItem > m_NumItems)
        return;
    // Only whole chunks are written: 11 items read from item 4 in chunks of 3 give 7 / 3 = 2
    // chunks, and the last item is left out.
    size_t chunks = (m_NumItems - firstItem) / size_t(itemsPerChunk);
    if (chunkCount >= 0)
        chunks = std::min(chunks, size_t(chunkCount));
    // Not finite when the bit size is 0, so the loop below does not use it in that case.
    const float scale = m_Range * (1.0F / float(MaxValue(m_BitSize)));
    BitReader reader(m_Data, firstItem * m_BitSize);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(destination);
    for (size_t c = 0; c < chunks; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const uint32_t q = reader.Read(m_BitSize);
            // A range of 0 decodes to the start exactly.
            const float value = m_BitSize == 0 || m_Range == 0 ? m_Start : float(q) * scale + m_Start;
            memcpy(bytes + c * chunkStride + sizeof(float) * size_t(i), &value, sizeof(float));
        }
}

bool QuantizedFloatVector::IsConsistent() const
{
    // The reader builds values of at most 32 bits. Surplus bytes are accepted, missing ones are
    // not.
    return m_BitSize <= 32 && m_Data.size() >= StreamBytes(m_NumItems, m_BitSize);
}

template <class T>
void QuantizedIntVector::PackValues(const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    int bits = 0;
    // The width test comes first so that the shift stays below 32. A largest value of 5 gives 3
    // bits; if all values are 0, no bytes are stored and the count alone restores them.
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    m_NumItems = static_cast<uint32_t>(count);
    m_BitSize = static_cast<uint8_t>(bits);
    m_Data.assign(StreamBytes(count, bits), 0);
    BitWriter writer(m_Data);
    for (size_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

template <class T>
void QuantizedIntVector::UnpackValues(T* destination) const
{
    BitReader reader(m_Data, 0);
    // The destination needs room for m_NumItems values. The 16-bit form keeps only the low 16 bits
    // of each.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        destination[i] = static_cast<T>(reader.Read(std::min<int>(m_BitSize, 32)));
}

void QuantizedIntVector::Pack(const uint32_t* values, size_t count)
{
    PackValues(values, count);
}
void QuantizedIntVector::Pack(const uint16_t* values, size_t count)
{
    PackValues(values, count);
}
void QuantizedIntVector::Unpack(uint32_t* destination) const
{
    UnpackValues(destination);
}
void QuantizedIntVector::Unpack(uint16_t* destination) const
{
    UnpackValues(destination);
}

bool QuantizedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= StreamBytes(m_NumItems, m_BitSize);
}

// Each rotation takes 3 header bits plus 9 + 10 + 10 for the three kept components, exactly 4
// bytes.
void QuantizedRotationVector::Pack(const Quaternionf* rotations, size_t count)
{
    m_NumItems = static_cast<uint32_t>(count);
    m_Data.assign(count * 4, 0);
    BitWriter writer(m_Data);
    for (size_t r = 0; r < count; ++r)
    {
        // A component that is not a number packs as 0: its quantized value would be undefined.
        float q[4] = {rotations[r].x, rotations[r].y, rotations[r].z, rotations[r].w};
        for (float& component : q)
            if (std::isnan(component))
                component = 0.0F;
        int dropped = 0;
        // The largest component is at least 0.5 in a unit quaternion, so rebuilding it from the
        // others loses little precision. On a tie the lowest index is dropped.
        for (int i = 1; i < 4; ++i)
            if (std::fabs(q[i]) > std::fabs(q[dropped]))
                dropped = i;
        // Bits 0 and 1 hold the index and bit 2 the sign, which the square root cannot recover: a
        // dropped w of -0.9 gives 3 | 4 = 7.
        writer.Write(uint32_t(dropped) | (q[dropped] < 0 ? 4u : 0u), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == dropped)
                continue;
            // The component after the dropped one, wrapping from 3 to 0, gets the short field.
            // Unpack has to use the same rule.
            const int bits = i == (dropped + 1) % 4 ? 9 : 10;
            const float scaled = std::clamp((q[i] + 1.0F) * 0.5F, 0.0F, 1.0F);
            writer.Write(static_cast<uint32_t>(scaled * float(MaxValue(bits))), bits);
        }
    }
}

void QuantizedRotationVector::Unpack(Quaternionf* destination) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t r = 0; r < m_NumItems; ++r)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = int(header & 3u);
        double q[4] = {};
        double sum = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (i == dropped)
                continue;
            const int bits = i == (dropped + 1) % 4 ? 9 : 10;
            // Maps 0 to -1 and the maximum to 1. A component of 0 is stored in 10 bits as 511 and
            // comes back as about -0.001.
            q[i] = reader.Read(bits) / (MaxValue(bits) * 0.5) - 1.0;
            sum += q[i] * q[i];
        }
        // Kept components whose squares add up to more than 1, as a non-unit input can give, yield
        // 0 here instead of NaN.
        q[dropped] = std::sqrt(std::max(0.0, 1.0 - sum));
        if (header & 4u)
            q[dropped] = -q[dropped];
        destination[r] = Quaternionf(float(q[0]), float(q[1]), float(q[2]), float(q[3]));
    }
}
