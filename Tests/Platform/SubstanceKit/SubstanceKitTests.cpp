/*
 * Checks the linker and the engine of SubstanceKit, from package bytes to computed pixels. A
 * package is pushed to a linker, given output formats and a selection, and linked into a binary; a
 * handle made from that binary takes inputs, queues outputs and computes them in Start. The kit
 * reports back through callbacks, which write into a Session that the tests then read. One test
 * replays a script of cases against stored reference bytes, while the others build a tiny package
 * in memory and try refusals, job rules and memory budgets. Handles and linkers have to be
 * released before the contexts they were made from.
 */
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace SubstanceKitCases
{
std::string ReferenceFolder()
{
    return std::string(TestDataFolder()) + "/SubstanceReference/";
}

// A file that cannot be opened gives an empty vector. For a package that means a refused push, as
// the kit does not accept empty bytes.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Skips the first character and reads the rest as the hexadecimal bits of a float, so 3f800000
// gives 1.0. Passing bits avoids the rounding that decimal text could bring into a comparison made
// byte by byte.
float ParseFloatBits(const std::string& word)
{
    const uint32_t bits = uint32_t(std::stoul(word.substr(1), nullptr, 16));
    float value;
    // Copying the bytes is the defined way to view an integer as a float; reading it through a
    // cast pointer is not.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// What the kit's callbacks saw during one job.
struct Session
{
    SubstanceKit kit;
    SubstanceHandle* handle = nullptr;
    // Kind, old identifier and new identifier, in the order the linker reported them.
    std::vector<std::tuple<int, uint32_t, uint32_t>> renumbered;
    // The output's index in the handle, not its identifier, with the user data given when it was
    // pushed.
    std::vector<std::pair<uint32_t, size_t>> completed;
    // Image inputs by input identifier: format, width, height and bytes (none when empty).
    struct GivenImage
    {
        int format = 0;
        int width = 0;
        int height = 0;
        bool present = false;
        std::vector<uint8_t> bytes;
        // SetInput receives the address of this field. A std::map does not move its elements when
        // others are added, so the address stays valid while the script goes on naming images.
        SubstanceTextureInputDesc desc;
    };
    std::map<uint32_t, GivenImage> images;
    std::vector<uint32_t> wantedImages;
    std::vector<uint32_t> releasedImages;
    int allocations = 0;
    int frees = 0;
    // Budgets that RaiseBudget hands out one by one, with moreMemoryCalls as the position in the
    // list.
    std::vector<uint64_t> budgetsOffered;
    int moreMemoryCalls = 0;

    // Gives 0 for an index without an input; no real input can have that identifier, because a
    // package that uses it is refused.
    uint32_t InputIdAt(uint32_t index)
    {
        SubstanceInputDesc desc;
        return kit.GetInputDesc(handle, index, &desc) == 0 ? desc.inputId : 0;
    }
    // Inputs have no count to ask for, so the search goes up from index 0 until the kit refuses
    // one. On success index and desc belong to the input found; on failure index is the number of
    // inputs.
    bool FindInput(uint32_t id, uint32_t& index, SubstanceInputDesc& desc)
    {
        for (index = 0; kit.GetInputDesc(handle, index, &desc) == 0; ++index)
        {
            if (desc.inputId == id)
                return true;
        }
        return false;
    }
};

// The linker's callback gets no user pointer, so it finds the session here. That allows one
// session at a time, and it has to be set before a package is pushed or linked.
Session* s_Session = nullptr;

void OnRenumbered(int kind, uint32_t oldId, uint32_t newId)
{
    s_Session->renumbered.emplace_back(kind, oldId, newId);
}

void* OnAllocate(void* user, size_t size, size_t alignment)
{
    ++static_cast<Session*>(user)->allocations;
    // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
    // up: 100 bytes at an alignment of 16 become 112.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

// The tests call this themselves for pixels they have taken over, so that allocations and frees
// can still match at the end.
void OnFree(void* user, void* pointer)
{
    ++static_cast<Session*>(user)->frees;
    std::free(pointer);
}

void OnCompleted(void* user, SubstanceHandle*, uint32_t outputIndex, size_t jobUserData)
{
    static_cast<Session*>(user)->completed.emplace_back(outputIndex, jobUserData);
}

// Called when the job needs an image input. The kit is given a pointer into the session's own
// bytes, not a copy, so the entry in images must stay unchanged until the image is released.
void OnImageWanted(void* user, SubstanceHandle*, uint32_t inputIndex, SubstanceTextureInputDesc* desc)
{
    Session& session = *static_cast<Session*>(user);
    const uint32_t id = session.InputIdAt(inputIndex);
    session.wantedImages.push_back(id);
    auto given = session.images.find(id);
    // Leaving desc untouched tells the kit that there is no image; the request is recorded all the
    // same.
    if (given == session.images.end() || !given->second.present)
        return;
    desc->image.pixels = given->second.bytes.data();
    desc->image.width = uint16_t(given->second.width);
    desc->image.height = uint16_t(given->second.height);
    desc->image.format = uint8_t(given->second.format);
}

// Records identifiers in the same form as wantedImages, which lets the two lists be compared
// directly.
void OnImageReleased(void* user, SubstanceHandle*, uint32_t inputIndex)
{
    Session& session = *static_cast<Session*>(user);
    session.releasedImages.push_back(session.InputIdAt(inputIndex));
}

// Registers the session's address as the user pointer, so the session must stay in place and
// outlive the context.
SubstanceContext* MakeContext(Session& session)
{
    SubstanceContext* context = nullptr;
    // An EXPECT and not an ASSERT, because a failing ASSERT returns without a value and this
    // function has to return a pointer.
    EXPECT_EQ(session.kit.CreateContext(&context, &session, ISubstanceKit::kContextVersion, 0), 0);
    ISubstanceKit::Callback callback;
    callback.outputCompleted = OnCompleted;
    session.kit.SetCallback(context, ISubstanceKit::kCallbackOutputCompleted, callback);
    // The same variable is filled again for each registration; the kind passed beside it tells the
    // kit which function is meant.
    callback.allocate = OnAllocate;
    session.kit.SetCallback(context, ISubstanceKit::kCallbackMalloc, callback);
    callback.release = OnFree;
    session.kit.SetCallback(context, ISubstanceKit::kCallbackFree, callback);
    callback.inputImage = OnImageWanted;
    session.kit.SetCallback(context, ISubstanceKit::kCallbackInputImage, callback);
    callback.imageReleased = OnImageReleased;
    session.kit.SetCallback(context, ISubstanceKit::kCallbackImageReleased, callback);
    return context;
}

// Runs one case of the model's script; every check names the case.
void RunCase(std::istream& script, const std::string& name)
{
    SCOPED_TRACE(name);
    Session session;
    s_Session = &session;
    SubstanceKit& kit = session.kit;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinker* linker = nullptr;
    ASSERT_EQ(kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform), 0);
    ASSERT_EQ(kit.SetLinkerCallback(linkerContext, ISubstanceKit::kCallbackLinkerUidChanged, OnRenumbered), 0);
    ASSERT_EQ(kit.CreateLinker(&linker, linkerContext), 0);
    SubstanceContext* context = MakeContext(session);
    std::vector<std::tuple<int, uint32_t, uint32_t>> expectedRenumbering;
    std::vector<uint8_t> binary;
    std::vector<uint32_t> pushed;

    std::string line;
    // Stops after the "end" line and leaves the stream there, so the caller finds the next "case"
    // line. The verbs rely on the order of the script: packages and formats before "link", and
    // inputs and outputs after it, since those need the handle.
    while (std::getline(script, line) && line != "end")
    {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        // Adds the script line to the message of a failing check, inside the trace that names the
        // case.
        SCOPED_TRACE(line);
        if (verb == "package")
        {
            std::string file;
            words >> file;
            const std::vector<uint8_t> bytes = ReadFile(ReferenceFolder() + file);
            ASSERT_EQ(kit.PushAssemblyMemory(linker, bytes.data(), bytes.size()), 0) << kit.GetLastError();
        }
        else if (verb == "renumbered")
        {
            int kind;
            uint32_t oldId, newId;
            words >> kind >> oldId >> newId;
            // Only collected here. The comparison waits for the end of the case, because the
            // linker may report renumbering at a later step.
            expectedRenumbering.emplace_back(kind, oldId, newId);
        }
        else if (verb == "format")
        {
            int format, mips, levelsApply;
            words >> format >> mips >> levelsApply;
            SubstanceChannelMapping mapping;
            mapping.levelsApply = uint32_t(levelsApply);
            // For each channel of the result the script gives the source output, the channel in
            // it, and the two levels as float bits.
            for (SubstanceChannelMapping::Channel& channel : mapping.channels)
            {
                std::string low, high;
                words >> channel.output >> channel.channel >> low >> high;
                channel.levels[0] = ParseFloatBits(low);
                channel.levels[1] = ParseFloatBits(high);
            }
            uint32_t expectedId, id = 0;
            words >> expectedId;
            ASSERT_EQ(kit.SetOutputFormat(linker, &id, format, mips, 2, &mapping), 0) << kit.GetLastError();
            // The linker chooses the identifier of the new output. It has to match the model's,
            // because later lines of the script name the output by it.
            EXPECT_EQ(id, expectedId);
        }
        else if (verb == "constant")
        {
            uint32_t id;
            int32_t values[4];
            words >> id >> values[0] >> values[1] >> values[2] >> values[3];
            ASSERT_EQ(kit.SetConstantInput(linker, id, values), 0) << kit.GetLastError();
        }
        else if (verb == "select")
        {
            uint32_t id;
            // With an identifier the line selects that output; without one the extraction fails
            // and the form that needs no identifier is used.
            if (words >> id)
                ASSERT_EQ(kit.SelectOutputs(linker, 1, id), 0) << kit.GetLastError();
            else
                ASSERT_EQ(kit.SelectOutputs(linker, 2, 0), 0);
        }
        else if (verb == "link")
        {
            const void* data = nullptr;
            size_t size = 0;
            ASSERT_EQ(kit.Link(linker, &data, &size), 0) << kit.GetLastError();
            // Copied, so that the handle works on bytes held by this function and not on the
            // linker's buffer.
            binary.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            ASSERT_EQ(kit.CreateHandle(&session.handle, context, binary.data(), binary.size(), 0), 0) << kit.GetLastError();
        }
        else if (verb == "input")
        {
            uint32_t id, index;
            std::string kind;
            words >> id >> kind;
            SubstanceInputDesc desc;
            // The script names inputs by identifier while SetInput wants an index, hence the
            // search. It also yields the type to pass on, as SetInput refuses one that differs
            // from the input's own.
            ASSERT_TRUE(session.FindInput(id, index, desc));
            if (kind == "i")
            {
                int32_t values[4];
                words >> values[0] >> values[1] >> values[2] >> values[3];
                ASSERT_EQ(kit.SetInput(session.handle, 0, index, desc.internalType, values, 0), 0) << kit.GetLastError();
            }
            else
            {
                float values[4];
                for (float& value : values)
                {
                    std::string word;
                    words >> word;
                    value = ParseFloatBits(word);
                }
                ASSERT_EQ(kit.SetInput(session.handle, 0, index, desc.internalType, values, 0), 0) << kit.GetLastError();
            }
        }
        else if (verb == "image")
        {
            uint32_t id, index;
            std::string file;
            words >> id;
            // The entry is created even when the file is "none", so the check after "start" also
            // expects the kit to ask for an image that is not there.
            Session::GivenImage& given = session.images[id];
            words >> given.format >> given.width >> given.height >> file;
            given.present = file != "none";
            if (given.present)
                given.bytes = ReadFile(ReferenceFolder() + file);
            SubstanceInputDesc desc;
            ASSERT_TRUE(session.FindInput(id, index, desc));
            EXPECT_EQ(desc.imageFormat, given.format);
            // Type 5 is an image input. The description passed here carries no pixels yet; they
            // are handed over when the job asks through OnImageWanted.
            ASSERT_EQ(kit.SetInput(session.handle, 0, index, 5, &given.desc, 0), 0);
        }
        else if (verb == "push")
        {
            uint32_t id;
            while (words >> id)
                pushed.push_back(id);
            // The user data 77 has no meaning of its own; it is looked for again in the completion
            // records.
            ASSERT_EQ(kit.PushOutputs(session.handle, ISubstanceKit::kOutputsCompute, pushed.data(), uint32_t(pushed.size()), 77), 0);
        }
        else if (verb == "start")
        {
            ASSERT_EQ(kit.Start(session.handle, 0), 0);
            // One completion for each pushed output, in the order of pushing. The callback gave
            // indices, so they are turned back into identifiers before the comparison.
            ASSERT_EQ(session.completed.size(), pushed.size());
            for (size_t i = 0; i < pushed.size(); ++i)
            {
                SubstanceOutputDesc desc;
                ASSERT_EQ(kit.GetOutputDesc(session.handle, session.completed[i].first, &desc), 0);
                EXPECT_EQ(desc.outputId, pushed[i]);
                EXPECT_EQ(session.completed[i].second, 77U);
            }
            // Every image wanted is wanted once and released after the job.
            EXPECT_EQ(session.releasedImages, session.wantedImages);
            EXPECT_EQ(session.wantedImages.size(), session.images.size());
        }
        else if (verb == "expect")
        {
            uint32_t id;
            int format, width, height, mips;
            std::string file;
            words >> id >> format >> width >> height >> mips >> file;
            SubstanceOutputData data;
            // Taking an output hands its pixels to the caller, which is why they are freed below
            // by the test.
            ASSERT_EQ(kit.GetOutput(session.handle, 2, id, 1, &data), 0) << kit.GetLastError();
            EXPECT_EQ(data.format, format);
            EXPECT_EQ(data.width, width);
            EXPECT_EQ(data.height, height);
            EXPECT_EQ(data.mipCount, mips);
            const std::vector<uint8_t> expected = ReadFile(ReferenceFolder() + file);
            // The length compared is that of the reference file, so data.pixels has to hold at
            // least that many bytes.
            const std::vector<uint8_t> actual(static_cast<uint8_t*>(data.pixels), static_cast<uint8_t*>(data.pixels) + expected.size());
            EXPECT_EQ(actual, expected);
            OnFree(&session, data.pixels);
        }
        else
        {
            FAIL() << "unknown script line";
        }
    }
    EXPECT_EQ(session.renumbered, expectedRenumbering);
    if (session.handle != nullptr)
        EXPECT_EQ(kit.ReleaseHandle(session.handle), 0);
    // Checked after the handle is gone, so that memory it still held has been given back by then.
    EXPECT_EQ(session.allocations, session.frees);
    // The rest is released in the reverse order of creation, the linker before the linker context
    // it came from.
    kit.ReleaseContext(context);
    kit.ReleaseLinker(linker);
    kit.ReleaseLinkerContext(linkerContext);
    s_Session = nullptr;
}
} // namespace SubstanceKitCases

using namespace SubstanceKitCases;

TEST(SubstanceKit, EveryOutputByteEqualsTheModels)
{
    std::ifstream script(ReferenceFolder() + "cases.txt");
    ASSERT_TRUE(script.good());
    std::string line;
    int cases = 0;
    while (std::getline(script, line))
    {
        // Asking rfind for position 0 tests how the line begins. The mark is five characters long,
        // so substr(5) leaves the name.
        ASSERT_EQ(line.rfind("case ", 0), 0U) << line;
        RunCase(script, line.substr(5));
        ++cases;
    }
    // A script without a case would otherwise pass without having compared anything.
    EXPECT_GT(cases, 0);
}

namespace SubstanceKitCases
{
using namespace SubstanceFormat;

Input MakeInput(uint32_t id, const char* name, int type, int imageFormat = 0)
{
    Input input;
    input.id = id;
    input.name = name;
    input.internalType = type;
    input.imageFormat = imageFormat;
    return input;
}

// The parameters are identifiers of inputs in the same graph. They must fit the array in Output;
// entries beyond the list keep their initial value.
Output MakeOutput(uint32_t id, int operation, std::vector<uint32_t> parameters)
{
    Output output;
    output.id = id;
    output.name = "out";
    output.operation = operation;
    for (size_t i = 0; i < parameters.size(); ++i)
        output.parameters[i] = parameters[i];
    return output;
}

// A graph filling a 2 x 2 output with one colour; `workingMemory` counts in the job estimate.
Package FillPackage(uint32_t workingMemory = 0)
{
    Graph graph;
    graph.prototype = "Fill";
    // Sizes are stored as powers of two, so 1 means 2 pixels.
    graph.log2Width = 1;
    graph.log2Height = 1;
    graph.workingMemory = workingMemory;
    // The tests below rely on these identifiers: 1 is the colour at index 0, 2 the output size at
    // index 1, and 3 the output, whose parameter names input 1. The next free identifier is thus
    // 4.
    graph.inputs = {MakeInput(1, "Tint", 3), MakeInput(2, "$outputsize", 8)};
    graph.outputs = {MakeOutput(3, kOperationFill, {1})};
    Package package;
    package.graphs = {graph};
    return package;
}

// Maps channel c of the result to channel c of the given output and leaves the levels at their
// initial values.
SubstanceChannelMapping Identity(uint32_t source)
{
    SubstanceChannelMapping mapping;
    for (uint32_t c = 0; c < 4; ++c)
    {
        mapping.channels[c].output = source;
        mapping.channels[c].channel = c;
    }
    return mapping;
}

// A linker holding one package, and the handle of its linked fill output in RGBA8.
struct Linked
{
    // Declared first and so destroyed last: the kit inside it is needed until the destructor has
    // released the rest.
    Session session;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinker* linker = nullptr;
    SubstanceContext* context = nullptr;
    // MakeHandle passes these bytes on, and a test may change them before it makes a handle.
    std::vector<uint8_t> binary;
    uint32_t outputId = 0;

    // Links the package as far as the binary and leaves the handle to MakeHandle, so that tests
    // can change bytes, size or callbacks first. The checks are EXPECTs because an ASSERT cannot
    // return from a constructor.
    explicit Linked(const Package& package)
    {
        s_Session = &session;
        SubstanceKit& kit = session.kit;
        kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform);
        kit.CreateLinker(&linker, linkerContext);
        const std::vector<uint8_t> bytes = WritePackage(package);
        EXPECT_EQ(kit.PushAssemblyMemory(linker, bytes.data(), bytes.size()), 0) << kit.GetLastError();
        // Output 3 is the one from FillPackage, so the package has to be pushed before a format
        // can refer to it.
        const SubstanceChannelMapping mapping = Identity(3);
        EXPECT_EQ(kit.SetOutputFormat(linker, &outputId, 0, 1, 2, &mapping), 0);
        kit.SelectOutputs(linker, 2, 0);
        // Selecting the package's output 3 brings in the formatted output built from it. The
        // handle then offers outputId, and 3 itself is not one of its outputs.
        kit.SelectOutputs(linker, 1, 3);
        const void* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(kit.Link(linker, &data, &size), 0) << kit.GetLastError();
        binary.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        context = MakeContext(session);
    }
    // The handle may be missing when a test did not make one or the kit refused it, so it is
    // checked first; the contexts go after what was made from them.
    ~Linked()
    {
        if (session.handle != nullptr)
            session.kit.ReleaseHandle(session.handle);
        session.kit.ReleaseContext(context);
        session.kit.ReleaseLinker(linker);
        session.kit.ReleaseLinkerContext(linkerContext);
        s_Session = nullptr;
    }
    // The size is a parameter so that tests can state a wrong one; 0 asks the kit to use the
    // length written in the binary.
    bool MakeHandle(size_t size)
    {
        return session.kit.CreateHandle(&session.handle, context, binary.data(), size, 0) == 0;
    }
};

// Counts the request and leaves the budget as it was, which tells the kit to stop asking and go
// on.
void OfferNoMoreMemory(void* user, SubstanceHandle*)
{
    ++static_cast<Session*>(user)->moreMemoryCalls;
}

// Raises the budget through the steps the session lists, as the front end's working levels do.
void RaiseBudget(void* user, SubstanceHandle* handle)
{
    Session& session = *static_cast<Session*>(user);
    SubstanceResources resources;
    // The increment after use picks the current step and counts the call at once, so the first
    // call takes entry 0. The list needs one entry for each call that the kit will make.
    resources.memoryBudget = session.budgetsOffered[size_t(session.moreMemoryCalls++)];
    // Setting the resources from within the callback is how the new budget reaches the job that is
    // waiting in Start.
    session.kit.SetResources(handle, 0, &resources, 0, 0);
}
} // namespace SubstanceKitCases

