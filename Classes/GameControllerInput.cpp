#include "Classes/GameControllerInput.h"

#include "Runtime/Loading/InputAxis.h"
#include "Runtime/Loading/InputManager.h"

#include <cstdio>

void GameControllerInput::Apply(const std::vector<GameControllers::State>& controllers, InputManager& input)
{
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        const GameControllers::State& state = controllers[i];
        const int joystick = static_cast<int>(i) + 1;
        for (int axis = 0; axis < 4; ++axis)
            input.SetJoystickPosition(joystick, axis, state.axes[axis]);
        bool pause = false;
        if (i < kPauseFlagCount)
        {
            for (int press = 0; press < state.pausePresses; ++press)
                m_Pause[i] = !m_Pause[i];
            pause = m_Pause[i];
            m_Pause[i] = false;
        }
        for (int button = 0; button < 16; ++button)
        {
            if (button >= 1 && button <= 3)
                continue;
            const bool down = button == 0 ? pause : state.buttons[button];
            char name[64];
            snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
            if (const int key = StringToKeyCode(name); key > 0)
                input.SetKeyState(key, down ? 1 : 0);
            snprintf(name, sizeof(name), "joystick button %d", button);
            if (const int key = StringToKeyCode(name); key > 0)
                input.SetKeyState(key, down ? 1 : 0);
        }
    }
}

void GameControllerInput::Names(const std::vector<GameControllers::State>& controllers, std::vector<std::string>& out) const
{
    out.clear();
    for (size_t i = 0; i < controllers.size(); ++i)
        out.push_back(GameControllerName(controllers[i], static_cast<int>(i)));
}

namespace
{
GameControllers s_Controllers;
GameControllerInput s_Input;
std::vector<GameControllers::State> s_States;
bool s_StartTried = false;
} // namespace

void PollHostGameControllers(InputManager* input)
{
    // One try: a host without the controller layer says so once, not every frame.
    if (!s_Controllers.IsStarted())
    {
        if (s_StartTried)
            return;
        s_StartTried = true;
        if (!s_Controllers.Start())
            return;
    }
    s_Controllers.Poll(s_States);
    if (input != nullptr)
        s_Input.Apply(s_States, *input);
}

void HostGameControllerNames(std::vector<std::string>& out)
{
    s_Input.Names(s_States, out);
}
