/*
 * Holds one program-wide copy of the display table, replaced whole by SetDisplayServices.
 */
#include "Runtime/Core/DisplayServices.h"

namespace
{
DisplayServices s_DisplayServices;
}

void SetDisplayServices(const DisplayServices& services)
{
    s_DisplayServices = services;
}

const DisplayServices& GetDisplayServices()
{
    return s_DisplayServices;
}
