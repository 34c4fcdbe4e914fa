/*
 * Checks how compute shaders store, validate and bind their data and how compute buffers move and
 * release theirs, using a device that records calls in place of a GPU. Shader values are written
 * to one block of bytes with a dirty bit per constant buffer, and a dispatch hands both to the
 * device along with the kernel's bindings. ScopedDevice makes the recorder current and sets the
 * compute capability for one test. Shaders and buffers are created after it and released before it
 * ends, so their device calls reach the recorder.
 */
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Shading/ComputeBuffer.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Shading/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
FastPropertyName N(const char* name)
{
    return FastPropertyName(name);
}

// A device that has compute operations, recording what it was handed. No device of this
// system has them, so the dispatch path past the capability check is seen only through it.
class RecordingComputeDevice : public NullGfxDevice
{
public:
    RecordingComputeDevice() : NullGfxDevice(4, 4) {}

    // The handle is 0x1000 plus the first code byte, so a test can tell which kernel it came from:
    // code {7, 8, 9} gives 0x1007 and {1} gives 0x1001. Empty code gives 0 without reading
    // code[0].
    uintptr_t CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        return size != 0 ? uintptr_t(0x1000 + code[0]) : 0;
    }
    // The handle is recorded before it is zeroed, since the parameter refers to the caller's own
    // variable.
    void DestroyComputeProgram(uintptr_t& program) override
    {
        destroyedPrograms.push_back(program);
        program = 0;
    }
    // Gives each buffer a distinct non-zero handle: 500, 501 and so on.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, uintptr_t* out) override
    {
        for (int i = 0; i < count; ++i)
            out[i] = uintptr_t(500 + i);
    }
    // The block and bind points are copied, so a test can inspect them whatever the shader does
    // with its own storage after the call.
    void UpdateComputeConstantBuffers(int count, const uintptr_t*, uint32_t dirtyMask, size_t blockSize,
                                      const uint8_t* block, const uint32_t*, const uint32_t*,
                                      const int* bindPoints) override
    {
        passedDirtyMask = dirtyMask;
        passedBlock.assign(block, block + blockSize);
        passedBindPoints.assign(bindPoints, bindPoints + count);
    }
    // Output textures are not recorded; tests see them in the shader's runtime kernel instead.
    void UpdateComputeResources(int textureCount, const TextureID* textures, const int*, int, const uint32_t*,
                                int inputCount, const uint32_t* inputs, const int*, int outputCount,
                                const uint32_t* outputBuffers, const TextureID*, const uint32_t* outputBindPoints) override
    {
        passedTextures.assign(textures, textures + textureCount);
        passedInputs.assign(inputs, inputs + inputCount);
        passedOutputs.assign(outputBuffers, outputBuffers + outputCount);
        passedOutputBindPoints.assign(outputBindPoints, outputBindPoints + outputCount);
    }
    void DispatchComputeProgram(uintptr_t program, uint32_t x, uint32_t y, uint32_t z) override
    {
        dispatches.push_back({program, x, y, z});
    }
    // The size alone is kept, which is what the clamping test compares.
    void SetComputeBufferData(uint32_t id, const void*, size_t size) override { sentBytes.push_back(size); }
    void CopyComputeBufferCount(uint32_t source, uint32_t destination, uint32_t offset) override
    {
        countCopies.push_back({source, destination, offset});
    }
    void DestroyComputeBuffer(uint32_t id) override { destroyedBuffers.push_back(id); }

    struct Dispatch
    {
        uintptr_t program;
        uint32_t x, y, z;
    };
    std::vector<Dispatch> dispatches;
    std::vector<uintptr_t> destroyedPrograms;
    // Starts with all bits set, so a dispatch that passes a mask of 0 can be told from no call at
    // all.
    uint32_t passedDirtyMask = 0xFFFFFFFFu;
    std::vector<uint8_t> passedBlock;
    std::vector<int> passedBindPoints;
    std::vector<TextureID> passedTextures;
    std::vector<uint32_t> passedInputs, passedOutputs, passedOutputBindPoints;
    std::vector<size_t> sentBytes;
    std::vector<std::vector<uint32_t>> countCopies;
    std::vector<uint32_t> destroyedBuffers;
};

