#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseRenderer;
class Material;
class Shader;

// A renderer's property block laid over the material for the application of one pass: the
// values the pass reads (floats, colours, matrices) that the material's sheet holds are replaced
// for as long as this lives and put back when it goes, so the pass's state and combiners see the
// block while the shared material keeps its own values. Properties the sheet lacks are left to
// the device's per-draw values. Nothing without a block.
class CustomPropertiesOverride
{
public:
    CustomPropertiesOverride(const BaseRenderer& renderer, Material& material, Shader* shader, int subShaderIndex,
                             int passIndex);
    ~CustomPropertiesOverride();
    CustomPropertiesOverride(const CustomPropertiesOverride&) = delete;
    CustomPropertiesOverride& operator=(const CustomPropertiesOverride&) = delete;

    size_t GetOverriddenCount() const { return m_Saved.size(); }

private:
    struct Saved
    {
        int32_t name;
        int count;
        float values[16];
    };
    void Write(int32_t name, int count, const float* values);

    Material* m_Material = nullptr;
    std::vector<Saved> m_Saved;
};
