/*
 * Exercises the input manager from its key names to its stored form. Tests feed it through
 * SetKeyState, SetJoystickPosition and m_MouseDelta, call ProcessInput to turn that state into
 * axis values, and call NextFrame to drop what belongs to a single frame. Key and button queries
 * read the key state directly and need no ProcessInput call, while an axis shows new input only
 * after one. The later tests create the manager by class ID, drive it from a TimeManager clock,
 * and write and read its bytes, where keys travel as names.
 */
#include "Runtime/Loading/InputManager.h"

#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The key-name table is built by the input manager's class initialiser.
class KeyNamesTest : public ::testing::Test
{
};

TEST_F(KeyNamesTest, TableNamesTheListedCodes)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // Many rows sit at the edge of a named run, so a shifted run shows: 122 is "z" but 123 has no
    // name. Joystick buttons take 20 codes per joystick from 330 on, the first 20 without a
    // joystick number, so 395 = 330 + 3 * 20 + 5 is "joystick 3 button 5".
    const Case cases[] = {
        {0, ""},
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {37, ""},
        {48, "0"},
        {57, "9"},
        {64, "@"},
        {65, ""},
        {90, ""},
        {91, "["},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {123, ""},
        {127, "delete"},
        {159, ""},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {276, "left"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {300, "numlock"},
        {306, "left ctrl"},
        {308, "left alt"},
        {310, "left cmd"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {395, "joystick 3 button 5"},
        {569, "joystick 11 button 19"},
        {570, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // A code without a name and a code outside the table both answer an empty string, not an
        // error.
        EXPECT_EQ(KeyCodeToString(c.code), c.name);
    }
}

TEST_F(KeyNamesTest, EveryNameRoundTripsToItsOwnCode)
{
    EXPECT_EQ(GetKeyNameCount(), 478u);
    std::set<std::string> seen;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        std::string name = KeyCodeToString(code);
        // Gaps between the named runs are skipped, since an empty name could not lead back to its
        // code.
        if (name.empty())
            continue;
        SCOPED_TRACE(name);
        // The insertion fails on a repeated name. Two codes sharing a name could not both survive
        // the reverse lookup on the next line.
        EXPECT_TRUE(seen.insert(name).second);
        EXPECT_EQ(StringToKeyCode(name), code);
    }
    EXPECT_EQ(seen.size(), 478u);
}

TEST_F(KeyNamesTest, NamesCompareExactly)
{
    EXPECT_EQ(StringToKeyCode("space"), 32);
    // A failed lookup answers 0, the same as the empty name, so a caller cannot tell an unknown
    // key from no key.
    EXPECT_EQ(StringToKeyCode("Space"), 0);
    EXPECT_EQ(StringToKeyCode("A"), 0);
    EXPECT_EQ(StringToKeyCode("Joystick Button 0"), 0);
    EXPECT_EQ(StringToKeyCode("space "), 0);
    EXPECT_EQ(StringToKeyCode(""), 0);
}

// gtest builds a new fixture for each TEST_F, so every test starts with its own manager; replaced
// axes and held keys do not carry over.
class InputManagerTest : public KeyNamesTest
{
protected:
    // One player-loop frame: the host's events were applied, the axes are evaluated, and the
    // caller checks before NextFrame drops the frame's state.
    void Evaluate(float deltaTime) { input->ProcessInput(deltaTime); }
    // A misspelt name would turn into code 0 and press that instead of failing, so names here must
    // match the table exactly, letter case included.
    void Press(const char* key) { input->SetKeyState(StringToKeyCode(key), 1); }
    void Release(const char* key) { input->SetKeyState(StringToKeyCode(key), 0); }

    // The default "Horizontal" key axis, not the joystick one of the same name.
    const InputAxis& HorizontalKeys() const { return input->GetAxes()[0]; }

    ScopedManager<InputManager> input;
};

TEST_F(InputManagerTest, DefaultAxesAreTheFifteenConfiguredOnes)
{
    struct Row
    {
        const char* name;
        int type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity;
        float dead;
        float sensitivity;
        bool snap;
        bool invert;
        int axis;
    };
    // The order counts as well as the content, because other tests index into it: 0 is the
    // Horizontal key axis, 6 is Mouse X, 9 and 10 are the joystick pair and 14 is the last Jump.
    // Types are 0 for keys, 1 for mouse and 2 for joystick.
    const Row rows[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001F, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001F, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001F, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1F, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1F, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1F, false, false, 2},
        {"Horizontal", 2, "", "", "", "", 0, 0.19F, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19F, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001F, 1000, false, false, 0},
    };
    const InputManager::Axes& axes = input->GetAxes();
    // Stops the test on a different count, since the loop uses the same index for the 15 rows.
    ASSERT_EQ(axes.size(), 15u);
    for (size_t i = 0; i < axes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        const InputAxis& axis = axes[i];
        EXPECT_EQ(axis.m_Name, row.name);
        EXPECT_EQ(axis.descriptiveName, "");
        EXPECT_EQ(axis.descriptiveNegativeName, "");
        EXPECT_EQ(axis.type, row.type);
        EXPECT_EQ(KeyCodeToString(axis.m_PositiveKey), row.positive);
        EXPECT_EQ(KeyCodeToString(axis.m_NegativeKey), row.negative);
        EXPECT_EQ(KeyCodeToString(axis.m_AltPositiveKey), row.altPositive);
        EXPECT_EQ(KeyCodeToString(axis.m_AltNegativeKey), row.altNegative);
        EXPECT_EQ(axis.gravity, row.gravity);
        EXPECT_EQ(axis.dead, row.dead);
        EXPECT_EQ(axis.sensitivity, row.sensitivity);
        EXPECT_EQ(axis.snap, row.snap);
        EXPECT_EQ(axis.invert, row.invert);
        EXPECT_EQ(axis.axis, row.axis);
        EXPECT_EQ(axis.joyNum, 0);
    }
}

