/*
 * Feeds short shader texts to the parser and checks the tree, the result code and the message text
 * that come back. Parse runs the whole path from text through scanner and parser, WithPass wraps
 * pass-level commands into a complete shader text, and FirstPass fetches the pass they built from
 * the resulting tree. Tests with many small inputs keep them in a table and loop over it. A syntax
 * error leaves the tree null, so tests assert the tree before looking into it and print the
 * messages if that fails. The keyword registry outlives a single parse, which matters to the test
 * that checks keyword bits.
 */
#include "ShadingTestSupport.h"

#include "Runtime/Shading/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Glyphon;
using ShadingTest::FirstPass;
using ShadingTest::Parse;
using ShadingTest::PropertyID;
using ShadingTest::WithPass;

namespace
{
// State fields hold either a number or a property id, so C and P build expected values of that
// same type. EXPECT_EQ can then compare the field as a whole, and the tables below stay short.
FloatOrProperty C(float v) { return FloatOrProperty::Constant(v); }
FloatOrProperty P(const char* name) { return FloatOrProperty::Property(PropertyID(name)); }

TEST(GlyphonParserTest, AnEmptyShaderBlockParses)
{
    auto parsed = Parse("Shader \"Empty\" { }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    EXPECT_EQ(parsed->tree->name, "Empty");
    EXPECT_TRUE(parsed->tree->properties.empty());
    EXPECT_TRUE(parsed->tree->subShaders.empty());
    // The parse also publishes the shader's name through a global getter, so the value read here
    // is a side effect of the Parse call above and not part of the returned tree.
    EXPECT_EQ(GetCurrentShaderName(), "Empty");
}

TEST(GlyphonParserTest, TheFirstErrorStopsTheParseWithItsLine)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"x\" {\n SubShader { }\n}", 2},                       // a subshader needs a pass
        {"Shader \"x\" { SubShader { Pass {\n SetTexture [_A]\n Cull Off } } }", 3},
        {"Shader \"x\" { }\nFallback \"y\"", 2},                         // nothing after the block
        {"Shader \"x\" { SubShader { Pass { } ZWrite Off } }", 1},       // no state after the last pass
        {"Shader \"x\" { SubShader { Tags { Queue = \"Geometry\" } Pass { } } }", 1},
        {"Shader \"x\" {\n\n", 3},                                        // end of input inside the block
        {"Shader \"x\" { Properties { _A (\"a\", Float) = 1 _T (\"t\", 2D) = \"\" _C (\"c\", Color) = (1,1,1,1) } }", 1},
        {"Shader \"x\" { Properties { _A (\"a\", Vector) = (1, [_B], 1) } }", 1},
        {"Shader \"x\" { SubShader { Pass { Blend SrcAlpha } } }", 1},
        {"Shader \"x\" { SubShader { Pass { BindChannels { } } } }", 1},
    };
    for (const Case& c : cases)
    {
        auto parsed = Parse(c.text);
        EXPECT_EQ(parsed->tree, nullptr) << c.text;
        EXPECT_EQ(parsed->result, kParseSyntaxError) << c.text;
        // Comparing the whole message text also proves that exactly one error is reported: a
        // parser that recovered and went on would add further lines.
        EXPECT_EQ(parsed->Messages(), std::to_string(c.line) + ": Parse error: syntax error\n") << c.text;
    }
}

TEST(GlyphonParserTest, AScannerErrorEndsTheTokenStream)
{
    auto open = Parse("Shader \"x\" { /* open");
    EXPECT_EQ(open->tree, nullptr);
    // Two messages appear because the scanner reports the unclosed comment and then ends the
    // stream, after which the parser misses the closing brace and reports its own error.
    EXPECT_EQ(open->Messages(), "1: Parse error: Block comment not closed (EOF in comment)\n1: Parse error: syntax error\n");
    // After a complete block the same comment ends nothing that is still needed.
    auto complete = Parse("Shader \"x\" { } /* open");
    EXPECT_NE(complete->tree, nullptr);
}

TEST(GlyphonParserTest, DeepNestingEndsWithMemoryExhausted)
{
    std::string text = "Shader \"x\" { ";
    // Every open Category keeps entries on the parser's stack until its closing brace. 3000 of
    // them pass the stack's limit before the missing braces could matter, so the result is the
    // exhausted code and not a syntax error.
    for (int i = 0; i < 3000; ++i)
        text += "Category { ";
    auto deep = Parse(text);
    EXPECT_EQ(deep->tree, nullptr);
    EXPECT_EQ(deep->result, kParseStackExhausted);
    EXPECT_EQ(deep->Messages(), "1: Parse error: memory exhausted\n");

    std::string fits = "Shader \"x\" { ";
    // A depth of 100 must still fit. The closing braces have to match the count of opened blocks,
    // with one more for the shader block itself.
    for (int i = 0; i < 100; ++i)
        fits += "Category { ";
    fits += "SubShader { Pass { } }";
    for (int i = 0; i < 100; ++i)
        fits += " }";
    fits += " }";
    auto ok = Parse(fits);
    ASSERT_NE(ok->tree, nullptr) << ok->Messages();
    EXPECT_EQ(ok->tree->subShaders.size(), 1u);
}