// Makes a device current for one scope and restores the previous device and capabilities at its
// end. It keeps a plain pointer and owns no device. Declare it after the device it is given:
// locals are destroyed in reverse order, so the old device is back in place before the new one
// dies.
class ScopedDevice
{
public:
    // Both old values are saved in the initialiser list, before the body overwrites them. The
    // whole capability record is copied, so other changes a test makes to it are undone as well.
    ScopedDevice(GfxDevice& device, bool compute) : m_Before(GetGfxDevicePtr()), m_Caps(g_DeviceCaps)
    {
        SetGfxDevice(&device);
        g_DeviceCaps.hasComputeShaders = compute;
    }
    ~ScopedDevice()
    {
        SetGfxDevice(m_Before);
        g_DeviceCaps = m_Caps;
    }

private:
    GfxDevice* m_Before;
    DeviceCapabilities m_Caps;
};

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = N(name);
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderParam Param(const char* name, int offset)
{
    ComputeShaderParam param;
    param.name = N(name);
    param.offset = offset;
    param.type = 1;
    param.colCount = 4;
    return param;
}

// Two constant buffers, "Globals" (16 bytes: _Scale at 0, _Shift at 8, _Both at 12) and
// "Extra" (32 bytes: _Both at 4, _Tail at 16); kernel "Main" reads Globals at bind point 3
// and has a texture, an input buffer and an output slot; kernel "Other" reads nothing.
void Describe(ComputeShader& shader)
{
    ComputeShaderCB globals;
    globals.name = N("Globals");
    globals.byteSize = 16;
    globals.params = {Param("_Scale", 0), Param("_Shift", 8), Param("_Both", 12)};
    ComputeShaderCB extra;
    extra.name = N("Extra");
    extra.byteSize = 32;
    extra.params = {Param("_Both", 4), Param("_Tail", 16)};
    shader.GetConstantBuffers() = {globals, extra};

    ComputeShaderKernel main;
    main.name = N("Main");
    // "NoSuchBuffer" names no constant buffer of the shader, so this entry must be passed over
    // when the bind points are resolved. "Extra" is not listed, which leaves it unbound for this
    // kernel.
    main.cbs = {Resource("Globals", 3), Resource("NoSuchBuffer", 9)};
    main.textures = {Resource("_Input", 1)};
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 2;
    sampler.bindPoint = 5;
    main.builtinSamplers = {sampler};
    main.inBuffers = {Resource("_Data", 0)};
    main.outBuffers = {Resource("_Result", 2)};
    main.code = {7, 8, 9};
    ComputeShaderKernel other;
    other.name = N("Other");
    other.code = {1};
    shader.GetKernels() = {main, other};
}

// AwakeAfterLoad builds the run-time data from the described lists, so it has to come after
// Describe. The caller destroys the shader.
ComputeShader* NewDescribedShader()
{
    ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
    shader->SetName("Sim");
    Describe(*shader);
    shader->AwakeAfterLoad(0);
    return shader;
}

float FloatAt(const ComputeShader& shader, size_t byte)
{
    float value;
    // Copying the bytes avoids reading a float through a pointer into a byte array, which would
    // break the aliasing rules.
    std::memcpy(&value, shader.GetConstantBlock().data() + byte, sizeof(value));
    return value;
}
} // namespace

