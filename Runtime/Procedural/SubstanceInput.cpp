/*
 * Classifies the kit's input types and converts input scalars to integers without overflow.
 */
#include "Runtime/Procedural/SubstanceInput.h"

#include "Runtime/Core/ISubstanceKit.h"

#include <climits>
#include <cmath>

int GetSubstanceComponentCount(int internalType)
{
    return ISubstanceKit::GetComponentCount(internalType);
}

bool IsSubstanceIntegerType(int internalType)
{
    return ISubstanceKit::IsIntegerType(internalType);
}

int SubstanceScalarToInteger(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float, INT_MAX rounds up to 2147483648, which the cast cannot hold, hence >=.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
