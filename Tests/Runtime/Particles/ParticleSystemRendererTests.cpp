// The particle renderers on the real device: quads of every mode, sorting, chunks, children and
// mesh particles drawn through a camera and read back from the framebuffer; the legacy renderer's
// modes, size limit, streaks, sort and tiles the same way.
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Draws the vertex colour; reads normals too so that mesh particles carry them.
const char* const kVertexColorShader =
    "Shader \"Test/VertexColor\" { SubShader { Pass { Cull Off ZTest Always Program \"vp\" { SubProgram \"gles \" { "
    "\"!!GLES\n"
    "varying lowp vec4 v_Color;\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_Color = _glesColor; }\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() { gl_FragColor = v_Color; }\n#endif\n\" } } "
    "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";

// Draws a vertex's tangent: x and y as red and green (-1..1 to 0..1), w as blue.
const char* const kTangentShader =
    "Shader \"Test/Tangent\" { SubShader { Pass { Cull Off ZTest Always Program \"vp\" { SubProgram \"gles \" { "
    "\"!!GLES\n"
    "varying lowp vec4 v_Color;\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  v_Color = vec4(_glesTANGENT.xy * 0.5 + 0.5, _glesTANGENT.w * 0.5 + 0.5, 1.0); }\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() { gl_FragColor = v_Color; }\n#endif\n\" } } "
    "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";

// Draws texture coordinate 0 as red and green.
const char* const kTexCoordShader =
    "Shader \"Test/TexCoord\" { SubShader { Pass { Cull Off ZTest Always Program \"vp\" { SubProgram \"gles \" { "
    "\"!!GLES\n"
    "varying mediump vec2 v_UV;\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_UV = _glesMultiTexCoord0.xy; }\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(v_UV, 0.0, 1.0); }\n#endif\n\" } } "
    "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";

// kBlack is also the colour ApplyPass clears to, so a pixel equal to it counts as not drawn on.
// All four constants have an alpha of 255, so comparing with them checks the framebuffer's alpha
// too.
const Pixel kBlack{0, 0, 0, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};

// Tests build systems in code, draw them with Draw and read single pixels back. A draw clears the
// framebuffer first and calls the renderer directly, without culling or the render loop, so what
// is read belongs to the latest draw and a system can be drawn before its bounds are computed.
class ParticleRendererTest : public GLES20DeviceTest
{
protected:
    // Prepares the device, the build settings, the default material and the camera that the
    // helpers below rely on.
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the set-up would go on without a working device.
        if (HasFatalFailure())
            return;
        // Starts the seed counter afresh, so that the seeds a test gets do not depend on the tests
        // that ran before it.
        ResetRandomSeedCounter();
        ParticleSystem::SetUseJobs(false);
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        settings = CreateObjectFromCode<BuildSettings>();
        // The table keeps this pointer until TearDown empties the slot.
        ManagerTable::SetManager(kBuildSettingsSlot, settings);
        material = MakeMaterial(kVertexColorShader);
        // 16 x 8 pixels over x in [-4, 4], y in [-2, 2], looking along +z.
        GameObject* cameraObject = MakeGameObject("Camera");
        // The distance of 10 to the origin matters beyond this line: UsePerspective derives its
        // field of view from it, and the depths in the legacy sort test count from it.
        cameraObject->GetTransform()->SetPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        camera->SetOrthographic(true);
        // The orthographic size is half the view's height: 2 gives 4 units over 8 pixels, so one
        // pixel is half a unit wide and high.
        camera->SetOrthographicSize(2.0F);
        GetCameraManager().SetCurrentCamera(camera);
    }
    // Undoes SetUp in an order that leaves no global pointing at a destroyed object: first the
    // settings slot, then the current camera, then the objects, and the base fixture last.
    void TearDown() override
    {
        // The slot is emptied before the settings are destroyed, so the table does not hold a
        // dangling pointer in between.
        ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
        DestroyObjectNow(settings);
        // The camera stops being the current one before the test's objects are torn down.
        GetCameraManager().SetCurrentCamera(nullptr);
        {
            // The log object lives to the end of this block, so it is in place for the objects'
            // tear-down and gone before the base fixture's.
            ObjectLog quiet;
            objects.TearDown();
        }
        GLES20DeviceTest::TearDown();
    }

    // A system whose particles are the given (position, size, colour) records, still.
    ParticleSystem* MakeParticles(const std::vector<std::tuple<Vector3f, float, ColorRGBA32>>& particles,
                                  const char* name = "Particles", Transform* parent = nullptr, bool renderer = true)
    {
        // The object stays at its default transform unless the caller moves it later through
        // GetGameObject()->GetTransform().
        GameObject* gameObject = MakeGameObject(name);
        if (parent != nullptr)
            gameObject->GetTransform()->SetParent(parent);
        // With renderer false the system has no renderer of its own. Such a system must not be
        // passed to Draw, which dereferences GetRenderer(); it can be drawn through its parent.
        if (renderer)
            AddComponentByClassName(*gameObject, "ParticleSystemRenderer", nullptr);
        auto* system = CreateObjectFromCode<ParticleSystem>();
        // Cleared before the system is attached, so that attaching it cannot start it playing and
        // change the given particles.
        system->GetSettings().playOnAwake = false;
        gameObject->AttachComponent(*system);
        std::vector<ManagedParticle> records;
        for (const auto& [position, size, color] : particles)
        {
            // Value-initialised, so what is not set below, such as velocity and rotation, is zero
            // and the particle neither moves nor turns.
            ManagedParticle record{};
            record.position = position;
            record.size = size;
            record.color = color;
            // The remaining life equals the starting life, so the particles begin at age 0. The
            // sort test lowers one of them afterwards to make it the older.
            record.lifetime = record.startLifetime = 5.0f;
            records.push_back(record);
        }
        // An empty list is allowed and passes a count of 0, which the stored-form test uses.
        system->SetParticles(records.data(), records.size());
        return system;
    }

    // Builds a new shader and material from shader text on each call, so the materials of a test
    // share no state.
    static Material* MakeMaterial(const char* shaderText)
    {
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void. Script text that is refused is reported here, and the material is still returned.
        EXPECT_TRUE(shader->SetScript(LabeledString(shaderText)));
        return Material::CreateMaterial(shader, 0);
    }

    // Sets up what a renderer's Render needs: matrices, a cleared framebuffer and an applied
    // shader pass. It returns the vertex channels that the pass reads, in the device's form, and
    // Render must be given the map of the pass that is currently applied.
    VertexChannelMap ApplyPass(Material* pass = nullptr)
    {
        // A null pass means the fixture's vertex colour material.
        if (pass == nullptr)
            pass = material;
        GfxDevice& gfx = GetGfxDevice();
        // The matrices are set before SetPass, so the pass is applied with this camera's view.
        // They are read from the camera anew on each call, so a test may move or reconfigure it
        // between draws.
        gfx.SetProjectionMatrix(camera->GetProjectionMatrix().m_Data);
        gfx.SetViewMatrix(camera->GetWorldToCameraMatrix().m_Data);
        const float black[4] = {0, 0, 0, 1};
        // Without this clear, the quads of an earlier draw would stay visible and the checks for
        // black pixels would fail.
        gfx.Clear(kClearAll, black, 1.0F, 0);
        const Glyphon::VertexChannelMap* channels = pass->SetPass(0);
        EXPECT_NE(channels, nullptr);
        // Stays default-constructed if the pass gave no channels; the failure has been reported by
        // then.
        VertexChannelMap deviceChannels;
        if (channels != nullptr)
            ToDeviceChannelMap(*channels, deviceChannels);
        return deviceChannels;
    }

    // Draws one system, with the fixture's material unless another pass is given. The system needs
    // a renderer of its own.
    void Draw(ParticleSystem& system, Material* pass = nullptr)
    {
        const VertexChannelMap channels = ApplyPass(pass);
        system.GetRenderer()->Render(0, channels);
    }

    // Pixel of the world point (x, y) in the camera's view.
    static Pixel PixelAt(float x, float y) { return ReadPixel(static_cast<int>((x + 4) * 2), static_cast<int>((y + 2) * 2)); }

    static ParticleSystemRenderer& RendererOfSystem(ParticleSystem& system) { return *system.GetRenderer(); }

    // The mean of the four pixels around the view's centre, where a unit quad at the origin has
    // its middle.
    static Pixel CentreOfUnitQuad()
    {
        // The pixels (7, 3) to (8, 4) lie symmetrically around the origin, so the linear parts of
        // an interpolated value cancel in the mean. For a whole texture on a unit quad, u is 0.25
        // and 0.75 in the two columns, and the mean is 0.5.
        int sum[4] = {0, 0, 0, 0};
        for (const Pixel& pixel : ReadPixels(7, 3, 2, 2))
            for (int k = 0; k < 4; ++k)
                sum[k] += pixel[k];
        // The integer division drops the fraction, so a channel can come out up to one level low.
        // Callers compare with a tolerance.
        return Pixel{static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4), static_cast<uint8_t>(sum[2] / 4),
                     static_cast<uint8_t>(sum[3] / 4)};
    }

    BuildSettings* settings = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    // A test fixture used as a plain member, for its tear-down of the objects a test created. The
    // empty TestBody makes the class concrete, since a fixture's TestBody is pure virtual, and the
    // using declaration makes the protected TearDown callable from outside.
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } objects;
};

