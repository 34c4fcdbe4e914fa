/*
 * Checks the fog patcher at three levels: the exact text for one golden pair per fog mode, small
 * sources that isolate a single rule, and patched pairs that glslangValidator compiles and links.
 * PatchShaderFog rewrites both of its text arguments in place, so the tests copy their constant
 * sources into fresh LabeledStrings before a call and inspect those copies afterwards. The helpers
 * for varying limits, array uniform names and text replacement are driven from tables of inputs
 * and expected answers. The compile tests go through GlslangFixture, which writes shaders to a
 * temporary folder and runs the validator in a shell, so they need a POSIX system with that tool
 * on PATH.
 */
#include "Runtime/Core/ShaderFogPatch.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Plain strings print as text in failure messages.
std::string Text(const LabeledString& text)
{
    return std::string(text);
}

// Overlapping matches count separately, because the search resumes one character after the last
// hit: "aa" occurs twice in "aaa".
size_t CountOccurrences(const LabeledString& text, std::string_view what)
{
    size_t count = 0;
    for (size_t pos = text.find(what); pos != LabeledString::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Exact output, one case per fog mode.

struct GoldenCase
{
    // Passed to PatchShaderFog unchanged together with perVertexColor; the two select which
    // statements and varyings the expected texts contain.
    int fogMode;
    bool perVertexColor;
    const char* vertex;
    const char* fragment;
    // The expected texts are compared character by character, so a change to the patcher's spacing
    // or line breaks needs the same change here.
    const char* patchedVertex;
    const char* patchedFragment;
};

const GoldenCase kGoldenCases[] = {
    {
        kFogLinear,
        true,
        "#version 100\n"
        "#define SCALE 2.0\n"
        "attribute highp vec4 a_position;\n"
        "uniform highp mat4 u_mvp;\n"
        "void main()\n"
        "{\n"
        "  gl_Position = u_mvp * a_position;\n"
        "}\n",
        "#version 100\n"
        "uniform lowp vec4 u_color;\n"
        "void main()\n"
        "{\n"
        "  gl_FragColor = u_color;\n"
        "}\n",
        "#version 100\n"
        "#define SCALE 2.0\n"
        "uniform highp vec4 _vorta_FogParams;\n"
        "uniform highp vec2 _vorta_FogDepth;\n"
        "uniform lowp vec4 _vorta_FogColor;\n"
        "varying lowp vec4 _vorta_FogColorPreMul;\n"
        "varying lowp vec4 _vorta_FogVar;\n"
        "attribute highp vec4 a_position;\n"
        "uniform highp mat4 u_mvp;\n"
        "void main()\n"
        "{\n"
        "  gl_Position = u_mvp * a_position;\n"
        "  _vorta_FogVar = vec4(clamp (_vorta_FogParams.z * dot (_vorta_FogDepth, gl_Position.zw) + "
        "_vorta_FogParams.w, 0.0, 1.0)); _vorta_FogVar.a = 1.0;\n"
        "  _vorta_FogColorPreMul = _vorta_FogColor * (vec4(1.0)-_vorta_FogVar);\n"
        "}\n",
        "#version 100\n"
        "varying lowp vec4 _vorta_FogColorPreMul;\n"
        "varying lowp vec4 _vorta_FogVar;\n"
        "uniform lowp vec4 u_color;\n"
        "void main()\n"
        "{\n"
        "  lowp vec4 _patchFragColor;\n"
        "_patchFragColor = u_color;\n"
        "  _patchFragColor = _patchFragColor * _vorta_FogVar + _vorta_FogColorPreMul; "
        "gl_FragColor = _patchFragColor;\n"
        "}\n",
    },
    {
        kFogExp,
        false,
        "attribute vec4 a_position;\n"
        "void main() {\n"
        "  gl_Position = a_position;\n"
        "}\n",
        "precision mediump float;\n"
        "uniform vec4 u_color;\n"
        "void main() {\n"
        "  gl_FragData[0] = u_color * 0.5;\n"
        "}\n",
        "uniform highp vec4 _vorta_FogParams;\n"
        "uniform highp vec2 _vorta_FogDepth;\n"
        "varying lowp float _vorta_FogVar;\n"
        "attribute vec4 a_position;\n"
        "void main() {\n"
        "  gl_Position = a_position;\n"
        "  float _patchFog = _vorta_FogParams.y * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _vorta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
        "}\n",
        "uniform lowp vec4 _vorta_FogColor;\n"
        "varying lowp float _vorta_FogVar;\n"
        "precision mediump float;\n"
        "uniform vec4 u_color;\n"
        "void main() {\n"
        "  lowp vec4 _patchFragColor;\n"
        "_patchFragColor = u_color * 0.5;\n"
        "  _patchFragColor.rgb = mix (_vorta_FogColor.rgb, _patchFragColor.rgb, _vorta_FogVar); "
        "gl_FragData[0] = _patchFragColor;\n"
        "}\n",
    },
    {
        kFogExp2,
        false,
        "#version 150\n"
        "in vec4 a_position;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = a_position;\n"
        "}\n",
        "#version 150\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = vec4(1.0);\n"
        "}\n",
        "#version 150\n"
        "uniform highp vec4 _vorta_FogParams;\n"
        "uniform highp vec2 _vorta_FogDepth;\n"
        "out lowp float _vorta_FogVar;\n"
        "in vec4 a_position;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = a_position;\n"
        "  float _patchFog = _vorta_FogParams.x * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _vorta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"
        "}\n",
        "#version 150\n"
        "uniform lowp vec4 _vorta_FogColor;\n"
        "in lowp float _vorta_FogVar;\n"
        "void main()\n"
        "{\n"
        "    lowp vec4 _patchFragColor;\n"
        "_patchFragColor = vec4(1.0);\n"
        "  _patchFragColor.rgb = mix (_vorta_FogColor.rgb, _patchFragColor.rgb, _vorta_FogVar); "
        "gl_FragColor = _patchFragColor;\n"
        "}\n",
    },
};

TEST(ShaderFogPatchTests, EachFogModeProducesTheExactPatchedText)
{
    for (const GoldenCase& c : kGoldenCases)
    {
        // The loop shares its assertion lines between cases, so the trace is what tells a
        // failure's mode.
        SCOPED_TRACE(testing::Message() << "fog mode " << c.fogMode);
        LabeledString vertex = c.vertex;
        LabeledString fragment = c.fragment;
        // A fatal check, since comparing texts after a refused patch would only add noise; it ends
        // the test, so later cases do not run.
        ASSERT_TRUE(PatchShaderFog(vertex, fragment, c.fogMode, c.perVertexColor));
        EXPECT_EQ(Text(vertex), c.patchedVertex);
        EXPECT_EQ(Text(fragment), c.patchedFragment);
    }
}

TEST(ShaderFogPatchTests, ModeOutsideOneToThreeDeclaresButAddsNoVertexFogStatement)
{
    // 0 and 4 lie directly on either side of the range in the test's name, and -1 covers a
    // negative value.
    for (int mode : {0, 4, -1})
    {
        SCOPED_TRACE(testing::Message() << "fog mode " << mode);
        LabeledString vertex = "void main() { gl_Position = vec4(0.0); }\n";
        LabeledString fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
        // An unknown mode is not a refusal: the call still returns true and still inserts the
        // declarations.
        ASSERT_TRUE(PatchShaderFog(vertex, fragment, mode, true));
        // The body of main comes through unchanged; only the declarations in front of it are new.
        EXPECT_EQ(Text(vertex),
                  "uniform highp vec4 _vorta_FogParams;\nuniform highp vec2 _vorta_FogDepth;\n"
                  "uniform lowp vec4 _vorta_FogColor;\n"
                  "varying lowp vec4 _vorta_FogColorPreMul;\nvarying lowp vec4 _vorta_FogVar;\n"
                  "void main() { gl_Position = vec4(0.0); }\n");
        // The fragment stage still gets its blend for these modes, exactly once.
        EXPECT_EQ(CountOccurrences(fragment, "_patchFragColor * _vorta_FogVar"), 1u);
    }
}

TEST(ShaderFogPatchTests, DialectFollowsVertexVersionForPerVertexColourAndFragmentVersionForScalar)
{
    // One pair of version headers with the variant to patch. Both stages share a single
    // expectation, because the two declarations of a varying must use the same dialect to link.
    struct DialectCase
    {
        const char* vertexHeader;
        const char* fragmentHeader;
        bool perVertexColor;
        // True when the vertex stage should declare with "out" and the fragment stage with "in";
        // false when both should use "varying".
        bool expectOutIn;
    };
    // A 150 directive on the vertex side selects out and in only for the per-vertex variant, and
    // one on the fragment side only for the scalar variant. The switch lies between 149 and 150,
    // so 300 es and 330 also select the newer keywords. The padded directives show that blanks and
    // tabs around "#" and "version", or a line break before them, do not hide the number.
    const DialectCase cases[] = {
        {"#version 150\n", "", true, true},
        {"#version 150\n", "", false, false},
        {"", "#version 150\n", true, false},
        {"", "#version 150\n", false, true},
        {"  #  version   300 es\n", "", true, true},
        {"", "\n#version\t330\n", false, true},
        {"#version 149\n", "#version 149\n", true, false},
        {"#version 100\n", "#version 100\n", false, false},
        {"#ifdef GL_ES\n#endif\n", "#ifdef GL_ES\n#endif\n", false, false},
    };
    for (const DialectCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vertex '" << c.vertexHeader << "' fragment '"
                                        << c.fragmentHeader << "' perVertex " << c.perVertexColor);
        LabeledString vertex = c.vertexHeader;
        // The body is the same for each case, so the header is the only thing that can change the
        // dialect.
        vertex += "void main() { gl_Position = vec4(0.0); }\n";
        LabeledString fragment = c.fragmentHeader;
        fragment += "void main() { gl_FragColor = vec4(1.0); }\n";
        ASSERT_TRUE(PatchShaderFog(vertex, fragment, kFogLinear, c.perVertexColor));
        // Only _vorta_FogVar is looked up, as both variants declare it; its type is vec4 with
        // per-vertex colour and float without.
        const std::string vertexDeclaration =
            std::string(c.expectOutIn ? "out" : "varying") + " lowp " +
            (c.perVertexColor ? "vec4" : "float") + " _vorta_FogVar;\n";
        const std::string fragmentDeclaration =
            std::string(c.expectOutIn ? "in" : "varying") + " lowp " +
            (c.perVertexColor ? "vec4" : "float") + " _vorta_FogVar;\n";
        EXPECT_NE(vertex.find(vertexDeclaration), LabeledString::npos) << vertex;
        EXPECT_NE(fragment.find(fragmentDeclaration), LabeledString::npos) << fragment;
        // Declarations go after the preprocessor lines, never in front of them.
        EXPECT_EQ(vertex.find(c.vertexHeader), 0u);
        // Position 0 means the header still opens the text. GLSL requires #version to come before
        // any declaration, so text inserted ahead of it would stop the shader from compiling.
        EXPECT_EQ(fragment.find(c.fragmentHeader), 0u);
    }
}

TEST(ShaderFogPatchTests, SecondColourWriteIsRenamedAndOnlyTheFirstGetsDeclarationAndBlend)
{
    LabeledString vertex = "void main()\n{\n  gl_Position = vec4(0.0);\n}\n";
    // The second write touches a single component, which shows that the rename works on the
    // output's name and not just on whole assignments.
    LabeledString fragment = "uniform sampler2D t;\n"
                             "varying mediump vec2 uv;\n"
                             "void main()\n"
                             "{\n"
                             "  gl_FragColor = texture2D(t, uv);\n"
                             "  gl_FragColor.a = 1.0;\n"
                             "}\n";
    ASSERT_TRUE(PatchShaderFog(vertex, fragment, kFogLinear, false));
    // A second declaration of the same local in one scope would not compile, so it must appear
    // once however often the output is written.
    EXPECT_EQ(CountOccurrences(fragment, "lowp vec4 _patchFragColor;"), 1u);
    EXPECT_EQ(CountOccurrences(fragment, "mix ("), 1u);
    // The only remaining output write is the one that receives the fogged colour.
    EXPECT_EQ(CountOccurrences(fragment, "gl_FragColor"), 1u);
    // The declaration takes over the indentation of the first write, which leaves the renamed
    // assignment at the start of the next line. The blend follows that statement directly, and the
    // later write keeps its place after it.
    EXPECT_NE(fragment.find("{\n  lowp vec4 _patchFragColor;\n_patchFragColor = texture2D(t, uv);\n"
                            "  _patchFragColor.rgb = mix (_vorta_FogColor.rgb, _patchFragColor.rgb, "
                            "_vorta_FogVar); gl_FragColor = _patchFragColor;\n"
                            "  _patchFragColor.a = 1.0;\n}"),
              LabeledString::npos)
        << fragment;
}

// The choice goes by name and not by position: gl_FragColor is written first here, yet
// gl_FragData[0] is the output that gets renamed and blended, and the other write stays as it was.
TEST(ShaderFogPatchTests, FragDataZeroIsPreferredOverFragColor)
{
    LabeledString vertex = "void main() { gl_Position = vec4(0.0); }\n";
    LabeledString fragment = "void main() { gl_FragColor = vec4(0.0); gl_FragData[0] = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFog(vertex, fragment, kFogExp, true));
    // The blend is inserted after the write's semicolon and any line break that follows it. Here
    // no break follows, so the blend continues on the same line and brings its own newline, which
    // leaves " }" on the next line.
    EXPECT_EQ(Text(fragment),
              "varying lowp vec4 _vorta_FogColorPreMul;\nvarying lowp vec4 _vorta_FogVar;\n"
              "void main() { gl_FragColor = vec4(0.0); lowp vec4 _patchFragColor;\n"
              "_patchFragColor = vec4(1.0);"
              "  _patchFragColor = _patchFragColor * _vorta_FogVar + _vorta_FogColorPreMul; "
              "gl_FragData[0] = _patchFragColor;\n }\n");
}

// The patcher needs a write to each stage's output, a semicolon that ends it, and some text after
// that as a place to insert. Lacking one of these in either stage, it returns false.
TEST(ShaderFogPatchTests, SourcesWithoutAWriteOrWhoseWriteEndsTheTextAreRefused)
{
    const char* kGoodVertex = "void main() { gl_Position = vec4(0.0); }\n";
    const char* kGoodFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    struct RefusedCase
    {
        // Only used in the trace, to name the missing piece when a case fails.
        const char* what;
        const char* vertex;
        const char* fragment;
    };
    // In the third case the semicolon is there, but only "\r\n" follows it, so a carriage return
    // and newline do not count as remaining text. The colour output has the same case with a plain
    // "\n".
    const RefusedCase cases[] = {
        {"no gl_Position", "void main() { }\n", kGoodFragment},
        {"gl_Position write never ends", "void main() { gl_Position = vec4(0.0) }\n", kGoodFragment},
        {"gl_Position write ends the text", "void main() {\n gl_Position = vec4(0.0);\r\n", kGoodFragment},
        {"no colour output", kGoodVertex, "void main() { }\n"},
        {"colour write never ends", kGoodVertex, "void main() { gl_FragColor = vec4(1.0) }"},
        {"colour write ends the text", kGoodVertex, "void main() { gl_FragColor = vec4(1.0);\n"},
        {"empty sources", "", ""},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LabeledString vertex = c.vertex;
        LabeledString fragment = c.fragment;
        // The refusal must not depend on the variant, so each source pair is tried with both.
        for (bool perVertexColor : {false, true})
        {
            // Patched on copies, so that the second variant starts from the untouched source. What
            // a refused call leaves in v and f is not checked.
            LabeledString v = vertex;
            LabeledString f = fragment;
            EXPECT_FALSE(PatchShaderFog(v, f, kFogLinear, perVertexColor));
        }
    }
}

// The rows fit one rule: the varyings already declared plus two must not exceed the limit. Two is
// what the per-vertex variant adds, _vorta_FogColorPreMul and _vorta_FogVar.
TEST(ShaderFogPatchTests, RoomForFogVaryingsCountsVaryingDeclarations)
{
    // Seven declarations need a limit of 9, since 7 + 2 = 9, so 8 is refused. One fewer fits a
    // limit of 8 exactly.
    const std::string seven = "varying a;\nvarying b;\nvarying c;\nvarying d;\nvarying e;\n"
                              "varying f;\nvarying g;\n";
    const std::string six = "varying a;\nvarying b;\nvarying c;\nvarying d;\nvarying e;\nvarying f;\n";
    struct RoomCase
    {
        std::string source;
        int maxVaryingVectors;
        bool room;
    };
    // The row with a tab and a longer word still counts six, and 6 + 2 fits in 8. The last row
    // counts the word twice although it is a single statement, so 2 + 2 = 4 exceeds 3; this is a
    // word count and not a parse.
    const RoomCase cases[] = {
        {seven, 8, false},
        {seven, 9, true},
        {six, 8, true},
        {"", 2, true},
        {"", 1, false},
        // Only the word followed by a blank counts.
        {"varying\tx;\nvaryingness;\n" + six, 8, true},
        {"varying varying x;", 3, false},
    };
    for (const RoomCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " max " << c.maxVaryingVectors);
        EXPECT_EQ(CanAddFogVaryings(c.source, c.maxVaryingVectors), c.room);
    }
}

