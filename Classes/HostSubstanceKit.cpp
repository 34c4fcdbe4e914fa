/*
 * Lends the engine one static kit, and withdraws it only while it is still the installed one.
 */
#include "Classes/HostSubstanceKit.h"

#include "Platform/SubstanceKit/SubstanceKit.h"

namespace
{
SubstanceKit s_Kit;
} // namespace

void InstallHostSubstanceKit()
{
    SetSubstanceKit(&s_Kit);
}

void RemoveHostSubstanceKit()
{
    if (GetSubstanceKit() == &s_Kit)
        SetSubstanceKit(nullptr);
}
