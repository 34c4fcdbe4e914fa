/*
 * Turns loaded compute shader data into device programs and constant buffers, and dispatches
 * kernels with the values, textures and buffers set by name. After loading, the sizes are checked,
 * then m_Runtime is built in step with m_Kernels, and m_Block holds the contents of all constant
 * buffers end to end. The setters only change this memory; DispatchComputeShader passes it to the
 * device. m_DirtyMask carries from setter to dispatch which constant buffers have changed. Loading
 * again rebuilds the run-time data, so values set before are lost.
 */
#include "Runtime/Shading/ComputeShader.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

#include <cstring>

ComputeKernelRuntime::ComputeKernelRuntime()
{
    // -1 marks a constant buffer the kernel does not bind; DispatchComputeShader tests for it.
    for (int& bindPoint : cbBindPoints)
        bindPoint = -1;
}

void ComputeShader::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "ComputeShader", sizeof(ComputeShader),
                              ProduceObject<ComputeShader>, false);
    ::RegisterTransferFunctions<ComputeShader>();
}

void ComputeShader::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

ComputeShader::ComputeShader(MemLabelId label, int mode) : NamedObject(label, mode) {}

ComputeShader::~ComputeShader()
{
    DestroyRuntimeData();
}

void ComputeShader::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    // Frees the programs and buffers of an earlier load before new handles overwrite them.
    DestroyRuntimeData();
    CreateRuntimeData();
}

// More constant buffers than the run-time data has room for, a kernel with more entries in one
// list, or a constant buffer of a negative size or larger than a device binds cannot be bound;
// such a shader is refused whole (its sizes come from the file: nothing is allocated for them).
bool ComputeShader::FitsTheDataModel() const
{
    if (m_ConstantBuffers.size() > size_t(kMaxComputeConstantBuffers))
        return false;
    for (const ComputeShaderCB& buffer : m_ConstantBuffers)
        if (buffer.byteSize < 0 || buffer.byteSize > kMaxComputeConstantBufferSize)
            return false;
    for (const ComputeShaderKernel& kernel : m_Kernels)
    {
        // CreateRuntimeData indexes the run-time arrays by position in these lists without a
        // further check, so each list has to pass here first.
        const size_t limit = size_t(kMaxComputeKernelResources);
        if (kernel.cbs.size() > limit || kernel.textures.size() > limit || kernel.builtinSamplers.size() > limit ||
            kernel.inBuffers.size() > limit || kernel.outBuffers.size() > limit)
            return false;
    }
    return true;
}

void ComputeShader::CreateRuntimeData()
{
    if (!FitsTheDataModel())
    {
        VORTA_ERROR("Compute shader '%s' has more than %d constant buffers or kernel resources of one kind, or a "
                    "constant buffer above %d bytes; it is not loaded",
                    GetName(), kMaxComputeConstantBuffers, kMaxComputeConstantBufferSize);
        // With the lists empty the shader stays a valid object without kernels, and FindKernel
        // returns -1 for every name.
        m_Kernels.clear();
        m_ConstantBuffers.clear();
        return;
    }
    // Without a device the bind points and the block are still set up; only the device objects are
    // not created.
    GfxDevice* device = GetGfxDevicePtr();
    m_Runtime.resize(m_Kernels.size());
    for (size_t k = 0; k < m_Kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        ComputeKernelRuntime& runtime = m_Runtime[k];
        if (device != nullptr)
            runtime.program = device->CreateComputeProgram(kernel.code.data(), kernel.code.size());
        // Bind points are stored by position in the shader's list of constant buffers, not the
        // kernel's. A kernel that uses only the second of two, at bind point 0, gets -1, 0. A name
        // not in the shader's list is skipped.
        for (const ComputeShaderResource& cb : kernel.cbs)
            for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
                if (m_ConstantBuffers[i].name == cb.name)
                {
                    runtime.cbBindPoints[i] = cb.bindPoint;
                    break;
                }
        for (size_t i = 0; i < kernel.textures.size(); ++i)
            runtime.textureBindPoints[i] = kernel.textures[i].bindPoint;
        // Packs the sampler into the high 16 bits and the bind point into the low 16: sampler 2 at
        // bind point 3 gives 0x00020003. A bind point above 65535 would run into the sampler's
        // bits.
        for (size_t i = 0; i < kernel.builtinSamplers.size(); ++i)
            runtime.builtinSamplers[i] = (uint32_t(kernel.builtinSamplers[i].sampler) << 16) |
                                         uint32_t(kernel.builtinSamplers[i].bindPoint);
        for (size_t i = 0; i < kernel.inBuffers.size(); ++i)
            runtime.inBufferBindPoints[i] = kernel.inBuffers[i].bindPoint;
        // An output starts out marked as a buffer; SetTextureParam sets the flag that makes it a
        // texture.
        for (size_t i = 0; i < kernel.outBuffers.size(); ++i)
            runtime.outBindPoints[i] = uint32_t(kernel.outBuffers[i].bindPoint) & ~kComputeOutputIsTexture;
    }

    m_CBCount = static_cast<int>(m_ConstantBuffers.size());
    // Buffers are packed without padding: sizes 64, 16 and 32 get offsets 0, 64 and 80, and a
    // block of 112 bytes.
    uint64_t total = 0;
    for (int i = 0; i < m_CBCount; ++i)
    {
        m_CBOffsets[i] = static_cast<uint32_t>(total);
        m_CBSizes[i] = static_cast<uint32_t>(m_ConstantBuffers[i].byteSize);
        total += m_CBSizes[i];
    }
    m_Block.assign(static_cast<size_t>(total), 0);
    m_DirtyMask = 0;
    if (device != nullptr && m_CBCount > 0)
        device->CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

void ComputeShader::DestroyRuntimeData()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        for (ComputeKernelRuntime& runtime : m_Runtime)
            device->DestroyComputeProgram(runtime.program);
        // Needs the old count and handles, so both are reset only afterwards. The loaded kernels
        // and constant buffer descriptions stay, ready for CreateRuntimeData.
        if (m_CBCount > 0)
            device->DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    }
    m_Runtime.clear();
    m_Block.clear();
    std::memset(m_CBHandles, 0, sizeof(m_CBHandles));
    m_CBCount = 0;
    m_DirtyMask = 0;
}

