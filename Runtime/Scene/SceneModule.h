#pragma once

// Registers the scene module's internal calls with the scripting host; call once before the
// runtime starts.
void RegisterSceneModule();

void RegisterNoiseBindings();
