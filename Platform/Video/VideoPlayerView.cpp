/*
 * Shows a video player's current frame in the bound framebuffer as one textured rectangle, fitted
 * and centred on black. Draw asks the player for its texture and size, has MakeProgram build the
 * shaders and vertex buffer once there is a frame to show, then draws and unbinds what it bound.
 * SetPlayer maintains the link to the player and tells the one being left, which the destructor
 * relies on before it frees the GL objects.
 */
#include "Platform/Video/VideoPlayerView.h"

#include "Platform/Video/VideoPlayer.h"
#include "Runtime/Core/Log.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace
{
const char* const kVertexShader = "attribute vec2 position;\n"
                                  "attribute vec2 texCoord;\n"
                                  "varying vec2 uv;\n"
                                  "void main() { uv = texCoord; gl_Position = vec4(position, 0.0, 1.0); }\n";
// GLSL ES gives fragment shaders no default float precision, so without the precision line the
// shader would not compile.
const char* const kFragmentShader = "precision mediump float;\n"
                                    "uniform sampler2D frame;\n"
                                    "varying vec2 uv;\n"
                                    "void main() { gl_FragColor = texture2D(frame, uv); }\n";

// A strip of the whole clip space; the frame's first row is its top.
const float kQuad[] = {-1.0F, -1.0F, 0.0F, 1.0F, 1.0F, -1.0F, 1.0F, 1.0F, -1.0F, 1.0F, 0.0F, 0.0F, 1.0F, 1.0F, 1.0F, 0.0F};

// Returns a shader name that the caller must delete, or 0 after printing the driver's log, cut to
// the 512-byte buffer.
GLuint CompileViewShader(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    PrintConsole("[VideoPlayerView]Error: the frame shader does not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
}
} // namespace

VideoPlayerView::~VideoPlayerView()
{
    // Going through SetPlayer, not just dropping the field, makes the player hear ViewDropped
    // while this view still exists.
    SetPlayer(nullptr);
    if (m_Program != 0)
        glDeleteProgram(m_Program);
    if (m_Vertices != 0)
        glDeleteBuffers(1, &m_Vertices);
}

void VideoPlayerView::SetPlayer(VideoPlayer* player)
{
    if (player == m_Player)
        return;
    VideoPlayer* previous = m_Player;
    // The field changes before the old player is told, so a look at GetPlayer from inside
    // ViewDropped already finds the new one.
    m_Player = player;
    if (previous != nullptr)
        previous->ViewDropped(this);
}

bool VideoPlayerView::MakeProgram()
{
    if (m_Program != 0)
        return true;
    const GLuint vertex = CompileViewShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = CompileViewShader(GL_FRAGMENT_SHADER, kFragmentShader);
    // Both shaders are compiled before the test, so one failed attempt prints the errors of both.
    // glDeleteShader ignores 0, so the one that failed needs no separate branch.
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintConsole("[VideoPlayerView]Error: the frame program does not link\n");
        glDeleteProgram(program);
        return false;
    }
    // Stored only after a successful link, so a non-zero m_Program also means that the locations
    // and vertex buffer below were set up. After a failure it stays 0 and the next Draw tries
    // again.
    m_Program = program;
    m_PositionLocation = glGetAttribLocation(program, "position");
    m_TexCoordLocation = glGetAttribLocation(program, "texCoord");
    glGenBuffers(1, &m_Vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool VideoPlayerView::Draw(int width, int height)
{
    if (m_Player == nullptr || width <= 0 || height <= 0)
        return false;
    const uint32_t texture = m_Player->CurFrameTexture();
    float videoWidth = 0.0F, videoHeight = 0.0F;
    m_Player->GetVideoSize(videoWidth, videoHeight);
    // MakeProgram comes last in the test, so nothing is compiled until there is a frame with a
    // size.
    if (texture == 0 || videoWidth <= 0.0F || videoHeight <= 0.0F || !MakeProgram())
        return false;
    // The largest rectangle of the frame's proportions that fits, centred.
    const float scale = std::min(width / videoWidth, height / videoHeight);
    // A 1920 x 1080 frame in a 1024 x 768 drawable scales by min(0.533, 0.711), giving 1024 x 576
    // with bars of 96 pixels above and below. The lower bound of 1 stops a very thin frame from
    // rounding away to nothing.
    const int shownWidth = std::max(1, static_cast<int>(std::lround(videoWidth * scale)));
    const int shownHeight = std::max(1, static_cast<int>(std::lround(videoHeight * scale)));

    glViewport(0, 0, width, height);
    // glClear ignores the viewport but obeys the scissor box and colour mask, so both are reset
    // for the black to reach the whole drawable. These settings are not put back afterwards.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport((width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight);
    glUseProgram(m_Program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(m_Program, "frame"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glEnableVertexAttribArray(static_cast<GLuint>(m_PositionLocation));
    glEnableVertexAttribArray(static_cast<GLuint>(m_TexCoordLocation));
    // Each vertex is four floats, two of position and then two of texture coordinate, hence a
    // stride of 16 bytes with the second pair at byte 8. With a buffer bound, the null pointer
    // means offset 0.
    glVertexAttribPointer(static_cast<GLuint>(m_PositionLocation), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(static_cast<GLuint>(m_TexCoordLocation), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(static_cast<GLuint>(m_PositionLocation));
    glDisableVertexAttribArray(static_cast<GLuint>(m_TexCoordLocation));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGL error 0x%04X after drawing the video view\n", error);
    return error == GL_NO_ERROR;
}