TEST(ComputeShaderTest, TheStoredFormKeepsKernelsBuffersAndCode)
{
    ComputeShader* source = NewDescribedShader();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*source, bytes, 0));
    ComputeShader* read = CreateObjectFromCode<ComputeShader>();
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    // Reading restores the stored lists; the block and binding tables checked below are expected
    // after this call.
    read->AwakeAfterLoad(0);
    EXPECT_STREQ(read->GetName(), "Sim");
    ASSERT_EQ(read->GetKernels().size(), 2u);
    const ComputeShaderKernel& main = read->GetKernels()[0];
    EXPECT_EQ(main.code, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(main.outBuffers.at(0).name, N("_Result"));
    EXPECT_EQ(main.builtinSamplers.at(0).sampler, 2);
    ASSERT_EQ(read->GetConstantBuffers().size(), 2u);
    EXPECT_EQ(read->GetConstantBuffers()[1].byteSize, 32);
    EXPECT_EQ(read->GetConstantBuffers()[1].params[1].offset, 16);
    EXPECT_EQ(read->FindKernel(N("Other")), 1);
    EXPECT_EQ(read->FindKernel(N("Main")), 0);
    EXPECT_EQ(read->FindKernel(N("Missing")), -1);
    // Run-time data: buffers back to back and zeroed, binding tables from the stored lists.
    EXPECT_EQ(read->GetConstantBlock(), std::vector<uint8_t>(48, 0));
    // Globals takes 16 bytes, so Extra starts at 16 and the block ends at 16 + 32 = 48.
    EXPECT_EQ(read->GetConstantBufferOffset(1), 16u);
    const ComputeKernelRuntime& runtime = read->GetRuntimeKernel(0);
    EXPECT_EQ(runtime.cbBindPoints[0], 3);
    // -1 marks a constant buffer the kernel does not bind.
    EXPECT_EQ(runtime.cbBindPoints[1], -1);
    // The sampler sits in the upper 16 bits and its bind point in the lower 16.
    EXPECT_EQ(runtime.builtinSamplers[0], (2u << 16) | 5u);
    EXPECT_EQ(runtime.outBindPoints[0], 2u);
    DestroyObjectNow(read);
    DestroyObjectNow(source);
}

TEST(ComputeShaderTest, ValuesGoToEveryMemberOfTheNameAndAnOverrunEndsTheCall)
{
    struct Case
    {
        const char* what;
        const char* name;
        size_t bytes;
        // Bit 0 stands for Globals and bit 1 for Extra, so 3 means both were written.
        uint32_t dirty;
        float atGlobals;  // at the member's offset in Globals, -1 when it has none there
        float atExtra;    // the same in Extra
    };
    // A write must end within its buffer. "_Shift" would end at 8 + 16 = 24, past 16, and is
    // dropped. "_Both" with 8 bytes would end at 12 + 8 = 20 in Globals, and that overrun ends the
    // call, so Extra stays untouched although 4 + 8 = 12 fits there. "_Tail" ends at 16 + 16 = 32,
    // exactly the size of Extra, and is accepted.
    const Case cases[] = {
        {"4 bytes at offset 0", "_Scale", 4, 1u, 1.0f, -1},
        {"16 bytes at offset 8 of a 16-byte buffer", "_Shift", 16, 0u, 0.0f, -1},
        {"a name in both buffers, too long for the first", "_Both", 8, 0u, 0.0f, 0.0f},
        {"a name in both buffers that fits both", "_Both", 4, 3u, 1.0f, 1.0f},
        {"16 bytes at offset 16 of a 32-byte buffer", "_Tail", 16, 2u, -1, 1.0f},
        {"a name no buffer has", "_Nothing", 4, 0u, -1, -1},
    };
    const float value[4] = {1, 2, 3, 4};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new shader for each case starts with a zeroed block and no dirty bits, so nothing
        // carries over.
        ComputeShader* shader = NewDescribedShader();
        shader->SetValueParam(N(c.name), c.bytes, value);
        EXPECT_EQ(shader->GetDirtyMask(), c.dirty);
        for (int buffer = 0; buffer < 2; ++buffer)
        {
            const float expected = buffer == 0 ? c.atGlobals : c.atExtra;
            if (expected < 0)
                continue;
            // The first float is enough to tell the outcomes apart: 1 when the value was written,
            // 0 when the block kept its initial zeros.
            for (const ComputeShaderParam& param : shader->GetConstantBuffers()[buffer].params)
                if (param.name == N(c.name))
                    EXPECT_EQ(FloatAt(*shader, shader->GetConstantBufferOffset(buffer) + param.offset), expected);
        }
        DestroyObjectNow(shader);
    }
}

