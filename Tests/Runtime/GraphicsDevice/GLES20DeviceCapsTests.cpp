/*
 * Checks how GL's strings, entry points and format probes end up in the capability record
 * g_DeviceCaps. The plain tests at the top pass literal text to the parsers and need no GL
 * context, while the fixture tests read the record of a real device on a headless surface.
 * Overrides are read when a device is created, so the order is to set the override, reopen the
 * device and then look at the record. The last test goes without the fixture because it must start
 * with no device installed.
 */
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Support/ExtensionList.h"

#include <cstring>
#include <string>

TEST(GLExtensionMatchTest, MatchesWholeWordsOnly)
{
    // GL_EXT_a is also the beginning of GL_EXT_ab, and GL_OES_texture_half_float stands here only
    // as the beginning of a longer name, so a plain substring search would give wrong answers.
    const char* const extensions = "GL_OES_texture_half_float_linear GL_EXT_a GL_EXT_ab GL_EXT_b";
    struct Case
    {
        const char* name;
        bool found;
    };
    // The row with two names occurs in the list exactly as written, with a blank after it.
    // Checking only the characters on either side of a hit would accept it, so a name that
    // contains a blank has to be refused as such.
    const Case cases[] = {
        {"GL_OES_texture_half_float", false}, // followed by an underscore
        {"GL_OES_texture_half_float_linear", true},
        {"GL_EXT_a", true},
        {"GL_EXT_ab", true},
        {"GL_EXT_b", true},
        {"EXT_a", false}, // not at a word start
        {"GL_EXT_a GL_EXT_ab", false}, // a blank never matches
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindExtensionWord(extensions, c.name), c.found) << (c.name ? c.name : "(null)");
    // A missing extension list counts as an empty one.
    EXPECT_FALSE(FindExtensionWord(nullptr, "GL_EXT_a"));
    // A rejected hit does not hide a later whole word.
    EXPECT_TRUE(FindExtensionWord("GL_X_long GL_X", "GL_X"));
}

