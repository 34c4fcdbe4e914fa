#pragma once

#include <string>

class AdService;
class KeyboardScript;
class MoviePlayer;
class NotificationService;
class OnScreenKeyboard;

// The host's device services behind the engine's interfaces: the on-screen keyboard, the
// full-screen movie player, vibration and the activity indicator, ads, notifications and crash
// reports, each over its platform layer. Installed for the player's run (and by tests); the
// host's display-link tick, touches, keys and text pass through here first. Main thread only.
void InstallHostDeviceServices();
void UninstallHostDeviceServices();

// One display-link tick, before the frame: the keyboard script's actions of this tick, the
// playing movie, ads that are due, notifications that are due.
void TickHostDeviceServices(int tick);
// A touch of the given phase: true when a playing movie took it (the game does not see it).
bool HostDeviceServicesTakeTouch(int phase);
// Window keys and text: true when the on-screen keyboard took them.
bool HostDeviceServicesTakeKey(int keyCode, bool down);
bool HostDeviceServicesTakeText(const char* utf8);
// Around a rotation of the main view: banners and the keyboard's input line are hidden while it
// turns, then shown again (those meant to be) and laid out for the new size.
void HostDeviceServicesOrientationWillChange();
void HostDeviceServicesOrientationDidChange();
// Leaving the application stops a playing movie.
void StopHostMovie();

// Headless typing from a script file; false with the reason in error.
bool LoadHostKeyboardScript(const std::string& path, std::string& error);

OnScreenKeyboard& GetHostKeyboard();
MoviePlayer& GetHostMoviePlayer();
KeyboardScript& GetHostKeyboardScript();
// Vibrations asked for since the start (this host has nothing that vibrates).
int GetHostVibrationCount();
// The style of the shown activity indicator, -1 while none is shown.
int GetHostActivityIndicatorStyle();
