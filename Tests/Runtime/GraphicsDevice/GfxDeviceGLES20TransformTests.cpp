/*
 * Checks how the GLES 2.0 device keeps its world, view and projection matrices, what it derives
 * from them and what it uploads for a draw. The first test reads the state back from the device,
 * the second reads uniforms back from a linked GL program, and the third draws a triangle and
 * compares each pixel. The order of the setters matters: setting the view resets the world, so a
 * world has to be set after it, and view-projection is refreshed by the view setter, not by the
 * projection setter. Matrices are column-major arrays of 16 floats.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"

#include <cstring>

namespace
{
// Copies the list in storage order: elements 0 to 3 are the first column and 12 to 14 the
// translation. The list must hold no more than 16 values, since std::copy does not check the room
// in m_Data.
Matrix4x4f Make(std::initializer_list<float> columnMajor)
{
    Matrix4x4f matrix;
    std::copy(columnMajor.begin(), columnMajor.end(), matrix.m_Data);
    return matrix;
}

// Scale s on every axis, then translation t.
Matrix4x4f ScaleTranslate(float s, float tx, float ty, float tz)
{
    // A point p maps to s * p + t, so the translation is not scaled: with s = 2 and t = (1, 2, 3),
    // the point (1, 0, 0) goes to (3, 2, 3).
    return Make({s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, tx, ty, tz, 1});
}

void ExpectMatrix(const float* actual, const Matrix4x4f& expected, const char* what)
{
    // The tolerance absorbs float rounding in products and inverses. The index in the message is
    // the storage index, so element 12 is the x translation.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
}

// A program that uses every per-draw matrix, so that none is optimised away.
const char* const kAllMatricesVertex =
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "uniform mat4 glstate_matrix_modelview0;\n"
    "uniform mat4 glstate_matrix_transpose_modelview0;\n"
    "uniform mat4 glstate_matrix_invtrans_modelview0;\n"
    "uniform mat4 _Object2World;\n"
    "uniform mat4 _World2Object;\n"
    "uniform mat4 glstate_matrix_texture0;\n"
    "uniform mat3 _glesNormalMatrix;\n"
    "uniform vec4 vorta_Scale;\n"
    "varying vec4 v;\n"
    "void main() {\n"
    "  v = glstate_matrix_modelview0 * _glesVertex + glstate_matrix_transpose_modelview0 * _glesVertex\n"
    "    + glstate_matrix_invtrans_modelview0 * _glesVertex + _Object2World * _glesVertex\n"
    "    + _World2Object * _glesVertex + glstate_matrix_texture0 * _glesVertex\n"
    "    + vec4(_glesNormalMatrix * _glesVertex.xyz, 0.0) + vorta_Scale;\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "}\n";
// Writing v to the output keeps the varying alive, and with it the uniforms that feed it in the
// vertex stage.
const char* const kAllMatricesFragment = "precision mediump float;\nvarying vec4 v;\nvoid main() { gl_FragColor = v; }\n";

class GLES20TransformTest : public GLES20DeviceTest
{
};
} // namespace

TEST_F(GLES20TransformTest, AViewChangeResetsTheWorldAndTheViewProjectionFollowsTheNextView)
{
    const Matrix4x4f world = ScaleTranslate(3, 1, 0, 0);
    const Matrix4x4f view = ScaleTranslate(1, 0, 0, -5);
    const Matrix4x4f projection = ScaleTranslate(0.5f, 0, 0, 0);
    device->SetWorldMatrix(world.m_Data);
    // Discards the world set just before, so the world-view matrix read next equals the view
    // alone, without the scale of 3.
    device->SetViewMatrix(view.m_Data);
    float worldView[16];
    device->GetWorldViewMatrix(worldView);
    ExpectMatrix(worldView, view, "world-view after a view change");
    ExpectMatrix(device->GetWorldMatrix(), Matrix4x4f(), "world after a view change");

    device->SetProjectionMatrix(projection.m_Data);
    const BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
    // No projection was in place at the last view change, so the view-projection computed then is
    // the view itself, and the projection setter leaves it alone.
    ExpectMatrix(builtins.matrices[kShaderMatViewProj].m_Data, view, "view-projection keeps the old projection");
    ExpectMatrix(builtins.matrices[kShaderMatProj].m_Data, projection, "built-in projection");
    device->SetViewMatrix(view.m_Data);
    // Setting the same view again is enough to recompute the product: scale 0.5, with the z
    // translation scaled to 0.5 * -5 = -2.5.
    ExpectMatrix(builtins.matrices[kShaderMatViewProj].m_Data, projection * view, "view-projection after the view");
    ExpectMatrix(device->GetViewMatrix(), view, "view");
    ExpectMatrix(device->GetDeviceProjectionMatrix(), projection, "device projection");

    device->SetWorldMatrix(world.m_Data);
    device->GetWorldViewMatrix(worldView);
    // The world applies first and the view second: the translation (1, 0, 0) moved by -5 in z
    // gives (1, 0, -5), and the world's scale of 3 stays.
    ExpectMatrix(worldView, ScaleTranslate(3, 1, 0, -5), "world-view");

    device->SetObjectScale(2.5f);
    EXPECT_EQ(builtins.instanceScale.w, 2.5f);
    EXPECT_EQ(builtins.instanceScale.x, 0.0f);
}

TEST_F(GLES20TransformTest, PerDrawMatricesReachTheProgramInTheirConventions)
{
    const GLuint program = CompileTestProgram(kAllMatricesVertex, kAllMatricesFragment);
    ASSERT_NE(program, 0u);
    // glUniform calls write to the program in use, so it must be current before
    // UploadPerDrawMatrices runs.
    glUseProgram(program);
    BuiltinShaderParamIndices params;
    // The position in this array is the matrix slot: 0 is the mvp and 14 the normal matrix. Null
    // entries are slots without a uniform in this program, and their indices keep their default.
    const char* const names[kShaderInstanceMatCount] = {
        "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
        "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "_glesNormalMatrix"};
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
        if (names[i] != nullptr)
            params.matrices[i].gpuIndex = glGetUniformLocation(program, names[i]);
    params.scale.gpuIndex = glGetUniformLocation(program, "vorta_Scale");
    params.scale.dimension = 4;
    // glGetUniformLocation returns -1 for a name that is not active. Checking here keeps a dropped
    // uniform from showing up later as a wrong matrix.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 14})
        ASSERT_GE(params.matrices[i].gpuIndex, 0) << names[i];

    // World: scale 2, moved by (1, 2, 3); view: moved by -5 in z; projection: scale 0.5.
    device->SetViewMatrix(ScaleTranslate(1, 0, 0, -5).m_Data);
    device->SetProjectionMatrix(ScaleTranslate(0.5f, 0, 0, 0).m_Data);
    device->SetWorldMatrixWithScaleKind(ScaleTranslate(2, 1, 2, 3).m_Data, 1); // uniform scale: normalise
    device->SetObjectScale(0.5f);                                               // its inverse
    const TextureID texture = device->CreateTextureID();
    device->GetOrCreateGLTexture(texture);
    device->SetTexture(2, 0, 0, texture, kTexDim2D, 0.0f);
    const Matrix4x4f textureMatrix = ScaleTranslate(1, 0.25f, 0.5f, 0);
    device->SetTextureTransform(0, kTexDim2D, kTexGenDisabled, false, textureMatrix.m_Data);

    device->UploadPerDrawMatrices(params);
    // Sixteen floats is room for the largest uniform read here. GL writes only as many as the
    // uniform has, so the vec4 fills the first four and the rest stay zero.
    auto uniform = [&](const char* name) {
        std::vector<float> values(16);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    };
    // World, view, projection in turn: 2p + (1, 2, 3), then z - 5 gives (1, 2, -2), then halving
    // gives scale 1 and (0.5, 1, -1).
    ExpectMatrix(uniform("glstate_matrix_mvp").data(), ScaleTranslate(1, 0.5f, 1, -1), "mvp");
    ExpectMatrix(uniform("glstate_matrix_modelview0").data(), ScaleTranslate(2, 1, 2, -2), "modelview");
    ExpectMatrix(uniform("glstate_matrix_transpose_modelview0").data(),
                 Make({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, -2, 0, 0, 0, 1}), "transposed modelview");
    // The scale removed first, then inverted and transposed.
    ExpectMatrix(uniform("glstate_matrix_invtrans_modelview0").data(),
                 Make({1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, 2, 0, 0, 0, 1}), "inverse transposed modelview");
    ExpectMatrix(uniform("_Object2World").data(), ScaleTranslate(2, 1, 2, 3), "object to world");
    // With the scale normalised away, the inverse only negates the translation, while
    // _Object2World above keeps its scale of 2.
    ExpectMatrix(uniform("_World2Object").data(), ScaleTranslate(1, -1, -2, -3), "world to object");
    ExpectMatrix(uniform("glstate_matrix_texture0").data(), textureMatrix, "texture 0");
    std::vector<float> normal(9);
    glGetUniformfv(program, glGetUniformLocation(program, "_glesNormalMatrix"), normal.data());
    EXPECT_EQ(normal, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(uniform("vorta_Scale")[3], 0.5f);

    // Without normalisation the inverse is the plain affine inverse.
    device->SetWorldMatrixWithScaleKind(ScaleTranslate(2, 1, 2, 3).m_Data, 2);
    device->UploadPerDrawMatrices(params);
    // The inverse of 2p + t is 0.5p - 0.5t, so (1, 2, 3) becomes (-0.5, -1, -1.5).
    ExpectMatrix(uniform("_World2Object").data(), ScaleTranslate(0.5f, -0.5f, -1, -1.5f), "plain world to object");

    // Eye-linear generation: the unit's matrix times world-view.
    device->SetTextureTransform(0, kTexDim2D, kTexGenEyeLinear, false, textureMatrix.m_Data);
    device->UploadPerDrawMatrices(params);
    // World-view is 2p + (1, 2, -2); the texture matrix then adds (0.25, 0.5, 0).
    ExpectMatrix(uniform("glstate_matrix_texture0").data(), ScaleTranslate(2, 1.25f, 2.5f, -2), "eye linear");

    // A program that declares none of them gets no call at all.
    GLESCallCounter counter;
    device->UploadPerDrawMatrices(BuiltinShaderParamIndices());
    EXPECT_EQ(counter.Total(), 0u) << counter.Describe();
    // GL defers deleting a program that is still current, so it is unbound first.
    glUseProgram(0);
    glDeleteProgram(program);
}

TEST_F(GLES20TransformTest, AKnownTriangleDrawnThroughTheMatricesCoversItsPixels)
{
    FlatColorProgram flat;
    ASSERT_TRUE(flat.IsValid());
    device->SetViewport(0, 0, kWidth, kHeight);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kClearAll, black, 1.0f, 0);
    // Opaque blending, an always-passing depth test and no culling leave coverage alone to decide
    // which pixels change, whatever the winding.
    device->SetBlendState(device->CreateBlendState(OpaqueBlend()), 0.0f);
    device->SetDepthState(device->CreateDepthState(Depth(false, kFuncAlways)));
    device->SetRasterState(device->CreateRasterState(Raster(kCullOff, 0, 0.0f)));

    // The display spans x -8..8 and y -4..4 (16 x 8 pixels, one unit a pixel).
    Matrix4x4f projection;
    projection.SetOrtho(-8, 8, -4, 4, 0.1f, 10);
    device->SetProjectionMatrix(projection.m_Data);
    // Moves the triangle from z 0 to -1. At 0 it would lie in front of the near plane at 0.1 and
    // be clipped.
    device->SetViewMatrix(ScaleTranslate(1, 0, 0, -1).m_Data);
    device->SetWorldMatrix(ScaleTranslate(1, 4, 0, 0).m_Data);
    device->UploadPerDrawMatrices(flat.Use(1, 1, 0, 1));
    // Right-angled at (-2, -2) before the world moves it 4 to the right: pixels from x 10 and
    // y 2 below the diagonal x + y = 4.5 (relative to that corner), which no pixel centre is on.
    flat.Draw({-2, -2, 0, 2.5f, -2, 0, -2, 2.5f, 0});

    const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
    int covered = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Pixel centres strictly inside the triangle, none on its edges.
            const float cx = x + 0.5f - 10.0f;
            const float cy = y + 0.5f - 2.0f;
            // Centre offsets are i + 0.5 and j + 0.5, so their sum i + j + 1 is a whole number and
            // never 4.5. Inside means i + j <= 3.
            const bool inside = cx > 0 && cy > 0 && cx + cy < 4.5f;
            const Pixel expected = inside ? Pixel{255, 255, 0, 255} : Pixel{0, 0, 0, 255};
            EXPECT_EQ(pixels[y * kWidth + x], expected) << x << "," << y;
            covered += inside ? 1 : 0;
        }
    }
    // Rows of 4, 3, 2 and 1 pixels. This counts the predicted pixels, so a wrong formula that
    // predicts none cannot pass against an empty picture.
    EXPECT_EQ(covered, 10);
}