// Two signs make a uniform an array: a size above one, or a name that ends in "[0]" with something
// in front of it. The second one catches arrays of size 1.
TEST(ShaderFogPatchTests, UniformIsAnArrayWhenLargerThanOneOrNamedWithIndexZero)
{
    struct NameCase
    {
        const char* name;
        int arraySize;
        bool isArray;
        // Reported separately from isArray, because a size above one makes "m" an array without an
        // index in its name.
        bool endsWithIndex;
    };
    // "[0]" alone has no name before the index, "lights[1]" has another index, and in "m[0].x" the
    // index is not at the end, so with size 1 none of them is an array.
    const NameCase cases[] = {
        {"m[0]", 1, true, true},   {"m", 1, false, false},       {"m", 4, true, false},
        {"[0]", 1, false, false},  {"lights[1]", 1, false, false}, {"m[0]", 8, true, true},
        {"m[0].x", 1, false, false}, {"", 0, false, false},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " size " << c.arraySize);
        // Starts as the opposite of the expected value, so the check below also proves that the
        // function writes the flag when the answer is false.
        bool endsWithIndex = !c.endsWithIndex;
        EXPECT_EQ(IsArrayUniformName(c.name, strlen(c.name), c.arraySize, &endsWithIndex), c.isArray);
        EXPECT_EQ(endsWithIndex, c.endsWithIndex);
        // The output pointer is optional, and leaving it out must not change the answer.
        EXPECT_EQ(IsArrayUniformName(c.name, strlen(c.name), c.arraySize, nullptr), c.isArray);
    }
    // The given length is the name: a longer buffer does not change the answer.
    EXPECT_TRUE(IsArrayUniformName("m[0]xyz", 4, 1, nullptr));
    // Length 3 cuts the name to "m[0", which no longer ends in "[0]", and the size of 1 gives no
    // other reason to call it an array.
    EXPECT_FALSE(IsArrayUniformName("m[0]", 3, 1, nullptr));
}

