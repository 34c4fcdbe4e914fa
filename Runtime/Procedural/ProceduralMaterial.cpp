#include "Runtime/Procedural/ProceduralMaterial.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shading/Shader.h"

ProceduralMaterial::ProceduralMaterial(MemLabelId label, int mode) : Material(label, mode)
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        m_LoadGeneration = system->GetLoadGeneration();
}

void ProceduralMaterial::RegisterClass()
{
    if (Object::FindClassInfo(Material::kClassID) == nullptr)
        Material::RegisterClass();
    Object::RegisterClassType(kClassID, Material::kClassID, "ProceduralMaterial", sizeof(ProceduralMaterial),
                              ProduceObject<ProceduralMaterial>, false);
    ::RegisterTransferFunctions<ProceduralMaterial>();
}

void ProceduralMaterial::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void ProceduralMaterial::AfterRead()
{
    m_Flags &= ~kFlagClearedOnRead;
    for (SubstanceInput& input : m_Inputs)
        input.flags = (input.flags & ~SubstanceInput::kCached) | SubstanceInput::kReapply;
}

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}
