/*
 * Draws one tiny triangle with the passes of every loaded shader, once per keyword variant, so
 * that the device meets those combinations before a real frame needs them. One vertex chunk is
 * filled up front and reused by all draws. Two sets shared across shaders keep passes and programs
 * from being repeated. The matrices and global keywords changed on the way are put back.
 */
#include "Runtime/Scene/ShaderWarmup.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
constexpr uint32_t kAllChannels = 63;

bool ApplyAndDraw(Glyphon::Pass& pass, const Glyphon::PropertySheet& sheet, DynamicVBO& dynamic)
{
    // A null map means the pass could not be applied, so nothing is drawn with it.
    const Glyphon::VertexChannelMap* channels = pass.ApplyPass(0, sheet);
    if (channels == nullptr)
        return false;
    ::VertexChannelMap deviceChannels;
    ToDeviceChannelMap(*channels, deviceChannels);
    dynamic.DrawChunk(deviceChannels);
    return true;
}
} // namespace

ShaderWarmupCounts WarmupAllShaders()
{
    ShaderWarmupCounts counts;
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* dynamic = device != nullptr ? device->GetDynamicVBOPtr() : nullptr;
    if (dynamic == nullptr)
        return counts;
    const double start = HostTimeSinceStartup();

    void* vertices = nullptr;
    void* indices = nullptr;
    // Three vertices as a strip: one triangle without indices.
    if (!dynamic->GetChunk(kAllChannels, 3, 0, kDrawTriangleStrip, &vertices, &indices))
        return counts;
    // Three identical vertices make a triangle without area. The memory has to be filled before
    // ReleaseChunk ends the writing.
    std::memset(vertices, 0, size_t(GetVertexStrideForChannels(kAllChannels)) * 3);
    dynamic->ReleaseChunk(3, 0);

    DeviceMVPMatricesState savedMatrices(*device);
    LoadFullScreenOrthoMatrix(*device, -1.0F, 100.0F, false);

    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Shader::kClassID, &objects, 0);
    // IDs are kept instead of pointers, so a shader that is gone by its turn is looked up as null
    // and skipped.
    std::vector<int> shaderIDs;
    for (Object* object : objects)
        shaderIDs.push_back(object->GetInstanceID());

    std::set<const Glyphon::Pass*> passesDone;
    std::set<const Glyphon::Program*> variantSetsDone;
    for (int id : shaderIDs)
    {
        Shader* shader = ObjectCast<Shader>(Object::FindLoaded(id));
        Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->defaultProperties == nullptr)
            continue;
        const Glyphon::PropertySheet& sheet = *runtime->defaultProperties;
        const ShaderKeywordSet savedKeywords = g_ShaderKeywords;
        for (Glyphon::SubShader* subShader : runtime->subShaders)
            for (Glyphon::Pass* pass : subShader->passes)
            {
                if (pass->type != Glyphon::kPassNormal || !passesDone.insert(pass).second)
                    continue;
                Glyphon::Program* vertex = pass->state.GetProgram(Glyphon::kProgramVertex);
                Glyphon::Program* fragment = pass->state.GetProgram(Glyphon::kProgramFragment);
                // The program with more variants drives the loop: with 4 vertex and 8 fragment
                // variants the fragment program is chosen, and a tie keeps the vertex program.
                // Without a vertex program the fragment one is taken, which may be null as well.
                Glyphon::Program* chosen = vertex;
                if (chosen == nullptr || (fragment != nullptr && fragment->GetVariantCount() > vertex->GetVariantCount()))
                    chosen = fragment;
                if (chosen == nullptr)
                {
                    // With neither program there are no variants to step through, so one draw
                    // covers the pass.
                    ApplyAndDraw(*pass, sheet, *dynamic);
                    ++counts.combinations;
                    continue;
                }
                if (!variantSetsDone.insert(chosen).second)
                    continue;
                for (int v = 0; v < chosen->GetVariantCount(); ++v)
                {
                    // ApplyPass takes no keywords, so the variant is selected through this global,
                    // which is why it is saved before the loops and restored after them.
                    g_ShaderKeywords.SetMask(chosen->GetVariantMask(v));
                    ApplyAndDraw(*pass, sheet, *dynamic);
                    ++counts.combinations;
                }
            }
        g_ShaderKeywords = savedKeywords;
        ++counts.shaders;
    }
    savedMatrices.Restore();
    PrintConsole("Shader warmup: %i shaders %i combinations %.3fs\n", counts.shaders, counts.combinations,
                 HostTimeSinceStartup() - start);
    return counts;
}
