/*
 * Keeps the key-name table and the input state of a frame, and answers queries by key, axis name
 * or button name. Raw state arrives through SetKeyState, SetJoystickPosition and the mouse delta;
 * ProcessInput turns it into axis values, and NextFrame then drops the press and release marks, so
 * queries about this frame belong between the two. Several axes may share a name, and the name
 * queries combine them. The key-name table must be built before a manager is constructed, because
 * the default axes look their keys up by name.
 */
#include "Runtime/Loading/InputManager.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace
{
// Only codeToName is filled key by key; nameToCode is derived from it at the end of BuildKeyNames,
// so the two directions agree.
struct KeyNameTable
{
    std::map<int, std::string> codeToName;
    std::map<std::string, int> nameToCode;
};

KeyNameTable* s_KeyNames = nullptr;

void AddKey(KeyNameTable& table, int code, const std::string& name)
{
    table.codeToName[code] = name;
}
} // namespace

void BuildKeyNames()
{
    // A second call keeps the existing table, so it neither leaks nor rebuilds it.
    if (s_KeyNames != nullptr)
        return;
    s_KeyNames = new KeyNameTable();
    KeyNameTable& table = *s_KeyNames;

    const struct
    {
        int code;
        const char* name;
    } kNamedKeys[] = {
        {8, "backspace"}, {9, "tab"},     {12, "clear"},   {13, "return"},
        {19, "pause"},    {27, "escape"}, {32, "space"},   {127, "delete"},
    };
    for (const auto& key : kNamedKeys)
        AddKey(table, key.code, key.name);

    // Printable characters name themselves; '%' has no key and upper-case letters have none.
    for (int code = 33; code <= 64; ++code)
    {
        if (code != 37)
            AddKey(table, code, std::string(1, static_cast<char>(code)));
    }
    for (int code = 91; code <= 122; ++code)
        AddKey(table, code, std::string(1, static_cast<char>(code)));

    // The number in the name counts from the start of the range: 160 is "world 0" and 255 is
    // "world 95".
    for (int code = 160; code <= 255; ++code)
        AddKey(table, code, "world " + std::to_string(code - 160));
    for (int code = 256; code <= 265; ++code)
        AddKey(table, code, "[" + std::to_string(code - 256) + "]");

    const char* const kKeypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"};
    for (int i = 0; i < 7; ++i)
        AddKey(table, 266 + i, kKeypad[i]);

    const char* const kNavigation[] = {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"};
    for (int i = 0; i < 9; ++i)
        AddKey(table, 273 + i, kNavigation[i]);

    // Codes run from 282 for "f1" to 296 for "f15"; 297 to 299 get no name.
    for (int i = 0; i < 15; ++i)
        AddKey(table, 282 + i, "f" + std::to_string(i + 1));

    const char* const kModifiers[] = {"numlock",     "caps lock",  "scroll lock", "right shift", "left shift",
                                      "right ctrl",  "left ctrl",  "right alt",   "left alt",    "right cmd",
                                      "left cmd",    "left super", "right super", "alt gr",      "compose",
                                      "help",        "print screen", "sys req",   "break",       "menu",
                                      "power",       "euro",       "undo"};
    // The loop bounds here and above must match the array lengths. These 23 names fill 300 to 322
    // and end right before the first mouse button at 323.
    for (int i = 0; i < 23; ++i)
        AddKey(table, 300 + i, kModifiers[i]);

    for (int i = 0; i < 7; ++i)
        AddKey(table, kMouseButtonKeyCode + i, "mouse " + std::to_string(i));

    char name[64];
    for (int joystick = 0; joystick < kJoystickCount; ++joystick)
    {
        for (int button = 0; button < kJoystickButtonCount; ++button)
        {
            if (joystick == 0)
                snprintf(name, sizeof(name), "joystick button %d", button);
            else
                snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
            // Joystick 2, button 3 gets 330 + 20 * 2 + 3 = 373. The last code, for joystick 11 and
            // button 19, is 569, which is kKeyCodeCount - 1.
            AddKey(table, kJoystickButtonKeyCode + kJoystickButtonCount * joystick + button, name);
        }
    }

    table.nameToCode.clear();
    // The map is walked in ascending code order, so if two codes shared a name, the higher one
    // would win the reverse lookup.
    for (const auto& [code, keyName] : table.codeToName)
        table.nameToCode[keyName] = code;
}

void CleanupKeyNames()
{
    delete s_KeyNames;
    s_KeyNames = nullptr;
}

int StringToKeyCode(const std::string& name)
{
    // Before the build and after the cleanup every name reads as 0, the same answer as for an
    // unknown name.
    if (s_KeyNames == nullptr)
        return 0;
    auto found = s_KeyNames->nameToCode.find(name);
    return found == s_KeyNames->nameToCode.end() ? 0 : found->second;
}

std::string KeyCodeToString(int keyCode)
{
    if (s_KeyNames == nullptr)
        return std::string();
    auto found = s_KeyNames->codeToName.find(keyCode);
    return found == s_KeyNames->codeToName.end() ? std::string() : found->second;
}

size_t GetKeyNameCount()
{
    return s_KeyNames == nullptr ? 0 : s_KeyNames->codeToName.size();
}

// The bit arrays get their full size here, since TestBit and WriteBit check no array size: 570
// codes need (570 + 31) / 32 = 18 words.
InputManager::InputManager(MemLabelId label, int mode) : GlobalGameManager(label, mode)
{
    MakeDefaultAxes();
    m_CurrentKeyState.resize_initialized(kKeyWordCount, 0);
    m_ThisFrameKeyDown.resize_initialized(kKeyWordCount, 0);
    m_ThisFrameKeyUp.resize_initialized(kKeyWordCount, 0);
}

// Appends to m_Axes without clearing it, so a caller that wants only the defaults must empty the
// list first, as Reset does. Names such as "Horizontal" and "Fire1" are added twice on purpose of
// lookup: one axis for keys or mouse buttons, one for the joystick.
void InputManager::MakeDefaultAxes()
{
    auto keys = [this](const char* name, const char* positive, const char* negative, const char* altPositive,
                       const char* altNegative) {
        // The reference is valid only until the next emplace_back, which may move the vector's
        // storage, so each axis is set up before another is added.
        InputAxis& axis = m_Axes.emplace_back(name);
        axis.SetKeys(StringToKeyCode(positive), StringToKeyCode(negative), StringToKeyCode(altPositive),
                     StringToKeyCode(altNegative));
    };
    auto button = [this](const char* name, const char* positive, const char* altPositive) {
        InputAxis& axis = m_Axes.emplace_back(name);
        // The null test comes first because a std::string must not be constructed from a null
        // pointer.
        axis.SetButton(StringToKeyCode(positive), altPositive ? StringToKeyCode(altPositive) : 0);
    };
    auto mouse = [this](const char* name, int axisIndex) { m_Axes.emplace_back(name).SetMouse(axisIndex); };
    auto joystick = [this](const char* name, int axisIndex) -> InputAxis& {
        InputAxis& axis = m_Axes.emplace_back(name);
        axis.SetJoystick(axisIndex);
        return axis;
    };

    keys("Horizontal", "right", "left", "d", "a");
    keys("Vertical", "up", "down", "w", "s");
    button("Fire1", "left ctrl", "mouse 0");
    button("Fire2", "left alt", "mouse 1");
    button("Fire3", "left cmd", "mouse 2");
    button("Jump", "space", nullptr);
    mouse("Mouse X", 0);
    mouse("Mouse Y", 1);
    mouse("Mouse ScrollWheel", 2);
    joystick("Horizontal", 0);
    // This has to follow SetJoystick, which sets invert to false.
    joystick("Vertical", 1).invert = true;
    button("Fire1", "joystick button 0", nullptr);
    button("Fire2", "joystick button 1", nullptr);
    button("Fire3", "joystick button 2", nullptr);
    button("Jump", "joystick button 3", nullptr);
}

// Key, mouse and joystick state stay as they are; ResetInput clears those.
void InputManager::Reset()
{
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

// The upper part of the code picks the word and the low five bits pick the bit: 323 lands in word
// 10, bit 3. The range is not checked here, so callers must pass a code from 0 to 569.
void InputManager::WriteBit(KeyBits& bits, int key, bool value)
{
    uint32_t mask = 1u << (key & 31);
    uint32_t& word = bits[static_cast<size_t>(key) >> 5];
    word = value ? (word | mask) : (word & ~mask);
}

void InputManager::ClearBits(KeyBits& bits)
{
    for (uint32_t& word : bits)
        word = 0;
}

bool InputManager::AnyBit(const KeyBits& bits)
{
    for (uint32_t word : bits)
    {
        if (word != 0)
            return true;
    }
    return false;
}

void InputManager::SetKeyState(int key, int down)
{
    VORTA_FAIL_COND(key < 0 || key >= kKeyCodeCount, "Key code %d is out of range (0 to %d).", key, kKeyCodeCount - 1);
    // The previous state is read before it is overwritten, because the press and release marks
    // record changes only.
    bool held = IsKeyHeld(key);
    if (down == 1)
    {
        // A repeated press of a held key sets no new mark, so key repeat does not look like
        // another press.
        if (!held)
            WriteBit(m_ThisFrameKeyDown, key, true);
    }
    else if (held)
    {
        // The press mark is left alone. A key pressed and released within one frame therefore has
        // both marks, and GetKey still reports it as down for that frame.
        WriteBit(m_ThisFrameKeyUp, key, true);
    }
    WriteBit(m_CurrentKeyState, key, down == 1);
}

void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    // Row 0 is accepted, but the next ProcessInput overwrites it with the combined value.
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickPos[joystick][axis] = value;
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0F;
    return m_JoystickPos[joystick][axis];
}

void InputManager::ProcessInput()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0: key axes do not ramp, while snapping, mouse and
    // joystick axes still work.
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0F);
}