TEST_F(ParticleRendererTest, BillboardsAreSquaresOfTheirSizeAroundTheirPositions)
{
    ParticleSystem* system = MakeParticles({{Vector3f(-2, 0, 0), 1.0f, ColorRGBA32(255, 0, 0, 255)},
                                            {Vector3f(2, 0, 0), 2.0f, ColorRGBA32(0, 255, 0, 255)}});
    Draw(*system);
    // Sample points are pixel centres: (-2.25 + 4) * 2 = 3.5 gives pixel 3, which covers x from
    // -2.5 to -2. The red quad spans -2.5 to -1.5, so pixels 3 and 4 are red and pixel 2, sampled
    // at -2.75, is not.
    EXPECT_EQ(PixelAt(-2.25f, 0.25f), kRed);
    EXPECT_EQ(PixelAt(-1.75f, -0.25f), kRed);
    EXPECT_EQ(PixelAt(-2.75f, 0.25f), kBlack) << "half the size on each side";
    EXPECT_EQ(PixelAt(2.75f, 0.75f), kGreen);
    EXPECT_EQ(PixelAt(3.25f, 0.25f), kBlack);

    // Rotated by 45 degrees the square stands on a corner: its side's midpoints are left out.
    ParticleStore& store = system->GetParticles();
    // Pi / 4 in radians. The turned square of side 2 reaches |dx| + |dy| = 1.414 from its centre:
    // the sample at (0.25, 0.25) from it adds up to 0.5 and is inside, the one at (0.75, 0.75)
    // adds up to 1.5 and is just outside.
    store.rotation[1] = 0.7853982f;
    Draw(*system);
    EXPECT_EQ(PixelAt(2.25f, 0.25f), kGreen);
    EXPECT_EQ(PixelAt(2.75f, 0.75f), kBlack);

    // Quads are clamped to a share of the view width: 0.1 of 8 units.
    RendererOfSystem(*system).SetMaxParticleSize(0.1f);
    // The rotation goes back to 0 so that the limit alone decides the result. The side shrinks
    // from 2 to 0.8, so the quad spans 1.6 to 2.4: the pixel centre at 2.25 is covered and the one
    // at 2.75 is not.
    store.rotation[1] = 0.0f;
    Draw(*system);
    EXPECT_EQ(PixelAt(2.25f, 0.25f), kGreen);
    EXPECT_EQ(PixelAt(2.75f, 0.25f), kBlack);
}

TEST_F(ParticleRendererTest, StretchedAndFixedPlaneQuadsFollowTheirAxes)
{
    ParticleSystem* system = MakeParticles({{Vector3f(0, 0, 0), 1.0f, ColorRGBA32(0, 0, 255, 255)}});
    ParticleSystemRenderer& renderer = RendererOfSystem(*system);
    renderer.SetRenderMode(ParticleSystemRenderer::kStretched);
    renderer.SetLengthScale(2.0f);
    // The velocity gives the direction only: the length is the length scale 2 times the size 1,
    // not 3. The quad therefore covers x from -2 to 0 and y from -0.5 to 0.5, with the particle at
    // its leading end.
    system->GetParticles().velocity[0] = Vector3f(3, 0, 0);
    Draw(*system);
    // Two units back along the velocity, one across, whatever the speed.
    EXPECT_EQ(PixelAt(-1.75f, 0.25f), kBlue);
    EXPECT_EQ(PixelAt(-0.25f, -0.25f), kBlue);
    EXPECT_EQ(PixelAt(0.25f, 0.25f), kBlack);
    EXPECT_EQ(PixelAt(-1.0f, 0.75f), kBlack);

    // A vertical plane facing the camera: a square of side size / sqrt(2).
    renderer.SetRenderMode(ParticleSystemRenderer::kFixedVerticalPlane);
    // The side is 4 / 1.414 = 2.83, so the quad reaches 1.414 from the centre: 1.25 is inside and
    // 1.75 is outside.
    system->GetParticles().size[0] = 4.0f;
    Draw(*system);
    EXPECT_EQ(PixelAt(1.25f, 1.25f), kBlue);
    EXPECT_EQ(PixelAt(1.75f, 0.25f), kBlack) << "side 2.83, not 4";
    // A horizontal plane is seen edge-on: it covers nothing.
    renderer.SetRenderMode(ParticleSystemRenderer::kFixedHorizontalPlane);
    Draw(*system);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), kBlack));
    // A mode no style answers to (read from a file, or set by a script) draws nothing at all.
    renderer.SetRenderMode(7);
    Draw(*system);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), kBlack));
    // Black pixels alone would not tell this from the edge-on plane above. The empty chunk list
    // shows that no quads were drawn at all and that the record of the previous draw is gone.
    EXPECT_TRUE(ParticleSystemRenderer::GetLastChunkSizes().empty());
}