TEST(GlyphonParserTest, FallbackDependencyAndCustomEditor)
{
    auto parsed = Parse("Shader \"x\" { Fallback \"Other\", 2 Fallback Off Dependency \"Base\" = \"Diffuse\" "
                        "CustomEditor \"A\" CustomEditor \"B\" }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    // The name and the off flag are stored separately: a later "Fallback Off" sets the flag and
    // leaves the earlier name "Other" in place. The number after the comma is accepted by the
    // grammar.
    EXPECT_EQ(parsed->tree->fallback, "Other");
    EXPECT_TRUE(parsed->tree->fallbackOff);
    ASSERT_EQ(parsed->tree->dependencies.size(), 1u);
    EXPECT_EQ(parsed->tree->dependencies[0], std::make_pair(std::string("Base"), std::string("Diffuse")));
    // With repeated CustomEditor commands the last one wins.
    EXPECT_EQ(parsed->tree->customEditor, "B");
}

TEST(GlyphonParserTest, PassKindsAndGrabPasses)
{
    auto parsed = Parse("Shader \"x\" { SubShader { UsePass \"Other/BASE\" GrabPass { Name \"grab\" \"_Tex1\" \"_Tex2\" "
                        "Tags { \"A\" = \"1\" } Tags { \"A\" = \"2\" } } Pass { } } }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const auto& passes = parsed->tree->subShaders[0]->passes;
    // UsePass, GrabPass and Pass share one list in source order, so a pass's index matches its
    // position in the text.
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0]->type, kParserPassUse);
    // The referenced path keeps its spelling, unlike a pass's own Name, which is stored in upper
    // case as the grab pass shows below.
    EXPECT_EQ(static_cast<const ParserUsePass&>(*passes[0]).name, "Other/BASE");
    // The static_cast on the next line does no run-time check, so the kind is asserted first; a
    // wrong kind ends the test before the cast.
    ASSERT_EQ(passes[1]->type, kParserPassGrab);
    const auto& grab = static_cast<const ParserGrabPass&>(*passes[1]);
    EXPECT_EQ(grab.name, "GRAB");
    // Repeated elements of a grab pass follow different rules. The last texture name replaces the
    // one before it, while for a tag set in two Tags blocks the value of the first block stays,
    // here "1".
    EXPECT_EQ(grab.textureName, "_Tex2");
    EXPECT_EQ(grab.tags.at(GetShaderTagID("A")), GetShaderTagID("1"));
    EXPECT_EQ(passes[2]->type, kParserPassNormal);
}

TEST(GlyphonParserTest, Properties)
{
    // Each line of this block covers one way of writing a property, and the index into p below is
    // its position here: _Color is 0 and _AfterBare is 9.
    auto parsed = Parse(
        "Shader \"x\" { Properties {\n"
        " [HIDEININSPECTOR] [Toggle] [perrendererdata] [Header(A b)] _Color (\"Colour\", Color) = (1, 0.5, 0.25)\n"
        " _V (\"v\", Vector) = (1,2,3,4)\n"
        " _FV (\"fv\", Float) = (5,6,7)\n"
        " _F (\"f\", Float) = 0.5\n"
        " _I (\"i\", Int) = 3\n"
        " _R (\"r\", Range(0, 10)) = 2\n"
        " _T (\"t\", 2D) = \"white\" { TexGen SphereMap Matrix [_M] LightmapMode }\n"
        " _T3 (\"t3\", 2D) = \"black\" { 3D }\n"
        " _Bare (\"bare\", Cube) = \"gray\"\n"
        " _AfterBare (\"f\", Float) = 1\n"
        "} }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const auto& p = parsed->tree->properties;
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0].kind, kPropertyColor);
    // The two attributes that the parser knows become flag bits, whatever their case, and are left
    // out of the attribute list. The remaining ones are kept verbatim and in order, arguments
    // included.
    EXPECT_EQ(p[0].flags, uint32_t(kPropertyHideInInspector | kPropertyPerRendererData));
    EXPECT_EQ(p[0].attributes, (std::vector<std::string>{"Toggle", "Header(A b)"}));
    // A colour written with three components gets 1 as its fourth.
    EXPECT_EQ(std::vector<float>(p[0].defaultValue, p[0].defaultValue + 4), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(p[1].kind, kPropertyVector);
    EXPECT_EQ(p[1].defaultValue[3], 4);
    // The form of the default decides the kind here: _FV is declared Float but its default is a
    // parenthesised vector, so it is stored as a vector, again with 1 filled in as the fourth
    // component.
    EXPECT_EQ(p[2].kind, kPropertyVector);
    EXPECT_EQ(p[2].defaultValue[3], 1);
    EXPECT_EQ(p[3].kind, kPropertyFloat);
    EXPECT_EQ(p[3].defaultValue[0], 0.5f);
    // Int has no kind of its own and is stored as a float property.
    EXPECT_EQ(p[4].kind, kPropertyFloat);
    EXPECT_EQ(p[5].kind, kPropertyRange);
    // A range packs its default and limits into the four default values: the default 2 first, then
    // the lower limit 0 and the upper limit 10, with the last slot left at 0.
    EXPECT_EQ(std::vector<float>(p[5].defaultValue, p[5].defaultValue + 4), (std::vector<float>{2, 0, 10, 0}));
    EXPECT_EQ(p[6].kind, kPropertyTexture);
    EXPECT_EQ(p[6].textureDefault.dimension, 2);
    EXPECT_EQ(p[6].textureDefault.texGenMode, 1);
    EXPECT_EQ(p[6].textureDefault.matrixName, "_M");
    EXPECT_EQ(p[6].textureDefault.defaultName, "white");
    // The "3D" inside the braces of _T3 is accepted but does not change the dimension, which comes
    // from the declared type 2D.
    EXPECT_EQ(p[7].textureDefault.dimension, 2);
    EXPECT_EQ(p[8].textureDefault.dimension, 4);
    EXPECT_EQ(p[8].textureDefault.texGenMode, 0);
    // _Bare has no option braces, so the parser must find out from the next token that the
    // property is finished. This check proves that the following property is not swallowed.
    EXPECT_EQ(p[9].name, "_AfterBare");
}

