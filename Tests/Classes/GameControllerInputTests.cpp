/*
 * Checks controller input at two levels. The first two tests build controller states by hand, pass
 * them to GameControllerInput::Apply and read the resulting keys and axes back from an
 * InputManager, so no device is involved. The last test covers the step before that: a virtual SDL
 * joystick is attached and GameControllers::Poll has to turn it into such a state.
 */
#include "Classes/GameControllerInput.h"
#include "Runtime/Loading/InputAxis.h"
#include "Runtime/Loading/InputManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
int Key(const char* name)
{
    return StringToKeyCode(name);
}

// The listed numbers are the engine's button numbers and index the state directly. The fixed
// vendor is the text the Names expectations end in.
GameControllers::State Pressed(std::initializer_list<int> buttons, int pausePresses = 0)
{
    GameControllers::State state;
    for (int button : buttons)
        state.buttons[button] = true;
    state.pausePresses = pausePresses;
    state.vendor = "Test Pad";
    return state;
}
} // namespace

TEST(GameControllerInputTest, EachButtonGoesToItsJoysticksKeyAndToAnyJoysticksKey)
{
    ScopedManager<InputManager> input;
    GameControllerInput controllers;
    GameControllers::State first = Pressed({14});
    first.axes[0] = 0.5F;
    first.axes[1] = -1.0F;
    // The place in the list gives the joystick number: the first state is joystick 1, the second
    // joystick 2.
    controllers.Apply({first, Pressed({5, 11})}, *input);
    EXPECT_TRUE(input->GetKey(Key("joystick 1 button 14")));
    EXPECT_TRUE(input->GetKey(Key("joystick button 14")));
    EXPECT_FALSE(input->GetKey(Key("joystick 2 button 14")));
    EXPECT_TRUE(input->GetKey(Key("joystick 2 button 5")));
    EXPECT_TRUE(input->GetKey(Key("joystick button 11")));
    // Joysticks count from 1 here and axes from 0. Both values are exact in binary, so plain
    // equality holds.
    EXPECT_EQ(input->GetJoystickAxis(1, 0), 0.5F);
    EXPECT_EQ(input->GetJoystickAxis(1, 1), -1.0F);

    std::vector<std::string> names;
    controllers.Names({first, Pressed({})}, names);
    EXPECT_EQ(names, (std::vector<std::string>{"[extended,wired] joystick 1 by Test Pad", "[extended,wired] joystick 2 by Test Pad"}));
}

TEST(GameControllerInputTest, PausePressesToggleButtonZeroWhichEachPollClears)
{
    ScopedManager<InputManager> input;
    GameControllerInput controllers;
    const int pause = Key("joystick 1 button 0");
    controllers.Apply({Pressed({}, 1)}, *input);
    EXPECT_TRUE(input->GetKey(pause));
    input->NextFrame();
    controllers.Apply({Pressed({}, 0)}, *input);
    EXPECT_FALSE(input->GetKey(pause)) << "cleared by the poll that reported it";
    input->NextFrame();
    // The previous poll left the key up, so two presses take it down and up again. An even count
    // therefore leaves it unchanged.
    controllers.Apply({Pressed({}, 2)}, *input);
    EXPECT_FALSE(input->GetKey(pause)) << "two presses between polls toggle back";
    // A fifth controller has no pause flag.
    std::vector<GameControllers::State> five(5, Pressed({}, 1));
    input->NextFrame();
    controllers.Apply(five, *input);
    EXPECT_FALSE(input->GetKey(Key("joystick 5 button 0")));
    EXPECT_TRUE(input->GetKey(Key("joystick 4 button 0")));
}

// A virtual controller plugged into SDL as a device would be.
TEST(GameControllersTest, APluggedControllerIsReadWithTheEngineButtonNumbers)
{
    GameControllers controllers;
    ASSERT_TRUE(controllers.Start());
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With the full axis and button counts, the SDL_CONTROLLER_ constants below are valid as raw
    // joystick indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // SDL's virtual setters take an open joystick, so the test holds its own handle and closes it
    // before detaching the device.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);

    std::vector<GameControllers::State> states;
    controllers.Poll(states);
    ASSERT_EQ(states.size(), 1U);
    EXPECT_TRUE(states[0].buttons[14]) << "A";
    EXPECT_FALSE(states[0].buttons[13]) << "B";
    EXPECT_FALSE(states[0].buttons[11]) << "right trigger at rest";
    EXPECT_EQ(states[0].axes[1], -1.0F) << "down on the stick reads as -1";
    EXPECT_EQ(states[0].pausePresses, 1);
    // Nothing changed on the device since the last poll, so Start is still down.
    controllers.Poll(states);
    EXPECT_EQ(states[0].pausePresses, 0) << "a held pause button is one press";

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    // The same vector had one entry before, so a poll replaces the list and does not append to it.
    controllers.Poll(states);
    EXPECT_TRUE(states.empty());
    controllers.Stop();
}
