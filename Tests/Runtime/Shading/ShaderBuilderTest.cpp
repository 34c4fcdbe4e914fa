/*
 * Runs small shader texts through the parser and builder and checks what comes out: which
 * subshaders and passes survive, which messages are recorded, and which properties, program
 * variants and device states the result carries. Build is the way into the tested code; it returns
 * the parse tree, the shader and the errors together, so a test can tell a text that failed to
 * parse from one that parsed and was then refused. The outcome depends on the device capabilities
 * in force during the build, so a test puts a changed set into a ScopedCaps before it calls Build.
 * Fallbacks, UsePass references and dependencies are resolved through TestLookup, which must hold
 * the other shaders beforehand and outlive the build.
 */
#include "ShadingTestSupport.h"

#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace Glyphon;
using ShadingTest::PropertyID;
using ShadingTest::ScopedCaps;

namespace
{
// Shaders by name, built from texts given to the test.
class TestLookup : public ShaderLookup
{
public:
    // Takes ownership. A second shader under the same name destroys the first, and with it
    // anything still pointing into it.
    void Add(const std::string& name, std::unique_ptr<RuntimeShader> shader) { m_Shaders[name] = std::move(shader); }
    // The result is borrowed: the map keeps the shader, and an unknown name gives null.
    const RuntimeShader* FindShader(const std::string& name) override
    {
        // Recorded before the search, so names that are not found appear in the list too.
        m_Asked.push_back(name);
        auto found = m_Shaders.find(name);
        return found == m_Shaders.end() ? nullptr : found->second.get();
    }
    // Names in the order they were asked for, repeats included. It is not cleared between builds,
    // so a test that shares one lookup looks at the last entry or compares the list while it is
    // still short.
    std::vector<std::string> m_Asked;

private:
    // The keys compare by exact case, so "Me" and "ME" are two entries.
    std::map<std::string, std::unique_ptr<RuntimeShader>> m_Shaders;
};

// Everything one build produces. Members are destroyed in reverse order, so the shader goes before
// the tree it was built from.
struct Built
{
    // Null after a syntax error, but set when the text parsed and only the build was refused.
    std::unique_ptr<ParserShader> tree;
    std::unique_ptr<RuntimeShader> shader;
    ShaderErrors errors;
    std::string Messages() const { return ShadingTest::Describe(errors); }
};

// The lookup may be left out for texts that name no other shader.
Built Build(const std::string& text, ShaderLookup* lookup = nullptr)
{
    Built built;
    // The tree and the errors are filled in place. The renderer is fixed, so results differ
    // between tests only through the text, the lookup and the capabilities.
    built.shader = ParseAndBuildShader(text.data(), text.size(), lookup, built.tree, built.errors, kRendererGLES20);
    return built;
}

// A "!!GLES" program pair; keywords and extra items go into both sub-programs.
std::string Programs(const std::string& vertexItems = "", const std::string& fragmentItems = "")
{
    // The items go in front of the program text, where Keywords, Bind and SetTexture entries
    // stand. An empty string leaves a sub-program with its text alone.
    return "Program \"vp\" { SubProgram \"gles \" { " + vertexItems + " \"!!GLES\" } } "
           "Program \"fp\" { SubProgram \"gles \" { " + fragmentItems + " \"!!GLES\" } }";
}

// Without fixed function a pass that has no program cannot be drawn, so a plain "Pass { }" becomes
// an unsupported pass.
DeviceCapabilities ReducedCaps()
{
    DeviceCapabilities caps = ShadingTest::GLES20Caps();
    caps.hasFixedFunction = false;
    return caps;
}

TEST(ShaderBuilderTest, TextErrorsGiveNoShader)
{
    // A subshader without a pass is a syntax error, so not even a tree is returned.
    Built syntax = Build("Shader \"x\" { SubShader { } }");
    EXPECT_EQ(syntax.tree, nullptr);
    EXPECT_EQ(syntax.shader, nullptr);

    // An "#error" line does not stop the parse, but the shader is not built.
    Built directive = Build("Shader \"x\" {\n#error not for this device\n SubShader { Pass { } } }");
    EXPECT_NE(directive.tree, nullptr);
    EXPECT_EQ(directive.shader, nullptr);
    // The number in front is the line in the text: the directive follows the first line break,
    // hence 2.
    EXPECT_EQ(directive.Messages(), "2: not for this device\n");

    // The same place with #warning is recorded as well, but does not hold back the shader.
    Built warned = Build("Shader \"x\" {\n#warning just so\n SubShader { Pass { } } }");
    EXPECT_NE(warned.shader, nullptr);
    EXPECT_EQ(warned.Messages(), "2: warning: just so\n");
}

TEST(ShaderBuilderTest, NothingLeftToDrawWith)
{
    ScopedCaps caps(ReducedCaps());
    // The only pass has no program, so its subshader goes and nothing remains. The message has -1
    // where messages about the text have a line number.
    Built plain = Build("Shader \"x\" { SubShader { Pass { } } }");
    EXPECT_EQ(plain.shader, nullptr);
    EXPECT_EQ(plain.Messages(), "-1: warning: No subshaders can run on this graphics card\n");
    // With the fallback explicitly off, ending up with no shader is an accepted result and no
    // message is recorded.
    Built off = Build("Shader \"x\" { SubShader { Pass { } } Fallback Off }");
    EXPECT_EQ(off.shader, nullptr);
    EXPECT_EQ(off.Messages(), "");
}

TEST(ShaderBuilderTest, FallbackToItselfIsRefusedButOtherCaseIsAnotherShader)
{
    TestLookup lookup;
    LogCapture log;
    // The fallback is cleared with a warning, and the shader is still built from its own
    // subshader.
    Built self = Build("Shader \"Me\" { SubShader { Pass { } } Fallback \"Me\" }", &lookup);
    ASSERT_NE(self.shader, nullptr);
    EXPECT_EQ(self.Messages(), "0: warning: can't fallback to the same shader name 'Me'\n");
    EXPECT_TRUE(self.shader->fallback.empty());
    // The name is compared before any lookup, so the refusal does not come from a search that
    // failed.
    EXPECT_TRUE(lookup.m_Asked.empty());

    // One change of case makes it another name, which is looked up as written. Not finding it does
    // not stop the build; the complaint goes to the log and not to the list of errors.
    Built other = Build("Shader \"Me\" { SubShader { Pass { } } Fallback \"ME\" }", &lookup);
    ASSERT_NE(other.shader, nullptr);
    EXPECT_EQ(lookup.m_Asked, std::vector<std::string>{"ME"});
    EXPECT_TRUE(log.Contains("Shader 'Me': fallback shader 'ME' not found\n"));
}

TEST(ShaderBuilderTest, FallbackSubShadersShareTheirPasses)
{
    TestLookup lookup;
    // The LOD of 50 marks the second subshader so that it can be recognised in the derived shader.
    Built base = Build("Shader \"Base\" { SubShader { Pass { Name \"P\" } } SubShader { LOD 50 Pass { } } }");
    ASSERT_NE(base.shader, nullptr);
    // Taken before the shader is moved into the lookup. The move changes only the owner, so the
    // pointer stays good as long as the lookup keeps the shader.
    Pass* shared = base.shader->subShaders[0]->passes[0];
    lookup.Add("Base", std::move(base.shader));

    Built derived = Build("Shader \"Derived\" { SubShader { Pass { } } Fallback \"Base\" }", &lookup);
    ASSERT_NE(derived.shader, nullptr) << derived.Messages();
    // One subshader of its own and two from Base make three. Its own comes first, so indices 1 and
    // 2 are those of Base.
    ASSERT_EQ(derived.shader->subShaders.size(), 3u);
    EXPECT_EQ(derived.shader->subShaders[1]->passes[0], shared);
    // One reference is held through Base and one through Derived. Without its own reference,
    // destroying either shader would leave the other with a dangling pass.
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(derived.shader->subShaders[2]->lod, 50);
    derived.shader.reset();
    // Destroying Derived gives back only its own reference, and the pass lives on in Base.
    EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST(ShaderBuilderTest, UsePassReferences)
{
    TestLookup lookup;
    // Two pass names differ only in case, and both are stored as "BASE".
    Built base = Build("Shader \"Lib/Base\" { SubShader { Pass { Name \"base\" } Pass { Name \"other\" } "
                       "Pass { Name \"Base\" ZWrite Off } } }");
    ASSERT_NE(base.shader, nullptr);
    lookup.Add("Lib/Base", std::move(base.shader));

    // The reference is split at its last slash: "Lib/Base/BASE" asks for shader "Lib/Base" and
    // pass "BASE".
    Built found = Build("Shader \"x\" { SubShader { UsePass \"Lib/Base/BASE\" Pass { } } }", &lookup);
    ASSERT_NE(found.shader, nullptr) << found.Messages();
    const SubShader& sub = *found.shader->subShaders[0];
    // A reference brings in every pass of that name, here two, in the place where UsePass stands;
    // the subshader's own empty pass follows as the third.
    ASSERT_EQ(sub.passes.size(), 3u);
    EXPECT_EQ(sub.validPassCount, 3);
    EXPECT_EQ(sub.passes[0]->name, "BASE");
    EXPECT_EQ(sub.passes[1]->name, "BASE");
    EXPECT_EQ(lookup.m_Asked.back(), "Lib/Base");

    // References that bring in no pass. Each is the only entry of the first subshader, which is
    // therefore dropped, leaving just the second.
    struct Case
    {
        const char* reference;
        // A reference that can be split but leads nowhere adds nothing to the errors. One without
        // a shader part, as in "/BASE" where the slash is the first character, is reported, yet
        // the shader is still built.
        const char* messages;
    } dropped[] = {
        {"Lib/Base/base", ""},        // names are stored upper-cased
        {"Nowhere/BASE", ""},
        {"NoSlash", "-1: UsePass: unable to separate shader/passname part in 'NoSlash'\n"},
        {"/BASE", "-1: UsePass: unable to separate shader/passname part in '/BASE'\n"},
    };
    for (const Case& c : dropped)
    {
        Built b = Build(std::string("Shader \"x\" { SubShader { UsePass \"") + c.reference +
                        "\" } SubShader { Pass { } } }", &lookup);
        ASSERT_NE(b.shader, nullptr) << c.reference;
        EXPECT_EQ(b.shader->subShaders.size(), 1u) << c.reference;
        EXPECT_EQ(b.Messages(), c.messages) << c.reference;
    }
}

TEST(ShaderBuilderTest, MissingDependenciesArePrinted)
{
    TestLookup lookup;
    // An empty shader is enough here, since a dependency only has to be found.
    lookup.Add("Found", std::make_unique<RuntimeShader>());
    LogCapture log;
    Built b = Build("Shader \"x\" { Dependency \"A\" = \"Found\" Dependency \"B\" = \"Missing\" SubShader { Pass { } } }",
                    &lookup);
    ASSERT_NE(b.shader, nullptr);
    EXPECT_FALSE(log.Contains("'Found'"));
    EXPECT_TRUE(log.Contains("Shader 'x': dependency 'B' shader 'Missing' not found\n"));
    // A dependency whose shader is missing keeps its declared name. Only a name that was not
    // declared gives null.
    ASSERT_NE(b.shader->FindDependency("B"), nullptr);
    EXPECT_EQ(*b.shader->FindDependency("B"), "Missing");
    EXPECT_EQ(b.shader->FindDependency("C"), nullptr);
}

TEST(ShaderBuilderTest, DefaultPropertySheet)
{
    // One property of each kind the sheet must hold: a range, a colour, a float and a texture with
    // a texgen mode.
    Built b = Build("Shader \"x\" { Properties { _R (\"r\", Range(0, 10)) = 2 _C (\"c\", Color) = (1,0,0,1) "
                    "_F (\"f\", Float) = 3 _T (\"t\", Cube) = \"white\" { TexGen CubeReflect } } SubShader { Pass { } } }");
    ASSERT_NE(b.shader, nullptr);
    const PropertySheet& sheet = *b.shader->defaultProperties;
    ASSERT_NE(sheet.FindFloat(PropertyID("_R")), nullptr);
    // A Range default is read back as a plain float, just like a Float property.
    EXPECT_EQ(*sheet.FindFloat(PropertyID("_R")), 2.0f);
    EXPECT_EQ(*sheet.FindFloat(PropertyID("_F")), 3.0f);
    EXPECT_EQ(sheet.FindVector(PropertyID("_C"))[0], 1.0f);
    EXPECT_TRUE(sheet.IsColorProperty(PropertyID("_C")));
    EXPECT_EQ(sheet.FindTexGenInfo(PropertyID("_T")), 4);
    // The copy must own its values. If it shared them with the defaults, the 9 set here would show
    // up in the shader's own sheet and in later copies.
    auto copy = b.shader->CreatePropertySheet();
    copy->SetFloat(PropertyID("_F"), 9);
    EXPECT_EQ(*sheet.FindFloat(PropertyID("_F")), 3.0f);
}

TEST(ShaderBuilderTest, VariantsOfOneProgram)
{
    // Keyword indices come from global functions, so the test starts from a clean state and not
    // from what earlier tests left.
    CleanupShaderKeywords();
    const std::string text = "Shader \"x\" { SubShader { Pass { "
                             "Program \"vp\" { "
                             "SubProgram \"gles \" { Keywords { \"A\" } \"!!GLES first\" } "
                             "SubProgram \"gles \" { Keywords { \"A\" } \"!!GLES second\" } "
                             "SubProgram \"gles \" { Keywords { \"SHADOWS_NATIVE\" } \"!!GLES native\" } "
                             "SubProgram \"gles \" { Keywords { \"B\" } \"!!ARBvp1.0 not a GLES text\" } "
                             "SubProgram \"gles \" { Keywords { } \"!!GLES plain\" } } "
                             "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
    Built b = Build(text);
    ASSERT_NE(b.shader, nullptr) << b.Messages();
    Program* vp = b.shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex);
    ASSERT_NE(vp, nullptr);
    // Five sub-programs come down to two. "second" has the same mask as "first", "native" needs
    // shadow samplers this device lacks, and the ARB text is not a GLES program; "first" and
    // "plain" remain in text order.
    ASSERT_EQ(vp->GetVariantCount(), 2);
    EXPECT_EQ(vp->GetVariant(0)->GetGpuProgram()->GetText(), "!!GLES first");
    // A mask has one bit per keyword, so index 3 would give 8. The one is widened to 64 bits
    // before the shift, because an int cannot be shifted by 32 or more.
    EXPECT_EQ(vp->GetVariantMask(0), uint64_t(1) << GetShaderKeywordIndex("A"));
    EXPECT_EQ(vp->GetVariant(1)->GetGpuProgram()->GetText(), "!!GLES plain");

    // With shadow samplers the "native" variant is kept as well: two plus one gives three.
    DeviceCapabilities shadows = ShadingTest::GLES20Caps();
    shadows.hasShadowSamplers = true;
    ScopedCaps scoped(shadows);
    Built withShadows = Build(text);
    ASSERT_NE(withShadows.shader, nullptr);
    EXPECT_EQ(withShadows.shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex)->GetVariantCount(), 3);
}

