// VORTA_OWN_UNIT: its Point() clashes with another test's Point type.
#include "Runtime/Scene/ForwardLightSetup.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/Light.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// One light as a table row. The trailing defaults let a row give just type and intensity, and
// Build copies the values into a real Light and its ActiveLight record.
struct LightDesc
{
    int type;
    float intensity;
    int renderMode = kLightRenderModeAuto;
    bool hasCookie = false;
    int lightmapMode = 0;
};

// Lights are named by their position in the case's list, not by pointer, because Build makes new
// Light objects for each case.
struct Expected
{
    int mainLight; // index into the descs, -1 for none
    std::vector<int> pixel;
    std::vector<int> vertex;
    // 1 means the last light is at full strength, which is what the cases expect when no light was
    // cut from that group.
    float lastPixelFade;
    float lastVertexFade;
    // Whether anything beyond the ambient term went into the coefficients.
    bool shBeyondAmbient;
};

struct Case
{
    const char* what;
    std::vector<LightDesc> lights;
    // Becomes ActiveLights::hasMainLight, so a case states for itself whether the list has a main
    // light; Build does not derive it from the lights.
    bool mainLightInList;
    ForwardLightSettings settings;
    Expected expected;
};

// The grey ambient of 0.2 is repeated as a literal in the coefficient check of the table test, so
// the two must change together.
ForwardLightSettings Settings(int pixelLimit, bool lightmapped = false, bool vertexLitFallback = false)
{
    ForwardLightSettings settings;
    settings.pixelLightLimit = pixelLimit;
    settings.lightmapped = lightmapped;
    settings.vertexLitFallback = vertexLitFallback;
    settings.ambient = ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F);
    return settings;
}

class ForwardLightSetupTest : public ObjectTest
{
protected:
    // White lights at the object's centre, so that a point light's importance is its intensity.
    // The records are in the order given, which puts directional lights first as the gathering does.
    void Build(const std::vector<LightDesc>& descs, bool mainLightInList)
    {
        // The table test calls Build once per case within a single fixture, so records and
        // pointers of the previous case have to go first or the indices would no longer match the
        // descs.
        m_Active.Clear();
        m_Lights.clear();
        for (size_t i = 0; i < descs.size(); ++i)
        {
            GameObject* gameObject = MakeGameObject(("Light" + std::to_string(i)).c_str());
            auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
            light->SetType(descs[i].type);
            light->SetIntensity(descs[i].intensity);
            light->SetRenderMode(descs[i].renderMode);
            m_Lights.push_back(light);
            // The record repeats type and render mode beside the Light pointer. A test that edits
            // one after Build does not change the other.
            ActiveLight record;
            record.light = light;
            record.type = descs[i].type;
            record.renderMode = descs[i].renderMode;
            record.hasCookie = descs[i].hasCookie;
            record.lightmapMode = descs[i].lightmapMode;
            record.cullingMask = 0xFFFFFFFFu;
            record.onScreen = true;
            m_Active.lights.push_back(record);
            ++m_Active.counts[descs[i].type == kDirectionalLight ? ActiveLights::kDirectional : ActiveLights::kOnScreenPoint];
        }
        m_Active.hasMainLight = mainLightInList;
        // An identity list: every light is a candidate for the object, and index i is both the
        // desc and the record.
        m_Indices.clear();
        for (size_t i = 0; i < descs.size(); ++i)
            m_Indices.push_back(static_cast<int>(i));
        m_Node.worldBounds = AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));
        m_Node.localBounds = m_Node.worldBounds;
    }

    // The returned reference points into m_Buffer. The next Prepare clears and refills that
    // buffer, so finish reading one block before asking for another.
    const ForwardLightsBlock& Prepare(const ForwardLightSettings& settings)
    {
        m_Buffer.clear();
        // The block is located by offset and not by pointer, since a growing buffer may move its
        // storage; the address is formed only after the call.
        const size_t offset = PrepareForwardLights(m_Indices.data(), static_cast<int>(m_Indices.size()), m_Active,
                                                   m_Node, settings, m_Buffer);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data() + offset);
    }

    // Works by address: the blocks hold pointers to the records in m_Active.lights, so that vector
    // must not grow or be rebuilt between Prepare and this lookup. A null pointer matches no
    // record and gives -1, the value the table uses for no main light.
    int IndexOf(const ActiveLight* record) const
    {
        for (size_t i = 0; i < m_Active.lights.size(); ++i)
            if (&m_Active.lights[i] == record)
                return static_cast<int>(i);
        return -1;
    }

    ActiveLights m_Active;
    std::vector<Light*> m_Lights;
    std::vector<int> m_Indices;
    ForwardLightNode m_Node;
    dynamic_array<uint8_t> m_Buffer;
};