TEST(ComputeShaderTest, OutputSlotsFollowTheLastBindingAndOutOfRangeKernelsChangeNothing)
{
    ComputeShader* shader = NewDescribedShader();
    shader->SetTextureParam(0, N("_Result"), 77);
    // One output slot serves textures and buffers alike; a flag added to the bind point says which
    // is in use. Binding a buffer next has to remove the flag again, leaving plain 2.
    EXPECT_EQ(shader->GetRuntimeKernel(0).outBindPoints[0], 2u | kComputeOutputIsTexture);
    EXPECT_EQ(shader->GetRuntimeKernel(0).outTextureIDs[0], 77);
    shader->SetBufferParam(0, N("_Result"), 5);
    EXPECT_EQ(shader->GetRuntimeKernel(0).outBindPoints[0], 2u);
    EXPECT_EQ(shader->GetRuntimeKernel(0).outBufferIDs[0], 5u);
    shader->SetTextureParam(0, N("_Input"), 12);
    shader->SetBufferParam(0, N("_Data"), 6);
    EXPECT_EQ(shader->GetRuntimeKernel(0).textureIDs[0], 12);
    EXPECT_EQ(shader->GetRuntimeKernel(0).inBufferIDs[0], 6u);
    // The shader has kernels 0 and 1, so 2 is the first index past the end. The values 12 and 6
    // set above must outlast these calls.
    for (int kernel : {-1, 2, 1000})
    {
        shader->SetTextureParam(kernel, N("_Input"), 99);
        shader->SetBufferParam(kernel, N("_Data"), 99);
    }
    EXPECT_EQ(shader->GetRuntimeKernel(0).textureIDs[0], 12);
    EXPECT_EQ(shader->GetRuntimeKernel(0).inBufferIDs[0], 6u);
    DestroyObjectNow(shader);
}

TEST(ComputeShaderTest, ADeviceWithoutComputeRefusesEveryDispatchWithItsMessage)
{
    RecordingComputeDevice device;
    ScopedDevice scoped(device, false);
    ComputeShader* shader = NewDescribedShader();
    // The content does not matter here; the write just sets the dirty bit of Globals.
    shader->SetValueParam(N("_Scale"), 4, "\1\0\0\0");
    ObjectLog log;
    shader->DispatchComputeShader(0, 1, 1, 1);
    shader->DispatchComputeShader(0, 1, 1, 1);
    // Kernel 5 does not exist, yet the same message is expected, so the capability is checked
    // before the index. The count of 3 also shows that the message is repeated for each refused
    // call.
    shader->DispatchComputeShader(5, 1, 1, 1);
    EXPECT_EQ(log.Count("Platform does not support compute shaders"), 3);
    EXPECT_TRUE(device.dispatches.empty());
    EXPECT_EQ(shader->GetDirtyMask(), 1u) << "nothing was passed on, so the value is still to be sent";
    DestroyObjectNow(shader);
}

