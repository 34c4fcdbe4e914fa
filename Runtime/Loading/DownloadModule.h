#pragma once

// Fills the player loop's web-stream step: once a frame, every linked web stream advances its
// completed levels and, for streams kept in memory, its directory.
void RegisterDownloadModule();