TEST(SubstanceKit, BrokenPackagesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<uint8_t> good = WritePackage(FillPackage());
    // Both helpers start from the valid package and spoil one thing: this one a byte of the
    // written form, the other a field before writing. A refusal can then be traced to that one
    // change.
    auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    auto with = [](auto edit) {
        Package package = FillPackage();
        edit(package);
        return WritePackage(package);
    };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    // The count sits at bytes 8 to 11, lowest first, so 0x40 in byte 11 turns a count of 1 into
    // 0x40000001, which is 1073741825. A width exponent of 13 would mean 8192 pixels. Inputs and
    // outputs share their identifiers, so an output numbered 2 clashes with the size input.
    const Case cases[] = {
        {"empty", {}, "truncated in the package header"},
        {"no mark", changed(0, 'X'), "no \"VPKG\" mark"},
        {"version 2", changed(4, 2), "version 2"},
        {"graph count beyond the bytes", changed(11, 0x40), "graph count 1073741825 does not fit"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), "truncated"},
        {"a byte too many", trailing, "1 bytes follow the last graph"},
        {"size beyond 4096", with([](Package& p) { p.graphs[0].log2Width = 13; }), "larger than 2^12"},
        {"identifier 0", with([](Package& p) { p.graphs[0].inputs[0].id = 0; }), "0 or used twice"},
        {"an identifier twice", with([](Package& p) { p.graphs[0].outputs[0].id = 2; }), "0 or used twice"},
        {"type 6", with([](Package& p) { p.graphs[0].inputs[0].internalType = 6; }), "unknown type 6"},
        {"an image format on a colour", with([](Package& p) { p.graphs[0].inputs[0].imageFormat = 8; }), "image format 8"},
        {"image format 3", with([](Package& p) {
             // The type has to become 5 first; on a colour input the format would be refused for
             // being there at all, as in the case above.
             p.graphs[0].inputs[0].internalType = 5;
             p.graphs[0].inputs[0].imageFormat = 3;
         }),
         "image format 3"},
        {"$outputsize of type 4", with([](Package& p) { p.graphs[0].inputs[1].internalType = 4; }), "not the one its name requires"},
        {"a parameter of the wrong kind", with([](Package& p) { p.graphs[0].outputs[0].parameters[0] = 2; }), "parameter 0 names input 2"},
        {"a parameter of no input", with([](Package& p) { p.graphs[0].outputs[0].parameters[0] = 99; }), "parameter 0 names input 99"},
        {"operation 9", with([](Package& p) { p.graphs[0].outputs[0].operation = 9; }), "unknown operation 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubstanceKit kit;
        SubstanceLinkerContext* linkerContext = nullptr;
        SubstanceLinker* linker = nullptr;
        kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform);
        kit.CreateLinker(&linker, linkerContext);
        EXPECT_NE(kit.PushAssemblyMemory(linker, c.bytes.data(), c.bytes.size()), 0);
        // Looks for part of the message, so the test ties down the reason and not the whole
        // wording.
        EXPECT_NE(kit.GetLastError().find(c.reason), std::string::npos) << kit.GetLastError();
        // Nothing of a refused package is kept: the good one then links alone, unrenumbered.
        EXPECT_EQ(kit.PushAssemblyMemory(linker, good.data(), good.size()), 0);
        uint32_t id = 0;
        const SubstanceChannelMapping mapping = Identity(3);
        EXPECT_EQ(kit.SetOutputFormat(linker, &id, 0, 0, 2, &mapping), 0);
        // The good package uses 1 to 3, so the new output gets 4. Identifiers left behind by the
        // refused package would have pushed this number up.
        EXPECT_EQ(id, 4U);
        kit.ReleaseLinker(linker);
        kit.ReleaseLinkerContext(linkerContext);
    }
}