TEST(ComputeShaderTest, ADispatchPassesTheChangedBuffersAndClearsOnlyThoseTheKernelBinds)
{
    RecordingComputeDevice device;
    // Has to precede the shader, whose programs are created through the current device while it
    // awakes.
    ScopedDevice scoped(device, true);
    ComputeShader* shader = NewDescribedShader();
    EXPECT_EQ(shader->GetRuntimeKernel(0).program, 0x1007u) << "the program made from the kernel's code";
    const float value[4] = {1, 2, 3, 4};
    shader->SetValueParam(N("_Scale"), 4, value);
    shader->SetValueParam(N("_Tail"), 16, value);
    shader->SetBufferParam(0, N("_Data"), 41);
    shader->SetTextureParam(0, N("_Input"), 13);
    // The write to "_Scale" sets bit 0 and the one to "_Tail" bit 1.
    ASSERT_EQ(shader->GetDirtyMask(), 3u);

    ObjectLog log;
    shader->DispatchComputeShader(0, 4, 2, 1);
    EXPECT_TRUE(log.Texts().empty());
    ASSERT_EQ(device.dispatches.size(), 1u);
    EXPECT_EQ(device.dispatches[0].program, 0x1007u);
    EXPECT_EQ(device.dispatches[0].x, 4u);
    // The device gets the full mask even though Extra has no bind point in this kernel; the -1
    // below tells it so.
    EXPECT_EQ(device.passedDirtyMask, 3u);
    EXPECT_EQ(device.passedBindPoints, (std::vector<int>{3, -1}));
    EXPECT_EQ(device.passedBlock.size(), 48u);
    EXPECT_EQ(device.passedInputs, (std::vector<uint32_t>{41}));
    EXPECT_EQ(device.passedTextures, (std::vector<TextureID>{13}));
    // Bit 0 is cleared because Main binds Globals, so 3 becomes 2. Clearing bit 1 as well would
    // lose the "_Tail" value for a later kernel that does bind Extra.
    EXPECT_EQ(shader->GetDirtyMask(), 2u) << "Extra is not bound by Main and stays dirty";

    shader->DispatchComputeShader(2, 1, 1, 1);
    EXPECT_EQ(device.dispatches.size(), 1u) << "an index past the kernels does nothing";
    DestroyObjectNow(shader);
    // Destroying the shader releases the programs of both kernels in kernel order, including
    // Other, which was never dispatched.
    EXPECT_EQ(device.destroyedPrograms, (std::vector<uintptr_t>{0x1007u, 0x1001u}));
}

