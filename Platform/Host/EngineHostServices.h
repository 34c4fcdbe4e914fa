#pragma once

// Fills the engine's host-services table with this host's device facts, application folders
// and display link. The player, the tools and the test programs call it at start-up.
void InstallEngineHostServices();
