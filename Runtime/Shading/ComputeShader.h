#pragma once

#include "Runtime/Core/NamedObject.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

// The stored description of a compute shader: kernels with the resources they bind by name,
// and the layout of the constant buffers they read.
struct ComputeShaderResource
{
    FastPropertyName name;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderKernel
{
    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<uint8_t> code;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code", 1);
        transfer.Align();
    }
};

struct ComputeShaderParam
{
    FastPropertyName name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    FastPropertyName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

// Room per shader for constant buffers, and per kernel in each of its resource lists.
constexpr int kMaxComputeConstantBuffers = 16;
constexpr int kMaxComputeKernelResources = 16;
// The largest constant buffer a device binds (4096 four-float registers).
constexpr int kMaxComputeConstantBufferSize = 65536;
// Set in an output bind point while a texture, not a buffer, is bound to that slot.
constexpr uint32_t kComputeOutputIsTexture = 0x80000000u;

// What a loaded kernel binds on the device; built from the stored kernel at awake.
struct ComputeKernelRuntime
{
    uintptr_t program = 0;
    int cbBindPoints[kMaxComputeConstantBuffers];
    int textureBindPoints[kMaxComputeKernelResources] = {};
    TextureID textureIDs[kMaxComputeKernelResources] = {};
    uint32_t builtinSamplers[kMaxComputeKernelResources] = {};
    int inBufferBindPoints[kMaxComputeKernelResources] = {};
    uint32_t inBufferIDs[kMaxComputeKernelResources] = {};
    uint32_t outBindPoints[kMaxComputeKernelResources] = {};
    uint32_t outBufferIDs[kMaxComputeKernelResources] = {};
    TextureID outTextureIDs[kMaxComputeKernelResources] = {};

    ComputeKernelRuntime();
};

// A compute-shader asset. Its constant-buffer values and bindings live on the CPU side and go
// to the device's compute operations at dispatch; a device without compute refuses every
// dispatch with a logged error.
class ComputeShader : public NamedObject
{
public:
    static constexpr int kClassID = 72;

    ComputeShader(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in.
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Kernels, "kernels");
        transfer.Transfer(m_ConstantBuffers, "constantBuffers");
    }

    // The first kernel of that name; -1 when none.
    int FindKernel(FastPropertyName name) const;
    // Copies the bytes to every constant-buffer member of that name. A member the value would
    // overrun ends the call: neither it nor any later buffer is written.
    void SetValueParam(FastPropertyName name, size_t byteCount, const void* bytes);
    void SetTextureParam(int kernel, FastPropertyName name, TextureID texture);
    void SetBufferParam(int kernel, FastPropertyName name, uint32_t bufferID);
    // Logs "Platform does not support compute shaders" on a device without compute.
    void DispatchComputeShader(int kernel, int x, int y, int z);

    // The stored description; data set through these is built into run-time data at awake.
    std::vector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }

    // Run-time data, for inspection.
    int GetRuntimeKernelCount() const { return static_cast<int>(m_Runtime.size()); }
    const ComputeKernelRuntime& GetRuntimeKernel(int kernel) const { return m_Runtime[kernel]; }
    const std::vector<uint8_t>& GetConstantBlock() const { return m_Block; }
    uint32_t GetConstantBufferOffset(int buffer) const { return m_CBOffsets[buffer]; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }

protected:
    ~ComputeShader() override;

private:
    void CreateRuntimeData();
    void DestroyRuntimeData();
    bool FitsTheDataModel() const;

    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;

    std::vector<ComputeKernelRuntime> m_Runtime;
    std::vector<uint8_t> m_Block;
    uint32_t m_CBOffsets[kMaxComputeConstantBuffers] = {};
    uint32_t m_CBSizes[kMaxComputeConstantBuffers] = {};
    uintptr_t m_CBHandles[kMaxComputeConstantBuffers] = {};
    int m_CBCount = 0;
    uint32_t m_DirtyMask = 0;
};
