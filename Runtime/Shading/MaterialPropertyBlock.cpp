/*
 * Keeps property values as small descriptors that index into one packed array of 32-bit words, and
 * flattens them into the lists a device takes. Adding appends a descriptor together with its
 * words; setting overwrites words in place when the first descriptor of the name has the right
 * shape, and appends when the name is new. Values lie end to end, so a stored property keeps its
 * size and offset until the block is cleared. Colours are converted on the way in and back on the
 * way out in a linear-space project.
 */
#include "Runtime/Shading/MaterialPropertyBlock.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Shading/VortaPropertySheet.h"

#include <cstring>

// Appends even when the name already exists, so duplicates are possible. Empty shapes and null
// values are dropped without a report.
void MaterialPropertyBlock::AddProperty(FastPropertyName name, const float* values, int rows, int columns,
                                        int arraySize)
{
    if (rows <= 0 || columns <= 0 || arraySize <= 0 || values == nullptr)
        return;
    if (m_Properties.size() == m_Properties.capacity())
        m_Properties.reserve(m_Properties.empty() ? 1 : m_Properties.capacity() * 2);
    const size_t count = size_t(rows) * size_t(columns) * size_t(arraySize);
    // The offset is read before the value array grows, so it is the index of the first word
    // appended below. After one vector in an empty block, the next property gets offset 4.
    m_Properties.push_back(
        Property{name.index, uint8_t(rows), uint8_t(columns), 0, int32_t(arraySize), int32_t(m_Values.size())});
    const size_t start = m_Values.size();
    m_Values.resize(start + count);
    std::memcpy(m_Values.data() + start, values, count * sizeof(float));
}

void MaterialPropertyBlock::AddColor(FastPropertyName name, const ColorRGBAf& color)
{
    float values[4] = {color.r, color.g, color.b, color.a};
    if (IsLinearColorSpace())
        for (int i = 0; i < 3; ++i)
            values[i] = GammaToLinearSpace(values[i]);
    AddProperty(name, values, 1, 4, 1);
}

void MaterialPropertyBlock::AddTexture(FastPropertyName name, int dimension, uint32_t textureID)
{
    // The ID travels through the float interface as raw bits. A numeric conversion would store a
    // different bit pattern, and the lookup would return another ID.
    float word;
    std::memcpy(&word, &textureID, sizeof(word));
    AddProperty(name, &word, 1, 1, 1);
    // The dimension is written afterwards because AddProperty stores 0 there. The arguments above
    // always pass its early return, so the last descriptor is the one just added.
    m_Properties.back().texDimension = uint8_t(dimension);
}

MaterialPropertyBlock::Property* MaterialPropertyBlock::FindFirst(FastPropertyName name)
{
    for (Property& property : m_Properties)
        if (property.nameIndex == name.index)
            return &property;
    return nullptr;
}

void MaterialPropertyBlock::ReportShapeMismatch()
{
    VORTA_ERROR("The material property is different from already stored property.");
}

void MaterialPropertyBlock::SetTexture(FastPropertyName name, int dimension, uint32_t textureID)
{
    Property* property = FindFirst(name);
    if (!property)
    {
        AddTexture(name, dimension, textureID);
        return;
    }
    // Only a single-word property can be overwritten here: writing another shape would leave its
    // descriptor disagreeing with its words.
    if (property->rows != 1 || property->columns != 1 || property->arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    m_Values[property->offset] = textureID;
    property->texDimension = uint8_t(dimension);
}

void MaterialPropertyBlock::SetVector(FastPropertyName name, const float vector[4])
{
    Property* property = FindFirst(name);
    if (!property)
    {
        AddVector(name, vector);
        return;
    }
    if (property->rows != 1 || property->columns != 4 || property->arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    std::memcpy(m_Values.data() + property->offset, vector, 4 * sizeof(float));
}

void MaterialPropertyBlock::SetComponent(FastPropertyName name, float value, int columns, int index)
{
    // Keeps the index inside the four-element array below and inside the stored vector.
    if (columns < 1 || columns > 4 || index < 0 || index >= columns)
        return;
    Property* property = FindFirst(name);
    if (!property)
    {
        // A new property starts with its other components at zero: value 0.5 with 4 columns and
        // index 2 stores 0, 0, 0.5, 0.
        float values[4] = {0, 0, 0, 0};
        values[index] = value;
        AddProperty(name, values, 1, columns, 1);
        return;
    }
    if (property->rows != 1 || property->columns != columns || property->arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    std::memcpy(m_Values.data() + property->offset + index, &value, sizeof(float));
}

void MaterialPropertyBlock::SetColorComponent(FastPropertyName name, float value, int columns, int index)
{
    SetComponent(name, IsLinearColorSpace() ? GammaToLinearSpace(value) : value, columns, index);
}

// Skips descriptors of the same name but another shape, whereas the setters stop at the first
// descriptor of the name. The pointer refers into the value array, so adding a property or
// clearing the block can invalidate it.
const float* MaterialPropertyBlock::Find(FastPropertyName name, int rows, int columns) const
{
    for (const Property& property : m_Properties)
        if (property.nameIndex == name.index && property.rows == rows && property.columns == columns)
            return GetValue(property);
    return nullptr;
}

bool MaterialPropertyBlock::GetColor(FastPropertyName name, ColorRGBAf& outColor) const
{
    const float* values = Find(name, 1, 4);
    if (!values)
        return false;
    outColor.r = values[0];
    outColor.g = values[1];
    outColor.b = values[2];
    outColor.a = values[3];
    // Undoes the conversion made when the colour was added; alpha is stored unconverted and
    // returned as it is.
    if (IsLinearColorSpace())
    {
        outColor.r = LinearToGammaSpace(outColor.r);
        outColor.g = LinearToGammaSpace(outColor.g);
        outColor.b = LinearToGammaSpace(outColor.b);
    }
    return true;
}

uint32_t MaterialPropertyBlock::GetTexture(FastPropertyName name) const
{
    // A nonzero dimension is what marks a texture, so a plain float of the same name is passed
    // over rather than having its bits read as an ID.
    for (const Property& property : m_Properties)
        if (property.nameIndex == name.index && property.texDimension != 0)
            return m_Values[property.offset];
    return 0;
}

void SetMaterialPropertiesOnDevice(GfxDevice& device, const MaterialPropertyBlock& block)
{
    std::vector<ShaderPropertyEntry> entries;
    std::vector<uint32_t> words;
    for (const MaterialPropertyBlock::Property& property : block.GetProperties())
    {
        // The offset is that of the word in the new array, taken before the words are appended.
        // Duplicates of a name are passed on in the order added.
        entries.push_back({property.nameIndex, property.rows, property.columns, property.texDimension,
                           property.arraySize, int32_t(words.size())});
        const size_t count = property.texDimension != 0
                                 ? 1
                                 : size_t(property.rows) * property.columns * size_t(property.arraySize);
        const uint32_t* first = reinterpret_cast<const uint32_t*>(block.GetValue(property));
        words.insert(words.end(), first, first + count);
    }
    device.SetMaterialProperties(entries.data(), entries.size(), words.data(), words.size());
}
