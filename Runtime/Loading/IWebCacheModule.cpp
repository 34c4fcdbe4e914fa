// VORTA_OWN_UNIT: its s_Module is another module interface's name for its module.
#include "Runtime/Loading/IWebCacheModule.h"

namespace
{
IWebCacheModule* s_Module = nullptr;
}

IWebCacheModule* GetIWebCacheModule()
{
    return s_Module;
}

void SetIWebCacheModule(IWebCacheModule* module)
{
    s_Module = module;
}
