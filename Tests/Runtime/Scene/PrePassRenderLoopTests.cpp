// The pre-pass path on the real device: a perspective camera over a plane whose shader has the
// pre-pass passes, lit through the light buffer, read back against the documented lighting.
#include "Runtime/Scene/PrePassRenderLoop.h"

#include "Runtime/GraphicsDevice/GLES20/GLESCallTrace.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Runtime/Scene/QuarterBlendProbes.h"
#include "Tests/Runtime/Scene/RenderPathTest.h"
#include "Tests/Support/ProjectFiles.h"

#include <cstdio>

namespace
{
using namespace RenderPathTesting;

// Normals in the base pass; in the final pass the light buffer's light (decoded) plus the
// spherical harmonics at the normal, times the albedo.
const char kPrePassLit[] = R"(Shader "Test/PrePassLit" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Tags { "LightMode" = "PrePassBase" }
        Cull Off
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 normal;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 normal;
void main () { gl_FragColor = vec4(normalize(normal) * 0.5 + 0.5, 1.0); }
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
    Pass {
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles " { Keywords { } Bind "vertex" Vertex Bind "normal" Normal "!!GLES
#define DECODE(c) (-log2(c))
#include PREPASS_FINAL
" }
            SubProgram "gles " { Keywords { "HDR_LIGHT_PREPASS_ON" } Bind "vertex" Vertex Bind "normal" Normal "!!GLES
#define DECODE(c) (c)
#include PREPASS_FINAL
" }
        }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
}
Fallback Off
})";

// Shared body of both final-pass programs. It relies on DECODE being defined just before it, which
// is how the two keyword variants differ. The light buffer is sampled at the pixel's own screen
// position: clip xy / w runs from -1 to 1 and is mapped to 0 to 1.
const char kPrePassFinal[] = R"(#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec4 screen;
varying highp vec3 normal;
void main () {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screen = gl_Position;
    normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
varying highp vec4 screen;
varying highp vec3 normal;
void main () {
    vec4 n = vec4(normalize(normal), 1.0);
    vec3 light = DECODE(texture2D(_LightBuffer, screen.xy / screen.w * 0.5 + 0.5).rgb);
    light += vec3(dot(vorta_SHAr, n), dot(vorta_SHAg, n), dot(vorta_SHAb, n));
    gl_FragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
)";

// Puts the shared body in place of each marker line of the shader text. The search restarts from
// the beginning every time, which ends because the body does not itself contain the marker.
std::string PrePassLitText()
{
    std::string text = kPrePassLit;
    const std::string marker = "#include PREPASS_FINAL\n";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), kPrePassFinal);
    return text;
}

// The channels differ in both constants, so a swapped channel shows up in the picture. Without any
// light the plane is albedo times ambient: (0.08, 0.09, 0.05).
constexpr Rgb kAlbedo{0.8F, 0.6F, 1.0F};
constexpr Rgb kAmbient{0.1F, 0.15F, 0.05F};

// The attenuation of the light buffer: x = d^2 / r^2.
float Attenuation(float x)
{
    if (x > 1.0F)
        return 0.0F;
    // The curve is 1 at the light and 1 / 17 at x = 0.64. From there a linear fade brings it to
    // exactly 0 at the range: at x = 0.82, a = 1 / 21.5 is halved to about 0.023.
    const float a = 1.0F / (1.0F + 25.0F * x);
    return x < 0.64F ? a : a * (1.0F - (x - 0.64F) / 0.36F);
}

// The built-in spot cookie's alpha at texture coordinates (u, v).
float SpotCookie(float u, float v)
{
    // The result is 1 at the centre of the texture and falls with the squared distance to 0 on the
    // inscribed circle: (0.75, 0.5) gives dx = 0.5, dy = 0 and so 0.75. The min keeps the corners
    // at 0 instead of going negative.
    const float dx = u * 2 - 1, dy = v * 2 - 1;
    return 1.0F - std::min(1.0F, dx * dx + dy * dy);
}

