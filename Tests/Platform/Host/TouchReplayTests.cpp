/*
 * Checks the replay of recorded touches and keys: Parse turns a text into events, or refuses it
 * with the name, the line and the reason, and the replay then hands the events out frame by frame.
 * Touches come out through EventsForFrame together with the identities of the fingers still down,
 * key changes through KeysForFrame. The tests ask for frames in rising order, as a running game
 * would. Whether a finger or key is down is already checked while parsing, so a sequence that
 * makes no sense fails before anything is played.
 */
#include "Platform/Host/TouchReplay.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

TEST(TouchReplayTest, BadLinesAreRefusedWithTheFileTheLineAndWhatWasWrong)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Comments and blank lines still count towards the line number, as the second case shows. A
    // second field of "key" selects the key form, which has four fields and its own messages.
    // Touch and key lines share one frame order, so either kind is refused when it steps back
    // behind the other.
    const Case cases[] = {
        {"0 0 began 1 2 3 4\n", "t.txt:1: expected FRAME ID PHASE X Y [TAPS], found 7 fields"},
        {"# comment\n\n0 0 began 1\n", "t.txt:3: expected FRAME ID PHASE X Y [TAPS], found 4 fields"},
        {"0 0 began 1 2 0\n", "t.txt:1: tap count \"0\" is not a whole number from 1"},
        {"0 0 began 1 2 two\n", "t.txt:1: tap count \"two\" is not a whole number from 1"},
        {"0 0 began 1 2 -2\n", "t.txt:1: tap count \"-2\" is not a whole number from 1"},
        {"-1 0 began 1 2\n", "t.txt:1: frame \"-1\" is not a whole number from 0"},
        {"x 0 began 1 2\n", "t.txt:1: frame \"x\" is not a whole number from 0"},
        {"99999999999 0 began 1 2\n", "t.txt:1: frame \"99999999999\" is not a whole number from 0"},
        {"5 0 began 1 2\n4 1 began 1 2\n", "t.txt:2: frame 4 comes after frame 5"},
        {"0 1.5 began 1 2\n", "t.txt:1: finger \"1.5\" is not a whole number from 0"},
        {"0 0 pressed 1 2\n", "t.txt:1: phase \"pressed\" is not one of began, moved, stationary, ended, canceled"},
        {"0 0 began nan 2\n", "t.txt:1: position \"nan 2\" is not two finite numbers"},
        {"0 0 began 1 2y\n", "t.txt:1: position \"1 2y\" is not two finite numbers"},
        {"0 0 moved 1 2\n", "t.txt:1: finger 0 is moved but is not down"},
        {"0 0 began 1 2\n1 0 began 1 2\n", "t.txt:2: finger 0 begins while it is down"},
        {"0 0 began 1 2\n1 0 ended 1 2\n2 0 ended 1 2\n", "t.txt:3: finger 0 is ended but is not down"},
        {"0 key 27\n", "t.txt:1: expected FRAME key CODE down|up, found 3 fields"},
        {"0 key 27 down now\n", "t.txt:1: expected FRAME key CODE down|up, found 5 fields"},
        {"x key 27 down\n", "t.txt:1: frame \"x\" is not a whole number from 0"},
        {"5 0 began 1 2\n4 key 27 down\n", "t.txt:2: frame 4 comes after frame 5"},
        {"5 key 27 down\n4 0 began 1 2\n", "t.txt:2: frame 4 comes after frame 5"},
        {"0 key escape down\n", "t.txt:1: key code \"escape\" is not a whole number from 0"},
        {"0 key -27 down\n", "t.txt:1: key code \"-27\" is not a whole number from 0"},
        {"0 key 27 pressed\n", "t.txt:1: key action \"pressed\" is not down or up"},
        {"0 key 27 down\n1 key 27 down\n", "t.txt:2: key 27 goes down while it is down"},
        {"0 key 27 up\n", "t.txt:1: key 27 comes up but is not down"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TouchReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Parse(c.text, "t.txt", error));
        EXPECT_EQ(error, c.error);
        // Nothing is kept from a refused text, even when earlier lines were good, as in "5 0 began
        // 1 2" followed by frame 4.
        EXPECT_TRUE(replay.GetEvents().empty());
        EXPECT_TRUE(replay.GetKeyEvents().empty());
    }
}

TEST(TouchReplayTest, AFileThatCannotBeReadIsReportedByName)
{
    // A missing file, and a folder, which opens like a file and fails only when read.
    TemporaryFolder folder;
    for (const std::string& path : {std::string("/nonexistent/touches.txt"), folder.Path()})
    {
        TouchReplay replay;
        std::string error;
        EXPECT_FALSE(replay.LoadFile(path, error)) << path;
        // Only the start of the message is compared, as the reason after it depends on what
        // failed.
        EXPECT_EQ(error.rfind(path + ": cannot be read", 0), 0U) << error;
    }
}

