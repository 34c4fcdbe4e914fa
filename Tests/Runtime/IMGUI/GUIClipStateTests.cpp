/*
 * Checks how GUIClipState turns screen coordinates into the local coordinates of nested clips and
 * back, and what it loads into the graphics device. Begin opens the root clip, Push and Pop change
 * the stack and rewrite the event's mouse position and delta in place, and End puts the screen
 * values back, so the same event object has to go through the whole sequence. Tests of the
 * projection and the clip matrix run on a fixture with a null device and a fixed screen, because
 * those results are read back from global device state. Messages are read through LogCapture,
 * which must exist before the call that logs.
 */
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
// Raw values of GUIInputEvent::type. The tests need these four because a scroll keeps its delta, a
// repaint loads the projection, and a used event skips the balance check in End, while a mouse
// press takes the plain path.
constexpr int kMouseDown = 0;
constexpr int kScrollWheel = 6;
constexpr int kRepaint = 7;
constexpr int kUsed = 12;
// "_GUIClipTextureMatrix" among the device's built-in matrices.
constexpr int kGUIClipTextureMatrix = 13;

// Sets just the type, the mouse position and the delta; other fields keep what the default
// constructor gives them.
GUIInputEvent MakeEvent(int type, float x, float y, float dx = 0.0F, float dy = 0.0F)
{
    GUIInputEvent event;
    event.type = type;
    event.mousePosition.x = x;
    event.mousePosition.y = y;
    event.delta.x = dx;
    event.delta.y = dy;
    return event;
}

// Uses EXPECT rather than ASSERT so that one wrong component does not hide the others. A failure
// is reported at a line in this helper, so callers that loop over cases add SCOPED_TRACE to tell
// which case it was.
void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

// A screen of a fixed size.
class FixedScreen : public ScreenManager
{
public:
    FixedScreen(int width, int height) { SetSize(width, height); }
};

// A device and a screen for the projection and the clip matrix, removed again afterwards.
class GUIClipDeviceTest : public ::testing::Test
{
protected:
    // If the device cannot be created, the ASSERT leaves SetUp and GoogleTest skips the test body
    // but still calls TearDown, which therefore has to cope with a screen that was never
    // installed.
    void SetUp() override
    {
        ASSERT_TRUE(CreateNullGfxDevice(320, 240));
        m_Screen = std::make_unique<FixedScreen>(320, 240);
        SetScreenManager(m_Screen.get());
    }
    // The global pointers are cleared before the objects behind them go away. The device has to be
    // fetched before SetGfxDevice(nullptr), since afterwards the global no longer leads to it and
    // it could not be deleted.
    void TearDown() override
    {
        SetScreenManager(nullptr);
        GfxDevice* device = GetGfxDevicePtr();
        SetGfxDevice(nullptr);
        delete device;
    }
    // The clip matrix applied to a point of the rectangle's plane.
    static std::pair<float, float> ClipTextureCoordinate(float x, float y)
    {
        // Reads just the scale on the diagonal and the translation in column 3, which is enough
        // for a clip matrix without rotation. For the rectangle (20, 10, 80, 40) the x scale is
        // 0.875 / 80 = 0.0109375 and the offset -0.15625, so x = 100 gives 1.09375 - 0.15625 =
        // 0.9375.
        const Matrix4x4f& m = GetGfxDevice().GetBuiltinParamValues().matrices[kGUIClipTextureMatrix];
        return {m.Get(0, 0) * x + m.Get(0, 3), m.Get(1, 1) * y + m.Get(1, 3)};
    }
    // Owns the screen; the global screen manager holds just the raw pointer, so TearDown must
    // clear that before this member is destroyed.
    std::unique_ptr<ScreenManager> m_Screen;
};
} // namespace

TEST(GUIClipStateTest, BeginMakesRootLocalCoordinatesEqualScreenCoordinates)
{
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kMouseDown, 30.0F, 40.0F, 2.0F, 3.0F);
    clip.Begin(event);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 30.0F);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 40.0F);
    EXPECT_FLOAT_EQ(event.delta.x, 2.0F);
    EXPECT_FLOAT_EQ(event.delta.y, 3.0F);
    // The root clip reaches far beyond any screen, from -10000 to 30000 on both axes, so points
    // with negative coordinates such as (12.5, -7) below still lie inside it and pass through
    // unchanged.
    ExpectRect(clip.GetVisibleRect(), -10000.0F, -10000.0F, 40000.0F, 40000.0F);
    EXPECT_TRUE(clip.GetEnabled());
    const Vector2f point = clip.Clip(Vector2f(12.5F, -7.0F));
    EXPECT_FLOAT_EQ(point.x, 12.5F);
    EXPECT_FLOAT_EQ(point.y, -7.0F);
}

