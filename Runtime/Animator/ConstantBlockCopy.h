#pragma once

#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"

#include <cstdint>

// Copies a constant (whose records may live in any allocator) into one block of an asset's
// allocator, through the constant's stored form: written from wherever it lives, then read twice,
// once to learn the block's size and once into a chunk of exactly that size, so that every record
// lands in one 16-aligned block. `maximumMemory` bounds the memory a stored form of so many bytes
// can take. Returns the copy (owned by `allocator`) and its block size in `size`; null with size 0
// when the block cannot be had.
template <class Constant>
Constant* CopyConstantIntoBlock(const Constant& constant, const char* fieldName, kinetra::memory::ChainedAllocator& allocator,
                                std::uint64_t (*maximumMemory)(std::uint64_t), std::uint32_t& size)
{
    dynamic_array<std::uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Open(&sink);
        writer.Transfer(const_cast<Constant&>(constant), fieldName);
        writer.GetWriter().Finish();
    }
    const auto readInto = [&](kinetra::memory::ChainedAllocator& into) -> Constant* {
        Constant* copy = kinetra::memory::Construct<Constant>(into, kinetra::memory::kVectorAlignment);
        if (copy == nullptr)
            return nullptr;
        MemoryCacheReader source(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Open(&source, 0, bytes.size());
        kinetra::memory::TransferAllocatorScope scope(into);
        reader.Transfer(*copy, fieldName);
        const bool read = !reader.HasFailed();
        reader.GetReader().End();
        return read ? copy : nullptr;
    };
    std::uint64_t measured = 0;
    {
        kinetra::memory::ChainedAllocator measure(4096);
        const std::uint64_t bound = maximumMemory(bytes.size());
        if (bound <= UINT32_MAX && measure.Reserve(static_cast<std::uint32_t>(bound)) && readInto(measure) != nullptr &&
            measure.GetCurrentChunk() == measure.GetFirstChunk())
            measured = static_cast<std::uint64_t>(measure.GetPosition() - measure.GetFirstChunk()->dataStart);
    }
    size = static_cast<std::uint32_t>(measured);
    Constant* copy = nullptr;
    // A request needs its alignment's slack at the end of a chunk: 15 bytes more keep the last
    // record in the same chunk.
    if (size != 0 && allocator.Reserve(size + kinetra::memory::kVectorAlignment - 1))
        copy = readInto(allocator);
    if (copy == nullptr)
        size = 0;
    return copy;
}