TEST_F(ParticleRendererTest, SortModesOrderTheStoreAndLaterParticlesCoverEarlierOnes)
{
    // Both quads cover the same pixels, and the shader has ZTest Always, so the colour seen is
    // that of the quad drawn last, whatever its depth.
    ParticleSystem* system = MakeParticles({{Vector3f(0, 0, 2), 1.0f, ColorRGBA32(255, 0, 0, 255)},
                                            {Vector3f(0, 0, -2), 1.0f, ColorRGBA32(0, 255, 0, 255)}});
    ParticleStore& store = system->GetParticles();
    store.lifetime[0] = 1.0f; // the red one is the older
    ParticleSystemRenderer& renderer = RendererOfSystem(*system);
    const struct
    {
        int mode;
        Pixel top;
    } cases[] = {
        {ParticleSystemRenderer::kSortByDistance, kGreen},       // the far red one first
        {ParticleSystemRenderer::kSortOldestInFront, kRed},      // the youngest first
        {ParticleSystemRenderer::kSortYoungestInFront, kGreen},  // the oldest first
    };
    // Sorting reorders the store itself, so each case starts from the order the previous one left.
    // The first finds red before green and keeps it; the second must swap them to end with red,
    // and the third must swap them back.
    for (const auto& c : cases)
    {
        renderer.SetSortMode(c.mode);
        Draw(*system);
        EXPECT_EQ(PixelAt(0.25f, 0.25f), c.top) << c.mode;
        // Index 1 is the last of the two particles, the one drawn on top.
        EXPECT_EQ(store.color[1], ColorRGBA32(c.top[0], c.top[1], c.top[2], 255)) << "the store is in drawn order";
    }
}

TEST_F(ParticleRendererTest, ManyParticlesDrawInChunksAndRendererlessChildrenDrawWithTheirParent)
{
    std::vector<std::tuple<Vector3f, float, ColorRGBA32>> many(6000, {Vector3f(0, 0, 0), 0.1f, ColorRGBA32(255, 0, 0, 255)});
    ParticleSystem* system = MakeParticles(many);
    Draw(*system);
    // A reference to the record that the latest draw left, so it has to be compared before the
    // next Draw below.
    const dynamic_array<uint32_t>& chunks = ParticleSystemRenderer::GetLastChunkSizes();
    // The chunks count particles and add up to the 6000 given: one full chunk and the rest.
    EXPECT_EQ(std::vector<uint32_t>(chunks.begin(), chunks.end()), (std::vector<uint32_t>{5333, 667}));

    // A child without a renderer draws with the parent, carried into world space; one with its
    // own renderer does not.
    ParticleSystem* parent = MakeParticles({{Vector3f(0, 0, 0), 1.0f, ColorRGBA32(255, 0, 0, 255)}}, "Parent");
    parent->GetGameObject()->GetTransform()->SetPosition(Vector3f(-2, 0, 0));
    Transform* parentTransform = parent->GetGameObject()->GetTransform();
    ParticleSystem* child =
        MakeParticles({{Vector3f(0, 1, 0), 1.0f, ColorRGBA32(0, 255, 0, 255)}}, "Child", parentTransform, false);
    // Set after the parenting, relative to the parent: -2 + 3 puts the child at x = 1 in the
    // world. Its particle at (0, 1, 0) is then drawn around (1, 1), which is where green is
    // expected below.
    child->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    MakeParticles({{Vector3f(0, -1, 0), 1.0f, ColorRGBA32(0, 0, 255, 255)}}, "Own", parentTransform, true);
    system->GetGameObject()->Deactivate(kDeactivateNormal);
    Draw(*parent);
    EXPECT_EQ(PixelAt(-1.75f, 0.25f), kRed);
    EXPECT_EQ(PixelAt(1.25f, 1.25f), kGreen) << "at the child's world position";
    EXPECT_EQ(PixelAt(-1.75f, -0.75f), kBlack) << "the child with its own renderer draws itself";

    // Its bounds cover the child's particles too.
    parent->ComputeBounds();
    child->ComputeBounds();
    parent->FinishUpdate();
    const AABB& bounds = RendererOfSystem(*parent).GetLocalParticleBounds();
    // These bounds are in the parent's space, where the child's particle at world x = 1 lies at 1
    // - (-2) = 3. The parent's own quad alone would reach only about 0.5.
    EXPECT_GE(bounds.GetMax().x, 3.0f);
}