TEST(SubstanceKit, TheLinkerRefusesWhatItCannotBuild)
{
    Linked linked(FillPackage());
    SubstanceKit& kit = linked.session.kit;
    SubstanceChannelMapping mapping = Identity(3);
    uint32_t id = 0;
    for (int format : {1, 11, 17, -1})
        EXPECT_NE(kit.SetOutputFormat(linked.linker, &id, format, 0, 2, &mapping), 0) << format;
    EXPECT_NE(kit.SetOutputFormat(linked.linker, &id, 0, 0, 1, &mapping), 0);
    // The largest side, 4096, has 13 levels down to a single pixel, so 14 is more than an output
    // could hold.
    EXPECT_NE(kit.SetOutputFormat(linked.linker, &id, 0, 14, 2, &mapping), 0);
    // The mapping is spoilt in one place at a time and rebuilt in between: first an output the
    // package lacks, then a channel beyond the four numbered 0 to 3.
    mapping.channels[2].output = 77;
    EXPECT_NE(kit.SetOutputFormat(linked.linker, &id, 0, 0, 2, &mapping), 0);
    mapping = Identity(3);
    mapping.channels[1].channel = 4;
    EXPECT_NE(kit.SetOutputFormat(linked.linker, &id, 0, 0, 2, &mapping), 0);
    // The refused calls must not have written an identifier, so it still has its starting value.
    EXPECT_EQ(id, 0U);
    const int32_t values[4] = {1, 1, 0, 0};
    EXPECT_NE(kit.SetConstantInput(linked.linker, 1, values), 0) << "a colour cannot be constant";
    EXPECT_NE(kit.SetConstantInput(linked.linker, 42, values), 0);
    EXPECT_NE(kit.SelectOutputs(linked.linker, 1, 42), 0);
    EXPECT_NE(kit.SelectOutputs(linked.linker, 3, 3), 0);
    SubstanceLinkerContext* context = nullptr;
    EXPECT_NE(kit.CreateLinkerContext(&context, ISubstanceKit::kLinkerVersion, 18), 0);
    EXPECT_NE(kit.CreateLinkerContext(&context, 0x10002, ISubstanceKit::kLinkerPlatform), 0);
    EXPECT_NE(kit.SetLinkerCallback(linked.linkerContext, 2, OnRenumbered), 0);

    // A selection without any formatted output links nothing.
    SubstanceLinker* empty = nullptr;
    kit.CreateLinker(&empty, linked.linkerContext);
    const std::vector<uint8_t> bytes = WritePackage(FillPackage());
    kit.PushAssemblyMemory(empty, bytes.data(), bytes.size());
    // The same calls as in Linked, except that no SetOutputFormat comes before them: output 3
    // exists and is selected, but nothing formatted is built from it.
    kit.SelectOutputs(empty, 2, 0);
    kit.SelectOutputs(empty, 1, 3);
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_NE(kit.Link(empty, &data, &size), 0);
    kit.ReleaseLinker(empty);
}

