/*
 * Links packages of texture graphs into one binary and computes the pixels of that binary's
 * formatted outputs. The linker calls gather graphs, renumber clashing identifiers and serialise
 * the selected formatted outputs together with the graphs they read. The handle calls read such a
 * binary, accept input values and a list of pending outputs, and have Start run a Job that
 * evaluates them and leaves results for GetOutput. A formatted output may read only outputs
 * defined before it, and both the recursive evaluation and the single-pass walks in Link rest on
 * that order.
 */
#include "Platform/SubstanceKit/SubstanceKit.h"

#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Platform/SubstanceKit/SubstancePixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace SubstanceFormat;
using SubstancePixels::Image;

// Handles keep a plain pointer to their context and reach its callbacks and user data through it,
// also while they are being released, so a context has to outlive its handles.
struct SubstanceContext
{
    void* userData = nullptr;
    ISubstanceKit::Callback callbacks[11] = {};
    bool installed[11] = {};

    // Takes the callback kind as a slot number and a pointer to the member wanted from that slot.
    // The installed flag is tested first, so a kind that was not set gives null and callers need a
    // single null test.
    template <typename F>
    F Get(int kind, F ISubstanceKit::Callback::*member) const
    {
        return installed[kind] ? callbacks[kind].*member : nullptr;
    }
};

struct SubstanceLinkerContext
{
    ISubstanceKit::LinkerUidChangedFunction uidChanged = nullptr;
};

// Formatted outputs are stored in the order they were defined, which puts sources ahead of the
// outputs that read them. largestId covers graph and formatted identifiers alike, so the next
// number above it is free.
struct SubstanceLinker
{
    SubstanceLinkerContext* context = nullptr;
    std::vector<Graph> graphs;
    std::vector<Constant> constants;
    std::vector<FormattedOutput> formatted;
    std::set<uint32_t> selected;
    bool selecting = false;
    uint32_t largestId = 0;
    // Owns the bytes that Link hands out. The caller's pointer is good until the next successful
    // Link on this linker or until ReleaseLinker.
    std::vector<uint8_t> linked;
};

namespace
{
struct InputState
{
    size_t graph = 0;
    // Points into the graphs of the handle's own binary, which must therefore stay unchanged once
    // the input states exist.
    const Input* input = nullptr;
    float floats[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    int32_t integers[4] = {0, 0, 0, 0};
    // A descriptor borrowed from the caller of SetInput, null until one is set. ownImage stands in
    // for it, so an image input that was not set can still be requested from the front end.
    SubstanceTextureInputDesc* image = nullptr;
    SubstanceTextureInputDesc ownImage;
    std::vector<SubstanceEnumOption> enumOptions;
    std::vector<uint32_t> altered;
};

struct Result
{
    uint32_t outputId = 0;
    SubstanceOutputData data;
};

bool IsIntegerType(int type)
{
    return ISubstanceKit::IsIntegerType(type);
}

int ComponentCount(int type)
{
    return ISubstanceKit::GetComponentCount(type);
}

int32_t FloatToInteger(float value)
{
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648 as a float, one more than INT32_MAX, so the comparison
    // catches exactly the floats too large for the cast.
    if (value >= 2147483647.0F)
        return INT32_MAX;
    if (value <= -2147483648.0F)
        return INT32_MIN;
    return int32_t(value);
}

// Where each output identifier of a set of graphs lives.
struct OutputPlace
{
    size_t graph = 0;
    const Output* output = nullptr;
};

// The places point into the vector passed in, so the map is usable only while that vector is
// neither changed nor moved. The linker's methods build a fresh map when they need one, and a
// handle builds its map once, over its own binary.
std::map<uint32_t, OutputPlace> MapOutputs(const std::vector<Graph>& graphs)
{
    std::map<uint32_t, OutputPlace> places;
    for (size_t g = 0; g < graphs.size(); ++g)
        for (const Output& output : graphs[g].outputs)
            places[output.id] = {g, &output};
    return places;
}

// The graph of each formatted output, or false when a source is unknown or its sources lie in
// different graphs.
bool PlaceFormatted(const std::map<uint32_t, OutputPlace>& outputs, const std::vector<FormattedOutput>& formatted,
                    std::map<uint32_t, size_t>& graphOf, std::string& error)
{
    // One pass in list order suffices because a source must be a base output or a formatted output
    // already placed. An output that reads itself or a later one is reported as unknown, which
    // rules out cycles and lets Job::FormattedTop recurse without a guard.
    for (const FormattedOutput& output : formatted)
    {
        // Base and formatted outputs share one number space. Job::Source tells them apart by
        // looking in the base map alone, so an identifier present in both would hide the formatted
        // output.
        if (outputs.count(output.id) != 0 || graphOf.count(output.id) != 0)
        {
            error = "the formatted output " + std::to_string(output.id) + " reuses an identifier";
            return false;
        }
        if (output.format != ISubstanceKit::kFormatRGBA8 && output.format != ISubstanceKit::kFormatPVRTC4)
        {
            error = "the formatted output " + std::to_string(output.id) + " has the unsupported format " + std::to_string(output.format);
            return false;
        }
        // SIZE_MAX means that no channel has been placed yet. The first channel sets the graph and
        // the others must match it: sources in graphs 0, 0 and 1 fail at the third channel.
        size_t graph = SIZE_MAX;
        for (const FormattedOutput::Channel& channel : output.channels)
        {
            size_t sourceGraph;
            if (auto base = outputs.find(channel.source); base != outputs.end())
                sourceGraph = base->second.graph;
            else if (auto earlier = graphOf.find(channel.source); earlier != graphOf.end())
                sourceGraph = earlier->second;
            else
            {
                error = "a channel of output " + std::to_string(output.id) + " comes from the unknown output " + std::to_string(channel.source);
                return false;
            }
            // Keeping to one graph gives the sources of an output one common size, so FormattedTop
            // can read them with the same pixel index. The range 0-3 keeps its byte offset inside
            // an RGBA pixel.
            if (channel.channel < 0 || channel.channel > 3 || (graph != SIZE_MAX && graph != sourceGraph))
            {
                error = "the channels of output " + std::to_string(output.id) + " are not channels 0-3 of one graph's outputs";
                return false;
            }
            graph = sourceGraph;
        }
        graphOf[output.id] = graph;
    }
    return true;
}
} // namespace

struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    LinkedBinary binary;
    // Built from binary.graphs after reading and pointing into it, as the input states do.
    std::map<uint32_t, OutputPlace> outputs;
    std::map<uint32_t, size_t> formattedGraph;
    // Inputs fixed at link time, by identifier. CreateHandle makes no InputState for them, so a
    // lookup of integer values has to consult this map as well as the inputs.
    std::map<uint32_t, Constant> constants;
    // The position here is the input index that callers use and that the image callbacks report.
    // Fixed inputs take no position: with A, B and C where B is fixed, A is 0 and C is 1.
    std::vector<std::unique_ptr<InputState>> inputs;
    // Formatted output identifiers waiting for Start, without duplicates and in the order they
    // were pushed.
    std::vector<uint32_t> pending;
    size_t jobUserData = 0;
    SubstanceResources resources;
    // Computed outputs whose pixel buffers the handle still owns. GetOutput passes a buffer to the
    // caller and End frees those left.
    std::vector<Result> results;