// A pushed rectangle is moved by its parent's screen origin and then cut at the parent's edges.
// What is cut off at the left or top goes into the scroll offset, so local coordinates keep their
// origin although the visible rectangle starts later.
TEST(GUIClipStateTest, NestedPushesCutAtTheParentAndCarryTheCutIntoTheScrollOffset)
{
    struct Case
    {
        const char* name;
        Rectf outer;
        Rectf inner;
        // The expected rectangle on screen after the cut, while the scroll values below are the
        // expected offset. The visible area in local coordinates starts at minus that offset.
        Rectf physical;
        float scrollX;
        float scrollY;
    };
    // In the second row the inner clip spans y from 10 - 5 = 5 to 75 on screen, and the outer one
    // from 10 to 60. The cut leaves y = 10 with height 50, and the 5 pixels lost at the top become
    // scroll y = -5. In the fourth row x = 10 + 200 = 210 is beyond the right edge at 110, so the
    // width drops to 0 while x stays where it is.
    const Case cases[] = {
        // Local x 0 of the nested clip stays 20 pixels left of its visible left edge.
        {"cut on the left", {10, 10, 100, 50}, {-20, 0, 50, 10}, {10, 10, 30, 10}, -20, 0},
        {"cut at the top and bottom", {10, 10, 100, 50}, {5, -5, 20, 70}, {15, 10, 20, 50}, 0, -5},
        {"inside", {10, 10, 100, 50}, {5, 5, 20, 20}, {15, 15, 20, 20}, 0, 0},
        // Wholly outside: no width, so drawing into it is cut completely.
        {"outside on the right", {10, 10, 100, 50}, {200, 0, 30, 10}, {210, 10, 0, 10}, 0, 0},
        {"outside below", {10, 10, 100, 50}, {0, 80, 30, 10}, {10, 90, 30, 0}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIClipState clip;
        GUIInputEvent event = MakeEvent(kMouseDown, 0.0F, 0.0F);
        clip.Begin(event);
        clip.Push(event, c.outer, Vector2f(), Vector2f(), false);
        ExpectRect(clip.GetTopmostRect(), c.outer.x, c.outer.y, c.outer.width, c.outer.height);
        clip.Push(event, c.inner, Vector2f(), Vector2f(), false);
        ExpectRect(clip.GetTopmostRect(), c.physical.x, c.physical.y, c.physical.width, c.physical.height);
        // GetTopRect gives the rectangle as it was pushed, uncut and relative to the parent,
        // whereas GetTopmostRect above gives the cut one on screen.
        ExpectRect(clip.GetTopRect(), c.inner.x, c.inner.y, c.inner.width, c.inner.height);
        ExpectRect(clip.GetVisibleRect(), -c.scrollX, -c.scrollY, c.physical.width, c.physical.height);
    }
}

TEST(GUIClipStateTest, LocalMouseAndVisibleAreaFollowThePushedClips)
{
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kMouseDown, 50.0F, 30.0F, 4.0F, -2.0F);
    clip.Begin(event);
    clip.Push(event, Rectf{10, 10, 100, 50}, Vector2f(), Vector2f(), false);
    // The outer clip starts at (10, 10), so the mouse at (50, 30) becomes (40, 20). The delta is a
    // difference of two positions, so the origin drops out and it stays as it was.
    EXPECT_FLOAT_EQ(event.mousePosition.x, 40.0F);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 20.0F);
    EXPECT_FLOAT_EQ(event.delta.x, 4.0F);
    EXPECT_FLOAT_EQ(event.delta.y, -2.0F);
    EXPECT_TRUE(clip.GetEnabled());
    // The mouse lies right of a nested clip: outside its visible area.
    clip.Push(event, Rectf{0, 0, 20, 20}, Vector2f(), Vector2f(), false);
    EXPECT_FALSE(clip.GetEnabled());
    // The nested clip has its origin at the parent's, so the local mouse does not move; it is
    // disabled because 40 lies beyond its width of 20. Pop works the state out again for the
    // parent.
    EXPECT_FLOAT_EQ(event.mousePosition.x, 40.0F);
    clip.Pop(event);
    EXPECT_TRUE(clip.GetEnabled());
    clip.Pop(event);
    // End has to write the screen position back, as the event may be used again after the clips
    // are gone.
    clip.End(event);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 50.0F);
    EXPECT_FLOAT_EQ(event.mousePosition.y, 30.0F);
    EXPECT_FLOAT_EQ(event.delta.x, 4.0F);
}

