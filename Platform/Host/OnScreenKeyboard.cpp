/*
 * Keeps the state of one text input, lays out its rectangles, and plays a parsed script of timed
 * actions into it. Window keys, window text and script actions end in the same editing and closing
 * methods, and reach them only while the keyboard is active. Done and Cancel both close through
 * Hide, which clears the rectangles but keeps the text for later reading. A script takes effect
 * only once all of its lines have parsed; a cursor then makes each action count once.
 */
#include "Platform/Host/OnScreenKeyboard.h"

#include "Runtime/Core/ReadFileInBlocks.h"
#include "Runtime/Core/StringUtility.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The engine's key codes of the keys the keyboard answers.
constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyKeypadEnter = 271;

// The text view's height, lower on dense screens.
constexpr float kTextViewHeight = 100.0F;
constexpr float kTextViewHeightDense = 75.0F;
constexpr float kDenseDpi = 300.0F;
// The single-line field leaves this much of the toolbar to its Done and Cancel buttons.
constexpr float kToolbarButtonsWidth = 154.0F;
} // namespace

void OnScreenKeyboard::Show(const Request& request)
{
    // Hide marks the old input as done; the flags are reset below for the new one.
    if (m_Active)
        Hide();
    m_Request = request;
    m_InitialText = request.text;
    m_Text = request.text;
    // Passes the kept setting back in to work out m_InputHidden again. It depends on the request's
    // type, so this must follow the copy of the request.
    SetInputHiddenSetting(m_HideInputSetting);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    PositionInput();
}

void OnScreenKeyboard::Hide()
{
    // Ends a turn under way too, so a later FinishReorientation does nothing for a closed
    // keyboard.
    m_Reorienting = false;
    m_Area = Frame();
    m_Toolbar = Frame();
    m_TextView = Frame();
    m_Active = false;
    m_Done = true;
}

void OnScreenKeyboard::PressCancel()
{
    // Makes GetText answer the initial text: opened with "abc" and edited to "abcd", it gives
    // "abc" again.
    m_Canceled = true;
    Hide();
}

void OnScreenKeyboard::TypeText(std::string_view utf8)
{
    if (!m_Active)
        return;
    for (const char c : utf8)
    {
        if (c == '\0')
            break;
        // A single-line input drops line ends and keeps the rest: "a\r\nb" adds "ab".
        if ((c == '\n' || c == '\r') && !m_Request.multiline)
            continue;
        m_Text += c;
    }
}

void OnScreenKeyboard::Backspace()
{
    if (!m_Active || m_Text.empty())
        return;
    // Continuation bytes belong to the character before them.
    size_t cut = m_Text.size() - 1;
    // For "aé" (bytes 61 C3 A9) cut goes from 2 to 1, and the erase leaves "a". The test on cut
    // stops the search at the first byte, whatever the text holds.
    while (cut > 0 && (static_cast<unsigned char>(m_Text[cut]) & 0xC0) == 0x80)
        --cut;
    m_Text.erase(cut);
}

bool OnScreenKeyboard::HandleKey(int keyCode, bool down)
{
    if (!m_Active)
        return false;
    if (keyCode != kKeyReturn && keyCode != kKeyKeypadEnter && keyCode != kKeyEscape && keyCode != kKeyBackspace)
        return false;
    // The release is taken but does nothing, so a press acts once.
    if (!down)
        return true;
    if (keyCode == kKeyEscape)
        PressCancel();
    else if (keyCode == kKeyBackspace)
        Backspace();
    else
        PressDone();
    return true;
}

bool OnScreenKeyboard::HandleText(const char* utf8)
{
    if (!m_Active || utf8 == nullptr)
        return false;
    TypeText(utf8);
    return true;
}

void OnScreenKeyboard::SetInputHiddenSetting(bool hidden)
{
    m_HideInputSetting = hidden;
    const int type = m_Request.keyboardType;
    // Worked out from the current request: with the setting on, an input of type 4 or a multi-line
    // one still shows.
    const bool hideable = !m_Request.multiline && (type == 0 || type == 1 || type == 2 || type == 3 || type == 7);
    m_InputHidden = hidden && hideable;
}

void OnScreenKeyboard::StartReorientation()
{
    m_Reorienting = m_Active;
}

void OnScreenKeyboard::FinishReorientation()
{
    if (!m_Reorienting)
        return;
    m_Reorienting = false;
    if (m_Active)
        PositionInput();
}

void OnScreenKeyboard::SetViewSize(float width, float height, float dpi, float statusBarHeight)
{
    m_ViewWidth = width;
    m_ViewHeight = height;
    m_Dpi = dpi;
    m_StatusBarHeight = statusBarHeight;
    // Without an active keyboard the values are only stored, and the next Show lays out with them.
    if (m_Active)
        PositionInput();
}

