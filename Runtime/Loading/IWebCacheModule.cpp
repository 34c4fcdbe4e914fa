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