// Adds to the render path fixture what the pre-pass needs: built-in textures, a script mapper
// holding the two internal shaders, a perspective camera on path 2 and a material with pre-pass
// passes. It also holds a model of the lighting on the CPU, against which the tests compare the
// pixels.
class PrePassRenderLoopTest : public RenderPathTest
{
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphicsCaps().hasPrePassRendering) << "this device offers the pre-pass";
        InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
        mapper = CreateObjectFromCode<ScriptMapper>();
        InstallManager(kScriptMapperSlot, mapper);
        for (const char* file : {"Content/Shaders/Internal-PrePassLighting.shader",
                                 "Content/Shaders/Internal-CombineDepthNormals.shader"})
        {
            Shader* shader = MakeShader(ReadProjectFile(file));
            ASSERT_TRUE(shader->IsSupported()) << file;
            mapper->AddShader(shader, shader->GetShaderName());
        }
        settings->SetAmbientLight(ColorRGBAf(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        camera->SetOrthographic(false);
        // PlaneAt has this angle written into it as tan(30 degrees); the two must change together.
        camera->SetFieldOfView(60.0F);
        camera->SetRenderingPath(2);
        // The camera can end up on another path than the one asked for. Asserting the actual one
        // keeps the tests from passing on a picture drawn some other way.
        ASSERT_EQ(camera->GetActualRenderingPath(), 2);
        lit = Material::CreateMaterial(MakeShader(PrePassLitText()), 0);
        lit->SetColor(FastPropertyName("_Color"), ColorRGBAf(kAlbedo.r, kAlbedo.g, kAlbedo.b, 1));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the built-in textures go while the base fixture is
        // still up.
        CleanupBuiltinTextures();
        RenderPathTest::TearDown();
    }

    // The plane z = 0 under pixel (px, py) of the camera at z = -10 (60 degrees, aspect 2).
    static Vector3f PlaneAt(int px, int py)
    {
        // The 0.5 takes the pixel's centre. At distance 10 the view reaches 10 * tan(30) = 5.77 up
        // and down and twice that, 11.55, to the sides, so the 30 by 15 plane covers every pixel
        // with some margin.
        const float t = std::tan(30.0F * 3.14159265F / 180.0F);
        const float x = ((static_cast<float>(px) + 0.5F) / kWidth * 2 - 1) * t * 2;
        const float y = ((static_cast<float>(py) + 0.5F) / kHeight * 2 - 1) * t;
        return Vector3f(10 * x, 10 * y, 0);
    }

    // The plane over the whole view.
    MeshRenderer* AddPlane(Material* material) { return AddSurface("plane", material, 0, 0, 0, 30, 15); }

    template <class F>
    void ExpectPlane(const std::string& what, F&& expected, int tolerance)
    {
        // PlaneAt turns each pixel into a world point, so the expected colour can be written as a
        // function of the position on the plane.
        ExpectPicture(what, expected, tolerance, &PlaneAt);
    }

    // Ambient and light are summed before the albedo is applied, as in the final pass. A light of
    // (0.3, 0.15, 0.075) gives (0.8 * 0.4, 0.6 * 0.3, 1 * 0.125) = (0.32, 0.18, 0.125).
    static Rgb Lit(const Rgb& light)
    {
        return Rgb{kAlbedo.r * (kAmbient.r + light.r), kAlbedo.g * (kAmbient.g + light.g),
                   kAlbedo.b * (kAmbient.b + light.b)};
    }

    static Rgb LightOnPlane(const std::vector<LightDesc>& lights, const Vector3f& p);
    void ExpectLightsAddUpOnThePlane(int tolerance);

    ScriptMapper* mapper = nullptr;
    Material* lit = nullptr;
};

// Each case's lights on the plane, read back against the documented lighting.
void PrePassRenderLoopTest::ExpectLightsAddUpOnThePlane(int tolerance)
{
    // 1.04719755 radians are 60 degrees about x. The light's forward axis then has a z of 0.5, so
    // the plane receives half of the intensity.
    const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F);
    struct Case
    {
        const char* what;
        std::vector<LightDesc> lights;
    };
    const Case cases[] = {
        {"no light", {}},
        {"a directional light at 60 degrees", {{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F}, 0.6F, 10, 30, tilted}}},
        {"a point light near the plane", {{kPointLight, {-2, 1, -2}, {1, 0.8F, 0.4F}, 0.8F, 6}}},
        {"a spot light", {{kSpotLight, {3, -1, -4}, {0.5F, 1, 0.7F}, 0.9F, 9, 60}}},
        {"all three", {{kDirectionalLight, {0, 0, -5}, {0.4F, 0.2F, 0.1F}, 0.5F, 10, 30, tilted},
                       {kPointLight, {-2, 1, -2}, {1, 0.8F, 0.4F}, 0.5F, 6},
                       {kSpotLight, {3, -1, -4}, {0.5F, 1, 0.7F}, 0.6F, 9, 60}}},
    };
    std::vector<Light*> made;
    for (const Case& c : cases)
    {
        // The lights of the previous case must be gone before this one is drawn, or they would add
        // to its picture. Those of the last case are destroyed after the loop, so a caller gets
        // the scene back without them.
        for (Light* light : made)
            DestroyObjectImmediateChecked(light->GetGameObject(), true);
        made.clear();
        for (const LightDesc& desc : c.lights)
            made.push_back(AddLight(desc));
        Render();
        auto model = [&](const Vector3f& p) { return Lit(LightOnPlane(c.lights, p)); };
        ExpectPlane(c.what, model, tolerance);
    }
    for (Light* light : made)
        DestroyObjectImmediateChecked(light->GetGameObject(), true);
}