TEST(GLInfoStringsTest, DriverLibraryIsWhatFollowsTheVersionNumber)
{
    struct Case
    {
        const char* version;
        const char* library;
    };
    // The blank after the number makes the difference between "n/a" and an empty result: "OpenGL
    // ES 2.0" has nothing to split off, while "OpenGL ES 2.0 " has a library part of length zero.
    // The last row begins its version word with bytes above 0x7F, which are negative where char is
    // signed; they must be taken as no digit.
    const Case cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 2.0 IMGSGX543-63.14.2", "IMGSGX543-63.14.2"},
        {"OpenGL ES 2.0", "n/a"},
        {"OpenGL ES 2.0 ", ""},
        {"OpenGL ES-CM 1.1 x", "x"}, // each word is tested by its beginning only
        {"OpenGL ES x.0 Driver", "n/a"},
        {"WebGL ES 2.0 Driver", "n/a"},
        {"", "n/a"},
        {"OpenGL ES \xE2\x80\x92 Driver", "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDriverLibrary(c.version), c.library) << c.version;
}

TEST(GLInfoStringsTest, VideoMemoryIsAQuarterOfThePhysicalMemoryRoundedUpToAPowerOfTwo)
{
    // The results fit rounding the memory up first and then dividing by four in whole numbers:
    // 1025 becomes 2048 and gives 512, 3 becomes 4 and gives 1, and 1 stays 1 and gives 0.
    // Dividing 1025 first would yield 256 and lose the remainder that pushes it to the next power.
    const std::pair<int, float> cases[] = {{512, 128.0f}, {1000, 256.0f}, {1024, 256.0f}, {1025, 512.0f},
                                           {1, 0.0f},     {3, 1.0f},      {0, 0.0f}};
    for (const auto& [memory, video] : cases)
        EXPECT_EQ(EstimateVideoMemoryMB(memory), video) << memory;
}

// Adds nothing to the base fixture but a suite name of its own. SetUp has opened a device before a
// test body starts, and TearDown closes it and clears both overrides, so a test may leave its last
// override set.
class GLES20CapsTest : public GLES20DeviceTest
{
};

// What this machine's driver (Mesa's software rasteriser in OpenGL ES 2.0 mode) offers. A
// different driver version shows up here first.
TEST_F(GLES20CapsTest, TheCapabilityRecordOnThisMachineEqualsTheGoldenTable)
{
    // A reference to the global record, not a copy, so it shows the device that is open at the
    // moment.
    const DeviceCapabilities& caps = g_DeviceCaps;
    EXPECT_EQ(caps.driverVersion, "OpenGL ES 2.0 Mesa 22.3.6");
    EXPECT_EQ(caps.deviceVersion, caps.driverVersion);
    EXPECT_EQ(caps.driverLibrary, "Mesa 22.3.6");
    // rfind with position 0 can match only at the start, which makes this a prefix test. What
    // follows the comma depends on the processor's vector width and is left out of the comparison.
    EXPECT_EQ(caps.rendererName.rfind("llvmpipe (LLVM 15.0.6, ", 0), 0u) << caps.rendererName;
    EXPECT_EQ(caps.vendorName, "Mesa/X.org");
    EXPECT_EQ(caps.vendorId, 0);
    EXPECT_EQ(caps.deviceId, 0);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.videoMemoryMB, 256.0f);
    EXPECT_EQ(caps.maxLights, 4);
    EXPECT_EQ(caps.maxAnisotropy, 16);
    EXPECT_EQ(caps.maxTextureUnits, 8);
    EXPECT_EQ(caps.maxTexCoords, 8);
    EXPECT_EQ(caps.maxTextureImageUnits, 8);
    EXPECT_EQ(caps.maxTextureSize, 16384);
    EXPECT_EQ(caps.maxCubemapSize, 16384);
    EXPECT_EQ(caps.maxRenderTextureSize, 16384);
    // Four targets depend on the draw-buffers extension and its entry point; the tests below see 1
    // when either is missing.
    EXPECT_EQ(caps.maxRenderTargets, 4);
    EXPECT_EQ(caps.maxVertexAttributes, 16);
    EXPECT_EQ(caps.maxVaryingVectors, 32);
    EXPECT_EQ(caps.maxSamples, 0);
    // The value 2 depends on the driver's extension list: the test with the two-name list below
    // gets 1.
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_EQ(caps.npotRenderTextureSupport, 2);

    struct Flag
    {
        const char* name;
        bool value;
        bool expected;
    };
    // The name in each row identifies the capability when a check fails, and EXPECT_EQ lets the
    // loop go on, so one run shows all differences. A flag added to the record is not covered
    // until it gets a row here.
    const Flag flags[] = {
        {"hasAnisotropicFiltering", caps.hasAnisotropicFiltering, true},
        {"hasMipLodBias", caps.hasMipLodBias, false},
        {"hasMaxMipLevel", caps.hasMaxMipLevel, true},
        {"hasFixedFunction", caps.hasFixedFunction, true},
        {"hasMultisampling", caps.hasMultisampling, false},
        {"hasMultisampledRenderTextures", caps.hasMultisampledRenderTextures, false},
        {"hasBlendSquare", caps.hasBlendSquare, true},
        {"hasSeparateAlphaBlend", caps.hasSeparateAlphaBlend, true},
        {"hasBlendSubtract", caps.hasBlendSubtract, true},
        {"hasBlendMinMax", caps.hasBlendMinMax, true},
        {"hasBlendLogicOps", caps.hasBlendLogicOps, false},
        {"compressesLoadedImages", caps.compressesLoadedImages, false},
        {"hasRenderTextureMipmaps", caps.hasRenderTextureMipmaps, true},
        {"has3DTextures", caps.has3DTextures, false},
        {"hasSRGB", caps.hasSRGB, false},
        {"hasComputeShaders", caps.hasComputeShaders, false},
        {"hasInstancing", caps.hasInstancing, false},
        {"hasRenderTextures", caps.hasRenderTextures, true},
        {"hasRenderToCubemap", caps.hasRenderToCubemap, true},
        {"hasVolumeRenderTextures", caps.hasVolumeRenderTextures, false},
        {"hasStencil", caps.hasStencil, true},
        {"hasPackedDepthStencilTexture", caps.hasPackedDepthStencilTexture, true},
        {"hasNativeDepthTexture", caps.hasNativeDepthTexture, true},
        {"hasStencilInDepthTexture", caps.hasStencilInDepthTexture, true},
        {"hasShadowSamplers", caps.hasShadowSamplers, false},
        {"collectsShadowsInScreenSpace", caps.collectsShadowsInScreenSpace, false},
        {"clearsTargetsOnBind", caps.clearsTargetsOnBind, false},
        {"hasTwoSidedStencil", caps.hasTwoSidedStencil, true},
        {"forwardLoopOption", caps.forwardLoopOption, false},
        {"hasHalfFloatVertices", caps.hasHalfFloatVertices, true},
        {"swapsVertexColorChannels", caps.swapsVertexColorChannels, false},
        {"clearsFontTexturesOnCPU", caps.clearsFontTexturesOnCPU, false},
        {"hasGrabPass", caps.hasGrabPass, true},
        {"hasPrePassRendering", caps.hasPrePassRendering, true},
        {"qualityOption", caps.qualityOption, true},
        {"cubemapRenderOption", caps.cubemapRenderOption, false},
        {"renderTextureOption", caps.renderTextureOption, false},
        {"dynamicBatchingOption", caps.dynamicBatchingOption, false},
        {"cubeRenderTexturesWithoutMips", caps.cubeRenderTexturesWithoutMips, false},
        {"volumeRenderTexturesWithoutMips", caps.volumeRenderTexturesWithoutMips, false},
        {"shadowOption", caps.shadowOption, false},
        {"directionalShadowOption", caps.directionalShadowOption, false},
        {"hasGLSL", caps.hasGLSL, true},
        {"usesBufferedDynamicVBO", caps.usesBufferedDynamicVBO, false},
        {"skipsNearZeroAlphaTest", caps.skipsNearZeroAlphaTest, false},
        {"preferClientArrays", caps.preferClientArrays, false},
        {"hasClientIndexArrays", caps.hasClientIndexArrays, true},
        {"cachesProgramBinaries", caps.cachesProgramBinaries, false},
        {"hasMapBuffer", caps.hasMapBuffer, true},
        {"hasMapBufferRange", caps.hasMapBufferRange, true},
        {"hasDiscardFramebuffer", caps.hasDiscardFramebuffer, true},
        {"hasHalfFloatLinearFilter", caps.hasHalfFloatLinearFilter, true},
        {"hasAppleMultisampling", caps.hasAppleMultisampling, false},
        {"hasImgMultisampling", caps.hasImgMultisampling, false},
        {"needsFullColorMaskWithBlending", caps.needsFullColorMaskWithBlending, false},
        {"usesHighPrecisionFragments", caps.usesHighPrecisionFragments, false},
        {"flushesAfterTextureUpload", caps.flushesAfterTextureUpload, false},
        {"hasNonlinearDepth", caps.hasNonlinearDepth, false},
        {"hasDrawBuffers", caps.hasDrawBuffers, true},
        {"hasNativeAlphaTest", caps.hasNativeAlphaTest, false},
    };
    for (const Flag& flag : flags)
        EXPECT_EQ(flag.value, flag.expected) << flag.name;

    // Texture formats: the uncompressed ones but 5, 8 and 9; DXT (10-12) and ETC1 (34) natively;
    // BGRA (37). PVRTC and ATC are left to software.
    std::vector<int> textureFormats;
    // Collecting the supported indices in ascending order lets a single comparison show both
    // missing and unexpected formats.
    for (int format = 0; format < kTextureFormatCount; ++format)
        if (caps.textureFormatSupported[format])
            textureFormats.push_back(format);
    EXPECT_EQ(textureFormats, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 10, 11, 12, 13, 34, 37}));

    // Render-texture formats, each probe on a fresh texture: RGBA float (11) does not complete;
    // 565, 4444 and 5551 (4-6), R and RG float (12, 14) do; half float (2, 13, 15) and R8 (16)
    // by their extensions; depth (1) but no shadow maps (3).
    std::vector<int> renderTextureFormats;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        if (caps.renderTextureFormatSupported[format])
            renderTextureFormats.push_back(format);
    // Formats 8 and 10 are expected to be absent too, besides 3 and 11.
    EXPECT_EQ(renderTextureFormats, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 9, 12, 13, 14, 15, 16}));
}