    const InputState* FindInput(uint32_t id) const
    {
        for (const auto& state : inputs)
        {
            if (state->input->id == id)
                return state.get();
        }
        return nullptr;
    }
    // An integer input's values, from the handle or fixed in the binary; false when the graph
    // has no input of that name.
    bool GetNamedIntegers(size_t graph, const char* name, int32_t values[4]) const
    {
        for (const Input& input : binary.graphs[graph].inputs)
        {
            if (input.name != name)
                continue;
            if (auto constant = constants.find(input.id); constant != constants.end())
                std::memcpy(values, constant->second.values, sizeof(int32_t) * 4);
            else if (const InputState* state = FindInput(input.id))
                std::memcpy(values, state->integers, sizeof(int32_t) * 4);
            else
                return false;
            return true;
        }
        return false;
    }
    // The size input holds base-two logarithms and overrides the graph's own size when the graph
    // has such an input. Clamping keeps the shifts below in range: values of 3 and -1 give 8 by 1
    // pixels.
    void GetSize(size_t graph, int& width, int& height) const
    {
        int32_t size[4];
        int log2Width = binary.graphs[graph].log2Width, log2Height = binary.graphs[graph].log2Height;
        if (GetNamedIntegers(graph, "$outputsize", size))
        {
            log2Width = std::clamp(size[0], 0, kMaxLog2Size);
            log2Height = std::clamp(size[1], 0, kMaxLog2Size);
        }
        width = 1 << log2Width;
        height = 1 << log2Height;
    }
    // The position found here is also the output index that GetOutputDesc takes and the completion
    // callback reports. SIZE_MAX stands for an unknown identifier, which PushOutputs relies on to
    // refuse it.
    size_t FormattedIndex(uint32_t id) const
    {
        for (size_t i = 0; i < binary.formatted.size(); ++i)
        {
            if (binary.formatted[i].id == id)
                return i;
        }
        return SIZE_MAX;
    }
};

namespace
{
// Pixel buffers are requested with 16-byte alignment from the installed callback or, without one,
// from the C library. Release picks its function in the same way at the time of release, so the
// two callbacks have to be installed as a pair before a buffer is allocated.
void* Allocate(SubstanceContext* context, size_t size)
{
    if (auto allocate = context->Get(ISubstanceKit::kCallbackMalloc, &ISubstanceKit::Callback::allocate))
        return allocate(context->userData, size, 16);
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 21
    // bytes become 36 / 16 = 2 blocks, or 32 bytes.
    return std::aligned_alloc(16, (size + 15) / 16 * 16);
}

void Release(SubstanceContext* context, void* pointer)
{
    if (pointer == nullptr)
        return;
    if (auto release = context->Get(ISubstanceKit::kCallbackFree, &ISubstanceKit::Callback::release))
        release(context->userData, pointer);
    else
        std::free(pointer);
}

// An image input's pixels as RGBA, from what the front end gave for the request; transparent
// black when it gave nothing of the size and format asked for.
Image ReadImageInput(const SubstanceTextureInputDesc& desc)
{
    Image image;
    image.Resize(int(desc.requestedWidth), int(desc.requestedHeight));
    const SubstanceOutputData& given = desc.image;
    // The loop below works out its offsets from the requested size and format, so a buffer that
    // differs in any of them is not read at all.
    if (given.pixels == nullptr || given.width != desc.requestedWidth || given.height != desc.requestedHeight ||
        given.format != desc.requestedFormat)
        return image;
    const uint8_t* source = static_cast<const uint8_t*>(given.pixels);
    for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i)
    {
        uint8_t* p = image.pixels.data() + i * 4;
        switch (desc.requestedFormat)
        {
        case 0:
            std::memcpy(p, source + i * 4, 4);
            break;
        case 8:
            std::memcpy(p, source + i * 3, 3);
            p[3] = 255;
            break;
        case 12:
            // One byte per pixel goes into alpha, with white as the colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = source[i];
            break;
        case 16:
            // Channels are two bytes wide here and the second byte is kept, the high one when
            // stored low byte first: the bytes 34 12 for 0x1234 give 0x12. The three-channel case
            // below does the same and makes the pixel opaque.
            for (int c = 0; c < 4; ++c)
                p[c] = source[i * 8 + size_t(c) * 2 + 1];
            break;
        case 24:
            for (int c = 0; c < 3; ++c)
                p[c] = source[i * 6 + size_t(c) * 2 + 1];
            p[3] = 255;
            break;
        default:
            // A format without a reader here (the block-compressed ones): transparent black,
            // never a guess at the buffer's size.
            std::memset(p, 0, 4);
            break;
        }
    }
    return image;
}

