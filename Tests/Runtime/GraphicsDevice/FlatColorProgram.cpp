/*
 * Builds small GLSL programs for the tests and draws flat-coloured triangles with plain GL calls.
 * A bad shader is reported as a test failure without stopping the build, so the link step decides
 * whether there is a program, and 0 stands for none. A draw needs Use first, which makes the
 * program current and hands out the matrix slot, then the device's matrix upload, then Draw.
 */
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <cstdio>

namespace
{
const char* const kVertexSource =
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const char* const kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 _Color;\n"
    "void main() { gl_FragColor = _Color; }\n";

GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "shader does not compile: " << log;
    }
    // The handle is returned even after a failed compile; linking with it then fails, and
    // CompileTestProgram returns 0.
    return shader;
}
} // namespace

GLuint CompileTestProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect at the next link, so this must come before glLinkProgram.
    // Draw feeds the positions to index 0.
    glBindAttribLocation(program, 0, "_glesVertex");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        ADD_FAILURE() << "program does not link";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

FlatColorProgram::FlatColorProgram()
{
    m_Program = CompileTestProgram(kVertexSource, kFragmentSource);
    if (m_Program == 0)
        return;
    m_ColorLocation = glGetUniformLocation(m_Program, "_Color");
    m_Params.matrices[kShaderInstanceMatMVP].gpuIndex = glGetUniformLocation(m_Program, "glstate_matrix_mvp");
    m_Params.matrices[kShaderInstanceMatMVP].rows = 4;
    m_Params.matrices[kShaderInstanceMatMVP].columns = 4;
}

FlatColorProgram::~FlatColorProgram()
{
    if (m_Program != 0)
        glDeleteProgram(m_Program);
}

const BuiltinShaderParamIndices& FlatColorProgram::Use(float r, float g, float b, float a)
{
    glUseProgram(m_Program);
    // glUniform4f writes to the current program, so glUseProgram has to come first.
    glUniform4f(m_ColorLocation, r, g, b, a);
    return m_Params;
}

void FlatColorProgram::Draw(const std::vector<float>& vertices)
{
    // With no buffer bound, the pointer below is a client memory address, not an offset into a
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 3));
    glDisableVertexAttribArray(0);
}

void FlatColorProgram::DrawFullScreen(GfxDeviceGLES20& device, float z, float r, float g, float b, float a)
{
    const Matrix4x4f identity;
    device.SetViewMatrix(identity.m_Data);
    device.SetProjectionMatrix(identity.m_Data);
    // Use runs as the argument, so the program is already current when the device uploads the
    // matrices.
    device.UploadPerDrawMatrices(Use(r, g, b, a));
    Draw({-1, -1, z, 1, -1, z, 1, 1, z, -1, -1, z, 1, 1, z, -1, 1, z});
}
