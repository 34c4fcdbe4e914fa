#pragma once

// Property names belong with the GPU program parameters of the device; shading code includes
// them from here.
#include "Runtime/GraphicsDevice/FastPropertyName.h"
