#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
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

// Stands in for the engine's binary reading visitor, which does not exist yet: it drives a class's
// own Transfer function over bytes laid out as above.
class TestReadTransfer
{
public:
    explicit TestReadTransfer(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool IsReading() const { return true; }
    size_t GetPosition() const { return m_Position; }
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

    template <typename T>
    void Transfer(T& value, const char*)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, ColorRGBA32>)
        {
            std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
            m_Position += sizeof(T);
        }
        else if constexpr (requires { value.resize_initialized(size_t()); })
        {
            int32_t count = 0;
            Transfer(count, "size");
            value.resize_initialized(static_cast<size_t>(count));
            for (auto& element : value)
                Transfer(element, "data");
        }
        else
        {
            value.Transfer(*this);
        }
    }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};
