#pragma once

// Publishes a texture by instance ID (0, or one that no longer resolves: none) under a property
// name of the global property sheet every material reads.
void SetGlobalShaderTexture(const char* name, int textureInstanceID);
// Whether the global sheet holds a texture entry under the name.
bool HasGlobalShaderTexture(const char* name);