TEST_F(InputManagerTest, KeyAxisRampsSnapsAndFallsBackWithGravity)
{
    Press("right");
    for (int frame = 0; frame < 5; ++frame)
    {
        Evaluate(0.02F);
        input->NextFrame();
    }
    // Sensitivity is 3 per second: 5 frames * 0.02 s * 3 = 0.3. The raw value does not ramp and is
    // already 1.
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.3F, 1e-6F);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0F);

    // Reversing snaps to 0 in that frame, then moves negative.
    Release("right");
    Press("left");
    Evaluate(0.02F);
    EXPECT_EQ(HorizontalKeys().GetValue(), 0.0F);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0F);
    input->NextFrame();
    Evaluate(0.02F);
    // The snap used up the whole previous frame, so only this one moves the value: 0.02 * 3 = 0.06
    // to the negative side.
    EXPECT_NEAR(HorizontalKeys().GetValue(), -0.06F, 1e-6F);
    input->NextFrame();

    // Gravity brings it back to 0 without overshooting.
    Release("left");
    Evaluate(0.01F);
    // Gravity is also 3 per second: -0.06 + 0.01 * 3 = -0.03.
    EXPECT_NEAR(HorizontalKeys().GetValue(), -0.03F, 1e-6F);
    EXPECT_EQ(HorizontalKeys().GetValueRaw(), 0.0F);
    // A step of 0.5 * 3 = 1.5 is far more than the 0.03 left, so the value must stop at 0 and, in
    // the next call, stay there.
    Evaluate(0.5F);
    EXPECT_EQ(HorizontalKeys().GetValue(), 0.0F);
    Evaluate(0.5F);
    EXPECT_EQ(HorizontalKeys().GetValue(), 0.0F);
}

TEST_F(InputManagerTest, KeyAxisClampsAtOneAndGravityStopsAtZeroFromAbove)
{
    Press("d");
    // "d" is the alternative positive key and drives the axis just as "right" does. The step of 3
    // is cut to 1.
    Evaluate(1.0F);
    EXPECT_EQ(HorizontalKeys().GetValue(), 1.0F);
    input->NextFrame();
    Release("d");
    // 1 - 0.25 * 3 = 0.25 remains. The same step again would pass zero, so it ends at exactly 0.
    Evaluate(0.25F);
    EXPECT_NEAR(HorizontalKeys().GetValue(), 0.25F, 1e-6F);
    input->NextFrame();
    Evaluate(0.25F);
    EXPECT_EQ(HorizontalKeys().GetValue(), 0.0F);
}

TEST_F(InputManagerTest, BothDirectionsHoldTheValueWithRawZero)
{
    Press("right");
    Evaluate(0.1F);
    // With both keys down the directions cancel to a raw 0, yet gravity does not act as it would
    // after a release: the value stays at the 0.3 reached in the first call.
    Press("left");
    Evaluate(0.1F);
    Evaluate(0.1F);
    EXPECT_NEAR(HorizontalKeys().GetValue(), 0.3F, 1e-6F);
    EXPECT_EQ(HorizontalKeys().GetValueRaw(), 0.0F);
}

