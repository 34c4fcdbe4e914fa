/*
 * Checks how GUIState gives out control IDs, moves the keyboard focus and filters events. A GUI
 * method is the span between BeginOnGUI and EndOnGUI, and the ObjectGUIState passed in keeps the
 * list of IDs, so repeating the same hints on the same object gives the same numbers. The focus
 * tests rely on that: they ask for their controls first and then cycle or focus by the IDs they
 * got. The last test compares the event filter with a Python model row by row.
 */
#include "Runtime/IMGUI/GUIState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kHintA = 101;
constexpr int kHintB = 202;

// A state of its own with an event the test owns; the shared ID state is the process's.
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state holds a pointer to the event, so a test that changes m_Event.type changes what
        // the following requests see, without installing the event again.
        m_Event.type = GUIState::kMouseDown;
        m_State.m_CurrentEvent = &m_Event;
    }
    // Runs one whole GUI method on the object and returns the IDs in the order of the hints.
    // Calling it twice with the same object stands for two passes of the same method.
    std::vector<int> Ask(ObjectGUIState& object, std::initializer_list<int> hints, int focusType = GUIState::kNativeControl)
    {
        m_State.BeginOnGUI(object);
        std::vector<int> ids;
        for (int hint : hints)
            ids.push_back(m_State.GetControlID(hint, focusType));
        m_State.EndOnGUI();
        return ids;
    }
    // Declared before the state that points to it, so it is destroyed after it.
    GUIInputEvent m_Event;
    GUIState m_State;
};
} // namespace

TEST_F(GUIStateTest, OutsideAGUIMethodEveryRequestGivesAFreshID)
{
    const int first = m_State.GetControlID(kHintA, GUIState::kNativeControl);
    const int second = m_State.GetControlID(kHintA, GUIState::kNativeControl);
    // Outside a GUI method a used event still gets a new ID; inside one, the same event type gives
    // -1.
    m_Event.type = GUIState::kUsed;
    const int third = m_State.GetControlID(kHintA, GUIState::kNativeControl);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);
}

TEST_F(GUIStateTest, HintsAskedInTheSameOrderGetTheSameIDsAndASkippedEntryStays)
{
    // The first pass records A, B, A. On the third pass A takes the first entry, the next A is
    // searched from there on and skips B to reach the third, and B finds nothing behind it and is
    // appended. The skipped B stays, hence four entries.
    ObjectGUIState object;
    const std::vector<int> aba = Ask(object, {kHintA, kHintB, kHintA});
    EXPECT_EQ(Ask(object, {kHintA, kHintB, kHintA}), aba);
    // A, A, B: the first A, the second A found behind B, then a fresh B.
    const std::vector<int> aab = Ask(object, {kHintA, kHintA, kHintB});
    EXPECT_EQ(aab[0], aba[0]);
    EXPECT_EQ(aab[1], aba[2]);
    EXPECT_NE(aab[2], aba[1]);
    EXPECT_GT(aab[2], aba[2]);
    EXPECT_EQ(object.idList.size(), 4U);
}

TEST_F(GUIStateTest, AUsedEventGivesMinusOneAndRecordsNothing)
{
    ObjectGUIState object;
    m_Event.type = GUIState::kUsed;
    EXPECT_EQ(Ask(object, {kHintA, kHintB}), (std::vector<int>{-1, -1}));
    EXPECT_TRUE(object.idList.empty());
}

TEST_F(GUIStateTest, BeginOnGUIResetsWhatAGUIMethodMayChange)
{
    ObjectGUIState object;
    m_State.m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    m_State.m_Enabled = false;
    m_State.m_Changed = true;
    m_State.m_Depth = 7;
    m_State.BeginOnGUI(object);
    EXPECT_EQ(m_State.m_Color.r, 1.0F);
    EXPECT_TRUE(m_State.m_Enabled);
    EXPECT_FALSE(m_State.m_Changed);
    EXPECT_EQ(m_State.m_Depth, 1);
    EXPECT_EQ(m_State.m_OnGUIDepth, 1);
    // No control asks for an ID before EndOnGUI, so the pending name and the tooltip are still
    // unused; the end of the method must drop them, or they would reach the next behaviour.
    m_State.SetMouseTooltip(u"tip");
    m_State.SetNextControlName("pending");
    m_State.EndOnGUI();
    EXPECT_EQ(m_State.m_OnGUIDepth, 0);
    EXPECT_FALSE(m_State.m_MouseTooltip.has_value());
    EXPECT_FALSE(m_State.m_NextControlName.has_value());
    EXPECT_EQ(m_State.m_ObjectGUIState, nullptr);
}

