/*
 * Holds one process-wide host pointer without locking or ownership, null until set.
 */
#include "Runtime/Core/ScriptingHost.h"

namespace
{
ScriptingHost* s_ScriptingHost = nullptr;
}

ScriptingHost* GetScriptingHost()
{
    return s_ScriptingHost;
}

void SetScriptingHost(ScriptingHost* host)
{
    s_ScriptingHost = host;
}
