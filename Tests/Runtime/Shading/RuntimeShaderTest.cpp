/*
 * Builds shaders from short source texts and checks what selection and the tag tables derive from
 * them: the active subshader, the one per render path, pass flags, queues and cached state. Most
 * of this goes through BuildSelected, which parses, builds and then selects, since the selection
 * results are not there before that last step. The global LOD, the tag table and the property
 * names are shared by the whole process, so tests that depend on their contents set, restore or
 * clear them.
 */
#include "ShadingTestSupport.h"

#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderLanguageGlobals.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Glyphon;

namespace
{
// Returns null when the text does not build, and the errors are dropped, so a test that
// dereferences the result at once relies on valid text. The parse tree is destroyed on return; the
// shader has to live without it.
std::unique_ptr<RuntimeShader> BuildSelected(const std::string& text)
{
    std::unique_ptr<ParserShader> tree;
    ShaderErrors errors;
    auto shader = ParseAndBuildShader(text.data(), text.size(), nullptr, tree, errors, kRendererGLES20);
    if (shader)
        shader->SelectSubShaders();
    return shader;
}

// Restores the global LOD when the block ends, so the limit of one block does not reach the next.
// The shader must be built inside the scope, because selection reads the limit then.
class GlobalLODScope
{
public:
    explicit GlobalLODScope(int lod)
    {
        // The first shader construction sets the global LOD up; do that before changing it.
        InitializeGlobals();
        m_Saved = GetGlobalMaximumLOD();
        SetGlobalMaximumLOD(lod);
    }
    ~GlobalLODScope() { SetGlobalMaximumLOD(m_Saved); }

private:
    int m_Saved = 0;
};

TEST(RuntimeShaderTest, LevelOfDetailPicksTheFirstSubShaderThatFits)
{
    const std::string text = "Shader \"x\" { SubShader { LOD 300 Pass { } } SubShader { LOD 200 Pass { } } "
                             "SubShader { LOD 100 Pass { } } }";
    {
        GlobalLODScope lod(250);
        EXPECT_EQ(BuildSelected(text)->activeSubShader, 1);
    }
    {
        // No subshader fits under 50, and the result falls back to index 0 instead of reporting
        // none.
        GlobalLODScope lod(50);
        EXPECT_EQ(BuildSelected(text)->activeSubShader, 0);
    }
    auto shader = BuildSelected(text);
    EXPECT_EQ(shader->activeSubShader, 0);
    // The shader's own limit reselects at once: 300 and 200 exceed 150, so index 2 with LOD 100
    // wins. Setting -1 lifts that limit, and the global one alone decides again.
    shader->SetMaximumLOD(150);
    EXPECT_EQ(shader->activeSubShader, 2);
    shader->SetMaximumLOD(-1);
    EXPECT_EQ(shader->activeSubShader, 0);
}

TEST(RuntimeShaderTest, RenderPathSelection)
{
    auto shader = BuildSelected("Shader \"x\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } "
                                "SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } } }");
    // Each path takes the subshader whose pass serves it, so vertex lit goes to 1 and forward to
    // 0. Neither has a lightmapped vertex pass, which leaves -1.
    EXPECT_EQ(shader->perPathSubShader[kRenderPathVertexLit], 1);
    EXPECT_EQ(shader->perPathSubShader[kRenderPathForward], 0);
    EXPECT_EQ(shader->perPathSubShader[kRenderPathLightmappedVertexLit], -1);

    // A later path served by a later subshader than a simpler path is left to the simpler one.
    auto cleared = BuildSelected("Shader \"x\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } } "
                                 "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }");
    EXPECT_EQ(cleared->perPathSubShader[kRenderPathVertexLit], 0);
    // Forward could be served by subshader 1, but vertex lit already has the earlier 0, so the
    // entry is cleared to -1.
    EXPECT_EQ(cleared->perPathSubShader[kRenderPathForward], -1);
}

TEST(RuntimeShaderTest, SubShaderFlagsFromLightModes)
{
    // pathBits combines what the passes contribute. A plain pass gives 5 = 1 + 4, and Lighting On
    // drops the 4. ForwardAdd beside ForwardBase leaves 4 as it is, and a shadow caster alone
    // serves no path and gives 0. Light mode names match in any case.
    struct Case
    {
        const char* passes;
        uint32_t pathBits;
    } cases[] = {
        {"Pass { }", 5},
        {"Pass { Lighting On }", 1},
        {"Pass { Tags { \"LightMode\" = \"Always\" } }", 5},
        {"Pass { Tags { \"LightMode\" = \"FORWARDBASE\" } }", 4},
        {"Pass { Tags { \"LightMode\" = \"ForwardBase\" } } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } }", 4},
        {"Pass { Tags { \"LightMode\" = \"VertexLM\" } } Pass { Tags { \"LightMode\" = \"PrePassFinal\" } }", 10},
        {"Pass { Tags { \"LightMode\" = \"ShadowCaster\" } }", 0},
    };
    for (const Case& c : cases)
    {
        auto shader = BuildSelected(std::string("Shader \"x\" { SubShader { ") + c.passes + " } }");
        ASSERT_NE(shader, nullptr) << c.passes;
        EXPECT_EQ(shader->subShaders[0]->pathBits, c.pathBits) << c.passes;
    }

    auto shadows = BuildSelected("Shader \"x\" { SubShader { Tags { \"ForceNoShadowCasting\" = \"TRUE\" } "
                                 "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } "
                                 "Pass { Tags { \"LightMode\" = \"ShadowCollector\" } } "
                                 "Pass { Tags { \"LightMode\" = \"shadowcaster\" } } } }");
    const SubShader& sub = *shadows->subShaders[0];
    EXPECT_TRUE(sub.hasAdditivePass);
    // The tag turns casting off even though a caster pass exists; its index, 2, is still recorded.
    EXPECT_FALSE(sub.castsShadows);
    EXPECT_EQ(sub.shadowCasterPass, 2);
    EXPECT_EQ(sub.shadowCollectorPass, 1);
    // The light mode sits in the upper 16 bits, the required options in the lower ones.
    EXPECT_EQ(sub.passes[0]->lightModeAndOptions >> 16, uint32_t(kLightModeForwardAdd));
}

TEST(RuntimeShaderTest, LightModesAndOptions)
{
    LogCapture log;
    auto shader = BuildSelected("Shader \"x\" { SubShader { Pass { Tags { \"LightMode\" = \"Foo\" \"RequireOptions\" = "
                                "\"softvegetation\" } } } }");
    // The unknown light mode is logged and leaves the upper half 0, while the option still sets
    // bit 0, so the whole value is 1.
    EXPECT_EQ(shader->subShaders[0]->passes[0]->lightModeAndOptions, 1u);
    EXPECT_EQ(log.Count("Invalid lightMode: Foo"), 1);
}

TEST(RuntimeShaderTest, Queues)
{
    // A queue is a known name with an optional signed offset: Geometry-10 is 2000 - 10 = 1990. A
    // space may stand before the sign but not after it, and a bare number or extra letters fail.
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {
        {"overlay", true, 4000},      {"Overlay+1", true, 4001}, {"Transparent+1", true, 3001},
        {"Geometry-10", true, 1990},  {"AlphaTest", true, 2450}, {"background", true, 1000},
        {"Geometry +5", true, 2005}, {"Geometry + 5", false, 0}, {"3000", false, 0},        {"Transparentish", false, 0},
    };
    for (const Case& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.text;
        }
    }
    int huge = 0;
    // 4000 plus this offset does not fit an int; the sum stops at the largest int instead of
    // wrapping.
    EXPECT_TRUE(ParseRenderQueue("Overlay+99999999999", huge));
    EXPECT_EQ(huge, 2147483647);