TEST(GUIClipStateTest, AScrollWheelEventKeepsItsDeltaWhileOthersGetItInLocalCoordinates)
{
    Matrix4x4f doubled;
    // With a scale of 2, local values are half the screen values: the position 40 becomes 20 for
    // both event types, and the delta (6, 8) becomes (3, 4) for the mouse press alone.
    doubled.SetScale(Vector3f(2.0F, 2.0F, 1.0F));
    for (int type : {kMouseDown, kScrollWheel})
    {
        SCOPED_TRACE(type);
        GUIClipState clip;
        GUIInputEvent event = MakeEvent(type, 40.0F, 40.0F, 6.0F, 8.0F);
        clip.Begin(event);
        clip.SetMatrix(event, doubled);
        EXPECT_FLOAT_EQ(event.delta.x, type == kScrollWheel ? 6.0F : 3.0F);
        EXPECT_FLOAT_EQ(event.delta.y, type == kScrollWheel ? 8.0F : 4.0F);
        EXPECT_FLOAT_EQ(event.mousePosition.x, 20.0F);
    }
}

TEST(GUIClipStateTest, ClipRectUsesTheGlobalScrollOffsetAndTheOthersTheInnermost)
{
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kMouseDown, 0.0F, 0.0F);
    clip.Begin(event);
    clip.Push(event, Rectf{10, 10, 200, 200}, Vector2f(-5.0F, -3.0F), Vector2f(), false);
    clip.Push(event, Rectf{20, 20, 100, 100}, Vector2f(-7.0F, -1.0F), Vector2f(), false);
    // Innermost physical rect: x = 20 + 10 + (-5) = 25, y = 20 + 10 + (-3) = 27.
    ExpectRect(clip.GetTopmostRect(), 25.0F, 27.0F, 100.0F, 100.0F);
    const Rectf local{1.0F, 2.0F, 3.0F, 4.0F};
    // UnclipRect adds the physical origin and the innermost scroll: x = 1 + 25 - 7 = 19, y = 2 +
    // 27 - 1 = 28.
    ExpectRect(clip.UnclipRect(local), 1 + 25 - 7, 2 + 27 - 1, 3, 4);
    // Global scroll (-12, -4).
    ExpectRect(clip.ClipRect(local), 1 - 25 + 12, 2 - 27 + 4, 3, 4);
    // ClipRect above subtracts the sum of both scrolls instead, so it does not undo UnclipRect
    // inside nested scrolled clips: x = 19 would come back as 19 - 25 + 12 = 6 and not 1, off by
    // the outer scroll of 5. Unclip of a point agrees with UnclipRect.
    const Vector2f unclipped = clip.Unclip(Vector2f(1.0F, 2.0F));
    EXPECT_FLOAT_EQ(unclipped.x, 1 + 25 - 7);
    EXPECT_FLOAT_EQ(unclipped.y, 2 + 27 - 1);
}

