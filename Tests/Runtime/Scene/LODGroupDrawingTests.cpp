// LOD groups on the real device: four quads in columns, each listed in some levels of one group,
// drawn by a camera through the forward path and read back. Which columns show tells which levels
// the camera's culling selected.
#include "Runtime/Scene/LODGroup.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Writes the texture's colour unlit, so a white texture reads back as pure white. Culling is off,
// which makes the winding of the quads irrelevant.
const char kLODOpaqueText[] = "Shader \"Test/LODOpaque\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                              "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";

// Centres are 3 apart and quads 2 wide, which leaves a gap of 1 between neighbours, so a column's
// centre pixel cannot show another column.
constexpr float kColumnX[4] = {-4.5F, -1.5F, 1.5F, 4.5F};
constexpr float kQuadZ = 5.0F;
constexpr float kQuadSize = 2.0F;
// Levels of the group: heights 0.5, 0.25 and 0.1; column 3 is listed in levels 0 and 2.
const std::vector<std::vector<int>> kColumnsOfLevel = {{0, 3}, {1}, {2, 3}};

// The quads are not children of the group's object. Moving or scaling the group changes which
// level is selected, but never where a column appears on screen, so one pixel per column is enough
// to read the selection back.
class LODGroupDrawingTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetLODGroupManagerPtr(), nullptr);
        OpenScene(false);
        shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        ASSERT_TRUE(shader->SetScript(LabeledString(kLODOpaqueText)));
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        quad->RecalculateBounds();

        camera = SceneDrawing::AddCamera(Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0, 1));
        camera->SetFieldOfView(60.0F);
        camera->SetNear(0.3F);
        camera->SetFar(100.0F);

        // The renderers have to exist before the levels are built, since each level refers to
        // them.
        for (int column = 0; column < 4; ++column)
            columns[column] = AddQuad(column);
        groupObject = MakeGameObject("Group");
        group = static_cast<LODGroup*>(AddComponentByClassName(*groupObject, "LODGroup", nullptr));
        std::vector<LODLevel> levels(kColumnsOfLevel.size());
        const float heights[3] = {0.5F, 0.25F, 0.1F};
        for (size_t level = 0; level < levels.size(); ++level)
        {
            // Heights fall from level to level. Each is the smallest share of the view's height at
            // which its level is still used.
            levels[level].screenRelativeHeight = heights[level];
            for (int column : kColumnsOfLevel[level])
                levels[level].renderers.push_back(LODRenderer{PPtr<Renderer>(columns[column])});
        }
        group->SetLODs(levels);
    }

    void TearDown() override
    {
        // Bias and maximum level belong to the manager and not to the scene, so they would carry
        // over into later tests if they were not put back.
        GetLODGroupManagerPtr()->SetLODBias(1.0F);
        GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    MeshRenderer* AddQuad(int column)
    {
        const std::string name = "Column" + std::to_string(column);
        GameObject* gameObject = MakeGameObject(name.c_str());
        gameObject->GetTransform()->SetPosition(Vector3f(kColumnX[column], 0, kQuadZ));
        gameObject->GetTransform()->SetLocalScale(Vector3f(kQuadSize, kQuadSize, 1));
        auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*gameObject, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*gameObject, "MeshRenderer", nullptr));
        filter->SetMesh(quad);
        Texture2D* texture = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        // The slot has to exist before a material can be assigned to index 0.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        return renderer;
    }

    // The pixel whose centre lies nearest the column's centre; its centre is inside the quad for
    // both cameras the tests use.
    int PixelColumnOf(int column) const
    {
        // Half the width of the view at the depth of the quads. Dividing by 360 instead of 180
        // turns the full field of view into half of it in radians: 60 degrees at depth 5 gives a
        // half height of 5 x 0.577 = 2.887, which the aspect ratio then widens.
        const float halfWidth = camera->GetOrthographic()
                                    ? camera->GetOrthographicSize() * kWidth / kHeight
                                    : kQuadZ * std::tan(camera->GetFieldOfView() * 3.14159265F / 360.0F) * kWidth /
                                          kHeight;
        // The result is not clamped and may lie outside the image, so a caller has to check it
        // unless all four columns are known to be in view.
        const float pixel = (kColumnX[column] / halfWidth + 1.0F) * 0.5F * kWidth;
        return static_cast<int>(std::floor(pixel));
    }

    // Which columns are white after rendering every camera: a bit per column.
    unsigned DrawnColumns()
    {
        FlushRendererUpdates();
        RenderAllCameras();
        // The quads are centred on y = 0, so the middle row crosses every one that is drawn.
        const std::vector<Pixel> row = ReadPixels(0, kHeight / 2, kWidth, 1);
        unsigned drawn = 0;
        for (int column = 0; column < 4; ++column)
        {
            const Pixel& p = row[static_cast<size_t>(PixelColumnOf(column))];
            // A value in between would mean a blended or partly covered pixel, and the bit below
            // would then be a guess.
            EXPECT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2])
                << "column " << column << " is either drawn or not: " << int(p[0]);
            if (p[0] > 127)
                drawn |= 1U << column;
        }
        return drawn;
    }

    // The columns drawn for a set of levels.
    static unsigned ColumnsOf(unsigned levels)
    {
        unsigned columns = 0;
        // Bits are combined with or, so a column listed in several levels counts once. Level 0
        // gives columns 0 and 3, 0b1001; level 2 gives columns 2 and 3, 0b1100.
        for (size_t level = 0; level < kColumnsOfLevel.size(); ++level)
            if ((levels & (1U << level)) != 0)
                for (int column : kColumnsOfLevel[level])
                    columns |= 1U << column;
        return columns;
    }

    Shader* shader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* columns[4] = {};
    GameObject* groupObject = nullptr;
    LODGroup* group = nullptr;
};

