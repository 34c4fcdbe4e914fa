#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game controllers plugged in, through SDL's game-controller layer, read once per frame.
// Button numbers are the engine's: 4 to 7 the pad (up, right, down, left), 8 and 9 the
// shoulders, 10 and 11 the triggers, 12 Y, 13 B, 14 A, 15 X. Main thread only.
class GameControllers
{
public:
    struct State
    {
        // Sticks: 0, 1 left (x, y up), 2, 3 right; the pad's x, y on a basic controller.
        float axes[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        bool buttons[16] = {};
        // Presses of the pause (start) button since the last poll.
        int pausePresses = 0;
        bool extended = true;
        bool wired = true;
        std::string vendor;
    };

    ~GameControllers();

    // Starts SDL's controller layer; false (logged) when it cannot start.
    bool Start();
    void Stop();
    bool IsStarted() const { return m_Started; }
    // Opens newly plugged controllers, forgets unplugged ones, and reads each one's state in
    // the order they were plugged in.
    void Poll(std::vector<State>& out);

private:
    struct Controller
    {
        void* handle = nullptr;
        int32_t instance = -1;
        bool pauseWasDown = false;
    };

    bool m_Started = false;
    std::vector<Controller> m_Controllers;
};

// The name scripts see for controller index (0 first): "[extended|basic,wired|wireless]
// joystick N by VENDOR", at most 127 bytes.
std::string GameControllerName(const GameControllers::State& state, int index);