TEST(GlyphonParserTest, TagsAndStateInheritance)
{
    // The state set in the outer Category has to pass through the inner Category and the SubShader
    // to reach the passes. The first pass sets neither ZWrite nor Name, so it shows what is
    // inherited; the second sets both, so it shows that a pass's own value wins.
    auto parsed = Parse("Shader \"x\" { Category { ZWrite Off Category { SubShader {\n"
                        " Tags { \"Queue\" = \"Transparent\" Queue = Geometry }\n"
                        " Tags { Queue = Overlay }\n"
                        " Name \"forward\" LOD 250.9\n"
                        " Pass { Tags { \"QUEUE\" = \"GEOMETRY\" \"LightMode\" = \"Always\" } }\n"
                        " Pass { Name \"own\" ZWrite On } } } } }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const ParserSubShader& sub = *parsed->tree->subShaders[0];
    // A fractional LOD is cut off and not rounded: 250.9 gives 250.
    EXPECT_EQ(sub.lod, 250);
    // Within one Tags block a later pair replaces an earlier one, so Geometry beats Transparent. A
    // second Tags block does not replace a tag that is already set, so Overlay is dropped.
    EXPECT_EQ(sub.tags.at(GetShaderTagID("Queue")), GetShaderTagID("Geometry"));
    const auto& first = static_cast<const ParserPass&>(*sub.passes[0]);
    const auto& second = static_cast<const ParserPass&>(*sub.passes[1]);
    EXPECT_EQ(first.state.name, "FORWARD");
    EXPECT_EQ(second.state.name, "OWN");
    EXPECT_EQ(first.state.zWrite, C(0));
    EXPECT_EQ(second.state.zWrite, C(1));
    // The subshader's value of a tag stays; a new tag name is added.
    EXPECT_EQ(first.state.tags.at(GetShaderTagID("Queue")), GetShaderTagID("Geometry"));
    // Tag ids ignore case: the text says "LightMode" and "Always", and the lookup with other
    // spellings finds the same ids.
    EXPECT_EQ(first.state.tags.at(GetShaderTagID("LIGHTMODE")), GetShaderTagID("always"));
    // Tags added by one pass must not leak into the next, although both start from the same
    // inherited state.
    EXPECT_EQ(second.state.tags.count(GetShaderTagID("LightMode")), 0u);
}

TEST(GlyphonParserTest, RenderStateCommands)
{
    // Each row pairs the commands for one pass with a function that checks only the fields they
    // concern. The expected constants are the numeric values the scanner gives the words, for
    // example SrcAlpha as 5 and OneMinusSrcAlpha as 10.
    struct Case
    {
        const char* body;
        std::function<void(const ParserState&)> check;
    };
    const std::vector<Case> cases = {
        {"Blend SrcAlpha OneMinusSrcAlpha", [](const ParserState& s) {
             // Without a comma the colour factors are used for alpha as well; with one, as in the
             // next row, the second pair goes to alpha alone.
             EXPECT_EQ(s.blendSource, C(5)); EXPECT_EQ(s.blendDestination, C(10));
             EXPECT_EQ(s.blendSourceAlpha, C(5)); EXPECT_EQ(s.blendDestinationAlpha, C(10)); }},
        {"Blend One Zero, DstColor SrcAlphaSaturate", [](const ParserState& s) {
             EXPECT_EQ(s.blendSource, C(1)); EXPECT_EQ(s.blendDestination, C(0));
             EXPECT_EQ(s.blendSourceAlpha, C(2)); EXPECT_EQ(s.blendDestinationAlpha, C(9)); }},
        {"Blend SrcAlpha One Blend Off", [](const ParserState& s) {
             // Off writes One and Zero into the colour and alpha factors, so nothing of the
             // earlier Blend command survives.
             EXPECT_EQ(s.blendSource, C(1)); EXPECT_EQ(s.blendDestination, C(0));
             EXPECT_EQ(s.blendSourceAlpha, C(1)); EXPECT_EQ(s.blendDestinationAlpha, C(0)); }},
        {"Blend One ConstantColor", [](const ParserState& s) {
             EXPECT_EQ(s.blendSource, C(1)); EXPECT_EQ(s.blendDestination, C(1)); }},
        {"Blend [_Src] [_Dst]", [](const ParserState& s) {
             EXPECT_EQ(s.blendSource, P("_Src")); EXPECT_EQ(s.blendSourceAlpha, P("_Src"));
             EXPECT_EQ(s.blendDestination, P("_Dst")); EXPECT_EQ(s.blendDestinationAlpha, P("_Dst")); }},
        {"BlendOp RevSub", [](const ParserState& s) {
             EXPECT_EQ(s.blendOperation, C(2)); EXPECT_EQ(s.blendOperationAlpha, C(2)); }},
        {"BlendOp Min, [_Op]", [](const ParserState& s) {
             // The comma splits the operation, and the two halves may differ in form: a constant
             // for colour and a property for alpha.
             EXPECT_EQ(s.blendOperation, C(3)); EXPECT_EQ(s.blendOperationAlpha, P("_Op")); }},
        {"ZTest On", [](const ParserState& s) { EXPECT_EQ(s.zTest, C(4)); }},
        {"ZTest Off", [](const ParserState& s) { EXPECT_EQ(s.zTest, C(0)); }},
        {"ZTest Greater", [](const ParserState& s) { EXPECT_EQ(s.zTest, C(5)); }},
        {"ZTest [_ZT] Cull Front", [](const ParserState& s) {
             EXPECT_EQ(s.zTest, P("_ZT")); EXPECT_EQ(s.cull, C(1)); }},
        {"AlphaTest Greater [_Cutoff]", [](const ParserState& s) {
             // The alpha test uses the same comparison numbers as ZTest, so Greater is 5, On is 4
             // and Off is 0.
             EXPECT_EQ(s.alphaTestFunction, C(5)); EXPECT_EQ(s.alphaTestReference, P("_Cutoff")); }},
        {"AlphaTest On 0.5", [](const ParserState& s) {
             EXPECT_EQ(s.alphaTestFunction, C(4)); EXPECT_EQ(s.alphaTestReference, C(0.5f)); }},
        {"AlphaTest Less 0.3 AlphaTest Off", [](const ParserState& s) {
             // Off resets the function alone. The reference value of the earlier command stays at
             // 0.3.
             EXPECT_EQ(s.alphaTestFunction, C(0)); EXPECT_EQ(s.alphaTestReference, C(0.3f)); }},
        {"Cull Off", [](const ParserState& s) { EXPECT_EQ(s.cull, C(0)); }},
        {"Cull [_Cull]", [](const ParserState& s) { EXPECT_EQ(s.cull, P("_Cull")); }},
        {"ColorMask RGB", [](const ParserState& s) { EXPECT_EQ(s.colorMask, C(14)); }},
        {"ColorMask Off", [](const ParserState& s) { EXPECT_EQ(s.colorMask, C(0)); }},
        {"ColorMask 0", [](const ParserState& s) { EXPECT_EQ(s.colorMask, C(0)); }},
        {"ZWrite [_ZW] AlphaToMask On", [](const ParserState& s) {
             EXPECT_EQ(s.zWrite, P("_ZW")); EXPECT_EQ(s.alphaToMask, C(1)); }},
        {"Lighting On SeparateSpecular True", [](const ParserState& s) {
             EXPECT_TRUE(s.lighting); EXPECT_TRUE(s.separateSpecular); }},
        {"Offset -1, [_Units]", [](const ParserState& s) {
             EXPECT_EQ(s.offsetFactor, C(-1)); EXPECT_EQ(s.offsetUnits, P("_Units")); }},
        {"ColorMaterial AmbientAndDiffuse", [](const ParserState& s) { EXPECT_EQ(s.colorMaterial, 2); }},
        {"Color (1, 0.5, 0)", [](const ParserState& s) {
             // The missing fourth component becomes 1. A vectorProperty of -1 means that the
             // colour is given by its components and not by one property for the whole vector, as
             // in the "Color [_Color]" row.
             EXPECT_EQ(s.color.components[1], C(0.5f)); EXPECT_EQ(s.color.components[3], C(1));
             EXPECT_EQ(s.color.vectorProperty, -1); }},
        {"Color (1, [_G], 0, 1)", [](const ParserState& s) {
             EXPECT_EQ(s.color.components[0], C(1)); EXPECT_EQ(s.color.components[1], P("_G")); }},
        {"Color [_Color]", [](const ParserState& s) { EXPECT_EQ(s.color.vectorProperty, PropertyID("_Color")); }},
        {"Material { Diffuse (1,1,1,1) } Material { Ambient (0,0,0,1) Shininess [_Shin] }", [](const ParserState& s) {
             // Two Material blocks add up: the second sets ambient and shininess and must leave
             // the diffuse colour of the first untouched.
             EXPECT_EQ(s.diffuse.components[0], C(1)); EXPECT_EQ(s.ambient.components[0], C(0));
             EXPECT_EQ(s.shininess, P("_Shin")); }},
        {"Fog { Mode Off }", [](const ParserState& s) {
             // Fog parameters that are not written refer to built-in properties, so setting just
             // the mode leaves start and colour bound to those names.
             EXPECT_EQ(s.fogMode, 0); EXPECT_EQ(s.fogStart, FloatOrProperty::Property(PropertyID("vorta_FogStart")));
             EXPECT_EQ(s.fogColor.vectorProperty, PropertyID("vorta_FogColor")); }},
        {"Fog { Color (1,0,0,1) Density 0.5 Range 1, [_End] Mode Linear }", [](const ParserState& s) {
             EXPECT_EQ(s.fogMode, 1); EXPECT_EQ(s.fogColor.components[0], C(1)); EXPECT_EQ(s.fogDensity, C(0.5f));
             EXPECT_EQ(s.fogStart, C(1)); EXPECT_EQ(s.fogEnd, P("_End")); }},
        {"Stencil { Ref 2 Comp Always Pass Replace }", [](const ParserState& s) {
             // The plain words fill s.stencil and are not copied to the front face: its pass
             // operation is still 0 although "Pass Replace" gave 2.
             EXPECT_EQ(s.stencilReference, C(2)); EXPECT_EQ(s.stencil.compare, C(8)); EXPECT_EQ(s.stencil.pass, C(2));
             EXPECT_EQ(s.stencilFront.pass, C(0)); EXPECT_EQ(s.stencilBack.compare, C(8)); }},
        {"Stencil { ReadMask 3 WriteMask [_W] CompBack Never ZFailFront DecrWrap FailBack Zero }", [](const ParserState& s) {
             // The Front and Back endings choose the face. Comparison and operation words are
             // numbered separately, so Never and Zero are both 1 without being related.
             EXPECT_EQ(s.stencilReadMask, C(3)); EXPECT_EQ(s.stencilWriteMask, P("_W"));
             EXPECT_EQ(s.stencilBack.compare, C(1)); EXPECT_EQ(s.stencilFront.zFail, C(7)); EXPECT_EQ(s.stencilBack.fail, C(1)); }},
        {"LOD 250.9 Name \"shadowCaster\"", [](const ParserState& s) {
             EXPECT_EQ(s.lod, 250); EXPECT_EQ(s.name, "SHADOWCASTER"); }},
    };
    for (const Case& c : cases)
    {
        auto parsed = Parse(WithPass(c.body));
        // The checks reach into the tree, so a null tree must stop the test here. That also skips
        // the remaining rows, which is why the failing body is printed.
        ASSERT_NE(parsed->tree, nullptr) << c.body << "\n" << parsed->Messages();
        // The check functions print no context of their own; the trace adds the row's body to each
        // failure inside them.
        SCOPED_TRACE(c.body);
        c.check(FirstPass(*parsed).state);
    }
}

TEST(GlyphonParserTest, APassThatSetsNothingHasTheDefaults)
{
    auto parsed = Parse(WithPass(""));
    ASSERT_NE(parsed->tree, nullptr);
    const ParserState& s = FirstPass(*parsed).state;
    // These defaults equal what explicit commands would give: "ZTest On" is 4, "Cull Back" is 2,
    // "Blend Off" is 1 and 0, and "ColorMask RGBA" is 15.
    EXPECT_EQ(s.zTest, C(4));
    EXPECT_EQ(s.zWrite, C(1));
    EXPECT_EQ(s.cull, C(2));
    EXPECT_EQ(s.blendSource, C(1));
    EXPECT_EQ(s.blendDestination, C(0));
    EXPECT_EQ(s.colorMask, C(15));
    // -1 is also the value of the word Global, so an unset fog mode differs from "Mode Off", which
    // is 0.
    EXPECT_EQ(s.fogMode, -1);
    EXPECT_EQ(s.stencilReadMask, C(255));
    EXPECT_EQ(s.diffuse.components[3], C(1));
}

TEST(GlyphonParserTest, ChannelBindingsAreValidated)
{
    auto parsed = Parse(WithPass("BindChannels { Bind \"Color\", color Bind \"normal\", color Bind \"tangent\", Attr3 "
                                 "Bind \"texcoord1\", texcoord2 }"));
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    EXPECT_EQ(parsed->Messages(), "0: Invalid channel binding (1 to 2)\n");
    const ChannelBindings& b = FirstPass(*parsed).state.channels;
    // The rejected normal binding must not overwrite the valid one made just before it for the
    // same target.
    EXPECT_EQ(b.sourceForInput[2], kSourceColor);
    EXPECT_EQ(b.sourceForInput[16], kSourceTangent);
    EXPECT_EQ(b.sourceForInput[7], kSourceTexCoord1);
    // The mask has one bit for each bound target, so it must agree with the filled entries: color
    // is 2, texcoord2 is 7 and Attr3 is 16.
    EXPECT_EQ(b.inputMask, (1u << 2) | (1u << 16) | (1u << 7));
}

TEST(GlyphonParserTest, TextureStagesAndCombiners)
{
    // The combiner words are packed by byte. From the top these are the scale, the first source,
    // the operation and the last source, where previous is 0, texture 1, constant 2 and primary 3.
    // Adding 4 to a source selects its alpha and adding 8 inverts it. So 0x02010103 is texture
    // (01) times (01) primary (03), doubled (02).
    struct Case
    {
        const char* stage;
        uint32_t color, alpha;
    } cases[] = {
        {"SetTexture [_T]", 0x01010000, 0x01050004},
        {"SetTexture [_T] { }", 0x01010000, 0x01050004},
        {"SetTexture [_T] { combine texture * primary }", 0x01010103, 0x01010103},
        {"SetTexture [_T] { combine texture * primary Double }", 0x02010103, 0x02010103},
        {"SetTexture [_T] { combine texture * primary Quad, texture }", 0x04010103, 0x01050004},
        {"SetTexture [_T] { combine previous lerp(texture) constant }", 0x01008102, 0x01008102},
        {"SetTexture [_T] { combine One - texture }", 0x01090000, 0x01090000},
        {"SetTexture [_T] { combine texture alpha * primary }", 0x01050103, 0x01050103},
        {"SetTexture [_T] { combine texture * constant + previous }", 0x0101A200, 0x0101A200},
        {"SetTexture [_T] { combine texture * constant + - previous }", 0x0101C200, 0x0101C200},
        {"SetTexture [_T] { combine texture * One - constant - previous }", 0x0101EA00, 0x0101EA00},
        {"SetTexture [_T] { combine texture + - previous }", 0x01010300, 0x01010300},
        {"SetTexture [_T] { combine texture - previous }", 0x01010400, 0x01010400},
        {"SetTexture [_T] { combine texture + previous }", 0x01010200, 0x01010200},
        {"SetTexture [_T] { combine texture dot3 primary }", 0x01010603, 0x01010603},
        {"SetTexture [_T] { combine texture dot3rgba primary }", 0x01010703, 0x01010703},
        {"SetTexture [_T] { combine texture combine primary }", 0x01030000, 0x01030000},
    };
    // Three-operand forms also put the middle source into the operation byte: 0xA2 is multiply-add
    // (0xA0) with constant (2), and 0xEA is the subtracting form (0xE0) with inverted constant (8
    // + 2). Without a comma both words are equal. A second combine replaces the first.
    for (const Case& c : cases)
    {
        auto parsed = Parse(WithPass(c.stage));
        ASSERT_NE(parsed->tree, nullptr) << c.stage << "\n" << parsed->Messages();
        const auto& stages = FirstPass(*parsed).stages;
        ASSERT_EQ(stages.size(), 1u) << c.stage;
        EXPECT_EQ(stages[0].texture, PropertyID("_T"));
        EXPECT_EQ(stages[0].colorCombiner, c.color) << std::hex << c.stage;
        EXPECT_EQ(stages[0].alphaCombiner, c.alpha) << std::hex << c.stage;
    }
}

TEST(GlyphonParserTest, StageConstantColourAndMatrix)
{
    auto parsed = Parse(WithPass("SetTexture [_MainTex] { matrix [_Rotation] combine texture } "
                                 "SetTexture [_B] { constantColor (1,0,1,1) } SetTexture [_C] { constantColor [_TintColor] }"));
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const auto& stages = FirstPass(*parsed).stages;
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].texture, PropertyID("_MainTex"));
    EXPECT_EQ(stages[0].matrix, PropertyID("_Rotation"));
    // "combine texture" spelled out must give the same word as a stage that has no combiner.
    EXPECT_EQ(stages[0].colorCombiner, kDefaultColorCombiner);
    // The flag tells a stage that set a constant colour from one that did not, so that the
    // colour's components need not be interpreted for the latter.
    EXPECT_FALSE(stages[0].hasConstantColor);
    EXPECT_TRUE(stages[1].hasConstantColor);
    EXPECT_EQ(stages[1].constantColor.components[2], C(1));
    EXPECT_EQ(stages[2].constantColor.vectorProperty, PropertyID("_TintColor"));
}

