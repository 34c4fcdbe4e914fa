#pragma once

// Enrols the procedural classes (packages, procedural materials and their textures) in place of
// the core's stand-ins.
void RegisterProceduralClasses();
// The module's line in the engine's module list.
void RegisterProceduralModule();
// Publishes the module's answers to the script bindings (IProceduralModule), or withdraws them:
// the procedural texture system does so when it is created and destroyed.
void PublishProceduralModule(bool published);
