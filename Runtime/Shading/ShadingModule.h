#pragma once

// Registers the shader system with the engine: its name tables are emptied when the engine
// shuts down.
void RegisterShadingModule();