TEST(ComputeShaderTest, AShaderOutsideTheDataModelIsRefusedWhole)
{
    struct Case
    {
        const char* what;
        size_t buffers;
        int32_t byteSize;
        size_t textures;
    };
    // Each row breaks one limit and keeps the rest valid: 17 is one more than the 16 allowed, and
    // the two sizes lie above and below the permitted range. The sizes must be rejected before the
    // constant block is allocated from them.
    const Case cases[] = {
        {"17 constant buffers", 17, 16, 0},
        {"a constant buffer above 64 KB, whose size would be allocated", 1, 0x7FFFFFF0, 0},
        {"a constant buffer of negative size", 1, -16, 0},
        {"a kernel with 17 textures", 1, 16, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
        shader->SetName("Wide");
        shader->GetConstantBuffers().resize(c.buffers);
        for (ComputeShaderCB& buffer : shader->GetConstantBuffers())
            buffer.byteSize = c.byteSize;
        ComputeShaderKernel kernel;
        kernel.name = N("Main");
        kernel.textures.resize(c.textures);
        shader->GetKernels() = {kernel};
        ObjectLog log;
        shader->AwakeAfterLoad(0);
        // The same message covers all four cases, the bad sizes included.
        EXPECT_TRUE(log.AnyMessageContains("Compute shader 'Wide' has more than 16"));
        EXPECT_EQ(shader->FindKernel(N("Main")), -1);
        EXPECT_TRUE(shader->GetConstantBlock().empty());
        // The setters must cope with a refused shader: its stored list still holds a kernel, but
        // there is no run-time kernel 0 to write to.
        shader->SetValueParam(N("x"), 4, "abcd");
        shader->SetTextureParam(0, N("x"), 1);
        EXPECT_EQ(shader->GetRuntimeKernelCount(), 0);
        DestroyObjectNow(shader);
    }
}

TEST(ComputeBufferTest, TransfersAreLimitedToWholeStridesOfTheBuffer)
{
    RecordingComputeDevice device;
    // Compute support is off, yet the transfers below still reach the device, so buffer calls do
    // not depend on that capability.
    ScopedDevice scoped(device, false);
    struct Case
    {
        uint32_t count, stride;
        size_t requested, sent;
    };
    // The request is cut to the buffer's size and then to whole strides. With 4 elements of 12
    // bytes, 100 becomes 48 and 30 becomes 24; with a stride of 16, 10 bytes hold no whole element
    // and give 0. A stride of 0 must also give 0, without a division by it.
    const Case cases[] = {
        {4, 12, 100, 48}, {4, 12, 30, 24}, {100, 12, 120, 120}, {4, 16, 120, 64}, {4, 16, 10, 0}, {4, 0, 40, 0},
    };
    std::vector<uint8_t> bytes(200, 1);
    for (const Case& c : cases)
    {
        ComputeBuffer buffer(c.count, c.stride, 0);
        EXPECT_NE(buffer.GetBufferHandle(), 0u) << "the device ID is taken even where the device makes nothing";
        device.sentBytes.clear();
        buffer.SetData(bytes.data(), c.requested);
        // Neither a null source nor a size of 0 may reach the device, so the first call is the one
        // that can leave a record.
        buffer.SetData(nullptr, c.requested);
        buffer.SetData(bytes.data(), 0);
        EXPECT_EQ(buffer.ClampedTransferSize(c.requested), c.sent);
        EXPECT_EQ(device.sentBytes, c.sent != 0 ? std::vector<size_t>{c.sent} : std::vector<size_t>{})
            << c.count << " x " << c.stride << ", " << c.requested << " bytes";
    }
}

TEST(ComputeBufferTest, CountsAreCopiedFromAppendAndCounterBuffersOnly)
{
    RecordingComputeDevice device;
    ScopedDevice scoped(device, false);
    // The third argument decides whether a buffer has a count to copy: 0 and 1 are refused, 2 and
    // 4 accepted.
    ComputeBuffer plain(4, 4, 0), raw(4, 4, 1), append(4, 4, 2), counter(4, 4, 4), target(4, 4, 0);
    ComputeBuffer::CopyCount(&plain, &target, 0);
    ComputeBuffer::CopyCount(&raw, &target, 0);
    ComputeBuffer::CopyCount(&append, &target, 8);
    ComputeBuffer::CopyCount(&counter, &target, 12);
    // A null on either side is ignored, so two copies remain out of six calls.
    ComputeBuffer::CopyCount(&append, nullptr, 0);
    ComputeBuffer::CopyCount(nullptr, &target, 0);
    ASSERT_EQ(device.countCopies.size(), 2u);
    EXPECT_EQ(device.countCopies[0],
              (std::vector<uint32_t>{append.GetBufferHandle(), target.GetBufferHandle(), 8}));
    EXPECT_EQ(device.countCopies[1][2], 12u);
}

TEST(ComputeBufferTest, RecordsJoinTheListAndOneReleasedOffTheMainThreadIsFreedOnIt)
{
    RecordingComputeDevice device;
    ScopedDevice scoped(device, false);
    // The count covers all live buffers, so the test compares against the number it found at the
    // start.
    const size_t before = ComputeBuffer::GetLiveCount();
    auto* kept = new ComputeBuffer(2, 4, 0);
    auto* handedOver = new ComputeBuffer(2, 4, 0);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), before + 2);
    // The handle is read now because the buffer object is gone once the queue has been processed.
    const uint32_t handle = handedOver->GetBufferHandle();

    std::thread finaliser([&] { ReleaseComputeBufferOnMainThread(handedOver); });
    // Joining first ensures that the release has been queued before the queue is examined.
    finaliser.join();
    EXPECT_EQ(GetQueuedComputeBufferReleaseCount(), 1u);
    EXPECT_TRUE(device.destroyedBuffers.empty()) << "no device call from the other thread";
    // Run on the main thread, this empties the queue, and now the device call is made and the
    // buffer leaves the list.
    ProcessQueuedComputeBufferReleases();
    EXPECT_EQ(GetQueuedComputeBufferReleaseCount(), 0u);
    EXPECT_EQ(device.destroyedBuffers, (std::vector<uint32_t>{handle}));
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), before + 1);

    // On the main thread the buffer is released at once, with no need to process the queue.
    ReleaseComputeBufferOnMainThread(kept);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), before);
}