std::string ProgramPass(const std::string& programs)
{
    return WithPass(programs);
}

TEST(GlyphonParserTest, ProgramBlocksKeepOnlyThisPlatformsSubPrograms)
{
    // The quoted platform lists end in a space because a keyword is matched together with that
    // space. The SubProgram without a list belongs to every renderer and must appear in both
    // parses.
    const std::string text = ProgramPass("Program \"vp\" { SubProgram \"gles \" { \"!!GLES vertex\" } "
                                         "SubProgram \"d3d9 \" { \"d3d text\" Vector 0 [_X] } SubProgram { \"plain\" } }");
    auto parsed = Parse(text);
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const ParserPass& pass = FirstPass(*parsed);
    ASSERT_NE(pass.programs[kProgramVertex], nullptr);
    const auto& subs = pass.programs[kProgramVertex]->subPrograms;
    // The d3d9 entry is still parsed in full, bindings included, but is then dropped, so the plain
    // one moves up to index 1.
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->text, "!!GLES vertex");
    EXPECT_EQ(subs[1]->text, "plain");
    // A lone vertex program must leave the slots of the other program kinds null.
    for (int slot : {0, 2, 3, 4, 5})
        EXPECT_EQ(pass.programs[slot], nullptr);

    auto other = Parse(text, 1); // a renderer whose keyword is "d3d9"
    ASSERT_NE(other->tree, nullptr);
    const auto& otherSubs = FirstPass(*other).programs[kProgramVertex]->subPrograms;
    ASSERT_EQ(otherSubs.size(), 2u);
    EXPECT_EQ(otherSubs[0]->text, "d3d text");
}

