#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed Terrain and Tree.
void RegisterTerrainBindings();
// Every internal call of the terrain binding file, in registration order.
const std::deque<std::string>& GetTerrainBindingNames();