TEST_F(LODGroupDrawingTest, ThePerspectiveCameraDrawsTheLevelsItsDistanceSelects)
{
    // The group is 1 unit high: with 2 tan(30 degrees) = 1.1547 per unit of distance, level i is
    // drawn while 1 / (1.1547 d) >= height i, so level 0 up to d = 1.732, level 1 up to 3.464,
    // level 2 up to 8.66, nothing beyond.
    struct Case
    {
        const char* what;
        float distance;
        float scale;
        float bias;
        int maximumLODLevel;
        int forced; // -2: not forced
        unsigned levels;
    };
    // The relative height is scale x bias / (1.1547 d). At distance 3 it is 0.289, between 0.25
    // and 0.5, so level 1; doubled by scale or bias it is 0.577, so level 0. The maximum level is
    // a lower bound on the index: it turns level 0 into 1 but leaves level 2 alone. The order of
    // the last two rows matters, because a forced level stays until -1 releases it.
    const Case cases[] = {
        {"near: level 0", 1.0F, 1, 1, 0, -2, 0b001},
        {"level 1", 3.0F, 1, 1, 0, -2, 0b010},
        {"level 2 (column 3 listed twice)", 6.0F, 1, 1, 0, -2, 0b100},
        {"beyond every level", 20.0F, 1, 1, 0, -2, 0},
        {"maximum LOD level 1", 1.0F, 1, 1, 1, -2, 0b010},
        {"maximum LOD level 1, far", 6.0F, 1, 1, 1, -2, 0b100},
        {"scale 2 doubles every switch distance", 3.0F, 2, 1, 0, -2, 0b001},
        {"bias 2 doubles every switch distance", 3.0F, 1, 2, 0, -2, 0b001},
        {"level 1 forced", 20.0F, 1, 1, 0, 1, 0b010},
        {"forcing removed", 20.0F, 1, 1, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        groupObject->GetTransform()->SetPosition(Vector3f(0, 0, c.distance));
        groupObject->GetTransform()->SetLocalScale(Vector3f(c.scale, c.scale, c.scale));
        GetLODGroupManagerPtr()->SetLODBias(c.bias);
        GetLODGroupManagerPtr()->SetMaximumLODLevel(c.maximumLODLevel);
        // Rows with -2 make no call at all, so whatever was forced before them stays in effect.
        if (c.forced != -2)
            group->ForceLOD(c.forced);
        EXPECT_EQ(DrawnColumns(), ColumnsOf(c.levels)) << c.what;
    }
}

// Without perspective the distance drops out. Size 3 gives 1 / 6 = 0.167 and level 2 at distance 1
// as well as 50; size 1.5 gives 0.333 and level 1; size 6 gives 0.083, below every level.
TEST_F(LODGroupDrawingTest, AnOrthographicCameraSelectsByItsSizeAlone)
{
    // f = 2 x size: level i is drawn while 1 / f >= height i, wherever the group is.
    camera->SetOrthographic(true);
    struct Case
    {
        float orthographicSize;
        float distance;
        unsigned levels;
    };
    const Case cases[] = {{3.0F, 1.0F, 0b100}, {3.0F, 50.0F, 0b100}, {1.5F, 50.0F, 0b010}, {6.0F, 1.0F, 0}};
    for (const Case& c : cases)
    {
        camera->SetOrthographicSize(c.orthographicSize);
        groupObject->GetTransform()->SetPosition(Vector3f(0, 0, c.distance));
        // The smaller camera sees only the middle columns.
        unsigned seen = 0;
        // Notes which columns have their pixel inside the image at this camera size.
        for (int column = 0; column < 4; ++column)
            if (PixelColumnOf(column) >= 0 && PixelColumnOf(column) < kWidth)
                seen |= 1U << column;
        // DrawnColumns reads a pixel for all four columns and would index past the row here. This
        // branch repeats its steps for the columns in view and masks the expectation in the same
        // way.
        if (seen != 0b1111)
        {
            FlushRendererUpdates();
            RenderAllCameras();
            const std::vector<Pixel> row = ReadPixels(0, kHeight / 2, kWidth, 1);
            unsigned drawn = 0;
            for (int column = 0; column < 4; ++column)
                if ((seen & (1U << column)) != 0 && row[static_cast<size_t>(PixelColumnOf(column))][0] > 127)
                    drawn |= 1U << column;
            EXPECT_EQ(drawn, ColumnsOf(c.levels) & seen) << "size " << c.orthographicSize;
            continue;
        }
        EXPECT_EQ(DrawnColumns(), ColumnsOf(c.levels)) << "size " << c.orthographicSize << " at " << c.distance;
    }
}

// A disabled group still holds its renderers back, whereas an inactive one lets go of them and
// they draw as if they had no group. The quads stay active throughout, since their objects are
// separate from the group's.
TEST_F(LODGroupDrawingTest, ADisabledGroupDrawsNoneOfItsRenderersAndAnInactiveOneDrawsAll)
{
    groupObject->GetTransform()->SetPosition(Vector3f(0, 0, 1));
    EXPECT_EQ(DrawnColumns(), ColumnsOf(0b001));
    group->SetEnabled(false);
    EXPECT_EQ(DrawnColumns(), 0U);
    // The component is still disabled at this point, so being inactive takes precedence over being
    // disabled.
    groupObject->SetActive(false);
    EXPECT_EQ(DrawnColumns(), 0b1111U);
    groupObject->SetActive(true);
    // Both the object and the component have to be switched on again before the selection by
    // distance returns, here level 0 at distance 1.
    group->SetEnabled(true);
    EXPECT_EQ(DrawnColumns(), ColumnsOf(0b001));
}
} // namespace
