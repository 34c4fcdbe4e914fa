#pragma once

#include <cstddef>
#include <cstdint>

// What the procedural module asks of the procedural texture kit: a context with its callbacks,
// handles that compute the outputs of a linked binary, and a linker that turns packages into
// linked binaries. Every operation returns 0 on success and non-zero on failure. The host
// installs one kit at start-up; without one (tools, most tests) procedural materials are never
// linked or generated. The kit stays owned by the host. docs/procedural-kit.md describes the
// package and linked-binary formats and the pixel work.

// Opaque kit objects.
struct SubstanceContext;
struct SubstanceHandle;
struct SubstanceLinkerContext;
struct SubstanceLinker;

// One generated output as the kit hands it over, or an image input as the front end gives it:
// every mip level in turn, largest first. The receiver of an output owns `pixels`, allocated
// through the context's allocate callback.
struct SubstanceOutputData
{
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = 0;
    uint8_t kitByte = 0;
    // The number of levels; 0 stands for the full chain.
    uint8_t mipCount = 0;
    uint8_t spare = 0;
};

// The descriptor of an image input: the image the front end gives (`image`), then what the kit
// asked for when it last wanted the image.
struct SubstanceTextureInputDesc
{
    SubstanceOutputData image;
    uint32_t requestedWidth = 0;
    uint32_t requestedHeight = 0;
    uint8_t requestedFormat = 0;
    uint8_t requestedMips = 0;
};

struct SubstanceResources
{
    static constexpr uint8_t kProcessorMayUse = 9;
    static constexpr uint8_t kProcessorMustNotUse = 1;
    uint8_t processors[32] = {};
    // In bytes; 0 sets no limit.
    uint64_t memoryBudget = 0;
};

// Where one channel of a formatted output comes from. With `levelsApply` 1 a source value v
// (0..1) becomes levels[0] + (levels[1] - levels[0]) v.
struct SubstanceChannelMapping
{
    struct Channel
    {
        uint32_t output = 0;
        uint32_t channel = 0;
        float levels[2] = {0.0F, 1.0F};
    };
    Channel channels[4];
    uint32_t levelsApply = 0;
};

struct SubstanceEnumOption
{
    int32_t value = 0;
    const char* text = "";
};

// An input of a handle. The texts and arrays stay valid while the handle lives.
struct SubstanceInputDesc
{
    uint32_t inputId = 0;
    int internalType = 0;
    // The property type scripts see (7 an enumeration, 8 a texture).
    int propertyType = 0;
    const char* identifier = "";
    const char* label = "";
    const char* group = "";
    float defaultValue[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    float minimum = 0.0F;
    float maximum = 0.0F;
    float step = 0.0F;
    bool hasRange = false;
    // The kit format an image input wants (0, 8, 12, 16 or 24).
    int imageFormat = 0;
    const SubstanceEnumOption* enumValues = nullptr;
    uint32_t enumCount = 0;
    // The identifiers of the handle's outputs this input changes.
    const uint32_t* alteredOutputs = nullptr;
    uint32_t alteredCount = 0;
};

struct SubstanceOutputDesc
{
    uint32_t outputId = 0;
    int format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
};

class ISubstanceKit
{
public:
    // Callback kinds of a context, and the one kind of a linker context.
    static constexpr int kCallbackOutputCompleted = 2;
    static constexpr int kCallbackMoreMemory = 3;
    static constexpr int kCallbackLinkerUidChanged = 4;
    static constexpr int kCallbackMalloc = 5;
    static constexpr int kCallbackFree = 6;
    static constexpr int kCallbackInputImage = 9;
    static constexpr int kCallbackImageReleased = 10;

    static constexpr uint32_t kContextVersion = 0x10002;
    static constexpr uint32_t kLinkerVersion = 0x10001;
    static constexpr int kLinkerPlatform = 19;

    // Input flags, and output-push flags.
    static constexpr uint32_t kInputHint = 0x800;
    static constexpr uint32_t kOutputsCompute = 2;
    static constexpr uint32_t kOutputsHint = 0x802;

    // Kit formats of outputs.
    static constexpr int kFormatRGBA8 = 0;
    static constexpr int kFormatPVRTC4 = 7;

    // Linker notifications of kind 4: what was renumbered.
    static constexpr int kRenumberedOutput = 0;
    static constexpr int kRenumberedInput = 1;

    // The context's user data comes first in every context callback.
    using OutputCompletedFunction = void (*)(void* userData, SubstanceHandle* handle, uint32_t outputIndex, size_t jobUserData);
    using MoreMemoryFunction = void (*)(void* userData, SubstanceHandle* handle);
    using MallocFunction = void* (*)(void* userData, size_t size, size_t alignment);
    using FreeFunction = void (*)(void* userData, void* pointer);
    using InputImageFunction = void (*)(void* userData, SubstanceHandle* handle, uint32_t inputIndex, SubstanceTextureInputDesc* descriptor);
    using ImageReleasedFunction = void (*)(void* userData, SubstanceHandle* handle, uint32_t inputIndex);
    using LinkerUidChangedFunction = void (*)(int kind, uint32_t oldId, uint32_t newId);