TEST_F(InputManagerTest, WithoutSnapReversingAddsGravityWhileOnTheOtherSide)
{
    InputAxis axis("Steer");
    axis.SetKeys(StringToKeyCode("right"), StringToKeyCode("left"), 0, 0);
    // A new axis snaps by default; with that left on, reversing would jump to 0 instead of moving
    // there.
    axis.snap = false;
    input->GetAxes() = {axis};

    Press("left");
    Evaluate(0.1F);
    EXPECT_NEAR(input->GetAxis("Steer"), -0.3F, 1e-6F);
    input->NextFrame();
    Release("left");
    Press("right");
    // Sensitivity and gravity both pull toward the pressed side while the value is negative.
    Evaluate(0.05F);
    // -0.3 + 0.05 * (3 + 3) = 0.
    EXPECT_NEAR(input->GetAxis("Steer"), 0.0F, 1e-6F);
    input->NextFrame();
    // The value is no longer on the opposite side, so sensitivity acts alone: 0.05 * 3 = 0.15.
    Evaluate(0.05F);
    EXPECT_NEAR(input->GetAxis("Steer"), 0.15F, 1e-6F);
}

TEST_F(InputManagerTest, InvertedKeyAxisIsStoredNegated)
{
    InputAxis axis("Pitch");
    axis.SetKeys(StringToKeyCode("up"), StringToKeyCode("down"), 0, 0);
    axis.invert = true;
    input->GetAxes() = {axis};

    Press("up");
    Evaluate(1.0F);
    EXPECT_EQ(input->GetAxis("Pitch"), -1.0F);
    EXPECT_EQ(input->GetAxisRaw("Pitch"), -1.0F);
    input->NextFrame();
    Release("up");
    // Gravity must pull the negated value up toward zero, -1 + 0.1 * 3 = -0.7, and not further
    // away from it.
    Evaluate(0.1F);
    EXPECT_NEAR(input->GetAxis("Pitch"), -0.7F, 1e-6F);
    EXPECT_EQ(input->GetAxisRaw("Pitch"), 0.0F);
}

TEST_F(InputManagerTest, JoystickAxisAppliesDeadZoneScaleAndClamp)
{
    struct Case
    {
        float position;
        float horizontal;
    };
    // Outside the dead zone the rest of the range is stretched to reach 1: (0.595 - 0.19) / (1 -
    // 0.19) = 0.5. A position of exactly 0.19 still gives 0, and 1.2 is cut to 1.
    const Case cases[] = {{0.1F, 0.0F},   {-0.1F, 0.0F},  {0.19F, 0.0F}, {0.595F, 0.5F},
                          {-0.595F, -0.5F}, {1.0F, 1.0F}, {1.2F, 1.0F},  {-1.2F, -1.0F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        // The default axes have joyNum 0, which reads the row for any joystick. ProcessInput fills
        // that row from the others, so moving joystick 1 is enough.
        input->SetJoystickPosition(1, 0, c.position);
        Evaluate(0.02F);
        EXPECT_NEAR(input->GetAxis("Horizontal"), c.horizontal, 1e-6F);
        EXPECT_NEAR(input->GetAxisRaw("Horizontal"), c.horizontal, 1e-6F);
        // The axis object keeps the position as it came in, before dead zone and clamp, whereas
        // GetAxisRaw by name answers the processed value for a joystick axis.
        EXPECT_EQ(input->GetAxes()[9].GetValueRaw(), c.position);
    }
}

TEST_F(InputManagerTest, DefaultVerticalJoystickAxisIsInverted)
{
    input->SetJoystickPosition(2, 1, 1.0F);
    Evaluate(0.02F);
    EXPECT_EQ(input->GetAxis("Vertical"), -1.0F);
    // Inversion applies to the axis object's raw value too, not only to the processed one.
    EXPECT_EQ(input->GetAxes()[10].GetValueRaw(), -1.0F);
    input->SetJoystickPosition(2, 1, -0.595F);
    Evaluate(0.02F);
    // Two negatives: the position -0.595 scales to -0.5 and is then inverted.
    EXPECT_NEAR(input->GetAxis("Vertical"), 0.5F, 1e-6F);
}

TEST_F(InputManagerTest, AnyJoystickRowHoldsTheLargestMagnitudeLowestJoystickFirst)
{
    input->SetJoystickPosition(2, 0, 0.5F);
    input->SetJoystickPosition(5, 0, -0.7F);
    input->SetJoystickPosition(1, 3, 0.4F);
    input->SetJoystickPosition(3, 3, -0.4F);
    input->SetJoystickPosition(0, 7, 0.9F); // row 0 is recomputed, not kept
    input->ProcessInput(0.02F);
    // On axis 0, -0.7 beats 0.5 by magnitude and keeps its sign. On axis 3, 0.4 and -0.4 tie, and
    // joystick 1 wins over joystick 3.
    EXPECT_EQ(input->GetJoystickAxis(0, 0), -0.7F);
    EXPECT_EQ(input->GetJoystickAxis(0, 3), 0.4F);
    EXPECT_EQ(input->GetJoystickAxis(0, 7), 0.0F);
    EXPECT_EQ(input->GetJoystickAxis(5, 0), -0.7F);

    InputAxis single("Throttle");
    single.SetJoystick(0);
    // A non-zero joyNum reads that joystick's own row: 0.5 from joystick 2, not the larger -0.7
    // from joystick 5.
    single.joyNum = 2;
    input->GetAxes() = {single};
    input->ProcessInput(0.02F);
    EXPECT_NEAR(input->GetAxis("Throttle"), (0.5F - 0.19F) / 0.81F, 1e-6F);
}

TEST_F(InputManagerTest, JoystickIndicesOutOfRangeAreIgnored)
{
    input->SetJoystickPosition(12, 0, 1.0F);
    input->SetJoystickPosition(-1, 0, 1.0F);
    input->SetJoystickPosition(1, 20, 1.0F);
    input->SetJoystickPosition(1, -1, 1.0F);
    input->ProcessInput(0.02F);
    // Reading the whole table back, row 0 included, would reveal a refused write that had landed
    // in some other cell.
    for (int joystick = 0; joystick < kJoystickCount; ++joystick)
    {
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
            EXPECT_EQ(input->GetJoystickAxis(joystick, axis), 0.0F);
    }
    EXPECT_EQ(input->GetJoystickAxis(12, 0), 0.0F);
    EXPECT_EQ(input->GetJoystickAxis(0, 20), 0.0F);

    InputAxis axis("Far");
    axis.SetJoystick(25);
    // An axis may hold indices outside the table, for instance after its fields are set by hand;
    // evaluating it must give 0 and not read past the table.
    axis.joyNum = 40;
    input->GetAxes() = {axis};
    input->ProcessInput(0.02F);
    EXPECT_EQ(input->GetAxis("Far"), 0.0F);
}

TEST_F(InputManagerTest, MouseAxesScaleTheFrameDeltaWithoutClamping)
{
    input->m_MouseDelta[0] = 10.0F;
    input->m_MouseDelta[1] = -4.0F;
    input->m_MouseDelta[2] = 2.0F;
    Evaluate(0.02F);
    // The result is the frame's delta times the sensitivity of 0.1, with no frame time involved:
    // 10 * 0.1 = 1.
    EXPECT_NEAR(input->GetAxis("Mouse X"), 1.0F, 1e-6F);
    EXPECT_NEAR(input->GetAxis("Mouse Y"), -0.4F, 1e-6F);
    EXPECT_NEAR(input->GetAxis("Mouse ScrollWheel"), 0.2F, 1e-6F);
    // The raw query answers the scaled value for mouse and joystick axes.
    EXPECT_NEAR(input->GetAxisRaw("Mouse X"), 1.0F, 1e-6F);
    // On the axis object the raw value is still the unscaled delta.
    EXPECT_EQ(input->GetAxes()[6].GetValueRaw(), 10.0F);

    // Clearing the delta is enough to bring the axis to 0 at the next evaluation; a mouse axis has
    // no gravity to ramp it down.
    input->NextFrame();
    Evaluate(0.02F);
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0F);
}