// Evaluates outputs for one Start call. Base outputs, formatted outputs and converted image inputs
// are each cached by identifier, so a source shared by several outputs is computed once. The
// caches live as long as the job, so a later Start sees new input values.
class Job
{
public:
    explicit Job(SubstanceHandle& handle) : m_Handle(handle) {}

    // Gives the full-size RGBA image of a formatted output, assembling it channel by channel from
    // its sources. The identifier must be one the handle knows, which PushOutputs checks for
    // pending outputs and PlaceFormatted for sources.
    const Image& FormattedTop(uint32_t id)
    {
        if (auto done = m_Formatted.find(id); done != m_Formatted.end())
            return done->second;
        const FormattedOutput& output = m_Handle.binary.formatted[m_Handle.FormattedIndex(id)];
        const size_t graph = m_Handle.formattedGraph.at(id);
        int width, height;
        m_Handle.GetSize(graph, width, height);
        Image image;
        image.Resize(width, height);
        for (int c = 0; c < 4; ++c)
        {
            const FormattedOutput::Channel& channel = output.channels[c];
            const Image& source = Source(channel.source);
            for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            {
                // Output channel c takes the byte of the mapped source channel, so mapping
                // channels 0 to 3 to source channels 2, 1, 0 and 3 swaps red and blue. A source
                // that is itself formatted arrives with its own levels already applied.
                const uint8_t value = source.pixels[i * 4 + size_t(channel.channel)];
                image.pixels[i * 4 + size_t(c)] =
                    output.levelsApply ? SubstancePixels::ApplyLevels(value, channel.levels[0], channel.levels[1]) : value;
            }
        }
        // References to std::map elements survive later insertions, so the image returned stays
        // valid while further outputs are added during the job.
        return m_Formatted[id] = std::move(image);
    }

    // Tells the front end that the job is done with the image inputs it asked for, naming the same
    // input index as the request. Start calls it after the last output, since the destructor does
    // not.
    void Release()
    {
        for (const auto& entry : m_ImageDescs)
        {
            if (auto released = m_Handle.context->Get(ISubstanceKit::kCallbackImageReleased, &ISubstanceKit::Callback::imageReleased))
                released(m_Handle.context->userData, &m_Handle, uint32_t(entry.first));
        }
    }

private:
    // Dispatches on the identifier: one that is not a base output must be formatted and goes back
    // through FormattedTop. A base output is drawn at its graph's current size by its operation,
    // whose parameters are identifiers of inputs rather than values.
    const Image& Source(uint32_t id)
    {
        if (m_Handle.outputs.count(id) == 0)
            return FormattedTop(id);
        if (auto done = m_Base.find(id); done != m_Base.end())
            return done->second;
        const OutputPlace& place = m_Handle.outputs.at(id);
        int width, height;
        m_Handle.GetSize(place.graph, width, height);
        Image image;
        image.Resize(width, height);
        const Output& output = *place.output;
        uint8_t a[4], b[4];
        switch (output.operation)
        {
        case kOperationFill:
            Colour(output.parameters[0], a);
            SubstancePixels::Fill(a, image);
            break;
        case kOperationChecker:
            Colour(output.parameters[0], a);
            Colour(output.parameters[1], b);
            SubstancePixels::Checker(a, b, Integer(output.parameters[2]), image);
            break;
        case kOperationNoise:
        {
            // The seed stays 0 when the graph has no such input, because the lookup then leaves
            // the array untouched.
            int32_t seed[4] = {0, 0, 0, 0};
            m_Handle.GetNamedIntegers(place.graph, "$randomseed", seed);
            SubstancePixels::Noise(uint32_t(seed[0]), image);
            break;
        }
        case kOperationGradient:
            Colour(output.parameters[0], a);
            Colour(output.parameters[1], b);
            SubstancePixels::Gradient(a, b, image);
            break;
        default:
            SubstancePixels::Sample(ImageInput(output.parameters[0], width, height), image);
            break;
        }
        return m_Base[id] = std::move(image);
    }

    void Colour(uint32_t inputId, uint8_t colour[4])
    {
        const InputState* state = m_Handle.FindInput(inputId);
        SubstancePixels::ColourFromValues(state->floats, ComponentCount(state->input->internalType), colour);
    }

    // Constants are consulted first because a fixed integer input has no InputState to find.
    int32_t Integer(uint32_t inputId)
    {
        if (auto constant = m_Handle.constants.find(inputId); constant != m_Handle.constants.end())
            return constant->second.values[0];
        return m_Handle.FindInput(inputId)->integers[0];
    }

