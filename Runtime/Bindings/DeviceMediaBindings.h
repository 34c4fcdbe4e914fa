#pragma once

#include <vector>

// Registers the internal calls of the camera texture, the wind zone and the game-centre classes.
void RegisterDeviceMediaBindings();
// Their full names in the order the last registration added them.
const std::vector<const char*>& GetDeviceMediaBindingOrder();
