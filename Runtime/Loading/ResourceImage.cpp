#include "Runtime/Loading/ResourceImage.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

ResourceImage::~ResourceImage()
{
    Release();
}

void ResourceImage::Release()
{
    if (m_Data != nullptr)
        VORTA_FREE(kMemResource, m_Data);
    m_Data = nullptr;
    m_Size = 0;
    m_Path.clear();
}

bool ResourceImage::Load(std::string_view path, bool streamed)
{
    Release();
    if (streamed)
    {
        m_Path.assign(path);
        return true;
    }

    File file;
    const int64_t length = FileSizeAtPath(path);
    bool complete = length >= 0 && file.Open(path, kFileReadMode, kFileOpenSilent);
    if (complete && length > 0)
    {
        m_Size = static_cast<size_t>(length);
        m_Data = static_cast<uint8_t*>(MallocWithLabelAndOptions(
            m_Size, 16, kMemResource, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        complete = m_Data != nullptr && file.ReadAt(0, m_Data, m_Size) == m_Size;
    }
    if (!complete)
    {
        // Bytes that never arrived must not be handed to a field that points into the image.
        VORTA_ERROR("Resource image couldn't be loaded completely");
        Release();
        return false;
    }
    return true;
}
