#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <map>
#include <utility>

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

// Runs the object's write entry into fresh bytes.
inline std::vector<uint8_t> WriteObject(Object& object, uint32_t flags = kNoTransferFlags)
{
    return WriteWith([&](BinaryWriteTransfer& transfer) { object.SerializeWrite(transfer); }, flags);
}

// Runs the object's read entry over all of the bytes; true when it read them all and no more.
inline bool ReadObject(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags = kNoTransferFlags)
{
    return ReadWith(bytes, [&](BinaryReadTransfer& transfer) { object.SerializeRead(transfer); }, flags);
}

// A persistent manager that knows (file ID, path ID) locations for instance IDs, in both
// directions, as transfers in file form need. Installed for its lifetime.
class LocationPersistentManager : public MemoryPersistentManager
{
public:
    LocationPersistentManager() { SetPersistentManager(this); }
    ~LocationPersistentManager() override { SetPersistentManager(nullptr); }

    void Map(int instanceID, int fileID, int pathID)
    {
        m_Locations[instanceID] = {fileID, pathID};
        m_InstanceIDs[{fileID, pathID}] = instanceID;
    }
    bool InstanceIDToLocation(int instanceID, FileIdentifier& out) override
    {
        auto found = m_Locations.find(instanceID);
        if (found == m_Locations.end())
        {
            out = {0, 0};
            return false;
        }
        out = found->second;
        return true;
    }
    // A new location gets the next free even ID from 1000 up.
    bool LocationToInstanceID(const FileIdentifier& location, int& outInstanceID) override
    {
        auto found = m_InstanceIDs.find({location.fileID, location.pathID});
        if (found == m_InstanceIDs.end())
        {
            const int instanceID = m_NextInstanceID;
            m_NextInstanceID += 2;
            Map(instanceID, location.fileID, location.pathID);
            outInstanceID = instanceID;
            return true;
        }
        outInstanceID = found->second;
        return true;
    }

private:
    std::map<int, FileIdentifier> m_Locations;
    std::map<std::pair<int, int>, int> m_InstanceIDs;
    int m_NextInstanceID = 1000;
};