void InputManager::ProcessInput(float deltaTime)
{
    // Row 0 stands for any joystick: per axis the value of largest magnitude, lowest joystick
    // first on ties.
    for (float& value : m_JoystickPos[0])
        value = 0.0F;
    // Row 0 was zeroed above so that an old maximum cannot survive. The sign is kept: -0.8 on
    // joystick 1 and 0.5 on joystick 2 combine to -0.8.
    for (int row = 1; row < kJoystickCount; ++row)
    {
        for (int i = 0; i < kJoystickAxisCount; ++i)
        {
            if (std::fabs(m_JoystickPos[row][i]) > std::fabs(m_JoystickPos[0][i]))
                m_JoystickPos[0][i] = m_JoystickPos[row][i];
        }
    }

    // Runs after row 0 is complete, since axes with joyNum 0 read that row.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick positions and axis values carry over to the next frame; only marks, mouse
// movement and typed text are dropped.
void InputManager::NextFrame()
{
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    for (float& delta : m_MouseDelta)
        delta = 0.0F;
    m_InputString.clear();
}

// Held keys are dropped without a release mark, and a later release of such a key sets none
// either, because it no longer counts as held.
void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    ClearBits(m_CurrentKeyState);
    ClearBits(m_ThisFrameKeyDown);
    ClearBits(m_ThisFrameKeyUp);
    for (auto& row : m_JoystickPos)
    {
        for (float& value : row)
            value = 0.0F;
    }
    for (float& delta : m_MouseDelta)
        delta = 0.0F;
}

