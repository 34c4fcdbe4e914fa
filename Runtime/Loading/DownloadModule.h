#pragma once

// Publishes the asset-bundle and download-cache modules to the bindings, fills the player loop's
// web-stream step (once a frame, every linked web stream advances its completed levels and, for
// streams kept in memory, its directory) and gives web streams with a cache name the download
// cache's file streams.
void RegisterDownloadModule();
