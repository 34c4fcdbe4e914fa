#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// A name held in one word: either an entry of the constant-name table (not owned) or, with
// bit 0 set, a reference-counted heap copy. Copies share the heap text.
class InternedString
{
public:
    InternedString();
    ~InternedString();
    InternedString(const InternedString& other);
    InternedString& operator=(const InternedString& other);

    void AssignEmpty();
    // Releases the old text, then takes the table entry equal to the text or a new heap copy.
    void Assign(const char* text, MemLabelId label);

    // For readers that fill the text in place: room for length bytes and a terminating zero,
    // which is already written; null when the memory is not there. The block goes either to
    // AdoptText, after which c_str() reads as after Assign of the text, or to FreeText.
    static char* AllocateText(size_t length, MemLabelId label);
    static void FreeText(char* text);
    void AdoptText(char* text);

    const char* c_str() const { return reinterpret_cast<const char*>(m_Word & ~static_cast<uintptr_t>(1)); }
    bool IsHeapCopy() const { return (m_Word & 1u) != 0; }
    // The heap copy's reference count; 0 for a table entry.
    int GetReferenceCount() const;

private:
    void Release();
    void Retain();

    uintptr_t m_Word;
};

// The built-in names that cost no allocation; entry 0 is the empty name.
size_t GetConstantNameCount();
const char* GetConstantName(size_t index);
