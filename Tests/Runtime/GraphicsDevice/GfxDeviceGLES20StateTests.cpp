/*
 * Builds state descriptions, has the device turn them into cached state objects, sets those
 * objects and reads GL back to see what arrived. Two kinds of evidence are used: GL queries show
 * that a value reached the context, and GLESCallCounter shows that a repeated value caused no
 * call. The device skips a state it believes is already set, so a test that changes GL by hand has
 * to call InvalidateState before setting it again. Tests that override the extension or renderer
 * string call ReopenDevice next and create their state objects afterwards, because the device's
 * capabilities depend on those strings.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

class GLES20StateTest : public GLES20DeviceTest
{
};

TEST_F(GLES20StateTest, EqualDescriptionsShareOneObjectAndAnyByteMakesAnother)
{
    const BlendStateDesc blend = AlphaBlend();
    const CachedBlendState* first = device->CreateBlendState(blend);
    // The description is built a second time, so the pointers can only match if the lookup
    // compares contents.
    EXPECT_EQ(device->CreateBlendState(AlphaBlend()), first);
    // One changed flag has to give a different object, so a field added to the description must
    // take part in the comparison too.
    BlendStateDesc alphaToMask = blend;
    alphaToMask.alphaToMask = true;
    EXPECT_NE(device->CreateBlendState(alphaToMask), first);

    const CachedDepthState* depth = device->CreateDepthState(Depth(true, kFuncLEqual));
    EXPECT_EQ(device->CreateDepthState(Depth(true, kFuncLEqual)), depth);
    EXPECT_EQ(depth->glFunc, static_cast<uint32_t>(GL_LEQUAL));

    StencilStateDesc stencil = Stencil(true, kFuncEqual, kStencilOpReplace, 0xFF);
    // Only the back face's fail operation is changed, which shows that it is translated separately
    // from the front face's operations.
    stencil.stencilFailOpBack = kStencilOpIncrWrap;
    const CachedStencilState* stencilState = device->CreateStencilState(stencil);
    EXPECT_EQ(stencilState->glFuncFront, static_cast<uint32_t>(GL_EQUAL));
    EXPECT_EQ(stencilState->glPassFront, static_cast<uint32_t>(GL_REPLACE));
    EXPECT_EQ(stencilState->glFailBack, static_cast<uint32_t>(GL_INCR_WRAP));
    EXPECT_EQ(device->CreateRasterState(Raster(kCullBack, 1, 2.0f)), device->CreateRasterState(Raster(kCullBack, 1, 2.0f)));
}

TEST_F(GLES20StateTest, SettingTheSameStateAgainCostsNoGLCall)
{
    const CachedBlendState* blend = device->CreateBlendState(AlphaBlend());
    const CachedDepthState* depth = device->CreateDepthState(Depth(false, kFuncLess));
    const CachedStencilState* stencil = device->CreateStencilState(Stencil(true, kFuncAlways, kStencilOpReplace, 0x0F));
    // The bias values are not zero, so setting this state has to switch polygon offset on; the
    // last check of the test relies on it.
    const CachedRasterState* raster = device->CreateRasterState(Raster(kCullFront, 2, 1.5f));

    // Counting starts after the four objects exist, so only the setters are measured.
    GLESCallCounter counter;
    device->SetBlendState(blend, 0.5f);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 3);
    device->SetRasterState(raster);
    // Without this check the zero further down would also pass if the setters never reached GL at
    // all.
    EXPECT_GT(counter.Total(), 0u);
    counter.Reset();

    // The alpha reference 0.5 and the stencil reference 3 are passed beside the objects, so they
    // have to be repeated unchanged as well for the calls to be skipped.
    device->SetBlendState(blend, 0.5f);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 3);
    device->SetRasterState(raster);
    EXPECT_EQ(counter.Total(), 0u) << counter.Describe();

    // The state reached GL.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Starts as GL_TRUE so that a query which writes nothing cannot pass for disabled depth
    // writes.
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_FALSE(depthWrite);
    EXPECT_EQ(GetInteger(GL_STENCIL_REF), 3);
    EXPECT_EQ(GetInteger(GL_STENCIL_WRITEMASK), 0x0F);
    EXPECT_EQ(GetInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_REPLACE);
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(GLES20StateTest, StateSetAfterInvalidationReachesGLEvenWithTheSameObjects)
{
    const CachedBlendState* blend = device->CreateBlendState(AlphaBlend());
    const CachedDepthState* depth = device->CreateDepthState(Depth(true, kFuncLEqual));
    const CachedStencilState* stencil = device->CreateStencilState(Stencil(true, kFuncAlways, kStencilOpKeep, 0xFF));
    device->SetBlendState(blend, 0.0f);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 1);

    // Something outside the device changes GL, then says so.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Without this the device would still take all three tests as enabled, skip the same objects
    // below and leave them off in GL.
    device->InvalidateState();

    device->SetBlendState(blend, 0.0f);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(GLES20StateTest, DepthFunctionsDisabledAndNeverTurnTheDepthTestOff)
{
    for (int function : {kFuncDisabled, kFuncNever})
    {
        // Each round first switches the depth test on, so the disabled result comes from the
        // function being tried and not from the round before.
        device->SetDepthState(device->CreateDepthState(Depth(true, kFuncLess)));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        device->SetDepthState(device->CreateDepthState(Depth(true, function)));
        // With the depth test off, GL passes every fragment and writes no depth, even though this
        // description asks for depth writes.
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << function;
    }
}

TEST_F(GLES20StateTest, MinAndMaxBlendingNeedTheirExtensionWhileFactorsStillApply)
{
    BlendStateDesc max = AlphaBlend();
    max.blendOp = kBlendOpMax;
    BlendStateDesc subtract = AlphaBlend();
    subtract.blendOp = kBlendOpSub;
    subtract.srcBlend = kBlendOne;
    subtract.dstBlend = kBlendOne;

    device->SetBlendState(device->CreateBlendState(max), 0.0f);
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_MAX_EXT);

    // This list leaves out the min/max blending extension. It takes effect when the device is
    // reopened; the descriptions above are plain values and remain usable, while the state objects
    // are created again.
    SetGLExtensionStringOverride("GL_OES_packed_depth_stencil");
    ReopenDevice();
    // Sets a known equation and ONE/ONE factors first. When max follows, the equation stays at
    // subtract but the source factor moves from GL_ONE to GL_SRC_ALPHA, so only the unsupported
    // equation is left out and the rest of the state is applied.
    device->SetBlendState(device->CreateBlendState(subtract), 0.0f);
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    device->SetBlendState(device->CreateBlendState(max), 0.0f);
    EXPECT_EQ(GetInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    EXPECT_EQ(GetInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLES20StateTest, TileBasedGPUsDropAGreaterAlphaTestWithANearZeroReference)
{
    BlendStateDesc test = OpaqueBlend();
    test.alphaTest = kFuncGreater;
    // The null entry is the contrasting round, which expects the alpha test to be kept at the same
    // reference. Its cast is needed because a list of a string and a bare nullptr has no single
    // element type to deduce.
    for (const char* renderer : {"PowerVR SGX 535", static_cast<const char*>(nullptr)})
    {
        SetGLRendererNameOverride(renderer);
        ReopenDevice();
        const CachedBlendState* state = device->CreateBlendState(test);
        // The same object is set with two references: 0.01 drops the test and 0.011 keeps it. The
        // decision therefore belongs to setting the state, where the reference is known, and not
        // to creating it.
        device->SetBlendState(state, 0.01f);
        EXPECT_EQ(device->GetState().alphaTest, renderer != nullptr ? kFuncDisabled : kFuncGreater);
        device->SetBlendState(state, 0.011f);
        EXPECT_EQ(device->GetState().alphaTest, kFuncGreater);
    }
}

TEST_F(GLES20StateTest, StencilWithoutTwoSidedSupportTakesTheFrontFace)
{
    StencilStateDesc desc = Stencil(true, kFuncEqual, kStencilOpIncrSat, 0xFF);
    // The back face gets values unlike the front's, so the checks below can tell which face was
    // used: GL_EQUAL and GL_INCR come from the front, GL_NEVER and GL_ZERO would come from the
    // back.
    desc.stencilFuncBack = kFuncNever;
    desc.stencilPassOpBack = kStencilOpZero;
    SetGLExtensionStringOverride("GL_EXT_blend_minmax");
    ReopenDevice();
    ASSERT_FALSE(g_DeviceCaps.hasTwoSidedStencil);
    device->SetStencilState(device->CreateStencilState(desc), 4);
    EXPECT_EQ(GetInteger(GL_STENCIL_BACK_FUNC), GL_EQUAL);
    EXPECT_EQ(GetInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_INCR);
    EXPECT_EQ(GetInteger(GL_STENCIL_BACK_REF), 4);
}

TEST_F(GLES20StateTest, ScissorViewportAndFrontFaceKeepTheirCaches)
{
    device->SetViewport(1, 2, 3, 4);
    // The numbers differ from the viewport's so that mixing up the two cached rectangles would
    // show. Setting a rectangle also enables the scissor test, as the checks below expect.
    device->SetScissorRect(2, 1, 5, 6);
    int rect[4];
    device->GetViewport(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{1, 2, 3, 4}));
    device->GetScissorRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{2, 1, 5, 6}));
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    device->InvalidateState();
    // This reports the device's own record, which invalidation resets. The first DisableScissor
    // must still reach GL although the record already says off; the second is skipped, so the
    // running count stays at 1.
    EXPECT_FALSE(device->IsScissorEnabled());
    {
        GLESCallCounter counter;
        device->DisableScissor();
        EXPECT_EQ(counter.Count("glDisable"), 1u);
        device->DisableScissor();
        EXPECT_EQ(counter.Count("glDisable"), 1u);
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // Front faces: clockwise while the object flip and the revert flag agree.
    struct Case
    {
        TransformType type;
        bool revert;
        GLenum frontFace;
    };
    // Type 6 counts as flipped, 0 and 1 do not. A flip or the revert flag alone gives
    // counter-clockwise, both together cancel out: 6 with revert is clockwise again.
    const Case cases[] = {{0, false, GL_CW}, {6, false, GL_CCW}, {6, true, GL_CW}, {1, true, GL_CCW}};
    const Matrix4x4f identity;
    for (const Case& c : cases)
    {
        device->SetWorldMatrixWithScaleKind(identity.m_Data, c.type);
        device->SetRevertBackfacing(c.revert);
        EXPECT_EQ(GetInteger(GL_FRONT_FACE), static_cast<GLint>(c.frontFace)) << c.type << " " << c.revert;
        // The low two bits of the type carry the normalization, so 6 gives 2 and 1 gives 1.
        EXPECT_EQ(device->GetState().normalization, static_cast<int>(c.type & 3));
    }
}

TEST_F(GLES20StateTest, OutOfRangeValuesAreRefusedOrTakenAsTheFirstOfTheirKind)
{
    // Enumerations past their tables become their first value rather than reading past them.
    const CachedDepthState* depth = device->CreateDepthState(Depth(true, 99));
    EXPECT_EQ(depth->glFunc, static_cast<uint32_t>(GL_NEVER));
    // Tries both ends of the tables: -3 lies below the first entry and 42 beyond the last, and
    // each falls back to entry zero.
    StencilStateDesc stencil = Stencil(true, -3, 42, 0xFF);
    const CachedStencilState* stencilState = device->CreateStencilState(stencil);
    EXPECT_EQ(stencilState->glFuncFront, static_cast<uint32_t>(GL_NEVER));
    EXPECT_EQ(stencilState->glPassFront, static_cast<uint32_t>(GL_KEEP));

    // A texture unit the device does not have is refused with a message and no GL call.
    const TextureID texture = device->CreateTextureID();
    // Gives the ID a GL name before counting starts. An ID without a name binds nothing either,
    // which would hide whether the unit check did the refusing.
    device->GetOrCreateGLTexture(texture);
    LogCapture log;
    GLESCallCounter counter;
    for (int unit : {-1, kMaxSupportedTextureUnitsGLES})
    {
        device->SetTexture(2, unit, 0, texture, kTexDim2D, 0.0f);
        device->SetTextureTransform(unit, kTexDim2D, kTexGenDisabled, true, nullptr);
    }
    EXPECT_EQ(counter.Total(), 0u);
    // Two messages per unit, one from SetTexture and one from SetTextureTransform. The 8 in the
    // next text is kMaxSupportedTextureUnitsGLES written out, so it has to follow that constant.
    EXPECT_EQ(log.Count("Texture unit -1 is out of range"), 2);
    EXPECT_EQ(log.Count("Texture unit 8 is out of range"), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
