/*
 * Checks the shaders of the corpus folder in three ways: with the in-process parser and builder,
 * with glslangValidator on the GLSL inside them, and with the command-line shader tool. The last
 * two run as child processes through RunCommand, which hands back an exit status and the combined
 * output for the tests to compare. Inputs that must fail are written into temporary folders, next
 * to good ones, so that a checker which accepts everything would be noticed.
 */
#include "Tests/Runtime/Shading/ShadingTestSupport.h"

#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderTool/ShaderCheck.h"
#include "Tools/ShaderTool/ShaderFileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace Glyphon;

namespace
{
// Directory iteration has no defined order, so the paths are sorted to give the same test order
// and tool command line on each run. Sub-folders are not searched.
std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(ShaderCorpusFolder()))
        if (item.path().extension() == ".shader")
            files.push_back(item.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A status of -1 means that no exit code exists: the pipe could not be opened or the command did
// not exit normally.
struct RunResult
{
    int status = -1;
    std::string output;
};

// The command goes through a shell, so paths placed in it must hold no spaces or shell characters.
// A program the shell cannot find gives the shell's own non-zero status, not -1.
RunResult RunCommand(const std::string& command)
{
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    // Reading to the end of the output before pclose keeps a talkative child from blocking on a
    // full pipe.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 1 has to be unpacked by
    // WEXITSTATUS before it can be compared with 1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a command reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ShaderCorpusTest, EveryShaderParsesAndBuildsOnThisDevice)
{
    ShadingTest::ScopedCaps caps(ShadingTest::GLES20Caps());
    const auto files = CorpusFiles();
    // Without a minimum, an empty folder would let the loop below pass with nothing checked.
    ASSERT_GE(files.size(), 5u);
    ShaderFileSet set;
    set.AddFolder(ShaderCorpusFolder());
    for (const std::string& path : files)
    {
        std::string text;
        ASSERT_TRUE(ShaderFileSet::ReadFile(path, text));
        ShaderErrors errors;
        std::unique_ptr<ParserShader> tree;
        auto shader = ParseAndBuildShader(text.data(), text.size(), &set, tree, errors, kRendererGLES20);
        EXPECT_TRUE(errors.IsEmpty()) << path;
        ASSERT_NE(shader, nullptr) << path;
        shader->SelectSubShaders();
        // The first subshader is the one this device draws with.
        EXPECT_EQ(shader->activeSubShader, 0) << path;
        // Being selected does not by itself show that a pass is usable, so the count is checked
        // too.
        EXPECT_GT(shader->GetActiveSubShader().validPassCount, 0) << path;
    }
}

// The GLSL of each "!!GLES" program block compiles as OpenGL ES 1.00, checked by an independent
// compiler, once for its VERTEX block and once for its FRAGMENT block.
TEST(ShaderCorpusTest, GlesProgramTextsCompileWithAnIndependentCompiler)
{
    // Run first, so that a machine without the compiler fails once with this message and not once
    // per program.
    ASSERT_EQ(RunCommand("glslangValidator --version").status, 0) << "glslangValidator (glslang-tools) is missing";
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    int compiled = 0;
    for (const std::string& path : CorpusFiles())
    {
        std::string text;
        ASSERT_TRUE(ShaderFileSet::ReadFile(path, text));
        auto parsed = ShadingTest::Parse(text);
        ASSERT_NE(parsed->tree, nullptr) << path;
        for (const auto& sub : parsed->tree->subShaders)
            for (const auto& base : sub->passes)
            {
                // This check is what makes the cast to ParserPass below valid.
                if (base->type != kParserPassNormal)
                    continue;
                const auto& pass = static_cast<const ParserPass&>(*base);
                // Only the vertex program's variants are read, because one text holds both stages.
                if (!pass.programs[kProgramVertex])
                    continue;
                for (const auto& variant : pass.programs[kProgramVertex]->subPrograms)
                {
                    // The substr(6) below drops exactly this prefix, so a text that starts
                    // otherwise must stop the test.
                    ASSERT_EQ(variant->text.compare(0, 6, "!!GLES"), 0) << path;
                    const std::string glsl = variant->text.substr(6);
                    for (const char* stage : {"vert", "frag"})
                    {
                        const std::string define = std::string(stage) == "vert" ? "VERTEX" : "FRAGMENT";
                        const std::string file = folder / ("program." + std::string(stage));
                        // GLSL wants #version ahead of everything else, so it is written before
                        // the define that picks the stage. For "vert" the file program.vert starts
                        // with "#version 100" and "#define VERTEX". The next variant overwrites
                        // it, which works because each command finishes first.
                        WriteFile(file, "#version 100\n#define " + define + "\n" + glsl);
                        const RunResult result = RunCommand("glslangValidator -S " + std::string(stage) + " " + file);
                        EXPECT_EQ(result.status, 0) << path << " " << stage << "\n" << result.output;
                        ++compiled;
                    }
                }
            }
    }
    // Each variant counts twice, once per stage, so eight means at least four variants were found.
    EXPECT_GE(compiled, 8);

    // The compiler does refuse a broken text, so the passes above mean something.
    const std::string broken = folder / "broken.frag";
    // The semicolon after vec4(1.0) is left out on purpose.
    WriteFile(broken, "#version 100\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    EXPECT_NE(RunCommand("glslangValidator -S frag " + broken).status, 0);
}

TEST(ShaderCorpusTest, TheToolReportsTheCorpusAndFailsOnErrors)
{
    std::string files;
    for (const std::string& path : CorpusFiles())
        files += " " + path;
    const RunResult good = RunCommand(std::string(ShaderToolProgram()) + " check" + files);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("shader \"Sprites/Default\""), std::string::npos) << good.output;
    EXPECT_NE(good.output.find("queue 3000"), std::string::npos);
    // Empty braces stand for a variant without keywords; the Variants file below gives filled
    // ones.
    EXPECT_NE(good.output.find("vp variants: {}"), std::string::npos);

    TemporaryFolder folder;
    const std::string bad = folder / "Bad.shader";
    // The bad Cull value sits on the third line, which is the 3 expected in the message.
    WriteFile(bad, "Shader \"Bad\" {\n SubShader {\n Pass { Cull Sideways }\n }\n}\n");
    const std::string variants = folder / "Variants.shader";
    WriteFile(variants, "Shader \"Variants\" { SubShader { Pass { Program \"vp\" { "
                        "SubProgram \"gles \" { Keywords { \"POINT\" } \"!!GLES\" } "
                        "SubProgram \"gles \" { Keywords { \"SPOT\" \"SHADOWS_SCREEN\" } \"!!GLES\" } } "
                        "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }");
    // One bad file turns the status of the whole run to 1, yet the file after it must still be
    // reported.
    const RunResult mixed = RunCommand(std::string(ShaderToolProgram()) + " check " + bad + " " + variants);
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.output.find(bad + ":3: error: Parse error: syntax error"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("vp variants: {POINT} {SPOT SHADOWS_SCREEN}"), std::string::npos) << mixed.output;

    // On a record without fixed-function passes the fixed-function-only shaders have nothing left.
    const RunResult reduced = RunCommand(std::string(ShaderToolProgram()) + " check --caps reduced " +
                                  std::string(ShaderCorpusFolder()) + "/Internal-Error.shader");
    EXPECT_EQ(reduced.status, 1) << reduced.output;
    // Status 2 sets a wrong option value apart from status 1, a file that failed.
    EXPECT_EQ(RunCommand(std::string(ShaderToolProgram()) + " check --caps nonsense x").status, 2);
}

TEST(ShaderCorpusTest, TheToolFailsEveryFileThatPrintsAnError)
{
    // This sub-shader is valid, so a status of 1 in the cases below comes from the error placed
    // beside it.
    const std::string good = "SubShader { Pass { Color (1,1,1,1) } }";
    struct Case
    {
        const char* name;
        std::string text;
        int status;
        std::string printed;
    };
    // In the Line case the blank line already has number 2147483647, so the #error after it would
    // need a number no 32-bit int holds; the report must stay at the maximum. In the Tags case
    // Plain is printed without quotes, its empty value with them, and the pass name in upper case.
    const Case cases[] = {
        // Errors the build adds while another sub-shader still draws.
        {"UsePass", "Shader \"U\" { SubShader { UsePass \"NoSlash\" } " + good + " }", 1,
         ":-1: error: UsePass: unable to separate shader/passname part in 'NoSlash'"},
        {"Program", "Shader \"P\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!NONSENSE\" } } } } " +
                        good + " }",
         1, ":-1: error: Unrecognized program string: !!NONSENSE ..."},
        // The line of an error past the largest line counter is that line.
        {"Line", "Shader \"L\" {\n#line 2147483647\n\n#error too far\n" + good + " }", 1,
         ":2147483647: error: too far"},
        // A warning alone does not fail the file.
        {"Warning", "Shader \"W\" { " + good + " Fallback \"W\" }", 0, ":0: warning: can't fallback"},
        // Tag names and values that are not one plain word are quoted and escaped.
        {"Tags", "Shader \"Q\" { SubShader { Tags { \"Render Type\" = \"Two\nLines\" \"Plain\" = \"\" } "
                 "Pass { Name \"My Pass\" Color (1,1,1,1) } } }",
         0, "tags \"Render Type\"=\"Two\\nLines\" Plain=\"\"\n    pass 0: normal \"MY PASS\""},
    };
    TemporaryFolder folder;
    for (const Case& c : cases)
    {
        const std::string path = folder / (std::string(c.name) + ".shader");
        WriteFile(path, c.text);
        const RunResult run = RunCommand(std::string(ShaderToolProgram()) + " check " + path);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        // Messages with a line follow the file's path; the tag line stands on its own.
        const std::string expected = c.printed[0] == ':' ? path + c.printed : c.printed;
        EXPECT_NE(run.output.find(expected), std::string::npos) << c.name << "\n" << run.output;
    }

    // A folder given as a file cannot be read; it is not a shader with a syntax error.
    const std::string sub = folder / "Folder.shader";
    // The folder carries the .shader extension, so its name cannot be the reason for the refusal.
    std::filesystem::create_directory(sub);
    const RunResult dir = RunCommand(std::string(ShaderToolProgram()) + " check " + sub);
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.output, sub + ": error: cannot read the file\n");
}
} // namespace
