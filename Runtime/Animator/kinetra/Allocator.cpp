/*
 * Logs the refusal ConstructArray makes, before it allocates, when an array's byte count does not
 * fit in 32 bits.
 */
#include "Runtime/Animator/kinetra/Allocator.h"

#include "Runtime/Core/LogAssert.h"

namespace kinetra::memory
{
void ReportArrayTooLarge(std::uint64_t count, std::uint64_t elementSize)
{
    VORTA_ERROR("An array of %llu elements of %llu bytes exceeds the 4 GiB one allocation can hold",
                static_cast<unsigned long long>(count), static_cast<unsigned long long>(elementSize));
}
} // namespace kinetra::memory