TEST_F(InputManagerTest, AxesSharingANameAnswerTheLargestMagnitudeEarlierFirst)
{
    Press("right");
    Evaluate(0.1F);
    input->SetJoystickPosition(1, 0, -0.595F);
    // A frame time of 0 leaves the key axis at 0.3, while the joystick axis does not depend on
    // time and takes its new position. By magnitude -0.5 then wins.
    Evaluate(0.0F);
    EXPECT_NEAR(HorizontalKeys().GetValue(), 0.3F, 1e-6F);
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.5F, 1e-6F);

    InputAxis first("Tie");
    first.SetMouse(0);
    first.sensitivity = 1.0F;
    InputAxis second = first;
    // Opposite sensitivities give 0.25 and -0.25 from the same delta, an exact tie in magnitude
    // that only the order of the axes can decide.
    second.sensitivity = -1.0F;
    input->GetAxes() = {first, second};
    input->m_MouseDelta[0] = 0.25F;
    Evaluate(0.02F);
    EXPECT_EQ(input->GetAxis("Tie"), 0.25F);
    input->GetAxes() = {second, first};
    Evaluate(0.02F);
    EXPECT_EQ(input->GetAxis("Tie"), -0.25F);
}

TEST_F(InputManagerTest, ButtonQueriesFollowTheFrameBits)
{
    // "mouse 0" is the alternative positive key of Fire1, so this also shows that buttons look
    // beyond the main key. No evaluation is needed before the queries.
    Press("mouse 0");
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_FALSE(input->GetButtonUp("Fire1"));
    EXPECT_FALSE(input->GetButtonDown("Fire2"));
    input->NextFrame();

    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetButton("Fire1"));
    Release("mouse 0");
    // The up edge exists from the release until NextFrame, so host events have to be applied
    // before the queries of the same frame.
    EXPECT_TRUE(input->GetButtonUp("Fire1"));
    EXPECT_FALSE(input->GetButton("Fire1"));
    input->NextFrame();
    EXPECT_FALSE(input->GetButtonUp("Fire1"));

    // The joystick's "Fire1" row answers as well.
    Press("joystick button 0");
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_FALSE(input->GetButton("Nothing"));
    EXPECT_EQ(input->GetAxis("Nothing"), 0.0F);
}