    // The function of one callback kind: the member the kind names is used.
    union Callback
    {
        OutputCompletedFunction outputCompleted;
        MoreMemoryFunction moreMemory;
        MallocFunction allocate;
        FreeFunction release;
        InputImageFunction inputImage;
        ImageReleasedFunction imageReleased;
    };

    // How many values an input of a kit type holds: 1-4 for the float types 0-3 and the integer
    // types 4 and 8-10, 0 for images (5) and unknown types.
    static constexpr int GetComponentCount(int internalType)
    {
        switch (internalType)
        {
        case 0:
        case 4:
            return 1;
        case 1:
        case 8:
            return 2;
        case 2:
        case 9:
            return 3;
        case 3:
        case 10:
            return 4;
        default:
            return 0;
        }
    }
    static constexpr bool IsIntegerType(int internalType) { return internalType == 4 || (internalType >= 8 && internalType <= 10); }

    virtual ~ISubstanceKit() = default;

    // The context.
    virtual int CreateContext(SubstanceContext** outContext, void* userData, uint32_t version, int reserved) = 0;
    virtual int SetCallback(SubstanceContext* context, int kind, Callback function) = 0;
    virtual int ReleaseContext(SubstanceContext* context) = 0;

    // Handles. A handle reads a linked binary of `size` bytes, or of the length the binary
    // states when `size` is 0; the binary must outlive the handle.
    virtual int CreateHandle(SubstanceHandle** outHandle, SubstanceContext* context, const void* linkedData, size_t size, int reserved) = 0;
    virtual int ReleaseHandle(SubstanceHandle* handle) = 0;
    // Non-zero past the last input.
    virtual int GetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* outDesc) = 0;
    // `value`: four floats (types 0-3), four 32-bit integers (4, 8-10) or a
    // SubstanceTextureInputDesc the kit keeps (5); none with kInputHint.
    virtual int SetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int type, const void* value, int reserved) = 0;
    virtual int PushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputIds, uint32_t count, size_t jobUserData) = 0;
    virtual int SetResources(SubstanceHandle* handle, int reserved, const SubstanceResources* resources, int reserved2, int reserved3) = 0;
    // Runs the job to its end, reporting each finished output through the output-completed
    // callback; applies resources set since the last start.
    virtual int Start(SubstanceHandle* handle, int reserved) = 0;
    // Ends the job after Start, or instead of it, dropping what was not retrieved.
    virtual int End(SubstanceHandle* handle) = 0;
    // The output the output-completed callback named.
    virtual int GetOutputDesc(SubstanceHandle* handle, uint32_t outputIndex, SubstanceOutputDesc* outDesc) = 0;
    // Hands a finished output's pixels to the caller.
    virtual int GetOutput(SubstanceHandle* handle, uint32_t flags, uint32_t outputId, uint32_t count, SubstanceOutputData* outData) = 0;

    // The linker.
    virtual int CreateLinkerContext(SubstanceLinkerContext** outContext, uint32_t version, int platform) = 0;
    virtual int SetLinkerCallback(SubstanceLinkerContext* context, int kind, LinkerUidChangedFunction function) = 0;
    virtual int CreateLinker(SubstanceLinker** outLinker, SubstanceLinkerContext* context) = 0;
    virtual int PushAssemblyMemory(SubstanceLinker* linker, const void* bytes, size_t size) = 0;
    // A new output of the given kit format whose channels come from the mapping; `mipLevels` 0
    // asks for the full chain, `mode` is 2.
    virtual int SetOutputFormat(SubstanceLinker* linker, uint32_t* outNewOutputId, int format, int mipLevels, int mode,
                                const SubstanceChannelMapping* mapping) = 0;
    virtual int SetConstantInput(SubstanceLinker* linker, uint32_t inputId, const int32_t values[4]) = 0;
    // Mode 2 starts a new selection (`outputId` unused); mode 1 selects one output.
    virtual int SelectOutputs(SubstanceLinker* linker, int mode, uint32_t outputId) = 0;
    // The binary stays valid until the linker is released.
    virtual int Link(SubstanceLinker* linker, const void** outData, size_t* outSize) = 0;
    virtual int ReleaseLinker(SubstanceLinker* linker) = 0;
    virtual int ReleaseLinkerContext(SubstanceLinkerContext* context) = 0;
};

// Null until the host installs a kit.
ISubstanceKit* GetSubstanceKit();
void SetSubstanceKit(ISubstanceKit* kit);
