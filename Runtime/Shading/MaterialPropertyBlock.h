#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include <cstdint>
#include <vector>

// Property values a renderer applies over its material for one draw, leaving the material as
// it is: descriptors in the order added, over one array of 32-bit value words (floats, or a
// texture's ID). Lookups take the first descriptor of a name.
class MaterialPropertyBlock
{
public:
    struct Property
    {
        int32_t nameIndex;
        uint8_t rows;
        uint8_t columns;
        // 0 for every property that is no texture.
        uint8_t texDimension;
        int32_t arraySize;
        // Index of the first value word.
        int32_t offset;
    };

    void Clear()
    {
        m_Properties.clear();
        m_Values.clear();
    }

    void AddProperty(FastPropertyName name, const float* values, int rows, int columns, int arraySize);
    void AddFloat(FastPropertyName name, float value) { AddProperty(name, &value, 1, 1, 1); }
    void AddVector(FastPropertyName name, const float vector[4]) { AddProperty(name, vector, 1, 4, 1); }
    // Column by column, 16 floats.
    void AddMatrix(FastPropertyName name, const float matrix[16]) { AddProperty(name, matrix, 4, 4, 1); }
    // Converted to linear (r, g, b) in a linear-space project.
    void AddColor(FastPropertyName name, const ColorRGBAf& color);
    void AddTexture(FastPropertyName name, int dimension, uint32_t textureID);

    // Replace the first property of the name, or append one. A property of another shape is
    // reported and left as it is.
    void SetTexture(FastPropertyName name, int dimension, uint32_t textureID);
    void SetVector(FastPropertyName name, const float vector[4]);
    void SetComponent(FastPropertyName name, float value, int columns, int index);
    void SetFloat(FastPropertyName name, float value) { SetComponent(name, value, 1, 0); }
    void SetColorComponent(FastPropertyName name, float value, int columns, int index);

    // The values of the first property with the name and shape; null when none.
    const float* Find(FastPropertyName name, int rows, int columns) const;
    const float* GetFloat(FastPropertyName name) const { return Find(name, 1, 1); }
    const float* GetVector(FastPropertyName name) const { return Find(name, 1, 4); }
    const float* GetMatrix(FastPropertyName name) const { return Find(name, 4, 4); }
    // Converted back to gamma (r, g, b) in a linear-space project; false when absent.
    bool GetColor(FastPropertyName name, ColorRGBAf& outColor) const;
    // 0 when no texture property of the name exists.
    uint32_t GetTexture(FastPropertyName name) const;

    const std::vector<Property>& GetProperties() const { return m_Properties; }
    const float* GetValue(const Property& property) const
    {
        return reinterpret_cast<const float*>(m_Values.data() + property.offset);
    }

private:
    Property* FindFirst(FastPropertyName name);
    static void ReportShapeMismatch();

    std::vector<Property> m_Properties;
    std::vector<uint32_t> m_Values;
};

class GfxDevice;
// Hands the block's values to the device for its next draw.
void SetMaterialPropertiesOnDevice(GfxDevice& device, const MaterialPropertyBlock& block);