TEST(GlyphonParserTest, ProgramKindErrorsLetTheParseGoOn)
{
    auto upper = Parse(ProgramPass("Program \"VP\" {\n}"));
    ASSERT_NE(upper->tree, nullptr);
    EXPECT_EQ(upper->Messages(), "2: Shader program had errors\n");
    EXPECT_EQ(FirstPass(*upper).programs[kProgramVertex], nullptr);

    auto twice = Parse(ProgramPass("Program \"fp\" { SubProgram { \"first\" } }\n"
                                   "Program \"fp\" { SubProgram { \"second\" } }"));
    ASSERT_NE(twice->tree, nullptr);
    EXPECT_EQ(twice->Messages(), "2: Shader program of type 'fp' already exists\n");
    // A duplicate program is reported as an error, yet it is the later block that ends up in the
    // slot.
    EXPECT_EQ(FirstPass(*twice).programs[kProgramFragment]->subPrograms.at(0)->text, "second");
}

TEST(GlyphonParserTest, AProgramOutsideAPassReachesNoPass)
{
    // The grammar accepts a program at subshader level without a message, but its result is not
    // handed down to the passes as render state would be.
    auto parsed = Parse("Shader \"x\" { SubShader { Program \"vp\" { SubProgram { \"lost\" } } Pass { } } }");
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    EXPECT_EQ(FirstPass(*parsed).programs[kProgramVertex], nullptr);
}

