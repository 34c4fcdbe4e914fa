/*
 * Chooses how lights reach an object in forward and vertex-lit rendering and passes the result to
 * shaders and device. PrepareForwardLights ranks lights by importance and splits them into one
 * main light, pixel lights, vertex lights and spherical harmonics (SH), appending the outcome to a
 * byte buffer as a block followed by light pointers. SetupForwardBaseLights later uploads such a
 * block, and SetupForwardAddLight sets up one further light. PrepareVertexLitLights and
 * SetupVertexLitLights are the simpler vertex-lit path. Blocks point into the ActiveLights list,
 * which must stay alive and unmoved until they have been used.
 */
#include "Runtime/Scene/ForwardLightSetup.h"

#include "Runtime/Core/Math/SortKey.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Scene/BuiltinShaderValues.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Shading/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Cancels the constant-term factor in CalculateSHShaderParams: 0.282095 * 3.5449077 is 1, so
// ambient comes out unchanged.
constexpr float kAmbientScale = 3.5449077F; // 2 sqrt(pi)
// Normalises the SH sum so that a surface facing a light of colour 1 gets 1, before the doubling
// in AddLightToSH.
constexpr float kSHLightScale = 2.956793F;  // 16 pi / 17

struct SortedLight
{
    int index;
    float importance;
};

// Appends a zeroed block with room for its trailing pointers, so counts, pointers and SH values
// start empty. Callers hand on the offset rather than the pointer, because a later append may move
// the buffer. When the buffer cannot grow the result is null and the offset is the old end.
template <class Block>
Block* AppendBlock(dynamic_array<uint8_t>& buffer, size_t lightPointers, size_t& outOffset)
{
    outOffset = buffer.size();
    const size_t bytes = sizeof(Block) + lightPointers * sizeof(const ActiveLight*);
    if (!buffer.resize_uninitialized(outOffset + bytes))
        return nullptr;
    std::memset(buffer.data() + outOffset, 0, bytes);
    return reinterpret_cast<Block*>(buffer.data() + outOffset);
}

// Returns the lights with the highest importance first. Equal importances come in no fixed order,
// as std::sort is not stable.
std::vector<SortedLight> SortByImportance(const int* indices, int count, const ActiveLights& lights,
                                          const Vector3f& center)
{
    std::vector<SortedLight> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // A NaN importance (a script gave the light or the object a NaN) ranks last.
        const float importance = CalculateLightImportance(lights.lights[indices[i]], center);
        // A raw NaN would break the strict ordering std::sort depends on.
        sorted.push_back({indices[i], SortKeyWithNaNLowest(importance)});
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const SortedLight& a, const SortedLight& b) { return a.importance > b.importance; });
    return sorted;
}

// Tells how far a light stands above the one ranked after it, so that its share reaches 0 just as
// the two swap places and nothing pops. Importances 1.0, 0.4 and 0.2 give 0.2 / 0.801, about 0.25.
// The 0.001 prevents a division by zero when all three are equal.
float FadeBetween(float before, float at, float after)
{
    const float fade = (at - after) / (before - after + 0.001F);
    return std::clamp(fade, 0.0F, 1.0F);
}

int DeviceLightLimit(int maxDeviceLights)
{
    return std::clamp(maxDeviceLights, 0, 8);
}
} // namespace

// Perceived brightness at the object's centre. A white directional light of intensity 1 scores 1,
// or 16 with shadows; other types are reduced by distance.
float CalculateLightImportance(const ActiveLight& active, const Vector3f& objectCenter)
{
    const Light& light = *active.light;
    const ColorRGBAf& c = light.GetColor();
    float importance = (0.3F * c.r + 0.59F * c.g + 0.11F * c.b) * light.GetIntensity();
    if (active.type == kDirectionalLight)
    {
        if (light.GetShadows() != 0)
            importance *= 16.0F;
    }
    else
        importance *= LightAttenuateNormalized(SqrMagnitude(objectCenter - light.GetWorldPosition()), light.GetRange());
    // The offset of 1000 puts the render mode above ordinary brightness. PrepareForwardLights
    // tests for gaps of that size to recognise a change of mode.
    if (active.renderMode == kLightRenderModeImportant)
        importance += 1000.0F;
    else if (active.renderMode == kLightRenderModeNotImportant)
        importance -= 1000.0F;
    return importance;
}

