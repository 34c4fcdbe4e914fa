#pragma once

// Publishes the skinned mesh renderer to the script bindings and the physics module's cloth stage
// (ISkinnedMeshModule), and its skinning pass to the player loop. The renderer class installs it
// when it initialises and removes it with its cleanup.
void InstallSkinnedMeshModule();
void UninstallSkinnedMeshModule();
