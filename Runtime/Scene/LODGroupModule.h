#pragma once

// Publishes the LOD group component and its manager to the script bindings (ILODGroupModule)
// and to the quality settings, which set the manager's bias and first level. The LOD group class
// installs it when it initialises and removes it with its cleanup.
void InstallLODGroupModule();
void UninstallLODGroupModule();
