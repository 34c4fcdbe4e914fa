#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <utility>
#include <vector>

// Compiles and links a program whose position attribute "p" is at location 0.
inline GLuint LinkTestProgram(const char* vertexText, const char* fragmentText)
{
    const GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vertexText}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragmentText}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    return program;
}

// Draws a texture over a width x height corner of the bound framebuffer with a plain blit
// shader (texture row 0 on framebuffer row 0, clamped, the given minifying filter, nearest
// magnification, no blending) and reads that corner back as RGBA8 rows from the bottom. Needs
// a current ES 2.0 or later context; makes and deletes its program each call.
inline std::vector<uint8_t> DrawTextureAndRead(GLuint texture, int width, int height, GLenum minFilter = GL_NEAREST)
{
    static const char* kVertexText = "attribute vec2 p; varying vec2 uv;\n"
                                     "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
    static const char* kFragmentText = "precision highp float; varying vec2 uv; uniform sampler2D t;\n"
                                       "void main() { gl_FragColor = texture2D(t, uv); }\n";
    const GLuint program = LinkTestProgram(kVertexText, kFragmentText);
    glUseProgram(program);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glUseProgram(0);
    glDeleteProgram(program);
    return pixels;
}
