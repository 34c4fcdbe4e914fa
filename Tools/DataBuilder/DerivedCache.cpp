#include "Tools/DataBuilder/DerivedCache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

void InputHash::Add(const void* data, size_t size)
{
    // Eight bytes a step (pages run to tens of megabytes), then the rest one by one; the length
    // goes in last, so that inputs differing only in trailing zeros differ.
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        value = (value ^ word) * 1099511628211ULL;
        value ^= value >> 29;
    }
    for (; i < size; ++i)
        value = (value ^ bytes[i]) * 1099511628211ULL;
    value = (value ^ uint64_t(size)) * 1099511628211ULL;
}

void InputHash::Add(const std::string& text)
{
    Add(uint64_t(text.size()));
    Add(text.data(), text.size());
}

void InputHash::Add(const DescribedValue& described)
{
    Add(uint64_t(described.kind));
    Add(described.number);
    Add(described.text);
    Add(described.referenceID);
    Add(described.referenceComponent);
    Add(uint64_t(described.elements.size()));
    for (const DescribedValue& element : described.elements)
        Add(element);
    Add(uint64_t(described.fields.size()));
    for (const auto& [name, field] : described.fields)
    {
        Add(name);
        Add(field);
    }
}

std::string DerivedCache::PathOf(const std::string& kind, uint64_t key) const
{
    char name[32];
    std::snprintf(name, sizeof name, "%016" PRIx64, key);
    return m_Folder + "/" + kind + "-" + name;
}

bool DerivedCache::Load(const std::string& kind, uint64_t key,
                        const std::function<bool(const std::vector<uint8_t>&)>& take, bool counted)
{
    if (m_Folder.empty())
        return false;
    // One read into a buffer of the file's size: artefacts run to tens of megabytes.
    std::vector<uint8_t> bytes;
    bool read = false;
    if (FILE* in = std::fopen(PathOf(kind, key).c_str(), "rb"))
    {
        if (std::fseek(in, 0, SEEK_END) == 0)
        {
            const long size = std::ftell(in);
            if (size > 0 && std::fseek(in, 0, SEEK_SET) == 0)
            {
                bytes.resize(size_t(size));
                read = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
            }
        }
        std::fclose(in);
    }
    const bool found = read && take(bytes);
    if (counted)
        ++(found ? m_Hits : m_Misses);
    return found;
}

bool DerivedCache::Has(const std::string& kind, uint64_t key) const
{
    std::error_code error;
    return !m_Folder.empty() && std::filesystem::is_regular_file(PathOf(kind, key), error);
}

void DerivedCache::Store(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes)
{
    Store(kind, key, bytes, nullptr, 0);
}

void DerivedCache::Store(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes, const void* tail,
                         size_t tailSize)
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    const std::string path = PathOf(kind, key);
    const std::string temporary = path + ".writing";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                         (tailSize == 0 || std::fwrite(tail, 1, tailSize, out) == tailSize);
    const bool closed = out != nullptr && std::fclose(out) == 0;
    if (written && closed)
        std::filesystem::rename(temporary, path, error);
    if (!written || !closed || error)
        std::filesystem::remove(temporary, error);
}

void ArtefactWriter::Put(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
}

void ArtefactWriter::Put(const std::string& text)
{
    Put(uint64_t(text.size()));
    Put(text.data(), text.size());
}

void ArtefactWriter::Put(const std::vector<uint8_t>& bytes)
{
    Put(uint64_t(bytes.size()));
    Put(bytes.data(), bytes.size());
}

void ArtefactWriter::Put(const DescribedValue& value)
{
    Put(uint64_t(value.kind));
    Put(value.number);
    Put(value.text);
    Put(value.referenceID);
    Put(value.referenceComponent);
    Put(value.where);
    Put(uint64_t(value.elements.size()));
    for (const DescribedValue& element : value.elements)
        Put(element);
    Put(uint64_t(value.fields.size()));
    for (const auto& [name, field] : value.fields)
    {
        Put(name);
        Put(field);
    }
}

bool ArtefactReader::Get(void* data, size_t size)
{
    if (size > m_Bytes.size() - m_At)
        return false;
    std::memcpy(data, m_Bytes.data() + m_At, size);
    m_At += size;
    return true;
}

bool ArtefactReader::Get(std::string& text)
{
    uint64_t size = 0;
    if (!Get(size) || size > m_Bytes.size() - m_At)
        return false;
    text.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_At), size_t(size));
    m_At += size_t(size);
    return true;
}

bool ArtefactReader::Get(std::vector<uint8_t>& bytes)
{
    uint64_t size = 0;
    if (!Get(size) || size > m_Bytes.size() - m_At)
        return false;
    bytes.assign(m_Bytes.begin() + ptrdiff_t(m_At), m_Bytes.begin() + ptrdiff_t(m_At + size));
    m_At += size_t(size);
    return true;
}

bool ArtefactReader::Get(DescribedValue& value, int depth)
{
    uint64_t kind = 0, count = 0;
    if (depth > 64 || !Get(kind) || kind > DescribedValue::kAsset || !Get(value.number) || !Get(value.text) ||
        !Get(value.referenceID) || !Get(value.referenceComponent) || !Get(value.where) || !Get(count) ||
        count > m_Bytes.size() - m_At)
        return false;
    value.kind = DescribedValue::Kind(kind);
    value.elements.resize(size_t(count));
    for (DescribedValue& element : value.elements)
        if (!Get(element, depth + 1))
            return false;
    if (!Get(count) || count > m_Bytes.size() - m_At)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        std::string name;
        if (!Get(name) || !Get(value.fields[name], depth + 1))
            return false;
    }
    return true;
}
