#pragma once

// Registers the textures module: its classes in place of the core's stand-ins.
void RegisterTexturesModule();