// Returns the index the setters and the dispatch take; of kernels with equal names the first wins.
int ComputeShader::FindKernel(FastPropertyName name) const
{
    for (size_t k = 0; k < m_Kernels.size(); ++k)
        if (m_Kernels[k].name == name)
            return static_cast<int>(k);
    return -1;
}

// Values belong to the whole shader, not to one kernel. The search goes on after a match, so a
// name found in several constant buffers is written to each.
void ComputeShader::SetValueParam(FastPropertyName name, size_t byteCount, const void* bytes)
{
    if (bytes == nullptr && byteCount != 0)
        return;
    for (int i = 0; i < m_CBCount; ++i)
        for (const ComputeShaderParam& param : m_ConstantBuffers[i].params)
        {
            if (param.name != name)
                continue;
            const uint64_t size = m_CBSizes[i];
            // Checked before anything is written, as a value running past its buffer would spill
            // into the next one in the block: offset 60 with 16 bytes ends at 76 and is refused in
            // a buffer of 64.
            if (param.offset < 0 || uint64_t(param.offset) >= size || uint64_t(param.offset) + byteCount > size)
                return;
            // One bit per constant buffer, so their number must not exceed the bits of the mask.
            m_DirtyMask |= 1u << i;
            if (byteCount != 0)
                std::memcpy(m_Block.data() + m_CBOffsets[i] + param.offset, bytes, byteCount);
        }
}

void ComputeShader::SetTextureParam(int kernel, FastPropertyName name, TextureID texture)
{
    if (kernel < 0 || kernel >= GetRuntimeKernelCount())
        return;
    const ComputeShaderKernel& stored = m_Kernels[kernel];
    ComputeKernelRuntime& runtime = m_Runtime[kernel];
    for (size_t i = 0; i < stored.textures.size(); ++i)
        if (stored.textures[i].name == name)
        {
            runtime.textureIDs[i] = texture;
            break;
        }
    // Searched even after a match among the textures, since a kernel may list the name as an input
    // and as an output.
    for (size_t i = 0; i < stored.outBuffers.size(); ++i)
        if (stored.outBuffers[i].name == name)
        {
            runtime.outTextureIDs[i] = texture;
            // An output slot has room for a texture ID and a buffer ID, and both are passed on at
            // dispatch; this flag tells which was set last. SetBufferParam clears it.
            runtime.outBindPoints[i] |= kComputeOutputIsTexture;
            break;
        }
}

void ComputeShader::SetBufferParam(int kernel, FastPropertyName name, uint32_t bufferID)
{
    if (kernel < 0 || kernel >= GetRuntimeKernelCount())
        return;
    const ComputeShaderKernel& stored = m_Kernels[kernel];
    ComputeKernelRuntime& runtime = m_Runtime[kernel];
    for (size_t i = 0; i < stored.inBuffers.size(); ++i)
        if (stored.inBuffers[i].name == name)
        {
            runtime.inBufferIDs[i] = bufferID;
            break;
        }
    // The mirror of the output search in SetTextureParam: stores the buffer and turns the slot
    // back into a buffer output.
    for (size_t i = 0; i < stored.outBuffers.size(); ++i)
        if (stored.outBuffers[i].name == name)
        {
            runtime.outBufferIDs[i] = bufferID;
            runtime.outBindPoints[i] &= ~kComputeOutputIsTexture;
            break;
        }
}

void ComputeShader::DispatchComputeShader(int kernel, int x, int y, int z)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Tested before the kernel index, so the error is logged even for an index that would be
    // ignored.
    if (!g_DeviceCaps.hasComputeShaders || device == nullptr)
    {
        VORTA_ERROR("Platform does not support compute shaders");
        return;
    }
    if (kernel < 0 || kernel >= GetRuntimeKernelCount())
        return;
    const ComputeShaderKernel& stored = m_Kernels[kernel];
    const ComputeKernelRuntime& runtime = m_Runtime[kernel];
    // Constants and resources have to be handed over before the dispatch, which runs with what is
    // bound at that point.
    device->UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, m_DirtyMask, m_Block.size(), m_Block.data(),
                                         m_CBSizes, m_CBOffsets, runtime.cbBindPoints);
    // Counts come from the stored lists and IDs from the run-time arrays; they match because both
    // use the same positions.
    device->UpdateComputeResources(
        int(stored.textures.size()), runtime.textureIDs, runtime.textureBindPoints, int(stored.builtinSamplers.size()),
        runtime.builtinSamplers, int(stored.inBuffers.size()), runtime.inBufferIDs, runtime.inBufferBindPoints,
        int(stored.outBuffers.size()), runtime.outBufferIDs, runtime.outTextureIDs, runtime.outBindPoints);
    device->DispatchComputeProgram(runtime.program, uint32_t(x), uint32_t(y), uint32_t(z));
    // Clears only the bits of buffers this kernel binds. With buffers 0 and 1 changed and a kernel
    // binding only 0, the mask goes from 3 to 2, and buffer 1 stays marked for a kernel that binds
    // it.
    for (int i = 0; i < m_CBCount; ++i)
        if (runtime.cbBindPoints[i] >= 0)
            m_DirtyMask &= ~(1u << i);
}
