/*
 * Turns shader text into a RuntimeShader in two stages: the parser makes a tree, then the Build
 * functions walk it from shader to subshader, pass, program and variant. On the way down they
 * record which properties each pass and subshader reads. Variants and subshaders that can't be
 * used are dropped as they are met, and the fallback and dependencies are resolved once the
 * shader's own subshaders are in place. Messages from both stages gather in one ShaderErrors.
 */
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"

#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderLanguageGlobals.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <map>

namespace Glyphon
{
// Clears earlier messages, so errors describes this call alone. Warnings from the parse don't stop
// the build. The tree stays with the caller even when the result is null.
std::unique_ptr<RuntimeShader> ParseAndBuildShader(const char* text, size_t length, ShaderLookup* lookup,
                                                   std::unique_ptr<ParserShader>& parseTree,
                                                   ShaderErrors& errors, int rendererKind)
{
    InitializeGlobals();
    errors.Clear();
    parseTree = ParseShaderText(text, length, rendererKind, errors);
    if (!parseTree || errors.HasErrors())
        return nullptr;
    std::unique_ptr<RuntimeShader> shader = BuildRuntimeShader(*parseTree, lookup, errors);
    if (!shader->subShaders.empty())
        return shader;
    // A shader that turned its fallback off ends up with null but without this warning.
    if (!parseTree->fallbackOff)
        errors.AddError("No subshaders can run on this graphics card", -1, true);
    return nullptr;
}

std::unique_ptr<RuntimeShader> BuildRuntimeShader(const ParserShader& parsed, ShaderLookup* lookup,
                                                  ShaderErrors& errors)
{
    auto shader = std::make_unique<RuntimeShader>();
    // A shader naming itself as fallback gets a warning and an empty fallback, which makes
    // ResolveFallback return at once.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
        errors.AddError("can't fallback to the same shader name '" + parsed.fallback + "'", 0, true);
    else
        shader->fallback = parsed.fallback;
    shader->customEditor = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    // The defaults have to be filled before ResolveDependencies, which checks passes against them
    // and looks in them for the floats that states refer to.
    PropertySheet& sheet = *shader->defaultProperties;
    for (const ParserProperty& property : parsed.properties)
    {
        const int32_t id = FastPropertyName(property.name.c_str()).index;
        switch (property.kind)
        {
        case kPropertyColor:
            sheet.MarkColorProperty(id);
            sheet.SetVector(id, property.defaultValue);
            break;
        case kPropertyVector:
            sheet.SetVector(id, property.defaultValue);
            break;
        case kPropertyFloat:
        case kPropertyRange:
            sheet.SetFloat(id, property.defaultValue[0]);
            break;
        case kPropertyTexture:
        {
            // The environment makes its "_ST" (1, 1, 0, 0) and "_TexelSize" vectors.
            sheet.AddTexEnv(FastPropertyName(property.name.c_str()), std::make_unique<TexEnv>(property.textureDefault));
            break;
        }
        }
    }

    // A subshader that comes back null is left out, and the others keep their order, which decides
    // selection by first match.
    for (const auto& parsedSubShader : parsed.subShaders)
        if (SubShader* subShader = BuildSubShader(*parsedSubShader, lookup, errors))
            shader->subShaders.push_back(subShader);
    // The fallback goes first so that its copies pass through the same support check and property
    // collection as the shader's own subshaders.
    shader->ResolveFallback(lookup);
    shader->ResolveDependencies(lookup);
    return shader;
}

SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderLookup* lookup, ShaderErrors& errors)
{
    // Held by a unique_ptr until the end, so the early null returns also free the passes built so
    // far.
    auto subShader = std::make_unique<SubShader>();
    subShader->passes.reserve(parsed.passes.size());
    for (const auto& parsedPass : parsed.passes)
    {
        switch (parsedPass->type)
        {
        case kParserPassGrab:
            subShader->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*parsedPass)));
            break;
        case kParserPassNormal:
            subShader->AddPass(
                BuildPass(static_cast<const ParserPass&>(*parsedPass), errors, subShader->stateProperties));
            break;
        case kParserPassUse:
        {
            const std::string& text = static_cast<const ParserUsePass&>(*parsedPass).name;
            // Splits at the last slash, since a shader name may contain slashes itself:
            // "Effects/Glow/BASE" gives shader "Effects/Glow" and pass "BASE". A slash at position
            // 0 would leave the shader name empty and counts as an error.
            const size_t slash = text.rfind('/');
            if (slash == std::string::npos || slash == 0)
            {
                errors.AddError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
                return nullptr;
            }
            const RuntimeShader* source = lookup ? lookup->FindShader(text.substr(0, slash)) : nullptr;
            int added = 0;
            // Passes are taken from the source's first subshader, not from its active one.
            if (source && !source->subShaders.empty())
                added = SubShader::AddPassesNamed(*source->subShaders[0], text.substr(slash + 1), *subShader);
            // One reference that yields no pass discards the whole subshader, including passes
            // already added.
            if (added == 0)
                return nullptr;
            // ResolveDependencies stops at validPassCount, so borrowed passes have to be counted
            // to have their state properties collected.
            subShader->validPassCount += added;
            break;
        }
        default:
            break;
        }
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader.release();
}