// The light the documented pre-pass lighting gives the plane z = 0 (facing -z) at p.
Rgb PrePassRenderLoopTest::LightOnPlane(const std::vector<LightDesc>& lights, const Vector3f& p)
{
    Rgb light{0, 0, 0};
    // The plane faces the camera, which looks along +z from z = -10.
    const Vector3f normal(0, 0, -1);
    for (const LightDesc& desc : lights)
    {
        const Vector3f forward = RotateVectorByQuat(desc.rotation, Vector3f(0, 0, 1));
        Vector3f toLight = -forward;
        float atten = 1.0F;
        if (desc.type != kDirectionalLight)
        {
            // Attenuation works on squared distances, so no root is needed here. Straight under
            // the point light at (-2, 1, -2) with range 6, the squared distance is 4, x is 4 / 36
            // = 0.111 and the attenuation is about 0.265. At intensity 0.8 that adds about 0.21 to
            // red.
            const Vector3f d = desc.position - p;
            atten = Attenuation(SqrMagnitude(d) / (desc.range * desc.range));
            toLight = Normalize(d);
        }
        if (desc.type == kSpotLight)
        {
            // The cone's projection: along the light's axis (+z here), a tangent of the
            // half angle across half the texture.
            const Vector3f local = p - desc.position;
            // Dividing by 360 rather than 180 gives the half angle in radians: 60 degrees become
            // 30, with a cotangent of 1.732. A point on the edge of the cone has x / z = 0.577,
            // which lands on u = 1, where the cookie is 0. The offset is not turned by the light's
            // rotation, so the model holds for spot lights left unrotated.
            const float cot = 1.0F / std::tan(desc.spotAngle * 3.14159265F / 360.0F);
            // Points level with the light or behind it get nothing, which also keeps the division
            // away from z = 0.
            atten *= local.z > 0 ? SpotCookie(0.5F + 0.5F * cot * local.x / local.z,
                                              0.5F + 0.5F * cot * local.y / local.z)
                                 : 0.0F;
        }
        // A light behind the plane gives a negative cosine; clamping it to 0 keeps it from taking
        // light away from the others in the sum.
        const float scale = desc.intensity * std::max(0.0F, Dot(normal, toLight)) * atten;
        light.r += desc.color.r * scale;
        light.g += desc.color.g * scale;
        light.b += desc.color.b * scale;
    }
    return light;
}

// The tolerance of 4 follows from the encoding: a light step of 0.011 on the blue albedo of 1 is
// about 2.9 of 255, which leaves one more step for rounding.
TEST_F(PrePassRenderLoopTest, DirectionalPointAndSpotLightsOnAPlaneAddUpInTheLightBuffer)
{
    AddPlane(lit);
    // The light buffer holds exp2(-light) in 8 bits: at a light of 1, one step is 0.011.
    ExpectLightsAddUpOnThePlane(4);
}

