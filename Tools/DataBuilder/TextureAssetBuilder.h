#pragma once

#include "Tools/DataBuilder/SceneDescription.h"

#include <string>

class Texture2D;

// Fills a new texture from its description: the PNG converted (or the prepared data taken) in
// the described format with the described settings. False, logged with the description's place
// and the reason, when the file cannot be read or converted.
bool BuildTextureAsset(const TextureDescription& description, const std::string& contentFolder, Texture2D& texture);
