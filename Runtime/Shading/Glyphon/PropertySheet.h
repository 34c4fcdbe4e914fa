#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Glyphon
{
struct TexEnvInfo
{
    int32_t dimension = 2;
    int32_t texGenMode = 0;
    // The device texture drawn; 0 for none.
    int32_t textureID = 0;
};

// Named values a draw reads: floats, vectors and texture entries, keyed by property ID.
class PropertySheet
{
public:
    void SetFloat(int32_t id, float value) { m_Floats[id] = value; }
    void SetVector(int32_t id, const float (&value)[4])
    {
        auto& slot = m_Vectors[id];
        for (int i = 0; i < 4; ++i)
            slot.v[i] = value[i];
    }
    void SetTexture(int32_t id, const TexEnvInfo& info) { m_Textures[id] = info; }

    const float* FindFloat(int32_t id) const
    {
        auto found = m_Floats.find(id);
        return found == m_Floats.end() ? nullptr : &found->second;
    }
    const float* FindVector(int32_t id) const
    {
        auto found = m_Vectors.find(id);
        return found == m_Vectors.end() ? nullptr : found->second.v;
    }
    const TexEnvInfo* FindTexEnv(int32_t id) const
    {
        auto found = m_Textures.find(id);
        return found == m_Textures.end() ? nullptr : &found->second;
    }
    // The generation mode of a texture entry; 0 when the sheet has none.
    int32_t FindTexGenInfo(int32_t id) const
    {
        const TexEnvInfo* info = FindTexEnv(id);
        return info ? info->texGenMode : 0;
    }
    bool IsColorProperty(int32_t id) const { return m_ColorIDs.count(id) != 0; }
    void MarkColorProperty(int32_t id) { m_ColorIDs[id] = true; }

    // The value of a float property: this sheet, then the global sheet, else 0.
    float ResolveFloat(int32_t id) const;
    // A vector property the same way, else (0, 0, 0, 0).
    void ResolveVector(int32_t id, float out[4]) const;
    // A texture entry: this sheet, then the global sheet; null when neither has one.
    const TexEnvInfo* ResolveTexEnv(int32_t id) const;

private:
    struct Vector4
    {
        float v[4];
    };
    std::map<int32_t, float> m_Floats;
    std::map<int32_t, Vector4> m_Vectors;
    std::map<int32_t, TexEnvInfo> m_Textures;
    std::map<int32_t, bool> m_ColorIDs;
};

PropertySheet& GetGlobalPropertySheet();
} // namespace Glyphon