TEST_F(ParticleRendererTest, LocalSpaceParticlesDrawWithTheTransformsScaleAndTheBoundsHoldThem)
{
    struct Case
    {
        bool localSpace;
        Vector3f drawnAt;
    };
    // A particle at (1, 0.5, 0) of a system at (-1, 0, 0) scaled by 2: in local space it is
    // carried by the whole matrix, in world space it stays where it is.
    for (const Case& c : {Case{true, Vector3f(1, 1, 0)}, Case{false, Vector3f(1, 0.5f, 0)}})
    {
        // Both cases run the same checks, so the trace names the one that failed.
        SCOPED_TRACE(c.localSpace ? "local space" : "world space");
        ParticleSystem* system = MakeParticles({{Vector3f(1, 0.5f, 0), 1.0f, ColorRGBA32(255, 0, 0, 255)}});
        // This flag alone tells the cases apart. With it, (1, 0.5) becomes (-1 + 2 * 1, 2 * 0.5) =
        // (1, 1); without it, the transform does not move the particle.
        system->GetSettings().moveWithTransform = c.localSpace;
        Transform* transform = system->GetGameObject()->GetTransform();
        transform->SetPosition(Vector3f(-1, 0, 0));
        transform->SetLocalScale(Vector3f(2, 2, 2));
        Draw(*system);
        EXPECT_EQ(PixelAt(c.drawnAt.x + 0.25f, c.drawnAt.y + 0.25f), kRed);
        // Shows that the scale moves the particle but does not enlarge its quad: a side of 2 would
        // reach 1 unit from the centre and cover this point at 0.75, the side of 1 stops at 0.5.
        EXPECT_EQ(PixelAt(c.drawnAt.x - 0.75f, c.drawnAt.y - 0.75f), kBlack);

        // The world bounds are current only after these two calls, in this order; the draw above
        // did not need them.
        system->ComputeBounds();
        system->FinishUpdate();
        const AABB& world = RendererOfSystem(*system).GetTransformInfo().worldAABB;
        // The corners are those of the drawn quad in world space. The bounds have to hold them but
        // may be larger, so the checks are inequalities.
        for (const Vector3f& corner : {c.drawnAt - Vector3f(0.5f, 0.5f, 0), c.drawnAt + Vector3f(0.5f, 0.5f, 0)})
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_LE(world.GetMin()[k], corner[k]) << k;
                EXPECT_GE(world.GetMax()[k], corner[k]) << k;
            }
        // Takes this case's system out of play before the next one is made in the same test.
        system->GetGameObject()->Deactivate(kDeactivateNormal);
    }
}

TEST_F(ParticleRendererTest, RunsOfRenderersShareOneChunkAndMeshModeDrawsAlone)
{
    ParticleSystem* a = MakeParticles({{Vector3f(-2, 0, 0), 1.0f, ColorRGBA32(255, 0, 0, 255)}}, "A");
    ParticleSystem* b = MakeParticles({{Vector3f(2, 0, 0), 1.0f, ColorRGBA32(0, 255, 0, 255)}}, "B");
    // One pass is applied for the whole run, so both renderers draw with the same material and
    // channel map.
    const VertexChannelMap channels = ApplyPass();
    const BatchInstance instances[2] = {BatchInstance(Matrix4x4f(), a->GetRenderer(), 0, 0),
                                        BatchInstance(Matrix4x4f(), b->GetRenderer(), 0, 0)};
    ParticleSystemRenderer::RenderMultiple(instances, 2, channels);
    EXPECT_EQ(ParticleSystemRenderer::GetLastChunkSizes().size(), 1u);
    // A chunk size of 2 means that both systems' particles went into one draw.
    EXPECT_EQ(ParticleSystemRenderer::GetLastChunkSizes()[0], 2u);
    EXPECT_EQ(PixelAt(-1.75f, 0.25f), kRed);
    EXPECT_EQ(PixelAt(2.25f, 0.25f), kGreen);
}

TEST_F(ParticleRendererTest, MeshParticlesUseTheFirstUsableMesh)
{
    // Makes a unit square in the x-y plane whose sub-meshes all use the same two triangles, so
    // that meshes of one and two sub-meshes differ only in their sub-mesh count.
    auto makeQuad = [](int subMeshes) {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                     Vector3f(-0.5f, 0.5f, 0)};
        mesh->SetVertices(corners, 4);
        const std::vector<ColorRGBAf> colors(4, ColorRGBAf(1, 1, 1, 1));
        mesh->SetColors(colors.data(), colors.size());
        // The sub-mesh count is set before the indices, since each index list goes to a numbered
        // sub-mesh.
        mesh->SetSubMeshCount(subMeshes);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        for (int s = 0; s < subMeshes; ++s)
            EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 6, static_cast<size_t>(s), kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    };
    ParticleSystem* system = MakeParticles({{Vector3f(1, 0, 0), 2.0f, ColorRGBA32(0, 255, 0, 255)}});
    ParticleSystemRenderer& renderer = RendererOfSystem(*system);
    renderer.SetRenderMode(ParticleSystemRenderer::kMesh);
    Mesh* twoParts = makeQuad(2);
    renderer.SetMeshID(0, twoParts->GetInstanceID());
    // The slot is filled, but the list of cached meshes holds only usable ones and stays empty.
    // The draw below then has nothing to show.
    EXPECT_EQ(renderer.GetCachedMeshCount(), 0) << "a mesh of two sub-meshes is not used";
    Draw(*system);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), kBlack));

    Mesh* quad = makeQuad(1);
    // Slot 0 is emptied and slot 1 filled, to show that slots and cached indices differ: the mesh
    // of slot 1 is found at cached index 0.
    renderer.SetMeshID(0, 0);
    renderer.SetMeshID(1, quad->GetInstanceID());
    ASSERT_EQ(renderer.GetCachedMeshCount(), 1);
    EXPECT_EQ(renderer.GetCachedMeshID(0), quad->GetInstanceID());
    Draw(*system);
    // The quad spans x from 0 to 2 and y from -1 to 1 around the particle at x = 1.
    EXPECT_EQ(PixelAt(1.75f, 0.75f), kGreen) << "the unit quad scaled by the size 2";
    EXPECT_EQ(PixelAt(2.25f, 0.25f), kBlack);

    // A pass that reads tangents gets them turned by the particle's rotation, w as it was:
    // (1, 0, 0, -1) a quarter turn about z is (0, 1, 0, -1).
    const std::vector<Vector4f> tangents(4, Vector4f(1, 0, 0, -1));
    quad->SetTangents(tangents.data(), tangents.size());
    ParticleStore& store = system->GetParticles();
    // ASSERT, because the next statement writes to the axis array, which must not be touched if
    // the store has no axes.
    ASSERT_TRUE(store.UsesAxisOfRotation()) << "mesh mode turns the axes on";
    store.axisOfRotation[0] = Vector3f(0, 0, 1);
    // Pi / 2. A quarter turn about z maps the square onto itself, so the point sampled below stays
    // covered and only the tangent changes.
    store.rotation[0] = 1.5707964f;
    Draw(*system, MakeMaterial(kTangentShader));
    const Pixel drawn = PixelAt(1.25f, 0.25f);
    // The shader maps the turned tangent (0, 1, 0, -1) to red 0.5, green 1 and blue 0. An unturned
    // one would give red 255 and green 128. Half of 255 is 127.5, hence the tolerance of 1.
    EXPECT_NEAR(drawn[0], 128, 1);
    EXPECT_EQ(drawn[1], 255);
    EXPECT_EQ(drawn[2], 0);

    // A deleted mesh leaves its slot, and with it the last usable mesh goes.
    DestroyObjectNow(quad);
    EXPECT_EQ(renderer.GetCachedMeshID(0), 0);
    Draw(*system);
    EXPECT_TRUE(AllAre(ReadPixels(0, 0, kWidth, kHeight), kBlack));
}

