#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// What the script bindings ask of the compute front end of the shader subsystem: compute
// shaders (engine objects of class ComputeShader, 72) and the device side of compute buffers.
// The compute module publishes one object through the holder below in its initialiser and
// clears it in its cleanup; while the holder is null the bindings report that it is missing.
class IComputeModule
{
public:
    static constexpr int kComputeShaderClassID = 72;

    virtual ~IComputeModule() = default;

    virtual int FindKernel(Object& shader, const char* name) = 0;
    // Copies the bytes into every constant buffer with a parameter of that name and room for it.
    virtual void SetValueParam(Object& shader, int nameID, const void* bytes, size_t count) = 0;
    virtual void SetTextureParam(Object& shader, int kernel, int nameID, int textureInstanceID) = 0;
    virtual void SetBufferParam(Object& shader, int kernel, int nameID, uint32_t deviceBuffer) = 0;
    // Logs "Platform does not support compute shaders" on a device without compute.
    virtual void Dispatch(Object& shader, int kernel, int x, int y, int z) = 0;

    // Device buffers: 0 when the device cannot make one.
    virtual uint32_t CreateBuffer(int count, int stride, int type) = 0;
    virtual void ReleaseBuffer(uint32_t deviceBuffer) = 0;
    virtual void SetBufferData(uint32_t deviceBuffer, const void* bytes, size_t count) = 0;
    virtual void GetBufferData(uint32_t deviceBuffer, void* bytes, size_t count) = 0;
    virtual void CopyCount(uint32_t source, uint32_t destination, int destinationOffset) = 0;
};

// Null until the compute module's initialiser runs and after its cleanup.
IComputeModule* GetIComputeModule();
void SetIComputeModule(IComputeModule* module);
