#pragma once

#include <atomic>
#include <cstdint>

// Keyword index i is bit i; indices of 64 and above stand for no bit.
constexpr int kMaxShaderKeywords = 64;

class ShaderKeywordSet
{
public:
    ShaderKeywordSet() = default;
    explicit ShaderKeywordSet(uint64_t mask) : m_Mask(mask) {}

    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask |= uint64_t(1) << index;
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask &= ~(uint64_t(1) << index);
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && (m_Mask >> index) & 1;
    }
    void Union(const ShaderKeywordSet& other) { m_Mask |= other.m_Mask; }
    uint64_t GetMask() const { return m_Mask; }
    void SetMask(uint64_t mask) { m_Mask = mask; }

private:
    uint64_t m_Mask = 0;
};

// The keywords the renderers, scripts and materials switch; all clear at start.
extern ShaderKeywordSet g_ShaderKeywords;

// Registers an unknown name while fewer than 64 exist; returns 64 once the table is full. Safe to
// call from the preload thread while the main thread parses shaders.
int GetShaderKeywordIndex(const char* keyword);
// Creates the table with the 19 built-in names at their fixed indices.
void RegisterBuiltinShaderKeywords();
// Frees the table; the next lookup starts again from the built-ins.
void CleanupShaderKeywords();
// The registered name of an index, null when none.
const char* GetShaderKeywordName(int index);

// Counts the rebuilds of the table (each cleanup and each registration of the built-ins), so a
// kept index can tell that it may now name another keyword.
extern std::atomic<uint32_t> g_ShaderKeywordTableGeneration;

// The index of a fixed name that engine code keeps in a static and switches per object: looked
// up on first use and again only after the table was rebuilt (the engine started again in the
// same process, when the name may get another index), so a use costs one comparison. Used from
// one thread at a time.
class ShaderKeywordHandle
{
public:
    explicit ShaderKeywordHandle(const char* name) : m_Name(name) {}
    int Index()
    {
        const uint32_t generation = g_ShaderKeywordTableGeneration.load(std::memory_order_acquire);
        if (generation != m_Generation)
        {
            m_Index = GetShaderKeywordIndex(m_Name);
            m_Generation = generation;
        }
        return m_Index;
    }

private:
    const char* m_Name;
    int m_Index = kMaxShaderKeywords;
    // 0 is no table generation: the first use looks the name up.
    uint32_t m_Generation = 0;
};
