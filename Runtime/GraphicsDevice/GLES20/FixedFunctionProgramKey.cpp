/*
 * Orders fixed-function keys for the vertex shader, fragment shader and program caches, and resets
 * a key to its defaults. Each ordering passes its own choice of fields through a Comparison. A
 * field left out makes keys that differ only there share an entry, so a field that starts to shape
 * a shader's text must be added to that shader's ordering and to ProgramLess.
 */
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramKey.h"

namespace
{
// Compares field after field; the first difference decides.
class Comparison
{
public:
    template <typename T>
    Comparison& Then(T a, T b)
    {
        if (m_Decided)
            return *this;
        if (a < b)
        {
            m_Decided = true;
            m_Less = true;
        }
        else if (b < a)
            m_Decided = true;
        return *this;
    }
    // False for equal keys as well as for greater ones, as std::map requires.
    bool Less() const { return m_Less; }

private:
    bool m_Decided = false;
    bool m_Less = false;
};

void CompareVertexFields(Comparison& c, const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b,
                         bool withPoints)
{
    c.Then(a.lighting, b.lighting)
        .Then(a.separateSpecular, b.separateSpecular)
        .Then<int>(static_cast<int8_t>(a.lightCount), static_cast<int8_t>(b.lightCount))
        .Then(a.allLightsDirectional, b.allLightsDirectional)
        .Then(a.lightTypes, b.lightTypes)
        .Then(a.textureMatrixFlags, b.textureMatrixFlags)
        .Then(a.colorFromUniform, b.colorFromUniform)
        .Then(a.ambientDiffuseFromVertexColor, b.ambientDiffuseFromVertexColor)
        .Then(a.emissionFromVertexColor, b.emissionFromVertexColor)
        .Then<int>(a.fogMode, b.fogMode);
    if (withPoints)
        c.Then(a.points, b.points);
    c.Then(a.stageCount, b.stageCount);
}

// Stages at or beyond stageCount are not compared, so leftover values there cannot split a cache
// entry. If the counts differ, the result is already decided and these calls change nothing.
void CompareStages(Comparison& c, const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b,
                   bool withCombiners)
{
    // Equal so far means equal stage counts.
    for (int stage = 0; stage < a.stageCount && stage < kMaxFixedFunctionStages; ++stage)
    {
        c.Then(a.cubeTexture[stage], b.cubeTexture[stage]).Then(a.texGenMode[stage], b.texGenMode[stage]);
        // Compared as unsigned, so a cleared combiner of -1 becomes 0xFFFFFFFF and sorts last.
        if (withCombiners)
            c.Then(static_cast<uint32_t>(a.colorCombiners[stage]), static_cast<uint32_t>(b.colorCombiners[stage]))
                .Then(static_cast<uint32_t>(a.alphaCombiners[stage]), static_cast<uint32_t>(b.alphaCombiners[stage]));
    }
}
} // namespace

// The members have no initializers, so each one must be set here; a missed one would leave the
// orderings comparing an indeterminate value.
void FixedFunctionProgramKey::Clear()
{
    for (int stage = 0; stage < kMaxFixedFunctionStages; ++stage)
    {
        colorCombiners[stage] = -1;
        alphaCombiners[stage] = -1;
        cubeTexture[stage] = false;
        texGenMode[stage] = 0;
    }
    stageCount = 0;
    lightTypes = 0;
    textureMatrixFlags = 0;
    lightCount = 0;
    fogMode = 0;
    alphaTest = 0;
    lighting = false;
    separateSpecular = true;
    allLightsDirectional = false;
    points = false;
    colorFromUniform = false;
    ambientDiffuseFromVertexColor = false;
    emissionFromVertexColor = false;
}

bool FixedFunctionProgramKey::VertexLess::operator()(const FixedFunctionProgramKey& a,
                                                     const FixedFunctionProgramKey& b) const
{
    Comparison c;
    CompareVertexFields(c, a, b, true);
    CompareStages(c, a, b, false);
    return c.Less();
}

bool FixedFunctionProgramKey::FragmentLess::operator()(const FixedFunctionProgramKey& a,
                                                       const FixedFunctionProgramKey& b) const
{
    // Lighting, points and texture matrix fields are left out, so keys that differ only in those
    // share a fragment shader.
    Comparison c;
    c.Then<int>(a.fogMode, b.fogMode).Then(a.stageCount, b.stageCount);
    CompareStages(c, a, b, true);
    c.Then<int>(static_cast<int8_t>(a.alphaTest), static_cast<int8_t>(b.alphaTest));
    return c.Less();
}

bool FixedFunctionProgramKey::ProgramLess::operator()(const FixedFunctionProgramKey& a,
                                                      const FixedFunctionProgramKey& b) const
{
    // Covers the fields of both shader orderings together, so keys equal here are equal in those
    // two as well. The shared part skips points, which is compared last instead.
    Comparison c;
    CompareVertexFields(c, a, b, false);
    CompareStages(c, a, b, true);
    c.Then<int>(static_cast<int8_t>(a.alphaTest), static_cast<int8_t>(b.alphaTest)).Then(a.points, b.points);
    return c.Less();
}
