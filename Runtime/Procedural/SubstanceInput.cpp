#include "Runtime/Procedural/SubstanceInput.h"

#include "Runtime/Core/ISubstanceKit.h"

int GetSubstanceComponentCount(int internalType)
{
    return ISubstanceKit::GetComponentCount(internalType);
}

bool IsSubstanceIntegerType(int internalType)
{
    return ISubstanceKit::IsIntegerType(internalType);
}