TEST_F(ParticleRendererTest, StoredFormAndChecks)
{
    ParticleSystem* system = MakeParticles({});
    ParticleSystemRenderer& renderer = RendererOfSystem(*system);
    renderer.SetMaxParticleSize(-1.0f);
    renderer.SetNormalDirection(1.5f);
    // CheckConsistency brings values into range: the size limit is at least 0, and the normal
    // direction lies between 0 and 1. The two calls test the upper and the lower end of that
    // range.
    renderer.CheckConsistency();
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.0f);
    EXPECT_EQ(renderer.GetNormalDirection(), 1.0f);
    renderer.SetNormalDirection(-0.2f);
    renderer.CheckConsistency();
    EXPECT_EQ(renderer.GetNormalDirection(), 0.0f);
    renderer.SetRenderMode(1);
    renderer.SetSortMode(3);
    // Written after the last change, so that the bytes describe the state the copy is compared
    // with.
    const std::vector<uint8_t> bytes = WriteObject(renderer);
    auto* copy = static_cast<ParticleSystemRenderer*>(
        AddComponentByClassName(*MakeGameObject("Copy"), "ParticleSystemRenderer", nullptr));
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->GetRenderMode(), 1);
    EXPECT_EQ(copy->GetSortMode(), 3);
    // Writing the copy again and comparing the bytes also covers the stored fields that have no
    // check of their own above.
    EXPECT_EQ(WriteObject(*copy), bytes);
}
TEST_F(ParticleRendererTest, ATextureSheetSystemDrawsTheTileOfItsFrameValue)
{
    // White, so the particle has a neutral colour; the shader of this test shows texture
    // coordinates and ignores it.
    ParticleSystem* system = MakeParticles({{Vector3f(0, 0, 0), 1.0f, ColorRGBA32(255, 255, 255, 255)}});
    Material* texCoords = MakeMaterial(kTexCoordShader);
    struct Case
    {
        const char* name;
        int tilesX, tilesY, animationType, rowIndex;
        float frameOverTime;
        int column, row;
    };
    const Case cases[] = {
        // 0.6 of 8 frames: frame 4, the first tile of the second row.
        {"whole sheet of 4 x 2", 4, 2, 0, 0, 0.6f, 0, 1},
        {"whole sheet of 4 x 2, frame 2", 4, 2, 0, 0, 0.3f, 2, 0},
        // Row 1 of a 2 x 2 sheet is frames 2 and 3: 0.3 of the way through it is 0.65, frame 2.
        {"single row 1 of 2 x 2", 2, 2, 1, 1, 0.3f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UVModule& uv = system->GetUVModule();
        uv.enabled = true;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.animationType = c.animationType;
        uv.rowIndex = c.rowIndex;
        // With a random row the row index would not decide the tile, and the third case would have
        // no fixed answer.
        uv.randomRow = false;
        uv.frameOverTime.minMaxState = kMMCScalar;
        uv.frameOverTime.SetScalar(c.frameOverTime);
        Draw(*system, texCoords);
        // The quad's centre shows the middle of its tile (rows counted from the top of the sheet).
        const float u = (static_cast<float>(c.column) + 0.5f) / static_cast<float>(c.tilesX);
        // Texture v runs upwards while rows count downwards, hence the subtraction: row 1 of 2
        // gives 1 - 1.5 / 2 = 0.25.
        const float v = 1.0f - (static_cast<float>(c.row) + 0.5f) / static_cast<float>(c.tilesY);
        const Pixel centre = CentreOfUnitQuad();
        // Neighbouring tiles' middles are at least a quarter of the range, about 64 levels, apart,
        // so a tolerance of 12 cannot accept the wrong tile.
        EXPECT_NEAR(centre[0], u * 255.0, 12.0);
        EXPECT_NEAR(centre[1], v * 255.0, 12.0);
    }
    // Without the module the whole texture is drawn: the centre is the middle of it.
    system->GetUVModule().enabled = false;
    Draw(*system, texCoords);
    const Pixel middle = CentreOfUnitQuad();
    EXPECT_NEAR(middle[0], 128, 12);
    EXPECT_NEAR(middle[1], 128, 12);
}

// The legacy emitter's renderer, in the same 16 x 8 pixel view.
class LegacyParticleRendererTest : public ParticleRendererTest
{
protected:
    // An emitter that emits nothing by itself, with its renderer.
    ParticleRenderer* MakeLegacy(const char* name = "Legacy")
    {
        GameObject* gameObject = MakeGameObject(name);
        // Remembered in the member that Emit and the tests use. A second call would send later
        // particles to the new emitter.
        emitter = static_cast<ParticleEmitter*>(AddComponentByClassName(*gameObject, "EllipsoidParticleEmitter", nullptr));
        EXPECT_NE(emitter, nullptr);
        // Emission is turned off, so the array holds just the particles a test puts in with Emit.
        emitter->m_Emit = false;
        auto* renderer = dynamic_cast<ParticleRenderer*>(AddComponentByClassName(*gameObject, "ParticleRenderer", nullptr));
        // This function returns a value, so it cannot use ASSERT. It reports a missing component
        // and may return null, which is why the tests check the result again with ASSERT.
        EXPECT_NE(renderer, nullptr);
        return renderer;
    }
    void Emit(const Vector3f& position, float size, ColorRGBA32 color = ColorRGBA32(255, 0, 0, 255),
              const Vector3f& velocity = Vector3f::zero, float rotationDegrees = 0.0f)
    {
        // Particles start with a life of 5. The tile test depends on it when it sets energies of
        // 5, 2.5 and 0.1.
        emitter->EmitParticle(position, velocity, size, 5.0f, color, rotationDegrees, 0.0f);
    }
    void DrawLegacy(ParticleRenderer& renderer, Material* pass = nullptr)
    {
        const VertexChannelMap channels = ApplyPass(pass);
        renderer.Render(0, channels);
    }
    // Lit pixels of one pixel row, left to right, as '#' and '.'.
    static std::string Row(int y)
    {
        std::string row;
        // Anything but the clear colour counts as lit, so the picture shows coverage and not
        // colour.
        for (const Pixel& pixel : ReadPixels(0, y, kWidth, 1))
            row += pixel == kBlack ? '.' : '#';
        return row;
    }
    static std::string Image()
    {
        std::string image;
        // Framebuffer rows count from the bottom, so the top one is added first and the text reads
        // like the picture on screen.
        for (int y = kHeight - 1; y >= 0; --y)
            image += Row(y) + "\n";
        return image;
    }
    void UsePerspective()
    {
        // The view is 8 x 4 units wide at the origin's distance (10), as the orthographic one.
        camera->SetOrthographic(false);
        // Half the view height over the distance is 2 / 10 = 0.2, the tangent of half the angle.
        // The last factor turns radians into degrees, giving about 22.6.
        camera->SetFieldOfView(2.0f * std::atan(0.2f) * 57.29578f);
    }
    ParticleEmitter* emitter = nullptr;
};

TEST_F(LegacyParticleRendererTest, QuadsAreLimitedToAShareOfTheViewWidthAtTheirDistance)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    // The expected rows below are worked out from this default of a quarter of the view's width.
    EXPECT_EQ(renderer->GetMaxParticleSize(), 0.25f);
    struct Case
    {
        const char* name;
        bool perspective;
        float z, size;
        const char* row;
    };
    const Case cases[] = {
        // A quarter of 8 units at the origin: 2 units, 4 pixels.
        {"orthographic, huge", false, 0.0f, 100.0f, "......####......"},
        {"orthographic, huge and far", false, 30.0f, 100.0f, "......####......"},
        {"orthographic, small keeps its size", false, 0.0f, 1.0f, ".......##......."},
        // Twice as far, the view is twice as wide and the limit twice as large: still a quarter.
        {"perspective, huge", true, 0.0f, 100.0f, "......####......"},
        {"perspective, huge and twice as far", true, 10.0f, 100.0f, "......####......"},
        {"perspective, small keeps its size", true, 0.0f, 1.0f, ".......##......."},
        {"perspective, small and far keeps its size", true, 10.0f, 2.0f, ".......##......."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The camera keeps its projection between cases, so it is set back to orthographic before
        // a case asks for perspective.
        camera->SetOrthographic(true);
        if (c.perspective)
            UsePerspective();
        emitter->ClearParticles();
        Emit(Vector3f(0, 0, c.z), c.size);
        DrawLegacy(*renderer);
        // Row 4 lies just above the view's centre line and crosses each of the quads. In the last
        // case the view at distance 20 is 16 units wide: the size 2 is below the limit of 4 and
        // covers 2 of the 16 pixels.
        EXPECT_EQ(Row(4), c.row);
    }
}

TEST_F(LegacyParticleRendererTest, EveryRenderModeDrawsItsQuadOrNothing)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    // A quad of size 2 at the origin: 4 x 4 pixels, columns 6 to 9 and rows 2 to 5.
    const std::string square = "................\n"
                               "................\n"
                               "......####......\n"
                               "......####......\n"
                               "......####......\n"
                               "......####......\n"
                               "................\n"
                               "................\n";
    std::string nothing;
    for (int y = 0; y < kHeight; ++y)
        nothing += std::string(kWidth, '.') + "\n";
    Transform* cameraTransform = camera->GetGameObject()->GetTransform();
    const Quaternionf lookingAlongZ = Quaternionf::identity();
    // Looking straight down from above the origin.
    const Quaternionf lookingDown = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f);
    struct Case
    {
        const char* name;
        int mode;
        bool down;
        // A reference to one of the two strings above, which have to outlive the table.
        const std::string& image;
    };
    const Case cases[] = {
        {"0 faces the camera", 0, false, square},
        {"1000 draws as 0", 1000, false, square},
        {"2 sorts, then draws as 0", 2, false, square},
        {"4 lies in x-z: edge-on from the side", 4, false, nothing},
        {"4 lies in x-z: a square from above", 4, true, square},
        {"1001 draws as 4", 1001, true, square},
        {"5 stands upright facing the camera", 5, false, square},
        {"5 from straight above collapses to lines along y", 5, true, nothing},
        {"7 names no quad", 7, false, nothing},
        {"-1 names no quad", -1, false, nothing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rotation and position are both set for each case, so no case depends on where the
        // previous one left the camera.
        cameraTransform->SetRotation(c.down ? lookingDown : lookingAlongZ);
        cameraTransform->SetPosition(c.down ? Vector3f(0, 10, 0) : Vector3f(0, 0, -10));
        renderer->SetRenderMode(c.mode);
        emitter->ClearParticles();
        Emit(Vector3f::zero, 2.0f);
        DrawLegacy(*renderer);
        EXPECT_EQ(Image(), c.image);
    }
}