    LogCapture log;
    auto bad = BuildSelected("Shader \"x\" { SubShader { Tags { \"Queue\" = \"Transparentish\" } Pass { } } }");
    EXPECT_EQ(bad->queue, 2000);
    EXPECT_EQ(log.Count("Undefined Queue: 'Transparentish'"), 2); // the subshader's and the shader's
    auto good = BuildSelected("Shader \"x\" { SubShader { Tags { \"Queue\" = \"Overlay+1\" \"IgnoreProjector\" = \"TRUE\" } "
                              "Pass { } } SubShader { Pass { } } }");
    EXPECT_EQ(good->queue, 4001);
    EXPECT_TRUE(good->ignoreProjector);
    EXPECT_EQ(good->GetSubShaderQueue(0), 4001);
    // The second subshader has no Queue tag and reports the shader's 4001, not the default of
    // 2000.
    EXPECT_EQ(good->GetSubShaderQueue(1), 4001);
    // Tag values are interned in the same table as tag names, so the answer is an ID to compare. A
    // missing tag gives -1.
    EXPECT_EQ(good->GetTag(GetShaderTagID("queue"), true), GetShaderTagID("Overlay+1"));
    EXPECT_EQ(good->GetTag(GetShaderTagID("NoSuchTag"), false), -1);
}

