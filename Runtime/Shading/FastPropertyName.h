#pragma once

// The shading code shares the device's property-name table.
#include "Runtime/GraphicsDevice/FastPropertyName.h"
