/*
 * Sorts a program text by its leading characters and, for the one family that can be built here,
 * creates the GLSL program object. The support check and the creation share the same
 * classification, so both see a given text as the same family. The overloads without a renderer
 * kind ask the installed device and use kind 0 when there is none. Messages and reflected data
 * travel back through the output record, which allocates each part on first request.
 */
#include "Runtime/GraphicsDevice/GpuProgram.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <cstring>

namespace
{
constexpr int kRendererAcceptingEverything = 4;
constexpr int kRendererOtherGLES = 10;

enum ProgramTextKind
{
    kTextUnsupportedGL,
    kTextGLES,
    kTextATI,
    kTextUnsupportedOther,
    kTextUnknown,
};

bool StartsWith(const char* text, const char* prefix)
{
    // The comparison ends at the text's terminator, so a text shorter than the prefix simply does
    // not match.
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

ProgramTextKind ClassifyProgramText(const char* text)
{
    static const char* const kUnsupportedGL[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0",
                                                 "3.0-!!ARBfp1.0", "!!GLSL", "!!GLES3"};
    static const char* const kUnsupportedOther[] = {
        "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11",
        "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0",
        "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps"};
    // This list must be tested before "!!GLES": a text starting with "!!GLES3" matches that
    // shorter prefix too, and would otherwise be built as a GLES program with a stray "3" at the
    // head of its source.
    for (const char* prefix : kUnsupportedGL)
        if (StartsWith(text, prefix))
            return kTextUnsupportedGL;
    if (StartsWith(text, "!!GLES"))
        return kTextGLES;
    if (StartsWith(text, "!!ATIfs1.0"))
        return kTextATI;
    for (const char* prefix : kUnsupportedOther)
        if (StartsWith(text, prefix))
            return kTextUnsupportedOther;
    return kTextUnknown;
}

bool AcceptsGLES(int rendererKind)
{
    return rendererKind == kGfxRendererOpenGLES20 || rendererKind == kRendererOtherGLES;
}

void PrintATIMessage()
{
    PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
}

int InstalledRendererKind()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetRenderer() : 0;
}
} // namespace

GpuProgramParameters& CreateGpuProgramOutput::CreateParameters()
{
    // Later calls return the same object, so parameters added through several calls collect in one
    // place.
    if (!parameters)
        parameters = std::make_unique<GpuProgramParameters>();
    return *parameters;
}

VertexChannelMap& CreateGpuProgramOutput::CreateChannels()
{
    if (!channels)
        channels = std::make_unique<VertexChannelMap>();
    return *channels;
}

void CreateGpuProgramOutput::AddError(const std::string& message)
{
    if (!errors)
        errors = std::make_unique<std::vector<GpuProgramError>>();
    errors->push_back({message, -1, false});
}

bool IsGpuProgramTextSupported(const char* text)
{
    return IsGpuProgramTextSupported(text, InstalledRendererKind());
}

bool IsGpuProgramTextSupported(const char* text, int rendererKind)
{
    if (rendererKind == kRendererAcceptingEverything)
        return true;
    // A null text is handled as an empty one, which matches no prefix and therefore counts as
    // supported.
    if (text == nullptr)
        text = "";
    switch (ClassifyProgramText(text))
    {
    case kTextGLES: return AcceptsGLES(rendererKind);
    case kTextATI: PrintATIMessage(); return false;
    case kTextUnknown: return true;
    default: return false;
    }
}

GpuProgram* CreateGpuProgram(const char* text, CreateGpuProgramOutput& output)
{
    return CreateGpuProgram(text, InstalledRendererKind(), output);
}

GpuProgram* CreateGpuProgram(const char* text, int rendererKind, CreateGpuProgramOutput& output)
{
    if (text == nullptr)
        text = "";
    switch (ClassifyProgramText(text))
    {
    case kTextGLES:
        if (!AcceptsGLES(rendererKind))
            return nullptr;
        // Skips the six characters of "!!GLES", so the program receives the bare GLSL source.
        return new GlslGpuProgramGLES20(text + 6, output);
    case kTextATI:
        PrintATIMessage();
        return nullptr;
    case kTextUnknown:
        // This compares the whole text, not a prefix. The marker is reported on the console only
        // and leaves output.errors untouched, unlike the unrecognised texts below.
        if (strcmp(text, "!!error") == 0)
        {
            PrintConsole("Shader had programs with errors, disabling subshader\n");
            return nullptr;
        }
        // The quoted part is capped at 10 characters, so "vs_9_9_custom" is reported as
        // "vs_9_9_cus ...".
        if (text[0] == '\0')
            output.AddError("Empty program string");
        else
            output.AddError(std::string("Unrecognized program string: ") + std::string(text, strnlen(text, 10)) +
                            " ...");
        return nullptr;
    default:
        return nullptr;
    }
}