// At the root, whose offsets cancel, under any invertible matrix; inside a group, whose offsets
// are added outside the matrix, under the identity.
TEST(GUIClipStateTest, ClipOfUnclipGivesThePointBackUnderInvertibleMatrices)
{
    // The fixed seed makes the generator give the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937 random(20261229);
    std::uniform_real_distribution<float> value(-2.0F, 2.0F);
    std::uniform_real_distribution<float> coordinate(-300.0F, 300.0F);
    int tried = 0;
    while (tried < 200)
    {
        Matrix4x4f m;
        // Just the first two rows are filled; the others keep the identity from the default
        // constructor. Column 3 is the translation and takes the wider range.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                m.Get(row, column) = column == 3 ? coordinate(random) : value(random);
        Matrix4x4f inverse;
        const float det = m.Get(0, 0) * m.Get(1, 1) - m.Get(0, 1) * m.Get(1, 0);
        // A small determinant would magnify rounding errors beyond the tolerances below, so such
        // matrices are thrown away without counting as tried. At 0.1 the entries of the inverse
        // reach at most about 2 / 0.1 = 20.
        if (std::fabs(det) < 0.1F || !InvertMatrixByElimination(m, inverse))
            continue;
        ++tried;
        GUIClipState clip;
        GUIInputEvent event = MakeEvent(kMouseDown, 0.0F, 0.0F);
        clip.Begin(event);
        clip.SetMatrix(event, m);
        const Vector2f p(coordinate(random), coordinate(random));
        const Vector2f back = clip.Clip(clip.Unclip(p));
        EXPECT_NEAR(back.x, p.x, 1e-2F);
        EXPECT_NEAR(back.y, p.y, 1e-2F);
        // The matrix has to go back to the identity before the push, because the round trip holds
        // in a group just under the identity.
        clip.SetMatrix(event, Matrix4x4f());
        clip.Push(event, Rectf{15, 25, 400, 300}, Vector2f(-4.0F, 6.0F), Vector2f(), false);
        const Vector2f inGroup = clip.Clip(clip.Unclip(p));
        EXPECT_NEAR(inGroup.x, p.x, 1e-3F);
        EXPECT_NEAR(inGroup.y, p.y, 1e-3F);
    }
}

TEST(GUIClipStateTest, AMatrixThatCannotBeInvertedIsRefusedWithItsWarning)
{
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kMouseDown, 0.0F, 0.0F);
    clip.Begin(event);
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(3.0F, 3.0F, 1.0F));
    // A valid scale of 3 is set first so that a refusal can be told from a reset: the value read
    // back must be 3, neither the identity's 1 nor the refused 0.
    clip.SetMatrix(event, scaled);
    for (const Vector3f& zeroScale : {Vector3f(0, 1, 1), Vector3f(1, 0, 1), Vector3f(1, 1, 0)})
    {
        // A new capture in each round makes each of the three matrices raise the warning itself;
        // one capture around the loop would be satisfied by the first.
        LogCapture log;
        Matrix4x4f flat;
        flat.SetScale(zeroScale);
        clip.SetMatrix(event, flat);
        EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                                 "Did you scale by 0 on Z-axis?"));
        EXPECT_FLOAT_EQ(clip.GetMatrix().Get(0, 0), 3.0F);
        EXPECT_FLOAT_EQ(clip.GetMatrix().Get(2, 2), 1.0F);
    }
}