namespace
{
// The extension string of this machine's driver, so that an override can add to it or leave
// parts of it out.
std::string DriverExtensions()
{
    // Asks GL itself, so an override does not change the answer. glGetString returns null without
    // a current context, and a std::string must not be built from null, so call this only while a
    // device is open. The returned copy stays valid after the device is closed.
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}
} // namespace

TEST_F(GLES20CapsTest, RendererNamesOfTileBasedGPUsSelectTheirBehaviour)
{
    struct Case
    {
        const char* renderer;
        bool clearsTargetsOnBind;
        bool preferClientArrays;
        bool skipsNearZeroAlphaTest;
        bool usesHighPrecisionFragments;
        bool flushesAfterTextureUpload;
    };
    // Only the name changes between rows; the driver and its extensions stay the same, so
    // differences in the flags come from the name alone. The last row shows that the match is
    // case-sensitive: "mali" selects nothing.
    const Case cases[] = {
        {"PowerVR SGX 543", true, true, true, false, false},
        {"Adreno (TM) 320", true, true, true, true, true},
        {"Mali-400 MP", true, true, false, false, false},
        {"mali-400 (lower case is another GPU)", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // The name must be set before the reopen, since the open device has already made its
        // choices.
        SetGLRendererNameOverride(c.renderer);
        ReopenDevice();
        const DeviceCapabilities& caps = g_DeviceCaps;
        // Shows that the override reached the record; otherwise the flags below would describe the
        // real renderer.
        EXPECT_EQ(caps.rendererName, c.renderer);
        EXPECT_EQ(caps.clearsTargetsOnBind, c.clearsTargetsOnBind) << c.renderer;
        EXPECT_EQ(caps.preferClientArrays, c.preferClientArrays) << c.renderer;
        EXPECT_EQ(caps.skipsNearZeroAlphaTest, c.skipsNearZeroAlphaTest) << c.renderer;
        EXPECT_EQ(caps.usesHighPrecisionFragments, c.usesHighPrecisionFragments) << c.renderer;
        EXPECT_EQ(caps.flushesAfterTextureUpload, c.flushesAfterTextureUpload) << c.renderer;
    }
}

TEST_F(GLES20CapsTest, CapabilitiesFollowTheExtensionStringByWholeWords)
{
    const std::string driver = DriverExtensions();
    // Without this name in the driver's list, taking it out would change nothing and the checks
    // below would prove nothing.
    ASSERT_NE(driver.find("GL_OES_depth_texture_cube_map"), std::string::npos);

    // Adreno without depth cube maps: no packed depth-stencil textures, still stencil.
    SetGLRendererNameOverride("Adreno (TM) 305");
    // The rest of the driver's list is kept, so a capability that disappears here does so because
    // of this one name together with the renderer name.
    SetGLExtensionStringOverride(WithoutExtension(driver, "GL_OES_depth_texture_cube_map").c_str());
    ReopenDevice();
    EXPECT_TRUE(g_DeviceCaps.hasStencil);
    EXPECT_FALSE(g_DeviceCaps.hasPackedDepthStencilTexture);
    EXPECT_FALSE(g_DeviceCaps.hasStencilInDepthTexture);
    // Pre-pass rendering is expected to go along with the packed depth-stencil texture.
    EXPECT_FALSE(g_DeviceCaps.hasPrePassRendering);

    // Half-float linear filtering named, half-float textures not: the shorter name is no match.
    SetGLRendererNameOverride(nullptr);
    // The override replaces the driver's list instead of adding to it. What these two names do not
    // grant falls back: anisotropy from 16 to 1, render targets from 4 to 1, and stencil to none.
    SetGLExtensionStringOverride("GL_OES_texture_half_float_linear GL_EXT_color_buffer_half_float");
    ReopenDevice();
    EXPECT_TRUE(g_DeviceCaps.hasHalfFloatLinearFilter);
    // The colour-buffer extension alone is not enough; the half-float texture extension has to be
    // listed as a word of its own.
    EXPECT_FALSE(g_DeviceCaps.renderTextureFormatSupported[kRTFormatARGBHalf]);
    EXPECT_EQ(g_DeviceCaps.npotSupport, 1);
    EXPECT_EQ(g_DeviceCaps.maxAnisotropy, 1);
    EXPECT_FALSE(g_DeviceCaps.hasStencil);
    EXPECT_EQ(g_DeviceCaps.maxRenderTargets, 1); // no draw-buffer extensions

    // Float textures named, but the RGBA float probe does not complete here: format 11 stays
    // unsupported while format 2 keeps its half-float answer.
    SetGLExtensionStringOverride(
        "GL_OES_texture_float GL_OES_texture_half_float GL_EXT_color_buffer_half_float GL_EXT_texture_rg");
    ReopenDevice();
    EXPECT_FALSE(g_DeviceCaps.renderTextureFormatSupported[kRTFormatARGBFloat]);
    EXPECT_TRUE(g_DeviceCaps.renderTextureFormatSupported[kRTFormatARGBHalf]);
    // Each float format has its own answer: the one-channel format is usable although the RGBA one
    // is not.
    EXPECT_TRUE(g_DeviceCaps.renderTextureFormatSupported[kRTFormatRFloat]);
}

TEST_F(GLES20CapsTest, AnExtensionCountsOnlyWithEveryEntryPointItUses)
{
    struct Case
    {
        const char* hidden;
        bool mapBuffer;
        bool mapBufferRange;
        bool discard;
        bool drawBuffers;
    };
    // The extension string still names every extension in these rows; only the lookup of one
    // function fails. Hiding glMapBufferRangeEXT costs the range mapping alone, because plain
    // mapping does not use it.
    const Case cases[] = {
        {nullptr, true, true, true, true},
        {"glUnmapBufferOES", false, false, true, true}, // both mappings unmap through it
        {"glMapBufferRangeEXT", true, false, true, true},
        {"glDiscardFramebufferEXT", true, true, false, true},
        {"glDrawBuffersNV", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        // ReopenDevice cannot be used here: the entry point has to be hidden after the surface is
        // created and before the device looks up its functions, and ReopenDevice leaves no gap
        // between the two.
        CloseDevice();
        std::string error;
        // A new surface for each row keeps hidden names from adding up. It goes into the fixture's
        // member, so the next CloseDevice or TearDown releases it.
        surface = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
        ASSERT_NE(surface, nullptr) << error;
        if (c.hidden != nullptr)
            surface->HideEntryPoint(c.hidden);
        LogCapture quiet;
        // The fixture's device pointer stays null here, since only OpenDevice sets it; the checks
        // below need nothing but the global record.
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{surface.get(), kTestPhysicalMemoryMB}));
        const char* label = c.hidden != nullptr ? c.hidden : "(none hidden)";
        EXPECT_EQ(g_DeviceCaps.hasMapBuffer, c.mapBuffer) << label;
        EXPECT_EQ(g_DeviceCaps.hasMapBufferRange, c.mapBufferRange) << label;
        EXPECT_EQ(g_DeviceCaps.hasDiscardFramebuffer, c.discard) << label;
        EXPECT_EQ(g_DeviceCaps.hasDrawBuffers, c.drawBuffers) << label;
        EXPECT_EQ(g_DeviceCaps.maxRenderTargets, c.drawBuffers ? 4 : 1) << label;
    }
}

