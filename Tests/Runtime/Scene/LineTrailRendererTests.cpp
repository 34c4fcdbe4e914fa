#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/TrailRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Scene/PlayerLoopDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
double s_Time = 0;
double CurrentTime()
{
    return s_Time;
}

class LineTrailRendererTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGameTimeHooks(GameTimeHooks{CurrentTime, nullptr}); }
    void TearDown() override
    {
        for (size_t i = 0; i < m_GameObjects.size(); ++i)
            if (Object::FindLoaded(m_IDs[i]) == m_GameObjects[i])
                DestroyGameObjectHierarchy(*m_GameObjects[i]);
        UpdateQueuedRenderers();
        SetGameTimeHooks(GameTimeHooks{});
        if (m_Delayed != nullptr)
        {
            ManagerTable::SetManager(kDelayedCallManagerSlot, nullptr);
            DestroyObjectNow(m_Delayed);
        }
    }
    template <class T>
    T* Make(const char* className)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Strip", {});
        m_GameObjects.push_back(gameObject);
        m_IDs.push_back(gameObject->GetInstanceID());
        return static_cast<T*>(AddComponentByClassName(*gameObject, className, nullptr));
    }

    std::vector<Vorta::GameObject*> m_GameObjects;
    std::vector<int> m_IDs;
    DelayedCallManager* m_Delayed = nullptr;
};

TEST_F(LineTrailRendererTest, LinePointsVisibilityAndBounds)
{
    LineRenderer* line = Make<LineRenderer>("LineRenderer");
    // A reset line: a unit segment along z in world space, white.
    EXPECT_TRUE(line->GetUseWorldSpace());
    ASSERT_EQ(line->GetPositions().size(), 2u);
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(line->GetParameters().startColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(line->GetVisibilitySwitch());

    LogCapture log;
    line->SetVertexCount(1);
    EXPECT_FALSE(line->GetVisibilitySwitch()); // one point: not in the scene
    line->SetVertexCount(-3);
    EXPECT_EQ(log.Count("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"), 1);
    EXPECT_TRUE(line->GetPositions().empty());
    line->SetVertexCount(2);
    EXPECT_TRUE(line->GetVisibilitySwitch());
    line->SetPosition(2, Vector3f(5, 5, 5));
    EXPECT_EQ(log.Count("LineRenderer.SetPosition index out of bounds!"), 1);
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 0, 0));

    // Widths do not widen the bounds.
    line->SetPosition(1, Vector3f(1, 0, 0));
    line->SetWidth(10, 10);
    const TransformInfo& info = line->GetTransformInfo();
    EXPECT_EQ(info.worldAABB.GetExtent().y, 0.0f);
    EXPECT_FLOAT_EQ(info.worldAABB.GetExtent().x, 0.5f);
    // A local-space line follows its transform.
    line->GetGameObject()->GetComponent<Transform>()->SetPosition(Vector3f(0, 3, 0));
    line->SetUseWorldSpace(false);
    EXPECT_FLOAT_EQ(line->GetTransformInfo().worldAABB.GetCenter().y, 3.0f);
}

TEST_F(LineTrailRendererTest, TrailRecordsSpacedPointsAgesThemAndDestroysItsObject)
{
    m_Delayed = CreateObjectFromCode<DelayedCallManager>();
    ManagerTable::SetManager(kDelayedCallManagerSlot, m_Delayed);
    TrailRenderer* trail = Make<TrailRenderer>("TrailRenderer");
    Transform* transform = trail->GetGameObject()->GetComponent<Transform>();
    UpdateQueuedRenderers();
    ASSERT_EQ(trail->GetPoints().size(), 1u);
    // Moving 0.04 a frame with a minimum distance of 0.1: a point every third frame.
    std::vector<size_t> counts;
    for (int frame = 1; frame <= 6; ++frame)
    {
        s_Time = frame * 0.1;
        transform->SetPosition(Vector3f(0.04f * frame, 0, 0));
        UpdateQueuedRenderers();
        counts.push_back(trail->GetPoints().size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 2, 2, 2, 3}));
    // The bounds grow by half the larger width around the newest point.
    trail->SetStartWidth(2);
    transform->SetPosition(Vector3f(1, 0, 0));
    UpdateQueuedRenderers();
    EXPECT_FLOAT_EQ(trail->GetStoredBounds()[3], 2.0f);

    // Points recorded at time 0.3 live until the first refresh after 5.3.
    s_Time = 5.3;
    UpdateQueuedRenderers();
    const size_t before = trail->GetPoints().size();
    s_Time = 5.31;
    UpdateQueuedRenderers();
    EXPECT_LT(trail->GetPoints().size(), before);
    // A shorter time from a script takes effect at the next refresh.
    trail->SetAutodestruct(true);
    trail->SetTime(0.1f);
    const int id = trail->GetGameObject()->GetInstanceID();
    UpdateQueuedRenderers();
    EXPECT_LE(trail->GetPoints().size(), 1u);
    m_Delayed->Update(kRunFixedFrameRate | kRunDynamicFrameRate);
    EXPECT_EQ(Object::FindLoaded(id), nullptr); // died out after having a trail: destroyed
}

