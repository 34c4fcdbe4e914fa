#pragma once

#include <cstdint>
#include <limits>
#include <new>

namespace kinetra::memory
{
// Where the animation runtime's records come from. Every create function takes one as its last
// argument and its destroy function gives each block back to the same one. Records are plain, so
// there is no virtual destructor: an allocator is never deleted through this interface.
class Allocator
{
public:
    // Alignment is a power of two. Null when the block cannot be had; the allocator has said why.
    virtual void* Allocate(std::uint32_t size, std::uint32_t alignment) = 0;
    // Null is accepted and does nothing.
    virtual void Deallocate(void* address) = 0;

protected:
    Allocator() = default;
    ~Allocator() = default;
    Allocator(const Allocator&) = default;
    Allocator& operator=(const Allocator&) = default;
};

// Alignment 16 for records holding four-float vectors (transforms, poses, memories of
// transforms), 4 for all others.
constexpr std::uint32_t kDefaultAlignment = 4;
constexpr std::uint32_t kVectorAlignment = 16;

constexpr bool IsPowerOfTwo(std::uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Logs that `count` elements of `elementSize` bytes exceed what one allocation can hold.
void ReportArrayTooLarge(std::uint64_t count, std::uint64_t elementSize);

// The alignment a record is placed on: the one asked for, and never less than its type's own (a
// record holding pointers asked for at 4 would otherwise sit between two words in a packing
// allocator).
template <typename T>
constexpr std::uint32_t RecordAlignment(std::uint32_t alignment)
{
    return alignment > alignof(T) ? alignment : static_cast<std::uint32_t>(alignof(T));
}

// One record with its default values, or null (nothing written) when the allocator has no block.
// The record belongs to the caller, who gives it back with `Deallocate` on the same allocator.
template <typename T>
T* Construct(Allocator& allocator, std::uint32_t alignment)
{
    static_assert(sizeof(T) <= std::numeric_limits<std::uint32_t>::max());
    void* address = allocator.Allocate(static_cast<std::uint32_t>(sizeof(T)), RecordAlignment<T>(alignment));
    return address == nullptr ? nullptr : ::new (address) T;
}

// `count` elements, each with its type's default values (plain numbers are left as the block
// holds them), or null: for a count of 0 without allocating, and when no block can be had.
template <typename T>
T* ConstructArray(Allocator& allocator, std::uint32_t count, std::uint32_t alignment)
{
    if (count == 0)
        return nullptr;
    const std::uint64_t bytes = std::uint64_t{count} * sizeof(T);
    if (bytes > std::numeric_limits<std::uint32_t>::max())
    {
        ReportArrayTooLarge(count, sizeof(T));
        return nullptr;
    }
    void* address = allocator.Allocate(static_cast<std::uint32_t>(bytes), RecordAlignment<T>(alignment));
    if (address == nullptr)
        return nullptr;
    return ::new (address) T[count];
}
} // namespace kinetra::memory
