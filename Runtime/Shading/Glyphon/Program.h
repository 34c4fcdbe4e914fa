#pragma once

#include "Runtime/Shading/GpuProgram.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ShaderErrors;

namespace Glyphon
{
class PropertySheet;
struct PassPropertySet;

// The device's form of a channel map and back; 255 in this form is -1 (unbound) in the device's.
void ToDeviceChannelMap(const VertexChannelMap& map, ::VertexChannelMap& out);
void FromDeviceChannelMap(const ::VertexChannelMap& map, VertexChannelMap& out);
// Adds the ordinary property IDs the parameters read to the pass set, with their value bytes.
void RecordParameterProperties(GpuProgramParameters& parameters, PassPropertySet& passSet);

// One compiled variant of a program text.
class SubProgram
{
public:
    // Creates the GPU program of the text through the device and takes over the parameters and
    // the channel map the device made for it; the device's messages go to errors.
    static std::unique_ptr<SubProgram> Create(const std::string& programText, ShaderErrors& errors);

    GpuProgram* GetGpuProgram() const { return m_GpuProgram.get(); }
    // The parameter set of a fog mode (0-3); all four are one set unless the device asked for
    // one per fog mode.
    GpuProgramParameters& GetParameters(int fogMode = 0) { return *m_Parameters[fogMode & 3]; }
    // Replaces the sets: four separate ones when perFogMode is set, else one shared by all.
    void ResetParameters(bool perFogMode);
    bool HasPerFogModeParameters() const { return m_Parameters[0] != m_Parameters[1]; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    const VertexChannelMap& GetChannels() const { return m_Channels; }
    // The channels in the device's form, kept in step with GetChannels by UpdateDeviceChannels.
    ::VertexChannelMap& GetDeviceChannels() { return m_DeviceChannels; }
    void UpdateDeviceChannels() { ToDeviceChannelMap(m_Channels, m_DeviceChannels); }
    // Binds the texture-coordinate inputs of the texture parameters by their generation modes.
    void BindChannels(VertexChannelMap& map, const PropertySheet& sheet) const;

private:
    std::unique_ptr<GpuProgram> m_GpuProgram;
    std::shared_ptr<GpuProgramParameters> m_Parameters[4];
    VertexChannelMap m_Channels;
    ::VertexChannelMap m_DeviceChannels;
};

// The variants of one program, one per keyword combination, with the draw-time choice among them.
// Shared by the passes that use it; released through Release().
class Program
{
public:
    explicit Program(int capacity);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

    // Takes the variant; a variant without a supported GPU program is dropped and marks the
    // program as partly failed (except on renderer kind 4).
    void AddSubProgram(std::unique_ptr<SubProgram> subProgram, uint64_t keywordMask);
    bool IsSupported() const { return m_HasVariants && !m_SomeVariantFailed; }
    // The variant that best matches the given active keyword mask; null without variants.
    SubProgram* GetMatchingSubProgram(uint64_t activeKeywords);
    // Reads the global keyword set.
    SubProgram* GetMatchingSubProgram();
    void UpdateUsesShadowKeywords();
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    uint32_t GetChannels();
    void BindChannels(VertexChannelMap& map, const PropertySheet& sheet) const;

    int GetVariantCount() const { return int(m_Variants.size()); }
    SubProgram* GetVariant(int index) const { return m_Variants[index].get(); }
    uint64_t GetVariantMask(int index) const { return m_Masks[index]; }

private:
    ~Program() = default;

    std::atomic<int> m_RefCount{1};
    size_t m_Capacity;
    std::vector<std::unique_ptr<SubProgram>> m_Variants;
    std::vector<uint64_t> m_Masks;
    uint64_t m_CachedMask = 0;
    int m_CachedIndex = -1;
    bool m_HasVariants = false;
    bool m_SomeVariantFailed = false;
    bool m_UsesShadowKeywords = false;
};
} // namespace Glyphon
