#pragma once

// Registers the graphics device with the layers below it: the player loop's frame device and
// the forgetting of cached render state after a level load.
void RegisterGraphicsDeviceModule();
