/*
 * Holds one process-wide pointer; a new kit replaces it without deletion.
 */
#include "Runtime/Core/ISubstanceKit.h"

namespace
{
ISubstanceKit* s_SubstanceKit = nullptr;
} // namespace

ISubstanceKit* GetSubstanceKit()
{
    return s_SubstanceKit;
}

void SetSubstanceKit(ISubstanceKit* kit)
{
    s_SubstanceKit = kit;
}
