#pragma once

// Registers the scene module's classes with the engine (the wind zone in place of the core's
// stand-in).
void RegisterSceneModule();
