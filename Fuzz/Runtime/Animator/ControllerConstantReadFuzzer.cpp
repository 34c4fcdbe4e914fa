// libFuzzer target over the stored form of controller constants: each input is read into a fresh
// constant from a chained allocator. One that reads and passes validation is written back and read
// again. Whatever the bytes, nothing may fault or leak.
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/MemoryCacheReader.h"
#include "Runtime/Loading/MemoryCacheWriter.h"

#include <cstdint>
#include <string>

namespace
{
using kinetra::controller::ControllerConstant;
using kinetra::memory::ChainedAllocator;

bool Read(dynamic_array<uint8_t>& bytes, ControllerConstant& constant, ChainedAllocator& allocator)
{
    kinetra::memory::TransferAllocatorScope scope(allocator);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(kNoTransferFlags);
    transfer.GetReader().Open(&reader, 0, bytes.size());
    transfer.Transfer(constant, "m_Controller");
    return !transfer.HasFailed();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    ChainedAllocator allocator(4096);
    ControllerConstant constant;
    if (!Read(bytes, constant, allocator))
        return 0;
    std::string error;
    if (!kinetra::controller::ValidateControllerConstant(constant, error))
        return 0;
    dynamic_array<uint8_t> written;
    {
        MemoryCacheWriter sink(written);
        BinaryWriteTransfer transfer(kNoTransferFlags);
        transfer.GetWriter().Open(&sink);
        transfer.Transfer(constant, "m_Controller");
        if (!transfer.GetWriter().Finish())
            return 0;
    }
    ChainedAllocator againAllocator(4096);
    ControllerConstant again;
    Read(written, again, againAllocator);
    return 0;
}
