#include "Runtime/Procedural/ProceduralModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"

void RegisterProceduralClasses()
{
    SubstanceArchive::EnrolClass();
    ProceduralMaterial::EnrolClass();
    ProceduralTexture::EnrolClass();
}

void RegisterProceduralModule()
{
    AddModuleClassEnrolment(RegisterProceduralClasses);
}