// The keyboard comes up along the bottom of the view; the input line sits on top of it.
void OnScreenKeyboard::PositionInput()
{
    // In a 480 x 320 view the keyboard is 128 high and starts at y 192. A single-line toolbar sits
    // at y 144, less the status bar, and leaves a field 326 wide. A multi-line toolbar is at 144;
    // its text view is 100 high at y 44, or above 300 dpi 75 high at y 69.
    Frame keyboard;
    keyboard.width = m_ViewWidth;
    keyboard.height = std::floor(m_ViewHeight * kKeyboardHeightShare);
    keyboard.x = 0.0F;
    keyboard.y = m_ViewHeight - keyboard.height;
    const float y = keyboard.y;
    if (m_Request.multiline)
    {
        m_Toolbar = {0.0F, y - kToolbarHeight, keyboard.width, kToolbarHeight};
        const float h = m_Dpi > kDenseDpi ? kTextViewHeightDense : kTextViewHeight;
        m_TextView = {0.0F, y - kToolbarHeight - h, keyboard.width, h};
    }
    else
    {
        const float statusBar = std::trunc(m_StatusBarHeight);
        m_Toolbar = {0.0F, y - kToolbarHeight - statusBar, keyboard.width, kToolbarHeight};
        m_TextView = Frame();
        m_TextFieldWidth = keyboard.width - kToolbarButtonsWidth;
    }
    m_Area = keyboard;
}

bool KeyboardScript::LoadFile(const std::string& path, std::string& error)
{
    m_Actions.clear();
    m_Next = 0;
    std::string text;
    if (!ReadFileInBlocks(path, text, error))
        return false;
    return Parse(text, path, error);
}

bool KeyboardScript::Parse(std::string_view text, const std::string& name, std::string& error)
{
    m_Actions.clear();
    m_Next = 0;
    // Filled here and moved into the member only at the end, so an error on a late line leaves
    // none of the earlier actions behind.
    std::vector<Action> actions;
    int lineNumber = 0;
    int lastFrame = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        // Without a final newline this goes one past the size, which ends the loop.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // Refused up front, because strtol reads a C string and would take what stands before a
        // NUL as the whole number.
        if (line.find('\0') != std::string::npos)
            return fail("holds a NUL byte");
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const size_t frameEnd = line.find_first_of(" \t", first);
        const std::string frameWord = line.substr(first, frameEnd == std::string::npos ? std::string::npos : frameEnd - first);
        Action action;
        char* stop = nullptr;
        errno = 0;
        // The digit test refuses signs, which strtol would accept, and then leaves stop null and
        // frame at -1. The frame < 0 test below must therefore come before *stop is read. "12x"
        // stops at the x and fails.
        const long frame = std::isdigit(static_cast<unsigned char>(frameWord[0])) ? strtol(frameWord.c_str(), &stop, 10) : -1;
        if (frame < 0 || errno != 0 || *stop != '\0' || frame > 100000000)
            return fail("frame \"" + frameWord + "\" is not a whole number from 0");
        action.frame = static_cast<int>(frame);
        // Equal frames pass, so several actions can share a frame and play in file order.
        // PlayFrame relies on frames never going down.
        if (action.frame < lastFrame)
            return fail("frame " + frameWord + " comes after frame " + std::to_string(lastFrame));
        const size_t verbStart = frameEnd == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", frameEnd);
        if (verbStart == std::string::npos)
            return fail("expected an action after the frame: type, backspace, done or cancel");
        const size_t verbEnd = line.find_first_of(" \t", verbStart);
        const std::string verb = line.substr(verbStart, verbEnd == std::string::npos ? std::string::npos : verbEnd - verbStart);
        // Only one separator is skipped: in "5 type  hi" the text is " hi", with the second space
        // kept.
        const std::string rest = verbEnd == std::string::npos ? std::string() : line.substr(verbEnd + 1);
        if (verb == "type")
        {
            action.verb = kType;
            for (size_t i = 0; i < rest.size(); ++i)
            {
                if (rest[i] != '\\')
                {
                    action.text += rest[i];
                    continue;
                }
                if (i + 1 < rest.size() && rest[i + 1] == 'n')
                    action.text += '\n';
                else if (i + 1 < rest.size() && rest[i + 1] == '\\')
                    action.text += '\\';
                else
                    return fail("\"\\\" starts no known escape (\\n or \\\\)");
                ++i;
            }
            if (action.text.empty())
                return fail("type has no text");
            // Checked after the escapes, on the text as it will be typed.
            if (!IsValidUTF8(action.text.data(), action.text.size()))
                return fail("text is not valid UTF-8");
        }
        else if (verb == "backspace" || verb == "done" || verb == "cancel")
        {
            if (rest.find_first_not_of(" \t") != std::string::npos)
                return fail(verb + " takes nothing after it");
            action.verb = verb == "backspace" ? kBackspace : (verb == "done" ? kDone : kCancel);
        }
        else
            return fail("action \"" + verb + "\" is not one of type, backspace, done, cancel");
        lastFrame = action.frame;
        actions.push_back(std::move(action));
    }
    m_Actions = std::move(actions);
    return true;
}

void KeyboardScript::PlayFrame(int frame, OnScreenKeyboard& keyboard)
{
    // Takes earlier frames too: with actions at 3 and 5, a first call for 5 plays both.
    while (m_Next < m_Actions.size() && m_Actions[m_Next].frame <= frame)
    {
        // The cursor moves before the active test, so an action met while no keyboard is shown is
        // dropped, not saved for the next one. After a done or cancel, the remaining actions of
        // this call are dropped as well.
        const Action& action = m_Actions[m_Next++];
        if (!keyboard.IsActive())
            continue;
        switch (action.verb)
        {
        case kType:
            keyboard.TypeText(action.text);
            break;
        case kBackspace:
            keyboard.Backspace();
            break;
        case kDone:
            keyboard.PressDone();
            break;
        case kCancel:
            keyboard.PressCancel();
            break;
        }
    }
}
