#include "Runtime/Core/InternedString.h"

#include "Runtime/Core/MemoryManager.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// Entries are aligned so their address never has bit 0 set.
struct alignas(8) ConstantName
{
    char text[16];
};
const ConstantName kConstantNames[] = {{""}, {"TextMesh"}};

// The count is a full 32 bits: a name shared by more than 65535 objects (a spawned prefab's
// clones all carry its name) must not wrap to zero and free the text under its holders.
struct alignas(16) HeapHeader
{
    std::atomic<int32_t> count;
    MemLabelId label;
};

HeapHeader* HeaderOf(uintptr_t word)
{
    return reinterpret_cast<HeapHeader*>((word & ~static_cast<uintptr_t>(1)) - sizeof(HeapHeader));
}
} // namespace

size_t GetConstantNameCount()
{
    return sizeof(kConstantNames) / sizeof(kConstantNames[0]);
}

const char* GetConstantName(size_t index)
{
    return index < GetConstantNameCount() ? kConstantNames[index].text : nullptr;
}

InternedString::InternedString() : m_Word(reinterpret_cast<uintptr_t>(kConstantNames[0].text)) {}

InternedString::~InternedString()
{
    Release();
}

InternedString::InternedString(const InternedString& other) : m_Word(other.m_Word)
{
    Retain();
}

InternedString& InternedString::operator=(const InternedString& other)
{
    if (this != &other)
    {
        uintptr_t word = other.m_Word;
        if ((word & 1u) != 0)
            HeaderOf(word)->count.fetch_add(1, std::memory_order_seq_cst);
        Release();
        m_Word = word;
    }
    return *this;
}

void InternedString::Retain()
{
    if (IsHeapCopy())
        HeaderOf(m_Word)->count.fetch_add(1, std::memory_order_seq_cst);
}

void InternedString::Release()
{
    if (IsHeapCopy())
    {
        HeapHeader* header = HeaderOf(m_Word);
        if (header->count.fetch_sub(1, std::memory_order_seq_cst) == 1)
        {
            MemLabelId label = header->label;
            header->~HeapHeader();
            FreeWithLabel(header, label);
        }
    }
    m_Word = reinterpret_cast<uintptr_t>(kConstantNames[0].text);
}

void InternedString::AssignEmpty()
{
    Release();
}

void InternedString::Assign(const char* text, MemLabelId label)
{
    Release();
    if (text == nullptr)
        return;
    for (size_t i = 0; i < GetConstantNameCount(); ++i)
    {
        if (strcmp(kConstantNames[i].text, text) == 0)
        {
            m_Word = reinterpret_cast<uintptr_t>(kConstantNames[i].text);
            return;
        }
    }
    size_t length = strlen(text);
    void* block = MallocWithLabel(sizeof(HeapHeader) + length + 1, label, 16, __FILE__, __LINE__);
    if (block == nullptr)
        return;
    auto* header = new (block) HeapHeader;
    header->count.store(1, std::memory_order_relaxed);
    header->label = label;
    char* copy = reinterpret_cast<char*>(header + 1);
    memcpy(copy, text, length + 1);
    m_Word = reinterpret_cast<uintptr_t>(copy) | 1u;
}

char* InternedString::AllocateText(size_t length, MemLabelId label)
{
    if (length > SIZE_MAX - sizeof(HeapHeader) - 1)
        return nullptr;
    void* block = MallocWithLabel(sizeof(HeapHeader) + length + 1, label, 16, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    auto* header = new (block) HeapHeader;
    header->count.store(1, std::memory_order_relaxed);
    header->label = label;
    char* text = reinterpret_cast<char*>(header + 1);
    text[length] = '\0';
    return text;
}

void InternedString::FreeText(char* text)
{
    if (text == nullptr)
        return;
    HeapHeader* header = HeaderOf(reinterpret_cast<uintptr_t>(text));
    MemLabelId label = header->label;
    header->~HeapHeader();
    FreeWithLabel(header, label);
}

void InternedString::AdoptText(char* text)
{
    // A name the constant table holds costs no memory, as with Assign. A zero inside the text
    // ends the name; the bytes after it stay unseen in the block, which is not scanned for one.
    for (size_t i = 0; i < GetConstantNameCount(); ++i)
    {
        if (strcmp(kConstantNames[i].text, text) == 0)
        {
            FreeText(text);
            Release();
            m_Word = reinterpret_cast<uintptr_t>(kConstantNames[i].text);
            return;
        }
    }
    Release();
    m_Word = reinterpret_cast<uintptr_t>(text) | 1u;
}

int InternedString::GetReferenceCount() const
{
    return IsHeapCopy() ? HeaderOf(m_Word)->count.load(std::memory_order_relaxed) : 0;
}