// A failed compile of the earlier variant of a mask lets a later one take its place.
std::unique_ptr<GpuProgram> RejectTextsNamedBad(const std::string& text, CreateGpuProgramOutput&, ShaderErrors&)
{
    auto program = std::make_unique<GpuProgram>(text);
    // Failure is told by a mark on the program and not by a null pointer, as with a compile that
    // yields an object but cannot run.
    if (text.find("bad") != std::string::npos)
        program->SetNotSupported();
    return program;
}

TEST(ShaderBuilderTest, ALaterVariantReplacesAnUnsupportedOneOfTheSameMask)
{
    // The creator is global and applies to every program built until it is changed.
    SetGpuProgramCreator(RejectTextsNamedBad);
    Built b = Build("Shader \"x\" { SubShader { Pass { Program \"vp\" { "
                    "SubProgram \"gles \" { \"!!GLES bad\" } SubProgram \"gles \" { \"!!GLES good\" } } "
                    "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }");
    // Taken out before the first ASSERT: a failing ASSERT returns from the test and would leave
    // this creator in place for the tests that follow.
    SetGpuProgramCreator(nullptr);
    ASSERT_NE(b.shader, nullptr) << b.Messages();
    Program* vp = b.shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex);
    // The good variant takes the slot of the bad one and is not added beside it. When the earlier
    // variant works, it is the later one that is dropped.
    ASSERT_EQ(vp->GetVariantCount(), 1);
    EXPECT_EQ(vp->GetVariant(0)->GetGpuProgram()->GetText(), "!!GLES good");
}

