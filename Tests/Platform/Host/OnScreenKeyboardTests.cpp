/*
 * Drives the on-screen keyboard without a screen: a test shows it with a request, feeds it text,
 * keys or button presses, and reads back the text, the done and canceled states and the layout
 * frames. The keyboard script tests parse timed actions from text and play them into such a
 * keyboard frame by frame. Show begins a new input and Done, Cancel or Hide ends it; after that
 * the text and the outcome can still be read. Codes and layout numbers are written out here, so a
 * change to either in the keyboard shows up as a failure.
 */
#include "Platform/Host/OnScreenKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// Leaves multiline at the request's default, which must be false for these tests; a test that
// wants several lines sets it on the result.
OnScreenKeyboard::Request SingleLine(const std::string& text, int type = 0)
{
    OnScreenKeyboard::Request request;
    request.text = text;
    request.keyboardType = type;
    return request;
}

constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kKeypadEnter = 271;
} // namespace

TEST(OnScreenKeyboardTest, TypedTextEndsWithDoneOrCancelAndCancelGivesTheInitialTextBack)
{
    struct Case
    {
        int endKey;
        const char* text;
        bool canceled;
    };
    // Escape gives back "Fi", the text passed to Show, while both confirming keys keep what was
    // typed.
    const Case cases[] = {{kReturn, "Fish!", false}, {kKeypadEnter, "Fish!", false}, {kEscape, "Fi", true}};
    for (const Case& c : cases)
    {
        OnScreenKeyboard keyboard;
        keyboard.Show(SingleLine("Fi"));
        EXPECT_TRUE(keyboard.IsActive());
        EXPECT_FALSE(keyboard.IsDone());
        EXPECT_TRUE(keyboard.HandleText("sh"));
        // The text is now "Fish!?", and the backspace below takes the question mark off again.
        EXPECT_TRUE(keyboard.HandleText("!?"));
        EXPECT_TRUE(keyboard.HandleKey(kBackspace, true));
        EXPECT_EQ(keyboard.GetText(), "Fish!");
        EXPECT_TRUE(keyboard.HandleKey(c.endKey, true));
        EXPECT_FALSE(keyboard.IsActive()) << c.endKey;
        EXPECT_TRUE(keyboard.IsDone()) << c.endKey;
        EXPECT_EQ(keyboard.WasCanceled(), c.canceled) << c.endKey;
        EXPECT_EQ(keyboard.GetText(), c.text) << c.endKey;
        // A closed keyboard takes nothing more.
        EXPECT_FALSE(keyboard.HandleText("x"));
        // Returning false lets the key go on to the game, and the outcome of the closed input
        // stays as it was.
        EXPECT_FALSE(keyboard.HandleKey(kReturn, true));
        EXPECT_EQ(keyboard.GetText(), c.text);
    }
}

TEST(OnScreenKeyboardTest, BackspaceTakesAWholeCharacterAndLineEndsOnlyReachAMultiLineInput)
{
    OnScreenKeyboard keyboard;
    // The last character is two bytes of UTF-8. Removing one byte would leave a broken sequence,
    // so one backspace must take both.
    keyboard.Show(SingleLine("a\xC3\xA9"));
    keyboard.Backspace();
    EXPECT_EQ(keyboard.GetText(), "a");
    // A single-line input drops the line end alone and keeps the text on both sides of it.
    keyboard.TypeText("b\nc");
    EXPECT_EQ(keyboard.GetText(), "abc");
    OnScreenKeyboard::Request multi = SingleLine("");
    multi.multiline = true;
    // Showing over a keyboard that is still open replaces its text, so "abc" does not carry over.
    keyboard.Show(multi);
    keyboard.TypeText("b\nc");
    EXPECT_EQ(keyboard.GetText(), "b\nc");
    keyboard.Backspace();
    keyboard.Backspace();
    keyboard.Backspace();
    // Three characters were typed, the line end counting as one; this fourth backspace meets an
    // empty text and must do nothing.
    keyboard.Backspace();
    EXPECT_EQ(keyboard.GetText(), "");
}

TEST(OnScreenKeyboardTest, OtherKeysAndKeyReleasesPassToTheGame)
{
    OnScreenKeyboard keyboard;
    EXPECT_FALSE(keyboard.HandleKey(kReturn, true)) << "no keyboard shown";
    keyboard.Show(SingleLine(""));
    // A letter's key press is not consumed, because characters arrive through HandleText instead.
    EXPECT_FALSE(keyboard.HandleKey('a', true));
    EXPECT_FALSE(keyboard.HandleKey(276, true));
    // The release is claimed, so the game does not see half a key press, but it does not close the
    // input: the press does that.
    EXPECT_TRUE(keyboard.HandleKey(kReturn, false)) << "the release of a key it answers stays with it";
    EXPECT_TRUE(keyboard.IsActive());
}