TEST_F(PrePassRenderLoopTest, TheProjectsLitShaderDrawsThroughTheLightBufferAsTheModelSays)
{
    // Albedo = colour x texture; the plane's triangles face the camera (the shader culls back faces).
    const Rgb texel{1.0F, 0.75F, 1.0F};
    // Green is divided by the texel, 0.6 / 0.75 = 0.8, so that colour times texture comes back to
    // kAlbedo and the same Lit model serves this material.
    const Rgb colour{kAlbedo.r, kAlbedo.g / texel.g, kAlbedo.b};
    Material* projectLit = MakeLitMaterial(colour, texel);
    AddSurface("plane", projectLit, 0, 0, 0, 30, 15, MakeGrid(true));
    ExpectLightsAddUpOnThePlane(4);

    // The forward path draws the same plane under a directional light alike (main light in the
    // base pass, ambient through the constant term).
    const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F);
    const LightDesc sun{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F}, 0.6F, 10, 30, tilted};
    // ExpectLightsAddUpOnThePlane has destroyed its own lights, so this is the one light in the
    // three pictures below.
    AddLight(sun);
    struct Case
    {
        const char* what;
        int path;
        bool hdr;
        int tolerance;
    };
    // The first case alone goes through the 8-bit exponential light buffer and gets the wider
    // tolerance; the HDR and forward cases are held to 2.
    for (const Case& c : {Case{"a sun, pre-pass", 2, false, 4}, Case{"a sun, pre-pass with HDR", 2, true, 2},
                          Case{"a sun, forward", 1, false, 2}})
    {
        camera->SetRenderingPath(c.path);
        camera->SetHDR(c.hdr);
        ASSERT_EQ(camera->GetActualRenderingPath(), c.path) << c.what;
        Render();
        // Without this, a camera that quietly stayed in LDR could still draw a picture within the
        // tolerance.
        ASSERT_EQ(camera->GetUsingHDR(), c.hdr) << c.what;
        ExpectPlane(c.what, [&](const Vector3f& p) { return Lit(LightOnPlane({sun}, p)); }, c.tolerance);
    }
}

// The neutral buffer depends on the encoding. In LDR, no light is exp2(-0) = 1, white, and
// -log2(1) decodes to 0; in HDR the value is read as it is, so no light is black. A buffer of the
// wrong colour would brighten or darken the plane, which the picture check catches.
TEST_F(PrePassRenderLoopTest, WithoutALightTheFinalPassReadsASmallWhiteBufferOrABlackOneWithHDR)
{
    AddPlane(lit);
    struct Case
    {
        const char* what;
        bool hdr;
    };
    for (const Case c : {Case{"LDR", false}, Case{"HDR", true}})
    {
        camera->SetHDR(c.hdr);
        Render();
        ASSERT_EQ(camera->GetUsingHDR(), c.hdr) << "the device renders HDR";
        ExpectPlane(c.what, [](const Vector3f&) { return Lit({0, 0, 0}); }, 2);
        // The global sheet still names the texture last bound as the light buffer, which is how
        // the test finds it once the frame is over.
        const auto* entry = Glyphon::GetGlobalPropertySheet().GetTextureEntry(FastPropertyName("_LightBuffer"));
        ASSERT_NE(entry, nullptr) << c.what;
        ASSERT_NE(entry->texEnv, nullptr) << c.what;
        // The pool's texture the final pass read.
        std::vector<Object*> textures;
        // The sheet entry gives a texture ID and no object, so the render texture is found by
        // comparing that ID with each one alive.
        Object::FindObjectsOfTypeArray(RenderTexture::kClassID, &textures, 0);
        const RenderTexture* buffer = nullptr;
        for (Object* object : textures)
            if (static_cast<RenderTexture*>(object)->GetTextureID() == entry->texEnv->GetTextureID())
                buffer = static_cast<RenderTexture*>(object);
        ASSERT_NE(buffer, nullptr) << c.what;
        // The view is twice as wide as it is high, so a square buffer cannot be one made at the
        // view's size.
        EXPECT_EQ(buffer->GetWidth(), 16) << c.what;
        EXPECT_EQ(buffer->GetHeight(), 16) << c.what;
    }
}

TEST_F(PrePassRenderLoopTest, ObjectsWithoutAPrePassSubshaderAreDrawnForwardOverThePrePassPicture)
{
    AddPlane(lit);
    // The one pass is tagged ForwardBase and there is no fallback, so this material has nothing to
    // offer the pre-pass. Its constant magenta ignores lighting, which makes the expected pixel
    // exact.
    Material* forward = Material::CreateMaterial(
        MakeShader("Shader \"Test/ForwardOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } "
                   "Cull Off SetTexture [_Dummy] { constantColor (1,0,1,1) combine constant } } } Fallback Off }"),
        0);
    // A square in front of the plane over the left half of the view.
    AddSurface("forward", forward, -6, 0, -1, 10, 10);
    Render();
    const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
    // Row 4, column 3 falls on the square, which spans x from -11 to -1. Column 13 of the same
    // row, read below, lies beyond it and shows the plane.
    EXPECT_EQ(pixels[static_cast<size_t>(4 * kWidth + 3)], (Pixel{255, 0, 255, 255})) << "the forward object";
    const Rgb plane = Lit({0, 0, 0});
    const Pixel& right = pixels[static_cast<size_t>(4 * kWidth + 13)];
    // Only ambient reaches the plane here, so red is about 0.08 * 255 = 20 and blue about 0.05 *
    // 255 = 13, far from the magenta's 255.
    EXPECT_NEAR(right[0], ToByte(plane.r), 2) << "the pre-pass plane";
    EXPECT_NEAR(right[2], ToByte(plane.b), 2) << "the pre-pass plane";
}

