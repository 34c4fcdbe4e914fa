#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Byte-layout builder for serialized records: little-endian values, arrays as a 32-bit count
// followed by the elements.
class TestBytes
{
public:
    template <typename T>
    TestBytes& Put(T value)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + sizeof(T));
        std::memcpy(m_Bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    TestBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
