// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/IAudioKit.h"

namespace
{
IAudioKit* s_Kit = nullptr;
}

IAudioKit* GetAudioKit()
{
    return s_Kit;
}

void SetAudioKit(IAudioKit* kit)
{
    s_Kit = kit;
}