TEST_F(PrePassRenderLoopTest, AProbeLitPlaneAddsTheProbesLightAtItsCentreAsInTheForwardPath)
{
    MeshRenderer* plane = AddPlane(lit);
    // Four probes around the plane's centre, each weighing a quarter there.
    LightmapSettings* lightmaps = QuarterBlendProbes::MakeLightmapSettingsWithProbes();
    lightmaps->SetLightmapsMode(kSingleLightmapsMode);
    InstallManager(kLightmapSettingsSlot, lightmaps);

    Render();
    // The probes are installed by now, yet the plane must stay at ambient until it asks for them.
    // This also gives the second picture a baseline.
    ExpectPlane("a plane that does not use probes", [](const Vector3f&) { return Lit({0, 0, 0}); }, 2);
    plane->SetUseLightProbes(true);
    Render();
    float light[3];
    QuarterBlendProbes::LightFacingMinusZ(light);
    // The expected light does not depend on the position: the probes are blended once for the
    // whole object, and the plane has one normal.
    ExpectPlane("probe-lit", [&](const Vector3f&) { return Lit({light[0], light[1], light[2]}); }, 2);
}

TEST_F(PrePassRenderLoopTest, ALightLeavesOutTheLayersItsMaskExcludesUpToTheFourthSuchLayer)
{
    // The plane's right half is a second plane on layer 8; the light leaves layer 8 out.
    AddSurface("left", lit, -7.5F, 0, 0, 15, 15);
    MeshRenderer* right = AddSurface("right", lit, 7.5F, 0, 0, 15, 15);
    right->GetGameObject()->SetLayer(8);
    const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F);
    const LightDesc sun{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F}, 0.6F, 10, 30, tilted};
    // The mask has every bit set but bit 8. The sun is added first, which matters below, where it
    // is not the order of the lights that decides who gets a stencil bit.
    AddLight(sun)->SetCullingMask(~(1U << 8));
    // Intensity 0.6 times cos(60 degrees) = 0.3. With the sun's colour the light is (0.3, 0.15,
    // 0.075), and the lit plane is (0.32, 0.18, 0.125).
    const float lit60 = 0.6F * 0.5F;
    const Rgb sunLit = Lit({lit60, 0.5F * lit60, 0.25F * lit60});
    Render();
    // The two surfaces meet at x = 0, so the sign of x tells which layer a pixel belongs to.
    ExpectPlane("layer 8 has a stencil bit", [&](const Vector3f& p) { return p.x < 0 ? sunLit : Lit({0, 0, 0}); }, 4);

    // Four lights without light, each leaving out one of layers 1-4, take the four bits first.
    for (int layer = 1; layer <= 4; ++layer)
        AddLight({kPointLight, {0, 0, -30}, {1, 1, 1}, 0.0F, 1})->SetCullingMask(~(1U << layer));
    // Zero intensity keeps the extra lights out of the picture while their masks still count. Bits
    // are handed out from the lowest layer up, so 1 to 4 use them all and layer 8 goes without,
    // although the sun was there first.
    Render();
    ExpectPlane("a fifth excluded layer has no bit, so the light reaches it", [&](const Vector3f&) { return sunLit; },
                4);
}