// The main light can reach an object even when its own light list is empty, so its presence rules
// out the short path.
bool IsAmbientOnlyLighting(int lightCount, const ActiveLights& activeLights, bool usesProbes, bool vertexLitFallback)
{
    return lightCount == 0 && !usesProbes && !vertexLitFallback &&
           !(activeLights.hasMainLight && !activeLights.lights.empty());
}

// Appends one ForwardLightsBlock for the object and returns its offset in the buffer. The steps
// depend on their order: the main light is settled first, then the split, then the fades that need
// the split's counts.
size_t PrepareForwardLights(const int* lightIndices, int lightCount, const ActiveLights& activeLights,
                            const ForwardLightNode& node, const ForwardLightSettings& settings,
                            dynamic_array<uint8_t>& buffer)
{
    // Also guards the probe loop near the end, which reads probeCoefficients without a further
    // check.
    const bool usesProbes = node.rendererType != 9 && node.useLightProbes && settings.probeCoefficients != nullptr;

    int count = lightCount;
    if (!settings.vertexLitFallback)
    {
        // The list is cut at its first off-screen light, so on-screen lights must come first: on,
        // on, off gives a count of 2. The vertex-lit fallback keeps the whole list.
        for (int i = 0; i < lightCount; ++i)
            if (activeLights.lights[lightIndices[i]].offScreen)
            {
                count = i;
                break;
            }
    }
    // An object without lights (the common case of a scene of sprites) gets the ambient term alone.
    if (IsAmbientOnlyLighting(count, activeLights, usesProbes, settings.vertexLitFallback))
    {
        size_t offset = 0;
        ForwardLightsBlock* block = AppendBlock<ForwardLightsBlock>(buffer, 0, offset);
        if (block == nullptr)
            return offset;
        // A fade of 1 means no fading. The main light stays null and both counts 0 from the zeroed
        // block.
        block->lastPixelLightFade = 1.0F;
        block->lastVertexLightFade = 1.0F;
        block->sh[0] = settings.ambient.r * kAmbientScale;
        block->sh[1] = settings.ambient.g * kAmbientScale;
        block->sh[2] = settings.ambient.b * kAmbientScale;
        return offset;
    }
    const Vector3f center = node.worldBounds.m_Center;
    const std::vector<SortedLight> sorted = SortByImportance(lightIndices, count, activeLights, center);

    size_t offset = 0;
    // Room for every light: pixel and vertex lights together never exceed the light count + 1.
    ForwardLightsBlock* block = AppendBlock<ForwardLightsBlock>(buffer, static_cast<size_t>(count) + 1, offset);
    if (block == nullptr)
        return offset;
    block->lastPixelLightFade = 1.0F;
    block->lastVertexLightFade = 1.0F;

    std::vector<const ActiveLight*> pixel;
    std::vector<const ActiveLight*> vertex;
    // Stores the pointers directly behind the block, pixel lights first. SetupForwardBaseLights
    // finds the vertex lights by skipping pixelLightCount pointers, so the order must not change.
    auto finish = [&]() {
        block = reinterpret_cast<ForwardLightsBlock*>(buffer.data() + offset);
        block->pixelLightCount = static_cast<int>(pixel.size());
        block->vertexLightCount = static_cast<int>(vertex.size());
        auto** lights = reinterpret_cast<const ActiveLight**>(block + 1);
        for (size_t i = 0; i < pixel.size(); ++i)
            lights[i] = pixel[i];
        for (size_t i = 0; i < vertex.size(); ++i)
            lights[pixel.size() + i] = vertex[i];
        // Trim the room that was not used.
        buffer.resize_uninitialized(offset + sizeof(ForwardLightsBlock) +
                                    (pixel.size() + vertex.size()) * sizeof(const ActiveLight*));
        return offset;
    };

    if (settings.vertexLitFallback)
    {
        // In the fallback the most important lights all become vertex lights; there is no main
        // light and the SH values stay zero.
        const int n = std::min(count, DeviceLightLimit(settings.maxDeviceLights));
        for (int i = 0; i < n; ++i)
            vertex.push_back(&activeLights.lights[sorted[i].index]);
        return finish();
    }

    // A layer outside 0 to 31 gives no bit, so light 0 cannot become main for it; shifting by 32
    // or more would be undefined.
    const uint32_t layerBit = node.layer >= 0 && node.layer < 32 ? 1u << node.layer : 0u;
    const ActiveLight* main = nullptr;
    if (activeLights.hasMainLight && !activeLights.lights.empty())
    {
        // When hasMainLight is set, the candidate is the light at index 0. A culling mask that
        // leaves out the object's layer, a cookie, or the lightmap test below rules it out.
        const ActiveLight& candidate = activeLights.lights[0];
        if ((candidate.cullingMask & layerBit) != 0 && !candidate.hasCookie &&
            !(usesProbes && !settings.dualLightmaps && candidate.lightmapMode == 1))
            main = &candidate;
    }

    block->sh[0] = settings.ambient.r * kAmbientScale;
    block->sh[1] = settings.ambient.g * kAmbientScale;
    block->sh[2] = settings.ambient.b * kAmbientScale;

    // Position in `sorted` of the automatic light that took the last pixel slot, -1 if there is
    // none.
    int cut = -1;
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight& light = activeLights.lights[sorted[i].index];
        const bool realtimeOnLightmapped = settings.lightmapped && light.lightmapMode == 0;
        if (sorted[i].index == 0 && main != nullptr && !realtimeOnLightmapped)
            continue;
        // If light 0 did not qualify, the first suitable directional light takes its place, which
        // is the most important one because the list is sorted.
        if (main == nullptr && light.type == kDirectionalLight && light.renderMode != kLightRenderModeNotImportant &&
            !light.hasCookie && !realtimeOnLightmapped)
        {
            main = &light;
            continue;
        }
        const int pixelCount = static_cast<int>(pixel.size());
        // Important lights ignore the pixel limit but count towards it; automatic ones get in only
        // while there is room. With a limit of 2, three important lights all become pixel lights
        // and a following automatic one does not.
        if (!settings.noAdditivePass &&
            (light.renderMode == kLightRenderModeImportant ||
             (light.renderMode == kLightRenderModeAuto && pixelCount < settings.pixelLightLimit)))
        {
            pixel.push_back(&light);
            // An important light keeps its slot whatever its rank, so it sets no cut and does not
            // fade.
            if (static_cast<int>(pixel.size()) == settings.pixelLightLimit && light.renderMode != kLightRenderModeImportant)
                cut = i;
            continue;
        }
        // On a lightmapped object the remaining lights are dropped. Otherwise local lights fill
        // the vertex slots, and directional lights and the overflow go into SH.
        if (!settings.lightmapped)
        {
            if (light.type == kDirectionalLight || vertex.size() >= kMaxForwardVertexLights)
                AddLightToSH(1.0F, node, light, block->sh);
            else
                vertex.push_back(&light);
        }
    }
    block->mainLight = main;

    // Taken before the insertion below, since the light inserted there is already counted among
    // the pixel lights.
    const int vertexBefore = static_cast<int>(vertex.size());
    bool droppedByInsertion = false;
    // The fade compares the cut light with both neighbours, so a cut at either end of the list is
    // left at 1.
    if (cut > 0 && cut < count - 1)
    {
        const float before = sorted[cut - 1].importance;
        const float after = sorted[cut + 1].importance;
        // A gap of 1000 or more means the neighbours differ in render mode; brightness changes
        // would not make them swap, so there is nothing to smooth.
        if (before - after < 1000.0F)
        {
            const float fade = FadeBetween(before, sorted[cut].importance, after);
            block->lastPixelLightFade = fade;
            if (!settings.lightmapped)
            {
                const ActiveLight& light = activeLights.lights[sorted[cut].index];
                // The share the pixel light loses is given back in cheaper form: with a fade of
                // 0.25, a directional light puts 0.75 into SH.
                if (light.type == kDirectionalLight)
                    AddLightToSH(1.0F - fade, node, light, block->sh);
                else
                {
                    // A local light goes to the front, because SetupForwardBaseLights applies the
                    // remaining share to slot 0. It is now in both lists, which is why the block
                    // has room for one pointer more than there are lights.
                    vertex.insert(vertex.begin(), &light);
                    if (vertex.size() > kMaxForwardVertexLights)
                    {
                        // The insertion can push the list over its limit; the light at the back,
                        // the least important, gives way.
                        vertex.pop_back();
                        droppedByInsertion = true;
                    }
                }
            }
        }
    }

    if (!vertex.empty())
    {
        // Derived from the counts: 2 pixel and 3 vertex lights give 4, or 3 if the insertion
        // pushed the last one out. Both neighbours must exist, as for the pixel fade.
        int k = static_cast<int>(pixel.size()) + vertexBefore - 1;
        if (droppedByInsertion)
            --k;
        if (k > 0 && k < count - 1)
        {
            const float before = sorted[k - 1].importance;
            const float after = sorted[k + 1].importance;
            if (before - after < 1000.0F)
                block->lastVertexLightFade = FadeBetween(before, sorted[k].importance, after);
        }
    }

    // Probe light is added to the ambient and light terms already there, not put in their place.
    if (usesProbes)
        for (int i = 0; i < kSHCoefficientFloats; ++i)
            block->sh[i] += settings.probeCoefficients[i];
    return finish();
}

