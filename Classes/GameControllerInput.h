#pragma once

#include "Platform/Host/GameControllers.h"

#include <string>
#include <vector>

class InputManager;

// The controllers' state as the input manager's joysticks: controller n (from 1) gives its
// axes to joystick n and each button b to the keys "joystick n button b" and "joystick button
// b"; button 0 is the controller's pause flag, which each press of its pause button toggles and
// each poll clears (controllers beyond the fourth have none). Main thread only.
class GameControllerInput
{
public:
    static constexpr int kPauseFlagCount = 4;

    void Apply(const std::vector<GameControllers::State>& controllers, InputManager& input);
    void Names(const std::vector<GameControllers::State>& controllers, std::vector<std::string>& out) const;

private:
    bool m_Pause[kPauseFlagCount] = {};
};

// The host's controllers: started with the first poll, polled into the input manager each frame.
void PollHostGameControllers(InputManager* input);
void HostGameControllerNames(std::vector<std::string>& out);
