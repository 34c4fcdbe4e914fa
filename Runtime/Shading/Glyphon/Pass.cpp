/*
 * Runs a shader pass: decides whether the device can draw it, applies its state with either
 * programs or fixed-function texture combiners, and works out which vertex channels a draw must
 * supply. A grab pass takes another path, copying the screen into a texture and publishing that as
 * a global property. Grab textures are shared by all passes through file-level variables until
 * ReleaseGrabTextures drops them. Combiners are made on demand and can be released and rebuilt, so
 * a pass outlives the device objects it holds.
 */
#include "Runtime/Shading/Glyphon/Pass.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/GraphicsHelper.h"

#include <atomic>
#include <cstring>

namespace Glyphon
{
namespace
{
// Not owned: the pointer is only stored, so the host must stay valid until another one, or null,
// is set.
GrabPassHost* s_GrabPassHost = nullptr;
GrabTexture* s_DefaultGrabTexture = nullptr;
// Pairs of property name and texture, searched linearly. An entry means that name needs no further
// copy until the list is cleared.
std::vector<std::pair<int32_t, GrabTexture*>> s_NamedGrabTextures;

uint32_t NextPassIdentity()
{
    // Starts at 1 and hands each pass a different number until 32 bits wrap. Relaxed order is
    // enough, because only the uniqueness of the number matters, not the order of other memory.
    static std::atomic<uint32_t> s_Next{1};
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

// The stage's texture as the sheet resolves it (built-in, sheet, global, default), with its
// matrix and coordinate generation.
TexEnvData MakeTexEnvData(int32_t property, const PropertySheet& sheet)
{
    // The zeroed name receives the raw index, since the property is already an index and not text.
    // The source result is required by the call but not used here.
    TexEnvData data{};
    FastPropertyName name;
    name.index = property;
    int source = 0;
    sheet.FindTexEnv(name, kTexDimAny, source)->PrepareData(property, -1, &sheet, data);
    return data;
}
} // namespace

void SetGrabPassHost(GrabPassHost* host) { s_GrabPassHost = host; }

void ReleaseGrabTextures(bool returnToPool)
{
    if (returnToPool && s_GrabPassHost)
    {
        if (s_DefaultGrabTexture)
            s_GrabPassHost->ReleaseTemporary(s_DefaultGrabTexture);
        for (const auto& named : s_NamedGrabTextures)
            if (named.second)
                s_GrabPassHost->ReleaseTemporary(named.second);
    }
    // Both are cleared even when nothing is returned to the pool, so no pointer to a texture the
    // pool has dropped can be used by the next grab.
    s_DefaultGrabTexture = nullptr;
    s_NamedGrabTextures.clear();
}

Pass::Pass(PassType type) : type(type), m_Identity(NextPassIdentity()) {}

Pass::~Pass()
{
    if (textureCombiners)
    {
        // The device that made the combiners must free them; the plain delete is only for when no
        // device is left.
        if (IsGfxDevicePresent())
            GetGfxDevice().DeleteTextureCombiners(textureCombiners);
        else
            delete textureCombiners;
    }
}
const char* GetLightModeName(int mode)
{
    // The order must match PassLightMode, since the enum value is the index. ComputePassLightMode
    // also searches this table to turn a tag into a mode.
    static const char* const kNames[kLightModeCount] = {
        "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};
    return mode >= 0 && mode < kLightModeCount ? kNames[mode] : "";
}

int Pass::GetTagValue(const char* tagName) const
{
    auto found = tags.find(GetShaderTagID(tagName));
    return found == tags.end() ? -1 : found->second;
}

PassLightMode Pass::ComputePassLightMode()
{
    // The lighting setting counts only without a LIGHTMODE tag. A tag that matches no name logs an
    // error and gives the always mode, even with lighting on.
    PassLightMode mode = state.lighting ? kLightModeVertex : kLightModeAlways;
    const int value = GetTagValue("LIGHTMODE");
    if (value != -1)
    {
        const std::string text = GetShaderTagName(value);
        mode = kLightModeAlways;
        bool found = false;
        for (int i = 0; i < kLightModeCount && !found; ++i)
            if (CompareIgnoringAsciiCase(text.c_str(), GetLightModeName(i)) == 0)
            {
                mode = PassLightMode(i);
                found = true;
            }
        if (!found)
            VORTA_ERROR("Invalid lightMode: %s", text.c_str());
    }
    uint32_t options = 0;
    const int required = GetTagValue("REQUIREOPTIONS");
    if (required != -1)
    {
        if (ToUpperAscii(GetShaderTagName(required)).find("SOFTVEGETATION") != std::string::npos)
            options = 1;
    }
    // The mode fills the upper 16 bits and the options the lower. A FORWARDBASE pass (mode 4) that
    // requires SOFTVEGETATION gets 0x00040001.
    lightModeAndOptions = (uint32_t(mode) << 16) | options;
    return mode;
}

bool Pass::IsShadowPass() const
{
    // Compares tag IDs rather than text and reads the tag afresh, so it doesn't depend on
    // ComputePassLightMode having run.
    const int value = GetTagValue("LIGHTMODE");
    return value != -1 && (value == GetShaderTagID("SHADOWCASTER") || value == GetShaderTagID("SHADOWCOLLECTOR"));
}

bool Pass::IsSupported(const PropertySheet& sheet)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    // Grab passes return here: they need device features only, neither programs nor combiners.
    if (type == kPassGrab)
        return caps.hasRenderTextures && caps.npotRenderTextureSupport > 0 && caps.hasGrabPass;
    // Without fixed-function hardware a pass needs both a vertex and a fragment program; with it,
    // either may be absent.
    const bool hasPrograms = state.GetProgram(kProgramVertex) && state.GetProgram(kProgramFragment);
    if (!(caps.hasFixedFunction || hasPrograms) || !state.IsSupported())
        return false;
    // Success is remembered and the creation skipped next time; a failure isn't, so each later
    // call tries again.
    if (!hasTextureCombiners)
        hasTextureCombiners = CreateTextureCombiners(sheet);
    return hasTextureCombiners;
}

bool Pass::CreateTextureCombiners(const PropertySheet& sheet)
{
    // More stages than texture units never fit; the device refuses what else it cannot draw.
    if (int(stages.size()) > GetGraphicsCaps().maxTextureUnits)
        return false;
    // With no device the stage count is all that can be tested, so success here leaves
    // textureCombiners null.
    if (!IsGfxDevicePresent())
        return true;
    uint32_t colors[kMaxTextureCombinerStages] = {};
    uint32_t alphas[kMaxTextureCombinerStages] = {};
    const int count = int(stages.size());
    // Guards the fixed arrays above, whose size is independent of the device's texture unit limit.
    if (count > kMaxTextureCombinerStages)
        return false;
    for (int i = 0; i < count; ++i)
    {
        colors[i] = stages[i].colorCombiner;
        alphas[i] = stages[i].alphaCombiner;
    }
    textureCombiners = GetGfxDevice().CreateTextureCombiners(count, colors, alphas);
    return textureCombiners != nullptr;
}

void Pass::SetTextureCombiners(const PropertySheet& sheet)
{
    // Combiners released with the device objects are made again for the current device.
    if (textureCombiners == nullptr)
        CreateTextureCombiners(sheet);
    if (textureCombiners == nullptr)
        return;
    TexEnvData environments[kMaxTextureCombinerStages];
    float colors[kMaxTextureCombinerStages][4] = {};
    // Resolved anew on every call, since textures and colours depend on the sheet, while the
    // combiners depend only on the stages.
    for (int i = 0; i < textureCombiners->stageCount; ++i)
    {
        environments[i] = MakeTexEnvData(stages[i].texture, sheet);
        if (stages[i].hasConstantColor)
            ResolveColor(stages[i].constantColor, sheet, colors[i]);
    }
    GetGfxDevice().SetTextureCombinersThreadable(*textureCombiners, environments, colors);
}

const VertexChannelMap* Pass::ApplyPass(uint32_t stateKey, const PropertySheet& sheet)
{
    if (type == kPassGrab)
    {
        ApplyGrabPass();
        return nullptr;
    }
    // State and programs go first, because the combiners are set only if the device then reports
    // no active shader.
    const VertexChannelMap* programChannels = state.Apply(stateKey, sheet);
    if (!GetGfxDevice().IsShaderActive())
        SetTextureCombiners(sheet);
    // A map from the programs takes precedence; otherwise the draw uses the pass's own, which
    // GetChannels must have filled. The pointer is borrowed, not owned by the caller.
    return programChannels ? programChannels : &channels;
}

void Pass::ApplyGrabPass()
{
    GrabPassHost* host = s_GrabPassHost;
    GrabPassHost::Camera camera;
    if (host == nullptr || !host->GetCurrentCamera(camera))
        return;
    int width = 0, height = 0;
    if (!host->GetActiveRenderTextureSize(width, height))
    {
        // On the screen the size comes from the camera. Adding 0.5 before truncating rounds to the
        // nearest pixel: 639.6 gives 640.
        width = int(camera.pixelRect[2] + 0.5f);
        height = int(camera.pixelRect[3] + 0.5f);
    }
    const int format = camera.hdr ? 9 : 7;
    GrabTexture* texture = nullptr;
    bool fill = false;
    if (grabTextureName == -1)
    {
        // An unnamed grab always copies again, so the previous texture goes back first and the
        // pool may reuse it.
        if (s_DefaultGrabTexture)
            host->ReleaseTemporary(s_DefaultGrabTexture);
        s_DefaultGrabTexture = texture = host->GetTemporary(width, height, 2, format, 1);
        fill = true;
    }
    else
    {
        // A named grab is shared: the first pass with the name copies the screen, and later ones
        // use that image even if more has been drawn since.
        for (const auto& named : s_NamedGrabTextures)
            if (named.first == grabTextureName && named.second)
                texture = named.second;
        if (texture == nullptr)
        {
            texture = host->GetTemporary(width, height, 2, format, 1);
            s_NamedGrabTextures.emplace_back(grabTextureName, texture);
            fill = true;
        }
    }
    if (texture == nullptr)
        return;
    if (fill)
    {
        const int rect[4] = {int(camera.pixelRect[0] + 0.5f), int(camera.pixelRect[1] + 0.5f),
                             int(camera.pixelRect[2] + 0.5f), int(camera.pixelRect[3] + 0.5f)};
        host->CopyScreen(texture, rect);
    }
    // Decides the sign of the vertical scale below, so that lookups match the way the copied image
    // is stored.
    const bool upright =
        (IsGfxDevicePresent() && GetGfxDevice().GetInvertProjectionMatrix()) || !host->FlipsRenderTargetsVertically();
    // Maps clip coordinates from -1..1 to 0..1: x = -1 gives 0 and x = 1 gives 1. When not
    // upright, y is mirrored, so -1 gives 1. The elements not set here come from the matrix
    // constructor.
    Matrix4x4f scaleOffset;
    scaleOffset.Get(0, 0) = 0.5f;
    scaleOffset.Get(0, 3) = 0.5f;
    scaleOffset.Get(1, 1) = upright ? 0.5f : -0.5f;
    scaleOffset.Get(1, 3) = 0.5f;
    scaleOffset.Get(2, 2) = 0.5f;
    scaleOffset.Get(2, 3) = 0.5f;
    const Matrix4x4f matrix = scaleOffset * Matrix4x4f(camera.projection);
    static const int32_t kDefaultName = FastPropertyName("_GrabTexture").index;
    // Done even when no copy was made, because the matrix depends on the current camera's
    // projection.
    host->SetGlobalTexture(grabTextureName == -1 ? kDefaultName : grabTextureName, texture, matrix.m_Data);
}

uint32_t Pass::ComputeStateHash(uint64_t keywordMask, const PropertySheet& sheet)
{
    std::vector<uint8_t> buffer(12);
    // The identity keeps two passes with equal values apart, and the 64-bit mask is split into low
    // and high words: 0x100000002 gives 2, then 1.
    const uint32_t words[3] = {m_Identity, uint32_t(keywordMask), uint32_t(keywordMask >> 32)};
    std::memcpy(buffer.data(), words, sizeof(words));
    std::vector<uint8_t> values;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = state.GetProgram(slot);
        SubProgram* variant = program ? program->GetMatchingSubProgram() : nullptr;
        // Empty slots and programs without a matching variant add no bytes, so the result depends
        // only on the values the selected variants read.
        if (variant == nullptr)
            continue;
        PrepareGpuProgramValues(variant->GetParameters(), sheet, values);
        buffer.insert(buffer.end(), values.begin(), values.end());
    }
    // The seed and the byte order fed in are part of the result; changing either changes every
    // hash.
    return MurmurHash2A(buffer.data(), buffer.size(), 0x9747b28c);
}

void Pass::BindChannels(const PropertySheet& sheet)
{
    channels.Bind(kSourceVertex, 1);
    if (state.lighting)
        channels.Bind(kSourceNormal, 3);
    if (state.colorMaterial != 0)
        channels.Bind(kSourceColor, 2);
    for (size_t i = 0; i < stages.size(); ++i)
        channels.BindTextureStage(int(i), sheet.FindTexGenInfo(stages[i].texture));
    // A fragment program without a vertex program adds its own needs to the fixed-function map,
    // after the stages have bound theirs.
    if (state.GetProgram(kProgramFragment) && !state.GetProgram(kProgramVertex))
        state.GetProgram(kProgramFragment)->BindChannels(channels, sheet);
}

uint32_t Pass::GetChannels(const PropertySheet& sheet)
{
    // The first call fills an empty map. Later calls only resolve a binding of input 4, which must
    // not remain in the final map.
    if (!channels.HasBindings())
        BindChannels(sheet);
    else if (state.GetProgram(kProgramVertex))
        channels.Unbind(4);
    else if (channels.IsBound(4))
    {
        // Read before input 4 is unbound. Its source is spread over the stages whose environment
        // has generation mode 0: if those are stages 0 and 2, it goes to inputs 5 and 7.
        const int source = channels.sourceForInput[4];
        for (size_t i = 0; i < stages.size(); ++i)
        {
            const TexEnv* env = sheet.FindTexEnv(stages[i].texture);
            if (env && env->GetTexGenMode() == 0)
                channels.Bind(source, 5 + int(i));
        }
        // With input 4 gone, further calls skip this branch and just return the mask.
        channels.Unbind(4);
        channels.Bind(kSourceVertex, 1);
    }
    return channels.sourceMask | extraChannels;
}

void Pass::ReleaseDeviceObjects()
{
    state.ReleasePrograms();
    ReleaseDeviceStates();
}

void Pass::ReleaseDeviceStates()
{
    // The state objects belong to the device's caches: a later draw asks the device for them
    // again.
    for (StateCacheEntry& entry : state.stateCache)
    {
        // The pointers are dropped without freeing anything; the cache entries themselves stay in
        // place.
        entry.blendObject = nullptr;
        entry.depthObject = nullptr;
        entry.rasterObject = nullptr;
        entry.stencilObject = nullptr;
    }
    if (textureCombiners)
    {
        if (IsGfxDevicePresent())
            GetGfxDevice().DeleteTextureCombiners(textureCombiners);
        else
            delete textureCombiners;
        // Cleared so that the destructor doesn't free the combiners again and SetTextureCombiners
        // knows to make new ones.
        textureCombiners = nullptr;
    }
    // Makes the next IsSupported call create the combiners for the device then present instead of
    // relying on the old answer.
    hasTextureCombiners = false;
}
} // namespace Glyphon
