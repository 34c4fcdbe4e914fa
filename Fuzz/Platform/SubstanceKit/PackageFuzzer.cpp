// Package bytes of any kind go through the kit's linker, and whatever links through one small
// job; the same bytes are also read as a linked binary. Malformed bytes must end as a refusal,
// never as a crash, a sanitizer report or a leak.
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Platform/SubstanceKit/SubstanceKit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void* FuzzAllocate(void*, size_t size, size_t alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void FuzzFree(void*, void* pointer)
{
    std::free(pointer);
}

// Gives every image input a white image of the size and format asked for.
void FuzzImage(void* user, SubstanceHandle*, uint32_t, SubstanceTextureInputDesc* desc)
{
    auto& buffer = *static_cast<std::vector<uint8_t>*>(user);
    buffer.assign(size_t(desc->requestedWidth) * desc->requestedHeight * 8, 0xFF);
    desc->image.pixels = buffer.data();
    desc->image.width = uint16_t(desc->requestedWidth);
    desc->image.height = uint16_t(desc->requestedHeight);
    desc->image.format = desc->requestedFormat;
}

// Computes the handle's small outputs (at most 64 x 64) once.
void RunSmallJob(SubstanceKit& kit, SubstanceHandle* handle)
{
    std::vector<uint32_t> small;
    SubstanceOutputDesc desc;
    for (uint32_t i = 0; kit.GetOutputDesc(handle, i, &desc) == 0; ++i)
    {
        if (desc.width <= 64 && desc.height <= 64)
            small.push_back(desc.outputId);
    }
    if (small.empty())
        return;
    kit.PushOutputs(handle, ISubstanceKit::kOutputsCompute, small.data(), uint32_t(small.size()), 0);
    kit.Start(handle, 0);
    SubstanceOutputData data;
    if (kit.GetOutput(handle, 2, small[0], 1, &data) == 0)
        std::free(data.pixels);
    kit.End(handle);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SubstanceKit kit;
    std::vector<uint8_t> imageBuffer;
    SubstanceContext* context = nullptr;
    kit.CreateContext(&context, &imageBuffer, ISubstanceKit::kContextVersion, 0);
    ISubstanceKit::Callback callback;
    callback.allocate = FuzzAllocate;
    kit.SetCallback(context, ISubstanceKit::kCallbackMalloc, callback);
    callback.release = FuzzFree;
    kit.SetCallback(context, ISubstanceKit::kCallbackFree, callback);
    callback.inputImage = FuzzImage;
    kit.SetCallback(context, ISubstanceKit::kCallbackInputImage, callback);

    // Size 0 would make the kit trust the length the bytes state, which only its own binaries may.
    SubstanceHandle* handle = nullptr;
    if (size != 0 && kit.CreateHandle(&handle, context, data, size, 0) == 0)
    {
        RunSmallJob(kit, handle);
        kit.ReleaseHandle(handle);
    }

    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinker* linker = nullptr;
    kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform);
    kit.CreateLinker(&linker, linkerContext);
    SubstanceFormat::Package package;
    std::string error;
    if (kit.PushAssemblyMemory(linker, data, size) == 0 && SubstanceFormat::ReadPackage(data, size, package, error))
    {
        kit.SelectOutputs(linker, 2, 0);
        for (const SubstanceFormat::Graph& graph : package.graphs)
            for (const SubstanceFormat::Output& output : graph.outputs)
            {
                SubstanceChannelMapping mapping;
                for (uint32_t c = 0; c < 4; ++c)
                {
                    mapping.channels[c].output = output.id;
                    mapping.channels[c].channel = c;
                }
                uint32_t id = 0;
                kit.SetOutputFormat(linker, &id, (output.id & 1) != 0 ? ISubstanceKit::kFormatPVRTC4 : ISubstanceKit::kFormatRGBA8, 0, 2, &mapping);
                kit.SelectOutputs(linker, 1, output.id);
            }
        const void* linked = nullptr;
        size_t linkedSize = 0;
        if (kit.Link(linker, &linked, &linkedSize) == 0)
        {
            // A binary the kit linked must make a handle, with its size and without.
            if (kit.CreateHandle(&handle, context, linked, linkedSize % 2 == 0 ? linkedSize : 0, 0) != 0)
                std::abort();
            RunSmallJob(kit, handle);
            kit.ReleaseHandle(handle);
        }
    }
    kit.ReleaseLinker(linker);
    kit.ReleaseLinkerContext(linkerContext);
    kit.ReleaseContext(context);
    return 0;
}