TEST(OnScreenKeyboardTest, HideInputHidesTheToolbarOnlyForSingleLineKeyboardsOfTheTextTypes)
{
    struct Case
    {
        int type;
        bool multiline;
        bool hidden;
    };
    // With the setting on, types 0 to 3 and 7 hide the toolbar and 4 to 6 keep it. The last two
    // rows repeat hiding types with multiline set, which overrides the type.
    const Case cases[] = {{0, false, true},  {1, false, true},  {2, false, true},  {3, false, true}, {7, false, true},
                          {4, false, false}, {5, false, false}, {6, false, false}, {7, true, false}, {0, true, false}};
    for (const Case& c : cases)
    {
        OnScreenKeyboard keyboard;
        keyboard.SetInputHiddenSetting(true);
        OnScreenKeyboard::Request request = SingleLine("", c.type);
        request.multiline = c.multiline;
        keyboard.Show(request);
        EXPECT_EQ(keyboard.IsToolbarHidden(), c.hidden) << c.type << " " << c.multiline;
        EXPECT_EQ(keyboard.ReturnKeyIsDone(), c.hidden) << c.type << " " << c.multiline;
        // The setting holds what was asked for and stays true even where the keyboard shows its
        // toolbar anyway.
        EXPECT_TRUE(keyboard.GetInputHiddenSetting());
    }
}

TEST(OnScreenKeyboardTest, TheInputSitsOnTheKeyboardAndTheTextViewIsLowerOnDenseScreens)
{
    struct Case
    {
        float dpi;
        float textViewHeight;
    };
    // 300 dpi still gets the 100 point text view and 326 the 75 point one, so the switch lies
    // between them.
    for (const Case c : {Case{160.0F, 100.0F}, Case{300.0F, 100.0F}, Case{326.0F, 75.0F}})
    {
        OnScreenKeyboard keyboard;
        keyboard.SetViewSize(480.0F, 320.0F, c.dpi, 0.0F);
        OnScreenKeyboard::Request request = SingleLine("");
        request.multiline = true;
        keyboard.Show(request);
        const OnScreenKeyboard::Frame area = keyboard.GetArea();
        EXPECT_EQ(area.width, 480.0F);
        // y grows downwards: the keyboard area ends at the view's bottom edge, the 48 point
        // toolbar sits on top of it, and the text view on top of the toolbar.
        EXPECT_EQ(area.y + area.height, 320.0F);
        EXPECT_GT(area.height, 0.0F);
        EXPECT_EQ(keyboard.GetToolbarFrame().y, area.y - 48.0F);
        EXPECT_EQ(keyboard.GetTextViewFrame().height, c.textViewHeight) << c.dpi;
        EXPECT_EQ(keyboard.GetTextViewFrame().y, area.y - 48.0F - c.textViewHeight);
        keyboard.Hide();
        EXPECT_EQ(keyboard.GetArea().height, 0.0F);
        EXPECT_EQ(keyboard.GetArea().width, 0.0F);
    }
    OnScreenKeyboard single;
    // The last argument lifts the toolbar further, cut to whole points: 20.6 moves it by 20.
    single.SetViewSize(480.0F, 320.0F, 160.0F, 20.6F);
    single.Show(SingleLine(""));
    EXPECT_EQ(single.GetToolbarFrame().y, single.GetArea().y - 48.0F - 20.0F);
    EXPECT_EQ(single.GetTextFieldWidth(), 480.0F - 154.0F);
}

TEST(OnScreenKeyboardTest, ShowingAgainStartsFreshAndHidingMarksDoneWithoutCancel)
{
    OnScreenKeyboard keyboard;
    keyboard.Show(SingleLine("one"));
    // Leaves the canceled state set, so that the next Show has something to clear.
    keyboard.PressCancel();
    keyboard.Show(SingleLine(""));
    EXPECT_FALSE(keyboard.WasCanceled());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetText(), "");
    keyboard.Hide();
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.WasCanceled());
}