    // Requests the pixels from the front end the first time an input is read in a job and keeps
    // the converted copy for later readers. The input must be among the handle's inputs, as the
    // search has no end test of its own.
    const Image& ImageInput(uint32_t inputId, int width, int height)
    {
        if (auto done = m_Images.find(inputId); done != m_Images.end())
            return done->second;
        size_t index = 0;
        while (m_Handle.inputs[index]->input->id != inputId)
            ++index;
        InputState& state = *m_Handle.inputs[index];
        SubstanceTextureInputDesc* desc = state.image != nullptr ? state.image : &state.ownImage;
        // The request is filled in before the callback runs, so the front end can see which size
        // and format to supply. ReadImageInput later compares the answer with these same fields.
        // Without a callback, whatever image the descriptor already holds is used.
        desc->requestedWidth = uint32_t(width);
        desc->requestedHeight = uint32_t(height);
        desc->requestedFormat = uint8_t(state.input->imageFormat);
        desc->requestedMips = 1;
        if (auto wanted = m_Handle.context->Get(ISubstanceKit::kCallbackInputImage, &ISubstanceKit::Callback::inputImage))
            wanted(m_Handle.context->userData, &m_Handle, uint32_t(index), desc);
        // Remembered by input index so that Release can report this input even if the front end
        // supplied nothing usable.
        m_ImageDescs[index] = desc;
        return m_Images[inputId] = ReadImageInput(*desc);
    }

    SubstanceHandle& m_Handle;
    std::map<uint32_t, Image> m_Base;
    std::map<uint32_t, Image> m_Formatted;
    std::map<uint32_t, Image> m_Images;
    std::map<size_t, SubstanceTextureInputDesc*> m_ImageDescs;
};

// Every level of a formatted output, largest first, in its kit format.
std::vector<uint8_t> EncodeLevels(const Image& top, int format, int levels)
{
    std::vector<uint8_t> bytes;
    Image level = top;
    for (int i = 0; i < levels; ++i)
    {
        if (i > 0)
            level = SubstancePixels::Downsample(level);
        if (format == ISubstanceKit::kFormatPVRTC4)
            SubstancePixels::EncodePVRTC4(level, bytes);
        else
            bytes.insert(bytes.end(), level.pixels.begin(), level.pixels.end());
    }
    return bytes;
}

// The base outputs whose operation reads an input.
std::vector<uint32_t> AlteredOutputs(const Graph& graph, const Input& input)
{
    std::vector<uint32_t> altered;
    for (const Output& output : graph.outputs)
    {
        bool reads = input.name == "$outputsize" || (input.name == "$randomseed" && output.operation == kOperationNoise);
        for (int i = 0; i < GetOperationParameterCount(output.operation); ++i)
            reads = reads || output.parameters[i] == input.id;
        if (reads)
            altered.push_back(output.id);
    }
    return altered;
}
} // namespace

// Records the message and returns the common failure code, so callers can fail in one statement.
// It takes m_Mutex, which is not recursive, so it must not be called with that mutex held. A
// successful call leaves the previous message in place.
int SubstanceKit::Fail(const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LastError = message;
    return 1;
}

SubstanceResources SubstanceKit::GetLastResources() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastResources;
}

std::string SubstanceKit::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastError;
}

int SubstanceKit::CreateContext(SubstanceContext** outContext, void* userData, uint32_t version, int)
{
    if (outContext == nullptr || version != kContextVersion)
        return Fail("a context needs an out pointer and version 0x10002");
    *outContext = new SubstanceContext();
    (*outContext)->userData = userData;
    return 0;
}

// The list of known kinds also guards the index into the callback array. Setting a kind again
// replaces the earlier function.
int SubstanceKit::SetCallback(SubstanceContext* context, int kind, Callback function)
{
    const bool known = kind == kCallbackOutputCompleted || kind == kCallbackMoreMemory || kind == kCallbackMalloc ||
                       kind == kCallbackFree || kind == kCallbackInputImage || kind == kCallbackImageReleased;
    if (context == nullptr || !known)
        return Fail("unknown callback kind " + std::to_string(kind));
    context->callbacks[kind] = function;
    context->installed[kind] = true;
    return 0;
}

// Handles made from the context must be released first: ReleaseHandle frees leftover pixels
// through the context's callbacks.
int SubstanceKit::ReleaseContext(SubstanceContext* context)
{
    if (context == nullptr)
        return Fail("no context to release");
    delete context;
    return 0;
}

// Builds the handle in a unique_ptr, so a failure at any step frees the partial handle and leaves
// outHandle unwritten. The binary is read in place before anything points into it, and constants
// are mapped before the inputs so that fixed inputs can be skipped.
int SubstanceKit::CreateHandle(SubstanceHandle** outHandle, SubstanceContext* context, const void* linkedData, size_t size, int)
{
    if (outHandle == nullptr || context == nullptr)
        return Fail("a handle needs an out pointer and a context");
    auto handle = std::make_unique<SubstanceHandle>();
    std::string error;
    if (!ReadLinkedBinary(static_cast<const uint8_t*>(linkedData), size, handle->binary, error))
        return Fail(error);
    handle->context = context;
    handle->outputs = MapOutputs(handle->binary.graphs);
    if (!PlaceFormatted(handle->outputs, handle->binary.formatted, handle->formattedGraph, error))
        return Fail(error);
    for (const Constant& constant : handle->binary.constants)
        handle->constants[constant.inputId] = constant;
    for (size_t g = 0; g < handle->binary.graphs.size(); ++g)
        for (const Input& input : handle->binary.graphs[g].inputs)
        {
            if (handle->constants.count(input.id) != 0)
            {
                // Constants carry integers and are looked up only where integers are read, so a
                // constant on another type of input is refused here.
                if (!IsIntegerType(input.internalType))
                    return Fail("the constant input " + std::to_string(input.id) + " is not an integer input");
                continue;
            }
            auto state = std::make_unique<InputState>();
            state->graph = g;
            state->input = &input;
            // The defaults fill both the float and the integer array whatever the type is, so an
            // input that is not set still has a value in the form its reader uses. A default of
            // 9.0 becomes 9 in the integers.
            std::memcpy(state->floats, input.defaults, sizeof(state->floats));
            for (int c = 0; c < 4; ++c)
                state->integers[c] = FloatToInteger(input.defaults[c]);
            // The option text is borrowed from the binary's strings, which live as long as the
            // handle.
            for (const EnumItem& item : input.enumValues)
                state->enumOptions.push_back({item.value, item.text.c_str()});
            state->altered = AlteredOutputs(handle->binary.graphs[g], input);
            handle->inputs.push_back(std::move(state));
        }
    *outHandle = handle.release();
    return 0;
}

