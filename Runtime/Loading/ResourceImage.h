#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The companion files of a serialized file, whose bytes some fields refer to by offset.
enum ResourceImageKind
{
    kResourceImageResG = 0, // "resG", held in memory
    kResourceImageRes = 1,  // "res", held in memory
    kResourceImageResS = 2, // "resS", streamed: only its path is kept
    kResourceImageCount = 3,
};

// One companion file: either its whole contents in memory, or (streamed) only its path.
class ResourceImage
{
public:
    ResourceImage() = default;
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // A file that cannot be read completely is reported and leaves the image empty.
    bool Load(std::string_view path, bool streamed);

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    // Set for a streamed image only.
    const std::string& GetPath() const { return m_Path; }

private:
    void Release();

    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    std::string m_Path;
};
