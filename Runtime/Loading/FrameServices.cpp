/*
 * Apart from the quit flag, which starts false and keeps whatever SetShouldQuit last stored, each
 * function here does nothing or returns false, whatever order the calls come in.
 */
#include "Runtime/Loading/FrameServices.h"

namespace
{
bool s_ShouldQuit = false;
}

namespace FrameServices
{
void UpdateTime()
{
}

bool StepFixedCadence()
{
    return false;
}

bool IsTimeStopped()
{
    return false;
}

void ResetTime()
{
}

void DidFinishLevelLoad()
{
}

void ProcessInput()
{
}

void NextInputFrame()
{
}

void ResetInput()
{
}

bool GetTextFieldInput()
{
    return false;
}

bool GetShouldQuit()
{
    return s_ShouldQuit;
}

void SetShouldQuit(bool quit)
{
    s_ShouldQuit = quit;
}

void RunDelayedCalls(int modeMask)
{
}

bool UsesOnMouseEvents()
{
    return false;
}
} // namespace FrameServices