const LightDesc Point(float intensity, int renderMode = kLightRenderModeAuto)
{
    return LightDesc{kPointLight, intensity, renderMode};
}

TEST_F(ForwardLightSetupTest, SelectsMainPixelVertexAndHarmonicLightsAsInTheWorkedExamples)
{
    // The fade places the last kept light between its stronger neighbour and the first light cut.
    // With 5, 4, 3 it is 1 / 2.001, about 0.4998. It reaches 0 when the last light is no stronger
    // than the cut one, so the two can swap without a jump, and the 0.001 keeps the divisor above
    // zero when all three are equal.
    const float fadeOfCut = (4.0F - 3.0F) / (5.0F - 3.0F + 0.001F);
    // Two rows are easy to misread. In the lightmapped one, the point lights 4 and 3 are dropped
    // altogether: they reach neither the vertex list nor the coefficients, and the fade stays 1.
    // The NaN one guards the ordering, because a plain comparison with NaN is false both ways and
    // could scramble the other lights too.
    const Case cases[] = {
        {"limit 2 with four point lights 5, 4, 3, 2: the cut light is also the first vertex light",
         {Point(5), Point(4), Point(3), Point(2)}, false, Settings(2),
         {-1, {0, 1}, {1, 2, 3}, fadeOfCut, 1.0F, false}},
        {"an important light is per-pixel with the limit reached",
         {Point(5), Point(4, kLightRenderModeImportant)}, false, Settings(0),
         {-1, {1}, {0}, 1.0F, 1.0F, false}},
        {"five point lights without pixel room: four vertex lights, the fifth into the coefficients",
         {Point(6), Point(5), Point(4), Point(3), Point(2)}, false, Settings(0),
         {-1, {}, {0, 1, 2, 3}, 1.0F, (3.0F - 2.0F) / (4.0F - 2.0F + 0.001F), true}},
        {"the list's main directional light becomes the object's main light",
         {{kDirectionalLight, 1.0F}, Point(3)}, true, Settings(1),
         {0, {1}, {}, 1.0F, 1.0F, false}},
        {"a directional light with a cookie is no main light but takes a pixel slot",
         {{kDirectionalLight, 1.0F, kLightRenderModeAuto, true}}, false, Settings(1),
         {-1, {0}, {}, 1.0F, 1.0F, false}},
        {"a directional light with a cookie and no pixel room goes into the coefficients",
         {{kDirectionalLight, 1.0F, kLightRenderModeAuto, true}}, false, Settings(0),
         {-1, {}, {}, 1.0F, 1.0F, true}},
        {"an unimportant directional light is never the main light",
         {{kDirectionalLight, 1.0F, kLightRenderModeNotImportant}}, false, Settings(1),
         {-1, {}, {}, 1.0F, 1.0F, true}},
        {"a lightmapped object keeps only its main light and its per-pixel lights",
         {{kDirectionalLight, 1.0F, kLightRenderModeAuto, false, 1}, Point(5), Point(4), Point(3)}, true,
         Settings(1, true), {0, {1}, {}, 1.0F, 1.0F, false}},
        {"a shader without a forward base pass: vertex lights only, in importance order",
         {Point(2), Point(9), Point(4)}, false, Settings(2, false, true),
         {-1, {}, {1, 2, 0}, 1.0F, 1.0F, false}},
        {"a light of NaN intensity (a script's) ranks last and the others keep their order",
         {Point(2), Point(std::numeric_limits<float>::quiet_NaN()), Point(9), Point(4)}, false,
         Settings(2, false, true), {-1, {}, {2, 3, 0, 1}, 1.0F, 1.0F, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build(c.lights, c.mainLightInList);
        const ForwardLightsBlock& block = Prepare(c.settings);
        EXPECT_EQ(IndexOf(block.mainLight), c.expected.mainLight);
        std::vector<int> pixel;
        std::vector<int> vertex;
        // Both groups share one array: the per-pixel lights come first and the vertex lights start
        // at pixelLightCount. A light that is in both, such as the one of intensity 4 in the first
        // case, appears twice.
        for (int i = 0; i < block.pixelLightCount; ++i)
            pixel.push_back(IndexOf(block.GetLights()[i]));
        for (int i = 0; i < block.vertexLightCount; ++i)
            vertex.push_back(IndexOf(block.GetLights()[block.pixelLightCount + i]));
        EXPECT_EQ(pixel, c.expected.pixel);
        EXPECT_EQ(vertex, c.expected.vertex);
        EXPECT_NEAR(block.lastPixelLightFade, c.expected.lastPixelFade, 1e-5F);
        EXPECT_NEAR(block.lastVertexLightFade, c.expected.lastVertexFade, 1e-5F);
        // The fallback leaves even the ambient term out, so the coefficients must be exactly zero.
        // The check further down would count the missing ambient as a difference, hence the
        // continue.
        if (c.settings.vertexLitFallback)
        {
            for (float v : block.sh)
                EXPECT_EQ(v, 0.0F) << "no ambient and no probes in the vertex-lit fallback";
            continue;
        }
        bool beyond = false;
        // Coefficients 0 to 2 are the constant terms of the three colour channels, where ambient
        // goes; anything nonzero from 3 on came from a light.
        for (int i = 3; i < kSHCoefficientFloats; ++i)
            beyond = beyond || block.sh[i] != 0.0F;
        // A light also raises the constant term, so that is compared with ambient alone, 0.2 x
        // 3.5449 = 0.709. One channel is enough because lights and ambient are colourless.
        beyond = beyond || std::abs(block.sh[0] - 0.2F * 3.5449077F) > 1e-5F;
        EXPECT_EQ(beyond, c.expected.shBeyondAmbient) << "ambient alone is 0.2 x 2 sqrt(pi) in coefficient 0";
    }
}

TEST_F(ForwardLightSetupTest, VertexLitFallbackStopsAtTheDeviceLightCount)
{
    std::vector<LightDesc> descs;
    // Intensities rise from 1.0 to 5.5, so the strongest light is the last one and a correct
    // result reverses the input order.
    for (int i = 0; i < 10; ++i)
        descs.push_back(Point(1.0F + static_cast<float>(i) * 0.5F));
    Build(descs, false);
    ForwardLightSettings settings = Settings(4, false, true);
    // Above 8 on purpose, so that the fixed cap and not the device count decides the result.
    settings.maxDeviceLights = 12;
    const ForwardLightsBlock& block = Prepare(settings);
    EXPECT_EQ(block.vertexLightCount, 8) << "capped at 8";
    EXPECT_EQ(IndexOf(block.GetLights()[0]), 9);

    dynamic_array<uint8_t> buffer;
    // Here the device count of 3 is the smaller limit, and the strongest three of the ten, 9, 8
    // and 7, remain.
    const size_t offset = PrepareVertexLitLights(m_Indices.data(), 10, m_Active, Vector3f::zero, 3, buffer);
    const auto& lit = *reinterpret_cast<const VertexLitLightsBlock*>(buffer.data() + offset);
    // An ASSERT, since the entries read below exist only if the count is right.
    ASSERT_EQ(lit.lightCount, 3);
    EXPECT_EQ(IndexOf(lit.GetLights()[0]), 9);
    EXPECT_EQ(IndexOf(lit.GetLights()[2]), 7);
}

TEST_F(ForwardLightSetupTest, OffScreenLightsAreCutUnlessTheFallbackDrawsVertexLights)
{
    Build({Point(5), Point(4), Point(3)}, false);
    // The middle light is marked, so light 2 is lost as well although it is on screen itself: the
    // cut ends the list and does not filter it.
    m_Active.lights[1].offScreen = true;
    const ForwardLightsBlock& block = Prepare(Settings(0));
    EXPECT_EQ(block.vertexLightCount, 1) << "the index list is cut at the first off-screen record";
    const ForwardLightsBlock& fallback = Prepare(Settings(0, false, true));
    EXPECT_EQ(fallback.vertexLightCount, 3);
}

TEST_F(ForwardLightSetupTest, ImportanceWeighsDistanceShadowsAndRenderMode)
{
    Build({Point(2), {kDirectionalLight, 1.0F}}, false);
    m_Lights[0]->SetRange(10.0F);
    m_Lights[0]->GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    // The divisor 7.25 equals 1 + 25 x (5 / 10) squared, from a distance of 5 and a range of 10.
    EXPECT_NEAR(CalculateLightImportance(m_Active.lights[0], Vector3f::zero), 2.0F / 7.25F, 1e-5F);
    m_Lights[1]->SetShadows(1);
    EXPECT_NEAR(CalculateLightImportance(m_Active.lights[1], Vector3f::zero), 16.0F, 1e-4F);
    // Set on the record alone while the Light stays on auto, which shows that importance takes the
    // render mode from the record. The shadows set above still count, giving 16 - 1000 = -984, far
    // below ordinary lights.
    m_Active.lights[1].renderMode = kLightRenderModeNotImportant;
    EXPECT_NEAR(CalculateLightImportance(m_Active.lights[1], Vector3f::zero), 16.0F - 1000.0F, 1e-3F);
}

TEST_F(ForwardLightSetupTest, HarmonicVectorsOfAnAmbientOnlySetAreConstant)
{
    float sh[kSHCoefficientFloats] = {};
    sh[0] = 1.0F;
    sh[1] = 2.0F;
    sh[2] = 3.0F;
    float params[7][4];
    CalculateSHShaderParams(sh, params);
    // 0.282095 is the constant basis function, 1 / (2 sqrt(pi)). Each channel's constant term
    // lands in the fourth component of its own vector.
    EXPECT_NEAR(params[0][3], 0.282095F, 1e-6F);
    EXPECT_NEAR(params[1][3], 0.282095F * 2.0F, 1e-6F);
    EXPECT_NEAR(params[2][3], 0.282095F * 3.0F, 1e-6F);
    EXPECT_EQ(params[0][0], 0.0F);
    EXPECT_EQ(params[6][3], 1.0F);

    // A directional light pointing down (towards the light is +y) lights the top brighter.
    Build({{kDirectionalLight, 1.0F}}, false);
    // A quarter turn about x, which takes the forward axis +z to -y.
    m_Lights[0]->GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.7071068F, 0, 0, 0.7071068F));
    // Must start at zero, because AddLightToSH adds to what the array already holds.
    float lit[kSHCoefficientFloats] = {};
    AddLightToSH(1.0F, m_Node, m_Active.lights[0], lit);
    // 2.956793 is 16 pi / 17, the usual scale for a directional light in harmonics of this order.
    // The expected value is about 1.668.
    EXPECT_NEAR(lit[0], 0.282095F * 2.0F * 2.956793F, 1e-4F);
    EXPECT_NEAR(lit[3], -0.488603F * 2.0F * 2.956793F, 1e-4F) << "the y basis term";
    CalculateSHShaderParams(lit, params);
    // The y coefficient is negative by the sign of its basis function, yet the shader vector must
    // come out positive: the conversion applies that sign again.
    EXPECT_GT(params[0][1], 0.0F) << "SHAr.y rises towards the light";
}