TEST_F(LegacyParticleRendererTest, StreaksRunAlongTheMotionRelativeToTheCamera)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    // Makes the streak's length depend on the speed; the other part comes from the default length
    // scale of 2.
    renderer->SetVelocityScale(0.5f);
    struct Case
    {
        const char* name;
        int mode;
        Vector3f velocity;
        float cameraVelocityScale;
        const char* middleRow;
    };
    // Speed 3, size 1: 0.5 x 3 + 2 x 1 = 3.5 units (7 pixels) long, 1 unit wide.
    const Case cases[] = {
        {"3 trails behind", 3, Vector3f(3, 0, 0), 0.0f, ".#######........"},
        {"1 runs ahead", 1, Vector3f(3, 0, 0), 0.0f, "........#######."},
        {"at rest all corners meet", 3, Vector3f::zero, 0.0f, "................"},
        {"below the rest speed", 3, Vector3f(0.003f, 0, 0), 0.0f, "................"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer->SetCameraVelocityScale(c.cameraVelocityScale);
        renderer->SetRenderMode(c.mode);
        emitter->ClearParticles();
        Emit(Vector3f::zero, 1.0f, ColorRGBA32(255, 0, 0, 255), c.velocity);
        DrawLegacy(*renderer);
        EXPECT_EQ(Row(4), c.middleRow);
        EXPECT_EQ(Row(3), c.middleRow) << "half a unit on each side";
        // The width of 1 unit fills rows 3 and 4, y from -0.5 to 0.5, so the row above them stays
        // dark.
        EXPECT_EQ(Row(5), "................");
    }
}