TEST(ShaderFogPatchTests, ReplaceAllOccurrencesResumesAfterEachReplacement)
{
    struct ReplaceCase
    {
        const char* text;
        const char* what;
        const char* with;
        // First position that may be searched; a match before it stays as it is.
        size_t start;
        const char* result;
    };
    // In "aaa" each "a" becomes "aa" and the search goes on behind the inserted text, giving six
    // letters; searching the inserted text again would never finish. In "x=1;x=2;" a start of 3
    // passes the x at 0 and replaces the one at 4. A start of 99 lies beyond the five characters
    // of "short" and changes nothing.
    const ReplaceCase cases[] = {
        {"a.b.c", ".", "::", 0, "a::b::c"},
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"abab", "ab", "b", 0, "bb"},
        {"x=1;x=2;", "x", "y", 3, "x=1;y=2;"},
        {"unchanged", "", "boom", 0, "unchanged"},
        {"short", "t", "T", 99, "short"},
        {"", "a", "b", 0, ""},
    };
    for (const ReplaceCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        LabeledString text = c.text;
        ReplaceAllOccurrences(text, c.what, c.with, c.start);
        EXPECT_EQ(Text(text), c.result);
    }
}

// ---------------------------------------------------------------------------------------------
// The patched pairs compile and link with the reference GLSL front end.

