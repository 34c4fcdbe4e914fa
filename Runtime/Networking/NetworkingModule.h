#pragma once

// Enrols the networking classes in place of the core's stand-ins.
void RegisterNetworkingClasses();
// The module's line in the engine's module list.
void RegisterNetworkingModule();
