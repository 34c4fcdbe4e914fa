/*
 * Checks how texture IDs map to GL names, how texture units are cached, and which sampler and
 * coordinate generation settings result. An ID is first only a number; it gains a GL name when it
 * is created in GL or given parameters, and TextureIdMap holds the pair. Binding goes through a
 * per-unit cache, so tests compare GL call counts with the state the device reports. Uploads made
 * directly through GL are followed by InvalidateState so that the cache does not skip a bind that
 * is needed.
 */
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

namespace
{
constexpr int kFragment = 2;

class GLES20TextureTest : public GLES20DeviceTest
{
protected:
    // A 2x2 texture known to the device under a new ID.
    TextureID MakeTexture(bool mipmaps = false)
    {
        const TextureID id = device->CreateTextureID();
        const GLuint name = device->GetOrCreateGLTexture(id);
        glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t pixels[16] = {};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (mipmaps)
            glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        device->InvalidateState(); // the upload bound behind the device
        return id;
    }
    // Reads from whatever 2D texture is bound on the active unit, so it depends on
    // SetTextureParams leaving its texture bound there.
    static GLint TexParameter(GLenum name)
    {
        // No expected GL value is -1, so a query that fails cannot match by chance.
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
};
} // namespace

TEST(GfxDeviceBaseTest, TextureIDsCountUpFromElevenAndAreNeverHandedOutTwice)
{
    NullGfxDevice nullDevice(1, 1);
    // Calls go through the base class, so its ID counting is tested without a GL context.
    GfxDevice& device = nullDevice;
    const TextureID first = device.CreateTextureID();
    // Only a lower bound, so the test holds if earlier IDs have already been handed out.
    EXPECT_GE(first, 11);
    EXPECT_EQ(device.CreateTextureID(), first + 1);
    device.FreeTextureID(first);
    // The freed ID does not come back: if the first is 11, the next is 12, and after freeing 11
    // the one that follows is 13.
    EXPECT_EQ(device.CreateTextureID(), first + 2);
    const uint32_t buffer = device.CreateComputeBufferID();
    EXPECT_GE(buffer, 1u);
    EXPECT_EQ(device.CreateComputeBufferID(), buffer + 1);

    // An ID that was never created has no mapping and gives 0. Of the two registrations below the
    // later one wins, replacing 7 with 9.
    EXPECT_EQ(device.GetNativeTextureID(first + 100), 0);
    device.RegisterNativeTexture(first + 100, 7);
    device.RegisterNativeTexture(first + 100, 9);
    EXPECT_EQ(device.GetNativeTextureID(first + 100), 9);
    // The map is reached without a device, so an entry left behind could be seen by other tests.
    TextureIdMap::Erase(first + 100);
}

TEST_F(GLES20TextureTest, RebindingWhatAUnitHoldsCostsNoGLCallUntilTheStateIsInvalidated)
{
    const TextureID a = MakeTexture();
    const TextureID b = MakeTexture();
    GLESCallCounter counter;
    device->SetTexture(kFragment, 1, 1, a, kTexDim2D, 0.0f);
    device->SetTexture(kFragment, 1, 1, a, kTexDim2D, 0.0f);
    // Of two equal calls only the first binds and selects unit 1.
    EXPECT_EQ(counter.Count("glBindTexture"), 1u);
    EXPECT_EQ(counter.Count("glActiveTexture"), 1u);
    device->SetTexture(kFragment, 1, 1, b, kTexDim2D, 0.0f);
    EXPECT_EQ(counter.Count("glBindTexture"), 2u);
    EXPECT_EQ(counter.Count("glActiveTexture"), 1u); // still unit 1
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(TextureIdMap::Find(b)));

    device->InvalidateState();
    counter.Reset();
    device->SetTexture(kFragment, 1, 1, b, kTexDim2D, 0.0f);
    // Invalidation forgets the active unit as well as the texture bound on it, so one call of each
    // kind is needed again.
    EXPECT_EQ(counter.Count("glBindTexture"), 1u);
    EXPECT_EQ(counter.Count("glActiveTexture"), 1u);

