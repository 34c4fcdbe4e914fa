#pragma once

// Enrols the procedural classes (packages, procedural materials and their textures) in place of
// the core's stand-ins.
void RegisterProceduralClasses();
// The module's line in the engine's module list.
void RegisterProceduralModule();