TEST(SubstanceKit, APackageLinkedWithNothingSelectedGivesAHandleThatDescribesItsInputs)
{
    Session session;
    s_Session = &session;
    SubstanceKit& kit = session.kit;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinker* linker = nullptr;
    ASSERT_EQ(kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform), 0);
    ASSERT_EQ(kit.CreateLinker(&linker, linkerContext), 0);
    const void* data = nullptr;
    size_t size = 0;
    // Nothing pushed: nothing to link.
    EXPECT_NE(kit.Link(linker, &data, &size), 0);
    const std::vector<uint8_t> bytes = WritePackage(FillPackage());
    ASSERT_EQ(kit.PushAssemblyMemory(linker, bytes.data(), bytes.size()), 0);
    // Unlike a selection that comes to nothing, making no selection at all is accepted. The
    // resulting binary serves to read the inputs before outputs are chosen.
    ASSERT_EQ(kit.Link(linker, &data, &size), 0) << kit.GetLastError();

    SubstanceContext* context = MakeContext(session);
    // The linker's own buffer is used here without a copy, so the linker is released after the
    // handle.
    ASSERT_EQ(kit.CreateHandle(&session.handle, context, data, size, 0), 0) << kit.GetLastError();
    SubstanceInputDesc description;
    ASSERT_EQ(kit.GetInputDesc(session.handle, 0, &description), 0);
    EXPECT_EQ(description.inputId, 1U);
    EXPECT_STREQ(description.identifier, "Tint");
    ASSERT_EQ(kit.GetInputDesc(session.handle, 1, &description), 0);
    EXPECT_EQ(description.inputId, 2U);
    // The package has two inputs, so index 2 is the first to be refused; this is the end that
    // FindInput looks for.
    EXPECT_NE(kit.GetInputDesc(session.handle, 2, &description), 0);
    // It has no output to compute.
    const uint32_t output = 3;
    EXPECT_NE(kit.PushOutputs(session.handle, ISubstanceKit::kOutputsCompute, &output, 1, 0), 0);
    kit.ReleaseHandle(session.handle);
    session.handle = nullptr;
    kit.ReleaseContext(context);
    kit.ReleaseLinker(linker);
    kit.ReleaseLinkerContext(linkerContext);
    s_Session = nullptr;
}

