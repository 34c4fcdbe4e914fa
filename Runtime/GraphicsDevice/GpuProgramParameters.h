#pragma once

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

#include <cstdint>
#include <set>
#include <vector>

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
};

// The property names a pass reads, with the byte total of their values.
struct PassPropertySet
{
    std::set<int32_t> names;
    int32_t byteTotal = 0;
};

// The uniforms, textures and buffers one GPU program reads, and the layout of the per-draw
// values buffer that feeds them:
//   one entry per value parameter, in GetValueParams order: 16 bytes for a scalar or vector
//   (a scalar as (value, 0, 0, 0)), else a 32-bit float count n followed by n floats;
//   then one TexEnvData (80 bytes) per texture parameter; then a 4-byte ID per buffer.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t name;      // FastPropertyName ID
        int32_t index;     // uniform location
        int32_t arraySize;
        int32_t type;      // ShaderParamType
        uint8_t rowCount;  // 1 for scalars and vectors, 3 or 4 for matrices
        uint8_t colCount;  // 1-4
    };
    struct TextureParameter
    {
        int32_t name;
        int32_t index;        // texture unit
        int32_t samplerIndex; // -1 when none
        int32_t dimension;
    };
    struct BufferParameter
    {
        int32_t name;
        int32_t index;
    };
    struct NameMapEntry
    {
        int32_t name;
        uint16_t index;
    };
    enum Status
    {
        kStatusNew = 0,
        kStatusDirty = 1,
        kStatusReady = 2,
    };

    GpuProgramParameters() = default;
    virtual ~GpuProgramParameters() = default;

    // A built-in instance name only records its location in the built-in table.
    void AddVectorParam(int index, int type, int colCount, const char* name, PassPropertySet* passProperties = nullptr);
    void AddMatrixParam(int index, const char* name, int rowCount, int colCount, PassPropertySet* passProperties = nullptr);
    void AddTextureParam(int index, int samplerIndex, const char* name, int dimension,
                         PassPropertySet* passProperties = nullptr);
    void AddBufferParam(int index, const char* name, PassPropertySet* passProperties = nullptr);

    // Sorts the value parameters by name ID and rebuilds the name map; returns the ready status.
    virtual int MakeReady();
    const std::vector<ValueParameter>& GetValueParams();
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    BuiltinShaderParamIndices& GetBuiltinParams() { return m_BuiltinParams; }

    const ValueParameter* FindValueParam(int32_t name);
    const TextureParameter* FindTextureParam(int32_t name, int dimension) const;

    // What the values buffer needs for parameters of at most 16 floats each.
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }
    bool IsReady() const { return m_Status == kStatusReady; }

private:
    void RecordPassProperty(int32_t id, int bytes, PassPropertySet* passProperties);

    std::vector<ValueParameter> m_ValueParams;
    std::vector<NameMapEntry> m_NameMap;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize = 0;
    int m_Status = kStatusNew;
};

// True for a value parameter that takes a 16-byte slot (scalar or vector, not an array).
inline bool IsVectorSlot(const GpuProgramParameters::ValueParameter& param)
{
    return param.rowCount == 1 && param.arraySize == 1;
}