TEST(ShaderBuilderTest, SubProgramChannelsAndTextureUnitLimit)
{
    DeviceCapabilities oneUnit = ShadingTest::GLES20Caps();
    oneUnit.maxTextureUnits = 1;
    ScopedCaps scoped(oneUnit);
    // Two textures on one unit: the variant is dropped, so the program and its pass are not
    // supported; the fixed-function subshader after it is used instead.
    Built b = Build("Shader \"x\" { SubShader { Pass { " +
                    Programs("", "SetTexture [_A] 2D SetTexture [_B] 2D") +
                    " } } SubShader { Pass { Name \"fixed\" } } }");
    ASSERT_NE(b.shader, nullptr) << b.Messages();
    ASSERT_EQ(b.shader->subShaders.size(), 1u);
    EXPECT_EQ(b.shader->subShaders[0]->passes[0]->name, "FIXED");

    // Only the vertex sub-program gets a Bind, so the fragment one shows what happens when nothing
    // is bound.
    Built bound = Build("Shader \"x\" { SubShader { Pass { " + Programs("Bind \"color\" Color") + " } } }");
    ASSERT_NE(bound.shader, nullptr);
    Program* vp = bound.shader->subShaders[0]->passes[0]->state.GetProgram(kProgramVertex);
    // Binding "color" fills input 2 with the vertex colour as its source.
    EXPECT_EQ(vp->GetVariant(0)->GetChannels().sourceForInput[2], kSourceColor);
    Program* fp = bound.shader->subShaders[0]->passes[0]->state.GetProgram(kProgramFragment);
    // Nothing bound: the vertex position feeds input 1.
    EXPECT_EQ(fp->GetVariant(0)->GetChannels().sourceForInput[1], kSourceVertex);
    // One bit per bound input: input 1 alone gives the mask 2.
    EXPECT_EQ(fp->GetVariant(0)->GetChannels().inputMask, 1u << 1);
}

