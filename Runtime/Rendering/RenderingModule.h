#pragma once

// Registers the rendering module's classes with the engine (the mesh in place of the core's
// stand-in).
void RegisterRenderingModule();
