/*
 * Builds the table of what a GPU program reads while its parameters are added one by one. Each
 * ordinary parameter grows the values buffer size and, when a pass property set is given, is noted
 * there. Adding a value parameter marks the table dirty, and the next value lookup sorts the list
 * and rebuilds the name map through MakeReady. Built-in instance names bypass all this and only
 * fill the built-in table.
 */
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include <algorithm>

namespace
{
constexpr int kVectorBytes = 16;
// A 4-byte float count plus room for 16 floats, 68 bytes, reserved whatever the real shape: a 3x3
// matrix fills only 4 + 9 * 4 = 40 of them.
constexpr int kMatrixBytes = 4 + 16 * 4;
constexpr int kTextureBytes = 80;
constexpr int kBufferBytes = 4;
} // namespace

void GpuProgramParameters::RecordPassProperty(int32_t id, int bytes, PassPropertySet* passProperties)
{
    if (passProperties == nullptr || FastPropertyName::IsBuiltinID(id) || id == -1)
        return;
    // insert reports true only for a name new to the set, so a property read by several programs
    // of the pass adds its bytes once, with the size given first.
    if (passProperties->names.insert(id).second)
        passProperties->byteTotal += bytes;
}

void GpuProgramParameters::AddVectorParam(int index, int type, int colCount, const char* name,
                                          PassPropertySet* passProperties)
{
    int builtin = 0;
    if (IsBuiltinInstanceVectorParam(name, builtin))
    {
        // Returning here keeps the built-in out of the value list, the buffer size and the pass
        // properties.
        m_BuiltinParams.scale.gpuIndex = index;
        m_BuiltinParams.scale.dimension = static_cast<uint16_t>(colCount);
        return;
    }
    const FastPropertyName id(name);
    // Row count 1 together with array size 1 is what IsVectorSlot tests to give the parameter a
    // 16-byte slot.
    m_ValueParams.push_back({id.index, index, 1, type, 1, static_cast<uint8_t>(colCount)});
    m_ValuesSize += kVectorBytes;
    m_Status = kStatusDirty;
    RecordPassProperty(id.index, kVectorBytes, passProperties);
}

void GpuProgramParameters::AddMatrixParam(int index, const char* name, int rowCount, int colCount,
                                          PassPropertySet* passProperties)
{
    int builtin = 0;
    if (IsBuiltinInstanceMatrixParam(name, builtin))
    {
        // The number filled in by the name check selects the matrix entry.
        m_BuiltinParams.matrices[builtin].gpuIndex = index;
        m_BuiltinParams.matrices[builtin].rows = static_cast<uint16_t>(rowCount);
        m_BuiltinParams.matrices[builtin].columns = static_cast<uint16_t>(colCount);
        return;
    }
    const FastPropertyName id(name);
    m_ValueParams.push_back(
        {id.index, index, 1, kShaderParamFloat, static_cast<uint8_t>(rowCount), static_cast<uint8_t>(colCount)});
    m_ValuesSize += kMatrixBytes;
    m_Status = kStatusDirty;
    RecordPassProperty(id.index, kMatrixBytes, passProperties);
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, int dimension,
                                           PassPropertySet* passProperties)
{
    const FastPropertyName id(name);
    m_TextureParams.push_back({id.index, index, samplerIndex, dimension});
    m_ValuesSize += kTextureBytes;
    m_Status = kStatusDirty;
    RecordPassProperty(id.index, kTextureBytes, passProperties);
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, PassPropertySet* passProperties)
{
    const FastPropertyName id(name);
    m_BufferParams.push_back({id.index, index});
    m_ValuesSize += kBufferBytes;
    RecordPassProperty(id.index, kBufferBytes, passProperties);
}

int GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusDirty)
    {
        // The stable sort keeps parameters with equal IDs in the order they were added, so
        // FindValueParam returns the earliest. Sorting moves entries, so a pointer from
        // FindValueParam must not be kept across further additions.
        std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(),
                         [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; });
        m_NameMap.clear();
        // The map stores positions in the sorted list and so has to be rebuilt after the sort. IDs
        // added as 9, 4 give the entries (4, 0) and (9, 1).
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
            m_NameMap.push_back({m_ValueParams[i].name, static_cast<uint16_t>(i)});
    }
    m_Status = kStatusReady;
    return m_Status;
}

const std::vector<GpuProgramParameters::ValueParameter>& GpuProgramParameters::GetValueParams()
{
    if (m_Status == kStatusDirty)
        MakeReady();
    return m_ValueParams;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int32_t name)
{
    // Called for its side effect: it brings the sort and the name map up to date before the
    // search.
    GetValueParams();
    for (const NameMapEntry& entry : m_NameMap)
        if (entry.name == name)
            return &m_ValueParams[entry.index];
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int32_t name,
                                                                                    int dimension) const
{
    // Both name and dimension must match, so one name can be listed under several dimensions.
    for (const TextureParameter& param : m_TextureParams)
        if (param.name == name && param.dimension == dimension)
            return &param;
    return nullptr;
}