TEST(ShaderBuilderTest, UnsupportedPassesOnADeviceWithFixedFunction)
{
    // Taking away min and max blending makes any pass with "BlendOp Max" unsupported, while the
    // plain passes beside it still work.
    DeviceCapabilities noMinMax = ShadingTest::GLES20Caps();
    noMinMax.hasBlendMinMax = false;
    ScopedCaps scoped(noMinMax);
    // An unsupported pass with this light mode is taken out alone, and the rest of the subshader
    // stays.
    Built rgbm = Build("Shader \"x\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"vertexlmrgbm\" } BlendOp Max } } }");
    ASSERT_NE(rgbm.shader, nullptr);
    EXPECT_EQ(rgbm.shader->subShaders[0]->passes.size(), 1u);
    EXPECT_EQ(rgbm.shader->subShaders[0]->validPassCount, 1);

    // The same blend without the tag costs the whole subshader. The LOD of 7 shows that the second
    // one took its place.
    Built other = Build("Shader \"x\" { SubShader { Pass { } Pass { BlendOp Max } } SubShader { LOD 7 Pass { } } }");
    ASSERT_NE(other.shader, nullptr);
    ASSERT_EQ(other.shader->subShaders.size(), 1u);
    EXPECT_EQ(other.shader->subShaders[0]->lod, 7);

    // An unsupported shadow caster stays in the list but is not counted, so the number of passes
    // and validPassCount may differ.
    Built shadow = Build("Shader \"x\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } BlendOp Max } } }");
    ASSERT_NE(shadow.shader, nullptr);
    EXPECT_EQ(shadow.shader->subShaders[0]->passes.size(), 2u);
    EXPECT_EQ(shadow.shader->subShaders[0]->validPassCount, 1);
}

