// A light-probe module for the managed tests while the real one is still to come: a set of two
// probes and one cell behind the module interface the bindings use, and a LightProbes object
// (class 197) for scripts to hold.

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/ILightProbesModule.h"
#include "Runtime/Scene/Renderer.h"

#include <string>
#include <vector>

namespace
{
// Two probes at (0, 0, 0) and (1, 0, 0); probe p's coefficient k is p * 100 + k. The interpolated
// light is the position's x in every coefficient, and a renderer is told so by its name.
class TestLightProbesModule final : public ILightProbesModule
{
public:
    std::vector<Vector3f> positions{Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    std::vector<float> coefficients;
    std::string queries;

    TestLightProbesModule()
    {
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < kCoefficientsPerProbe; ++k)
                coefficients.push_back(float(p * 100 + k));
    }
    int GetCount(Object&) override { return int(positions.size()); }
    int GetCellCount(Object&) override { return 1; }
    const Vector3f* GetPositions(Object&) override { return positions.data(); }
    const float* GetCoefficients(Object&) override { return coefficients.data(); }
    void SetCoefficients(Object&, const float* values, size_t count) override
    {
        if (count != coefficients.size())
        {
            VORTA_ERROR("Number of coefficient sets (%i) has to be equal to current light probe count (%i).",
                        int(count / kCoefficientsPerProbe), int(positions.size()));
            return;
        }
        coefficients.assign(values, values + count);
    }
    void GetInterpolatedLightProbe(Object&, const Vector3f& position, Renderer* renderer,
                                   float out[kCoefficientsPerProbe]) override
    {
        for (int k = 0; k < kCoefficientsPerProbe; ++k)
            out[k] = position.x;
        queries += renderer != nullptr ? renderer->GetName() : "(none)";
        queries += ";";
    }
};

TestLightProbesModule* s_Module = nullptr;
int s_Probes = 0;

MonoObject* LightProbesProbe_Install()
{
    if (s_Module == nullptr)
    {
        s_Module = new TestLightProbesModule();
        SetILightProbesModule(s_Module);
    }
    Object* probes = Object::CreateByClassID(ILightProbesModule::kLightProbesClassID, 0, kMemBaseObject,
                                             kCreateObjectDefault);
    if (probes == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(probes);
    s_Probes = probes->GetInstanceID();
    return GetManagedWrapperForObject(probes);
}

MonoString* LightProbesProbe_Queries()
{
    return NewScriptingString(s_Module != nullptr ? s_Module->queries.c_str() : "");
}

void LightProbesProbe_Remove()
{
    if (Object* probes = Object::FindLoaded(s_Probes))
        DestroyObjectNow(probes);
    s_Probes = 0;
    SetILightProbesModule(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
} // namespace

void RegisterLightProbesProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::Install", reinterpret_cast<const void*>(&LightProbesProbe_Install));
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::Queries", reinterpret_cast<const void*>(&LightProbesProbe_Queries));
    mono_add_internal_call("VortaEngineTests.LightProbesProbe::Remove", reinterpret_cast<const void*>(&LightProbesProbe_Remove));
}