TEST(SubstanceKit, AHandleReadsTheLengthItsBinaryStatesOnlyWhenGivenNoSize)
{
    Linked linked(FillPackage());
    SubstanceKit& kit = linked.session.kit;
    const size_t size = linked.binary.size();
    // A size that is given has to equal the real one exactly; one byte less or more is refused
    // with a message.
    for (size_t wrong : {size - 1, size + 1, size_t(7)})
    {
        EXPECT_FALSE(linked.MakeHandle(wrong)) << wrong;
        EXPECT_NE(kit.GetLastError(), "");
    }
    // A stated length beyond what is given is refused too.
    linked.binary[4] = uint8_t(size + 1);
    EXPECT_FALSE(linked.MakeHandle(size));
    linked.binary[4] = uint8_t(size);
    ASSERT_TRUE(linked.MakeHandle(0)) << kit.GetLastError();
    SubstanceInputDesc desc;
    EXPECT_EQ(kit.GetInputDesc(linked.session.handle, 1, &desc), 0);
    EXPECT_STREQ(desc.identifier, "$outputsize");
    // The input reports the package's own output 3 as the one it alters, not the identifier of the
    // formatted output.
    ASSERT_EQ(desc.alteredCount, 1U);
    EXPECT_EQ(desc.alteredOutputs[0], 3U);
    EXPECT_NE(kit.GetInputDesc(linked.session.handle, 2, &desc), 0);
}

