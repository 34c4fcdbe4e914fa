/*
 * The tests install a GLESCallTrace over the global g_GLES table, make GL calls directly or
 * through the device, and check the recorded list as text. A trace lives for one scope: it
 * replaces table entries when constructed and puts the earlier ones back when destroyed, so lists
 * needed afterwards are moved out with Take(). Raw object names differ between runs, so lists are
 * compared through WithNamesByFirstUse or FirstDifference, which number objects in order of
 * appearance. Memory passed to GL shows up as a byte count and a hash, which lets a changed vertex
 * or texel be noticed without keeping expected data.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallTrace.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Object names stay as GL gave them here; a caller that needs stable numbers passes the list
// through WithNamesByFirstUse first.
std::vector<std::string> Described(const std::vector<GLESTracedCall>& calls)
{
    std::vector<std::string> texts;
    for (const GLESTracedCall& call : calls)
        texts.push_back(GLESCallTrace::Describe(call));
    return texts;
}

// The tables are compared as raw bytes, so one replaced entry is enough to make the answer false.
bool TableIs(const GLESFunctions& expected)
{
    return memcmp(&g_GLES, &expected, sizeof(GLESFunctions)) == 0;
}

// The byte count and hash text the trace gives a block, taken from a trace of its own upload.
std::string UploadText(const void* data, GLsizeiptr size)
{
    // The buffer is made and bound before the trace opens, so the upload is call 0 of the list.
    // The caller must have no trace of its own open, since a second one is reported in the log
    // instead of being stacked.
    GLuint buffer = 0;
    g_GLES.GenBuffers(1, &buffer);
    g_GLES.BindBuffer(GL_ARRAY_BUFFER, buffer);
    std::string text;
    {
        GLESCallTrace trace;
        g_GLES.BufferData(GL_ARRAY_BUFFER, size, data, GL_STREAM_DRAW);
        text = GLESCallTrace::Describe(trace.Calls().at(0));
    }
    // Unbinding and deleting happen after the trace's scope has closed, so they go through the
    // restored table.
    g_GLES.BindBuffer(GL_ARRAY_BUFFER, 0);
    g_GLES.DeleteBuffers(1, &buffer);
    return text;
}
} // namespace

using GLESCallTraceTest = DrawTest;

TEST_F(GLESCallTraceTest, CallsAreKeptWithTheirArgumentsValuesAndTheMemoryTheyRead)
{
    const float vertices[6] = {-1, -1, 3, -1, -1, 3};
    const uint16_t indices[3] = {0, 1, 2};
    const float color[4] = {0.25F, 0.5F, 0.75F, 1.0F};
    // No program and no arrays: the draw below reaches GL but reads nothing.
    glUseProgram(0);
    // With no element buffer bound, the last argument of glDrawElements is an address in client
    // memory, which lets the trace read the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint attribute = 0; attribute < 8; ++attribute)
        glDisableVertexAttribArray(attribute);
    // Declared outside the trace's scope so that the list survives the trace and the table is back
    // to normal before anything is checked.
    std::vector<GLESTracedCall> calls;
    {
        GLESCallTrace trace;
        GLuint buffer = 0;
        g_GLES.GenBuffers(1, &buffer);
        g_GLES.BindBuffer(GL_ARRAY_BUFFER, buffer);
        g_GLES.BufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
        // A null pointer reserves storage without reading memory, so the text shows the size 64
        // and "null" with no hash. The 64 bytes also leave room for the next call, which writes
        // bytes 8 to 23.
        g_GLES.BufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STREAM_DRAW);
        g_GLES.BufferSubData(GL_ARRAY_BUFFER, 8, 16, vertices);
        // While a buffer is bound the pointer argument is an offset into it, and the trace writes
        // it as "+8".
        g_GLES.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<const void*>(8));
        g_GLES.Uniform4fv(3, 1, color);
        g_GLES.Uniform1i(2, -7);
        g_GLES.Enable(GL_DEPTH_TEST);
        // From here the pointer argument is a client address again. It would differ from run to
        // run, so the trace writes the plain word "pointer".
        g_GLES.BindBuffer(GL_ARRAY_BUFFER, 0);
        g_GLES.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, vertices);
        g_GLES.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
        g_GLES.DeleteBuffers(1, &buffer);
        g_GLES.Disable(GL_DEPTH_TEST);
        calls = trace.Take();
        EXPECT_TRUE(trace.Calls().empty()) << "taking the calls leaves an empty list";
    }
    // The raw GL calls above changed bindings and switches without the device's knowledge, so its
    // cached state no longer describes GL.
    device->InvalidateState();
    // An assertion rather than an expectation, because the checks below index the list up to entry
    // 13.
    ASSERT_EQ(calls.size(), 14U);
    const std::vector<std::string> texts = Described(GLESCallTrace::WithNamesByFirstUse(calls));
    // An empty string marks a call whose text holds a hash. The loop skips those, and entries 2, 4
    // and 11 are checked by their beginnings further down.
    const std::vector<std::string> expected = {
        "glGenBuffers(1, buffer 1)",
        "glBindBuffer(0x8892, buffer 1)",
        "", // the upload, checked below
        "glBufferData(0x8892, 64, null, 0x88e0)",
        "",
        "glVertexAttribPointer(0, 2, 0x1406, 0, 8, +8)",
        "glUniform4fv(3, 1, 0.25, 0.5, 0.75, 1)",
        "glUniform1i(2, -7)",
        "glEnable(0xb71)",
        "glBindBuffer(0x8892, buffer 0)",
        "glVertexAttribPointer(1, 2, 0x1406, 0, 8, pointer)",
        "",
        "glDeleteBuffers(1, buffer 1)",
        "glDisable(0xb71)",
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (!expected[i].empty())
        {
            EXPECT_EQ(texts[i], expected[i]) << "call " << i;
        }
    }

    // Memory by size and hash: the same bytes give the same text, other bytes another.
    EXPECT_EQ(texts[2].substr(0, texts[2].find("bytes")), "glBufferData(0x8892, 24, 24 ");
    // One float goes from 3 to 2 and the size stays at 24 bytes, so nothing but the hash can tell
    // the two uploads apart.
    float changed[6];
    memcpy(changed, vertices, sizeof(changed));
    changed[5] = 2.0F;
    const std::string same = UploadText(vertices, sizeof(vertices));
    const std::string other = UploadText(changed, sizeof(changed));
    // Comparing from "bytes" onward covers the hash and the usage argument, which is
    // GL_STREAM_DRAW in both uploads.
    EXPECT_EQ(same.substr(same.find("bytes")), texts[2].substr(texts[2].find("bytes")));
    EXPECT_NE(same, other);
    // rfind with position 0 can match at the start alone, so this is a prefix test that leaves the
    // hash open.
    EXPECT_EQ(texts[4].rfind("glBufferSubData(0x8892, 8, 16 bytes #", 0), 0U) << texts[4];
    // Indices from client memory are read by count and type: 3 x 2 bytes.
    EXPECT_EQ(texts[11].rfind("glDrawElements(4, 3, 0x1403, 6 bytes #", 0), 0U) << texts[11];
}

TEST_F(GLESCallTraceTest, TheTableIsRestoredAndATraceMayStandOverACounter)
{
    const GLESFunctions before = g_GLES;
    {
        GLESCallCounter counter;
        // The table as the counter left it. The trace has to restore this one, not the table GL
        // started with.
        const GLESFunctions counted = g_GLES;
        {
            GLESCallTrace trace;
            EXPECT_FALSE(TableIs(counted));
            g_GLES.Enable(GL_BLEND);
            g_GLES.Disable(GL_BLEND);
            EXPECT_EQ(trace.Calls().size(), 2U);
            LogCapture log;
            // The second trace must neither take over the table nor disturb it when it goes. It is
            // destroyed before the first, and the check after the scope still finds the counter's
            // table.
            GLESCallTrace second;
            EXPECT_TRUE(log.Contains("A GL call trace is installed already"));
        }
        EXPECT_TRUE(TableIs(counted));
        EXPECT_EQ(counter.Count("glEnable"), 1U) << "the traced calls reached the counter beneath";
        g_GLES.Enable(GL_BLEND);
        g_GLES.Disable(GL_BLEND);
        EXPECT_EQ(counter.Count("glEnable"), 2U);
    }
    EXPECT_TRUE(TableIs(before)) << "with no layer left the device calls GL directly";
}

TEST_F(GLESCallTraceTest, ListsCompareWithObjectNamesByFirstUse)
{
    // Two runs of the same calls on objects of their own.
    auto run = [](bool bindTwice) {
        // glGenTextures lists textures[0] and then textures[1], so they become texture 1 and
        // texture 2. The second bind is call 2, counting from 0, and it names texture 2 or texture
        // 1 depending on bindTwice.
        GLESCallTrace trace;
        GLuint textures[2] = {};
        g_GLES.GenTextures(2, textures);
        g_GLES.BindTexture(GL_TEXTURE_2D, textures[1]);
        g_GLES.BindTexture(GL_TEXTURE_2D, bindTwice ? textures[1] : textures[0]);
        g_GLES.BindTexture(GL_TEXTURE_2D, 0);
        g_GLES.DeleteTextures(2, textures);
        return trace.Take();
    };
    const std::vector<GLESTracedCall> first = run(true);
    const std::vector<GLESTracedCall> second = run(true);
    const std::vector<GLESTracedCall> third = run(false);
    EXPECT_FALSE(first == second) << "each run made textures of its own";
    EXPECT_EQ(GLESCallTrace::FirstDifference(first, second), "");
    EXPECT_EQ(GLESCallTrace::FirstDifference(first, third),
              "call 2: glBindTexture(0xde1, texture 2) against glBindTexture(0xde1, texture 1)");
    std::vector<GLESTracedCall> shorter = first;
    shorter.pop_back();
    EXPECT_EQ(GLESCallTrace::FirstDifference(first, shorter),
              "call 4: glDeleteTextures(2, texture 1, texture 2) against the end of the other list (5 calls "
              "against 4)");
}

TEST_F(GLESCallTraceTest, DeviceDrawsAreKeptAndTwoDifferentDrawsGiveDifferentLists)
{
    struct Draw
    {
        float z;
        float color[4];
    };
    auto traced = [this](const Draw& draw) {
        // The reset runs before the trace opens, so each draw starts from the same state and the
        // reset's own calls stay out of the list.
        ResetDrawingState();
        GLESCallTrace trace;
        DrawFullScreenImmediate(draw.z, draw.color);
        return trace.Take();
    };
    const Draw red{0.0F, {1, 0, 0, 1}};
    const Draw green{0.0F, {0, 1, 0, 1}};
    const Draw deeper{0.5F, {1, 0, 0, 1}};
    traced(red); // the first draw may make the program and buffers; the next ones reuse them
    const std::vector<GLESTracedCall> once = traced(red);
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{255, 0, 0, 255})) << "the traced draw still reaches the display";
    const std::vector<GLESTracedCall> again = traced(red);
    EXPECT_EQ(GLESCallTrace::FirstDifference(once, again), "");

    // The draw's vertices reach GL as one upload and one indexed draw of two triangles.
    const std::vector<std::string> texts = Described(once);
    int uploads = 0;
    int draws = 0;
    for (const std::string& text : texts)
    {
        // Both conditions are needed: "bytes #" alone would also match a draw with client-side
        // indices, and "glBuffer" alone would match a glBufferData that passes null.
        uploads += text.find("bytes #") != std::string::npos && text.rfind("glBuffer", 0) == 0 ? 1 : 0;
        draws += text.rfind("glDrawElements(4, 6, 0x1403", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(uploads, 1) << ::testing::PrintToString(texts);
    EXPECT_EQ(draws, 1) << ::testing::PrintToString(texts);

    // Another colour or another depth changes the uploaded vertices, so the lists differ there.
    for (const Draw& other : {green, deeper})
    {
        // The text has the form "call N: first against second", so the first list's call begins
        // two characters after the colon. If the lists were equal the text would be empty, find
        // would give npos on the left and npos + 2, which wraps to 1, on the right, and the check
        // would fail.
        const std::string difference = GLESCallTrace::FirstDifference(once, traced(other));
        EXPECT_EQ(difference.find("glBuffer"), difference.find(": ") + 2) << difference;
    }
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{255, 0, 0, 255})) << "the last draw was the deeper red one";
}

TEST_F(GLESCallTraceTest, TextureUploadsAreKeptLevelByLevelWithTheirPixels)
{
    // A 4 x 4 RGBA texture with its full chain: 64, 16 and 4 bytes.
    std::vector<uint8_t> pixels(64 + 16 + 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    const TextureID texture = device->CreateTextureID();
    std::vector<std::string> texts;
    {
        // One trace covers both uploads, since Take() empties the list and leaves the trace
        // recording.
        GLESCallTrace trace;
        device->UploadTexture2D(texture, kTexDim2D, pixels.data(), static_cast<int>(pixels.size()), 4, 4,
                                kTexFormatRGBA32, 3, 0, 0, 0, 0);
        texts = Described(trace.Take());
        // Level 0 fills bytes 0 to 63 and level 1 bytes 64 to 79, so byte 70 is the seventh byte
        // of the second level.
        pixels[70] ^= 1; // the second level changes
        device->UploadTexture2D(texture, kTexDim2D, pixels.data(), static_cast<int>(pixels.size()), 4, 4,
                                kTexFormatRGBA32, 3, 0, 0, 0, 0);
        const std::vector<std::string> again = Described(trace.Take());
        std::vector<std::string> levels;
        std::vector<std::string> levelsAgain;
        for (const std::string& text : texts)
            if (text.rfind("glTexImage2D(", 0) == 0)
                levels.push_back(text);
        for (const std::string& text : again)
            if (text.rfind("glTexImage2D(", 0) == 0)
                levelsAgain.push_back(text);
        ASSERT_EQ(levels.size(), 3U) << ::testing::PrintToString(texts);
        ASSERT_EQ(levelsAgain.size(), 3U);
        // The leading comma and space keep the 4-byte pattern from matching inside ", 64 bytes #".
        const char* sizes[3] = {", 64 bytes #", ", 16 bytes #", ", 4 bytes #"};
        for (int level = 0; level < 3; ++level)
        {
            EXPECT_NE(levels[level].find(sizes[level]), std::string::npos) << levels[level];
            // Levels 0 and 2 must repeat exactly, and level 1 must differ through its hash.
            EXPECT_EQ(levels[level] == levelsAgain[level], level != 1) << "level " << level;
        }
    }
    device->DeleteTexture(texture);
}