// Appends the most important lights up to the device limit, with no main light, SH or fades.
size_t PrepareVertexLitLights(const int* lightIndices, int lightCount, const ActiveLights& activeLights,
                              const Vector3f& objectCenter, int maxDeviceLights, dynamic_array<uint8_t>& buffer)
{
    const std::vector<SortedLight> sorted = SortByImportance(lightIndices, lightCount, activeLights, objectCenter);
    const int n = std::min(lightCount, DeviceLightLimit(maxDeviceLights));
    size_t offset = 0;
    VertexLitLightsBlock* block = AppendBlock<VertexLitLightsBlock>(buffer, static_cast<size_t>(n), offset);
    if (block == nullptr)
        return offset;
    block->lightCount = n;
    auto** lights = reinterpret_cast<const ActiveLight**>(block + 1);
    for (int i = 0; i < n; ++i)
        lights[i] = &activeLights.lights[sorted[i].index];
    return offset;
}

// Adds one light, seen from the object's centre, to nine coefficients stored as RGB triples (sh[3
// * k + c]). It accumulates, so ambient and other lights may already be in `sh`.
void AddLightToSH(float weight, const ForwardLightNode& node, const ActiveLight& active, float sh[kSHCoefficientFloats])
{
    const Light& light = *active.light;
    Vector3f direction;
    ColorRGBAf linear = ColorInActiveColorSpace(light.GetColor());
    float intensity = light.GetIntensity();
    if (active.type == kDirectionalLight)
        direction = -light.GetWorldForward();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - node.worldBounds.m_Center;
        const float length = Magnitude(toLight);
        // A light at the centre has no direction; zero avoids the division and makes the
        // directional terms vanish.
        direction = length > 1e-5F ? toLight / length : Vector3f::zero;
        // Brings the local extents to scaled size; an inverse scale of 0 is taken as 1.
        const Vector3f size = node.localBounds.m_Extent / (node.invScale != 0.0F ? node.invScale : 1.0F);
        const float s2 = SqrMagnitude(size);
        const float range2 = light.GetRange() * light.GetRange();
        // An object larger than the light's range is lit only in part, so the light is weakened:
        // range 2 against a squared size of 16 gives 4 / 16 = 0.25.
        if (s2 > range2)
            intensity *= range2 / s2;
        // The distance is not taken below the object's size, so a light inside a large object does
        // not light all of it at close-up strength.
        intensity *= LightAttenuateNormalized(std::max(SqrMagnitude(toLight), s2), light.GetRange());
    }
    const float color[3] = {linear.r * intensity, linear.g * intensity, linear.b * intensity};
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;
    // The basis evaluated towards the light: one constant, three linear and five quadratic terms.
    // CalculateSHShaderParams relies on this order and these signs.
    const float basis[9] = {0.282095F,
                            -0.488603F * y,
                            0.488603F * z,
                            -0.488603F * x,
                            1.092548F * x * y,
                            -1.092548F * y * z,
                            0.946175F * (z * z - 1.0F / 3.0F),
                            -1.092548F * x * z,
                            0.546274F * (x * x - y * y)};
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
            sh[3 * k + c] += basis[k] * color[c] * 2.0F * weight * kSHLightScale;
}

