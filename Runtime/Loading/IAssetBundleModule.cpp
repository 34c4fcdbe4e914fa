/*
 * Holds one module pointer without owning it; setting another deletes nothing.
 */
#include "Runtime/Loading/IAssetBundleModule.h"

namespace
{
IAssetBundleModule* s_Module = nullptr;
}

IAssetBundleModule* GetIAssetBundleModule()
{
    return s_Module;
}

void SetIAssetBundleModule(IAssetBundleModule* module)
{
    s_Module = module;
}
