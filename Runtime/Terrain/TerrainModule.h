#pragma once

// Registers the terrain classes with the engine.
void RegisterTerrainModule();
// The module's classes in place of any stand-ins (what the registration enrols).
void RegisterTerrainClasses();