// Folds the coefficients into seven vectors for evaluation with a normal. Rows 0 to 2 hold the
// linear and constant part per colour channel, rows 3 to 5 the quadratic part, row 6 the last
// quadratic term of all channels.
void CalculateSHShaderParams(const float sh[kSHCoefficientFloats], float out[7][4])
{
    const float c0 = 0.282095F;
    const float c1 = 0.325735F;
    const float c2 = 0.273137F;
    const float c3 = 0.078848F;
    for (int c = 0; c < 3; ++c)
    {
        auto L = [&](int k) { return sh[3 * k + c]; };
        // The minus signs undo those in the basis, so the result rises towards the light.
        out[c][0] = -c1 * L(3);
        out[c][1] = -c1 * L(1);
        out[c][2] = c1 * L(2);
        // Term 6 is built on z * z - 1/3. The constant third is taken off here, and the z * z part
        // goes into the third component of the quadratic row.
        out[c][3] = c0 * L(0) - c3 * L(6);
        // The components belong to the products xy, yz, zz and xz, in that order.
        out[3 + c][0] = c2 * L(4);
        out[3 + c][1] = -c2 * L(5);
        out[3 + c][2] = 3.0F * c3 * L(6);
        out[3 + c][3] = -c2 * L(7);
    }
    // Coefficient 8 belongs to x * x - y * y and fits one vector, with a channel per component.
    out[6][0] = c2 * 0.5F * sh[3 * 8 + 0];
    out[6][1] = c2 * 0.5F * sh[3 * 8 + 1];
    out[6][2] = c2 * 0.5F * sh[3 * 8 + 2];
    out[6][3] = 1.0F;
}

