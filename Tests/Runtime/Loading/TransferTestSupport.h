#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

inline void FromVector(const std::vector<uint8_t>& source, dynamic_array<uint8_t>& bytes)
{
    bytes.assign(source.data(), source.data() + source.size());
}

// Runs visit(transfer) with a write transfer into a fresh byte array and returns the bytes.
template <class Visit>
std::vector<uint8_t> WriteWith(Visit visit, uint32_t flags = kNoTransferFlags)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Open(&sink);
    visit(transfer);
    EXPECT_TRUE(transfer.GetWriter().Finish());
    return ToVector(bytes);
}

// Runs visit(transfer) with a read transfer over all of the bytes. Returns whether the read
// succeeded and consumed the bytes exactly.
template <class Visit>
bool ReadWith(const std::vector<uint8_t>& source, Visit visit, uint32_t flags = kNoTransferFlags,
              size_t* consumed = nullptr)
{
    dynamic_array<uint8_t> bytes;
    FromVector(source, bytes);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetReader().Open(&reader, 0, bytes.size());
    visit(transfer);
    const bool failed = transfer.HasFailed();
    const size_t end = transfer.GetReader().End();
    if (consumed != nullptr)
        *consumed = end;
    return !failed && end == bytes.size();
}

template <class T>
std::vector<uint8_t> WriteField(T& value, uint32_t flags = kNoTransferFlags)
{
    return WriteWith([&](BinaryWriteTransfer& transfer) { transfer.Transfer(value, "value"); }, flags);
}

template <class T>
bool ReadField(const std::vector<uint8_t>& bytes, T& value, uint32_t flags = kNoTransferFlags)
{
    return ReadWith(bytes, [&](BinaryReadTransfer& transfer) { transfer.Transfer(value, "value"); }, flags);
}

// Little-endian byte sequences for expected layouts.
class LayoutBytes
{
public:
    LayoutBytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    LayoutBytes& F32(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return U32(bits);
    }
    LayoutBytes& U16(uint16_t value)
    {
        m_Bytes.push_back(static_cast<uint8_t>(value));
        m_Bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    LayoutBytes& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    LayoutBytes& Text(const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            m_Bytes.push_back(static_cast<uint8_t>(*c));
        return *this;
    }
    // A stored string: length, bytes, zero padding to 4.
    LayoutBytes& String(const char* text)
    {
        U32(static_cast<uint32_t>(strlen(text)));
        Text(text);
        return Pad();
    }
    LayoutBytes& Pad()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