// Strips drawn by the real device through the real player loop: an orthographic camera at
// z = -10 sees x -8..8 and y -4..4 as 64 x 32 pixels (4 pixels a unit) on black, and each frame
// it presents is read back.
class StripDrawingTest : public LineTrailRendererTest
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;
    static constexpr float kPixelsPerUnit = 4.0f;

    void SetUp() override
    {
        LineTrailRendererTest::SetUp();
        const std::string error = m_Drawing.Open(kWidth, kHeight);
        ASSERT_EQ(error, "");

        // Vertex colours blended by their alpha over the black picture, both faces drawn.
        m_Shader = CreateObjectFromCode<Shader>(kMemShader);
        m_Shader->Reset();
        ASSERT_TRUE(m_Shader->SetScript(LabeledString(
            "Shader \"Test/Strip\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { "
            "Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
            "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } "
            "SetTexture[_MainTex] { combine primary } } } }")));
        m_Material = Material::CreateMaterial(m_Shader, 0);

        Vorta::GameObject* cameraObject = PlayerLoopDrawing::MakeCamera(4, ColorRGBAf(0, 0, 0, 1));
        m_GameObjects.push_back(cameraObject);
        m_IDs.push_back(cameraObject->GetInstanceID());
    }
    void TearDown() override
    {
        LineTrailRendererTest::TearDown();
        if (m_Material != nullptr)
            DestroyObjectNow(m_Material);
        if (m_Shader != nullptr)
            DestroyObjectNow(m_Shader);
        m_Drawing.Close();
    }

    template <class T>
    T* MakeDrawn(const char* className)
    {
        T* renderer = Make<T>(className);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material->GetInstanceID(), 0);
        return renderer;
    }

    // One frame of the player loop at game time `time`; the frame it presented.
    const std::vector<uint8_t>& RunFrame(double time)
    {
        s_Time = time;
        PlayerLoop();
        return m_Drawing.LastFrame();
    }
    static int Red(const std::vector<uint8_t>& frame, int px, int py)
    {
        return frame[(size_t(py) * kWidth + px) * 4];
    }
    static int Blue(const std::vector<uint8_t>& frame, int px, int py)
    {
        return frame[(size_t(py) * kWidth + px) * 4 + 2];
    }
    static bool Lit(const std::vector<uint8_t>& frame, int px, int py)
    {
        return Red(frame, px, py) > 8 || Blue(frame, px, py) > 8;
    }
    // The lit stretch (units) of column px, from its lowest to its highest y, or of row py, from
    // its left to its right x; first > second when nothing in it is lit.
    static std::pair<float, float> LitSpan(const std::vector<uint8_t>& frame, int line, bool column)
    {
        const int length = column ? kHeight : kWidth;
        int first = length, last = -1;
        for (int k = 0; k < length; ++k)
            if (column ? Lit(frame, line, k) : Lit(frame, k, line))
            {
                first = std::min(first, k);
                last = k;
            }
        const float origin = column ? -4.0f : -8.0f;
        return {first / kPixelsPerUnit + origin, (last + 1) / kPixelsPerUnit + origin};
    }
    static std::pair<float, float> LitSpanOfColumn(const std::vector<uint8_t>& frame, int px)
    {
        return LitSpan(frame, px, true);
    }
    static std::pair<float, float> LitSpanOfRow(const std::vector<uint8_t>& frame, int py)
    {
        return LitSpan(frame, py, false);
    }
    static float ColumnCentre(int px) { return (px + 0.5f) / kPixelsPerUnit - 8.0f; }

    PlayerLoopDrawing m_Drawing;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(StripDrawingTest, LinesDrawTheirWidthsCornersAndSpaceOnScreen)
{
    // A column of pixels and the y range (units) the ribbon covers there; low > high: nothing lit.
    struct Column
    {
        int px;
        float low, high;
    };
    struct Case
    {
        const char* name;
        std::vector<Vector3f> points;
        float startWidth, endWidth;
        bool worldSpace;
        Vector3f objectPosition;
        std::vector<Column> columns;
    };
    const Case cases[] = {
        {"constant width",
         {{-6, 0, 0}, {6, 0, 0}}, 1, 1, true, {0, 0, 0},
         {{2, 1, 0}, {10, -0.5f, 0.5f}, {32, -0.5f, 0.5f}, {53, -0.5f, 0.5f}, {61, 1, 0}}},
        // The width runs from 2 at the first point to 0 at the last, linearly in t.
        {"tapering",
         {{-6, 0, 0}, {6, 0, 0}}, 2, 0, true, {0, 0, 0},
         {{10, -0.948f, 0.948f}, {32, -0.49f, 0.49f}, {48, -0.156f, 0.156f}}},
        // At the corner the side vector follows the second segment, so the first segment's
        // ribbon narrows to the corner (about half as wide halfway along) while the vertical
        // one keeps its width from the corner to its end.
        {"corner",
         {{-6, -2, 0}, {0, -2, 0}, {0, 3, 0}}, 1, 1, true, {0, 0, 0},
         {{10, -2.45f, -1.55f}, {19, -2.28f, -1.74f}, {31, -2.05f, 3}, {33, -2, 3}, {35, 1, 0}}},
        {"local space follows the transform",
         {{-2, 0, 0}, {2, 0, 0}}, 1, 1, false, {3, 1, 0},
         {{21, 1, 0}, {45, 0.5f, 1.5f}}},
        {"world space ignores the transform",
         {{-2, 0, 0}, {2, 0, 0}}, 1, 1, true, {3, 1, 0},
         {{33, -0.5f, 0.5f}, {45, 1, 0}}},
        {"one point draws nothing", {{0, 0, 0}}, 1, 1, true, {0, 0, 0}, {{32, 1, 0}}},
        {"two points at one place draw nothing", {{1, 1, 0}, {1, 1, 0}}, 1, 1, true, {0, 0, 0}, {{36, 1, 0}}},
    };
    double time = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LineRenderer* line = MakeDrawn<LineRenderer>("LineRenderer");
        line->GetGameObject()->GetComponent<Transform>()->SetPosition(c.objectPosition);
        line->SetUseWorldSpace(c.worldSpace);
        line->SetWidth(c.startWidth, c.endWidth);
        line->SetVertexCount(static_cast<int>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            line->SetPosition(static_cast<int>(i), c.points[i]);
        const std::vector<uint8_t>& frame = RunFrame(time += 0.1);
        ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
        for (const Column& column : c.columns)
        {
            const std::pair<float, float> lit = LitSpanOfColumn(frame, column.px);
            if (column.low > column.high)
            {
                EXPECT_GT(lit.first, lit.second) << "column " << column.px << " is lit";
                continue;
            }
            // A pixel is lit when its centre is covered: a quarter unit either way.
            EXPECT_NEAR(lit.first, column.low, 0.26f) << "column " << column.px;
            EXPECT_NEAR(lit.second, column.high, 0.26f) << "column " << column.px;
        }
        DestroyGameObjectHierarchy(*line->GetGameObject());
    }
}

