/*
 * Holds one process-wide settings object that callers read by reference and replace whole.
 */
#include "Runtime/Networking/NetworkServiceSettings.h"

namespace
{
NetworkServiceSettings s_Settings;
}

const NetworkServiceSettings& GetNetworkServiceSettings()
{
    return s_Settings;
}

void SetNetworkServiceSettings(const NetworkServiceSettings& settings)
{
    s_Settings = settings;
}