// End must run before the delete because the destructor does not free pixel buffers. Buffers
// already taken with GetOutput belong to the caller and are not touched.
int SubstanceKit::ReleaseHandle(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return Fail("no handle to release");
    End(handle);
    delete handle;
    return 0;
}

// The strings and arrays in the description are borrowed from the handle and end with it. A bad
// index returns 1 without changing the last error message.
int SubstanceKit::GetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* outDesc)
{
    if (handle == nullptr || outDesc == nullptr || index >= handle->inputs.size())
        return 1;
    const InputState& state = *handle->inputs[index];
    const Input& input = *state.input;
    *outDesc = SubstanceInputDesc();
    outDesc->inputId = input.id;
    outDesc->internalType = input.internalType;
    outDesc->propertyType = input.propertyType;
    outDesc->identifier = input.name.c_str();
    outDesc->label = input.label.c_str();
    outDesc->group = input.group.c_str();
    std::memcpy(outDesc->defaultValue, input.defaults, sizeof(outDesc->defaultValue));
    outDesc->minimum = input.minimum;
    outDesc->maximum = input.maximum;
    outDesc->step = input.step;
    outDesc->hasRange = input.hasRange;
    outDesc->imageFormat = input.imageFormat;
    outDesc->enumValues = state.enumOptions.data();
    outDesc->enumCount = uint32_t(state.enumOptions.size());
    outDesc->alteredOutputs = state.altered.data();
    outDesc->alteredCount = uint32_t(state.altered.size());
    return 0;
}

// Values last from one job to the next until they are set again. The type must equal the input's
// own type, since it decides how the value pointer is read.
int SubstanceKit::SetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int type, const void* value, int)
{
    if (handle == nullptr || index >= handle->inputs.size())
        return Fail("no input " + std::to_string(index));
    InputState& state = *handle->inputs[index];
    if (type != state.input->internalType)
        return Fail("input " + std::to_string(index) + " has type " + std::to_string(state.input->internalType) + ", not " +
                    std::to_string(type));
    // A hint checks the index and type and then stops, so its value may be null and nothing is
    // stored.
    if (flags == kInputHint)
        return 0;
    if (flags != 0 || value == nullptr)
        return Fail("an input value needs flags 0 and a value");
    // An image input keeps the caller's pointer, so the descriptor has to stay alive through later
    // jobs. The other types are copied as four full components, 16 bytes, so even a
    // single-component input needs a buffer of that size.
    if (type == 5)
        state.image = static_cast<SubstanceTextureInputDesc*>(const_cast<void*>(value));
    else if (IsIntegerType(type))
        std::memcpy(state.integers, value, sizeof(state.integers));
    else
        std::memcpy(state.floats, value, sizeof(state.floats));
    return 0;
}

int SubstanceKit::PushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputIds, uint32_t count, size_t jobUserData)
{
    if (handle == nullptr || (flags != kOutputsCompute && flags != kOutputsHint) || (count != 0 && outputIds == nullptr))
        return Fail("outputs are pushed with flags 2 or 0x802");
    // All identifiers are checked before the pending list is touched, so a call with one unknown
    // output queues none of them. A hint ends after this check.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (handle->FormattedIndex(outputIds[i]) == SIZE_MAX)
            return Fail("the handle has no output " + std::to_string(outputIds[i]));
    }
    if (flags == kOutputsHint)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Duplicates are dropped, within a call and across calls: pushing 7, 9, 9 onto a list
        // holding 7 gives 7, 9.
        if (std::find(handle->pending.begin(), handle->pending.end(), outputIds[i]) == handle->pending.end())
            handle->pending.push_back(outputIds[i]);
    }
    // One value serves the whole pending list, so the last push decides what the completion
    // callback gets for earlier pushes too.
    handle->jobUserData = jobUserData;
    return 0;
}

int SubstanceKit::SetResources(SubstanceHandle* handle, int, const SubstanceResources* resources, int, int)
{
    if (handle == nullptr || resources == nullptr)
        return Fail("resources need a handle and a record");
    // The record is copied. Start reads the handle's copy again after asking for more memory, so
    // the front end can raise the budget by calling this from that callback.
    handle->resources = *resources;
    return 0;
}

// Adds a graph's working memory once, however many of its outputs are pending, and 8 bytes per
// pixel for each output. Two 256 by 256 outputs of one graph add 2 * 65536 * 8 = 1048576 bytes to
// that graph's figure. It reads the pending list, so Start calls it before emptying the list.
uint64_t SubstanceKit::EstimateJobMemory(SubstanceHandle* handle)
{
    uint64_t estimate = 0;
    std::set<size_t> graphs;
    for (uint32_t id : handle->pending)
    {
        const size_t graph = handle->formattedGraph.at(id);
        if (graphs.insert(graph).second)
            estimate += handle->binary.graphs[graph].workingMemory;
        int width, height;
        handle->GetSize(graph, width, height);
        estimate += uint64_t(width) * uint64_t(height) * 8;
    }
    return estimate;
}

