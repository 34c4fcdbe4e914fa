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

PropertySheet& GetGlobalPropertySheet()
{
    static PropertySheet sheet;
    return sheet;
}
} // namespace Glyphon
