#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Scene/TrailRenderer.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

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
} // namespace
