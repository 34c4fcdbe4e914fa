#pragma once

#include <deque>
#include <string>

// Registers the internal calls of the managed TerrainData.
void RegisterTerrainDataBindings();
// Every internal call of the terrain data binding file, in registration order.
const std::deque<std::string>& GetTerrainDataBindingNames();
