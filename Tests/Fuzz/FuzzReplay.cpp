// Runs one libFuzzer target's entry point over every input of the given files and folders (the
// folders read recursively, in name order), as the fuzz build's `-runs=0` does, without libFuzzer.
// Usage: vorta-fuzz-replay TARGET PATH...
// Exit status 0 after every input ran; 1 when a path cannot be read or holds no input; 2 for an
// unknown target. A fault of the target stops the program (and, under the sanitizers, reports).
#include "Tools/ToolUsage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#define VORTA_FUZZ_REPLAY_TARGET(name) extern "C" int FuzzReplayEntry_##name(const uint8_t* data, size_t size);
#include "FuzzReplayTargets.inc"
#undef VORTA_FUZZ_REPLAY_TARGET

namespace
{
struct Target
{
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

const Target kTargets[] = {
#define VORTA_FUZZ_REPLAY_TARGET(name) {#name, &FuzzReplayEntry_##name},
#include "FuzzReplayTargets.inc"
#undef VORTA_FUZZ_REPLAY_TARGET
};

bool CollectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
    {
        inputs.push_back(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, error))
        return false;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            found.push_back(it->path());
    if (error)
        return false;
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

bool ReadInput(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int main(int argc, char** argv)
{
    const Target* target = nullptr;
    for (const Target& candidate : kTargets)
        if (argc > 1 && std::strcmp(argv[1], candidate.name) == 0)
            target = &candidate;
    const bool asked = AsksForToolHelp(argc, argv);
    if (asked || argc < 3 || target == nullptr)
    {
        std::string usage = "usage: vorta-fuzz-replay TARGET PATH...\ntargets:";
        for (const Target& candidate : kTargets)
            usage += std::string(" ") + candidate.name;
        return AnswerWithToolUsage(usage + "\n", asked);
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i)
        if (!CollectInputs(argv[i], inputs))
        {
            std::fprintf(stderr, "vorta-fuzz-replay: cannot read \"%s\"\n", argv[i]);
            return 1;
        }
    if (inputs.empty())
    {
        std::fprintf(stderr, "vorta-fuzz-replay: no inputs for %s\n", target->name);
        return 1;
    }
    std::vector<uint8_t> bytes;
    size_t totalBytes = 0;
    for (const std::filesystem::path& input : inputs)
    {
        if (!ReadInput(input, bytes))
        {
            std::fprintf(stderr, "vorta-fuzz-replay: cannot read \"%s\"\n", input.c_str());
            return 1;
        }
        // An empty input reaches the target as a pointer it must not read, as libFuzzer passes it.
        target->entry(bytes.empty() ? reinterpret_cast<const uint8_t*>("") : bytes.data(), bytes.size());
        totalBytes += bytes.size();
    }
    std::printf("%s: %zu inputs, %zu bytes\n", target->name, inputs.size(), totalBytes);
    return 0;
}