TEST_F(InputManagerTest, ButtonDownAndUpConsiderKeyAxesOnlyButHeldConsidersAll)
{
    InputAxis stick("Trigger");
    stick.SetJoystick(4);
    // A joystick axis that also has a key: the held query looks at the key whatever the axis type,
    // while the edge queries skip any axis that is not a key axis.
    stick.m_PositiveKey = StringToKeyCode("joystick button 7");
    input->GetAxes() = {stick};
    Press("joystick button 7");
    EXPECT_TRUE(input->GetButton("Trigger"));
    EXPECT_FALSE(input->GetButtonDown("Trigger"));
    Release("joystick button 7");
    EXPECT_FALSE(input->GetButtonUp("Trigger"));
}

TEST_F(InputManagerTest, KeyPressedAndReleasedWithinAFrameKeepsBothEdges)
{
    int space = StringToKeyCode("space");
    input->SetKeyState(space, 1);
    input->SetKeyState(space, 0);
    // Both edges are kept apart from the held state, so a tap shorter than a frame is not lost.
    // GetKey combines held and pressed this frame, which is why it can be true while IsKeyHeld is
    // false.
    EXPECT_TRUE(input->IsKeyPressedThisFrame(space));
    EXPECT_TRUE(input->IsKeyReleasedThisFrame(space));
    EXPECT_FALSE(input->IsKeyHeld(space));
    // It still counts as down for this frame.
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetButton("Jump"));
    input->NextFrame();
    EXPECT_FALSE(input->GetKey(space));

    // A second press while held is no new edge; any value other than 1 releases.
    input->SetKeyState(space, 1);
    // Drops the edge of the first press, so that an edge seen after the repeated press could only
    // come from the repeat.
    input->NextFrame();
    input->SetKeyState(space, 1);
    EXPECT_FALSE(input->IsKeyPressedThisFrame(space));
    input->SetKeyState(space, 2);
    EXPECT_FALSE(input->IsKeyHeld(space));
    EXPECT_TRUE(input->IsKeyReleasedThisFrame(space));
}

