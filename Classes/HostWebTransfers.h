#pragma once

namespace Foundation
{
class HttpTransfers;
}

// Makes the shipped web transfers and installs them as the engine's web transfers (and removes
// and frees them again).
void InstallHostWebTransfers();
void RemoveHostWebTransfers();
// The installed transfers; null while none are installed.
Foundation::HttpTransfers* GetHostHttpTransfers();
