/*
 * Sends made-up touches through the global touch table and host input, then checks the mouse
 * buttons, position and GUI events that result. Touch() changes only the table and the fixture's
 * own records; the mouse follows when Frame() runs the host update, so a test places its touches
 * first, calls Frame() and then reads the InputManager and s_Events. The table and host input are
 * reached through global getters, so the fixture sets their touches, sizes and event sink anew for
 * each test.
 */
#include "Classes/HostInput.h"
#include "Platform/Host/TouchTable.h"
#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Loading/InputManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace
{
// Filled by the sink lambda, which captures nothing. Frame() empties it, so a test sees the events
// of its latest frame only.
std::vector<GUIInputEvent> s_Events;

// Touches of a 480 x 320 screen in a view of the same size, the mouse made from them each frame.
class MouseEmulationTest : public ::testing::Test
{
protected:
    MouseEmulationTest()
    {
        s_Events.clear();
        GetHostInput().InitTouches();
        GetTouchTable().SetMainViewSize(480.0F, 320.0F);
        GetTouchTable().SetScreenSize(480.0F, 320.0F);
        GetHostInput().GetMouseEmulation().SetGUIEventSink([](const GUIInputEvent& event) { s_Events.push_back(event); });
    }
    // The sink belongs to the global host input, so it is taken off here or it would go on
    // recording after the test.
    ~MouseEmulationTest() override { GetHostInput().GetMouseEmulation().SetGUIEventSink(nullptr); }

    // Reports one touch change at a time. The previous position comes from m_Last, so a finger
    // going from x 50 to x 60 carries a delta of 10; a finger that has just begun has no past and
    // starts with a delta of zero.
    void Touch(uintptr_t identity, int32_t phase, float x, float y, int taps = 1)
    {
        PlatformTouch touch;
        touch.identity = identity;
        touch.phase = phase;
        touch.x = x;
        touch.y = y;
        touch.previousX = m_Last[identity][0];
        touch.previousY = m_Last[identity][1];
        if (phase == kTouchBegan)
        {
            touch.previousX = x;
            touch.previousY = y;
        }
        touch.tapCount = taps;
        m_Last[identity][0] = x;
        m_Last[identity][1] = y;
        // The list of fingers still down is brought up to date before the table sees it, so an
        // ended touch is reported as changed while no longer counted as down.
        if (phase == kTouchEnded)
            m_Down.erase(std::remove(m_Down.begin(), m_Down.end(), identity), m_Down.end());
        else if (phase == kTouchBegan)
            m_Down.push_back(identity);
        GetTouchTable().ProcessTouches(&touch, 1, m_Down.data(), m_Down.size());
    }

    // One frame: the touches advance and the mouse follows; the input's frame ends first.
    void Frame()
    {
        input->NextFrame();
        s_Events.clear();
        // The height matches the screen size set in the constructor; the mouse's y counts from the
        // bottom and is turned over with it.
        GetHostInput().UpdateBeforeFrame(input.get(), 320.0F);
    }

    bool Button(int b) const { return input->GetKey(kMouseButtonKeyCode + b); }

    ScopedManager<InputManager> input;
    std::map<uintptr_t, float[2]> m_Last;
    std::vector<uintptr_t> m_Down;
};
} // namespace

TEST_F(MouseEmulationTest, FingersPressButtonsAndLiftingThemReleasesThem)
{
    Touch(1, kTouchBegan, 100, 220);
    Frame();
    EXPECT_TRUE(Button(0));
    EXPECT_FALSE(Button(1));
    EXPECT_EQ(input->m_MousePos[0], 100.0F);
    EXPECT_EQ(input->m_MousePos[1], 100.0F); // 320 - 220: from the bottom
    ASSERT_FALSE(s_Events.empty());
    const GUIInputEvent& down = s_Events.back();
    EXPECT_EQ(down.type, MouseEmulation::kMouseDown);
    EXPECT_EQ(down.button, 0);
    EXPECT_EQ(down.mousePosition.y, 220.0F); // GUI coordinates run downwards
    EXPECT_EQ(down.pressure, 1.0F);

    // The first finger stays down, so two fingers hold buttons 0 and 1 together, and x becomes
    // (100 + 300) / 2 = 200.
    Touch(2, kTouchBegan, 300, 220);
    Frame();
    EXPECT_TRUE(Button(0));
    EXPECT_TRUE(Button(1));
    EXPECT_EQ(input->m_MousePos[0], 200.0F) << "the mean of the fingers";

    // Both fingers lift before the one Frame(), so both key-up edges must show in the same frame.
    Touch(1, kTouchEnded, 100, 220);
    Touch(2, kTouchEnded, 300, 220);
    Frame();
    EXPECT_FALSE(Button(0));
    EXPECT_FALSE(Button(1));
    EXPECT_TRUE(input->GetKeyUp(kMouseButtonKeyCode));
    EXPECT_TRUE(input->GetKeyUp(kMouseButtonKeyCode + 1));
}

TEST_F(MouseEmulationTest, EveryReleaseIsFollowedByOneFarOutsideTheScreen)
{
    Touch(1, kTouchBegan, 10, 10);
    Frame();
    Touch(1, kTouchEnded, 10, 10);
    Frame();
    std::vector<GUIInputEvent> ups;
    for (const GUIInputEvent& event : s_Events)
        if (event.type == MouseEmulation::kMouseUp)
            ups.push_back(event);
    ASSERT_EQ(ups.size(), 2U);
    EXPECT_EQ(ups[0].mousePosition.x, 10.0F);
    EXPECT_EQ(ups[1].mousePosition.x, std::numeric_limits<float>::max());
    EXPECT_EQ(ups[1].mousePosition.y, std::numeric_limits<float>::max());
}

TEST_F(MouseEmulationTest, AStillFingerSendsNoMovesAndAMovingOneDrags)
{
    Touch(1, kTouchBegan, 50, 50);
    Frame();
    Frame();
    EXPECT_TRUE(s_Events.empty()) << "no move or drag after the down";
    // The button is still held, so the movement comes as one drag and not as a plain move.
    Touch(1, kTouchMoved, 60, 50);
    Frame();
    ASSERT_EQ(s_Events.size(), 1U);
    EXPECT_EQ(s_Events[0].type, MouseEmulation::kMouseDrag);
    EXPECT_EQ(s_Events[0].delta.x, 10.0F);
}

TEST_F(MouseEmulationTest, ADoubleTapGoesDownWithClickCountTwo)
{
    Touch(1, kTouchBegan, 50, 50, 2);
    Frame();
    ASSERT_FALSE(s_Events.empty());
    EXPECT_EQ(s_Events.back().type, MouseEmulation::kMouseDown);
    EXPECT_EQ(s_Events.back().clickCount, 2);
}

TEST_F(MouseEmulationTest, TouchesDriveNoMouseWhenScriptsSwitchItOff)
{
    // Switched off before the touch begins; the same touch presses button 0 in the other tests.
    input->SetSimulateMouseWithTouches(false);
    Touch(1, kTouchBegan, 50, 50);
    Frame();
    EXPECT_FALSE(Button(0));
    EXPECT_TRUE(s_Events.empty());
}