std::string FindOnPath(const char* program)
{
    // Searches the PATH folders from the front, so the first one with an executable match wins,
    // and returns an empty string when none has it. getenv gives null when the variable is unset.
    const char* path = getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty())
    {
        // For "/bin:/usr/bin" the colon is at 4, so folder is "/bin" and rest becomes "/usr/bin".
        // The next round finds no colon, takes the whole remainder as the folder and empties rest,
        // which ends the loop.
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // POSIX reads an empty entry as the current directory; here it is ignored.
        if (folder.empty())
            continue;
        std::string candidate = std::string(folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

struct RunResult
{
    // Holds -1 when the command could not be started or did not exit normally, so comparing with 0
    // treats both as failures.
    int exitCode;
    std::string output;
};

// Runs the command through the shell and waits for it to end. Error output is merged into the same
// pipe, so the compiler's messages reach the test's failure text in either case.
RunResult RunCommand(const std::string& command)
{
    RunResult result{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    size_t read;
    // Reads until the command closes its output, before pclose waits for it. Closing early could
    // end a command that is still writing, and its exit status would then say nothing about the
    // shader.
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, read);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be extracted; a command
    // killed by a signal has none and reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Gives a test the validator's path and a folder to write shaders into. GoogleTest builds a new
// fixture object for each test, so files are not shared between tests.
class GlslangFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Validator = FindOnPath("glslangValidator");
        // A missing tool counts as a failure, not a skip. A fatal failure in SetUp also keeps the
        // test body from running with an empty command.
        ASSERT_FALSE(m_Validator.empty())
            << "glslangValidator was not found on PATH; it checks the patched fog shaders. "
               "Install it with scripts/install-deps (Debian package glslang-tools).";
        ASSERT_FALSE(m_Folder.Path().empty());
    }

    // Returns the full path for use on the command line. The name must end in .vert or .frag,
    // because the validator takes the shader stage from the extension.
    std::string Write(const std::string& name, std::string_view text)
    {
        const std::string path = m_Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the validator opens the file. Binary mode writes the text exactly as patched.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The quotes keep a tool path with spaces in one piece; callers quote the file paths in the
    // arguments themselves.
    RunResult Validate(const std::string& arguments)
    {
        return RunCommand("'" + m_Validator + "' " + arguments);
    }

    std::string m_Validator;
    TemporaryFolder m_Folder;
};

// Name -> type of the stage's global varyings; outputs of a vertex stage, inputs of a fragment one.
// The test shaders declare one name per statement.
std::map<std::string, std::string> StageVaryings(const std::string& text, bool vertexStage)
{
    // Preprocessor lines are dropped first because they do not end in a semicolon. Otherwise
    // "#version 150" would run into "in vec2 v_uv" and give five words instead of three, and the
    // declaration would be missed.
    std::string code;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != '#')
            code += line + "\n";
    }

    std::map<std::string, std::string> varyings;
    int depth = 0;
    std::string statement;
    for (char c : code)
    {
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        // The brace itself is tested as well, since depth is already back at 0 when a closing
        // brace arrives. Clearing here discards function bodies and also a header such as "void
        // main()" that was collected before the brace.
        if (depth > 0 || c == '{' || c == '}')
        {
            statement.clear();
            continue;
        }
        if (c != ';')
        {
            statement += c;
            continue;
        }
        std::istringstream words(statement);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
        {
            // Precision words are left out, so the two stages are compared by type alone. "varying
            // mediump vec2 v_uv" becomes three words and is stored as v_uv with type vec2.
            if (word != "lowp" && word != "mediump" && word != "highp")
                tokens.push_back(word);
        }
        statement.clear();
        // Skips statements of another shape: "precision mediump float" has two words left at this
        // point.
        if (tokens.size() != 3)
            continue;
        // "in" is a plain attribute in a vertex stage, so only the keyword facing the other stage
        // counts; "varying" is used by both. Uniforms also have three words and are dropped here.
        const bool declaresVarying =
            tokens[0] == "varying" || tokens[0] == (vertexStage ? "out" : "in");
        if (declaresVarying)
            varyings[tokens[2]] = tokens[1];
    }
    return varyings;
}