TEST(ShaderBuilderTest, UnsupportedPassesOnADeviceWithoutFixedFunction)
{
    ScopedCaps scoped(ReducedCaps());
    // The first pass has no program and is removed. Since only a shadow caster is left, the
    // subshader is kept and flagged as good for shadows alone.
    Built onlyShadows = Build("Shader \"x\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " +
                              Programs() + " } } }");
    ASSERT_NE(onlyShadows.shader, nullptr) << onlyShadows.Messages();
    const SubShader& sub = *onlyShadows.shader->subShaders[0];
    EXPECT_EQ(sub.passes.size(), 1u);
    EXPECT_TRUE(sub.shadowPassesOnly);

    // Here the surviving pass is an ordinary one, so the subshader is dropped as a whole, and
    // Fallback Off leaves nothing.
    Built mixed = Build("Shader \"x\" { SubShader { Pass { } Pass { " + Programs() + " } } Fallback Off }");
    EXPECT_EQ(mixed.shader, nullptr);

    // A fully supported subshader must not get the flag just because the device lacks fixed
    // function.
    Built programs = Build("Shader \"x\" { SubShader { Pass { " + Programs() + " } } }");
    ASSERT_NE(programs.shader, nullptr);
    EXPECT_FALSE(programs.shader->subShaders[0]->shadowPassesOnly);
}

