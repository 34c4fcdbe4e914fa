#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

class Object;
class Renderer;

// What the script bindings ask of the light-probe module about a live LightProbes set (197).
// A probe's light is 27 floats: nine spherical-harmonics coefficients for each of red, green
// and blue.
class ILightProbesModule
{
public:
    static constexpr int kLightProbesClassID = 197;
    static constexpr int kCoefficientsPerProbe = 27;
    virtual ~ILightProbesModule() = default;
    virtual int GetCount(Object& probes) = 0;
    virtual int GetCellCount(Object& probes) = 0;
    // GetCount positions and GetCount x 27 coefficients, owned by the set.
    virtual const Vector3f* GetPositions(Object& probes) = 0;
    virtual const float* GetCoefficients(Object& probes) = 0;
    // `count` floats; the module refuses (with its own message) a count other than probes x 27.
    virtual void SetCoefficients(Object& probes, const float* coefficients, size_t count) = 0;
    // Writes the 27 floats of the light at the position (all 0 for a set without cells); the
    // renderer (may be null) remembers the cell the search ended in, to start from it next time.
    virtual void GetInterpolatedLightProbe(Object& probes, const Vector3f& position, Renderer* renderer,
                                           float coefficients[kCoefficientsPerProbe]) = 0;
};

// Null while the module is not part of the player.
ILightProbesModule* GetILightProbesModule();
void SetILightProbesModule(ILightProbesModule* module);