TEST_F(InputManagerTest, AnyKeyQueriesSeeHeldAndNewKeys)
{
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_FALSE(input->GetAnyKeyDown());
    // 569 is the last valid code, so a scan that stopped short of the table's end would miss it.
    input->SetKeyState(569, 1);
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_TRUE(input->GetAnyKeyDown());
    input->NextFrame();
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_FALSE(input->GetAnyKeyDown());
    input->SetKeyState(569, 0);
    input->NextFrame();
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreRefusedAndTouchNothing)
{
    // -1 and 570 lie directly outside the valid range of 0 to 569. Each refused code is reported
    // with its number and reads as not pressed.
    const int bad[] = {-1, 570, 576, 100000};
    for (int code : bad)
    {
        SCOPED_TRACE(code);
        LogCapture log;
        input->SetKeyState(code, 1);
        EXPECT_TRUE(log.Contains("Key code " + std::to_string(code) + " is out of range (0 to 569)."));
        EXPECT_FALSE(input->GetKey(code));
        EXPECT_FALSE(input->GetKeyDown(code));
    }
    // Checked once after all the refused codes: none of them may have set the state of some valid
    // key.
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(InputManagerTest, NextFrameDropsOnlyTheFramesState)
{
    Press("w");
    Press("q");
    // After this "q" has a down edge and an up edge but is not held, so NextFrame must leave
    // nothing of it, whereas "w" stays held.
    Release("q");
    input->m_MouseDelta[0] = 3.0F;
    input->m_MousePos[0] = 120.0F;
    input->m_MousePos[1] = 80.0F;
    input->SetJoystickPosition(4, 2, 0.75F);
    input->GetInputString() = "ab";
    input->GetCompositionString() = "k";
    Evaluate(0.1F);

    // What goes is the edges, the mouse delta and the typed text. Held keys, mouse position,
    // joystick positions, composition text and axis values carry over, so Vertical still answers
    // 0.1 * 3 = 0.3.
    input->NextFrame();
    EXPECT_TRUE(input->IsKeyHeld(StringToKeyCode("w")));
    EXPECT_FALSE(input->GetKeyDown(StringToKeyCode("w")));
    EXPECT_FALSE(input->GetKeyUp(StringToKeyCode("q")));
    EXPECT_EQ(input->m_MouseDelta[0], 0.0F);
    EXPECT_EQ(input->m_MousePos[0], 120.0F);
    EXPECT_EQ(input->GetJoystickAxis(4, 2), 0.75F);
    EXPECT_TRUE(input->GetInputString().empty());
    EXPECT_EQ(input->GetCompositionString(), "k");
    EXPECT_NEAR(input->GetAxis("Vertical"), 0.3F, 1e-6F);
}

TEST_F(InputManagerTest, ResetInputClearsKeysAxesJoysticksAndDeltaButKeepsPositionAndText)
{
    Press("right");
    Release("left");
    input->SetJoystickPosition(1, 0, 1.0F);
    input->m_MouseDelta[1] = 2.0F;
    input->m_MousePos[0] = 5.0F;
    input->GetInputString() = "x";
    Evaluate(0.1F);

    // Goes further than NextFrame: held keys, axis values and joystick positions are cleared as
    // well, row 0 included, without a new evaluation.
    input->ResetInput();
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_FALSE(input->GetKeyUp(StringToKeyCode("left")));
    for (const InputAxis& axis : input->GetAxes())
    {
        EXPECT_EQ(axis.GetValue(), 0.0F);
        EXPECT_EQ(axis.GetValueRaw(), 0.0F);
    }
    EXPECT_EQ(input->GetJoystickAxis(1, 0), 0.0F);
    EXPECT_EQ(input->GetJoystickAxis(0, 0), 0.0F);
    EXPECT_EQ(input->m_MouseDelta[1], 0.0F);
    EXPECT_EQ(input->m_MousePos[0], 5.0F);
    EXPECT_EQ(input->GetInputString(), "x");
}

TEST_F(InputManagerTest, ResetRestoresTheDefaultAxes)
{
    // Swaps in a list that shares nothing with the defaults, so the count of 15 can only come from
    // Reset replacing it.
    input->GetAxes().clear();
    input->GetAxes().emplace_back("Custom");
    input->GetCompositionString() = "comp";
    input->Reset();
    EXPECT_EQ(input->GetAxes().size(), 15u);
    EXPECT_EQ(input->GetAxes()[14].m_Name, "Jump");
    EXPECT_TRUE(input->GetCompositionString().empty());
}

TEST_F(InputManagerTest, AnAxisOfUnknownTypeReadsIdle)
{
    InputAxis axis("Odd");
    axis.type = 7;
    axis.invert = true;
    input->GetAxes() = {axis};
    // Key code 0 is down and the mouse has moved, so an axis that fell back to key or mouse
    // handling would have input to react to.
    input->SetKeyState(0, 1);
    input->m_MouseDelta[0] = 1.0F;
    Evaluate(0.1F);
    EXPECT_EQ(input->GetAxis("Odd"), 0.0F);
    EXPECT_EQ(input->GetAxisRaw("Odd"), 0.0F);
}

} // namespace

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TimeManager.h"

namespace
{
TEST(InputManagerClassTest, ClassThirteenMakesAnInputManagerWithTheDefaultAxes)
{
    Object* made = Object::CreateByClassID(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "InputManager");
    auto* input = ObjectCast<InputManager>(made);
    ASSERT_NE(input, nullptr);
    // The default axes are already there after creation by class ID; the caller does not have to
    // call Reset.
    EXPECT_EQ(input->GetAxes().size(), 15u);
    EXPECT_EQ(input->GetAxes()[0].m_PositiveKey, StringToKeyCode("right"));

    ManagerTable::SetManager(kInputManagerSlot, input);
    EXPECT_EQ(&GetInputManager(), input);
    DestroyObjectNow(input);
    // Destroying the manager empties its slot, so this test does not clear it by hand. The pointer
    // form is used here because the slot may be empty.
    EXPECT_EQ(GetInputManagerPtr(), nullptr);
}

TEST_F(InputManagerTest, HoldingRightForATenthOfASecondOfGameTimeGivesPointThree)
{
    // Declared before the time manager, because the clock function holds a reference to it and
    // locals are destroyed in reverse order.
    double realNow = 50.0;
    ScopedManager<TimeManager> time;
    time->SetRealTimeSource([&realNow] { return realNow; });
    time->ResetTime();
    ManagerTable::SetManager(kTimeManagerSlot, time.get());

    // Two frames to settle the clock after its reset, then 0.1 s in frames of 20 ms.
    for (int frame = 0; frame < 2; ++frame)
    {
        time->Update();
        input->ProcessInput();
        input->NextFrame();
    }
    Press("right");
    for (int frame = 0; frame < 5; ++frame)
    {
        realNow += 0.02;
        // The clock has to advance before the input is processed: ProcessInput without an argument
        // takes its frame time from the time manager.
        time->Update();
        input->ProcessInput();
        input->NextFrame();
    }
    // 5 * 0.02 s * 3 = 0.3 again, with a wider tolerance because the frame times now come from
    // differences of clock readings.
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.3F, 1e-5F);
}

