#pragma once

#include <cstdint>
#include <vector>

class GpuProgramParameters;

// The bytes last uploaded to each uniform location of one linked program, so that a vector
// whose value did not change is not uploaded again.
class UniformCacheGLES20
{
public:
    // One 16-byte slot per location up to the largest vector location of the parameters, the
    // "vorta_Scale" location and the fog locations; every slot starts as 0xFF bytes, which no
    // upload matches.
    void Create(GpuProgramParameters& parameters, int fogParamsLocation, int fogColorLocation,
                int fogDepthLocation = -1);
    void Clear() { m_Slots.clear(); }
    int GetSlotCount() const { return static_cast<int>(m_Slots.size()); }

    // Uploads the first `components` floats at the location unless they equal the last upload;
    // integer parameters are converted by truncation and uploaded as integers.
    void Set(int components, bool integer, int location, const float* values);
    void Set1(bool integer, int location, const float* values) { Set(1, integer, location, values); }
    void Set2(bool integer, int location, const float* values) { Set(2, integer, location, values); }
    void Set3(bool integer, int location, const float* values) { Set(3, integer, location, values); }
    void Set4(bool integer, int location, const float* values) { Set(4, integer, location, values); }

private:
    struct Slot
    {
        float values[4];
    };
    std::vector<Slot> m_Slots;
};
