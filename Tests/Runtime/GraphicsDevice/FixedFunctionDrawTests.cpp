/*
 * Draws through the device's fixed-function state, reads one pixel back and compares it with a
 * colour computed on the CPU. A typical test resets the state, sets the feature it examines, draws
 * a quad that covers a single pixel and allows a small difference per channel for GPU rounding.
 * The lighting, fog, alpha-test and combiner cases work this way. Others inspect the values the
 * device stores for materials and lights, or check that the generated programs are made again
 * after a new device or a lost context.
 */
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Color
{
    float r, g, b, a;
};

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// The pixel a small quad covers: column 8, row 4 of the 16 x 8 display.
constexpr int kPixelX = 8;
constexpr int kPixelY = 4;
// With identity transforms clip x 0 to 0.125 maps to columns (0 + 1) / 2 * 16 = 8 up to 9, and y 0
// to 0.25 maps to rows 4 up to 5, so the quad fills exactly one pixel.
constexpr float kQuadX0 = 0.0f, kQuadX1 = 0.125f, kQuadY0 = 0.0f, kQuadY1 = 0.25f;
constexpr float kCenterX = 0.0625f, kCenterY = 0.125f; // the pixel centre

GfxVertexLight Light(int type, float x, float y, float z, Color color)
{
    // Zero-initialised, so the fields not set below, such as the spot angle, are 0 until the
    // caller changes them.
    GfxVertexLight light{};
    light.type = type;
    light.position[0] = x;
    light.position[1] = y;
    light.position[2] = z;
    light.spotDirection[2] = -1.0f;
    light.color[0] = color.r;
    light.color[1] = color.g;
    light.color[2] = color.b;
    light.color[3] = color.a;
    light.range = 10.0f;
    light.quadAtten = 0.5f;
    return light;
}
} // namespace

class FixedFunctionDrawTest : public DrawTest
{
protected:
    // The small quad at clip depth z with one colour and the normal (0, 0, 1).
    void DrawSmallQuad(float z, Color color)
    {
        // Colour, normal and texture coordinate are set before the first vertex, because in
        // immediate mode a vertex takes the values current at that moment.
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(color.r, color.g, color.b, color.a);
        device->ImmediateNormal(0, 0, 1);
        device->ImmediateTexCoordAll(0.5f, 0.5f, 0);
        device->ImmediateVertex(kQuadX0, kQuadY0, z);
        device->ImmediateVertex(kQuadX1, kQuadY0, z);
        device->ImmediateVertex(kQuadX1, kQuadY1, z);
        device->ImmediateVertex(kQuadX0, kQuadY1, z);
        device->ImmediateEnd();
    }
    Pixel Drawn() { return ReadPixel(kPixelX, kPixelY); }
    static Pixel Expected(Color c)
    {
        const float values[4] = {c.r, c.g, c.b, c.a};
        return ToPixel(values);
    }
    // A byte colour as the vertex colour path delivers it.
    static float Quantized(float value) { return std::floor(value * 255.0f) / 255.0f; }
};

TEST_F(FixedFunctionDrawTest, UnlitDrawsShowTheVertexColourOrTheConstantColour)
{
    DrawSmallQuad(0.5f, {0.2f, 0.4f, 0.6f, 1.0f});
    // An exact comparison works because the components are whole bytes: 0.2 * 255 = 51, 0.4 * 255
    // = 102 and 0.6 * 255 = 153.
    EXPECT_EQ(Drawn(), (Pixel{51, 102, 153, 255}));

    // Without a colour channel the program reads the constant colour instead.
    const float constant[4] = {0.8f, 0.2f, 0.4f, 1.0f};
    device->SetColor(constant);
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    void* vertices = nullptr;
    void* indices = nullptr;
    // The chunk carries positions only, three floats for each of four vertices and no indices.
    ASSERT_TRUE(dynamic.GetChunk(GfxChannelBit(kGfxChannelVertex), 4, 0, kDrawQuads, &vertices, &indices));
    const float quad[12] = {kQuadX0, kQuadY0, 0, kQuadX1, kQuadY0, 0, kQuadX1, kQuadY1, 0, kQuadX0, kQuadY1, 0};
    memcpy(vertices, quad, sizeof(quad));
    dynamic.ReleaseChunk(4, 0);
    VertexChannelMap channels;
    channels.Bind(kGfxChannelVertex, kShaderInputVertex);
    // Colour is bound although the chunk has no such channel; this is the case in which the
    // constant colour has to step in.
    channels.Bind(kGfxChannelColor, kShaderInputColor);
    dynamic.DrawChunk(channels);
    EXPECT_TRUE(Near(Drawn(), ToPixel(constant), 1)) << Describe(Drawn());
}

