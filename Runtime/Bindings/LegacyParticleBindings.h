#pragma once

#include <vector>

// Registers the internal calls of the legacy particle emitter, animator and renderer.
void RegisterLegacyParticleBindings();
// Their full names in the order the last registration added them.
const std::vector<const char*>& GetLegacyParticleBindingOrder();