// Runs the pending outputs on the calling thread, so results are ready when it returns. An empty
// list still succeeds and records the resources.
int SubstanceKit::Start(SubstanceHandle* handle, int)
{
    if (handle == nullptr)
        return Fail("no handle to start");
    if (!handle->pending.empty())
    {
        // Ask for more memory until the budget covers the job or the front end gives no more;
        // the job then runs either way.
        const uint64_t estimate = EstimateJobMemory(handle);
        auto moreMemory = handle->context->Get(kCallbackMoreMemory, &Callback::moreMemory);
        // A budget of 0 means no limit and asks for nothing. The loop goes on as long as the
        // callback changes the budget without covering the estimate, and an unchanged budget ends
        // it.
        while (moreMemory != nullptr && handle->resources.memoryBudget != 0 && estimate > handle->resources.memoryBudget)
        {
            const uint64_t before = handle->resources.memoryBudget;
            moreMemory(handle->context->userData, handle);
            if (handle->resources.memoryBudget == before)
                break;
        }
    }
    {
        // Taken after the loop, so it holds the final budget. The lock covers just this copy,
        // which lets the callbacks before and after it call methods that take the same mutex.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_LastResources = handle->resources;
    }
    // The list is taken out before any callback runs, so outputs pushed from the completion
    // callback wait for the next Start. The clear gives the moved-from vector a known empty state.
    const std::vector<uint32_t> pending = std::move(handle->pending);
    handle->pending.clear();
    Job job(*handle);
    auto completed = handle->context->Get(kCallbackOutputCompleted, &Callback::outputCompleted);
    for (uint32_t id : pending)
    {
        const size_t index = handle->FormattedIndex(id);
        const FormattedOutput& output = handle->binary.formatted[index];
        const Image& top = job.FormattedTop(id);
        const int levels = SubstancePixels::CountMipLevels(top.width, top.height, output.mipLevels);
        const std::vector<uint8_t> bytes = EncodeLevels(top, output.format, levels);
        void* pixels = Allocate(handle->context, bytes.size());
        // An output without a buffer is left out: it gets no result and no completion callback,
        // and the remaining outputs still run.
        if (pixels == nullptr)
            continue;
        std::memcpy(pixels, bytes.data(), bytes.size());
        Result result;
        result.outputId = id;
        result.data.pixels = pixels;
        result.data.width = uint16_t(top.width);
        result.data.height = uint16_t(top.height);
        result.data.format = uint8_t(output.format);
        result.data.mipCount = uint8_t(levels);
        // The result is stored before the callback, so the front end can call GetOutput from
        // inside it.
        handle->results.push_back(result);
        if (completed != nullptr)
            completed(handle->context->userData, handle, uint32_t(index), handle->jobUserData);
    }
    job.Release();
    return 0;
}

// Frees results nobody took and forgets pending outputs. Input values and resources stay, so the
// handle can be used for another job.
int SubstanceKit::End(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return Fail("no handle to end");
    for (Result& result : handle->results)
        Release(handle->context, result.data.pixels);
    handle->results.clear();
    handle->pending.clear();
    return 0;
}

// The size comes from the current input values, so it can change after SetInput on the size input.
// The mip count uses the same calculation as Start and therefore agrees with the computed data.
int SubstanceKit::GetOutputDesc(SubstanceHandle* handle, uint32_t outputIndex, SubstanceOutputDesc* outDesc)
{
    if (handle == nullptr || outDesc == nullptr || outputIndex >= handle->binary.formatted.size())
        return Fail("no output " + std::to_string(outputIndex));
    const FormattedOutput& output = handle->binary.formatted[outputIndex];
    int width, height;
    handle->GetSize(handle->formattedGraph.at(output.id), width, height);
    outDesc->outputId = output.id;
    outDesc->format = output.format;
    outDesc->width = uint32_t(width);
    outDesc->height = uint32_t(height);
    outDesc->mipCount = uint32_t(SubstancePixels::CountMipLevels(width, height, output.mipLevels));
    return 0;
}

// Moves ownership of the pixels to the caller: the entry is erased, End will not free it, and a
// second call for the same result fails. If an output was computed several times without being
// taken, the oldest result comes first.
int SubstanceKit::GetOutput(SubstanceHandle* handle, uint32_t flags, uint32_t outputId, uint32_t count, SubstanceOutputData* outData)
{
    if (handle == nullptr || outData == nullptr || flags != 2 || count != 1)
        return Fail("an output is taken with flags 2 and count 1");
    for (auto it = handle->results.begin(); it != handle->results.end(); ++it)
    {
        if (it->outputId == outputId)
        {
            *outData = it->data;
            handle->results.erase(it);
            return 0;
        }
    }
    return Fail("output " + std::to_string(outputId) + " has not been computed");
}

int SubstanceKit::CreateLinkerContext(SubstanceLinkerContext** outContext, uint32_t version, int platform)
{
    if (outContext == nullptr || version != kLinkerVersion || platform != kLinkerPlatform)
        return Fail("a linker context needs version 0x10001 and platform 19");
    *outContext = new SubstanceLinkerContext();
    return 0;
}

int SubstanceKit::SetLinkerCallback(SubstanceLinkerContext* context, int kind, LinkerUidChangedFunction function)
{
    if (context == nullptr || kind != kCallbackLinkerUidChanged)
        return Fail("a linker context has only callback kind 4");
    // A null function switches the reports off again, as PushAssemblyMemory tests for null before
    // calling.
    context->uidChanged = function;
    return 0;
}

// The linker stores the context pointer and uses it while pushing packages, so the context must
// stay alive that long.
int SubstanceKit::CreateLinker(SubstanceLinker** outLinker, SubstanceLinkerContext* context)
{
    if (outLinker == nullptr || context == nullptr)
        return Fail("a linker needs an out pointer and a context");
    *outLinker = new SubstanceLinker();
    (*outLinker)->context = context;
    return 0;
}