// Frames come out once each, in order, with the previous positions and the fingers still down.
TEST(TouchReplayTest, FramesDeliverTheirEventsWithPreviousPositionsAndTheFingersStillDown)
{
    const char* text = "# frame id phase x y\r\n"
                       "1 0 began 10 20\n"
                       "1 1 began 30 40\n"
                       "3 0 moved 15 25\n"
                       "3 1 ended 30 40\n";
    TouchReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Parse(text, "t.txt", error)) << error;
    ASSERT_EQ(replay.GetEvents().size(), 4U);

    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    // Both vectors are outputs that each call fills anew; what the previous frame left in them
    // does not stay.
    replay.EventsForFrame(0, changed, all);
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(all.empty());

    replay.EventsForFrame(1, changed, all);
    ASSERT_EQ(changed.size(), 2U);
    EXPECT_EQ(changed[0].phase, kTouchBegan);
    EXPECT_EQ(all.size(), 2U);

    // No line names frame 2, so nothing changed, yet both fingers are still reported as down.
    replay.EventsForFrame(2, changed, all);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(all.size(), 2U);

    replay.EventsForFrame(3, changed, all);
    ASSERT_EQ(changed.size(), 2U);
    // The previous position is where the finger's last event put it: it began at x 10 in frame 1
    // and moves to 15 here.
    EXPECT_EQ(changed[0].previousX, 10.0F);
    EXPECT_EQ(changed[0].x, 15.0F);
    EXPECT_EQ(changed[1].phase, kTouchEnded);
    // The finger that ended is still among the changes of this frame but no longer among those
    // down.
    ASSERT_EQ(all.size(), 1U);
    // The identity ties the two lists together: it is the same for one finger in both and differs
    // between fingers.
    EXPECT_EQ(all[0], changed[0].identity);
    EXPECT_NE(changed[0].identity, changed[1].identity);
}

// Key lines share the file and its frame order with the touches; each frame gives its key changes
// once, in the file's order, and the touches of the frame still come.
TEST(TouchReplayTest, KeyLinesComeOutWithTheirFramesBesideTheTouches)
{
    // Frame 1 has a touch between two key lines, and frame 3 releases and presses the same key.
    // Both changes must survive in this order, or the key would end up in the wrong state.
    const char* text = "1 key 27 down\n"
                       "1 0 began 10 20\n"
                       "1 key 13 down\n"
                       "2 0 ended 10 20\n"
                       "3 key 27 up\n"
                       "3 key 27 down\n";
    TouchReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Parse(text, "t.txt", error)) << error;
    EXPECT_EQ(replay.GetEvents().size(), 2U);
    ASSERT_EQ(replay.GetKeyEvents().size(), 4U);

    std::vector<TouchReplay::KeyEvent> keys;
    replay.KeysForFrame(0, keys);
    EXPECT_TRUE(keys.empty());
    replay.KeysForFrame(1, keys);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[0].key, 27);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].key, 13);
    // The vector still holds two keys here, so this also shows that a call with nothing to give
    // empties it.
    replay.KeysForFrame(1, keys);
    EXPECT_TRUE(keys.empty()) << "a frame's keys come once";
    replay.KeysForFrame(3, keys);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_FALSE(keys[0].down);
    EXPECT_TRUE(keys[1].down);

    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    // A second replay of the same text, so the touches are read from the start, apart from the key
    // calls above.
    TouchReplay touches;
    ASSERT_TRUE(touches.Parse(text, "t.txt", error)) << error;
    touches.EventsForFrame(1, changed, all);
    ASSERT_EQ(changed.size(), 1U);
    EXPECT_EQ(changed[0].phase, kTouchBegan);
}

// The tap-count column gives a touch its count from that event on; without it a touch counts as
// fingers do: one tap more when it begins within the double-click time (half a second, 30
// frames) and distance (32 points) of the previous touch's beginning.
TEST(TouchReplayTest, TapCountsComeFromTheColumnOrAreCountedAsFingersTaps)
{
    // Each new touch is measured from the beginning of the one before. Frame 10 is about 22 points
    // from (10, 10), inside the limit. Frame 20 is soon enough but 40 points from (20, 30), so
    // distance alone starts a new count. Frame 80 is at the same place but 60 frames later, so
    // time alone does.
    const char* text = "0 0 began 10 10\n"
                       "1 0 ended 10 10\n"
                       "10 0 began 20 30\n"   // 10 frames later, 10 and 20 points away: a second tap
                       "11 0 moved 25 30\n"
                       "12 0 ended 25 30\n"
                       "20 0 began 60 30\n"   // 40 points away: a first tap
                       "21 0 ended 60 30\n"
                       "80 0 began 60 30\n"   // a second later: a first tap
                       "81 0 ended 60 30\n"
                       "90 1 began 0 0 3\n"   // given
                       "91 1 moved 1 1\n"
                       "92 1 ended 1 1 4\n";
    TouchReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Parse(text, "t.txt", error)) << error;
    // Pairs of frame and tap count. Moves and ends keep the count of their touch, as in frames 11
    // and 12. The given 3 lasts through frame 91, whose line has no column, until the 4 in frame
    // 92 replaces it.
    const int expected[][2] = {{0, 1}, {1, 1}, {10, 2}, {11, 2}, {12, 2}, {20, 1}, {21, 1},
                               {80, 1}, {81, 1}, {90, 3}, {91, 3}, {92, 4}};
    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    for (const auto& [frame, taps] : expected)
    {
        replay.EventsForFrame(frame, changed, all);
        // Each listed frame has exactly one event, and the assertion guards the index below.
        ASSERT_EQ(changed.size(), 1U) << frame;
        EXPECT_EQ(changed[0].tapCount, taps) << "frame " << frame;
    }
}