TEST(GUIClipStateTest, UnbalancedStacksAreReportedAsTheirKind)
{
    struct Case
    {
        const char* name;
        int pushes;
        int pops;
        int type;
        const char* error;
        bool mouseRestored;
    };
    // The table stores these very pointers, so comparing c.error with kMorePushes further down
    // compares addresses. A null error equals neither and so expects no message.
    const char* const kMorePops =
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";
    const char* const kMorePushes =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
    const Case cases[] = {
        {"balanced", 1, 1, kMouseDown, nullptr, true},
        {"one push too many", 2, 1, kMouseDown, kMorePushes, true},
        // Used events skip the check.
        {"too many pushes in a used event", 2, 0, kUsed, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIClipState clip;
        GUIInputEvent event = MakeEvent(c.type, 50.0F, 50.0F);
        // Begin puts the root on the stack, so the second row holds 1 + 2 - 1 = 2 entries when End
        // runs, one more than the root it expects.
        clip.Begin(event);
        for (int i = 0; i < c.pushes; ++i)
            clip.Push(event, Rectf{10, 10, 100, 100}, Vector2f(), Vector2f(), false);
        for (int i = 0; i < c.pops; ++i)
            clip.Pop(event);
        // Created after the pushes and pops so that the messages found are those of End alone.
        LogCapture log;
        clip.End(event);
        EXPECT_EQ(log.Contains(kMorePushes), c.error == kMorePushes);
        EXPECT_FALSE(log.Contains(kMorePops));
        EXPECT_FLOAT_EQ(event.mousePosition.x, c.mouseRestored ? 50.0F : 40.0F);
    }
    // After an exception the stack is emptied: nothing is left to end, so End reports too many pops.
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kMouseDown, 50.0F, 50.0F);
    clip.Begin(event);
    clip.Push(event, Rectf{10, 10, 100, 100}, Vector2f(), Vector2f(), false);
    // Clear drops the root clip as well, which is why the following End finds nothing to remove.
    clip.Clear();
    {
        LogCapture log;
        clip.End(event);
        EXPECT_TRUE(log.Contains(kMorePops));
    }
    LogCapture log;
    clip.Push(event, Rectf{10, 10, 100, 100}, Vector2f(), Vector2f(), false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    // The refused push must leave the stack empty, and after Begin the refused Pop must leave the
    // root in place, so the counts are 0 and then 1.
    EXPECT_EQ(clip.GetCount(), 0U);
    clip.Begin(event);
    clip.Pop(event);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(clip.GetCount(), 1U);
    // A state without any clip has no coordinates to convert to and gives (0, 0) instead of
    // handing the point back.
    const Vector2f none = GUIClipState().Clip(Vector2f(5.0F, 5.0F));
    EXPECT_FLOAT_EQ(none.x, 0.0F);
    EXPECT_FLOAT_EQ(none.y, 0.0F);
}

TEST_F(GUIClipDeviceTest, TheClipRectangleCornersMapOntoTheOpaqueTexelsAndAnEmptyOneOntoTheRing)
{
    // The corners of the rectangle must land 1/16 inside the texture's edges, at 0.0625 and
    // 0.9375, whatever the size of the rectangle.
    SetGUIClipRect(Rectf{20.0F, 10.0F, 80.0F, 40.0F});
    auto [left, top] = ClipTextureCoordinate(20.0F, 10.0F);
    auto [right, bottom] = ClipTextureCoordinate(100.0F, 50.0F);
    EXPECT_FLOAT_EQ(left, 0.0625F);
    EXPECT_FLOAT_EQ(top, 0.0625F);
    EXPECT_FLOAT_EQ(right, 0.9375F);
    EXPECT_FLOAT_EQ(bottom, 0.9375F);
    // Zero width at the origin, zero width elsewhere and a negative height each count as empty.
    // The matrix then sends each point to (0, 0), so nothing drawn through it stays visible and no
    // division by the size can go wrong.
    for (const Rectf& empty : {Rectf{0, 0, 0, 40}, Rectf{30, 5, 0, 40}, Rectf{30, 5, 50, -1}})
    {
        SetGUIClipRect(empty);
        for (float x : {0.0F, 30.0F, 1000.0F})
        {
            auto [u, v] = ClipTextureCoordinate(x, 7.0F);
            EXPECT_FLOAT_EQ(u, 0.0F);
            EXPECT_FLOAT_EQ(v, 0.0F);
        }
    }
    // The rectangle is kept as it was set, with its negative height, although the matrix treats it
    // as empty.
    ExpectRect(GetGUIClipRect(), 30, 5, 50, -1);
}

TEST_F(GUIClipDeviceTest, ARepaintLoadsAPixelProjectionOverTheScreen)
{
    GUIClipState clip;
    GUIInputEvent event = MakeEvent(kRepaint, 0.0F, 0.0F);
    clip.Begin(event);
    clip.Push(event, Rectf{10, 20, 100, 50}, Vector2f(), Vector2f(), false);
    int viewport[4];
    GetGfxDevice().GetViewport(viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 240);
    // Local (0, 0) lands on screen pixel (10, 20): clip-space x = 2 * 10 / 320 - 1, and y runs down.
    const float* p = GetGfxDevice().GetProjectionMatrix();
    EXPECT_NEAR(p[12], 2.0F * 10.0F / 320.0F - 1.0F, 1e-5F);
    EXPECT_NEAR(p[13], 1.0F - 2.0F * 20.0F / 240.0F, 1e-5F);
    EXPECT_NEAR(p[0] * 100.0F, 2.0F * 100.0F / 320.0F, 1e-5F);
    // The device gets the clip rectangle in local coordinates, so it starts at (0, 0) and not at
    // (10, 20); the projection already carries the offset.
    ExpectRect(GetGUIClipRect(), 0, 0, 100, 50);
}