TEST(SubstanceKit, AJobRefusesUnknownOutputsAndMismatchedInputs)
{
    Linked linked(FillPackage());
    SubstanceKit& kit = linked.session.kit;
    ASSERT_TRUE(linked.MakeHandle(linked.binary.size()));
    SubstanceHandle* handle = linked.session.handle;
    const float colour[4] = {1, 0, 0, 1};
    // Each refusal changes one argument of a call that would otherwise be valid: the type, the
    // index, the value pointer, then the flags. As a hint, the same input is accepted without a
    // value.
    EXPECT_NE(kit.SetInput(handle, 0, 0, 2, colour, 0), 0) << "the input has type 3";
    EXPECT_NE(kit.SetInput(handle, 0, 5, 3, colour, 0), 0);
    EXPECT_NE(kit.SetInput(handle, 0, 0, 3, nullptr, 0), 0);
    EXPECT_NE(kit.SetInput(handle, 0x400, 0, 3, colour, 0), 0);
    EXPECT_EQ(kit.SetInput(handle, ISubstanceKit::kInputHint, 0, 3, nullptr, 0), 0);
    const uint32_t ids[2] = {linked.outputId, 3};
    // One unknown identifier refuses the whole list, so the valid output beside it is not queued
    // either.
    EXPECT_NE(kit.PushOutputs(handle, ISubstanceKit::kOutputsCompute, ids, 2, 0), 0) << "3 is no output of the handle";
    EXPECT_NE(kit.PushOutputs(handle, 1, ids, 1, 0), 0);
    EXPECT_EQ(kit.PushOutputs(handle, ISubstanceKit::kOutputsHint, ids, 1, 0), 0);
    // Neither the refused push nor the hint queued anything.
    EXPECT_EQ(kit.Start(handle, 0), 0);
    EXPECT_TRUE(linked.session.completed.empty());
    SubstanceOutputData data;
    EXPECT_NE(kit.GetOutput(handle, 2, linked.outputId, 1, &data), 0);

    // An output pushed twice is computed once; what is not taken is freed by End.
    EXPECT_EQ(kit.PushOutputs(handle, ISubstanceKit::kOutputsCompute, ids, 1, 5), 0);
    EXPECT_EQ(kit.PushOutputs(handle, ISubstanceKit::kOutputsCompute, ids, 1, 5), 0);
    EXPECT_EQ(kit.Start(handle, 0), 0);
    EXPECT_EQ(linked.session.completed.size(), 1U);
    // Neither refused call takes the output, so its memory still belongs to the handle when End is
    // called.
    EXPECT_NE(kit.GetOutput(handle, 0, linked.outputId, 1, &data), 0);
    EXPECT_NE(kit.GetOutput(handle, 2, linked.outputId, 2, &data), 0);
    EXPECT_EQ(kit.End(handle), 0);
    EXPECT_EQ(linked.session.allocations, 1);
    EXPECT_EQ(linked.session.frees, 1);
    EXPECT_NE(kit.GetOutput(handle, 2, linked.outputId, 1, &data), 0);
}

