/*
 * Holds one replaceable input source, falling back to a built-in default, never null.
 */
#include "Runtime/Loading/PlatformInput.h"

namespace
{
PlatformInput s_NoInput;
PlatformInput* s_Input = &s_NoInput;
} // namespace

void SetPlatformInput(PlatformInput* input)
{
    s_Input = input != nullptr ? input : &s_NoInput;
}

PlatformInput& GetPlatformInput()
{
    return *s_Input;
}
