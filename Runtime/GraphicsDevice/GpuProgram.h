#pragma once

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"

#include <memory>
#include <string>
#include <vector>

// A message about one program text, for the shader builder to merge into the shader's own.
struct GpuProgramError
{
    std::string message;
    int line;
    bool warning;
};

// What creating a program hands back besides the program. The record owns what the program
// created in it; the caller copies what it needs.
struct CreateGpuProgramOutput
{
    bool perFogModeParameters = false;
    std::unique_ptr<GpuProgramParameters> parameters;
    std::unique_ptr<std::vector<GpuProgramError>> errors;
    std::unique_ptr<VertexChannelMap> channels;
    // Input, not owned, may be null: the property names the pass reads.
    PassPropertySet* passProperties = nullptr;

    GpuProgramParameters& CreateParameters();
    VertexChannelMap& CreateChannels();
    void AddError(const std::string& message);
};

// A GPU program. The base keeps only its text: shaders built where no device exists (tools,
// tests) hold their programs this way.
class GpuProgram
{
public:
    GpuProgram() = default;
    explicit GpuProgram(std::string text) : m_Text(std::move(text)) {}
    virtual ~GpuProgram() = default;
    // Per-draw hook; the device uploads GLSL programs' uniforms itself.
    virtual void ApplyGpuProgram() {}
    virtual bool IsSupported() const { return !m_NotSupported; }
    void SetNotSupported() { m_NotSupported = true; }
    const std::string& GetText() const { return m_Text; }

protected:
    bool m_NotSupported = false;

private:
    std::string m_Text;
};

// The GL family of programs: one GL program per fog mode.
class GpuProgramGL : public GpuProgram
{
public:
    // GlslGpuProgramGLES20's kind; the ES 2.0 device draws only with vertex programs of it.
    static constexpr int kKindGLSL = 6;

    int GetKind() const { return m_Kind; }
    int GetGLProgramName(int fogMode) const { return m_Programs[fogMode]; }

protected:
    int m_Kind = -1;
    std::string m_FragmentSource;
    int m_Programs[4] = {0, 0, 0, 0};
};

// Whether the installed device can use a program written in this text form: "!!GLES" (and not
// "!!GLES3") on renderer kinds 8 and 10; every text on kind 4; other known kinds never; an
// unrecognised text counts as supported so that creating it reports it.
bool IsGpuProgramTextSupported(const char* text);
bool IsGpuProgramTextSupported(const char* text, int rendererKind);

// The program for a text, owned by the caller; null for unsupported and unrecognised texts
// (the latter with a message in output.errors). A GLSL program is returned even when it did
// not compile: IsSupported then says so.
GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output);
GpuProgram* CreateGpuProgram(const char* text, int rendererKind, CreateGpuProgramOutput& output);