TEST_F(LegacyParticleRendererTest, RotationAndTilesChooseTheTextureCorners)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    Material* texCoords = MakeMaterial(kTexCoordShader);
    // A 2-unit quad at the origin covers pixels 6..9 by 2..5: sample its corner pixels.
    auto uvAt = [](int x, int y) {
        const Pixel p = ReadPixel(x, y);
        return std::make_pair(p[0] / 255.0f, p[1] / 255.0f);
    };
    Emit(Vector3f::zero, 2.0f);
    DrawLegacy(*renderer, texCoords);
    // The quad is 4 pixels wide, so the centre of a corner pixel lies an eighth in from the edge:
    // 0.125 or 0.875. The limits of 0.2 and 0.8 accept these and exclude the next pixel in, at
    // 0.375 or 0.625.
    EXPECT_LT(uvAt(6, 5).first, 0.2f) << "top left is (0, 1) unturned";
    EXPECT_GT(uvAt(6, 5).second, 0.8f);
    EXPECT_GT(uvAt(9, 2).first, 0.8f) << "bottom right is (1, 0)";
    EXPECT_LT(uvAt(9, 2).second, 0.2f);

    // A quarter turn clockwise: (0, 1) moves to the top right, (0, 0) to the top left.
    emitter->ClearParticles();
    Emit(Vector3f::zero, 2.0f, ColorRGBA32(255, 0, 0, 255), Vector3f::zero, 90.0f);
    DrawLegacy(*renderer, texCoords);
    EXPECT_LT(uvAt(9, 5).first, 0.2f);
    EXPECT_GT(uvAt(9, 5).second, 0.8f);
    EXPECT_LT(uvAt(6, 5).first, 0.2f);
    EXPECT_LT(uvAt(6, 5).second, 0.2f);
    EXPECT_GT(uvAt(6, 2).first, 0.8f) << "(1, 0) at the bottom left";

    // Tiles of 4 x 2 over one life: the newborn shows tile 0 (upper left), half a life tile 4
    // (lower left).
    renderer->SetXTile(4);
    renderer->SetYTile(2);
    ASSERT_EQ(renderer->GetUVTileCount(), 8u);
    // The tiles run left to right and from the top row down, while a rectangle's y counts from the
    // bottom: tile 0 has y = 0.5, and tile 4, the first of the lower row, has y = 0.
    EXPECT_EQ(renderer->GetUVTiles()[0], (Rectf{0.0f, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(renderer->GetUVTiles()[4], (Rectf{0.0f, 0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(renderer->GetUVTiles()[7], (Rectf{0.75f, 0.0f, 0.25f, 0.5f}));
    struct Case
    {
        const char* name;
        float energy;
        float u, v;
    };
    // The tile is the share of life gone times 8: 0 for energy 5, 0.5 * 8 = 4 for 2.5, and 0.98 *
    // 8 = 7.84, so 7, for 0.1. u and v are the middle of that tile, such as (0.875, 0.25) for tile
    // 7.
    const Case cases[] = {{"newborn", 5.0f, 0.125f, 0.75f}, {"half life", 2.5f, 0.125f, 0.25f}, {"near death", 0.1f, 0.875f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        emitter->ClearParticles();
        Emit(Vector3f::zero, 2.0f);
        // Only the remaining energy is changed. The start energy stays 5, so this ages the
        // particle without running the emitter.
        emitter->GetParticles()[0].energy = c.energy;
        DrawLegacy(*renderer, texCoords);
        // This quad is 2 units wide, not 1, but it is also centred at the origin, so the same four
        // pixels average to its middle.
        const Pixel centre = CentreOfUnitQuad();
        EXPECT_NEAR(centre[0], c.u * 255.0f, 12.0f);
        EXPECT_NEAR(centre[1], c.v * 255.0f, 12.0f);
    }
}

TEST_F(LegacyParticleRendererTest, TileListsThatCannotBeHeldLeaveTheWholeTexture)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetUVTileCount(), 0u) << "1 x 1: the whole texture";
    // Bytes beyond 32 bits are refused before anything is read or allocated.
    const Rectf one[1] = {{0.0f, 0.0f, 0.5f, 0.5f}};
    renderer->SetUVTiles(one, 1);
    EXPECT_EQ(renderer->GetUVTileCount(), 1u);
    // A Rectf is four floats, 16 bytes, so this count needs 2^32 + 16 bytes, which would wrap to
    // 16 in 32 bits and look like a single tile. The refusal also drops the tile set before.
    renderer->SetUVTiles(one, (size_t{1} << 28) + 1);
    EXPECT_EQ(renderer->GetUVTileCount(), 0u);
    EXPECT_EQ(renderer->GetUVTiles(), nullptr);
    // The first count that is too large: exactly 2^32 bytes, one more than 32 bits can hold.
    renderer->SetUVTiles(one, size_t{1} << 28);
    EXPECT_EQ(renderer->GetUVTileCount(), 0u);

    struct Case
    {
        int x, y;
        size_t tiles;
    };
    // 100000 x 100000 tiles do not fit in 32 bits. 40000 x 40000 do, but their 25.6 billion bytes
    // do not. Counts below 1 are raised to 1, so 0 x -3 becomes 1 x 1, which needs no list, and 3
    // x 0 becomes 3 tiles. The last case shows that a long list is kept when its bytes fit.
    const Case cases[] = {{100000, 100000, 0}, {40000, 40000, 0}, {0, -3, 0}, {3, 0, 3}, {100000, 1, 100000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        renderer->SetXTile(c.x);
        renderer->SetYTile(c.y);
        EXPECT_EQ(renderer->GetUVTileCount(), c.tiles);
        EXPECT_GE(renderer->GetXTile(), 1);
        EXPECT_GE(renderer->GetYTile(), 1);
    }

    // A huge cycles count still picks a tile of the list, and draws.
    renderer->SetXTile(4);
    renderer->SetYTile(2);
    renderer->SetCycles(1e30f);
    EXPECT_EQ(renderer->GetCycles(), 1e30f);
    // The setter itself raises a negative count to 0, without CheckConsistency, while the huge
    // value above is kept as it is.
    renderer->SetCycles(-1.0f);
    EXPECT_EQ(renderer->GetCycles(), 0.0f);
    renderer->SetCycles(1e30f);
    LegacyParticle particle{};
    particle.startEnergy = 5.0f;
    // The energies cover a whole life from birth to its end, and -1 goes past it, where the share
    // of life gone is 1.2.
    for (float energy : {5.0f, 4.0f, 2.5f, 0.0f, -1.0f})
    {
        particle.energy = energy;
        // 8e30 is a finite float but far beyond an integer's range. The index must still come out
        // below the 8 tiles, or it would address past the list.
        EXPECT_LT(ParticleRenderer::TileIndex(particle, std::trunc(8.0f * 1e30f), 8), 8u) << energy;
    }
    // Dividing by this life has no finite result, and the index must stay in the list all the
    // same. The energy is still -1 from the loop.
    particle.startEnergy = 0.0f;
    EXPECT_LT(ParticleRenderer::TileIndex(particle, std::trunc(8.0f * 1e30f), 8), 8u) << "a life of 0";
    Emit(Vector3f::zero, 2.0f);
    DrawLegacy(*renderer);
    // The tile affects only the texture coordinates, so the quad covers its usual 4 pixels.
    EXPECT_EQ(Row(4), "......####......");
}

TEST_F(LegacyParticleRendererTest, TheSortedModeDrawsFarToNearAndKeepsTheOrder)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    renderer->SetRenderMode(ParticleRenderer::kSortedCameraFacing);
    // View depths -5, -20 and -10 (the camera is at z = -10 looking along +z).
    Emit(Vector3f(0, 0, -5), 2.0f, ColorRGBA32(255, 0, 0, 255));
    Emit(Vector3f(0, 0, 10), 2.0f, ColorRGBA32(0, 255, 0, 255));
    Emit(Vector3f(0, 0, 0), 2.0f, ColorRGBA32(0, 0, 255, 255));
    DrawLegacy(*renderer);
    // The mode sorts the emitter's own array, so the order can be read here after the draw.
    const LegacyParticleArray& particles = emitter->GetParticles();
    ASSERT_EQ(particles.size(), 3u);
    EXPECT_EQ(particles[0].position.z, 10.0f);
    EXPECT_EQ(particles[1].position.z, 0.0f);
    EXPECT_EQ(particles[2].position.z, -5.0f);
    EXPECT_EQ(PixelAt(0.25f, 0.25f), kRed) << "the nearest is drawn last";
    // Unsorted, the array order decides.
    renderer->SetRenderMode(ParticleRenderer::kCameraFacing);
    // After the swap the array is red, blue, green from near to far, so an unsorted draw ends with
    // green. Without it, red would be last in both modes and the check could not tell them apart.
    std::swap(emitter->GetParticles()[0], emitter->GetParticles()[2]);
    DrawLegacy(*renderer);
    EXPECT_EQ(PixelAt(0.25f, 0.25f), kGreen);
}

TEST_F(LegacyParticleRendererTest, TheRendererIsInTheSceneWhileParticlesLiveAndItsBoundsHoldTrails)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    // Renderers enter and leave the scene through a queue, so the handle is meaningful only after
    // the queue has been worked off.
    UpdateQueuedRenderers();
    EXPECT_EQ(renderer->GetSceneHandle(), -1) << "no particles yet";
    EXPECT_FALSE(renderer->GetVisibilitySwitch()) << "its switch is off";
    Emit(Vector3f(1, 0, 0), 1.0f, ColorRGBA32(255, 0, 0, 255), Vector3f(3, 0, 0));
    // A step of no time neither moves nor ages the particle, but it lets the emitter notice that
    // it now has one and the renderer ask to enter the scene.
    emitter->StepFrame(0.0f);
    UpdateQueuedRenderers();
    EXPECT_NE(renderer->GetSceneHandle(), -1);

    // Half the diagonal of the largest quad, size * sqrt(2) / 2: as far as a corner can reach from
    // the particle's position however the quad is turned.
    const float margin = emitter->GetFrameInfo().maxParticleSize * 0.70710677f;
    renderer->SetRenderMode(ParticleRenderer::kStreakBehind);
    // The world bounds are rebuilt by UpdateTransformInfo once they are marked dirty; the test
    // does both after each change of mode before it reads them.
    renderer->MarkBoundsDirty();
    renderer->UpdateTransformInfo();
    // The trail ends 3 x (0 + 2 x 1 / 3) = 2 units behind the particle.
    AABB bounds = renderer->GetWorldBounds();
    // The particle is at x = 1 and its trail ends at 1 - 2 = -1. The margin is added beyond both
    // ends.
    EXPECT_NEAR(bounds.m_Center.x - bounds.m_Extent.x, -1.0f - margin, 1e-5f);
    EXPECT_NEAR(bounds.m_Center.x + bounds.m_Extent.x, 1.0f + margin, 1e-5f);
    renderer->SetRenderMode(ParticleRenderer::kStreakAhead);
    renderer->MarkBoundsDirty();
    renderer->UpdateTransformInfo();
    bounds = renderer->GetWorldBounds();
    EXPECT_NEAR(bounds.m_Center.x - bounds.m_Extent.x, 1.0f - margin, 1e-5f) << "a streak ahead adds nothing";

    emitter->ClearParticles();
    // Clearing the array is not enough: a step has to see it empty before the queue can take the
    // renderer out of the scene.
    emitter->StepFrame(0.0f);
    UpdateQueuedRenderers();
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->GetVisibilitySwitch());
}

TEST_F(LegacyParticleRendererTest, StoredFormChecksAndLoadRebuildTheTiles)
{
    ParticleRenderer* renderer = MakeLegacy();
    ASSERT_NE(renderer, nullptr);
    renderer->SetRenderMode(3);
    renderer->SetLengthScale(4.0f);
    renderer->SetMaxParticleSize(-2.0f);
    renderer->SetXTile(3);
    renderer->SetYTile(2);
    renderer->SetCycles(2.5f);
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->GetMaxParticleSize(), 0.0f);
    // Written after the check, so the size limit is stored as 0 and not as -2.
    const std::vector<uint8_t> bytes = WriteObject(*renderer);
    auto* copy = dynamic_cast<ParticleRenderer*>(AddComponentByClassName(*MakeGameObject("Copy"), "ParticleRenderer", nullptr));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->GetRenderMode(), 3);
    EXPECT_EQ(copy->GetLengthScale(), 4.0f);
    EXPECT_EQ(copy->GetXTile(), 3);
    EXPECT_EQ(copy->GetYTile(), 2);
    EXPECT_EQ(copy->GetCycles(), 2.5f);
    EXPECT_EQ(WriteObject(*copy), bytes);
    const Rectf script[1] = {{0.1f, 0.2f, 0.3f, 0.4f}};
    // Replaces the copy's tiles by a single one, so that the count of 6 after the load can come
    // only from rebuilding the 3 x 2 grid.
    copy->SetUVTiles(script, 1);
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(copy->GetUVTileCount(), 6u) << "a load replaces a script's tiles by the grid";
    // Back to the defaults that the other tests count on: a length scale of 2, a size limit of a
    // quarter, one tile and one cycle.
    copy->Reset();
    EXPECT_EQ(copy->GetRenderMode(), 0);
    EXPECT_EQ(copy->GetLengthScale(), 2.0f);
    EXPECT_EQ(copy->GetMaxParticleSize(), 0.25f);
    EXPECT_EQ(copy->GetXTile(), 1);
    EXPECT_EQ(copy->GetCycles(), 1.0f);
}
} // namespace