TEST_F(GLES20CapsTest, TheExtensionStringIsACopyReadAgainForEachDevice)
{
    // The device keeps its own copy, not GL's pointer, which dies with its context.
    const char* driverPointer = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // This compares the text, the next line the addresses: equal contents at different places mean
    // a copy.
    EXPECT_EQ(GetGLExtensionString(), driverPointer);
    EXPECT_NE(GetGLExtensionString().c_str(), driverPointer);
    EXPECT_TRUE(QueryGLExtension("GL_OES_packed_depth_stencil"));

    SetGLExtensionStringOverride("GL_EXT_only_this");
    // The old context is gone after this, so driverPointer must not be used from here on.
    ReopenDevice();
    EXPECT_TRUE(QueryGLExtension("GL_EXT_only_this"));
    EXPECT_FALSE(QueryGLExtension("GL_OES_packed_depth_stencil"));

    // Null removes the override, and the next device reads the driver's own list again.
    SetGLExtensionStringOverride(nullptr);
    ReopenDevice();
    EXPECT_FALSE(QueryGLExtension("GL_EXT_only_this"));
    EXPECT_TRUE(QueryGLExtension("GL_OES_packed_depth_stencil"));
}

// A plain TEST, because the fixture would already have installed a device and IsGfxDevicePresent
// could not be expected to be false.
TEST(GfxDeviceStartupTest, NoDeviceIsMadeOverASurfaceWithoutAUsableContext)
{
    // A host whose context cannot be made current, as when GL could not be had at all.
    class LostSurface : public GfxDisplaySurface
    {
    public:
        // This refusal is what the test is about; the other methods only fill in the interface
        // with empty answers.
        bool MakeCurrent() override { return false; }
        unsigned int GetFramebuffer() const override { return 0; }
        void Present() override {}
        bool Resize(int, int) override { return false; }
        int GetWidth() const override { return 0; }
        int GetHeight() const override { return 0; }
        void* GetProcAddress(const char*) const override { return nullptr; }
    } lost;
    // Has to exist before the start-up attempt in order to catch its message.
    LogCapture log;
    EXPECT_FALSE(InitializeGfxDevice(GfxDeviceSetup{&lost}));
    // The failed start must leave no global device behind.
    EXPECT_FALSE(IsGfxDevicePresent());
    EXPECT_TRUE(log.AnyMessageContains("no GL context that can be made current")) << log.AllMessages();
    // A missing context is not reported as an unsupported GPU, so the reason stays empty and the
    // log message is what explains the failure.
    EXPECT_TRUE(GetGPUUnsupportedReason().empty());
}