TEST_F(StripDrawingTest, ALineRunsFromItsStartColourToItsEndColour)
{
    LineRenderer* line = MakeDrawn<LineRenderer>("LineRenderer");
    line->SetPosition(0, Vector3f(-6, 0, 0));
    line->SetPosition(1, Vector3f(6, 0, 0));
    line->SetColors(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255));
    const std::vector<uint8_t>& frame = RunFrame(0.1);
    ASSERT_FALSE(frame.empty());
    for (int px : {10, 24, 32, 40, 53})
    {
        const float t = (ColumnCentre(px) + 6) / 12;
        EXPECT_NEAR(Red(frame, px, 16), 255 * (1 - t), 3) << "column " << px;
        EXPECT_NEAR(Blue(frame, px, 16), 255 * t, 3) << "column " << px;
    }
    // The reset line runs along z, straight at the camera: seen end-on it covers nothing.
    line->SetPosition(0, Vector3f(0, 0, 0));
    line->SetPosition(1, Vector3f(0, 0, 1));
    const std::vector<uint8_t>& endOn = RunFrame(0.2);
    for (int py = 0; py < kHeight; ++py)
        EXPECT_GT(LitSpanOfRow(endOn, py).first, LitSpanOfRow(endOn, py).second) << "row " << py;
}

