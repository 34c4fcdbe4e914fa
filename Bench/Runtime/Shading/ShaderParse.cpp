// Parse-and-build time of the shader corpus against a plain pass over the same bytes.
// build/Bench/Runtime/Shading/BenchShaderParse --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Tests/Support/BuildPaths.h"
#include "Tools/ShaderTool/ShaderCheck.h"
#include "Tools/ShaderTool/ShaderFileSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
// The corpus is read on the first call and kept for the whole run. Later calls hand out the same
// vector, so repeated passes work from memory on identical bytes.
const std::vector<std::string>& CorpusTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> paths, result;
        for (const auto& item : std::filesystem::directory_iterator(ShaderCorpusFolder()))
            if (item.path().extension() == ".shader")
                paths.push_back(item.path().string());
        // directory_iterator gives files in an unspecified order, so sorting makes the sequence of
        // texts the same on each run.
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths)
        {
            std::string text;
            // A file that can't be read is left out here, and so out of CorpusBytes too.
            if (ShaderFileSet::ReadFile(path, text))
                result.push_back(text);
        }
        return result;
    }();
    return texts;
}

int64_t CorpusBytes()
{
    int64_t bytes = 0;
    for (const std::string& text : CorpusTexts())
        bytes += int64_t(text.size());
    return bytes;
}

void ParseAndBuild(benchmark::State& state)
{
    // The capabilities are global state, assigned through the returned reference. They are set
    // ahead of the timing loop, so the lookup by name isn't measured.
    GetGraphicsCaps() = [] {
        DeviceCapabilities caps;
        ShaderCapsByName("gles20", caps);
        return caps;
    }();
    for (auto _ : state)
        for (const std::string& text : CorpusTexts())
        {
            // Errors, tree and shader live for one text, so freeing them is part of the measured
            // time. The shader is declared last and therefore destroyed before the tree.
            ShaderErrors errors;
            std::unique_ptr<Glyphon::ParserShader> tree;
            auto shader = Glyphon::ParseAndBuildShader(text.data(), text.size(), nullptr, tree, errors,
                                                       Glyphon::kRendererGLES20);
            benchmark::DoNotOptimize(shader.get());
        }
    // One iteration covers the whole corpus: 10 iterations over 3000 bytes report 30000.
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}

// The parse alone, for the share the building takes.
void ParseOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& text : CorpusTexts())
        {
            ShaderErrors errors;
            auto tree = Glyphon::ParseShaderText(text.data(), text.size(), Glyphon::kRendererGLES20, errors);
            benchmark::DoNotOptimize(tree.get());
        }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}

// The reference: one look at every byte (a copy, as the scanner makes, and a count of line
// breaks, as it keeps).
void PlainScan(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& text : CorpusTexts())
        {
            std::string copy(text);
            int lines = 0;
            for (char c : copy)
                lines += c == '\n';
            // Handing over the count keeps the compiler from dropping the loop that computes it.
            benchmark::DoNotOptimize(lines);
        }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}
} // namespace

BENCHMARK(ParseAndBuild);
BENCHMARK(ParseOnly);
BENCHMARK(PlainScan);
BENCHMARK_MAIN();
