/*
 * Parses and builds shader files as the runtime would, and writes a text report of the errors and
 * of what each built shader contains. ShaderCapsByName supplies a device description, which the
 * caller must install globally before the check. CheckShaderFiles first gathers the files and
 * their folders into one set, then builds each path against it and lets DescribeShader print the
 * result. A failing file does not stop the run; it turns the overall result to false.
 */
#include "Tools/ShaderTool/ShaderCheck.h"

#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/ShaderRendererKind.h"
#include "Tools/ShaderTool/ShaderFileSet.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

// An unknown name leaves the caller's record untouched. A known one starts from a fresh record, so
// nothing from an earlier call remains.
bool ShaderCapsByName(const std::string& name, DeviceCapabilities& caps)
{
    if (name != "gles20" && name != "reduced")
        return false;
    caps = DeviceCapabilities();
    // What the device reads from Mesa's ES 2.0 driver: the fixed values of the ES 2.0 device and
    // the extensions llvmpipe offers (min/max blending and full non-power-of-two support, no
    // shadow samplers), with the combined texture units clamped to 8.
    caps.rendererName = "llvmpipe";
    caps.hasFixedFunction = true;
    caps.hasGLSL = true;
    caps.hasBlendSquare = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    caps.hasBlendLogicOps = false;
    caps.hasRenderTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasShadowSamplers = false;
    caps.hasGrabPass = true;
    caps.maxTextureUnits = caps.maxTexCoords = caps.maxTextureImageUnits = 8;
    // The reduced record starts from the values above and lowers a few of them, so a change to the
    // shared values affects both records.
    if (name == "reduced")
    {
        caps.hasFixedFunction = false;
        caps.hasGrabPass = false;
        caps.hasBlendMinMax = false;
        caps.maxTextureUnits = caps.maxTexCoords = caps.maxTextureImageUnits = 1;
    }
    return true;
}

namespace
{
// A name as it can be read back from the report: as it is when it is one plain word, otherwise
// in double quotes with backslash escapes for quotes, backslashes and control characters.
std::string QuoteIfNeeded(const std::string& name, bool always = false)
{
    // An empty name is quoted as well, since it would otherwise vanish from the report.
    bool plain = !name.empty() && !always;
    // The equals sign forces quotes because tags are printed as key=value. Reading the bytes as
    // unsigned keeps UTF-8 bytes above 0x7F from looking like control characters.
    for (unsigned char c : name)
        plain = plain && c > ' ' && c != '"' && c != '=' && c != '\\' && c != 0x7F;
    if (plain)
        return name;
    std::string text = "\"";
    for (unsigned char c : name)
    {
        switch (c)
        {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (c < ' ' || c == 0x7F)
            {
                char escaped[8];
                // Writes four characters and a NUL, which fit the buffer: byte 1 becomes \x01.
                std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
                text += escaped;
            }
            else
                text += char(c);
        }
    }
    return text + "\"";
}

std::string DescribeTags(const Glyphon::TagMap& tags)
{
    std::string text;
    // The text begins with a space, in the empty case too, because the caller writes it straight
    // after the word "tags".
    for (const auto& tag : tags)
        text += " " + QuoteIfNeeded(Glyphon::GetShaderTagName(tag.first)) + "=" +
                QuoteIfNeeded(Glyphon::GetShaderTagName(tag.second));
    return text.empty() ? " (none)" : text;
}

std::string DescribeKeywords(uint64_t mask)
{
    std::string text;
    // Lists the names of the set bits from the lowest up, separated by spaces. A mask of 5 names
    // keywords 0 and 2, a mask of 0 gives "{}", and a bit without a name shows as "?".
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if ((mask >> i) & 1)
        {
            const char* name = GetShaderKeywordName(i);
            text += text.empty() ? "" : " ";
            text += name ? name : "?";
        }
    return "{" + text + "}";
}

void DescribeShader(const Glyphon::RuntimeShader& shader, std::ostringstream& out)
{
    // Indexed by program slot. Entry 0 is a placeholder, as the loop below starts at 1, and a new
    // slot would need a name here.
    static const char* const kSlots[] = {"", "vp", "fp", "gp", "hp", "dp"};
    out << "  queue " << shader.queue << ", active sub-shader " << shader.activeSubShader << "\n";
    for (size_t s = 0; s < shader.subShaders.size(); ++s)
    {
        const Glyphon::SubShader& sub = *shader.subShaders[s];
        out << "  sub-shader " << s << ": lod " << sub.lod << ", queue " << shader.GetSubShaderQueue(int(s))
            << ", paths " << sub.pathBits << ", tags" << DescribeTags(sub.tags) << "\n";
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            const Glyphon::Pass& pass = *sub.passes[p];
            // Passes from validPassCount onwards are still listed, but marked as not drawn, so the
            // report shows what the device leaves out.
            out << "    pass " << p << (int(p) < sub.validPassCount ? "" : " (not drawn)") << ": "
                << (pass.type == Glyphon::kPassGrab ? "grab" : "normal");
            if (!pass.name.empty())
                out << " " << QuoteIfNeeded(pass.name, true);
            // The light mode sits in the upper 16 bits and the options below it: 0x00040001 gives
            // light mode 4.
            out << ", light mode " << Glyphon::GetLightModeName(int(pass.lightModeAndOptions >> 16))
                << ", texture stages " << pass.stages.size() << "\n";
            for (int slot = 1; slot < Glyphon::kProgramSlotCount; ++slot)
            {
                Glyphon::Program* program = pass.state.GetProgram(slot);
                if (!program)
                    continue;
                out << "      " << kSlots[slot] << " variants:";
                for (int v = 0; v < program->GetVariantCount(); ++v)
                    out << " " << DescribeKeywords(program->GetVariantMask(v));
                out << "\n";
            }
        }
    }
}
} // namespace