// Adds a package's graphs to the linker, renumbering identifiers that clash. Checks come before
// the first change to the linker, so a refused package leaves it as it was.
int SubstanceKit::PushAssemblyMemory(SubstanceLinker* linker, const void* bytes, size_t size)
{
    if (linker == nullptr)
        return Fail("no linker");
    Package package;
    std::string error;
    if (!ReadPackage(static_cast<const uint8_t*>(bytes), size, package, error))
        return Fail(error);

    // Gathers every identifier the linker holds, formatted outputs included, since they share one
    // number space.
    std::set<uint32_t> used;
    for (const Graph& graph : linker->graphs)
    {
        for (const Input& input : graph.inputs)
            used.insert(input.id);
        for (const Output& output : graph.outputs)
            used.insert(output.id);
    }
    for (const FormattedOutput& output : linker->formatted)
        used.insert(output.id);
    // The maximum also covers the incoming package, so a new number cannot hit an identifier that
    // the package itself uses further on. With 5 and 6 in the linker and input 5 and outputs 6 and
    // 9 in the package, 5 becomes 10, 6 becomes 11 and 9 stays.
    uint32_t largest = linker->largestId;
    for (const Graph& graph : package.graphs)
    {
        for (const Input& input : graph.inputs)
            largest = std::max(largest, input.id);
        for (const Output& output : graph.outputs)
            largest = std::max(largest, output.id);
    }
    // Leaves at least 131072 numbers above the largest one, so that the increments below do not
    // wrap around.
    if (largest > UINT32_MAX - 65536U * 2)
        return Fail("the identifiers leave no room for renumbering");

    // Identifiers already in the linker are renumbered past the largest one, inputs before
    // outputs, graph by graph; each renumbering is reported.
    std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> renumbered;
    for (Graph& graph : package.graphs)
    {
        std::map<uint32_t, uint32_t> inputIds;
        for (Input& input : graph.inputs)
        {
            if (used.count(input.id) == 0)
                continue;
            const uint32_t old = input.id;
            input.id = ++largest;
            inputIds[old] = input.id;
            renumbered.push_back({kRenumberedInput, {old, input.id}});
        }
        for (Output& output : graph.outputs)
        {
            // Parameters name inputs of the same graph, so they must follow those inputs to their
            // new numbers. This is why a graph's inputs are renumbered before its outputs are
            // visited.
            for (int i = 0; i < GetOperationParameterCount(output.operation); ++i)
            {
                if (auto changed = inputIds.find(output.parameters[i]); changed != inputIds.end())
                    output.parameters[i] = changed->second;
            }
            if (used.count(output.id) == 0)
                continue;
            const uint32_t old = output.id;
            output.id = ++largest;
            renumbered.push_back({kRenumberedOutput, {old, output.id}});
        }
    }
    linker->largestId = largest;
    for (Graph& graph : package.graphs)
        linker->graphs.push_back(std::move(graph));
    // Reported once the graphs are in the linker, so a callback that uses the new identifiers
    // finds them there.
    if (linker->context->uidChanged != nullptr)
    {
        for (const auto& [kind, ids] : renumbered)
            linker->context->uidChanged(kind, ids.first, ids.second);
    }
    return 0;
}

// Defines a formatted output whose four channels may each come from a base output or an earlier
// formatted output. The new identifier is the next free number.
int SubstanceKit::SetOutputFormat(SubstanceLinker* linker, uint32_t* outNewOutputId, int format, int mipLevels, int mode,
                                  const SubstanceChannelMapping* mapping)
{
    if (linker == nullptr || outNewOutputId == nullptr || mapping == nullptr || mode != 2)
        return Fail("an output format needs a linker, an out identifier, mode 2 and a channel mapping");
    if (format != kFormatRGBA8 && format != kFormatPVRTC4)
        return Fail("the kit format " + std::to_string(format) + " is not supported");
    if (mipLevels < 0 || mipLevels > kMaxLog2Size + 1)
        return Fail("a format asks for 0 to 13 mip levels, not " + std::to_string(mipLevels));
    FormattedOutput output;
    output.id = linker->largestId + 1;
    output.format = format;
    output.mipLevels = mipLevels;
    output.levelsApply = mapping->levelsApply == 1;
    for (int c = 0; c < 4; ++c)
    {
        output.channels[c].source = mapping->channels[c].output;
        // Limits the unsigned channel before it becomes an int. A value such as 4294967295 turns
        // into 255, which PlaceFormatted then refuses as outside 0-3.
        output.channels[c].channel = int(std::min<uint32_t>(mapping->channels[c].channel, 255));
        output.channels[c].levels[0] = mapping->channels[c].levels[0];
        output.channels[c].levels[1] = mapping->channels[c].levels[1];
    }
    // The check runs on a copy that includes the new output. The linker's list and largestId
    // change only after it passes, so a refused mapping uses up no identifier.
    std::vector<FormattedOutput> formatted = linker->formatted;
    formatted.push_back(output);
    std::map<uint32_t, size_t> graphOf;
    std::string error;
    if (!PlaceFormatted(MapOutputs(linker->graphs), formatted, graphOf, error))
        return Fail(error);
    linker->formatted.push_back(output);
    linker->largestId = output.id;
    *outNewOutputId = output.id;
    return 0;
}

// Fixes an integer input at link time; a handle made from the result then no longer lists it as an
// input. The values must be four integers, which are copied.
int SubstanceKit::SetConstantInput(SubstanceLinker* linker, uint32_t inputId, const int32_t values[4])
{
    if (linker == nullptr || values == nullptr)
        return Fail("a constant needs a linker and values");
    for (const Graph& graph : linker->graphs)
        for (const Input& input : graph.inputs)
        {
            if (input.id != inputId)
                continue;
            if (!IsIntegerType(input.internalType))
                return Fail("input " + std::to_string(inputId) + " is not an integer input");
            Constant constant;
            constant.inputId = inputId;
            std::memcpy(constant.values, values, sizeof(constant.values));
            // Removing an earlier constant first keeps one per input, so setting it again replaces
            // the value.
            linker->constants.erase(std::remove_if(linker->constants.begin(), linker->constants.end(),
                                                   [&](const Constant& c) { return c.inputId == inputId; }),
                                    linker->constants.end());
            linker->constants.push_back(constant);
            return 0;
        }
    return Fail("the linker has no input " + std::to_string(inputId));
}

