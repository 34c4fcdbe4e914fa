#pragma once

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
