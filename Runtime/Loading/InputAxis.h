#pragma once

#include "Runtime/Core/LabeledString.h"

#include <cstddef>
#include <cstdint>
#include <string>

class InputManager;

// The key-name table, built once at class initialisation and freed at class cleanup. Names
// compare exactly, letter case included.
void BuildKeyNames();
void CleanupKeyNames();
// 0 when the name is unknown.
int StringToKeyCode(const std::string& name);
// "" when the code has no name.
std::string KeyCodeToString(int keyCode);
// The number of codes with a name.
size_t GetKeyNameCount();

// One configured axis: up to four keys, mouse movement or a joystick axis, turned into a value
// once per frame. Axes are held by value and copy with all their fields.
class InputAxis
{
public:
    enum Type
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const char* name) : m_Name(name) {}
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // deltaTime is the frame's delta time in seconds.
    virtual void Update(const InputManager& input, float deltaTime);

    // Four keys, gravity and sensitivity 3, snap on.
    void SetKeys(int positive, int negative, int altPositive, int altNegative);
    // A positive and an alternative positive key, gravity and sensitivity 1000, snap off.
    void SetButton(int positive, int altPositive);
    // 0 horizontal, 1 vertical, 2 scroll wheel.
    void SetMouse(int axis);
    void SetJoystick(int axis);

    // Stored layout version 3. Keys are stored by name, so a code without a name is stored as ""
    // and reads back as 0, and an unknown name reads as 0.
    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const LabeledString& GetName() const { return m_Name; }
    float GetValue() const { return m_Value; }
    float GetValueRaw() const { return m_RawValue; }
    void ResetValue()
    {
        m_Value = 0.0F;
        m_RawValue = 0.0F;
    }

    int GetType() const { return type; }
    bool IsOneOfKeys(int key) const
    {
        return key == m_PositiveKey || key == m_NegativeKey || key == m_AltPositiveKey || key == m_AltNegativeKey;
    }

    LabeledString m_Name;
    LabeledString descriptiveName;
    LabeledString descriptiveNegativeName;
    int m_PositiveKey = 0;
    int m_NegativeKey = 0;
    int m_AltPositiveKey = 0;
    int m_AltNegativeKey = 0;
    // For joystick axes: 0 any joystick, 1 to 11 one joystick.
    int joyNum = 0;
    int type = kKeyOrMouseButton;

private:
    // Kept in inverted form between frames when invert is set.
    float m_Value = 0.0F;
    float m_RawValue = 0.0F;

public:
    // Mouse: 0 horizontal, 1 vertical, 2 scroll wheel. Joystick: the axis index, 0 to 19.
    int axis = 0;
    // Units per second at which a key axis returns to 0.
    float gravity = 0.0F;
    float dead = 0.001F;
    // Units per second toward the target for keys; a scale factor for mouse and joystick.
    float sensitivity = 0.1F;
    bool snap = false;
    bool invert = false;

private:
    template <class TransferFunction>
    static void TransferKey(TransferFunction& transfer, int& key, const char* name);
};

template <class TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int& key, const char* name)
{
    constexpr uint32_t kSettingField = 0x800;
    std::string keyName;
    if (transfer.IsWriting())
        keyName = KeyCodeToString(key);
    transfer.Transfer(keyName, name, kSettingField);
    if (transfer.IsReading())
        key = StringToKeyCode(keyName);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kSettingField = 0x800;
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, m_NegativeKey, "negativeButton");
    TransferKey(transfer, m_PositiveKey, "positiveButton");
    TransferKey(transfer, m_AltNegativeKey, "altNegativeButton");
    TransferKey(transfer, m_AltPositiveKey, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kSettingField);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kSettingField);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
