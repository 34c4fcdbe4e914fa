#pragma once

// Registers the scripting host with the layers below it: its classes (script behaviours in
// place of the core's stand-in, scripts, text assets, the scripting manager), their transfer
// functions, and the runtime entry points the loading library's threads and shut-down use.
void RegisterMonoModule();