void SetSHShaderParams(const float sh[kSHCoefficientFloats])
{
    // The names must stay in the row order of CalculateSHShaderParams.
    static const char* const kNames[7] = {"vorta_SHAr", "vorta_SHAg", "vorta_SHAb", "vorta_SHBr",
                                          "vorta_SHBg", "vorta_SHBb", "vorta_SHC"};
    float values[7][4];
    CalculateSHShaderParams(sh, values);
    for (int i = 0; i < 7; ++i)
        SetBuiltinVector(kNames[i], Vector4f(values[i][0], values[i][1], values[i][2], values[i][3]));
}

// Uploads SH, vertex lights and the main light of a prepared block. These are global shader
// values, so all four vertex slots are written each time to replace those of the previous object.
void SetupForwardBaseLights(const ForwardLightsBlock& block)
{
    SetSHShaderParams(block.sh);

    // One vector per axis rather than per light, so a shader can handle four lights at once.
    float posX[4] = {0, 0, 0, 0};
    float posY[4] = {0, 0, 0, 0};
    float posZ[4] = {0, 0, 0, 0};
    float atten[4] = {1, 1, 1, 1};
    Vector4f colors[4];
    const ActiveLight* const* vertexLights = block.GetLights() + block.pixelLightCount;
    for (int i = 0; i < block.vertexLightCount && i < kMaxForwardVertexLights; ++i)
    {
        const Light& light = *vertexLights[i]->light;
        const Vector3f& p = light.GetWorldPosition();
        posX[i] = p.x;
        posY[i] = p.y;
        posZ[i] = p.z;
        // Makes the squared distance times this value equal 25 at the edge of the range: range 5
        // gives 1, range 10 gives 0.25.
        atten[i] = 25.0F / (light.GetRange() * light.GetRange());
        const ColorRGBAf c = ColorInActiveColorSpace(light.GetColor());
        // Doubled like the SH term in AddLightToSH, so a light keeps its strength when it moves
        // between the two.
        float scale = 2.0F * light.GetIntensity();
        // A local light at the pixel cut sits in slot 0 and gets the share its pixel fade leaves
        // over, 0.75 for a fade of 0.25. The branches exclude each other, so slot 0 does not take
        // the vertex fade as well.
        if (i == 0 && block.lastPixelLightFade != 1.0F)
            scale *= 1.0F - block.lastPixelLightFade;
        else if (i == block.vertexLightCount - 1)
            scale *= block.lastVertexLightFade;
        colors[i] = Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
    }
    SetBuiltinVector("vorta_4LightPosX0", Vector4f(posX[0], posX[1], posX[2], posX[3]));
    SetBuiltinVector("vorta_4LightPosY0", Vector4f(posY[0], posY[1], posY[2], posY[3]));
    SetBuiltinVector("vorta_4LightPosZ0", Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
    SetBuiltinVector("vorta_4LightAtten0", Vector4f(atten[0], atten[1], atten[2], atten[3]));
    static const char* const kColorNames[4] = {"vorta_LightColor0", "vorta_LightColor1", "vorta_LightColor2",
                                               "vorta_LightColor3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(kColorNames[i], colors[i]);

    static const int kVertexLightOn = GetShaderKeywordIndex("VERTEXLIGHT_ON");
    // Keywords are global, so the off case must be set as well or the previous object's state
    // would stay.
    if (block.vertexLightCount > 0)
        g_ShaderKeywords.Enable(kVertexLightOn);
    else
        g_ShaderKeywords.Disable(kVertexLightOn);

    // Without a main light only its colour is cleared; position, matrix and light keyword keep
    // their last values.
    if (block.mainLight == nullptr)
    {
        SetBuiltinVector("_LightColor0", Vector4f(0, 0, 0, 0));
        return;
    }
    const Light& main = *block.mainLight->light;
    const Vector3f toLight = -main.GetWorldForward();
    SetBuiltinVector("_WorldSpaceLightPos0", Vector4f(toLight.x, toLight.y, toLight.z, 0.0F));
    // Starts from the current matrix, so anything GetLightMatrix does not write keeps its value.
    Matrix4x4f matrix = GetBuiltinMatrix("_LightMatrix0");
    main.GetLightMatrix(matrix);
    SetBuiltinMatrix("_LightMatrix0", matrix);
    main.SetLightKeyword();
    main.SetPropsToShader(1.0F);
}

// Writes the same shader values as the main-light part of SetupForwardBaseLights, so each light
// must be drawn before the next is set up. The fourth position component is 0 for a direction and
// 1 for a point.
void SetupForwardAddLight(const ActiveLight& active, float scale)
{
    const Light& light = *active.light;
    if (active.type == kDirectionalLight)
    {
        const Vector3f toLight = -light.GetWorldForward();
        SetBuiltinVector("_WorldSpaceLightPos0", Vector4f(toLight.x, toLight.y, toLight.z, 0.0F));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVector("_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0F));
    }
    Matrix4x4f matrix = GetBuiltinMatrix("_LightMatrix0");
    light.GetLightMatrix(matrix);
    SetBuiltinMatrix("_LightMatrix0", matrix);
    light.SetLightKeyword();
    light.SetPropsToShader(scale);
}

// Fills device slots 0 to n - 1, then passes n, the first slot not filled here, to
// DeviceDisableLights. `fades` may be null, which means full strength; otherwise it needs n
// values.
void SetupVertexLitLights(int count, const ActiveLight* const* lights, int maxDeviceLights, const float* fades)
{
    const int n = std::min(count, DeviceLightLimit(maxDeviceLights));
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, fades != nullptr ? fades[i] : 1.0F);
    DeviceDisableLights(n);
}

// Turns a rectangle in fractions of the viewport (x, y, width, height) into pixels. With viewport
// {100, 0, 800, 600}, x = 0.25 and width = 0.5 give 300 and 400; relative leaves out the
// viewport's origin, so x becomes 200.
RectInt CalculateLightScissorRect(const Rectf& rect, const int viewport[4], bool relative)
{
    Rectf pixels;
    pixels.x = rect.x * static_cast<float>(viewport[2]) + (relative ? 0.0F : static_cast<float>(viewport[0]));
    pixels.y = rect.y * static_cast<float>(viewport[3]) + (relative ? 0.0F : static_cast<float>(viewport[1]));
    pixels.width = rect.width * static_cast<float>(viewport[2]);
    pixels.height = rect.height * static_cast<float>(viewport[3]);
    return RoundRectToInt(pixels);
}

void SetLightScissorRect(const Rectf& rect, const int viewport[4], bool relative, GfxDevice& device)
{
    RectInt pixels = CalculateLightScissorRect(rect, viewport, relative);
    // Flipping applies to the screen only; in a render texture the rectangle is used as
    // calculated.
    if (!IsRenderTextureActive(device))
        pixels = FlipScreenRectForDevice(device, pixels);
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void SetOrDisableLightScissor(int flag, const Rectf& rect, const int viewport[4], bool relative, GfxDevice& device)
{
    // Any flag other than 1 turns the scissor off, so one light's rectangle does not clip the
    // next.
    if (flag == 1)
        SetLightScissorRect(rect, viewport, relative, device);
    else
        device.DisableScissor();
}
