#pragma once

// Makes the shipped networking kit and installs it as the engine's networking kit (and removes
// and frees it again).
void InstallHostNetKit();
void RemoveHostNetKit();