bool CheckShaderFiles(const std::vector<std::string>& paths, std::string& report)
{
    ShaderFileSet files;
    // A set, so a folder shared by several of the given files is added once.
    std::set<std::string> folders;
    for (const std::string& path : paths)
        folders.insert(std::filesystem::path(path).parent_path().string());
    // The set is filled before the first parse because each parse is handed the same set, and a
    // shader may refer to one from a file later in the list.
    for (const std::string& path : paths)
        files.AddFile(path);
    // A bare file name has an empty parent path, which stands for the current folder.
    for (const std::string& folder : folders)
        files.AddFolder(folder.empty() ? "." : folder);

    std::ostringstream out;
    bool allGood = true;
    for (const std::string& path : paths)
    {
        std::string text;
        if (!ShaderFileSet::ReadFile(path, text))
        {
            out << path << ": error: cannot read the file\n";
            allGood = false;
            continue;
        }
        ShaderErrors errors;
        std::unique_ptr<Glyphon::ParserShader> tree;
        // The parser fills the tree and the errors besides returning the shader. A null shader
        // means that nothing could be built.
        std::unique_ptr<Glyphon::RuntimeShader> shader = Glyphon::ParseAndBuildShader(
            text.data(), text.size(), &files, tree, errors, GetShaderRendererKind());
        // The selection must come before the description, which prints the active sub-shader.
        if (shader)
            shader->SelectSubShaders();
        // Messages are printed whether or not a shader was built, so remarks on a working shader
        // show up too.
        for (const ShaderError& error : errors.GetErrors())
            out << FormatShaderError(path, error) << "\n";
        if (!shader)
        {
            // A build can fail without a message, so this line gives the reason that would
            // otherwise be absent from the report.
            if (errors.IsEmpty())
                out << path << ": error: no sub-shader can run on this device\n";
            allGood = false;
            continue;
        }
        // An error the build reported fails the file even when the rest of the shader draws
        // (a sub-shader dropped for a bad "UsePass", a program text no device understands).
        if (errors.HasErrors())
            allGood = false;
        out << path << ": shader " << QuoteIfNeeded(tree->name, true) << "\n";
        DescribeShader(*shader, out);
    }
    report = out.str();
    return allGood;
}
