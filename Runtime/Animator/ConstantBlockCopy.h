#pragma once

#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"

#include <cstdint>
#include <type_traits>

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

// Reads or writes an asset's constant as the field `fieldName`. `ensure`(bound) makes the asset's
// constant in `allocator`, reserving at most `bound` bytes, and returns it or null. A read reserves
// no more than the stream's remaining bytes can make (`maximumMemory`); a write without a constant
// makes the default one, which one ordinary chunk holds. When the constant cannot be had, a read
// fails and a write still puts down a complete default constant, so the stream keeps its shape.
// Type trees and the reference pass see a default constant built on the spot. `kind` and `name`
// name the asset in the error.
template <class Constant, class TransferFunction, class Ensure>
void TransferConstantBlock(TransferFunction& transfer, const char* fieldName, kinetra::memory::ChainedAllocator& allocator,
                           std::uint32_t chunkSize, std::uint64_t (*maximumMemory)(std::uint64_t), Ensure ensure,
                           const char* kind, const char* name)
{
    constexpr bool kReads = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool kWrites = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    if constexpr (kReads || kWrites)
    {
        if (transfer.HasFailed())
            return;
        std::uint64_t bound = chunkSize;
        if constexpr (kReads)
            bound = maximumMemory(transfer.GetBytesLeft());
        Constant* constant = ensure(bound);
        if (constant == nullptr)
        {
            VORTA_ERROR("The %s \"%s\" cannot allocate its constant", kind, name);
            if constexpr (kReads)
                transfer.GetReader().MarkFailed();
            else
            {
                kinetra::memory::ChainedAllocator scratch(chunkSize);
                kinetra::memory::TransferAllocatorScope scope(scratch);
                Constant defaults;
                transfer.Transfer(defaults, fieldName);
            }
            return;
        }
        kinetra::memory::TransferAllocatorScope scope(allocator);
        transfer.Transfer(*constant, fieldName);
    }
    else
    {
        Constant defaults;
        transfer.Transfer(defaults, fieldName);
    }
}
