/*
 * Gives sinks without contiguous memory a fallback that logs and returns null.
 */
#include "Runtime/Loading/CacheWriterBase.h"

#include "Runtime/Core/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    VORTA_ERROR("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
