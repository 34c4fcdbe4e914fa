/*
 * Lays a renderer's property block over a shared material and takes it off again. The constructor
 * finds the pass, then saves the sheet's value and writes the block's for entries that both the
 * pass and the sheet know. The destructor writes the saved values back through the same Write, so
 * the material's hashes are updated in both directions. The material is held by pointer and must
 * outlive this object.
 */
#include "Runtime/Scene/CustomPropertiesOverride.h"

#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>
#include <cstring>

namespace
{
// The property's values in the sheet and how many; 0 when the sheet has no value of that shape.
int ReadSheetValue(const Glyphon::PropertySheet& sheet, FastPropertyName name, int count, float out[16])
{
    const float* values = nullptr;
    if (count == 1)
        values = sheet.GetFloat(name);
    else if (count == 4)
        values = sheet.GetVector(name);
    else
    {
        // The sheet reports its own length here; an array of any other length than 16 is refused,
        // because the copy below takes 16 floats for a matrix.
        int stored = 0;
        values = sheet.GetFloatArray(name, stored);
        if (stored != 16)
            values = nullptr;
    }
    if (values == nullptr)
        return 0;
    std::memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
    return count;
}

// A negative sub-shader index selects the runtime shader's active one, while a negative pass index
// finds nothing. Both are checked against their lists, so a bad index gives null rather than an
// out-of-range read.
Glyphon::Pass* FindPass(Shader* shader, int subShaderIndex, int passIndex)
{
    Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    const int sub = subShaderIndex < 0 ? runtime->activeSubShader : subShaderIndex;
    if (sub < 0 || sub >= static_cast<int>(runtime->subShaders.size()))
        return nullptr;
    const std::vector<Glyphon::Pass*>& passes = runtime->subShaders[static_cast<size_t>(sub)]->passes;
    if (passIndex < 0 || passIndex >= static_cast<int>(passes.size()))
        return nullptr;
    return passes[static_cast<size_t>(passIndex)];
}
} // namespace

CustomPropertiesOverride::CustomPropertiesOverride(const BaseRenderer& renderer, Material& material, Shader* shader,
                                                   int subShaderIndex, int passIndex)
{
    const MaterialPropertyBlockData* block = renderer.GetPropertyBlock();
    if (block == nullptr || block->entries.empty())
        return;
    Glyphon::Pass* pass = FindPass(shader != nullptr ? shader : material.GetShader(), subShaderIndex, passIndex);
    Glyphon::PropertySheet* sheet = material.GetPropertySheet();
    if (pass == nullptr || pass->properties.ids.empty() || sheet == nullptr)
        return;
    // Set before the first Write, which dereferences it. After an early return it stays null,
    // which is harmless because the destructor then finds no saved values.
    m_Material = &material;
    for (const MaterialPropertyBlockData::Entry& entry : block->entries)
    {
        // Textures reach the device's per-draw values only.
        const int count = entry.texDimension != 0                   ? 0
                          : entry.rows == 4 && entry.columns == 4 ? 16
                          : entry.rows == 1 && (entry.columns == 1 || entry.columns == 4) ? entry.columns
                                                                                          : 0;
        const int32_t name = static_cast<int32_t>(entry.nameID);
        // The whole value must lie inside the block: a matrix at offset 8 needs at least 24 stored
        // floats. An entry that fails is skipped alone and the rest still apply.
        if (count == 0 || entry.offset < 0 || static_cast<size_t>(entry.offset) + count > block->values.size() ||
            pass->properties.ids.count(name) == 0)
            continue;
        // A name given twice keeps the first value saved.
        if (std::any_of(m_Saved.begin(), m_Saved.end(), [name](const Saved& s) { return s.name == name; }))
            continue;
        Saved saved{name, count, {}};
        FastPropertyName property;
        property.index = name;
        if (ReadSheetValue(*sheet, property, count, saved.values) == 0)
            continue;
        // Saved before the write replaces the sheet's value. Names without a readable sheet value
        // never get this far, so restoring adds no property.
        m_Saved.push_back(saved);
        Write(name, count, block->values.data() + entry.offset);
    }
}

CustomPropertiesOverride::~CustomPropertiesOverride()
{
    for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
        Write(it->name, it->count, it->values);
}

void CustomPropertiesOverride::Write(int32_t name, int count, const float* values)
{
    Glyphon::PropertySheet* sheet = m_Material->GetPropertySheet();
    if (sheet == nullptr)
        return;
    FastPropertyName property;
    property.index = name;
    if (count == 1)
        sheet->SetFloat(property, values[0]);
    else if (count == 4)
        sheet->SetVector(property, values);
    else
        sheet->SetFloatArray(property, 16, values);
    // Values that state objects are made from select them through the material's state key.
    m_Material->UpdateHashesOnPropertyChange(property);
}
