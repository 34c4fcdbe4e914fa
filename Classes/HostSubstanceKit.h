#pragma once

// Installs the shipped procedural texture kit as the engine's kit (and removes it again).
void InstallHostSubstanceKit();
void RemoveHostSubstanceKit();
