#pragma once

// The one registration point above every module: registers the layers and modules with the
// engine (classes, transfer functions, player-loop steps, internal calls, engine callbacks) in
// the order of RegisterModules.cpp. The player, the tools and the test programs call it once at
// start-up, before the scripting runtime starts and before InitializeEngine; later calls do
// nothing.
void RegisterModules();