TEST_F(FixedFunctionDrawTest, LightsOfEveryKindLightTheQuadAsComputedHere)
{
    const Color diffuse = {0.8f, 0.6f, 0.4f, 0.7f};
    const Color ambient = {0.2f, 0.1f, 0.3f, 1.0f};
    const Color emission = {0.05f, 0.1f, 0.0f, 1.0f};
    const Color modelAmbient = {0.5f, 0.5f, 0.5f, 1.0f};
    const Color lightColor = {0.9f, 0.8f, 0.7f, 1.0f};
    const Color white = {1, 1, 1, 1};
    // Seen from the pixel centre at z = 0 the light lies at (0, 0.6, 0.8), a distance of 1, so the
    // distance attenuation there is 1 / (1 + 0.5 * 1), about 0.67.
    const float position[3] = {kCenterX, kCenterY + 0.6f, 0.8f};

    struct Case
    {
        const char* name;
        int type;
        float spotAngle;
    };
    for (const Case c : {Case{"directional", kLightDirectional, 0.0f}, Case{"point", 2, 0.0f},
                         Case{"spot", 0, 60.0f}})
    {
        ResetDrawingState();
        device->SetFixedFunctionLighting(true, false, 0);
        const float a[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
        const float d[4] = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
        const float s[4] = {0, 0, 0, 1};
        const float e[4] = {emission.r, emission.g, emission.b, emission.a};
        device->SetMaterial(a, d, s, e, 0.5f);
        const float m[4] = {modelAmbient.r, modelAmbient.g, modelAmbient.b, modelAmbient.a};
        device->SetAmbient(m);
        // A directional light stores the direction in which it shines, the negative of the vector
        // towards it. All three kinds therefore light the pixel centre from (0, 0.6, 0.8).
        GfxVertexLight light = c.type == kLightDirectional ? Light(c.type, 0.0f, -0.6f, -0.8f, lightColor)
                                                               : Light(c.type, position[0], position[1], position[2], lightColor);
        light.spotAngle = c.spotAngle;
        // Aimed a little away from the quad, so that the cone's edge attenuates it.
        light.spotDirection[0] = 0.0f;
        light.spotDirection[1] = -0.8f;
        light.spotDirection[2] = -0.6f;
        device->SetLight(0, light);
        // Switches off the lights from index 1 on, so that light 0 is the only contribution.
        device->DisableLights(1);
        DrawSmallQuad(0.0f, white);

        // The vertex program's sums per vertex; the pixel centre lies on the diagonal from
        // corner 0 to corner 2 that splits the quad, halfway, so it gets their mean.
        auto shade = [&](float x, float y, float out[3]) {
            float toLight[3] = {0.0f, 0.6f, 0.8f};
            float attenuation = 1.0f;
            if (c.type != kLightDirectional)
            {
                const float v[3] = {position[0] - x, position[1] - y, position[2]};
                const float distSqr = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                attenuation = 1.0f / (1.0f + light.quadAtten * distSqr);
                const float length = std::sqrt(distSqr);
                for (int i = 0; i < 3; ++i)
                    toLight[i] = v[i] / length;
                if (c.type == 0)
                {
                    const float angle = c.spotAngle * 2.0f * 3.1415927f / 360.0f;
                    const float cosHalf = std::cos(angle / 2), k = 1.0f / (std::cos(angle / 4) - cosHalf);
                    // Cosine of the angle between the spot's axis and the ray to the vertex. At
                    // the pixel centre it is 0.6 * 0.8 + 0.8 * 0.6 = 0.96; with a 60 degree cone
                    // cosHalf is 0.866 and k about 10, so the cone factor is about 0.94.
                    const float rho = std::max(0.0f, toLight[1] * 0.8f + toLight[2] * 0.6f);
                    attenuation *= Clamp01((rho - cosHalf) * k);
                }
            }
            // The quad's normal is (0, 0, 1), so the dot product is just the z component.
            const float nDotL = std::max(0.0f, toLight[2]);
            const float lightRGB[3] = {lightColor.r, lightColor.g, lightColor.b};
            const float diffuseRGB[3] = {diffuse.r, diffuse.g, diffuse.b};
            const float ambientRGB[3] = {ambient.r, ambient.g, ambient.b};
            const float emissionRGB[3] = {emission.r, emission.g, emission.b};
            // The lit term is clamped before the attenuation, and the order matters once a product
            // exceeds 1. Red for the directional light: 0.05 + 0.2 * 0.5 + 0.8 * 0.8 * 0.9 =
            // 0.726, which is byte 185. The model ambient is grey, so its red serves all channels.
            for (int i = 0; i < 3; ++i)
                out[i] = Clamp01(emissionRGB[i] + ambientRGB[i] * modelAmbient.r +
                                 Clamp01(attenuation * Clamp01(nDotL * diffuseRGB[i] * lightRGB[i])));
        };
        float corner0[3], corner2[3];
        shade(kQuadX0, kQuadY0, corner0);
        shade(kQuadX1, kQuadY1, corner2);
        // Alpha comes from the material's diffuse colour alone; neither the lights nor the vertex
        // colour change it.
        const Color expected = {(corner0[0] + corner2[0]) / 2, (corner0[1] + corner2[1]) / 2,
                                (corner0[2] + corner2[2]) / 2, diffuse.a};
        EXPECT_TRUE(Near(Drawn(), Expected(expected), 3))
            << c.name << ": drawn " << Describe(Drawn()) << ", computed " << Describe(Expected(expected));
    }
}

TEST_F(FixedFunctionDrawTest, FogModesBlendTowardsTheFogColourByDepth)
{
    const Color color = {0.8f, 0.4f, 0.2f, 1.0f};
    // Half a unit in front of the camera: with identity matrices the view depth is -z.
    const float z = -0.5f;
    struct Case
    {
        int mode;
        float factor; // the share of the drawn colour
    };
    // At depth 0.5 with density 1, mode 1 is linear, (1 - 0.5) / (1 - 0) = 0.5; mode 2 is
    // exp(-0.5), about 0.61; mode 3 squares the product, exp(-0.25), about 0.78.
    for (const Case c : {Case{1, 0.5f}, Case{2, std::exp(-0.5f)}, Case{3, std::exp(-0.25f)}})
    {
        ResetDrawingState();
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.color[0] = 0.0f;
        fog.color[1] = 0.5f;
        fog.color[2] = 1.0f;
        fog.color[3] = 1.0f;
        fog.start = 0.0f;
        fog.end = 1.0f;
        fog.density = 1.0f;
        device->EnableFog(fog);
        DrawSmallQuad(z, color);
        const float f = c.factor;
        // In mode 1 blue becomes 0.2 * 0.5 + 1.0 * 0.5 = 0.6, byte 153.
        const Color expected = {Quantized(color.r) * f + fog.color[0] * (1 - f),
                                Quantized(color.g) * f + fog.color[1] * (1 - f),
                                Quantized(color.b) * f + fog.color[2] * (1 - f), 1.0f};
        EXPECT_TRUE(Near(Drawn(), Expected(expected), 3))
            << "fog mode " << c.mode << ": drawn " << Describe(Drawn()) << ", computed " << Describe(Expected(expected));
        // ResetDrawingState does not touch fog, so it has to be switched off here.
        device->DisableFog();
    }
}

TEST_F(FixedFunctionDrawTest, EmulatedAlphaTestsKeepTheFragmentsTheirFunctionPasses)
{
    const float reference = 0.5f;
    // Walks the comparison functions as consecutive integers, so their constants must stay
    // contiguous from never to always.
    for (int function = kFuncNever; function <= kFuncAlways; ++function)
        for (float alpha : {0.4f, 0.6f})
        {
            // The reset also clears to black, so a red byte of 255 afterwards means that the white
            // quad passed.
            ResetDrawingState(function, reference);
            DrawSmallQuad(0.0f, {1, 1, 1, alpha});
            bool passes = false;
            switch (function)
            {
            case kFuncNever: passes = false; break;
            case kFuncLess: passes = alpha < reference; break;
            // Neither 0.4 nor 0.6 equals the reference of 0.5, so equal rejects both and not-equal
            // accepts both.
            case kFuncEqual: passes = false; break;
            case kFuncLEqual: passes = alpha <= reference; break;
            case kFuncGreater: passes = alpha > reference; break;
            case kFuncNotEqual: passes = true; break;
            case kFuncGEqual: passes = alpha >= reference; break;
            default: passes = true; break;
            }
            EXPECT_EQ(Drawn()[0] == 255, passes) << "function " << function << ", alpha " << alpha;
        }
}

TEST_F(FixedFunctionDrawTest, OneToEveryCombinerStageModulatesAndAddsAsComputedHere)
{
    // Capped at 8 because the arrays below hold eight stages.
    const int maxStages = std::min(g_DeviceCaps.maxTextureImageUnits, 8);
    ASSERT_GE(maxStages, 1);
    const uint8_t texel[3] = {230, 204, 179};
    // Created before the loop because making a texture invalidates and resets the device's state.
    const TextureID texture = MakeSolidTexture(texel[0], texel[1], texel[2], 255);
    for (int stages = 1; stages <= maxStages; ++stages)
    {
        ResetDrawingState();
        uint32_t colorWords[8], alphaWords[8];
        TexEnvData environments[8];
        float constants[8][4] = {};
        for (int i = 0; i < stages; ++i)
        {
            // Stage 0 takes texture x vertex colour, later stages prev x texture, the last adds its
            // constant colour; alpha passes the previous alpha through.
            colorWords[i] = i == 0 ? Combiner(1, 1, 0, 3, 0) : Combiner(1, 0, 0, 1, 0);
            // Operation 0 copies its first argument, here source 0 (the previous result) with
            // modifier 1 (its alpha).
            alphaWords[i] = Combiner(0, 0, 1);
            environments[i] = Environment(texture);
        }
        // A single stage keeps its modulate word, so the constant set below goes unused in that
        // case.
        if (stages > 1)
            colorWords[stages - 1] = Combiner(2, 0, 0, 2, 0);
        constants[stages - 1][0] = 0.1f;
        constants[stages - 1][1] = 0.2f;
        constants[stages - 1][2] = 0.0f;
        GfxTextureCombiners* combiners = device->CreateTextureCombiners(stages, colorWords, alphaWords);
        ASSERT_NE(combiners, nullptr);
        device->SetTextureCombinersThreadable(*combiners, environments, constants);
        DrawSmallQuad(0.0f, {1, 1, 1, 1});
        // Deleting takes the pointer by reference and sets it to null.
        device->DeleteTextureCombiners(combiners);
        EXPECT_EQ(combiners, nullptr);

        float expected[4] = {1, 1, 1, 1};
        // With three stages red goes 230 / 255 = 0.902, then * 0.902 = 0.814, then + 0.1 = 0.914,
        // byte 233.
        for (int i = 0; i < stages; ++i)
            for (int channel = 0; channel < 3; ++channel)
                expected[channel] = (stages > 1 && i == stages - 1) ? Clamp01(expected[channel] + constants[i][channel])
                                                                    : expected[channel] * texel[channel] / 255.0f;
        EXPECT_TRUE(Near(Drawn(), ToPixel(expected), 3))
            << stages << " stages: drawn " << Describe(Drawn()) << ", computed " << Describe(ToPixel(expected));
    }
}

TEST_F(FixedFunctionDrawTest, TooManyStagesForTheAttributesGiveNoCombiners)
{
    const int saved = g_DeviceCaps.maxVertexAttributes;
    // With 10 vertex attributes six stages still fit and seven do not; the two calls below test
    // both sides of that limit.
    g_DeviceCaps.maxVertexAttributes = 10;
    const uint32_t words[8] = {};
    EXPECT_EQ(device->CreateTextureCombiners(7, words, words), nullptr);
    GfxTextureCombiners* six = device->CreateTextureCombiners(6, words, words);
    EXPECT_NE(six, nullptr);
    device->DeleteTextureCombiners(six);
    // The capabilities are global, so the old value must return before another test runs. The
    // checks above are EXPECTs, which let execution reach this line even when they fail.
    g_DeviceCaps.maxVertexAttributes = saved;
}

TEST_F(FixedFunctionDrawTest, MaterialAndLightValuesFollowTheirRules)
{
    const float colour[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    // The exponent is the shininess times 128, held within 0 to 128: 0.5 gives 64, 2 would give
    // 256 and is cut to 128, and -1 gives 0.
    for (const auto& [shininess, exponent] : {std::pair{0.5f, 64.0f}, std::pair{2.0f, 128.0f}, std::pair{-1.0f, 0.0f}})
    {
        device->SetMaterial(colour, colour, colour, colour, shininess);
        EXPECT_EQ(device->GetDrawState().specularExponent, exponent);
    }
    // Ambient alpha is forced to 1, while diffuse keeps the 0.25 it was given.
    EXPECT_EQ(device->GetDrawState().materialAmbient[3], 1.0f);
    EXPECT_EQ(device->GetDrawState().materialDiffuse[3], 0.25f);

    GfxVertexLight spot = Light(0, 0, 0, 0, {1, 1, 1, 1});
    spot.spotAngle = 90.0f;
    device->SetLight(1, spot);
    const BuiltinVector4& atten = device->GetBuiltinParamValues().vectors[kShaderVecLightAtten0 + 1];
    // For a spot, x is the cosine of half the angle, cos 45 = 0.707, and y the inverse width of
    // the soft edge, 1 / (0.924 - 0.707), about 4.6.
    EXPECT_NEAR(atten.x, std::cos(3.1415927f / 4), 1e-6);
    EXPECT_NEAR(atten.y, 1.0f / (std::cos(3.1415927f / 8) - std::cos(3.1415927f / 4)), 1e-4);
    device->SetLight(2, Light(2, 0, 0, 0, {1, 1, 1, 1}));
    const BuiltinVector4& point = device->GetBuiltinParamValues().vectors[kShaderVecLightAtten0 + 2];
    // A light without a cone stores -1, the lowest value a cosine can take. w is the range
    // squared, 10 * 10.
    EXPECT_EQ(point.x, -1.0f);
    EXPECT_EQ(point.w, 100.0f);

    device->DisableLights(2);
    EXPECT_EQ(device->GetDrawState().lightCount, 2);
    EXPECT_EQ(device->GetBuiltinParamValues().vectors[kShaderVecLightPosition0 + 3].z, 1.0f);
    // A first index above the four light slots is cut to 4.
    device->DisableLights(7);
    EXPECT_EQ(device->GetDrawState().lightCount, 4);
}

TEST_F(FixedFunctionDrawTest, ANewDeviceGeneratesItsProgramsAgain)
{
    DrawSmallQuad(0.0f, {0.2f, 0.4f, 0.6f, 1.0f});
    ASSERT_EQ(Drawn(), (Pixel{51, 102, 153, 255}));
    ReopenDevice();
    // The reopened device has none of the state SetUp made, so it is set again before the next
    // draw.
    ResetDrawingState();
    EXPECT_EQ(GetFixedFunctionCacheCounts().programs, 0) << "the programs of the old context are gone";
    DrawSmallQuad(0.0f, {0.6f, 0.4f, 0.2f, 1.0f});
    EXPECT_EQ(Drawn(), (Pixel{153, 102, 51, 255}));
}

TEST_F(FixedFunctionDrawTest, AfterAContextLossTheProgramsAreMadeAgainAndNoNameOfTheLostContextIsDeleted)
{
    DrawSmallQuad(0.0f, {0.2f, 0.4f, 0.6f, 1.0f});
    ASSERT_EQ(Drawn(), (Pixel{51, 102, 153, 255}));
    ASSERT_GT(GetFixedFunctionCacheCounts().programs, 0);

    std::string error;
    ASSERT_TRUE(surface->Host().RecreateContext(&error)) << error;
    // The new context holds one program and its shaders, whose names may equal the lost ones.
    const GLuint stranger = glCreateProgram();
    const GLuint strangerShader = glCreateShader(GL_VERTEX_SHADER);
    ASSERT_NE(stranger, 0u);
    device->ResetAfterContextLoss();
    // Deleting a stale program name shows up in one of two ways: GL_INVALID_VALUE if the new
    // context has no such object, or the loss of the objects created above if the names coincide.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a name of the lost context was deleted on the new one";
    EXPECT_TRUE(glIsProgram(stranger));
    EXPECT_TRUE(glIsShader(strangerShader));
    EXPECT_EQ(GetFixedFunctionCacheCounts().programs, 0);

    ResetDrawingState();
    DrawSmallQuad(0.0f, {0.6f, 0.4f, 0.2f, 1.0f});
    EXPECT_EQ(Drawn(), (Pixel{153, 102, 51, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteShader(strangerShader);
    glDeleteProgram(stranger);
}