TEST_F(GUIStateTest, TabMovesAlongTheFocusChainAndWrapsAround)
{
    // Behaviour one: a focusable control, the keyboard control, two focusable controls.
    // Behaviour two: two focusable controls. Behaviour three: none.
    ObjectGUIState one;
    ObjectGUIState two;
    ObjectGUIState three;
    // Both behaviours use the hints 1 and 2 but own separate lists, so their IDs differ. The cases
    // below are written in terms of these IDs, which stay valid because each round repeats the
    // same hints.
    const std::vector<int> first = Ask(one, {1, 2, 3, 4}, GUIState::kKeyboardInput);
    const std::vector<int> second = Ask(two, {1, 2}, GUIState::kKeyboardInput);
    Ask(three, {1}, GUIState::kNativeControl);
    m_Event.type = GUIState::kKeyDown;
    struct Case
    {
        const char* name;
        int keyboardControl;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"forward to the first of the two after it", first[1], true, first[2]},
        {"backward to the one before it", first[1], false, first[0]},
        {"forward from the last of a behaviour to the next behaviour", first[3], true, second[0]},
        {"forward from the very last wraps to the first behaviour", second[1], true, first[0]},
        {"backward from the very first wraps to the last control", first[0], false, second[1]},
        {"no keyboard control: forward to the first", 0, true, first[0]},
        {"no keyboard control: backward to the last", 0, false, second[1]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the controls are asked for again, so that the pass already runs with this
        // case's focus when CycleKeyboardFocus follows.
        m_State.m_KeyboardControl = c.keyboardControl;
        Ask(one, {1, 2, 3, 4}, GUIState::kKeyboardInput);
        Ask(two, {1, 2}, GUIState::kKeyboardInput);
        Ask(three, {1}, GUIState::kNativeControl);
        m_State.CycleKeyboardFocus({&one, &two, &three}, c.forward);
        EXPECT_EQ(m_State.m_KeyboardControl, c.expected);
    }
    // Nothing focusable anywhere: no control gets focus.
    ObjectGUIState plain;
    Ask(plain, {1, 2}, GUIState::kNativeControl);
    // A focus left over from elsewhere is cleared to 0 when there is nothing to move to, rather
    // than kept.
    m_State.m_KeyboardControl = 99;
    m_State.CycleKeyboardFocus({&plain}, true);
    EXPECT_EQ(m_State.m_KeyboardControl, 0);
}

TEST_F(GUIStateTest, NamedControlsTakeThePendingNameAndFocusByName)
{
    ObjectGUIState object;
    m_State.BeginOnGUI(object);
    m_State.SetNextControlName("ok");
    // A passive control does not use up the pending name; it waits for the next control that can
    // have focus, which is the one with kHintB.
    const int passive = m_State.GetControlID(kHintA, GUIState::kPassive);
    const int named = m_State.GetControlID(kHintB, GUIState::kNativeControl);
    m_State.EndOnGUI();
    EXPECT_NE(passive, named);
    EXPECT_EQ(m_State.GetNameOfFocusedControl(), "");
    m_State.FocusControl("ok");
    EXPECT_EQ(m_State.m_KeyboardControl, named);
    EXPECT_EQ(m_State.GetNameOfFocusedControl(), "ok");
    m_State.FocusControl("missing");
    EXPECT_EQ(m_State.m_KeyboardControl, 0);
    EXPECT_EQ(m_State.GetNameOfFocusedControl(), "");
}

TEST_F(GUIStateTest, EventFilteringEqualsTheModelInEveryCombination)
{
    // The model script is found through this environment variable, so the test fails early when
    // the variable is not set.
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string command =
        std::string("python3 '") + source + "/Tests/Runtime/IMGUI/Reference/event_filter_model.py'";
    FILE* model = popen(command.c_str(), "r");
    ASSERT_NE(model, nullptr);
    int rows = 0;
    int type, enabled, hot, keyboard, asking, inside, seen, seenByControl;
    // Each row is eight integers: six inputs, then the expected results of the two filter
    // functions. The loop ends at the first row that cannot be read in full.
    while (fscanf(model, "%d %d %d %d %d %d %d %d", &type, &enabled, &hot, &keyboard, &asking, &inside, &seen,
                  &seenByControl) == 8)
    {
        ++rows;
        m_Event.type = type;
        m_State.m_Enabled = enabled != 0;
        m_State.m_KeyboardControl = keyboard;
        m_State.m_CanvasGUIState.SetEnabled(inside != 0);
        // The hot control lives in the ID state shared by the process. It is put back before the
        // ASSERTs because a failing ASSERT leaves the test at once and the value would carry over
        // into later tests.
        const int savedHot = m_State.m_IDState->m_HotControl;
        m_State.m_IDState->m_HotControl = hot;
        const int got = m_State.GetEventType(m_Event);
        const int gotByControl = m_State.GetTypeForControl(m_Event, asking);
        m_State.m_IDState->m_HotControl = savedHot;
        ASSERT_EQ(got, seen) << type << ' ' << enabled << ' ' << inside;
        ASSERT_EQ(gotByControl, seenByControl)
            << type << ' ' << enabled << ' ' << hot << ' ' << keyboard << ' ' << asking << ' ' << inside;
    }
    // A model that fails or prints nothing would otherwise pass unnoticed, since the loop would
    // simply not run; the exit status and the row count rule that out.
    EXPECT_EQ(pclose(model), 0);
    EXPECT_GT(rows, 0);
}
