#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a serialized file in the newest format, the one the player reads: the engine version
// and target platform it expects, no type trees, 4-byte path IDs, the object table in ascending
// path-ID order, externals by path name, and every object's data starting on an absolute 8-byte
// boundary. Objects are given as the bytes their class's binary transfer wrote.
class SerializedFileWriter
{
public:
    static constexpr size_t kObjectAlignment = 8;

    // Copies the bytes. False (logged) for path ID 0 (the null reference), a path ID given
    // before, a class ID outside 0 to 65535, or more bytes than a 32-bit signed size holds.
    bool AddObject(int32_t pathID, int classID, const void* bytes, size_t size);
    // The file ID by which this file's objects refer to objects of that file: 1 for the first
    // external; a path name given before keeps its file ID.
    int32_t AddExternal(std::string_view pathName);

    size_t GetObjectCount() const { return m_Objects.size(); }
    size_t GetExternalCount() const { return m_Externals.size(); }

    // The whole file. False (logged) when it would not fit the format's 32-bit sizes or an
    // external path name holds a NUL byte.
    bool WriteToMemory(std::vector<uint8_t>& file) const;
    bool WriteToFile(std::string_view path) const;

private:
    struct Object
    {
        int32_t pathID;
        uint16_t classID;
        std::vector<uint8_t> bytes;
    };

    std::vector<Object> m_Objects;
    std::vector<std::string> m_Externals;
};
