#pragma once

#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Texture;

namespace Glyphon
{
class TexEnv;

// Where a Find operation took its value from.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNotInitialised = 3,
    kPropertySourceDefault = 4
};

// Receives "my values changed" from the environments of the sheet it owns (a material).
class PropertySheetOwner
{
public:
    virtual void OnPropertySheetChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

// The values shader passes read when they draw, keyed by property name: floats, vectors
// (colours are vectors), float arrays (a matrix is 16 floats), textures with their "_ST" and
// "_TexelSize" vectors, and compute buffer IDs. Each shader has one of its defaults, each
// material a copy of its shader's, and one global sheet holds what scripts publish for all.
// The Find operations resolve a name for drawing: the device's built-in slot of a built-in
// name, then this sheet, then the global sheet, then a fixed default. Main thread only.
class PropertySheet
{
public:
    struct Vector4
    {
        float v[4];
    };
    struct ArrayEntry
    {
        int32_t offset;
        int32_t count;
    };
    struct TextureEntry
    {
        // Owned by the sheet.
        TexEnv* texEnv = nullptr;
        // The sheet's "_ST" vector; null when that name is a built-in vector.
        float* scaleOffset = nullptr;
        // The sheet's "_TexelSize" vector; null when that name is a built-in vector, whose
        // device slot (texelSizeBuiltin) is written instead.
        float* texelSize = nullptr;
        int scaleOffsetBuiltin = -1;
        int texelSizeBuiltin = -1;
    };

    PropertySheet() = default;
    // Copies every value; texture environments are copied and re-pointed at the copy's vectors.
    // The copy has no owner.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet();

    // Empties the sheet (the global sheet at shut-down).
    void Clear();

    // Setters; all create the entry when missing.
    void SetFloat(FastPropertyName name, float value) { m_Floats[name] = value; }
    // True when a new entry was made.
    bool SetVector(FastPropertyName name, const float value[4]);
    bool SetVectorValues(FastPropertyName name, float x, float y, float z, float w);
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetFloatArray(FastPropertyName name, int count, const float* values);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureWithScaleOffset(FastPropertyName name, Texture* texture, float tilingX, float tilingY,
                                   float offsetX, float offsetY);
    void SetTextureWithID(FastPropertyName name, uint32_t textureID, int width, int height, float texelWidth,
                          float texelHeight, float uvScaleX, float uvScaleY);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void SetBuffer(FastPropertyName name, int32_t bufferID) { m_Buffers[name] = bufferID; }
    // The texture's coordinate generation and the matrix property its texture matrix comes from.
    void SetTexGenMode(FastPropertyName name, int mode);
    void SetTextureMatrixName(FastPropertyName name, FastPropertyName matrixName);
    void AddColorProperty(FastPropertyName name) { m_ColorNames.insert(name); }
    // Adds a texture property with the given environment (the sheet takes ownership), replacing
    // any earlier one; the shader builder makes one per declared texture property.
    TextureEntry& AddTexEnv(FastPropertyName name, std::unique_ptr<TexEnv> texEnv);

    // This sheet only.
    TexEnv* GetTexEnv(FastPropertyName name) const;
    const TextureEntry* GetTextureEntry(FastPropertyName name) const;
    bool IsColorProperty(FastPropertyName name) const { return m_ColorNames.count(name) != 0; }
    bool HasProperty(FastPropertyName name) const;
    const float* GetFloat(FastPropertyName name) const;
    const float* GetVector(FastPropertyName name) const;
    const float* GetFloatArray(FastPropertyName name, int& outCount) const;
    // Pointer to the stored ID, or to the default 0.
    const int32_t* GetBuffer(FastPropertyName name) const;
    size_t GetMemoryUsage() const;

    // Resolution for drawing; never null.
    const float* FindValue(FastPropertyName name, int& outSource) const;
    const float* FindVector(FastPropertyName name, int& outSource) const;
    const float* FindFloatArray(FastPropertyName name, int wantedCount, int& outCount, int& outSource) const;
    TexEnv* FindTexEnv(FastPropertyName name, int wantedDimension, int& outSource) const;
    // Dimension of the bound texture and texgen mode, or -1 and -1.
    void FindTexGenInfo(FastPropertyName name, int& outDimension, int& outTexGenMode) const;
    const int32_t* FindBuffer(FastPropertyName name, int& outSource) const;

    // For each float and vector of `from`, this sheet's value becomes the blend towards `to`'s
    // (0 where `to` has none).
    void LerpProperties(const PropertySheet& from, const PropertySheet& to, float t);

    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void NotifyOwnerChanged()
    {
        if (m_Owner)
            m_Owner->OnPropertySheetChanged();
    }

    const std::map<FastPropertyName, float>& GetFloats() const { return m_Floats; }
    const std::map<FastPropertyName, Vector4>& GetVectors() const { return m_Vectors; }
    const std::map<FastPropertyName, TextureEntry>& GetTextures() const { return m_Textures; }
    const std::map<FastPropertyName, ArrayEntry>& GetArrays() const { return m_Arrays; }
    const std::set<FastPropertyName>& GetColorNames() const { return m_ColorNames; }

    // By raw property ID, this sheet only: null when missing (draw-state code keyed by IDs).
    const float* FindFloat(int32_t id) const { return GetFloat(Name(id)); }
    const float* FindVector(int32_t id) const { return GetVector(Name(id)); }
    const TexEnv* FindTexEnv(int32_t id) const { return GetTexEnv(Name(id)); }
    // The texgen mode of this sheet's environment of the ID, else the global sheet's; 0 for none.
    int32_t FindTexGenInfo(int32_t id) const;
    // A float resolved as FindValue does.
    float ResolveFloat(int32_t id) const
    {
        int source = 0;
        return *FindValue(Name(id), source);
    }
    // A vector resolved as FindVector does.
    void ResolveVector(int32_t id, float out[4]) const
    {
        int source = 0;
        const float* value = FindVector(Name(id), source);
        for (int i = 0; i < 4; ++i)
            out[i] = value[i];
    }
    void SetFloat(int32_t id, float value) { SetFloat(Name(id), value); }
    void SetVector(int32_t id, const float (&value)[4]) { SetVector(Name(id), value); }
    void MarkColorProperty(int32_t id) { AddColorProperty(Name(id)); }
    bool IsColorProperty(int32_t id) const { return IsColorProperty(Name(id)); }

private:
    static FastPropertyName Name(int32_t id)
    {
        FastPropertyName name;
        name.index = id;
        return name;
    }
    TextureEntry& GetOrCreateTextureEntry(FastPropertyName name);
    void UpdateTextureVectorSlots(FastPropertyName name, TextureEntry& entry);
    void WriteTexelSize(const TextureEntry& entry, const float values[4]);
    void WriteScaleOffset(const TextureEntry& entry);
    float* ScaleOffsetSlot(const TextureEntry& entry);

    std::map<FastPropertyName, float> m_Floats;
    std::map<FastPropertyName, Vector4> m_Vectors;
    std::map<FastPropertyName, ArrayEntry> m_Arrays;
    std::vector<float> m_ArrayStorage;
    std::map<FastPropertyName, TextureEntry> m_Textures;
    std::set<FastPropertyName> m_ColorNames;
    std::map<FastPropertyName, int32_t> m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};

// The sheet of values published for every material.
PropertySheet& GetGlobalPropertySheet();
// The environment used when nothing resolves, one per dimension 0-5; never bound.
TexEnv* GetDefaultTexEnv(int dimension);
} // namespace Glyphon