TEST(ShaderTagsTest, IdsIgnoreCaseAndKeepTheFirstSpelling)
{
    // Numbering restarts at 0 here, which the literal IDs below need, as earlier tests may have
    // added tags. IDs taken before a clear lose their meaning: 0 is Queue first and Other later.
    ClearShaderTags();
    EXPECT_EQ(GetShaderTagID("Queue"), 0);
    EXPECT_EQ(GetShaderTagID("QUEUE"), 0);
    EXPECT_EQ(GetShaderTagID("RenderType"), 1);
    EXPECT_EQ(GetShaderTagName(0), "Queue");
    EXPECT_EQ(GetShaderTagName(57), "<unknown tag>");
    ClearShaderTags();
    EXPECT_EQ(GetShaderTagID("Other"), 0);
}

// Materials loading on the preload thread intern tags and property names too.
TEST(ShaderTagsTest, TagsAndPropertyNamesCanBeInternedFromTwoThreads)
{
    ClearShaderTags();
    // Each thread fills its own vectors, so the interning tables are what the two contend for. The
    // join comes before the comparison so that nothing is read while still being written.
    std::vector<int> tagIDs[2], propertyIDs[2];
    auto work = [&](int t) {
        for (int i = 0; i < 200; ++i)
        {
            tagIDs[t].push_back(GetShaderTagID("Tag" + std::to_string(i)));
            propertyIDs[t].push_back(FastPropertyName(("_Prop" + std::to_string(i)).c_str()).index);
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    // Which thread adds a name first is open, so the lists are compared with each other and not
    // with fixed numbers.
    EXPECT_EQ(tagIDs[0], tagIDs[1]);
    EXPECT_EQ(propertyIDs[0], propertyIDs[1]);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(GetShaderTagName(tagIDs[0][i]), "Tag" + std::to_string(i));
    EXPECT_STREQ(FastPropertyName("_Prop7").GetName(), "_Prop7");
}

TEST(FastPropertyNameTest, BuiltinNamesAreMarkedAndOrdinaryOnesCountUp)
{
    FastPropertyName fog("vorta_FogColor");
    EXPECT_TRUE(fog.IsBuiltin());
    // The next index is first + 1 because no other ordinary name is interned in between, so these
    // two names must not be used elsewhere.
    const int first = FastPropertyName("_NeverSeenBefore1").index;
    EXPECT_EQ(FastPropertyName("_NeverSeenBefore2").index, first + 1);
    EXPECT_EQ(FastPropertyName("_NeverSeenBefore1").index, first);
    EXPECT_FALSE(FastPropertyName("_NeverSeenBefore1").IsBuiltin());
}
} // namespace

namespace
{
// Two materials with the same blend values share one key and one cache entry per pass; a third
// with other values gets its own.
TEST(RuntimeShaderTest, MaterialStateKeysFollowThePropertyValues)
{
    auto shader = BuildSelected("Shader \"x\" { Properties { _Src (\"s\", Float) = 5 _Dst (\"d\", Float) = 10 } "
                                "SubShader { Pass { Blend [_Src] [_Dst] } Pass { ZWrite Off } } }");
    ASSERT_NE(shader, nullptr);
    // An empty property list hashes to 0, the key of the entry that building leaves in the cache.
    EXPECT_EQ(ComputePropertyValuesHash({}, *shader->defaultProperties), 0u);

    auto first = shader->CreatePropertySheet();
    auto same = shader->CreatePropertySheet();
    auto other = shader->CreatePropertySheet();
    other->SetFloat(ShadingTest::PropertyID("_Src"), 1);
    other->SetFloat(ShadingTest::PropertyID("_Dst"), 0);
    const uint32_t key = ComputePropertyValuesHash(shader->stateProperties, *first);
    EXPECT_EQ(ComputePropertyValuesHash(shader->stateProperties, *same), key);
    const uint32_t otherKey = ComputePropertyValuesHash(shader->stateProperties, *other);
    EXPECT_NE(otherKey, key);

    // The second call brings a key that is already cached and must add no entry; otherwise the
    // count below would be 4.
    shader->PrepareStateKey(key, *first);
    shader->PrepareStateKey(key, *same);
    shader->PrepareStateKey(otherKey, *other);
    const ShaderState& blended = shader->subShaders[0]->passes[0]->state;
    ASSERT_EQ(blended.stateCache.size(), 3u); // key 0 from building, then the two keys
    EXPECT_EQ(blended.FindCacheEntry(key)->blend.srcBlend, 5);
    EXPECT_EQ(blended.FindCacheEntry(key)->blend.dstBlend, 10);
    EXPECT_EQ(blended.FindCacheEntry(otherKey)->blend.srcBlend, 1);
    // This pass takes no state from properties, yet it too holds an entry for each key, so one key
    // can be looked up in either pass.
    EXPECT_EQ(shader->subShaders[0]->passes[1]->state.stateCache.size(), 3u);
}
} // namespace