// The object moves 3 units a frame for five frames (a frame is 0.1 s of game time) and stops;
// points live 0.45 s. The ribbon fades from the object to its oldest point through the colour
// keys, and once the object stops it shrinks from the oldest end, frame by frame, until the
// trail has died out and its game object is destroyed.
TEST_F(StripDrawingTest, ATrailFadesAlongItsLengthAndShrinksFromItsOldestEndAsItsPointsExpire)
{
    m_Delayed = CreateObjectFromCode<DelayedCallManager>();
    ManagerTable::SetManager(kDelayedCallManagerSlot, m_Delayed);
    TrailRenderer* trail = MakeDrawn<TrailRenderer>("TrailRenderer");
    trail->SetTime(0.45f);
    trail->SetAutodestruct(true);
    // White, its alpha falling from 255 at the object to 127 at the oldest point.
    for (int k = 0; k < 5; ++k)
        trail->GetColors().keys[k] = ColorRGBA32(255, 255, 255, uint8_t(255 - 32 * k));
    Transform* transform = trail->GetGameObject()->GetComponent<Transform>();
    const int id = trail->GetGameObject()->GetInstanceID();

    struct Frame
    {
        float objectX;
        float tail, head; // the lit stretch of the ribbon's middle row; tail > head: nothing
    };
    const Frame frames[] = {{-6, 1, 0}, {-3, -6, -3}, {0, -6, 0}, {3, -6, 3}, {6, -6, 6},
                            {6, -3, 6}, {6, 0, 6},    {6, 3, 6},  {6, 1, 0}};
    std::vector<int> fadeAtZero; // red of the pixel right of x = 0, from the fifth frame on
    for (int k = 0; k < int(std::size(frames)); ++k)
    {
        SCOPED_TRACE("frame " + std::to_string(k));
        transform->SetPosition(Vector3f(frames[k].objectX, 0, 0));
        const std::vector<uint8_t>& frame = RunFrame(0.1 * k);
        ASSERT_FALSE(frame.empty());
        const std::pair<float, float> lit = LitSpanOfRow(frame, 16);
        if (frames[k].tail > frames[k].head)
            EXPECT_GT(lit.first, lit.second);
        else
        {
            EXPECT_NEAR(lit.first, frames[k].tail, 0.26f);
            EXPECT_NEAR(lit.second, frames[k].head, 0.26f);
            // One unit wide at the head.
            const std::pair<float, float> across = LitSpanOfColumn(frame, int((frames[k].head + 8) * 4) - 2);
            EXPECT_NEAR(across.first, -0.5f, 0.26f);
            EXPECT_NEAR(across.second, 0.5f, 0.26f);
        }
        if (k == 4)
        {
            // Five points at t = 0, 0.25, 0.5, 0.75, 1 (x = 6, 3, 0, -3, -6) take keys 0 to 3 and
            // key 3 moved 255/256 of the way to key 4; blended over black, red is the alpha.
            for (int px : {8, 20, 32, 44})
            {
                const float x = ColumnCentre(px);
                const float point = (6 - x) / 3; // index along the trail, newest first
                const float alpha = 255 - 32 * point;
                EXPECT_NEAR(Red(frame, px, 16), alpha, 3) << "column " << px;
            }
        }
        if (k >= 4)
            fadeAtZero.push_back(Red(frame, 32, 16));
    }
    // At one place the ribbon gets fainter as the trail ages, then goes.
    ASSERT_EQ(fadeAtZero.size(), 5u);
    EXPECT_NEAR(fadeAtZero[0], 192, 3);
    EXPECT_NEAR(fadeAtZero[1], 171, 3);
    EXPECT_NEAR(fadeAtZero[2], 130, 3);
    EXPECT_LT(fadeAtZero[3], 9);
    EXPECT_LT(fadeAtZero[4], 9);
    // The trail died out after having had points: its object goes at the delayed calls' next run.
    EXPECT_NE(Object::FindLoaded(id), nullptr);
    RunFrame(0.9);
    EXPECT_EQ(Object::FindLoaded(id), nullptr);
}
} // namespace