// Mode 2 starts a new, empty selection and mode 1 adds one output to it. Both base and formatted
// outputs can be selected, but they must already be in the linker.
int SubstanceKit::SelectOutputs(SubstanceLinker* linker, int mode, uint32_t outputId)
{
    if (linker == nullptr)
        return Fail("no linker");
    if (mode == 2)
    {
        linker->selected.clear();
        linker->selecting = true;
        return 0;
    }
    if (mode != 1 || !linker->selecting)
        return Fail("outputs are selected with mode 1 after mode 2");
    bool known = false;
    for (const Graph& graph : linker->graphs)
        for (const Output& output : graph.outputs)
            known = known || output.id == outputId;
    for (const FormattedOutput& output : linker->formatted)
        known = known || output.id == outputId;
    if (!known)
        return Fail("the linker has no output " + std::to_string(outputId));
    linker->selected.insert(outputId);
    return 0;
}

// Works out which formatted outputs and graphs the selection needs and serialises them. The bytes
// stay in the linker, and a call that fails leaves the previous ones in place.
int SubstanceKit::Link(SubstanceLinker* linker, const void** outData, size_t* outSize)
{
    if (linker == nullptr || outData == nullptr || outSize == nullptr)
        return Fail("linking needs a linker and out pointers");
    // A linker with neither a selection nor a formatted output links every graph it holds as it
    // is: a handle of that binary describes the packages' inputs and computes nothing.
    if (linker->selected.empty() && linker->formatted.empty() && !linker->graphs.empty())
    {
        LinkedBinary binary;
        binary.graphs = linker->graphs;
        binary.constants = linker->constants;
        if (binary.graphs.size() > UINT16_MAX || binary.constants.size() > UINT16_MAX)
            return Fail("the linked binary would be too large");
        linker->linked = WriteLinkedBinary(binary);
        *outData = linker->linked.data();
        *outSize = linker->linked.size();
        return 0;
    }
    // A formatted output is linked when it or one of its sources, through other formatted
    // outputs too, is selected.
    std::set<uint32_t> reached = linker->selected;
    std::vector<FormattedOutput> formatted;
    // A single forward pass is enough because sources come before their readers. If 10 reads base
    // output 1 and 11 reads 10, selecting 1 reaches 10 and then 11.
    for (const FormattedOutput& output : linker->formatted)
    {
        bool linked = reached.count(output.id) != 0;
        for (const FormattedOutput::Channel& channel : output.channels)
            linked = linked || reached.count(channel.source) != 0;
        if (linked)
        {
            reached.insert(output.id);
            formatted.push_back(output);
        }
    }
    // This also stops a linker that has formatted outputs but no selection, since nothing was
    // reached.
    if (formatted.empty())
        return Fail("no selected output has a format");
    // Sources a linked output reads keep their own formatted outputs in the binary.
    std::set<uint32_t> needed;
    // Walks backwards so that readers are seen before their sources. In the same example,
    // selecting only 11 reaches 11 alone; this pass marks 10 as needed and then, through 10, base
    // output 1.
    for (auto output = linker->formatted.rbegin(); output != linker->formatted.rend(); ++output)
    {
        if (reached.count(output->id) == 0 && needed.count(output->id) == 0)
            continue;
        for (const FormattedOutput::Channel& channel : output->channels)
            needed.insert(channel.source);
    }
    // Filtering the original list keeps sources ahead of readers, the order PlaceFormatted demands
    // here and again when a handle is created from the binary.
    std::vector<FormattedOutput> all;
    for (const FormattedOutput& output : linker->formatted)
    {
        if (reached.count(output.id) != 0 || needed.count(output.id) != 0)
            all.push_back(output);
    }
    std::map<uint32_t, size_t> graphOf;
    std::string error;
    const std::map<uint32_t, OutputPlace> outputs = MapOutputs(linker->graphs);
    if (!PlaceFormatted(outputs, all, graphOf, error))
        return Fail(error);
    // Graphs that no kept output reads are left out, together with their constants. The set keeps
    // the others in linker order.
    std::set<size_t> graphs;
    for (const auto& [id, graph] : graphOf)
        graphs.insert(graph);

    LinkedBinary binary;
    for (size_t graph : graphs)
    {
        binary.graphs.push_back(linker->graphs[graph]);
        for (const Input& input : linker->graphs[graph].inputs)
            for (const Constant& constant : linker->constants)
            {
                if (constant.inputId == input.id)
                    binary.constants.push_back(constant);
            }
    }
    binary.formatted = std::move(all);
    if (binary.graphs.size() > UINT16_MAX || binary.constants.size() > UINT16_MAX || binary.formatted.size() > UINT16_MAX)
        return Fail("the linked binary would be too large");
    linker->linked = WriteLinkedBinary(binary);
    *outData = linker->linked.data();
    *outSize = linker->linked.size();
    return 0;
}

// Also frees the bytes returned by Link, so a caller that still needs them must copy them or
// finish reading first.
int SubstanceKit::ReleaseLinker(SubstanceLinker* linker)
{
    if (linker == nullptr)
        return Fail("no linker to release");
    delete linker;
    return 0;
}

// Linkers hold a plain pointer to this context, so it is released after the last package has been
// pushed through them.
int SubstanceKit::ReleaseLinkerContext(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return Fail("no linker context to release");
    delete context;
    return 0;
}