// Property ids go to two places: the subshader's list, shared by its passes, and the pass's own
// set, which also sums byte sizes.
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int32_t>& subShaderProperties)
{
    Pass* pass = new Pass(kPassNormal);
    ConvertPassState(pass->state, parsed.state, subShaderProperties, pass->properties);
    parsed.state.channels.ToVertexChannelMap(pass->channels);
    pass->tags = parsed.state.tags;
    pass->name = parsed.state.name;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        Program* program = BuildProgram(*parsed.programs[slot], errors, pass->properties);
        // SetProgram returns the vertex channels the program reads, or 0 when it refuses the
        // program.
        pass->extraChannels |= pass->state.SetProgram(slot, program);
        // Gives up the reference BuildProgram returned; a program that was accepted is kept alive
        // by the one SetProgram took.
        program->Release();
    }
    pass->stages.reserve(parsed.stages.size());
    for (const TextureStage& parsedStage : parsed.stages)
    {
        TextureStage stage;
        stage.texture = parsedStage.texture;
        stage.matrix = parsedStage.matrix;
        // A texture used by two stages adds its 80 once, as AddStateProperty counts an id only the
        // first time in a pass.
        AddStateProperty(subShaderProperties, pass->properties, stage.texture, 80);
        AddStateProperty(subShaderProperties, pass->properties, stage.matrix, 64);
        stage.colorCombiner = parsedStage.colorCombiner;
        stage.alphaCombiner = parsedStage.alphaCombiner;
        if (parsedStage.hasConstantColor)
        {
            stage.constantColor = ConvertColor(parsedStage.constantColor);
            stage.hasConstantColor = true;
            AddColorStateProperties(subShaderProperties, pass->properties, stage.constantColor);
        }
        pass->stages.push_back(stage);
    }
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    // Without a texture name, grabTextureName keeps its initial value.
    if (!parsed.textureName.empty())
        pass->grabTextureName = FastPropertyName(parsed.textureName.c_str()).index;
    return pass;
}

// Keeps one variant per keyword mask. The first whose GPU program is supported wins, and until one
// is found a later variant with the same mask replaces the earlier. Variants the device can't take
// are skipped before they are built, so the program may end up with none.
Program* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors, PassPropertySet& passProperties)
{
    static const int kShadowsNative = GetShaderKeywordIndex("SHADOWS_NATIVE");
    ShaderKeywordSet shadowsNative;
    shadowsNative.Enable(kShadowsNative);

    std::map<uint64_t, std::unique_ptr<SubProgram>> byMask;
    // The map sorts by mask, so the order of first appearance is kept apart. For masks 4, 1, 4
    // with the first one unsupported, the order is 4, 1 and mask 4 holds the third variant.
    std::vector<uint64_t> order;
    for (const auto& variant : parsed.subPrograms)
    {
        auto existing = byMask.find(variant->keywordMask);
        if (existing != byMask.end())
        {
            const GpuProgram* gpu = existing->second->GetGpuProgram();
            if (gpu && gpu->IsSupported())
                continue;
        }
        if (!GetGraphicsCaps().hasShadowSamplers && (variant->keywordMask & shadowsNative.GetMask()))
            continue;
        if (!IsGpuProgramTextSupported(variant->text))
            continue;
        std::unique_ptr<SubProgram> built = BuildSubProgram(*variant, errors, passProperties);
        if (existing != byMask.end())
            existing->second = std::move(built);
        else
        {
            order.push_back(variant->keywordMask);
            byMask[variant->keywordMask] = std::move(built);
        }
    }
    Program* program = new Program(int(order.size()));
    for (uint64_t mask : order)
        program->AddSubProgram(std::move(byMask[mask]), mask);
    return program;
}

std::unique_ptr<SubProgram> BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                                            PassPropertySet& passProperties)
{
    std::unique_ptr<SubProgram> subProgram = SubProgram::Create(parsed.text, errors);
    VertexChannelMap& channels = subProgram->GetChannels();
    // Bindings that came with the program text take precedence, then those of the parser. If
    // neither has any, the vertex source alone is bound, so the map isn't left empty.
    if (!channels.HasBindings())
    {
        parsed.channels.ToVertexChannelMap(channels);
        if (!channels.HasBindings())
            channels.Bind(kSourceVertex, 1);
    }
    // Has to follow the choice of bindings above, which may have changed the map.
    subProgram->UpdateDeviceChannels();
    GpuProgramParameters& parameters = subProgram->GetParameters();
    for (const ValueBinding& value : parsed.values)
        parameters.AddVectorParam(value.index, value.type, value.rowCount, value.name.c_str(), nullptr);
    for (const MatrixBinding& matrix : parsed.matrices)
        parameters.AddMatrixParam(matrix.index, matrix.name.c_str(), matrix.rowCount, 4, nullptr);
    parameters.MakeReady();
    for (const TextureBinding& texture : parsed.textures)
        parameters.AddTextureParam(texture.textureUnit, texture.samplerUnit, texture.name.c_str(),
                                   texture.dimension, nullptr);
    // Can only be judged once the textures are added. A count equal to the limit still passes.
    // Marking the program lets BuildProgram replace this variant with a later one of the same
    // mask.
    if (subProgram->GetGpuProgram() &&
        int(parameters.GetTextureParams().size()) > GetGraphicsCaps().maxTextureUnits)
        subProgram->GetGpuProgram()->SetNotSupported();
    for (const BufferBinding& buffer : parsed.buffers)
        parameters.AddBufferParam(buffer.index, buffer.name.c_str(), nullptr);
    // Runs last because it reads the parameters added above.
    RecordParameterProperties(parameters, passProperties);
    return subProgram;
}
} // namespace Glyphon
