#pragma once

// The check a benchmark makes before timing that its engine side and its reference left the
// same records: equal to the byte, so that a NaN or a negative zero counts as a difference too.

#include <cstddef>
#include <cstring>

namespace bench
{
template <class T>
bool SameBytes(const T* a, const T* b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}
} // namespace bench