TEST(ShaderBuilderTest, GrabPassesNeedRenderTextures)
{
    Built b = Build("Shader \"x\" { SubShader { GrabPass { \"_Grabbed\" } Pass { } } SubShader { GrabPass { } } }");
    ASSERT_NE(b.shader, nullptr);
    ASSERT_EQ(b.shader->subShaders.size(), 2u);
    EXPECT_EQ(b.shader->subShaders[0]->passes[0]->type, kPassGrab);
    EXPECT_EQ(b.shader->subShaders[0]->passes[0]->grabTextureName, PropertyID("_Grabbed"));
    // A grab pass without a name stores -1 in place of a property id.
    EXPECT_EQ(b.shader->subShaders[1]->passes[0]->grabTextureName, -1);

    DeviceCapabilities noGrab = ReducedCaps();
    noGrab.hasGrabPass = false;
    ScopedCaps scoped(noGrab);
    // The grab pass is the only pass, so refusing it leaves no subshader and no shader.
    EXPECT_EQ(Build("Shader \"x\" { SubShader { GrabPass { } } Fallback Off }").shader, nullptr);
}

TEST(ShaderBuilderTest, PassStatePropertiesAreRegisteredOnce)
{
    // _Tint and _A are each read twice, to show that a repeated property is counted once.
    Built b = Build("Shader \"x\" { SubShader { Pass { Color [_Tint] Material { Diffuse [_Tint] Ambient (1, [_A], [_A], 1) "
                    "Shininess [_Shin] } AlphaTest Greater [_Cutoff] Blend [_Src] [_Dst] "
                    "SetTexture [_MainTex] { matrix [_M] constantColor (1,1,1,1) } } } }");
    ASSERT_NE(b.shader, nullptr) << b.Messages();
    // The sum is 172 bytes; counting the repeats again would add 16 and 4.
    const Pass& pass = *b.shader->subShaders[0]->passes[0];
    // _Shin 4, _Tint 16 once, _A 4 once, _Cutoff 4, texture 80, matrix 64; fog built-ins never.
    EXPECT_EQ(pass.properties.byteTotal, 4u + 16u + 4u + 4u + 80u + 64u);
    EXPECT_EQ(pass.properties.ids,
              (std::set<int32_t>{PropertyID("_Shin"), PropertyID("_Tint"), PropertyID("_A"), PropertyID("_Cutoff"),
                                 PropertyID("_MainTex"), PropertyID("_M")}));
    const std::vector<int32_t>& list = b.shader->subShaders[0]->stateProperties;
    // The subshader's list is a vector, which could hold duplicates, so the count is checked here;
    // the set above could not show them.
    EXPECT_EQ(std::count(list.begin(), list.end(), PropertyID("_A")), 1);
    // The blend factors are device state, collected into the shader's list instead.
    EXPECT_EQ(b.shader->stateProperties, (std::vector<int32_t>{PropertyID("_Src"), PropertyID("_Dst")}));
    // Neither blend property is declared in a Properties block, so the states must be made from
    // the sheet given at each draw.
    EXPECT_TRUE(pass.state.perDrawStates);
}