TEST_F(PrePassRenderLoopTest, ALightmappedLightDrawsOnceOnUnlightmappedPixelsAndAgainOnLightmappedOnesWhenDual)
{
    MeshRenderer* plane = AddPlane(lit);
    // The texels are never filled in, because the test shader does not sample a lightmap. The
    // texture is there to give entry 0 something to refer to.
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
    texture->Apply(false, false);
    LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
    std::vector<LightmapData> entries(1);
    entries[0].m_Lightmap = PPtr<Texture2D>(texture->GetInstanceID());
    lightmaps->SetLightmaps(entries);
    InstallManager(kLightmapSettingsSlot, lightmaps);
    const Quaternionf tilted = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F);
    Light* sun = AddLight({kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F}, 0.6F, 10, 30, tilted});
    const float lit60 = 0.6F * 0.5F;
    const Rgb sunLit = Lit({lit60, 0.5F * lit60, 0.25F * lit60});
    const Rgb dark = Lit({0, 0, 0});

    // A light that is not lightmapped: one draw wherever the base pass drew.
    lightmaps->SetLightmapsMode(kSingleLightmapsMode);
    // The draw count of this frame is the baseline for the cases below, which state how many draws
    // they add to it.
    const int unbaked = Render();
    ExpectPlane("an unbaked light", [&](const Vector3f&) { return sunLit; }, 4);

    // Both the mode and the baked flag are set, so from here on the sun counts as a light that the
    // lightmaps may already contain.
    sun->SetLightmappingMode(1);
    sun->SetActuallyLightmapped(true);
    struct Case
    {
        const char* what;
        int mode;
        int lightmapIndex;
        int extraDraws;
        bool lit;
    };
    // Index 255 means no lightmap, and 0 is the entry made above. In single mode the light is
    // still drawn once, but a lightmapped plane stays dark, since the baked light is expected to
    // cover it. In dual mode a second draw serves the lightmapped pixels and is issued whether or
    // not the plane has any.
    const Case cases[] = {
        {"single lightmaps, plane not lightmapped", kSingleLightmapsMode, 255, 0, true},
        {"single lightmaps, plane lightmapped", kSingleLightmapsMode, 0, 0, false},
        {"dual lightmaps, plane not lightmapped", kDualLightmapsMode, 255, 1, true},
        {"dual lightmaps, plane lightmapped within the shadow distance", kDualLightmapsMode, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        lightmaps->SetLightmapsMode(c.mode);
        plane->SetLightmapIndex(c.lightmapIndex);
        // Comparing counts as well as pictures tells a light that is drawn and masked out from one
        // that is skipped: both would leave the plane dark.
        EXPECT_EQ(Render(), unbaked + c.extraDraws) << c.what;
        ExpectPlane(c.what, [&](const Vector3f&) { return c.lit ? sunLit : dark; }, 4);
    }
}

TEST_F(PrePassRenderLoopTest, ACameraAskingForDepthNormalsGetsThemFromTheNormalsBufferAndDepth)
{
    AddPlane(lit);
    camera->SetDepthTextureMode(2);
    Render();
    const auto* entry =
        Glyphon::GetGlobalPropertySheet().GetTextureEntry(FastPropertyName("_CameraDepthNormalsTexture"));
    // The entry is checked before the search below, which reads its texture ID through these
    // pointers.
    ASSERT_TRUE(entry != nullptr && entry->texEnv != nullptr);
    std::vector<Object*> textures;
    Object::FindObjectsOfTypeArray(RenderTexture::kClassID, &textures, 0);
    RenderTexture* depthNormals = nullptr;
    for (Object* object : textures)
        if (static_cast<RenderTexture*>(object)->GetTextureID() == entry->texEnv->GetTextureID())
            depthNormals = static_cast<RenderTexture*>(object);
    ASSERT_NE(depthNormals, nullptr);
    ASSERT_EQ(depthNormals->GetWidth(), kWidth);
    // ReadPixels reads the active target, so the texture is made active for the read and released
    // straight after.
    RenderTexture::SetActive(depthNormals);
    const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
    RenderTexture::SetActive(nullptr);
    // The plane faces the camera at a view depth of 10 everywhere: normal (0.5, 0.5), depth
    // 10 / far in b + a / 255.
    const float depth = 10.0F / camera->GetFar();
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        EXPECT_NEAR(pixels[i][0], 128, 2) << i;
        EXPECT_NEAR(pixels[i][1], 128, 2) << i;
        // Blue holds the coarse part and alpha the remainder in steps of 1 / 65025. A depth of
        // 0.01, for example, is about b = 2 and a = 140: 0.00784 + 0.00215. The tolerance allows
        // two of the fine steps and a small error in the depth itself.
        const float decoded = static_cast<float>(pixels[i][2]) / 255.0F + static_cast<float>(pixels[i][3]) / (255.0F * 255.0F);
        EXPECT_NEAR(decoded, depth, 2.0F / (255.0F * 255.0F) + 1e-4F) << i;
    }
}