    // An ID with no GL name binds nothing and leaves the unit as it was.
    counter.Reset();
    device->SetTexture(kFragment, 1, 1, device->CreateTextureID(), kTexDim2D, 0.0f);
    EXPECT_EQ(counter.Total(), 0u);
    EXPECT_EQ(device->GetState().textures[1].texID, static_cast<int>(TextureIdMap::Find(b)));
}

TEST_F(GLES20TextureTest, SamplerStateFollowsFilterWrapMipmapsAndTheAnisotropyLimit)
{
    const TextureID fresh = device->CreateTextureID();
    device->SetTextureParams(fresh, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    EXPECT_NE(TextureIdMap::Find(fresh), 0u); // never uploaded, now named
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(TextureIdMap::Find(fresh)));
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    struct Case
    {
        int filter;
        bool mipmaps;
        GLint mag;
        GLint min;
    };
    // Without mipmaps trilinear falls back to plain linear minification, because a mipmap filter
    // on a texture with only its base level would leave it incomplete. With mipmaps, bilinear
    // takes the nearest level and trilinear blends two.
    const Case cases[] = {
        {kTexFilterNearest, false, GL_NEAREST, GL_NEAREST},
        {kTexFilterTrilinear, false, GL_LINEAR, GL_LINEAR},
        {kTexFilterNearest, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {kTexFilterBilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {kTexFilterTrilinear, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const Case& c : cases)
    {
        const TextureID texture = MakeTexture(c.mipmaps);
        // Asks for an anisotropy of 32; the value read back has to be the device's limit, so the
        // request is cut down to it.
        device->SetTextureParams(texture, kTexDim2D, c.filter, kTexWrapRepeat, 32, c.mipmaps);
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.mag) << c.filter << " " << c.mipmaps;
        EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.min) << c.filter << " " << c.mipmaps;
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        GLfloat anisotropy = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_EQ(anisotropy, static_cast<float>(g_DeviceCaps.maxAnisotropy));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES20TextureTest, DeletingATextureResetsEveryUnitHoldingIt)
{
    const TextureID texture = MakeTexture();
    // The ID itself serves as the key and is only cast to a pointer, never followed. It has to be
    // formed the same way DeleteTexture forms it, or the record would stay behind.
    const void* storageKey = reinterpret_cast<const void*>(static_cast<intptr_t>(texture));
    RegisterExternalAllocation(storageKey, 16, nullptr, __FILE__, __LINE__); // as an upload records it
    device->SetTexture(kFragment, 0, 0, texture, kTexDim2D, 0.0f);
    device->SetTexture(kFragment, 2, 2, texture, kTexDim2D, 0.0f);
    device->DeleteTexture(texture);
    {
        // Its storage record went with it: recording it again is no double registration.
        LogCapture log;
        RegisterExternalAllocation(storageKey, 16, nullptr, __FILE__, __LINE__);
        EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
        // Removes the second registration, so that no record outlives the test.
        UnregisterExternalAllocation(storageKey);
    }
    EXPECT_EQ(TextureIdMap::Find(texture), 0u);
    // -1 equals no GL name, so the next SetTexture on the unit cannot be taken as a repeat.
    EXPECT_EQ(device->GetState().textures[0].texID, -1);
    EXPECT_EQ(device->GetState().textures[2].texID, -1);

    // Uploaded again, it binds on each unit again, even if GL reuses the name.
    const GLuint name = device->GetOrCreateGLTexture(texture);
    ASSERT_NE(name, 0u);
    GLESCallCounter counter;
    device->SetTexture(kFragment, 0, 0, texture, kTexDim2D, 0.0f);
    device->SetTexture(kFragment, 2, 2, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(counter.Count("glBindTexture"), 2u);
}

TEST_F(GLES20TextureTest, TextureTransformsRecordTexGenNeedsAndProjection)
{
    const TextureID texture = MakeTexture();
    device->SetTexture(kFragment, 0, 0, texture, kTexDim2D, 0.0f);
    device->SetTexture(kFragment, 1, 1, texture, kTexDimCUBE, 0.0f);
    Matrix4x4f projective;
    // Element 3 lies in the bottom row of this column-major matrix, so w becomes 0.5 * x + 1 and
    // the coordinates need a divide.
    projective[3] = 0.5f;
    device->SetTextureTransform(0, kTexDim2D, kTexGenEyeLinear, false, projective.m_Data);
    device->SetTextureTransform(1, kTexDimCUBE, kTexGenCubeReflect, false, projective.m_Data);
    EXPECT_TRUE(device->GetState().textures[0].isProjected);
    // The same matrix is given to both units, but the cube map is not marked as projected.
    EXPECT_FALSE(device->GetState().textures[1].isProjected);
    EXPECT_TRUE(device->TexGenNeedsPositions(0));
    EXPECT_FALSE(device->TexGenNeedsNormals(0));
    EXPECT_TRUE(device->TexGenNeedsNormals(1));
    EXPECT_FALSE(device->TexGenNeedsPositions(2)); // no unit 2 in use
    EXPECT_TRUE(device->TexGenUsesPositionsOnAnyUnit());
    EXPECT_TRUE(device->TexGenUsesNormalsOnAnyUnit());

    // A GLSL program does its own texture coordinates.
    device->SetActiveProgramForTexGen(true);
    EXPECT_FALSE(device->TexGenNeedsPositions(0));
    EXPECT_FALSE(device->TexGenNeedsNormals(1));
    EXPECT_FALSE(device->TexGenUsesPositionsOnAnyUnit());
    EXPECT_FALSE(device->TexGenUsesNormalsOnAnyUnit());
    device->SetActiveProgramForTexGen(false);

    // With the identity flag set the matrix passed is ignored, which also clears the projection
    // mark.
    device->SetTextureTransform(0, kTexDim2D, kTexGenDisabled, true, projective.m_Data);
    EXPECT_FALSE(device->GetState().textures[0].isProjected);
    EXPECT_TRUE(device->GetState().textures[0].textureMatrix.IsIdentity());
    // Unit 1 still uses cube reflection, so this also shows that reflection asks for normals and
    // does not count as needing positions.
    EXPECT_FALSE(device->TexGenUsesPositionsOnAnyUnit());
}

TEST_F(GLES20TextureTest, ATextureEnvironmentBindsItsTextureAndItsCoordinateGeneration)
{
    const TextureID texture = MakeTexture();
    TexEnvData data{};
    data.textureID = texture;
    // The dimension sits in the lowest bits, the generation mode starts at bit 4, and 0x100 marks
    // an identity matrix. A mode of 16 or more would run into that flag.
    data.packed = kTexDim2D | (kTexGenSphereMap << 4); // matrix not identity
    Matrix4x4f matrix;
    // Element 12 is the x translation, 0 in an identity matrix, so finding 0.5 in the unit proves
    // that the matrix was copied.
    matrix[12] = 0.5f;
    std::copy(matrix.m_Data, matrix.m_Data + 16, data.matrix);
    device->ApplyTexEnvData(3, 3, data);
    const TextureUnitStateGLES2& unit = device->GetState().textures[3];
    EXPECT_EQ(unit.texID, static_cast<int>(TextureIdMap::Find(texture)));
    EXPECT_EQ(unit.texDim, kTexDim2D);
    EXPECT_EQ(unit.texGen, kTexGenSphereMap);
    EXPECT_FALSE(unit.identityMatrix);
    EXPECT_EQ(unit.textureMatrix[12], 0.5f);
    EXPECT_TRUE(device->TexGenNeedsNormals(3));

    data.packed = kTexDim2D | 0x100; // identity: the matrix given is ignored
    // The structure still holds the 0.5 translation, so an identity result shows that the flag
    // overrides it. The mode bits are now zero, which ends the need for normals.
    device->ApplyTexEnvData(3, 3, data);
    EXPECT_TRUE(device->GetState().textures[3].textureMatrix.IsIdentity());
    EXPECT_FALSE(device->TexGenNeedsNormals(3));
}
