#include "Runtime/Shading/Glyphon/PropertySheet.h"

namespace Glyphon
{
float PropertySheet::ResolveFloat(int32_t id) const
{
    if (const float* value = FindFloat(id))
        return *value;
    if (this != &GetGlobalPropertySheet())
        if (const float* value = GetGlobalPropertySheet().FindFloat(id))
            return *value;
    return 0.0f;
}

void PropertySheet::ResolveVector(int32_t id, float out[4]) const
{
    const float* value = FindVector(id);
    if (value == nullptr && this != &GetGlobalPropertySheet())
        value = GetGlobalPropertySheet().FindVector(id);
    for (int i = 0; i < 4; ++i)
        out[i] = value ? value[i] : 0.0f;
}

const TexEnvInfo* PropertySheet::ResolveTexEnv(int32_t id) const
{
    const TexEnvInfo* info = FindTexEnv(id);
    if (info == nullptr && this != &GetGlobalPropertySheet())
        info = GetGlobalPropertySheet().FindTexEnv(id);
    return info;
}

PropertySheet& GetGlobalPropertySheet()
{
    static PropertySheet sheet;
    return sheet;
}
} // namespace Glyphon