TEST_F(PrePassRenderLoopTest, APointLightsVolumeIsTheFinerSphereOnlyAboveAQuarterOfTheScreenHeight)
{
    AddPlane(lit);
    // Drawn without a light, this counts the triangles of the plane's own passes, so that the
    // difference in each case is the volume alone.
    const uint32_t planeTriangles = [&] {
        Render();
        return GetGfxDevice().GetFrameStats().GetDrawStats().triangles;
    }();
    struct Case
    {
        const char* what;
        float range;
        uint32_t volumeTriangles;
    };
    // Each volume is drawn twice: the stencil mark, then the light.
    const Case cases[] = {
        {"a light over about half the screen height: icosphere", 3.0F, 2 * 320},
        {"a light over about a seventh of it: icosahedron", 0.8F, 2 * 20},
    };
    for (const Case& c : cases)
    {
        Light* light = AddLight({kPointLight, {0, 0, -0.5F}, {1, 1, 1}, 0.5F, c.range});
        Render();
        EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().triangles, planeTriangles + c.volumeTriangles)
            << c.what;
        // A light left over from the first case would add its 640 triangles to the count of the
        // second.
        DestroyObjectImmediateChecked(light->GetGameObject(), true);
    }
}

TEST_F(PrePassRenderLoopTest, WithClearFlagsNothingTheNormalsBufferIsClearedInColourOnly)
{
    AddPlane(lit);
    struct Case
    {
        const char* what;
        int clearFlags;
        GLbitfield normalsClear;
    };
    const Case cases[] = {
        {"a solid colour", kCameraClearSolidColor, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
        {"nothing: the target's depth and stencil are kept", kCameraClearNothing, GL_COLOR_BUFFER_BIT},
    };
    for (const Case& c : cases)
    {
        camera->SetClearFlags(c.clearFlags);
        // The first frame after the change runs untraced, so work done once on a change of
        // settings stays out of the calls examined.
        Render();
        std::vector<GLESTracedCall> calls;
        {
            GLESCallTrace trace;
            Render();
            calls = trace.Take();
        }
        // The normals buffer is the one cleared to (0, 0, 0, 0); the light buffer is cleared
        // to white and the camera's target to its background.
        std::vector<GLbitfield> normalsClears;
        // The clear colour is state that glClear picks up later, so the loop remembers whether the
        // last colour set was all zero and judges each clear by it. This needs a camera background
        // other than (0, 0, 0, 0), or the target's clear would be counted too.
        bool toZero = false;
        for (const GLESTracedCall& call : calls)
        {
            const std::string name = GLESCallTrace::FunctionName(call.function);
            if (name == "glClearColor")
                toZero = std::all_of(call.values.begin(), call.values.end(),
                                     [](const GLESTracedValue& v) { return v.bits == 0; });
            else if (name == "glClear" && toZero)
                normalsClears.push_back(static_cast<GLbitfield>(call.values.at(0).bits));
        }
        // Exactly one match is needed before its bits are compared; none or several would mean
        // that the colour no longer singles out the normals buffer.
        ASSERT_EQ(normalsClears.size(), 1U) << c.what;
        EXPECT_EQ(normalsClears[0], c.normalsClear) << c.what;
        ExpectPlane(c.what, [](const Vector3f&) { return Lit({0, 0, 0}); }, 2);
    }
}

TEST_F(PrePassRenderLoopTest, TheLightingMaterialReadsALightsCookieWithAMipBiasOfMinusEight)
{
    AddPlane(lit);
    // A cookie with a bias of its own: the lighting material's slot replaces it for its draws,
    // the texture keeps it.
    Texture2D* own = CreateObjectFromCode<Texture2D>(kMemTexture);
    own->Reset();
    ASSERT_TRUE(own->InitTexture(4, 4, kTexFormatRGBA32));
    own->Apply(true, false);
    own->SetMipMapBias(3.0F);
    Light* spot = AddLight({kSpotLight, {3, -1, -4}, {0.5F, 1, 0.7F}, 0.9F, 9, 60});
    struct Case
    {
        const char* what;
        Texture* cookie;
    };
    // A null cookie makes the light fall back on the built-in spot cookie, so the loop covers both
    // sources. The second round also shows that the slot follows a change of cookie.
    for (const Case& c : {Case{"the built-in spot cookie", nullptr}, Case{"a cookie of its own", own}})
    {
        spot->SetCookie(c.cookie);
        Render();
        // The lighting material belongs to the render loop, so it is found among all live
        // materials by its shader's name. It is looked up after Render, when the loop has set its
        // cookie slot.
        Material* lighting = nullptr;
        std::vector<Object*> materials;
        Object::FindObjectsOfTypeArray(Material::kClassID, &materials, 0);
        for (Object* object : materials)
        {
            auto* material = static_cast<Material*>(object);
            if (material->GetShader() != nullptr &&
                material->GetShader()->GetShaderName() == "Hidden/Internal-PrePassLighting")
                lighting = material;
        }
        ASSERT_NE(lighting, nullptr) << c.what;
        Glyphon::PropertySheet* sheet = lighting->GetPropertySheet();
        ASSERT_NE(sheet, nullptr) << c.what;
        Glyphon::TexEnv* slot = sheet->GetTexEnv(FastPropertyName("_LightTexture0"));
        ASSERT_NE(slot, nullptr) << c.what;
        EXPECT_EQ(slot->GetTexture(), c.cookie != nullptr ? c.cookie : GetBuiltinSpotCookieTexture()) << c.what;
        EXPECT_EQ(slot->GetMipBias(), -8.0F) << c.what;
        // What the device is handed for the texture unit.
        TexEnvData data{};
        // The slot's own value is not enough: this runs the step that fills in the device's data.
        // The struct starts out zeroed, so a bias of -8 can come from nowhere but the slot.
        slot->PrepareData(FastPropertyName("_LightTexture0").index, -1, sheet, data);
        EXPECT_EQ(data.mipBias, -8.0F) << c.what;
    }
    EXPECT_EQ(own->GetSettings().m_MipBias, 3.0F);
}

// The excluded set joins what each mask leaves out, and the lowest such layer takes the highest
// bit: layers 2 and 9 get 8 and 4, whatever the order of the lights. In the first case a mask of 0
// adds nothing to the set, so a light that sees no layer does not use up the bits.
TEST(PrePassLayerBitsTest, TheFirstFourLayersSomeLightLeavesOutGetStencilBitsThreeToZero)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> masks;
        uint32_t excluded;
        std::vector<std::pair<int, int>> bits; // layer, bit value
    };
    const Case cases[] = {
        {"every light sees everything", {0xFFFFFFFFU, 0}, 0, {}},
        {"one light leaves out layer 5", {0xFFFFFFFFU, ~(1U << 5)}, 1U << 5, {{5, 8}}},
        {"two lights leave out layers 9 and 2",
         {~(1U << 9), ~(1U << 2)},
         (1U << 9) | (1U << 2),
         {{2, 8}, {9, 4}}},
        {"five layers left out: the fifth gets none",
         {~0x3EU},
         0x3EU,
         {{1, 8}, {2, 4}, {3, 2}, {4, 1}, {5, 0}}},
    };
    for (const Case& c : cases)
    {
        const uint32_t excluded = ExcludedLightLayers(c.masks.data(), static_cast<int>(c.masks.size()));
        EXPECT_EQ(excluded, c.excluded) << c.what;
        // The array is not initialised and all 32 entries are read below, so BuildLightLayerBits
        // has to write each of them, including the zeros.
        uint8_t bits[32];
        BuildLightLayerBits(bits, excluded);
        // Counting the non-zero entries catches a bit given to a layer that the case does not
        // list; the loop over c.bits would miss it.
        int withBits = 0;
        for (int layer = 0; layer < 32; ++layer)
            withBits += bits[layer] != 0 ? 1 : 0;
        int expectedWithBits = 0;
        for (const auto& [layer, bit] : c.bits)
        {
            EXPECT_EQ(bits[layer], bit) << c.what << " layer " << layer;
            expectedWithBits += bit != 0 ? 1 : 0;
        }
        EXPECT_EQ(withBits, expectedWithBits) << c.what;
    }
}

TEST(PrePassLightVolumeTest, APointLightOverAQuarterOfTheScreenHeightDrawsTheFinerSphere)
{
    // The limit itself belongs to the coarser mesh: 0.25 is exact in a float, so the third line
    // pins the comparison as strictly greater.
    EXPECT_STREQ(PrePassRenderLoop::PointLightVolumeMesh(0.3F), "icosphere.fbx");
    EXPECT_STREQ(PrePassRenderLoop::PointLightVolumeMesh(0.2F), "icosahedron.fbx");
    EXPECT_STREQ(PrePassRenderLoop::PointLightVolumeMesh(0.25F), "icosahedron.fbx");
}
} // namespace