struct ShaderPair
{
    const char* dialect;
    const char* vertex;
    const char* fragment;
};

// Valid pairs in the dialects the patcher tells apart. A new pair must declare exactly one varying
// of its own, one name per statement, or the interface counts in the link test no longer hold.
const ShaderPair kShaderPairs[] = {
    {
        "GLSL ES 1.00 with a version directive",
        "#version 100\n"
        "#define UV_SCALE 2.0\n"
        "attribute highp vec4 a_position;\n"
        "attribute mediump vec2 a_uv;\n"
        "uniform highp mat4 u_mvp;\n"
        "varying mediump vec2 v_uv;\n"
        "void main()\n"
        "{\n"
        "    v_uv = a_uv * UV_SCALE;\n"
        "    gl_Position = u_mvp * a_position;\n"
        "}\n",
        "#version 100\n"
        "precision mediump float;\n"
        "uniform sampler2D u_texture;\n"
        "varying mediump vec2 v_uv;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D(u_texture, v_uv);\n"
        "}\n",
    },
    {
        "GLSL ES 1.00 without a version directive, writing gl_FragData[0]",
        "attribute vec4 a_position;\n"
        "varying lowp vec4 v_color;\n"
        "void main() { gl_Position = a_position; v_color = a_position * 0.5 + 0.5; }\n",
        "precision mediump float;\n"
        "varying lowp vec4 v_color;\n"
        "void main()\n"
        "{\n"
        "    if (v_color.a < 0.5)\n"
        "        discard;\n"
        "    gl_FragData[0] = v_color;\n"
        "}\n",
    },
    {
        "GLSL 1.50 with in and out",
        "#version 150\n"
        "in vec4 a_position;\n"
        "in vec2 a_uv;\n"
        "out vec2 v_uv;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = a_position;\n"
        "    v_uv = a_uv;\n"
        "}\n",
        "#version 150\n"
        "uniform sampler2D u_texture;\n"
        "in vec2 v_uv;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture(u_texture, v_uv);\n"
        "}\n",
    },
};

