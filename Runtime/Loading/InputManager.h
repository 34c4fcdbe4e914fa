#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/InputAxis.h"

#include <cstdint>
#include <string>
#include <vector>

// Key codes: 0 is no key; mouse button n is kMouseButtonKeyCode + n; button b of joystick j
// (0 any joystick, 1 to 11 one joystick) is kJoystickButtonKeyCode + 20 j + b.
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButtonKeyCode = 323;
constexpr int kJoystickButtonKeyCode = 330;
constexpr int kJoystickCount = 12;
constexpr int kJoystickButtonCount = 20;
constexpr int kJoystickAxisCount = 20;

// The state of keys, mouse and joysticks for one frame and the configured axes. The host
// writes raw state, the player loop evaluates the axes and drops the per-frame state, scripts
// query. Main thread only. The global manager of manager-table slot 1.
class InputManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 13;
    using Axes = std::vector<InputAxis>;

    // The key-name table must exist: the default axes name their keys.
    InputManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Builds the key-name table; the cleanup frees it.
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 13; after the core classes are enrolled.
    static void EnrolClass();

    void MakeDefaultAxes();
    // Restores the defaults: the default axes and no composition string.
    void Reset() override;
    void CheckConsistency() override { ResetInput(); }

    // The configured axes; reading resizes the axes to the stored count first. The reference
    // pass visits the base part only: axes hold no references.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        if (transfer.IsRemapPPtrTransfer())
            return;
        transfer.Transfer(m_Axes, "m_Axes", 0x800);
    }

    // down 1 presses, anything else releases. Codes outside 0..569 are refused (logged).
    void SetKeyState(int key, int down);
    // Ignored when an index is out of range.
    void SetJoystickPosition(int joystick, int axis, float value);

    // Once per frame while the game plays, before the scripts run: combines the joysticks
    // into row 0 and evaluates every axis with the time manager's delta time.
    void ProcessInput();
    // The same with a given frame delta in seconds.
    void ProcessInput(float deltaTime);
    // At the end of every frame: drops what happened during the frame.
    void NextFrame();
    // Clears every key, axis, joystick value and the mouse delta.
    void ResetInput();

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    // Down while held or pressed this frame. Codes outside 0..569 answer false.
    bool GetKey(int key) const { return IsKeyHeld(key) || IsKeyPressedThisFrame(key); }
    bool GetKeyDown(int key) const { return IsKeyPressedThisFrame(key); }
    bool GetKeyUp(int key) const { return IsKeyReleasedThisFrame(key); }
    bool IsKeyHeld(int key) const { return TestBit(m_CurrentKeyState, key); }
    bool IsKeyPressedThisFrame(int key) const { return TestBit(m_ThisFrameKeyDown, key); }
    bool IsKeyReleasedThisFrame(int key) const { return TestBit(m_ThisFrameKeyUp, key); }
    bool GetAnyKey() const;
    bool GetAnyKeyDown() const;

    // 0 when out of range.
    float GetJoystickAxis(int joystick, int axis) const;

    Axes& GetAxes() { return m_Axes; }
    const Axes& GetAxes() const { return m_Axes; }

    // Horizontal and vertical movement and scroll wheel of this frame; written by the host.
    float m_MouseDelta[3] = {0.0F, 0.0F, 0.0F};
    // Pointer position in pixels; written by the host.
    float m_MousePos[2] = {0.0F, 0.0F};

    LabeledString& GetInputString() { return m_InputString; }
    LabeledString& GetCompositionString() { return m_CompositionString; }
    float m_CompositionCursorPos[2] = {0.0F, 0.0F};

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool value) { m_EatKeyPressOnTextFieldFocus = value; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    void SetIMEIsSelected(bool value) { m_IMEIsSelected = value; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool value) { m_ShouldQuit = value; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }

protected:
    ~InputManager() override = default;

private:
    using KeyBits = dynamic_array<uint32_t>;
    static constexpr size_t kKeyWordCount = (kKeyCodeCount + 31) / 32;

    static bool TestBit(const KeyBits& bits, int key)
    {
        return key >= 0 && key < kKeyCodeCount && ((bits[static_cast<size_t>(key) >> 5] >> (key & 31)) & 1u) != 0;
    }
    static void WriteBit(KeyBits& bits, int key, bool value);
    static void ClearBits(KeyBits& bits);
    static bool AnyBit(const KeyBits& bits);

    Axes m_Axes;
    KeyBits m_CurrentKeyState;
    KeyBits m_ThisFrameKeyDown;
    KeyBits m_ThisFrameKeyUp;
    // Row 0 combines the other rows (see ProcessInput).
    float m_JoystickPos[kJoystickCount][kJoystickAxisCount] = {};
    LabeledString m_InputString;
    LabeledString m_CompositionString;
    bool m_TextFieldInput = false;
    bool m_EatKeyPressOnTextFieldFocus = true;
    int m_IMECompositionMode = 0;
    bool m_IMEIsSelected = false;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
};

// The manager of manager-table slot 1; the Ptr form answers null while the slot is empty.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