TEST(SubstanceKit, AJobOverItsBudgetAsksForMoreUntilTheBudgetCoversItOrStaysTheSame)
{
    constexpr uint64_t kMiB = 1024 * 1024;
    // The field calls is the number of requests for more memory, and last is the budget in force
    // once the job has run.
    struct Case
    {
        const char* name;
        uint64_t start;
        std::vector<uint64_t> offered;
        ISubstanceKit::MoreMemoryFunction function;
        int calls;
        uint64_t last;
    };
    // The job needs 600 MiB of working memory and 8 bytes for its one pixel ("$outputsize" is 0, 0).
    const Case cases[] = {
        {"growing to no limit", 128 * kMiB, {256 * kMiB, 512 * kMiB, 0}, RaiseBudget, 3, 0},
        {"growing until it covers the job", 128 * kMiB, {1024 * kMiB}, RaiseBudget, 1, 1024 * kMiB},
        {"a front end that gives no more", 128 * kMiB, {}, OfferNoMoreMemory, 1, 128 * kMiB},
        {"a budget that covers the job", 600 * kMiB + 8, {}, OfferNoMoreMemory, 0, 600 * kMiB + 8},
        {"a budget one byte short", 600 * kMiB + 7, {}, OfferNoMoreMemory, 1, 600 * kMiB + 7},
        {"no limit", 0, {}, OfferNoMoreMemory, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new set for each case, so the count of requests starts at 0.
        Linked linked(FillPackage(600 * 1024 * 1024));
        SubstanceKit& kit = linked.session.kit;
        ISubstanceKit::Callback callback;
        callback.moreMemory = c.function;
        kit.SetCallback(linked.context, ISubstanceKit::kCallbackMoreMemory, callback);
        ASSERT_TRUE(linked.MakeHandle(linked.binary.size()));
        // The list must be in place before Start, since the callback reads it during the job.
        linked.session.budgetsOffered = c.offered;
        SubstanceResources resources;
        resources.processors[0] = SubstanceResources::kProcessorMayUse;
        resources.memoryBudget = c.start;
        kit.SetResources(linked.session.handle, 0, &resources, 0, 0);
        // The estimate covers queued outputs, so it is 0 until one is pushed.
        EXPECT_EQ(SubstanceKit::EstimateJobMemory(linked.session.handle), 0U);
        kit.PushOutputs(linked.session.handle, ISubstanceKit::kOutputsCompute, &linked.outputId, 1, 0);
        EXPECT_EQ(SubstanceKit::EstimateJobMemory(linked.session.handle), 600 * kMiB + 8);
        EXPECT_EQ(kit.Start(linked.session.handle, 0), 0);
        EXPECT_EQ(linked.session.moreMemoryCalls, c.calls);
        EXPECT_EQ(kit.GetLastResources().memoryBudget, c.last);
        // The job runs whatever the budget.
        EXPECT_EQ(linked.session.completed.size(), 1U);
        kit.End(linked.session.handle);
    }
}
