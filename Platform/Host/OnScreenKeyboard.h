#pragma once

#include <string>
#include <string_view>
#include <vector>

// The on-screen keyboard of this host: one text input (a single-line field or a multi-line
// view) with Done and Cancel, whose text comes from the window's text input (Enter is Done,
// Escape is Cancel, Backspace takes the last character back) or, without a display, from a
// keyboard script. It keeps the flags scripts poll and the rectangles the input line and the
// keyboard take on the main view. Main thread only.
class OnScreenKeyboard
{
public:
    struct Request
    {
        std::string text;
        std::string placeholder;
        int keyboardType = 0;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
    };

    struct Frame
    {
        float x = 0.0F;
        float y = 0.0F;
        float width = 0.0F;
        float height = 0.0F;
    };

    // The keyboard's share of the main view's height while it is shown.
    static constexpr float kKeyboardHeightShare = 0.4F;
    static constexpr float kToolbarHeight = 48.0F;

    // Hides a shown keyboard first; the new one is active, neither done nor cancelled.
    void Show(const Request& request);
    // Done without cancelling; the input line goes away and the area becomes zero.
    void Hide();
    // The user's buttons.
    void PressDone() { Hide(); }
    void PressCancel();

    // Typed text goes into an active keyboard; line ends only into a multi-line one.
    void TypeText(std::string_view utf8);
    // Takes the last character (not byte) back.
    void Backspace();
    // A key of the window, by the engine's key code: Enter and the keypad's Enter are Done,
    // Escape is Cancel, Backspace takes a character back. True when the keyboard took it.
    bool HandleKey(int keyCode, bool down);
    // Window text input: true when the keyboard took it.
    bool HandleText(const char* utf8);

    // The initial text when cancelled, else what the input holds.
    std::string GetText() const { return m_Canceled ? m_InitialText : m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    const Request& GetRequest() const { return m_Request; }

    // The hide-input setting, kept for later keyboards; it hides the input line only of a
    // single-line keyboard of type 0, 1, 2, 3 or 7.
    void SetInputHiddenSetting(bool hidden);
    bool GetInputHiddenSetting() const { return m_HideInputSetting; }
    bool IsInputHidden() const { return m_InputHidden; }
    // The toolbar is hidden when the input is, and while the view turns; the return key is Done
    // when the input is hidden.
    bool IsToolbarHidden() const { return m_InputHidden || m_Reorienting; }
    bool ReturnKeyIsDone() const { return m_InputHidden; }

    // Around a rotation: an active keyboard's input line is hidden while the view turns, then
    // shown and laid out again.
    void StartReorientation();
    void FinishReorientation();
    bool IsReorienting() const { return m_Reorienting; }

    // The main view's size in points and the screen's dots per inch; the next layout uses them.
    void SetViewSize(float width, float height, float dpi, float statusBarHeight);
    // x, y, width, height; zeros while no keyboard is shown.
    Frame GetArea() const { return m_Area; }
    Frame GetToolbarFrame() const { return m_Toolbar; }
    // Multi-line only: the text view above the toolbar.
    Frame GetTextViewFrame() const { return m_TextView; }
    float GetTextFieldWidth() const { return m_TextFieldWidth; }

private:
    void UpdateInputHidden();
    void PositionInput();

    Request m_Request;
    std::string m_Text;
    std::string m_InitialText;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_HideInputSetting = false;
    bool m_Reorienting = false;
    bool m_InputHidden = false;
    float m_ViewWidth = 480.0F;
    float m_ViewHeight = 320.0F;
    float m_Dpi = 160.0F;
    float m_StatusBarHeight = 0.0F;
    Frame m_Area;
    Frame m_Toolbar;
    Frame m_TextView;
    float m_TextFieldWidth = 120.0F;
};

// What a keyboard script types, for runs without a display. One action a line:
//   FRAME type TEXT      (TEXT is the rest of the line after one space, UTF-8; "\n" and "\\" escape)
//   FRAME backspace | done | cancel
// FRAME: the displayed frame (0 is the first) the action comes before; frames never go back.
// Blank lines and lines starting with '#' are skipped. Actions reach the keyboard only while
// it is active, as a user types only into a shown keyboard.
class KeyboardScript
{
public:
    enum Verb
    {
        kType,
        kBackspace,
        kDone,
        kCancel,
    };

    struct Action
    {
        int frame = 0;
        Verb verb = kType;
        std::string text;
    };

    // False, with error set to "FILE:LINE: what was wrong" (or "FILE: why it cannot be read"),
    // when the file cannot be read or a line is bad; the script is then left empty.
    bool LoadFile(const std::string& path, std::string& error);
    bool Parse(std::string_view text, const std::string& name, std::string& error);
    const std::vector<Action>& GetActions() const { return m_Actions; }

    // Plays the actions of every frame up to this one into the keyboard, each once.
    void PlayFrame(int frame, OnScreenKeyboard& keyboard);

private:
    std::vector<Action> m_Actions;
    size_t m_Next = 0;
};
