// A procedural material's input values as preset text (the text format is ProceduralPreset's).
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralPreset.h"
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>

void ProceduralMaterial::SetNamedValue(const std::string& name, const float value[4])
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (system == nullptr)
        return;
    {
        Mutex::AutoLock lock(GetInputsMutex());
        if (FindInput(name) == nullptr)
            return;
    }
    // Not under the inputs lock: the system may wait for the worker, which takes that lock.
    SubstanceInputValue queued;
    std::copy(value, value + 4, queued.scalar);
    system->SetInputValue(this, name, queued);
}

std::string ProceduralMaterial::GetPreset()
{
    Mutex::AutoLock lock(GetInputsMutex());
    return WritePresetText(m_Inputs);
}

bool ProceduralMaterial::SetPreset(const std::string& text)
{
    // The lines are matched against a copy: setting a value may apply it at once, under the lock.
    std::vector<SubstanceInput> inputs;
    {
        Mutex::AutoLock lock(GetInputsMutex());
        inputs = m_Inputs;
    }
    const bool accepted = ReadPresetText(text, inputs, [this](const std::string& name, const float* values, int count) {
        float value[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        std::copy(values, values + std::min(count, 4), value);
        SetNamedValue(name, value);
    });
    if (accepted)
        RebuildTextures();
    return accepted;
}