TEST(ShaderBuilderTest, DeviceStateDescriptionsAreClampedAndCachedPerKey)
{
    Built b = Build("Shader \"x\" { Properties { _Src (\"s\", Float) = 5 _Dst (\"d\", Float) = 10 } "
                    "SubShader { Pass { Blend [_Src] [_Dst] Cull Front Stencil { Ref 1 Comp Equal Pass Replace } } } }");
    ASSERT_NE(b.shader, nullptr);
    ShaderState& state = b.shader->subShaders[0]->passes[0]->state;
    // Both properties are declared here, so states can be prepared ahead and found by key.
    EXPECT_FALSE(state.perDrawStates);

    PropertySheet first, second;
    // Values outside the valid range: 12.7 ends up as 10 and -3 as 0.
    first.SetFloat(PropertyID("_Src"), 12.7f);
    first.SetFloat(PropertyID("_Dst"), -3);
    second.SetFloat(PropertyID("_Src"), 1);
    second.SetFloat(PropertyID("_Dst"), 0);
    state.PrepareDeviceStates(1, first);
    state.PrepareDeviceStates(2, second);
    state.PrepareDeviceStates(1, second); // an existing key is not prepared again
    // Keys 1 and 2 and the entry for key 0, which the build itself makes from the declared
    // defaults.
    ASSERT_EQ(state.stateCache.size(), 3u);
    // Still the values of the first sheet. Had the third call prepared key 1 again from the second
    // sheet, this would be 1.
    EXPECT_EQ(state.FindCacheEntry(1)->blend.srcBlend, 10);
    EXPECT_EQ(state.FindCacheEntry(1)->blend.dstBlend, 0);
    EXPECT_EQ(state.FindCacheEntry(2)->blend.srcBlend, 1);

    // With cull front the general stencil face stands for the back face only.
    const StencilStateDesc& stencil = state.FindCacheEntry(0)->stencil;
    EXPECT_TRUE(stencil.enabled);
    EXPECT_EQ(stencil.back.compare, 3);
    EXPECT_EQ(stencil.back.pass, 2);
    // The culled face keeps 8 and 0, the values of a face for which nothing was set.
    EXPECT_EQ(stencil.front.compare, 8);
    EXPECT_EQ(stencil.front.pass, 0);

    // A test that passes everywhere and keeps the stored value has no effect, so the stencil is
    // left disabled.
    Built keepAll = Build("Shader \"x\" { SubShader { Pass { Stencil { Comp Always Pass Keep } } } }");
    EXPECT_FALSE(keepAll.shader->subShaders[0]->passes[0]->state.FindCacheEntry(0)->stencil.enabled);
    // With no Cull given, the general face goes to the front and the back keeps its defaults: the
    // reverse of the case above.
    Built cullBack = Build("Shader \"x\" { SubShader { Pass { Stencil { Comp Less } } } }");
    const StencilStateDesc& front = cullBack.shader->subShaders[0]->passes[0]->state.FindCacheEntry(0)->stencil;
    EXPECT_EQ(front.front.compare, 2);
    EXPECT_EQ(front.back.compare, 8);
}

TEST(ShaderBuilderTest, BlendSupportFollowsTheDevice)
{
    struct Case
    {
        const char* blend;
        // Takes away the one feature the blend needs. The lambdas capture nothing, so they convert
        // to plain function pointers.
        void (*reduce)(DeviceCapabilities&);
    } cases[] = {
        {"Blend SrcColor One", [](DeviceCapabilities& c) { c.hasBlendSquare = false; }},
        {"Blend One Zero, SrcAlpha One", [](DeviceCapabilities& c) { c.hasSeparateAlphaBlend = false; }},
        {"BlendOp Sub", [](DeviceCapabilities& c) { c.hasBlendSubtract = false; }},
        {"BlendOp Add, Min", [](DeviceCapabilities& c) { c.hasBlendMinMax = false; }},
        {"BlendOp LogicalXor", [](DeviceCapabilities&) {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blend);
        const std::string text = std::string("Shader \"x\" { SubShader { Pass { ") + c.blend + " } } Fallback Off }";
        // The other blends must first build on the full device, so that the later failure is due
        // to the missing feature. The logical operation is refused even there, and so has nothing
        // to take away.
        if (std::string(c.blend) != "BlendOp LogicalXor")
        {
            EXPECT_NE(Build(text).shader, nullptr) << c.blend;
        }
        DeviceCapabilities caps = ShadingTest::GLES20Caps();
        c.reduce(caps);
        // Ends with the loop body, so the next case builds first with the full capabilities again.
        ScopedCaps scoped(caps);
        EXPECT_EQ(Build(text).shader, nullptr) << c.blend;
    }
    // Only the colour factors ask for the squared factors.
    DeviceCapabilities noSquare = ShadingTest::GLES20Caps();
    noSquare.hasBlendSquare = false;
    ScopedCaps scoped(noSquare);
    // SrcColor as source factor multiplies the source by itself and DstColor as destination factor
    // does the same to the target. In the alpha part, after the comma, both are accepted; in the
    // colour part, as on the next line, they are not.
    EXPECT_NE(Build("Shader \"x\" { SubShader { Pass { Blend One Zero, SrcColor DstColor } } }").shader, nullptr);
    EXPECT_EQ(Build("Shader \"x\" { SubShader { Pass { Blend One DstColor } } Fallback Off }").shader, nullptr);
}
} // namespace
