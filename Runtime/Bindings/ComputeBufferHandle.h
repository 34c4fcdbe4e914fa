#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

#include <cstdint>

// The device ID of a script's compute buffer; 0 for null or a released buffer.
uint32_t ComputeBufferHandleOf(MonoObject* buffer);