TEST_F(GlslangFixture, ValidatorRejectsBrokenStagesAndMismatchedInterfaces)
{
    // Shows the checks below can fail at all.
    const std::string broken = Write("broken.frag", "void main() { gl_FragColor = undeclared; }\n");
    EXPECT_NE(Validate("'" + broken + "'").exitCode, 0);
    const std::string vertex = Write("mismatch.vert", "attribute vec4 p;\nvarying lowp vec4 c;\n"
                                                      "void main() { gl_Position = p; c = p; }\n");
    const std::string fragment =
        Write("mismatch.frag", "varying lowp float c;\nvoid main() { gl_FragColor = vec4(c); }\n");
    // Each stage is valid by itself; only the type of c differs, vec4 against float, so the
    // failure of the last check must come from linking.
    EXPECT_EQ(Validate("'" + vertex + "'").exitCode, 0);
    EXPECT_EQ(Validate("'" + fragment + "'").exitCode, 0);
    EXPECT_NE(Validate("-l '" + vertex + "' '" + fragment + "'").exitCode, 0);
}

TEST_F(GlslangFixture, PatchedPairsCompileAndLinkForEveryModeVariantAndDialect)
{
    for (const ShaderPair& pair : kShaderPairs)
    {
        // The unpatched pair is valid, so any failure below comes from the patch.
        const std::string plainVertex = Write("plain.vert", pair.vertex);
        const std::string plainFragment = Write("plain.frag", pair.fragment);
        const RunResult plain = Validate("-l '" + plainVertex + "' '" + plainFragment + "'");
        // Ends the test if a source pair is already invalid, since the patched results would then
        // prove nothing.
        ASSERT_EQ(plain.exitCode, 0) << pair.dialect << "\n" << plain.output;

        // Three modes and two variants give six patched results for each source pair.
        for (int mode : {kFogLinear, kFogExp, kFogExp2})
        {
            for (bool perVertexColor : {false, true})
            {
                SCOPED_TRACE(testing::Message() << pair.dialect << ", fog mode " << mode
                                                << (perVertexColor ? ", per-vertex colour" : ", scalar"));
                LabeledString vertex = pair.vertex;
                LabeledString fragment = pair.fragment;
                ASSERT_TRUE(PatchShaderFog(vertex, fragment, mode, perVertexColor));

                // The stem differs by mode and variant but repeats for each dialect, so later
                // pairs overwrite the earlier files.
                const std::string stem = "fog" + std::to_string(mode) + (perVertexColor ? "v" : "s");
                const std::string vertexPath = Write(stem + ".vert", vertex);
                const std::string fragmentPath = Write(stem + ".frag", fragment);
                // The stages are compiled one at a time before linking, so a syntax error shows up
                // with the text of the stage that has it.
                const RunResult vertexRun = Validate("'" + vertexPath + "'");
                EXPECT_EQ(vertexRun.exitCode, 0) << vertexRun.output << "\n" << vertex;
                const RunResult fragmentRun = Validate("'" + fragmentPath + "'");
                EXPECT_EQ(fragmentRun.exitCode, 0) << fragmentRun.output << "\n" << fragment;
                const RunResult linkRun = Validate("-l '" + vertexPath + "' '" + fragmentPath + "'");
                EXPECT_EQ(linkRun.exitCode, 0) << linkRun.output;

                // The linker checks the types of matching names but not that every fragment input
                // has a vertex output, so compare the declared interfaces as well.
                const auto outputs = StageVaryings(std::string(vertex), true);
                const auto inputs = StageVaryings(std::string(fragment), false);
                // Walks the inputs only: an output that no fragment reads is harmless, but an
                // input without an output has no defined value.
                for (const auto& [name, type] : inputs)
                {
                    const auto output = outputs.find(name);
                    // Must be fatal, because the next line dereferences the iterator.
                    ASSERT_NE(output, outputs.end()) << name << " is read but never written";
                    EXPECT_EQ(output->second, type) << name;
                }
                const char* fogType = perVertexColor ? "vec4" : "float";
                EXPECT_EQ(inputs.count("_vorta_FogVar"), 1u);
                // The count guards at(), which would throw for a missing name; this way a missing
                // output fails as a plain mismatch.
                EXPECT_EQ(outputs.count("_vorta_FogVar") ? outputs.at("_vorta_FogVar") : "", fogType);
                // The scalar variant reads the fog colour from a uniform in the fragment stage and
                // has no use for this varying.
                EXPECT_EQ(inputs.count("_vorta_FogColorPreMul"), perVertexColor ? 1u : 0u);
                // Each pair has one varying of its own besides the fog ones.
                EXPECT_EQ(inputs.size(), perVertexColor ? 3u : 2u);
                // StageVaryings sees declarations only, so this confirms that the vertex stage
                // also assigns the factor.
                EXPECT_NE(vertex.find("  _vorta_FogVar = "), LabeledString::npos);
            }
        }
    }
}
} // namespace