TEST_F(ForwardLightSetupTest, ScissorRectangleIsInViewportPixels)
{
    const int viewport[4] = {10, 20, 200, 100};
    // The fractions scale by the viewport size and then shift by its origin: x = 10 + 0.25 x 200 =
    // 60 and y = 20 + 0.5 x 100 = 70, with size 100 by 25. The relative form below leaves out the
    // shift of 10 and 20.
    const RectInt absolute = CalculateLightScissorRect(Rectf{0.25F, 0.5F, 0.5F, 0.25F}, viewport, false);
    EXPECT_EQ(absolute, (RectInt{60, 70, 100, 25}));
    const RectInt relative = CalculateLightScissorRect(Rectf{0.25F, 0.5F, 0.5F, 0.25F}, viewport, true);
    EXPECT_EQ(relative, (RectInt{50, 50, 100, 25}));

    NullGfxDevice device(300, 200);
    SetOrDisableLightScissor(1, Rectf{0.25F, 0.5F, 0.5F, 0.25F}, viewport, false, device);
    EXPECT_TRUE(device.IsScissorEnabled());
    // Relies on the call above having enabled the scissor; on a fresh device this could pass
    // without anything being switched off.
    SetOrDisableLightScissor(0, Rectf{}, viewport, false, device);
    EXPECT_FALSE(device.IsScissorEnabled());
}
} // namespace
