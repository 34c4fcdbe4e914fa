/*
 * Mirrors the controllers SDL sees into plain State values. Start brings the SDL subsystem up;
 * each Poll then refreshes SDL, brings m_Controllers in line with what is attached and writes one
 * State per open controller. m_Controllers owns the SDL handles, which are closed in Poll once
 * their device is gone or else in Stop. Between polls an entry also remembers whether pause was
 * down, from which new presses are told.
 */
#include "Platform/Host/GameControllers.h"

#include "Runtime/Core/LogAssert.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace
{
// SDL axes run from -32768 to 32767, so the lowest reading scales to slightly below -1, which the
// clamp in Axis brings back to -1.
constexpr float kAxisScale = 1.0F / 32767.0F;
// A trigger past half its travel counts as pressed.
constexpr Sint16 kTriggerPressed = 16384;

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) * kAxisScale, -1.0F, 1.0F);
}

bool Button(SDL_GameController* controller, SDL_GameControllerButton button)
{
    return SDL_GameControllerGetButton(controller, button) != 0;
}
} // namespace

GameControllers::~GameControllers()
{
    Stop();
}

bool GameControllers::Start()
{
    if (m_Started)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        VORTA_WARNING("Game controllers are not available: %s", SDL_GetError());
        return false;
    }
    m_Started = true;
    return true;
}

void GameControllers::Stop()
{
    if (!m_Started)
        return;
    // The handles are closed while the subsystem is still up, because they belong to it.
    for (Controller& controller : m_Controllers)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller.handle));
    m_Controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_Started = false;
}

void GameControllers::Poll(std::vector<State>& out)
{
    out.clear();
    if (!m_Started)
        return;
    // Refreshes the state SDL keeps; the attachment, axis and button queries below read what this
    // call gathered.
    SDL_GameControllerUpdate();
    // Forget the unplugged ones, then open the new ones.
    m_Controllers.erase(std::remove_if(m_Controllers.begin(), m_Controllers.end(),
                                       [](const Controller& c) {
                                           if (SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(c.handle)))
                                               return false;
                                           // Closed inside the predicate, which remove_if runs
                                           // once per element; afterwards the slots past the new
                                           // end need not hold the removed handles.
                                           SDL_GameControllerClose(static_cast<SDL_GameController*>(c.handle));
                                           return true;
                                       }),
                        m_Controllers.end());
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        // Joysticks for which SDL has no controller mapping are skipped.
        if (!SDL_IsGameController(index))
            continue;
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        // The index is only a position in SDL's device list and can shift, so an open controller
        // is recognised by its instance ID. A device plugged in again gets a new ID and joins at
        // the end.
        if (std::any_of(m_Controllers.begin(), m_Controllers.end(), [&](const Controller& c) { return c.instance == instance; }))
            continue;
        // A controller that fails to open is not recorded, so the next poll tries it again.
        if (SDL_GameController* handle = SDL_GameControllerOpen(index))
            m_Controllers.push_back({handle, instance, false});
    }
    for (Controller& entry : m_Controllers)
    {
        auto* controller = static_cast<SDL_GameController*>(entry.handle);
        State state;
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
        // Two sticks need four axes. With fewer, the controller is basic: the directional pad
        // drives axes 0 and 1, and the triggers stay unpressed.
        state.extended = SDL_JoystickNumAxes(joystick) >= 4;
        state.wired = true;
        const char* name = SDL_GameControllerName(controller);
        state.vendor = name != nullptr ? name : "unknown";
        if (state.extended)
        {
            state.axes[0] = Axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
            // SDL's y grows downward, so the sign is flipped: a stick pushed fully up reads -32767
            // and gives 1.
            state.axes[1] = -Axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
            state.axes[2] = Axis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
            state.axes[3] = -Axis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
        }
        else
        {
            // Right wins if both directions are down, as up does below.
            state.axes[0] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0F
                            : Button(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? -1.0F : 0.0F;
            state.axes[1] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0F
                            : Button(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? -1.0F : 0.0F;
        }
        state.buttons[4] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.buttons[5] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        state.buttons[6] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.buttons[7] = Button(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.buttons[8] = Button(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        state.buttons[9] = Button(controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        if (state.extended)
        {
            // The comparison is strict: 16384 is still released, 16385 is pressed.
            state.buttons[10] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
            state.buttons[11] = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
        }
        state.buttons[12] = Button(controller, SDL_CONTROLLER_BUTTON_Y);
        state.buttons[13] = Button(controller, SDL_CONTROLLER_BUTTON_B);
        state.buttons[14] = Button(controller, SDL_CONTROLLER_BUTTON_A);
        state.buttons[15] = Button(controller, SDL_CONTROLLER_BUTTON_X);
        const bool pauseDown = Button(controller, SDL_CONTROLLER_BUTTON_START);
        // Counts only the change from up to down: held over three polls, the button gives 1, 0, 0.
        // A controller opened with it already held counts one press, as pauseWasDown starts false.
        state.pausePresses = pauseDown && !entry.pauseWasDown ? 1 : 0;
        entry.pauseWasDown = pauseDown;
        out.push_back(state);
    }
}

std::string GameControllerName(const GameControllers::State& state, int index)
{
    char name[128] = {};
    // snprintf cuts a long vendor name to fit and still ends the text with a zero. Index 0 is
    // shown as joystick 1.
    snprintf(name, sizeof(name), "[%s,%s] joystick %d by %s", state.extended ? "extended" : "basic",
             state.wired ? "wired" : "wireless", index + 1, state.vendor.c_str());
    return name;
}