// Among axes of the same name the value farthest from 0 wins with its sign, so 0.3 and -0.7 give
// -0.7; the first axis wins a tie. An unknown name gives 0.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0F;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetName() == name.c_str() && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    }
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0F;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetName() != name.c_str())
            continue;
        // Only key axes answer with the unsmoothed -1, 0 or 1. Mouse and joystick axes answer as
        // in GetAxis, with sensitivity and dead zone applied.
        float value = axis.GetType() == InputAxis::kKeyOrMouseButton ? axis.GetValueRaw() : axis.GetValue();
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

// Reads the key bits directly rather than axis values, so the answer does not wait for
// ProcessInput. Negative keys count too, and the axis type is not checked.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetName() != name.c_str())
            continue;
        if (GetKey(axis.m_PositiveKey) || GetKey(axis.m_NegativeKey) || GetKey(axis.m_AltPositiveKey) ||
            GetKey(axis.m_AltNegativeKey))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetType() != InputAxis::kKeyOrMouseButton || axis.GetName() != name.c_str())
            continue;
        // Each key is judged alone: pressing the alternative key while the main one is held
        // reports the button as pressed again.
        if (IsKeyPressedThisFrame(axis.m_PositiveKey) || IsKeyPressedThisFrame(axis.m_NegativeKey) ||
            IsKeyPressedThisFrame(axis.m_AltPositiveKey) || IsKeyPressedThisFrame(axis.m_AltNegativeKey))
            return true;
    }
    return false;
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetType() != InputAxis::kKeyOrMouseButton || axis.GetName() != name.c_str())
            continue;
        // One released key is enough, even while another key of the same button is still held.
        if (IsKeyReleasedThisFrame(axis.m_PositiveKey) || IsKeyReleasedThisFrame(axis.m_NegativeKey) ||
            IsKeyReleasedThisFrame(axis.m_AltPositiveKey) || IsKeyReleasedThisFrame(axis.m_AltNegativeKey))
            return true;
    }
    return false;
}

bool InputManager::GetAnyKey() const
{
    // The press marks are included so that a key tapped within one frame still counts. Mouse and
    // joystick buttons share these bits.
    return AnyBit(m_CurrentKeyState) || AnyBit(m_ThisFrameKeyDown);
}

bool InputManager::GetAnyKeyDown() const
{
    return AnyBit(m_ThisFrameKeyDown);
}

void InputManager::RegisterClass()
{
    // The base class is registered first if it is not known yet, because the registration below
    // names it as the parent.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "InputManager", sizeof(InputManager),
                              ProduceObject<InputManager>, false);
    ::RegisterTransferFunctions<InputManager>();
}

void InputManager::InitializeClass()
{
    BuildKeyNames();
}

void InputManager::CleanupClass()
{
    CleanupKeyNames();
}

void InputManager::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

InputManager* GetInputManagerPtr()
{
    return ObjectCast<InputManager>(ManagerTable::GetManager(kInputManagerSlot));
}

// Requires a filled manager slot; code that may run without the manager should use the pointer
// form and test it.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
