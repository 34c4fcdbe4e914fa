#pragma once

// Installs the shipped occlusion kit as the engine's occlusion kit (and removes it again).
void InstallHostOcclusionKit();
void RemoveHostOcclusionKit();