TEST(GlyphonParserTest, ProgramItemsFillTheBindingLists)
{
    // Keywords that are not built in take the next free bit of a registry shared by the whole
    // process. Without this reset, an earlier parse could have taken bit 19, and the mask check
    // below would depend on the order of the tests.
    CleanupShaderKeywords();
    auto parsed = Parse(ProgramPass(
        "Program \"vp\" { SubProgram \"gles \" {\n"
        " Keywords { \"SPOT\" \"MY_OWN\" }\n"
        " Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Bind \"unknown\" Attr0\n"
        " Vector 3 [_Color] Vector 4 [_Color2] 2 Float 5 [_F] ScalarInt 6 [_I] VectorBool 7 [_B] 3\n"
        " Matrix 0 [_Object2World] 3 Matrix 1 [_M]\n"
        " ConstBuffer \"Globals\" 64 Vector 0 [_InBuffer] Matrix 2 [_MInBuffer] BindCB \"Globals\" 1 SetBuffer 2 [_Buf]\n"
        " SetTexture [_MainTex] 2D SetTexture [_Second] 2D SetTexture 5 [_Cube] Cube 7 SetTexture 6 [_Two] 2D\n"
        " \"!!GLES\"\n"
        "} }"));
    ASSERT_NE(parsed->tree, nullptr) << parsed->Messages();
    const ParserSubProgram& sub = *FirstPass(*parsed).programs[kProgramVertex]->subPrograms.at(0);
    EXPECT_EQ(sub.keywordMask, (uint64_t(1) << 0) | (uint64_t(1) << 19));
    EXPECT_EQ(sub.channels.sourceForInput[1], kSourceVertex);
    EXPECT_EQ(sub.channels.sourceForInput[5], kSourceTexCoord0);
    // An unknown source name is skipped without an error, and its target Attr0 (13) stays unbound
    // at -1.
    EXPECT_EQ(sub.channels.sourceForInput[13], -1);
    // The five values are those before ConstBuffer. Vector and Matrix items after it belong to the
    // buffer, so _InBuffer and _MInBuffer must not show up in the lists of the subprogram itself.
    ASSERT_EQ(sub.values.size(), 5u);
    EXPECT_EQ(sub.values[0].name, "_Color");
    EXPECT_EQ(sub.values[0].index, 3);
    EXPECT_EQ(sub.values[0].rowCount, 4);
    EXPECT_EQ(sub.values[0].type, 0);
    // The optional number after a name is the row count. Without it a vector has 4 rows and a
    // float 1, and below a matrix has 4.
    EXPECT_EQ(sub.values[1].rowCount, 2);
    EXPECT_EQ(sub.values[2].rowCount, 1);
    EXPECT_EQ(sub.values[3].type, 1);
    EXPECT_EQ(sub.values[4].type, 2);
    EXPECT_EQ(sub.values[4].rowCount, 3);
    ASSERT_EQ(sub.matrices.size(), 2u);
    EXPECT_EQ(sub.matrices[0].rowCount, 3);
    EXPECT_EQ(sub.matrices[1].rowCount, 4);
    ASSERT_EQ(sub.constantBuffers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].byteSize, 64);
    ASSERT_EQ(sub.constantBuffers[0].values.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].values[0].name, "_InBuffer");
    EXPECT_EQ(sub.constantBuffers[0].matrices.at(0).name, "_MInBuffer");
    EXPECT_EQ(sub.constantBufferBindings.at(0).index, 1);
    EXPECT_EQ(sub.buffers.at(0).name, "_Buf");
    ASSERT_EQ(sub.textures.size(), 4u);
    EXPECT_EQ(sub.textures[0].textureUnit, 0);
    // Textures without a unit are numbered in order of appearance, so the second gets 1. With a
    // written unit the sampler follows it unless a second number is given: _Cube uses 5 and 7,
    // _Two uses 6 for both.
    EXPECT_EQ(sub.textures[1].textureUnit, 1);
    EXPECT_EQ(sub.textures[1].samplerUnit, 1);
    EXPECT_EQ(sub.textures[2].textureUnit, 5);
    EXPECT_EQ(sub.textures[2].samplerUnit, 7);
    EXPECT_EQ(sub.textures[2].dimension, 4);
    EXPECT_EQ(sub.textures[3].samplerUnit, 6);
    EXPECT_EQ(sub.text, "!!GLES");
}