TEST_F(InputManagerTest, ConsistencyCheckAfterLoadingClearsTheInputState)
{
    Press("space");
    input->SetJoystickPosition(1, 0, 1.0F);
    Evaluate(0.1F);
    // By now Jump has ramped to 1 (0.1 * 1000, cut to 1), so the zeros below come from this call
    // and not from idle input.
    input->CheckConsistency();
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(input->GetAxis("Jump"), 0.0F);
    EXPECT_EQ(input->GetJoystickAxis(1, 0), 0.0F);
}
} // namespace

#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

namespace
{
// One stored axis in field order; keys by name.
void StoreAxis(LayoutBytes& stored, const char* name, const char* negative, const char* positive,
               const char* altNegative, const char* altPositive, float gravity, float dead, float sensitivity,
               bool snap, bool invert, int type, int axis, int joyNum)
{
    // The two empty strings stand for the descriptive names.
    stored.String(name).String("").String("");
    // The negative key comes before the positive one in each pair, the reverse of the argument
    // order of SetKeys.
    stored.String(negative).String(positive).String(altNegative).String(altPositive);
    // The two flags take one byte each, so padding follows them before the next 32-bit field.
    stored.F32(gravity).F32(dead).F32(sensitivity).U8(snap ? 1 : 0).U8(invert ? 1 : 0).Pad();
    stored.U32(static_cast<uint32_t>(type)).U32(static_cast<uint32_t>(axis)).U32(static_cast<uint32_t>(joyNum));
}

TEST_F(InputManagerTest, StoredFormListsEveryAxisFieldInOrderWithKeysByName)
{
    InputAxis steer("Steer");
    steer.descriptiveName = "right";
    steer.descriptiveNegativeName = "left";
    // SetKeys takes positive, negative, alternative positive, alternative negative. All four
    // differ, so swapped keys would show in the bytes.
    steer.SetKeys(StringToKeyCode("e"), StringToKeyCode("q"), StringToKeyCode("joystick 2 button 4"),
                  StringToKeyCode("mouse 1"));
    steer.invert = true;
    steer.axis = 7;
    steer.joyNum = 3;
    steer.type = InputAxis::kJoystickAxis;
    input->GetAxes() = {steer};

    LayoutBytes expected;
    // The leading 1 is the number of axes.
    expected.U32(1).String("Steer").String("right").String("left");
    expected.String("q").String("e").String("mouse 1").String("joystick 2 button 4");
    expected.F32(3.0F).F32(0.001F).F32(3.0F).U8(1).U8(1).Pad().U32(2).U32(7).U32(3);
    const std::vector<uint8_t> bytes = WriteObject(*input);
    EXPECT_EQ(bytes, expected.Get());

    ScopedManager<InputManager> read;
    ASSERT_TRUE(ReadObject(*read, bytes));
    ASSERT_EQ(read->GetAxes().size(), 1u);
    const InputAxis& axis = read->GetAxes()[0];
    EXPECT_EQ(axis.m_Name, "Steer");
    EXPECT_EQ(axis.descriptiveName, "right");
    EXPECT_EQ(axis.descriptiveNegativeName, "left");
    EXPECT_EQ(axis.m_PositiveKey, StringToKeyCode("e"));
    EXPECT_EQ(axis.m_NegativeKey, StringToKeyCode("q"));
    // 330 is the first joystick button, 40 skips two blocks of 20 codes to reach joystick 2, and 4
    // is the button.
    EXPECT_EQ(axis.m_AltPositiveKey, 330 + 40 + 4);
    EXPECT_EQ(axis.m_AltNegativeKey, 324);
    EXPECT_EQ(axis.gravity, 3.0F);
    EXPECT_EQ(axis.dead, 0.001F);
    EXPECT_EQ(axis.sensitivity, 3.0F);
    EXPECT_TRUE(axis.snap);
    EXPECT_TRUE(axis.invert);
    EXPECT_EQ(axis.type, 2);
    EXPECT_EQ(axis.axis, 7);
    EXPECT_EQ(axis.joyNum, 3);
    // Writing the loaded object again must give the same bytes, which covers the whole stored form
    // at once.
    EXPECT_EQ(WriteObject(*read), bytes);
}

TEST_F(InputManagerTest, DefaultAxesSurviveTheRoundTrip)
{
    const std::vector<uint8_t> bytes = WriteObject(*input);
    ScopedManager<InputManager> read;
    // A new manager already holds the same default axes, so without this a read that did nothing
    // would pass.
    read->GetAxes().clear();
    ASSERT_TRUE(ReadObject(*read, bytes));
    ASSERT_EQ(read->GetAxes().size(), input->GetAxes().size());
    for (size_t i = 0; i < input->GetAxes().size(); ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& a = input->GetAxes()[i];
        const InputAxis& b = read->GetAxes()[i];
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_TRUE(a.m_PositiveKey == b.m_PositiveKey && a.m_NegativeKey == b.m_NegativeKey &&
                    a.m_AltPositiveKey == b.m_AltPositiveKey && a.m_AltNegativeKey == b.m_AltNegativeKey);
        EXPECT_TRUE(a.gravity == b.gravity && a.dead == b.dead && a.sensitivity == b.sensitivity);
        EXPECT_TRUE(a.snap == b.snap && a.invert == b.invert && a.type == b.type && a.axis == b.axis &&
                    a.joyNum == b.joyNum);
    }
}

TEST_F(InputManagerTest, ReadingReplacesTheAxesAndUnknownKeyNamesReadAsNoKey)
{
    LayoutBytes stored;
    stored.U32(2);
    // "Space" with a capital letter is not in the table and reads as 0, yet the read itself
    // succeeds and the other key of the axis keeps working.
    StoreAxis(stored, "Boost", "", "Space", "", "left shift", 0.0F, 0.5F, 2.0F, false, false, 0, 0, 0);
    StoreAxis(stored, "Look", "", "", "", "", 0.0F, 0.0F, 0.1F, false, false, 1, 2, 0);
    ASSERT_TRUE(ReadObject(*input, stored.Get()));
    ASSERT_EQ(input->GetAxes().size(), 2u) << "the fifteen default axes are replaced";
    EXPECT_EQ(input->GetAxes()[0].m_PositiveKey, 0) << "names compare with letter case";
    EXPECT_EQ(input->GetAxes()[0].m_AltPositiveKey, StringToKeyCode("left shift"));
    EXPECT_EQ(input->GetAxes()[1].type, 1);
    EXPECT_EQ(input->GetAxes()[1].axis, 2);

    Press("left shift");
    Evaluate(0.1F);
    EXPECT_TRUE(input->GetButton("Boost"));
    EXPECT_FALSE(input->GetButton("Horizontal"));
}

TEST_F(InputManagerTest, TruncatedAxesFailTheReadWithoutOverrunning)
{
    LayoutBytes stored;
    // The count promises a million axes but the data holds one. The read has to fail when the
    // bytes run out, not trust the count.
    stored.U32(1000000);
    StoreAxis(stored, "Only", "", "a", "", "", 1.0F, 0.1F, 1.0F, false, false, 0, 0, 0);
    LogCapture log;
    EXPECT_FALSE(ReadObject(*input, stored.Get()));
    // A failed read leaves no axes at all: neither the one that was complete nor the defaults from
    // before.
    EXPECT_TRUE(input->GetAxes().empty());
}

TEST_F(InputManagerTest, TypeTreeDescribesTheAxesWithVersionAndMetaflags)
{
    TypeTree root;
    GenerateTypeTreeOf(*input, root, 0);
    const TypeTree* axes = root.FindByPath("m_Axes");
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->m_Type, "vector");
    // Masked, so other flags on the node do not matter to the test.
    EXPECT_EQ(axes->m_MetaFlag & 0x800u, 0x800u);
    const TypeTree* axis = root.FindByPath("m_Axes.Array.data");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->m_Type, "InputAxis");
    EXPECT_EQ(axis->m_Version, 3);
    // The fields' own 0x800 flags are hidden by the one the axes array passes down to them.
    const std::pair<const char*, const char*> fields[] = {
        {"m_Name", "string"},          {"descriptiveName", "string"},   {"descriptiveNegativeName", "string"},
        {"negativeButton", "string"},  {"positiveButton", "string"},    {"altNegativeButton", "string"},
        {"altPositiveButton", "string"}, {"gravity", "float"},           {"dead", "float"},
        {"sensitivity", "float"},      {"snap", "bool"},                {"invert", "bool"},
        {"type", "int"},               {"axis", "int"},                 {"joyNum", "int"},
    };
    // The number of children has to match before the loop indexes them. Their order is the stored
    // order, with the negative key before the positive one.
    ASSERT_EQ(axis->m_Children.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        EXPECT_EQ(axis->m_Children[i]->m_Name, fields[i].first);
        EXPECT_EQ(axis->m_Children[i]->m_Type, fields[i].second);
    }
    // The alignment flag sits on invert, the second of the two one-byte fields, and corresponds to
    // the padding StoreAxis writes after them.
    EXPECT_NE(axis->FindByPath("invert")->m_MetaFlag & 0x4000u, 0u) << "alignment follows the two flags";
}
} // namespace