TEST(KeyboardScriptTest, ActionsReachAnActiveKeyboardAtTheirFrames)
{
    KeyboardScript script;
    std::string error;
    // After the C++ escapes, frame 2 types a space, "fish" and an escaped backslash, which its
    // backspace removes. The first space after "type" is only the separator; the second belongs to
    // the text.
    ASSERT_TRUE(script.Parse("# the rename dialog\n0 type lost\n2 type  fish\\\\\n2 backspace\n3 type x\\ny\n5 done\n", "script", error))
        << error;
    OnScreenKeyboard keyboard;
    script.PlayFrame(0, keyboard);
    keyboard.Show(SingleLine("Nemo"));
    script.PlayFrame(1, keyboard);
    EXPECT_EQ(keyboard.GetText(), "Nemo") << "frame 0's text came before the keyboard was shown";
    script.PlayFrame(2, keyboard);
    EXPECT_EQ(keyboard.GetText(), "Nemo fish");
    // Frame 3 was skipped, so playing frame 4 must catch up on its action. Its escaped line end is
    // dropped by the single-line input, leaving "xy".
    script.PlayFrame(4, keyboard);
    EXPECT_EQ(keyboard.GetText(), "Nemo fishxy");
    EXPECT_TRUE(keyboard.IsActive());
    script.PlayFrame(5, keyboard);
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.WasCanceled());
}

TEST(KeyboardScriptTest, BadLinesAreRefusedWithTheirLineAndWhatWasWrong)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Each message starts with the given name and the line, counted from 1. Frames may repeat but
    // not go back, and one too large for the number type is refused rather than wrapped.
    const Case cases[] = {
        {"x type a", "s:1: frame \"x\" is not a whole number from 0"},
        {"-1 done", "s:1: frame \"-1\" is not a whole number from 0"},
        {"3 done\n2 done", "s:2: frame 2 comes after frame 3"},
        {"1", "s:1: expected an action after the frame: type, backspace, done or cancel"},
        {"1 jump", "s:1: action \"jump\" is not one of type, backspace, done, cancel"},
        {"1 type", "s:1: type has no text"},
        {"1 done now", "s:1: done takes nothing after it"},
        {"1 type a\\tb", "s:1: \"\\\" starts no known escape (\\n or \\\\)"},
        {"999999999999 done", "s:1: frame \"999999999999\" is not a whole number from 0"},
        {"1 type ok\n2 type caf\xC3", "s:2: text is not valid UTF-8"},      // cut inside a character
        {"1 type \xFF", "s:1: text is not valid UTF-8"},                    // no such byte
        {"1 type \xC0\xAF", "s:1: text is not valid UTF-8"},                // overlong '/'
        {"1 type \xED\xA0\x80", "s:1: text is not valid UTF-8"},           // a surrogate
        {"1 type a\x80" "b", "s:1: text is not valid UTF-8"},                  // a stray continuation
    };
    for (const Case& c : cases)
    {
        KeyboardScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "s", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failed parse keeps nothing, not even the good first line of "1 type ok".
        EXPECT_TRUE(script.GetActions().empty());
    }
    KeyboardScript script;
    std::string error;
    EXPECT_TRUE(script.Parse("1 type Grüße, 日本語, 🎮", "s", error)) << error << ": well-formed UTF-8 is typed";
    // The length is passed because a string built from the literal alone would end at the NUL.
    const std::string withNul("1 type a\0b", 10);
    EXPECT_FALSE(script.Parse(withNul, "s", error));
    EXPECT_EQ(error, "s:1: holds a NUL byte");
    // A missing file, and a folder, which opens like a file and fails only when read.
    TemporaryFolder folder;
    for (const std::string& path : {std::string("/nonexistent/keys.txt"), folder.Path()})
    {
        EXPECT_FALSE(script.LoadFile(path, error)) << path;
        // Searching backwards from position 0 tests for a prefix; the reason that follows is left
        // open.
        EXPECT_EQ(error.rfind(path + ": cannot be read", 0), 0U) << error;
    }
}

TEST(OnScreenKeyboardTest, TheInputLineIsHiddenWhileTheViewTurnsAndLaidOutForTheNewSizeAfter)
{
    OnScreenKeyboard keyboard;
    keyboard.SetViewSize(480.0F, 320.0F, 160.0F, 0.0F);
    keyboard.Show(OnScreenKeyboard::Request());
    EXPECT_FALSE(keyboard.IsToolbarHidden());
    keyboard.StartReorientation();
    EXPECT_TRUE(keyboard.IsToolbarHidden());
    // The new size arrives between start and finish, so the layout read afterwards must be that of
    // the turned view.
    keyboard.SetViewSize(320.0F, 480.0F, 160.0F, 0.0F);
    keyboard.FinishReorientation();
    EXPECT_FALSE(keyboard.IsToolbarHidden());
    EXPECT_EQ(keyboard.GetArea().width, 320.0F);
    EXPECT_EQ(keyboard.GetArea().y + keyboard.GetArea().height, 480.0F);
    OnScreenKeyboard closed;
    closed.StartReorientation();
    EXPECT_FALSE(closed.IsReorienting()) << "nothing to hide without a keyboard";
}