TEST(GlyphonParserTest, ProgramItemEdgeCases)
{
    // A second, empty keyword list replaces the first.
    auto keywords = Parse(ProgramPass("Program \"vp\" { SubProgram { Keywords { \"SPOT\" } Keywords { } } }"));
    ASSERT_NE(keywords->tree, nullptr);
    EXPECT_EQ(FirstPass(*keywords).programs[kProgramVertex]->subPrograms.at(0)->keywordMask, 0u);
    // After "SetTexture" the scanner no longer takes "Bind" to its target words.
    auto bindAfterTexture = Parse(ProgramPass("Program \"vp\" { SubProgram { SetTexture [_A] 2D Bind \"vertex\" Vertex } }"));
    EXPECT_EQ(bindAfterTexture->tree, nullptr);
    // Numbers far beyond the integer range are clamped, not undefined.
    auto huge = Parse(ProgramPass("Program \"vp\" { SubProgram { Vector 99999999999999999999 [_X] } }"));
    ASSERT_NE(huge->tree, nullptr);
    EXPECT_EQ(FirstPass(*huge).programs[kProgramVertex]->subPrograms.at(0)->values.at(0).index, 2147483647);
}

TEST(GlyphonParserTest, PlatformTest)
{
    EXPECT_FALSE(IsPlatformExcluded(kRendererGLES20, nullptr));
    EXPECT_FALSE(IsPlatformExcluded(kRendererGLES20, "d3d9 gles opengl "));
    // "gles" at the very end of the list lacks the closing space and does not match, while the
    // same word in the middle of the list above does. A null list excludes nothing.
    EXPECT_TRUE(IsPlatformExcluded(kRendererGLES20, "d3d9 gles"));
    EXPECT_FALSE(IsPlatformExcluded(4, "anything"));
    EXPECT_TRUE(IsPlatformExcluded(5, "gles "));
    EXPECT_FALSE(IsPlatformExcluded(42, ""));
    EXPECT_FALSE(IsPlatformExcluded(10, "glesdesktop "));
}

TEST(GlyphonParserTest, AByteOrderMarkIsSkipped)
{
    // The escape \xBF may be followed directly by the text because S is not a hexadecimal digit; a
    // text starting with a letter from A to F would become part of the escape.
    auto marked = Parse("\xEF\xBB\xBFShader \"x\" { }");
    ASSERT_NE(marked->tree, nullptr) << marked->Messages();
    EXPECT_EQ(marked->tree->name, "x");
    // Two of the mark's three bytes are no mark, and such a short text must end in an ordinary
    // syntax error.
    auto shortText = Parse("\xEF\xBB");
    EXPECT_EQ(shortText->tree, nullptr);
    EXPECT_EQ(shortText->Messages(), "1: Parse error: syntax error\n");
}
} // namespace
